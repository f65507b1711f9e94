#pragma once
// The navigation palette: eighteen large buttons that move the main window's section view. Created
// at start-up and only shown and hidden; its buttons report by signals.

#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

namespace Ui {
class TFormNavigation;
}
class QToolButton;

class TFormNavigation : public QWidget {
    Q_OBJECT
public:
    explicit TFormNavigation(QWidget *parent = nullptr);
    ~TFormNavigation() override;

    // The buttons in their order on the palette.
    const std::vector<QToolButton *> &Buttons() const { return buttons_; }
    // Clicks button number n (0 to 17) of the first order.
    void ClickButton(int n);

    void ButtonGroup1Items0Click();
    void ButtonGroup1Items1Click();
    void ButtonGroup1Items2Click();
    void ButtonGroup1Items8Click();
    void ButtonGroup1Items5Click();
    void ButtonGroup1Items6Click();
    void ButtonGroup1Items4Click();
    void ButtonGroup1Items7Click();
    void ButtonGroup1Items3Click();
    void ButtonGroup1Items9Click();
    void ButtonGroup1Items10Click();
    void ButtonGroup1Items11Click();
    void ButtonGroup1Items12Click();
    void ButtonGroup1Items13Click();
    void ButtonGroup1Items14Click();
    void ButtonGroup1Items15Click();
    void ButtonGroup1Items16Click();
    void ButtonGroup1Items17Click();

    // 1 after "Page Up Sections", 0 after "Page Down Sections": where "CR" pages next.
    uint8_t LastPageDirection = 0;

Q_SIGNALS:
    void StartOfProfile();
    void FitWidth();
    void EndOfProfile();
    void PageLeft();
    void PageRight();
    void PageUpSections();
    void PageDownSections();
    void ZoomIn();
    void ZoomOut();
    void PointMode();
    void EraseMode();
    void PanMode();
    void TopOfProfile();
    // The map scale 1:10,000 with exaggeration 4.
    void AutoScale();
    void MinRLLine();
    void MaxRLLine();

private:
    std::unique_ptr<Ui::TFormNavigation> ui_;
    std::vector<QToolButton *> buttons_;
};

extern TFormNavigation *FormNavigation;
