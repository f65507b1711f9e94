#pragma once
// The panels of the main window's status bar: fifteen texts, the progress bar over panel 1 and the
// controls of the RMS error threshold. The panels take their designed widths where the window is wide
// enough and shrink together, down to half, where it is not, so the whole bar shows on a smaller screen.

#include "core/constants.h"
#include "ui_statusbarpanels.h"

#include <QWidget>

#include <array>
#include <string>

class StatusBarPanels : public QWidget, public Ui::StatusBarPanels {
    Q_OBJECT
public:
    static constexpr int PanelCount = 15;

    explicit StatusBarPanels(QWidget *parent = nullptr);

    QLabel *Panel(int k) const { return panels_.at(static_cast<size_t>(k)); }
    // Panels 0 and 12 carry the commands' texts (the line read, a run's progress, a hole's or a
    // file's name): they widen at once to show the whole text, the others giving up room down to
    // their least widths, and take their own width again with a short text.
    void SetText(int k, const std::string &text);
    // A label of the bar in bold type or not.
    static void SetBold(QLabel *label, bool bold);
    // The progress bar over panel 1, in a colour; a maximum of -1 hides it.
    void StartProgress(int maximum, TColor colour);
    // One step; the bar disappears when it is full.
    void StepProgress();

private:
    void FitToText(int k);

    std::array<QLabel *, PanelCount> panels_{};
    // The frames' designed least and widest widths.
    std::array<int, PanelCount> least_{}, widest_{};
};
