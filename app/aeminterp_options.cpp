// Options the main window keeps in its menu items (ticks, and whole numbers in their Tags), their
// captions, and the other things the settings set up at start-up.

#include "app/aeminterp.h"

#include "app/settingskeys.h"
#include "app/tagguard.h"
#include "app/tagvalue.h"
#include "core/constants.h"
#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/ui/labelededit.h"
#include "core/ui/radiogroup.h"
#include "model/aeminterpdata.h"
#include "model/annotline.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

int TMainForm::TagOf(const QObject *item)
{
    return item->property("Tag").toInt();
}

void TMainForm::SetTag(QObject *item, int value)
{
    item->setProperty("Tag", value);
}

void TMainForm::UpdateRangeCaptions()
{
    MinRL->setText(ToUi("Min RL (" + std::to_string(TagOf(MinRL)) + ")"));
    for (QAction *item : {BottomLayerThickness1, MaxSectionDepth1, TextOffset1})
        item->setText(item->toolTip() + ToUi(" (" + std::to_string(TagOf(item)) + ")"));
}

void TMainForm::SyncSystemHeightMenu()
{
    ViewSystemHeight1->setChecked(Globals.ShowSystemHeight);
}

void TMainForm::ViewSystemHeight1Click()
{
    Globals.ShowSystemHeight = ViewSystemHeight1->isChecked();
    // The system flies above the ground, where a view fitted to the section shows nothing: the view
    // is raised until the path of every displayed line is in it, below the titles.
    if (Globals.ShowSystemHeight && Data->ViewWindowSet) {
        float highest = NullValue;
        for (int line : View.Lines())
            if (const AEMDataSet *ds = Data->GetDataSet(line); ds && ds->Section()->Loaded)
                for (const auto &[station, node] : ds->Section()->FlightHeightLine->Nodes)
                    if (node.Deleted == 0 && node.RL != NullValue && std::isfinite(node.RL))
                        highest = highest == NullValue ? node.RL : std::max(highest, node.RL);
        const float span = Data->ViewMaxRL - Data->ViewMinRL;
        if (highest != NullValue && span > 0 && highest + span * 0.1f > Data->ViewMaxRL) {
            SectionView::Zoom(*Data, TruncSaturated<int32_t>(Data->ViewMinStation),
                              TruncSaturated<int32_t>(Data->ViewMaxStation), highest + span * 0.1f);
            MarkAllSectionsForRedraw();
            RefreshView(false);
        }
    }
    SaveAndRedraw();
}

void TMainForm::MinRLClick()
{
    std::string text = std::to_string(TagOf(MinRL));
    if (!UserInteraction().InputText("Enter Minimum RL Value", "RL Min:", text))
        return;
    int value = 0;
    const int before = TagOf(MinRL);
    if (TryParseInt(text, value))
        SetTag(MinRL, value);
    UpdateRangeCaptions();
    if (TagOf(MinRL) != before) {
        MarkAllSectionsForRedraw();
        SaveAndRedraw();
    }
}

// The sections hold the thicknesses in 16 bits, where a larger number would wrap to a negative one.
void TMainForm::BottomLayerThickness1Click()
{
    if (!AskTagValue(BottomLayerThickness1, "Enter Bottom Layer Thickness", "Thickness:", 0, INT16_MAX, 500,
                     "metres"))
        return;
    MarkAllSectionsForRedraw();
    SaveAndRedraw();
}

void TMainForm::MaxSectionDepth1Click()
{
    if (!AskTagValue(MaxSectionDepth1, "Enter Maximum Section Depth",
                     "Thickness: (set to zero for no effect)", 0, INT16_MAX, TagOf(MaxSectionDepth1),
                     "metres"))
        return;
    MarkAllSectionsForRedraw();
    SaveAndRedraw();
}

namespace {

// The hint a menu's caption starts with: its "Hint" property, else its tool tip.
QString MenuHint(const QMenu *menu)
{
    const QVariant hint = menu->property("Hint");
    return hint.isValid() ? hint.toString() : menu->toolTip();
}

} // namespace

