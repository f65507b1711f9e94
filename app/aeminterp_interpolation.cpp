// Interpolation and the automatic surfaces on the displayed lines: the "Auto Line" and "Interpolate"
// menus, the floating interpolation panel that repeats their settings, the resistive-base threshold
// and automatic interpolation. The commands over every line of the project are in
// aeminterp_alllines.cpp.

#include "app/aeminterp.h"

#include "app/interpolationpanel.h"
#include "app/statusbarpanels.h"
#include "app/tagguard.h"
#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <algorithm>

namespace {

// The prompts end in an ellipsis.
constexpr const char *Ellipsis = "\xE2\x80\xA6";

} // namespace

void TMainForm::ConnectInterpolationCommands()
{
    auto add = [this](QMenu *menu, const char *name, const QString &caption, const QKeySequence &keys = {}) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        return action;
    };
    // ---- Auto Line ----
    AutoLineMenu = InterpretationMenu->addMenu(QStringLiteral("Auto Line"));
    AutoLineMenu->setObjectName(QStringLiteral("AutoLine1"));
    const std::pair<const char *, const char *> picks[] = {
        {"TopofLayer11", "Top of Layer &1 (surface)"}, {"TopofLayer21", "Top of Layer &2"},
        {"TopofLayer31", "Top of Layer &3"},           {"TopofLayer41", "Top of Layer &4"},
        {"TopofLayer51", "Top of Layer &5"},           {"TopofLayer61", "Top of Layer &6"},
        {"ResistiveBasement1", "&Resistive Basement"}, {"CondTop1", "&Cond Top"}};
    int tag = 0;
    for (const auto &[name, caption] : picks) {
        QAction *item = add(AutoLineMenu, name, QString::fromUtf8(caption));
        const int itemTag = tag == 6 ? 99 : tag == 7 ? 999 : tag;
        SetTag(item, itemTag);
        connect(item, &QAction::triggered, this, [this, itemTag] { Surface1Click(itemTag); });
        ++tag;
    }
    connect(add(AutoLineMenu, "opofLayer1", QStringLiteral("Top of Layer\u2026")), &QAction::triggered, this,
            &TMainForm::opofLayer1Click);
    connect(add(AutoLineMenu, "Depth2", QStringLiteral("Depth...")), &QAction::triggered, this,
            &TMainForm::Depth2Click);
    AutoLineMenu->addSeparator();
    connect(add(AutoLineMenu, "DecimateNodes1", QStringLiteral("Decimate Nodes")), &QAction::triggered, this,
            &TMainForm::DecimateNodes1Click);
    AutoLineMenu->addSeparator();
    connect(add(AutoLineMenu, "MenuResistiveBase1", QStringLiteral("Resistive Basement All Lines")),
            &QAction::triggered, this, &TMainForm::MenuResistiveBase1Click);
    connect(add(AutoLineMenu, "AutoSurfaceAllLines1", QStringLiteral("Auto Surface All Lines\u2026")),
            &QAction::triggered, this, &TMainForm::AutoSurfaceAllLines1Click);
    connect(add(AutoLineMenu, "AutoRLallLines1", QStringLiteral("Auto RL All Lines\u2026")),
            &QAction::triggered, this, &TMainForm::AutoRLallLines1Click);
    connect(add(AutoLineMenu, "AutoDEPTHAllLines1", QStringLiteral("Auto DEPTH All Lines\u2026")),
            &QAction::triggered, this, &TMainForm::AutoDEPTHAllLines1Click);
    connect(add(AutoLineMenu, "MenuCondTopAllLines", QStringLiteral("Cond Top All Lines")),
            &QAction::triggered, this, &TMainForm::MenuCondTopAllLinesClick);
    AutoLineMenu->addSeparator();
    AlternateMode1 =
        add(AutoLineMenu, "AlternateMode1", QStringLiteral("Alternate Mode - (two end points only)"));
    AlternateMode1->setCheckable(true);
    // The tick is all: the automatic surfaces read it when they run.
    connect(AlternateMode1, &QAction::triggered, this, [] {});

    // ---- Interpolate ----
    InterpolateMenu = InterpretationMenu->addMenu(QStringLiteral("Interpolate"));
    InterpolateMenu->setObjectName(QStringLiteral("Interpolate1"));
    InterpolateFactorMenu = InterpolateMenu->addMenu(QStringLiteral("Interpolate Factor (1 Station)"));
    InterpolateFactorMenu->setObjectName(QStringLiteral("InterpolateFactorMenu"));
    InterpolateFactorMenu->setProperty("Hint", QStringLiteral("Interpolate Factor"));
    auto *factors = new QActionGroup(this);
    for (int n : {1, 2, 4, 8, 10, 20}) {
        QAction *item = add(InterpolateFactorMenu, "", QString::number(n));
        item->setObjectName(ToUi("InterpolateAmount" + std::to_string(n)));
        item->setProperty("Hint",
                          n == 1 ? QStringLiteral(" (1 Station)") : QStringLiteral(" (%1 Stations)").arg(n));
        SetTag(item, n);
        item->setCheckable(true);
        item->setChecked(n == 1);
        factors->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { InterpolateAmount1Click(item); });
    }
    InterpolateGapsMenu = InterpolateMenu->addMenu(QStringLiteral("Interpolate Gaps as (Custom)"));
    InterpolateGapsMenu->setObjectName(QStringLiteral("InterpolateGapsMenu"));
    InterpolateGapsMenu->setProperty("Hint", QStringLiteral("Interpolate Gaps as"));
    auto *gaps = new QActionGroup(this);
    const std::pair<const char *, const char *> gapItems[] = {{"InterpolateGapSettingMenu", "Nothing"},
                                                              {"GapCustom1", "Custom"},
                                                              {"Null1", "Null"},
                                                              {"Depth1", "Depth"},
                                                              {"ResistiveBase1", "Resistive Base"}};
    for (const auto &[name, caption] : gapItems) {
        QAction *item = add(InterpolateGapsMenu, name, QLatin1String(caption));
        item->setProperty("Hint", QStringLiteral(" (%1)").arg(QLatin1String(caption)));
        SetTag(item, static_cast<int>(GapItems.size()));
        item->setCheckable(true);
        gaps->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { InterpolateGapSettingMenuClick(item); });
        GapItems.push_back(item);
    }
    GapItems[1]->setChecked(true);
    InterpolateMenu->addSeparator();
    connect(add(InterpolateMenu, "InterpolateNodes1", QStringLiteral("Interpolate Nodes"),
                QKeySequence(Qt::Key_F9)),
            &QAction::triggered, this, &TMainForm::InterpolateNodes1Click);
    connect(add(InterpolateMenu, "Reverttooriginal1", QStringLiteral("Revert to original"),
                QKeySequence(Qt::Key_F10)),
            &QAction::triggered, this, &TMainForm::Reverttooriginal1Click);
    connect(add(InterpolateMenu, "FixInterpolatedPoints1", QStringLiteral("Fix Interpolated Points"),
                QKeySequence(Qt::Key_F11)),
            &QAction::triggered, this, &TMainForm::FixInterpolatedPoints1Click);
    connect(add(InterpolateMenu, "menu_remove_deepPoints",
                QStringLiteral("Remove points deeper that Max Section Depth")),
            &QAction::triggered, this, &TMainForm::menu_remove_deepPointsClick);
    InterpolateMenu->addSeparator();
    connect(add(InterpolateMenu, "InterpolateAllLines1", QStringLiteral("Interpolate All Lines"),
                QKeySequence(QStringLiteral("Ctrl+F9"))),
            &QAction::triggered, this, &TMainForm::InterpolateAllLines1Click);
    connect(add(InterpolateMenu, "RevertAllLines1", QStringLiteral("Revert All Lines"),
                QKeySequence(QStringLiteral("Ctrl+F10"))),
            &QAction::triggered, this, &TMainForm::RevertAllLines1Click);
    connect(add(InterpolateMenu, "FixInterpolatedPointsAllLines1",
                QStringLiteral("Fix Interpolated Points All Lines"),
                QKeySequence(QStringLiteral("Ctrl+F11"))),
            &QAction::triggered, this, &TMainForm::FixInterpolatedPointsAllLines1Click);
    connect(add(InterpolateMenu, "RemovepointsdeeperthatMaxSectionDepth1",
                QStringLiteral("Remove points deeper that Max Section Depth - All Lines")),
            &QAction::triggered, this, &TMainForm::RemovepointsdeeperthatMaxSectionDepth1Click);
    InterpolateMenu->addSeparator();
    InterpolateMenu->addAction(AutoInterpolate1);
    AutoInterpolate1->setShortcut(QKeySequence(QStringLiteral("Shift+Ctrl+F9")));
    connect(AutoInterpolate1, &QAction::triggered, this, &TMainForm::AutoInterpolate1Click);
    // The label and the panel follow the tick whatever sets it, the settings at start-up included.
    connect(AutoInterpolate1, &QAction::toggled, this, &TMainForm::ShowAutoInterpolateState);

    // ---- The floating panel ----
    ViewInterpolationControl1 =
        add(ViewMenu, "ViewInterpolationControl1", QStringLiteral("View Interpolation Control"));
    connect(ViewInterpolationControl1, &QAction::triggered, this, &TMainForm::ViewInterpolationControl1Click);
    PanelInterpolationControl = new InterpolationPanel(PanelIntSurfaceSelect->parentWidget());
    PanelInterpolationControl->raise();
    InterpolationPanel *p = PanelInterpolationControl;
    connect(p, &InterpolationPanel::FactorChanged, this, &TMainForm::RadioGroupInterpolationFactorClick);
    connect(p, &InterpolationPanel::GapChanged, this, &TMainForm::RadioGroupInterpolationGapClick);
    connect(p, &InterpolationPanel::AutoInterpolateClicked, this, &TMainForm::CheckBoxAutoInterpolateClick);
    connect(p, &InterpolationPanel::ThresholdChanged, this, &TMainForm::EditResBaseThresholdChange);
    connect(p, &InterpolationPanel::ThresholdEntered, this, &TMainForm::EditResBaseThresholdKeyDown);
    connect(p, &InterpolationPanel::InterpolateClicked, this, &TMainForm::ButtonInterpolateClick);
    connect(p, &InterpolationPanel::RevertClicked, this, &TMainForm::ButtonRevertClick);
    connect(p, &InterpolationPanel::FixClicked, this, &TMainForm::ButtonFixInterpolationPointsClick);
    connect(p, &InterpolationPanel::RemoveDeeperClicked, this, &TMainForm::ButtonRemoveDeeperPointsClick);
    connect(p, &InterpolationPanel::Accepted, this, &TMainForm::Button2Click);
    ShowAutoInterpolateState();
}

