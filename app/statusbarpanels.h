#pragma once
// The panels of the main window's status bar: fifteen texts, the progress bar over panel 1 and the
// controls of the RMS error threshold. On a window too narrow for them in one row, the cursor's read-outs
// keep the first row and the panels from the automatic interpolation's state on take a second, so that
// every read-out and a run's progress show whole side by side on a small screen.

#include "core/constants.h"
#include "core/ui/statuspanels.h"
#include "ui_statusbarpanels.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>
#include <string>

class QBoxLayout;
class QLabel;
class QResizeEvent;

class StatusBarPanels : public QWidget, public Ui::StatusBarPanels {
    Q_OBJECT
public:
    static constexpr int PanelCount = 15;

    explicit StatusBarPanels(QWidget *parent = nullptr);

    // The second row starts with the automatic interpolation's state.
    static constexpr int SecondRowFrom = 10;

    QLabel *Panel(int k) const { return panels_.at(static_cast<size_t>(k)); }
    // A panel's whole text, also where the panel shows it shortened.
    std::string Text(int k) const;
    // A panel's text. Every panel keeps room for its whole text while the bar has it, widening past its
    // designed width for a long one (panels 0, 1 and 12 carry names: the line read, the surface file, a
    // run's progress, a hole's or a file's name); where a row is short the panels with names give way
    // first, shortened with an ellipsis and whole on hover, so the read-outs keep their digits. A panel
    // takes its own width again with a short text.
    void SetText(int k, const std::string &text);
    // The text of one of the labels that share a panel (the automatic interpolation's state, CT, RMS).
    void SetLabelText(QLabel *label, const std::string &text);
    // A label of the bar in bold type or not.
    void SetBold(QLabel *label, bool bold);
    // Shares the bar out again after a panel's controls were shown or hidden.
    void FitToTexts();
    bool TwoRows() const { return twoRows_; }
    // The progress bar over panel 1, in a colour; a maximum of -1 hides it.
    void StartProgress(int maximum, TColor colour);
    // One step; the bar disappears when it is full.
    void StepProgress();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int Needed(size_t k) const;
    void Written(const QLabel *label);
    // The panels in one row or two, by the bar's width.
    void Arrange();
    void FitRow(size_t first, size_t end, int room);

    std::array<QLabel *, PanelCount> panels_{};
    std::array<QString, PanelCount> whole_{};
    QBoxLayout *secondRowLayout_ = nullptr;
    QWidget *secondRow_ = nullptr;
    bool twoRows_ = false;
    // The frames' designed least and widest widths.
    std::array<int, PanelCount> least_{}, widest_{};
    // At first the read-outs give way from the right, the commands' texts last.
    PanelRecency recency_{{14, 13, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 12}};
};
