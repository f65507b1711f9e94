#pragma once
// The floating "Section Colour Settings" panel: the colour range of the sections typed as two limits,
// whether that range is locked for every line, and the histogram of the central line. The window
// applies what the panel reports.

#include "ui_colourrangepanel.h"

#include <QFrame>

#include <string>

class ColourRangePanel : public QFrame, public Ui::ColourRangePanel {
    Q_OBJECT
public:
    // The panel's heights without and with the histogram.
    static constexpr int MinimumHeight = 172;
    static constexpr int MaximumHeight = 427;

    explicit ColourRangePanel(QWidget *parent = nullptr);

    // "OK" (Tag 0), "Cancel" (Tag 1) or "Apply" (Tag 2); limits typed and applied without the lock
    // are not kept, which the user is told.
    void ButtonResRangeClick(QPushButton *sender);
    // The lock ticked or not: the limits in the edits are applied as they are.
    void CheckBoxDefaultResClick();
    // Shown when hidden, hidden when shown.
    void Toggle();
    // After a button: the panel stays only when it was shown and the button was "Apply".
    void FollowButton(int tag);
    // Shows or hides the histogram; the panel takes its height and stands 10 pixels above the bottom
    // of a page of the given height.
    void ButtonHideShowHistogramClick(int pageHeight);
    // Any key in a limit: the equalisation is stale; Enter applies and selects the whole limit.
    void MinResEditKeyDown(QLineEdit *edit, int key);
    // The equalisation button as the equalisation's tick.
    void ShowEqualise(bool on);
    // The histogram while it shows, else none.
    BarChartView *ShownHistogram() const;
    // "Log Resistivity" or "Resistivity".
    void ShowMode(bool log);

    bool Locked() const;
    void SetLocked(bool locked);
    // The limits in the edits now, perhaps not applied yet; a text that is no number gives the fallback.
    float EditedMin(float fallback) const;
    float EditedMax(float fallback) const;
    // The edits become the limits in use ("OK", "Apply", Enter, the lock).
    void AcceptTyped();
    // A limit in the edits differs from the one in use: typed and not applied yet (an emptied edit
    // does not count).
    bool Typed() const;
    // The limits in use: what was last accepted or shown by the program, never a cancelled edit.
    float TypedMin(float fallback) const;
    float TypedMax(float fallback) const;
    // Limits shown by the program, in use at once.
    void SetTexts(const std::string &min, const std::string &max);
    // A range found in the data, with five decimals.
    void ShowRange(float min, float max);

Q_SIGNALS:
    // A button was pressed: its Tag.
    void Changed(int tag);
    void ResetClicked();
    void HistogramToggled();
    // A key was typed into a limit.
    void LimitTyped();
    void LogDoubleClicked();
    void InvertClicked();
    void EqualiseClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::string acceptedMin_, acceptedMax_;
};