// ---- Settings ----

int8_t TMainForm::GapMode() const
{
    const auto ticked = [this](int k) { return GapItems[static_cast<size_t>(k)]->isChecked(); };
    return ticked(4) ? 4 : ticked(3) ? 3 : ticked(2) ? 0 : ticked(1) ? 2 : 1;
}

void TMainForm::InterpolateLine(int line)
{
    if (!Data->IsValid(line))
        return;
    AEMDataSet *ds = Data->GetDataSet(line);
    // A line that was never read has no model to follow and keeps its surface as it is.
    if (!ds->Section()->Loaded)
        return;
    ds->Interp->Revert();
    ds->Interp->interpolate(std::max<int32_t>(InterpolationFactor, 1), *ds->Section(), GapMode(),
                            PickOptionsFrom(Globals));
}

void TMainForm::ShowAutoInterpolateState()
{
    const bool on = AutoInterpolate1->isChecked();
    QLabel *label = StatusPanels->LabelSBAuto;
    label->setText(on ? QStringLiteral("AUTO INT: ON") : QStringLiteral("AUTO INT: off"));
    QFont font = label->font();
    font.setBold(on);
    label->setFont(font);
    PanelInterpolationControl->ShowAutoInterpolate(on);
}

void TMainForm::ShowResBaseThreshold()
{
    PanelInterpolationControl->ShowThreshold(FloatToStrWidth(Globals.ResBaseThreshold, 6, 4));
}

