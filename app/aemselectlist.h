#pragma once
// "Select From List": a text typed or picked from a list.

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TSelecFromtListForm;
}
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TSelecFromtListForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelecFromtListForm(QWidget *parent = nullptr);
    ~TSelecFromtListForm() override;

    void SetItems(const std::vector<std::string> &items);
    void SetPrompt(const std::string &text);
    // The edit's text; the list item equal to it is selected (none when absent).
    void SetText(const std::string &text);
    std::string GetText() const;

    void FormShow();
    void ListBox1Click();
    void ListBox1DblClick();

    QLabel *LabelPrompt;
    QLineEdit *Edit1;
    QLabel *Label2;
    QListWidget *ListBox1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TSelecFromtListForm> ui_;
};

extern TSelecFromtListForm *SelecFromtListForm;
