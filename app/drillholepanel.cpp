#include "app/drillholepanel.h"

#include "app/settingskeys.h"
#include "core/myutils_colour.h"
#include "core/myutils_convert.h"
#include "core/ui/numberedits.h"
#include "model/globalobject.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QEvent>
#include <QMargins>
#include <QMetaObject>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QSize>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <utility>

namespace {
// The search distance for a text that is no number.
constexpr int16_t defaultSearchRadius = 200;
} // namespace

DrillHolePanel::DrillHolePanel(QWidget *parent) : QFrame(parent)
{
    setupUi(this);
    designedWidth_ = width();
    WatchPage();
    hide();
    LabeledEditDHMin->hide();
    LabeledEditDHMax->hide();
    SelectGraphColour(0xFFFFFF);
    // The search distance is kept in 16 bits and drawn as a distance: the edit takes no other number.
    TakeWholeNumbers(LabeledEditDHSearchRadius->edit(), 0, std::numeric_limits<int16_t>::max(),
                     defaultSearchRadius);
    for (LabeledEdit *edit : {LabeledEditDHMin, LabeledEditDHMax})
        TakeRealNumbers(edit->edit(), 0);

    const auto changed = [this] {
        if (!filling_)
            Q_EMIT Changed();
    };
    for (QCheckBox *box :
         {CheckBoxDHShow, CheckBoxDHShowDistOffLine, CheckBoxDHShowHoleIds, CheckBoxDHInv, CheckBoxDHLog10})
        connect(box, &QCheckBox::toggled, this, changed);
    connect(CheckBoxDHShowLogs, &QCheckBox::toggled, this, &DrillHolePanel::CheckBoxDHShowLogsClick);
    connect(RadioGroupDHColourOption, &RadioGroup::itemIndexChanged, this,
            &DrillHolePanel::RadioGroupDHColourOptionClick);
    connect(RadioGroupLogDisplay, &RadioGroup::itemIndexChanged, this, changed);
    for (QSpinBox *spin : {CSpinEditDHIDAngel, CSpinEditDHLogNo, CSpinEditDHGraphWidth})
        connect(spin, &QSpinBox::valueChanged, this, changed);
    for (LabeledEdit *edit : {LabeledEditDHSearchRadius, LabeledEditDHMin, LabeledEditDHMax})
        connect(edit, &LabeledEdit::textChanged, this, changed);
    connect(ColorBoxDHLogs, &ColourBox::ColourChosen, this, changed);
    connect(Button10, &QPushButton::clicked, this, &QWidget::hide);
}

void DrillHolePanel::Toggle()
{
    setVisible(isHidden());
    if (isHidden())
        return;
    Fit();
    raise();
}

QSize DrillHolePanel::sizeHint() const
{
    // Every setting in view with no scrolling, OK below them.
    const QSize settings = ScrollBoxDHContents->sizeHint().expandedTo(ScrollBoxDHContents->minimumSizeHint());
    const QMargins margins = layout()->contentsMargins();
    const int frames = 2 * frameWidth() + 2 * ScrollBoxDH->frameWidth();
    const QSize ok = Button10->sizeHint();
    const int sides = margins.left() + margins.right();
    return {
        std::max({designedWidth_, settings.width() + frames + sides, ok.width() + 2 * frameWidth() + sides}),
        settings.height() + layout()->spacing() + ok.height() + margins.top() + margins.bottom() + frames};
}

void DrillHolePanel::Fit()
{
    // The panel takes the room its settings need and moves up as far as it takes to show its OK button;
    // over a page too short for them (a small screen, a window made lower) the settings scroll above OK
    // rather than being squeezed.
    const QWidget *page = parentWidget();
    if (!page || isHidden())
        return;
    const QSize whole = sizeHint();
    const int height = std::min(whole.height(), page->height());
    const int width =
        whole.width() + (whole.height() > height ? ScrollBoxDH->verticalScrollBar()->sizeHint().width() : 0);
    const QRect fitted(x(), std::clamp(y(), 0, std::max(page->height() - height, 0)), width, height);
    if (fitted != geometry())
        setGeometry(fitted);
}

void DrillHolePanel::WatchPage()
{
    if (watched_ == parentWidget())
        return;
    if (watched_)
        watched_->removeEventFilter(this);
    watched_ = parentWidget();
    if (watched_)
        watched_->installEventFilter(this);
}

bool DrillHolePanel::eventFilter(QObject *watched, QEvent *event)
{
    // The page made lower or higher with its window: the panel fits again at once.
    if (watched == watched_ && event->type() == QEvent::Resize && isVisible())
        Fit();
    return QFrame::eventFilter(watched, event);
}