void TMainForm::InterpolateAmount1Click(QAction *item)
{
    InterpolationFactor = static_cast<int16_t>(TagOf(item));
    item->setChecked(true);
    InterpolateFactorMenu->setTitle(InterpolateFactorMenu->property("Hint").toString() +
                                    item->property("Hint").toString());
    PanelInterpolationControl->ShowFactor(InterpolationFactor);
    MarkAllSectionsForRedraw();
    SaveAndRedraw();
}

void TMainForm::InterpolateGapSettingMenuClick(QAction *item)
{
    InterpolateGapsMenu->setTitle(InterpolateGapsMenu->property("Hint").toString() +
                                  item->property("Hint").toString());
    // The panel's choice runs its own handler, which ticks the item and redraws when it must.
    PanelInterpolationControl->ChooseGap(TagOf(item));
}

void TMainForm::RadioGroupInterpolationGapClick()
{
    const int index = PanelInterpolationControl->RadioGroupInterpolationGap->itemIndex();
    const int ticked = index == 0 || index == 2 || index == 3 || index == 4 ? index : 1;
    GapItems[static_cast<size_t>(ticked)]->setChecked(true);
    if (AutoInterpolate1->isChecked()) {
        MarkAllSectionsForRedraw();
        SaveAndRedraw();
    }
}

