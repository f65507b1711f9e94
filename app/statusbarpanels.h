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
    void SetText(int k, const std::string &text);
    // A label of the bar in bold type or not.
    static void SetBold(QLabel *label, bool bold);
    // The progress bar over panel 1, in a colour; a maximum of -1 hides it.
    void StartProgress(int maximum, TColor colour);
    // One step; the bar disappears when it is full.
    void StepProgress();

private:
    std::array<QLabel *, PanelCount> panels_{};
};
