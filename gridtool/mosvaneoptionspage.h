#pragma once
// The grid tool's options page: start-up choices, the window's place between runs and the trimming
// margin and the origin shift, kept under the "Mosvane" settings key.

#include <QWidget>

#include <memory>
#include <string>

namespace Ui {
class MosvaneOptionsPage;
}
class QCheckBox;
class QLineEdit;
class QPushButton;

class MosvaneOptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit MosvaneOptionsPage(QWidget *parent = nullptr);
    ~MosvaneOptionsPage() override;

    // A box is ticked only when its stored text is "true" (case ignored); a stored margin replaces "20".
    void LoadOptions();
    void SaveOptions();

    QCheckBox *CheckBox1Column() const;
    QCheckBox *CheckBoxStartUpShowAllGrids() const;
    QCheckBox *CheckBoxSaveReloadPosition() const;
    QCheckBox *CheckBoxAutoLoadIP() const;
    QLineEdit *EditTrimMargin() const;
    // How far "Shift Grid Origin" moves the copy north, in the grid's units.
    QLineEdit *EditShiftOrigin() const;

Q_SIGNALS:
    // After the options were saved: -1 close, 0 only save, 1 restart.
    void SaveClicked(int tag);

private:
    std::unique_ptr<Ui::MosvaneOptionsPage> ui_;
};