void TMainForm::ShowCountMenus()
{
    // The count items live with the section display and the interpolation commands; whichever of
    // them the window has is ticked and captioned here.
    if (auto *menu = findChild<QMenu *>(QStringLiteral("SectionCountMenu"))) {
        for (int n : {1, 2, 3, 4, 5, 7, 9, 11})
            if (auto *item = findChild<QAction *>(ToUi("SectCount" + std::to_string(n))))
                item->setChecked(n == View.Count);
        menu->setTitle(MenuHint(menu) + ToUi(" (" + std::to_string(View.Count) + ")"));
    }
    const std::string factor = std::to_string(InterpolationFactor);
    if (auto *group = findChild<RadioGroup *>(QStringLiteral("RadioGroupInterpolationFactor")))
        Guarded(group, 1,
                [&] { group->setItemIndex(static_cast<int>(group->items().indexOf(ToUi(factor)))); });
    for (int n : {1, 2, 4, 8, 10, 20})
        if (auto *item = findChild<QAction *>(ToUi("InterpolateAmount" + std::to_string(n))))
            item->setChecked(n == InterpolationFactor);
    if (auto *menu = findChild<QMenu *>(QStringLiteral("InterpolateFactorMenu")))
        menu->setTitle(MenuHint(menu) + ToUi(" (" + factor + " Stations)"));
}

void TMainForm::LoadLineDirections()
{
    std::string name = LocalPath(TabSheetOptions->LineDirectionFile());
    if (!name.empty() && !std::filesystem::path(name).is_absolute())
        name = CurrentFolder + "/" + name;
    // A file that is not there loads no table, so no line has a direction; nothing is reported.
    const auto onDisk = name.empty() ? std::nullopt : ResolvePathCase(name);
    Globals.Directions.Load(onDisk && AnsiFileExists(*onDisk) ? *onDisk : std::string());
}

namespace {

struct TickKey {
    const char *control;
    const char *key;
};

// Keys whose tick lives in a control another command owns; the window may not have it yet.
const TickKey tickKeys[] = {
    {"ShowNode1", "_StartUp.ShowNode"},
    {"CheckBoxDHShow", "_StartUp.ShowDrilling"},
    {"InvertColour1", "Res.Invert"},
    {"ColourByLayer1", "Section.ColourByLayer"},
    {"HistogramEqualise1", "Res.HistEq"},
    {"AutoInterpolate1", "Interpolate.Auto"},
    {"AlternateMode1", "Interpolate.AlternateMode"},
    {"ReverseSectionOrder1", "Section.ReverseOrder"},
    {"ShowScaleBars1", "Section.ShowScaleBars.On"},
    {"MenuUseAlternateHotKeys", "AlternateHotKeys"},
};

const char *const escKeys[] = {"EscAction.Map.On", "EscAction.Profile.On", "EscAction.Navigation.On",
                               "EscAction.Decay.On", "EscAction.GridProfile.On"};

} // namespace

void TMainForm::TicksFromSettings()
{
    const MainSettings &s = *Settings;
    for (const auto &t : tickKeys) {
        const QString name = QString::fromLatin1(t.control);
        if (auto *item = findChild<QAction *>(name))
            item->setChecked(s.Flag(t.key));
        else if (auto *box = findChild<QCheckBox *>(name))
            box->setChecked(s.Flag(t.key));
    }
    if (auto *esc = findChild<QListWidget *>(QStringLiteral("CheckListBoxEscKey")))
        for (int i = 0; i < 5 && i < esc->count(); ++i)
            esc->item(i)->setCheckState(s.Flag(escKeys[i]) ? Qt::Checked : Qt::Unchecked);
}

bool TMainForm::OptionFlag(const std::string &key) const
{
    for (const auto &t : tickKeys) {
        if (key != t.key)
            continue;
        const QString name = QString::fromLatin1(t.control);
        if (const auto *item = findChild<QAction *>(name))
            return item->isChecked();
        if (const auto *box = findChild<QCheckBox *>(name))
            return box->isChecked();
    }
    return Settings->Flag(key);
}

void TMainForm::TicksToSettings()
{
    MainSettings &s = *Settings;
    for (const auto &t : tickKeys) {
        const QString name = QString::fromLatin1(t.control);
        if (auto *item = findChild<QAction *>(name))
            s.SetFlag(t.key, item->isChecked());
        else if (auto *box = findChild<QCheckBox *>(name))
            s.SetFlag(t.key, box->isChecked());
    }
    if (auto *esc = findChild<QListWidget *>(QStringLiteral("CheckListBoxEscKey")))
        for (int i = 0; i < 5 && i < esc->count(); ++i)
            s.SetFlag(escKeys[i], esc->item(i)->checkState() == Qt::Checked);
}

void TMainForm::ShowVerticalExaggeration()
{
    // The stored value stays as it is (2.5 must not come back as 2): the menu ticks its item by the
    // whole part and the caption shows the value itself.
    View.VerticalExaggeration = SectionView::ValidExaggeration(View.VerticalExaggeration);
    SyncVEMenu(false);
    VerticalExaggeration1->setTitle(VerticalExaggeration1->property("Hint").toString() +
                                    ToUi(" (" + FloatSettingText(View.VerticalExaggeration) + ")"));
}
