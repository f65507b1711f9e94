#include "app/statusbarpanels.h"

#include "app/splash.h"
#include "core/ui/labelededit.h"
#include "core/ui/statuspanels.h"

#include "platform/uitext.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QResizeEvent>
#include <QSlider>
#include <QString>
#include <QVBoxLayout>
#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// The panels whose texts are names (the line read, the surface file, a run's progress, a hole, a file):
// they give way first, shortened.
bool CarriesNames(size_t k)
{
    return k == 0 || k == 1 || k == 12;
}

// A run's progress beside the read-outs needs this much more than the designed widths give the
// commands' panel; a bar narrower than that takes two rows.
constexpr int CommandsTextRoom = 320;

} // namespace

StatusBarPanels::StatusBarPanels(QWidget *parent) : QWidget(parent)
{
    auto *row = new QWidget(this);
    setupUi(row);
    secondRow_ = new QWidget(this);
    secondRow_->setObjectName(QStringLiteral("StatusBarSecondRow"));
    secondRowLayout_ = new QHBoxLayout(secondRow_);
    secondRowLayout_->setContentsMargins(0, 0, 0, 0);
    secondRowLayout_->setSpacing(statusPanels->spacing());
    secondRowLayout_->addStretch(1);
    secondRow_->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(statusPanels->spacing());
    layout->addWidget(row);
    layout->addWidget(secondRow_);
    panels_ = {Panel0, Panel1, Panel2,  Panel3,  Panel4,  Panel5,  Panel6, Panel7,
               Panel8, Panel9, Panel10, Panel11, Panel12, Panel13, Panel14};
    int least = statusPanels->spacing() * (statusPanels->count() - 1);
    for (size_t k = 0; k < panels_.size(); ++k) {
        least_[k] = panels_[k]->parentWidget()->minimumWidth();
        widest_[k] = panels_[k]->parentWidget()->maximumWidth();
        whole_[k] = panels_[k]->text();
        least += least_[k];
    }
    // The bar asks the window for its designed least width only: a long text takes room from the
    // other panels, never makes the window wider.
    setMinimumWidth(least);
    // The threshold's value keeps room for the widest the slider sets (two decimals), whatever the
    // panels beside it show; the row shares out only what is left.
    const auto fitThreshold = [this] {
        ShowWidest(*EditRMSThresholdValue, QString::number(TrackBarRMSThreshold->maximum() / 100.0, 'f', 2));
        FitToTexts();
    };
    connect(TrackBarRMSThreshold, &QSlider::rangeChanged, this, fitThreshold);
    fitThreshold();
}

std::string StatusBarPanels::Text(int k) const
{
    return FromUi(whole_.at(static_cast<size_t>(k)));
}

void StatusBarPanels::SetText(int k, const std::string &text)
{
    whole_.at(static_cast<size_t>(k)) = ToUi(text);
    Panel(k)->setText(whole_[static_cast<size_t>(k)]);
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
        // A label of the bar needs room for its whole text, whatever it shows now; a control beside it the
        // width the row gives it (its preferred one), one over a label its least width.
        const auto *label = qobject_cast<const QLabel *>(item);
        const QLayoutItem *laid = frame->layout()->itemAt(frame->layout()->indexOf(item));
        const int needed = label == panels_[k] ? LabelTextWidth(*label, whole_[k])
                           : label             ? LabelTextWidth(*label)
                           : row && laid       ? laid->sizeHint().width()
                                         : std::max(item->minimumWidth(), item->minimumSizeHint().width());
        width = row ? width + needed : std::max(width, needed);
        ++shown;
    }
    if (row && shown > 1)
        width += std::max(frame->layout()->spacing(), 0) * (shown - 1);
    return width + 2 * frame->frameWidth() + 2;
}

void StatusBarPanels::Arrange()
{
    int oneRow = CommandsTextRoom + statusPanels->spacing() * PanelCount;
    for (const int widest : widest_)
        oneRow += widest;
    const bool two = width() < oneRow;
    if (two == twoRows_)
        return;
    twoRows_ = two;
    std::vector<QWidget *> frames;
    std::vector<int> stretch(widest_.begin(), widest_.end());
    for (QLabel *panel : panels_)
        frames.push_back(panel->parentWidget());
    PlacePanelRows(*statusPanels, *secondRowLayout_, frames, stretch, SecondRowFrom, two);
    secondRow_->setVisible(two);
}

void StatusBarPanels::FitRow(size_t first, size_t end, int room)
{
    std::vector<RowPanel> row;
    for (size_t k = first; k < end; ++k)
        row.push_back({least_[k], Needed(k), CarriesNames(k) ? panels_[k] : nullptr, &whole_[k]});
    const std::vector<int> least = FitPanelRow(row, room, recency_.GivingOrder(first, end));
    for (size_t k = first; k < end; ++k) {
        const size_t i = k - first;
        QWidget *frame = panels_[k]->parentWidget();
        const int widest = std::max(widest_[k], least[i]);
        if (frame->minimumWidth() != least[i] || frame->maximumWidth() != widest) {
            frame->setMinimumWidth(least[i]);
            frame->setMaximumWidth(widest);
        }
    }
}

void StatusBarPanels::FitToTexts()
{
    Arrange();
    const int spacing = statusPanels->spacing();
    // Each row ends in a stretch that takes what the panels leave.
    if (twoRows_) {
        FitRow(0, SecondRowFrom, width() - spacing * SecondRowFrom);
        FitRow(SecondRowFrom, PanelCount, width() - spacing * (PanelCount - SecondRowFrom));
    } else {
        FitRow(0, PanelCount, width() - spacing * PanelCount);
    }
    // Long runs repaint the bar without a pass of the event loop, where the layout would follow.
    statusPanels->activate();
    secondRowLayout_->activate();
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
