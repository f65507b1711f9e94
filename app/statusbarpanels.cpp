#include "app/statusbarpanels.h"

#include "app/splash.h"

#include "platform/uitext.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <algorithm>

StatusBarPanels::StatusBarPanels(QWidget *parent) : QWidget(parent)
{
    auto *row = new QWidget(this);
    setupUi(row);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(row);
    panels_ = {Panel0, Panel1, Panel2,  Panel3,  Panel4,  Panel5,  Panel6, Panel7,
               Panel8, Panel9, Panel10, Panel11, Panel12, Panel13, Panel14};
    for (size_t k = 0; k < panels_.size(); ++k) {
        least_[k] = panels_[k]->parentWidget()->minimumWidth();
        widest_[k] = panels_[k]->parentWidget()->maximumWidth();
    }
}

void StatusBarPanels::SetText(int k, const std::string &text)
{
    Panel(k)->setText(ToUi(text));
    if (k == 0 || k == 12)
        FitToText(k);
}

void StatusBarPanels::FitToText(int k)
{
    QLabel *label = Panel(k);
    QFrame *frame = static_cast<QFrame *>(label->parentWidget());
    const auto at = static_cast<size_t>(k);
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) +
                       2 * (frame->frameWidth() + label->margin()) + 2;
    // The others' least widths stay: the bar never grows past the window.
    QLayout *row = frame->parentWidget()->layout();
    int room = frame->parentWidget()->width() - row->spacing() * (row->count() - 1);
    for (size_t j = 0; j < panels_.size(); ++j)
        if (j != at)
            room -= panels_[j]->parentWidget()->minimumWidth();
    frame->setMinimumWidth(std::max(least_[at], std::min(needed, room)));
    frame->setMaximumWidth(std::max(widest_[at], needed));
    // Long runs repaint the bar without a pass of the event loop, where the layout would follow.
    row->activate();
}

void StatusBarPanels::SetBold(QLabel *label, bool bold)
{
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

void StatusBarPanels::StartProgress(int maximum, TColor colour)
{
    if (maximum == -1) {
        ProgressBar->hide();
        return;
    }
    ColourProgressBar(ProgressBar, colour);
    ProgressBar->setMaximum(maximum);
    ProgressBar->setValue(0);
    ProgressBar->show();
}

void StatusBarPanels::StepProgress()
{
    ProgressBar->setValue(std::min(ProgressBar->value() + 1, ProgressBar->maximum()));
    ProgressBar->setVisible(ProgressBar->value() != ProgressBar->maximum());
    ProgressBar->repaint();
}
