#pragma once
// The floating "Section Colour Settings" panel: the colour range of the sections typed as two limits,
// and whether that range is locked for every line. The window applies what the panel reports.

#include "ui_colourrangepanel.h"

#include <QFrame>

class ColourRangePanel : public QFrame, public Ui::ColourRangePanel {
    Q_OBJECT
public:
    explicit ColourRangePanel(QWidget *parent = nullptr);

    // "OK" (Tag 0), "Cancel" (Tag 1) or "Apply" (Tag 2).
    void ButtonResRangeClick(QPushButton *sender);
    void CheckBoxDefaultResClick();
    // Shown when hidden, hidden when shown.
    void Toggle();
    // After a button: the panel stays only when it was shown and the button was "Apply".
    void FollowButton(int tag);

    bool Locked() const;
    void SetLocked(bool locked);
    // The typed limits; a text that is no number gives the fallback.
    float TypedMin(float fallback) const;
    float TypedMax(float fallback) const;
    void SetTexts(const std::string &min, const std::string &max);
    // A range found in the data, with five decimals.
    void ShowRange(float min, float max);

Q_SIGNALS:
    // A button was pressed: its Tag.
    void Changed(int tag);
};
