#pragma once
// The floating panel of the interpolation settings: the step and the gap mode, automatic
// interpolation, the resistive-base threshold and the four interpolation commands, for the displayed
// lines or for all lines. It repeats settings the menus hold; the window keeps the two in step.

#include "ui_interpolationpanel.h"

#include <QFrame>

#include <string>

class InterpolationPanel : public QFrame, public Ui::InterpolationPanel {
    Q_OBJECT
public:
    explicit InterpolationPanel(QWidget *parent = nullptr);

    // Values put in by the program, without the user's change signals (the gap choice excepted:
    // the window's menu relies on it running).
    void ShowFactor(int factor);
    void ChooseGap(int index);
    void ShowAutoInterpolate(bool on);
    void ShowThreshold(const std::string &text);
    bool AllLines() const { return CheckBoxInterpolateAllLines->isChecked(); }
    int GapIndex() const { return RadioGroupInterpolationGap->itemIndex(); }
    // The chosen step's caption, empty with none chosen.
    std::string FactorText() const;
    bool AutoInterpolate() const { return CheckBoxAutoInterpolate->isChecked(); }
    std::string ThresholdText() const;

Q_SIGNALS:
    void FactorChanged();
    void GapChanged();
    void AutoInterpolateClicked();
    void ThresholdChanged();
    // Enter in the threshold edit.
    void ThresholdEntered();
    void InterpolateClicked();
    void RevertClicked();
    void FixClicked();
    void RemoveDeeperClicked();
    void Accepted();
};