bool DrillHolePanel::event(QEvent *event)
{
    // A control shown or hidden (the logs' group, the manual range) asks the layout again: the panel
    // follows what its settings need while it shows. A handler may show several controls, and the
    // layout may answer after the first: the panel fits once the handler has shown them all.
    const bool handled = QFrame::event(event);
    if (event->type() == QEvent::LayoutRequest && isVisible())
        QMetaObject::invokeMethod(this, &DrillHolePanel::Fit, Qt::QueuedConnection);
    if (event->type() == QEvent::ParentChange)
        WatchPage();
    // The wheel scrolls settings too long for the page; turned on past their end it does not go on to
    // step the lines behind the panel.
    if (event->type() == QEvent::Wheel && ScrollBoxDH->verticalScrollBar()->maximum() > 0) {
        event->accept();
        return true;
    }
    return handled;
}

void DrillHolePanel::CheckBoxDHShowLogsClick()
{
    GroupBoxDHLogs->setVisible(CheckBoxDHShowLogs->isChecked());
    if (!filling_)
        Q_EMIT Changed();
}

void DrillHolePanel::RadioGroupDHColourOptionClick()
{
    const bool manual = RadioGroupDHColourOption->itemIndex() == 2;
    LabeledEditDHMin->setVisible(manual);
    LabeledEditDHMax->setVisible(manual);
    if (!filling_)
        Q_EMIT Changed();
}

uint32_t DrillHolePanel::GraphColour() const
{
    return ColorBoxDHLogs->Colour();
}

void DrillHolePanel::SelectGraphColour(uint32_t colour)
{
    ColorBoxDHLogs->SelectColour(colour);
}

void DrillHolePanel::ReadSettings(DH &o) const
{
    // The edit holds nothing but a distance the setting can keep, or no number at all.
    o.SearchRadius =
        static_cast<int16_t>(StrToIntDefault(FromUi(LabeledEditDHSearchRadius->text()), defaultSearchRadius));
    o.ShowHoleIDs = CheckBoxDHShowHoleIds->isChecked();
    o.LogNoToPlot = static_cast<int16_t>(CSpinEditDHLogNo->value());
    o.IndivStats = RadioGroupDHColourOption->itemIndex() == 1;
    o.ShowHoles = CheckBoxDHShow->isChecked();
    o.ManualRange = RadioGroupDHColourOption->itemIndex() == 2;
    o.MinVal = TextToFloatOrZero(FromUi(LabeledEditDHMin->text()));
    o.MaxVal = TextToFloatOrZero(FromUi(LabeledEditDHMax->text()));
    o.Invert = CheckBoxDHInv->isChecked();
    o.ShowDistOffLine = CheckBoxDHShowDistOffLine->isChecked();
    o.ShowLogs = CheckBoxDHShowLogs->isChecked();
    o.HoleIDAngle = static_cast<int16_t>(CSpinEditDHIDAngel->value());
    o.Log10 = CheckBoxDHLog10->isChecked();
    o.DisplayOption = static_cast<int16_t>(RadioGroupLogDisplay->itemIndex());
    o.GraphWidth = static_cast<int16_t>(CSpinEditDHGraphWidth->value());
    o.GraphColour = static_cast<int32_t>(GraphColour());
}

void DrillHolePanel::ShowSettings(const DH &o)
{
    filling_ = true;
    LabeledEditDHSearchRadius->setText(QString::number(o.SearchRadius));
    CheckBoxDHShowHoleIds->setChecked(o.ShowHoleIDs);
    CSpinEditDHLogNo->setValue(o.LogNoToPlot);
    CheckBoxDHShow->setChecked(o.ShowHoles);
    RadioGroupDHColourOption->setItemIndex(o.ManualRange ? 2 : o.IndivStats ? 1 : 0);
    LabeledEditDHMin->setText(ToUi(FloatShownWhole(o.MinVal, 5, 2)));
    LabeledEditDHMax->setText(ToUi(FloatShownWhole(o.MaxVal, 5, 2)));
    CheckBoxDHInv->setChecked(o.Invert);
    CheckBoxDHShowDistOffLine->setChecked(o.ShowDistOffLine);
    CheckBoxDHShowLogs->setChecked(o.ShowLogs);
    CSpinEditDHIDAngel->setValue(o.HoleIDAngle);
    CheckBoxDHLog10->setChecked(o.Log10);
    RadioGroupLogDisplay->setItemIndex(o.DisplayOption);
    CSpinEditDHGraphWidth->setValue(o.GraphWidth);
    // A colour kept in 16 bits was widened with its sign; the top byte is no part of a colour.
    SelectGraphColour(static_cast<uint32_t>(o.GraphColour));
    GroupBoxDHLogs->setVisible(CheckBoxDHShowLogs->isChecked());
    LabeledEditDHMin->setVisible(RadioGroupDHColourOption->itemIndex() == 2);
    LabeledEditDHMax->setVisible(RadioGroupDHColourOption->itemIndex() == 2);
    filling_ = false;
}