void TMainForm::RadioGroupInterpolationFactorClick()
{
    RadioGroup *group = PanelInterpolationControl->RadioGroupInterpolationFactor;
    const int index = group->itemIndex();
    const QString text = index >= 0 && index < group->items().size() ? group->items().at(index) : QString();
    InterpolationFactor = static_cast<int16_t>(StrToIntDefault(FromUi(text), 1));
    // Ticks the item and captions the menu "(n Stations)".
    ShowCountMenus();
    if (AutoInterpolate1->isChecked()) {
        MarkAllSectionsForRedraw();
        SaveAndRedraw();
    }
}

void TMainForm::CheckBoxAutoInterpolateClick()
{
    AutoInterpolate1->setChecked(PanelInterpolationControl->CheckBoxAutoInterpolate->isChecked());
    ShowAutoInterpolateState();
    if (AutoInterpolate1->isChecked()) {
        MarkAllSectionsForRedraw();
        SaveAndRedraw();
    }
}

void TMainForm::AutoInterpolate1Click()
{
    ShowAutoInterpolateState();
    // Ticked: the displayed lines are interpolated and saved as the drawing shows them.
    SaveAndRedraw();
}

void TMainForm::EditResBaseThresholdChange()
{
    // A text that is not a number keeps the threshold: -99999 would make every basement the top
    // layer and every conductive top the bottom one.
    float value = 0;
    if (TryParseFloat(FromUi(PanelInterpolationControl->EditResBaseThreshold->text()), value))
        Globals.ResBaseThreshold = value;
}

void TMainForm::EditResBaseThresholdKeyDown()
{
    MarkAllSectionsForRedraw();
    SaveAndRedraw();
}

// ---- The panel ----

void TMainForm::ViewInterpolationControl1Click()
{
    PanelInterpolationControl->setVisible(PanelInterpolationControl->isHidden());
}

