#include "app/statusbarpanels.h"

#include "app/splash.h"
#include "core/ui/statuspanels.h"

#include "platform/uitext.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QResizeEvent>
#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// The width a control of a panel needs: a label its whole text, anything else its least width.
int ItemWidth(const QWidget *item)
{
    if (const auto *label = qobject_cast<const QLabel *>(item))
        return LabelTextWidth(*label);
    return std::max(item->minimumWidth(), item->minimumSizeHint().width());
}

} // namespace

StatusBarPanels::StatusBarPanels(QWidget *parent) : QWidget(parent)
{
    auto *row = new QWidget(this);
    setupUi(row);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(row);
    panels_ = {Panel0, Panel1, Panel2,  Panel3,  Panel4,  Panel5,  Panel6, Panel7,
               Panel8, Panel9, Panel10, Panel11, Panel12, Panel13, Panel14};
    int least = statusPanels->spacing() * (statusPanels->count() - 1);
    for (size_t k = 0; k < panels_.size(); ++k) {
        least_[k] = panels_[k]->parentWidget()->minimumWidth();
        widest_[k] = panels_[k]->parentWidget()->maximumWidth();
        least += least_[k];
    }
    // The bar asks the window for its designed least width only: a long text takes room from the
    // other panels, never makes the window wider.
    setMinimumWidth(least);
}

void StatusBarPanels::SetText(int k, const std::string &text)
{
    Panel(k)->setText(ToUi(text));
    Written(Panel(k));
    FitToTexts();
}

void StatusBarPanels::SetLabelText(QLabel *label, const std::string &text)
{
    label->setText(ToUi(text));
    Written(label);
    FitToTexts();
}

void StatusBarPanels::Written(const QLabel *label)
{
    for (size_t k = 0; k < panels_.size(); ++k)
        if (panels_[k]->parentWidget() == label->parentWidget())
            recency_.Written(k);
}

int StatusBarPanels::Needed(size_t k) const
{
    const auto *frame = static_cast<const QFrame *>(panels_[k]->parentWidget());
    int width = 0;
    int shown = 0;
    // Side by side in a row; one over the other in a grid.
    const bool row = qobject_cast<const QHBoxLayout *>(frame->layout()) != nullptr;
    for (const QWidget *item : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (item->isHidden())
            continue;
        width = row ? width + ItemWidth(item) : std::max(width, ItemWidth(item));
        ++shown;
    }
    if (row && shown > 1)
        width += std::max(frame->layout()->spacing(), 0) * (shown - 1);
    return width + 2 * frame->frameWidth() + 2;
}

void StatusBarPanels::FitToTexts()
{
    QLayout *row = statusPanels;
    std::vector<int> designed(least_.begin(), least_.end()), needed;
    for (size_t k = 0; k < panels_.size(); ++k)
        needed.push_back(Needed(k));
    const std::vector<int> least = SharedLeastWidths(
        designed, needed, width() - row->spacing() * (row->count() - 1), recency_.GivingOrder());
    bool changed = false;
    for (size_t k = 0; k < panels_.size(); ++k) {
        QWidget *frame = panels_[k]->parentWidget();
        const int widest = std::max(widest_[k], least[k]);
        if (frame->minimumWidth() == least[k] && frame->maximumWidth() == widest)
            continue;
        frame->setMinimumWidth(least[k]);
        frame->setMaximumWidth(widest);
        changed = true;
    }
    // Long runs repaint the bar without a pass of the event loop, where the layout would follow.
    if (changed)
        row->activate();
}

void StatusBarPanels::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FitToTexts();
}

void StatusBarPanels::SetBold(QLabel *label, bool bold)
{
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    FitToTexts();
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
