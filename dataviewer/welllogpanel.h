#pragma once
// The log tools' controls on the "LAS Plots" tab: "Save LAS...", the reflectance with its half width,
// the slowness column and its unit, and the grade column. The window's well-log controller runs them.

#include <QWidget>

#include <memory>

namespace Ui {
class WellLogPanel;
}
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class WellLogPanel : public QWidget {
    Q_OBJECT
public:
    explicit WellLogPanel(QWidget *parent = nullptr);
    ~WellLogPanel() override;

    QPushButton *Button4() const; // Save LAS...
    QPushButton *Button3() const; // Calculate Reflectance
    QPushButton *Button6() const; // Add eU3O8
    QLineEdit *EditHalfWidth() const;
    QComboBox *ComboBoxGammaCPS() const;
    QCheckBox *CheckBoxSlownessinFeet() const;
    // The chosen item of "Slowness column:" (0 for "2", 1 for "3").
    int SlownessItem() const;
    void SetSlownessItem(int item);

private:
    std::unique_ptr<Ui::WellLogPanel> ui_;
};