void TMainForm::Button2Click()
{
    PanelInterpolationControl->hide();
}

void TMainForm::ButtonInterpolateClick()
{
    PanelInterpolationControl->AllLines() ? InterpolateAllLines1Click() : InterpolateNodes1Click();
}

void TMainForm::ButtonRevertClick()
{
    PanelInterpolationControl->AllLines() ? RevertAllLines1Click() : Reverttooriginal1Click();
}

void TMainForm::ButtonFixInterpolationPointsClick()
{
    PanelInterpolationControl->AllLines() ? FixInterpolatedPointsAllLines1Click()
                                          : FixInterpolatedPoints1Click();
}

void TMainForm::ButtonRemoveDeeperPointsClick()
{
    PanelInterpolationControl->AllLines() ? RemovepointsdeeperthatMaxSectionDepth1Click()
                                          : menu_remove_deepPointsClick();
}

// ---- Commands on the displayed lines ----

void TMainForm::ForDisplayedLoadedLines(const std::function<void(AEMDataSet &)> &work, bool progress)
{
    if (progress)
        StartProgress(View.Positions(), false);
    for (int line : View.Lines()) {
        AEMDataSet *ds = Data->GetDataSet(line);
        if (ds && Data->IsValid(line) && ds->Section()->Loaded)
            work(*ds);
        if (progress)
            StepProgress();
    }
}

void TMainForm::Surface1Click(int tag)
{
    const bool twoEnds = AlternateMode1->isChecked();
    ForDisplayedLoadedLines(
        [&](AEMDataSet &ds) {
            ds.Interp->AutoPickLayerTop(tag, *ds.Section(), twoEnds, PickOptionsFrom(Globals));
        },
        true);
    SaveAndRedraw();
}

void TMainForm::opofLayer1Click()
{
    std::string text;
    if (!UserInteraction().InputText(
            "Top of Layer?", std::string("Enter layer number to draw an auto line on top of") + Ellipsis,
            text))
        return;
    const int n = StrToIntDefault(text, -1);
    if (n == -1)
        return;
    // 1 is the top layer; 100 and 1000 reach the basement (99) and the conductive top (999).
    Surface1Click(AddSaturated(n, -1));
}

void TMainForm::Depth2Click()
{
    std::string text;
    if (!UserInteraction().InputText("Depth Value?",
                                     std::string("Enter Depth value to make auto line at") + Ellipsis, text))
        return;
    float depth = 0;
    if (!TryParseFloat(text, depth))
        return;
    const bool twoEnds = AlternateMode1->isChecked();
    ForDisplayedLoadedLines([&](AEMDataSet &ds) { ds.Interp->AutoPickDepth(depth, *ds.Section(), twoEnds); },
                            true);
    SaveAndRedraw();
}

void TMainForm::DecimateNodes1Click()
{
    ForDisplayedLoadedLines([](AEMDataSet &ds) { ds.Interp->SelectEveryNth(10); }, false);
    SaveAndRedraw();
}

void TMainForm::InterpolateNodes1Click()
{
    for (int line : View.Lines())
        InterpolateLine(line);
    SaveAndRedraw();
}

void TMainForm::Reverttooriginal1Click()
{
    ForDisplayedLoadedLines([](AEMDataSet &ds) { ds.Interp->Revert(); }, false);
    SaveAndRedraw();
}

void TMainForm::FixInterpolatedPoints1Click()
{
    ForDisplayedLoadedLines([](AEMDataSet &ds) { ds.Interp->FixInterpolated(); }, false);
    SaveAndRedraw();
}

void TMainForm::menu_remove_deepPointsClick()
{
    const int m = TagOf(MaxSectionDepth1);
    if (m <= 0)
        return;
    ForDisplayedLoadedLines([m](AEMDataSet &ds) { ds.Interp->DeleteBelowDepth(m); }, false);
    SaveAndRedraw();
}
