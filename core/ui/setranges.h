#pragma once
// "Set Ranges": a minimum and a maximum edited together. Each caller makes one, shows it modally
// and reads the two values on OK.

#include <QDialog>

#include <memory>

namespace Ui {
class TMinMaxForm;
}
class QLineEdit;
class QPushButton;

class TMinMaxForm : public QDialog {
    Q_OBJECT
public:
    explicit TMinMaxForm(QWidget *parent = nullptr);
    ~TMinMaxForm() override;

    void SetRange(float minimum, float maximum);
    // The edits' numbers; 0 for a text that is no number.
    float GetMin() const;
    float GetMax() const;
    // Enter in either edit is OK.
    void LabeledEditMinKeyPress();

    QLineEdit *LabeledEditMin;
    QLineEdit *LabeledEditMax;
    QPushButton *ButtonOk;
    QPushButton *ButtonCancel;

private:
    std::unique_ptr<Ui::TMinMaxForm> ui_;
};
