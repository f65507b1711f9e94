/*
 * Lets the user tick which surfaces are drawn and choose the current one, reports both by signals,
 * and lets the program set the same controls without an echo. ShowSurfaces and ShowCurrent hold
 * the control's Tag at non-zero while they write, and the two change handlers emit nothing during
 * that time. ChooseCurrent sets no Tag, so its change is reported like a user's.
 */
#include "app/surfaceselectpanel.h"

#include "app/imagebox.h"
#include "app/linetoolbar.h"
#include "app/tagguard.h"

SurfaceSelectPanel::SurfaceSelectPanel(QWidget *parent) : QFrame(parent)
{
    setupUi(this);
    // Shown on demand ("Select Interp Surface").
    hide();
    // A row's place is its surface number, so A is surface 0 for ShownSurfaces and ShowSurfaces.
    // The rows get their first check state before itemChanged is connected, so filling the list
    // reports nothing.
    for (const char *text : {"A", "B", "C", "D", "E"}) {
        auto *item = new QListWidgetItem(QString::fromLatin1(text), CheckListBoxIntDisplay);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    connect(RadioGroup1, &RadioGroup::itemIndexChanged, this, [this] {
        if (!IsGuarded(RadioGroup1))
            Q_EMIT CurrentChanged();
    });
    connect(CheckListBoxIntDisplay, &QListWidget::itemChanged, this, [this] {
        if (!IsGuarded(CheckListBoxIntDisplay))
            Q_EMIT ShownChanged();
    });
    connect(ButtonOKIntSurface, &QPushButton::clicked, this, &SurfaceSelectPanel::Accepted);
    auto *name = new ClickWatch(LabelImageInterpColour);
    connect(name, &ClickWatch::DoubleClicked, this, &SurfaceSelectPanel::NameDoubleClicked);
    connect(name, &ClickWatch::Released, this, &SurfaceSelectPanel::NameReleased);
}

std::array<bool, SurfaceSelectPanel::SurfaceCount> SurfaceSelectPanel::ShownSurfaces() const
{
    std::array<bool, SurfaceCount> shown{};
    for (int s = 0; s < SurfaceCount && s < CheckListBoxIntDisplay->count(); ++s)
        shown[static_cast<size_t>(s)] = CheckListBoxIntDisplay->item(s)->checkState() == Qt::Checked;
    return shown;
}

int SurfaceSelectPanel::CurrentSurface() const
{
    return RadioGroup1->itemIndex();
}

void SurfaceSelectPanel::ShowSurfaces(const std::array<bool, SurfaceCount> &shown)
{
    // The list signals each row that changes: without the Tag, flipping three rows would emit
    // ShownChanged three times, at first with the list half set.
    Guarded(CheckListBoxIntDisplay, 1, [&] {
        for (int i = 0; i < SurfaceCount && i < CheckListBoxIntDisplay->count(); ++i)
            CheckListBoxIntDisplay->item(i)->setCheckState(shown[static_cast<size_t>(i)] ? Qt::Checked
                                                                                         : Qt::Unchecked);
    });
}

void SurfaceSelectPanel::ShowCurrent(int surface)
{
    Guarded(RadioGroup1, 2, [&] { RadioGroup1->setItemIndex(surface); });
}

void SurfaceSelectPanel::ChooseCurrent(int surface)
{
    RadioGroup1->setItemIndex(surface);
}

void SurfaceSelectPanel::ShowCurrentName(const std::string &name, uint32_t colour)
{
    ShowSurfaceLabel(LabelImageInterpColour, name, colour);
}
