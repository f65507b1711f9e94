#pragma once
// The panels of the main window's status bar: fifteen texts, the progress bar over panel 1 and the
// controls of the RMS error threshold. The panels take their designed widths where the window is wide
// enough and shrink together, down to half, where it is not, so the whole bar shows on a smaller screen.

#include "core/constants.h"
#include "core/ui/statuspanels.h"
#include "ui_statusbarpanels.h"

#include <QWidget>

#include <array>
#include <cstddef>
#include <string>

class QLabel;
class QResizeEvent;

class StatusBarPanels : public QWidget, public Ui::StatusBarPanels {
    Q_OBJECT
public:
    static constexpr int PanelCount = 15;

    explicit StatusBarPanels(QWidget *parent = nullptr);

    QLabel *Panel(int k) const { return panels_.at(static_cast<size_t>(k)); }
    // A panel's text. Every panel keeps room for its whole text while the bar has it, widening past its
    // designed width for a long one (panels 0 and 12 carry the commands' texts: the line read, a run's
    // progress, a hole's or a file's name); where the bar is short the panels written longest ago give
    // up room down to their least widths, so the newest text shows whole. A panel takes its own width
    // again with a short text.
    void SetText(int k, const std::string &text);
    // The text of one of the labels that share a panel (the automatic interpolation's state, CT, RMS).
    void SetLabelText(QLabel *label, const std::string &text);
    // A label of the bar in bold type or not.
    void SetBold(QLabel *label, bool bold);
    // Shares the bar out again after a panel's controls were shown or hidden.
    void FitToTexts();
    // The progress bar over panel 1, in a colour; a maximum of -1 hides it.
    void StartProgress(int maximum, TColor colour);
    // One step; the bar disappears when it is full.
    void StepProgress();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int Needed(size_t k) const;
    void Written(const QLabel *label);

    std::array<QLabel *, PanelCount> panels_{};
    // The frames' designed least and widest widths.
    std::array<int, PanelCount> least_{}, widest_{};
    // At first the read-outs give way from the right, the commands' texts last.
    PanelRecency recency_{{14, 13, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 12}};
};
