/*
 * Builds the Auto Line and Interpolate menus and the floating panel, and runs their commands on
 * surfaces. Menu, panel and status label share the same settings: the factor, the ticked gap item,
 * the auto-interpolate action and Globals.ResBaseThreshold. Commands on the displayed lines change
 * surfaces in memory through ForDisplayedLoadedLines or InterpolateLine and then call
 * SaveAndRedraw. Commands on all lines take one of two loops: ForEachLineFile works on surface
 * files with a temporary InterpLine, while ForEachLineKept loads each line and saves the surface
 * it holds. Wherever interpolate is called, Revert comes right before it.
 */
#include "app/interpolationcontroller.h"

#include "app/imagebox.h"
#include "app/interpolationpanel.h"
#include "app/linetoolbar.h"
#include "app/sectionview.h"
#include "app/statusbarpanels.h"
#include "core/constants.h"
#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "core/ui/hourglass.h"
#include "model/aeminterpdata.h"
#include "model/alllines.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QStatusBar>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

// The prompts end in an ellipsis.
constexpr const char *Ellipsis = "\xE2\x80\xA6";

// The threshold as the status texts show it: the float the commands use, widened to double, in the
// general format.
std::string ThresholdText()
{
    return FloatToStr(static_cast<double>(Globals.ResBaseThreshold));
}

} // namespace

// The tail brings its own leading space or colon: 3, 12 and a tail of " Revert: L7" give "Done 3
// of 12 Revert: L7".
std::string LineDoneText(int done, int count, const std::string &tail)
{
    return "Done " + std::to_string(done) + " of " + std::to_string(count) + tail;
}

std::string CondTopTail()
{
    return " Cond Top Threshold" + ThresholdText() + ": ";
}

std::string InterpolateAllTail()
{
    return " Threshold: " + ThresholdText() + ": ";
}

// The order matters in two places: GapItems has to be filled before its second item is ticked, and
// the panel has to exist before the closing ShowAutoInterpolateState, which writes to it. The menu
// commands hang on triggered, which setChecked does not emit, so ticking an item from code runs no
// command.
InterpolationController::InterpolationController(SectionHost &host, const InterpolationControls &controls,
                                                 const InterpolationHostState &state, QObject *parent)
    : QObject(parent), host_(host), c_(controls), state_(state)
{
    setObjectName(QStringLiteral("InterpolationController"));
    auto add = [this](QMenu *menu, const char *name, const QString &caption, const QKeySequence &keys = {}) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        return action;
    };
    // ---- Auto Line ----
    AutoLineMenu = c_.interpretationMenu->addMenu(QStringLiteral("Auto Line"));
    AutoLineMenu->setObjectName(QStringLiteral("AutoLine1"));
    const std::pair<const char *, const char *> picks[] = {
        {"TopofLayer11", "Top of Layer &1 (surface)"}, {"TopofLayer21", "Top of Layer &2"},
        {"TopofLayer31", "Top of Layer &3"},           {"TopofLayer41", "Top of Layer &4"},
        {"TopofLayer51", "Top of Layer &5"},           {"TopofLayer61", "Top of Layer &6"},
        {"ResistiveBasement1", "&Resistive Basement"}, {"CondTop1", "&Cond Top"}};
    int tag = 0;
    for (const auto &[name, caption] : picks) {
        QAction *item = add(AutoLineMenu, name, QString::fromUtf8(caption));
        // The tag is the layer index that AutoPickLayerTop takes, counted from 0, so it follows
        // the position in picks: Top of Layer 3 stands third and gets 2. Positions 6 and 7 are
        // turned into 99 for the basement and 999 for the conductive top. An entry added before
        // them would shift both positions.
        const int itemTag = tag == 6 ? 99 : tag == 7 ? 999 : tag;
        item->setProperty("Tag", itemTag);
        // itemTag is captured by value because tag moves on with the loop.
        connect(item, &QAction::triggered, this, [this, itemTag] { Surface1Click(itemTag); });
        ++tag;
    }
    connect(add(AutoLineMenu, "opofLayer1", QStringLiteral("Top of Layer\u2026")), &QAction::triggered, this,
            &InterpolationController::opofLayer1Click);
    connect(add(AutoLineMenu, "Depth2", QStringLiteral("Depth...")), &QAction::triggered, this,
            &InterpolationController::Depth2Click);
    AutoLineMenu->addSeparator();
    connect(add(AutoLineMenu, "DecimateNodes1", QStringLiteral("Decimate Nodes")), &QAction::triggered, this,
            &InterpolationController::DecimateNodes1Click);
    AutoLineMenu->addSeparator();
    connect(add(AutoLineMenu, "MenuResistiveBase1", QStringLiteral("Resistive Basement All Lines")),
            &QAction::triggered, this, &InterpolationController::MenuResistiveBase1Click);
    connect(add(AutoLineMenu, "AutoSurfaceAllLines1", QStringLiteral("Auto Surface All Lines\u2026")),
            &QAction::triggered, this, &InterpolationController::AutoSurfaceAllLines1Click);
    connect(add(AutoLineMenu, "AutoRLallLines1", QStringLiteral("Auto RL All Lines\u2026")),
            &QAction::triggered, this, &InterpolationController::AutoRLallLines1Click);
    connect(add(AutoLineMenu, "AutoDEPTHAllLines1", QStringLiteral("Auto DEPTH All Lines\u2026")),
            &QAction::triggered, this, &InterpolationController::AutoDEPTHAllLines1Click);
    connect(add(AutoLineMenu, "MenuCondTopAllLines", QStringLiteral("Cond Top All Lines")),
            &QAction::triggered, this, &InterpolationController::MenuCondTopAllLinesClick);
    AutoLineMenu->addSeparator();
    AlternateMode1 =
        add(AutoLineMenu, "AlternateMode1", QStringLiteral("Alternate Mode - (two end points only)"));
    AlternateMode1->setCheckable(true);
    // The tick is all: the automatic surfaces read it when they run.
    connect(AlternateMode1, &QAction::triggered, this, [] {});

    // ---- Interpolate ----
    InterpolateMenu = c_.interpretationMenu->addMenu(QStringLiteral("Interpolate"));
    InterpolateMenu->setObjectName(QStringLiteral("Interpolate1"));
    InterpolateFactorMenu = InterpolateMenu->addMenu(QStringLiteral("Interpolate Factor (1 Station)"));
    InterpolateFactorMenu->setObjectName(QStringLiteral("InterpolateFactorMenu"));
    // The hint is the fixed part of the title; InterpolateAmount1Click adds the item's own hint to
    // it, which gives "Interpolate Factor (8 Stations)" for 8.
    InterpolateFactorMenu->setProperty("Hint", QStringLiteral("Interpolate Factor"));
    auto *factors = new QActionGroup(this);
    for (int n : {1, 2, 4, 8, 10, 20}) {
        QAction *item = add(InterpolateFactorMenu, "", QString::number(n));
        item->setObjectName(ToUi("InterpolateAmount" + std::to_string(n)));
        item->setProperty("Hint",
                          n == 1 ? QStringLiteral(" (1 Station)") : QStringLiteral(" (%1 Stations)").arg(n));
        // The tag is the factor itself, not the position in the list.
        item->setProperty("Tag", n);
        item->setCheckable(true);
        item->setChecked(n == 1);
        factors->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { InterpolateAmount1Click(item); });
    }
    InterpolateGapsMenu = InterpolateMenu->addMenu(QStringLiteral("Interpolate Gaps as (Custom)"));
    InterpolateGapsMenu->setObjectName(QStringLiteral("InterpolateGapsMenu"));
    InterpolateGapsMenu->setProperty("Hint", QStringLiteral("Interpolate Gaps as"));
    auto *gaps = new QActionGroup(this);
    // The order is fixed: an item's position is its tag, the index that GapMode and
    // RadioGroupInterpolationGapClick use in GapItems, and the choice handed to the panel's
    // ChooseGap.
    const std::pair<const char *, const char *> gapItems[] = {{"InterpolateGapSettingMenu", "Nothing"},
                                                              {"GapCustom1", "Custom"},
                                                              {"Null1", "Null"},
                                                              {"Depth1", "Depth"},
                                                              {"ResistiveBase1", "Resistive Base"}};
    for (const auto &[name, caption] : gapItems) {
        QAction *item = add(InterpolateGapsMenu, name, QLatin1String(caption));
        item->setProperty("Hint", QStringLiteral(" (%1)").arg(QLatin1String(caption)));
        item->setProperty("Tag", static_cast<int>(GapItems.size()));
        item->setCheckable(true);
        gaps->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { InterpolateGapSettingMenuClick(item); });
        GapItems.push_back(item);
    }
    // Custom is the starting choice and agrees with the menu's first title; GapMode then gives 2.
    GapItems[1]->setChecked(true);
    InterpolateMenu->addSeparator();
    // F9, F10 and F11 work on the displayed lines; with Ctrl the same keys run the matching
    // command on all lines.
    connect(add(InterpolateMenu, "InterpolateNodes1", QStringLiteral("Interpolate Nodes"),
                QKeySequence(Qt::Key_F9)),
            &QAction::triggered, this, &InterpolationController::InterpolateNodes1Click);
    connect(add(InterpolateMenu, "Reverttooriginal1", QStringLiteral("Revert to original"),
                QKeySequence(Qt::Key_F10)),
            &QAction::triggered, this, &InterpolationController::Reverttooriginal1Click);
    connect(add(InterpolateMenu, "FixInterpolatedPoints1", QStringLiteral("Fix Interpolated Points"),
                QKeySequence(Qt::Key_F11)),
            &QAction::triggered, this, &InterpolationController::FixInterpolatedPoints1Click);
    connect(add(InterpolateMenu, "menu_remove_deepPoints",
                QStringLiteral("Remove points deeper that Max Section Depth")),
            &QAction::triggered, this, &InterpolationController::menu_remove_deepPointsClick);
    InterpolateMenu->addSeparator();
    connect(add(InterpolateMenu, "InterpolateAllLines1", QStringLiteral("Interpolate All Lines"),
                QKeySequence(QStringLiteral("Ctrl+F9"))),
            &QAction::triggered, this, &InterpolationController::InterpolateAllLines1Click);
    connect(add(InterpolateMenu, "RevertAllLines1", QStringLiteral("Revert All Lines"),
                QKeySequence(QStringLiteral("Ctrl+F10"))),
            &QAction::triggered, this, &InterpolationController::RevertAllLines1Click);
    connect(add(InterpolateMenu, "FixInterpolatedPointsAllLines1",
                QStringLiteral("Fix Interpolated Points All Lines"),
                QKeySequence(QStringLiteral("Ctrl+F11"))),
            &QAction::triggered, this, &InterpolationController::FixInterpolatedPointsAllLines1Click);
    connect(add(InterpolateMenu, "RemovepointsdeeperthatMaxSectionDepth1",
                QStringLiteral("Remove points deeper that Max Section Depth - All Lines")),
            &QAction::triggered, this, &InterpolationController::RemovepointsdeeperthatMaxSectionDepth1Click);
    InterpolateMenu->addSeparator();
    InterpolateMenu->addAction(c_.autoInterpolate);
    c_.autoInterpolate->setShortcut(QKeySequence(QStringLiteral("Shift+Ctrl+F9")));
    // A click on the action emits toggled and then triggered: the first updates the label and the
    // panel, the second also saves and redraws. Code that calls setChecked gets just the first,
    // and has to redraw for itself.
    connect(c_.autoInterpolate, &QAction::triggered, this, &InterpolationController::AutoInterpolate1Click);
    // The label and the panel follow the tick whatever sets it, the settings at start-up included.
    connect(c_.autoInterpolate, &QAction::toggled, this, &InterpolationController::ShowAutoInterpolateState);

    // ---- The floating panel ----
    ViewInterpolationControl1 =
        add(c_.viewMenu, "ViewInterpolationControl1", QStringLiteral("View Interpolation Control"));
    connect(ViewInterpolationControl1, &QAction::triggered, this,
            &InterpolationController::ViewInterpolationControl1Click);
    PanelInterpolationControl = new InterpolationPanel(c_.panelParent);
    PanelInterpolationControl->raise();
    InterpolationPanel *p = PanelInterpolationControl;
    connect(p, &InterpolationPanel::FactorChanged, this,
            &InterpolationController::RadioGroupInterpolationFactorClick);
    connect(p, &InterpolationPanel::GapChanged, this,
            &InterpolationController::RadioGroupInterpolationGapClick);
    connect(p, &InterpolationPanel::AutoInterpolateClicked, this,
            &InterpolationController::CheckBoxAutoInterpolateClick);
    connect(p, &InterpolationPanel::ThresholdChanged, this,
            &InterpolationController::EditResBaseThresholdChange);
    connect(p, &InterpolationPanel::ThresholdEntered, this,
            &InterpolationController::EditResBaseThresholdKeyDown);
    connect(p, &InterpolationPanel::InterpolateClicked, this,
            &InterpolationController::ButtonInterpolateClick);
    connect(p, &InterpolationPanel::RevertClicked, this, &InterpolationController::ButtonRevertClick);
    connect(p, &InterpolationPanel::FixClicked, this,
            &InterpolationController::ButtonFixInterpolationPointsClick);
    connect(p, &InterpolationPanel::RemoveDeeperClicked, this,
            &InterpolationController::ButtonRemoveDeeperPointsClick);
    connect(p, &InterpolationPanel::Accepted, this, &InterpolationController::Button2Click);
    connect(new ClickWatch(c_.statusPanels->LabelSBAuto), &ClickWatch::DoubleClicked, this,
            &InterpolationController::LabelSBAutoDblClick);
    // toggled fires only on a change, so the state the action already has must be shown once by
    // hand.
    ShowAutoInterpolateState();
}

// ---- Settings ----

int8_t InterpolationController::GapMode() const
{
    // The menu order and the values that interpolate takes differ: items 0 to 4 give 1, 2, 0, 3
    // and 4. With Null ticked, which is item 2, the result is 0. The value for Nothing is also the
    // fallback when no item is ticked.
    const auto ticked = [this](int k) { return GapItems[static_cast<size_t>(k)]->isChecked(); };
    return ticked(4) ? 4 : ticked(3) ? 3 : ticked(2) ? 0 : ticked(1) ? 2 : 1;
}

// Changes the surface in memory and saves nothing; InterpolateNodes1Click calls it for the
// displayed lines and saves afterwards with SaveAndRedraw.
void InterpolationController::InterpolateLine(int line)
{
    AEMData &data = host_.LineData();
    if (!data.IsValid(line))
        return;
    AEMDataSet *ds = data.GetDataSet(line);
    // A line that was never read has no model to follow and keeps its surface as it is.
    if (!ds->Section()->Loaded)
        return;
    ds->Interp->Revert();
    // A factor of 0 or less is raised to 1, so the station step is never zero.
    ds->Interp->interpolate(std::max<int32_t>(state_.interpolationFactor, 1), *ds->Section(), GapMode(),
                            PickOptionsFrom(Globals));
}

// The action's tick is the one source for both the label and the panel, so calling this again
// without a change does no harm.
void InterpolationController::ShowAutoInterpolateState()
{
    const bool on = c_.autoInterpolate->isChecked();
    QLabel *label = c_.statusPanels->LabelSBAuto;
    label->setText(on ? QStringLiteral("AUTO INT: ON") : QStringLiteral("AUTO INT: off"));
    c_.statusPanels->SetBold(label, on);
    PanelInterpolationControl->ShowAutoInterpolate(on);
}

void InterpolationController::ShowResBaseThreshold()
{
    // Width 6 with 4 decimals: 0.25 shows as 0.2500.
    PanelInterpolationControl->ShowThreshold(FloatToStrWidth(Globals.ResBaseThreshold, 6, 4));
}

// Takes the factor from the item's tag and passes it on to the panel. It marks and redraws whether
// or not auto-interpolate is on, while the panel's own factor handler does so only when it is on.
void InterpolationController::InterpolateAmount1Click(QAction *item)
{
    state_.interpolationFactor = static_cast<int16_t>(item->property("Tag").toInt());
    item->setChecked(true);
    InterpolateFactorMenu->setTitle(InterpolateFactorMenu->property("Hint").toString() +
                                    item->property("Hint").toString());
    PanelInterpolationControl->ShowFactor(state_.interpolationFactor);
    host_.MarkAllSectionsForRedraw();
    host_.SaveAndRedraw();
}

void InterpolationController::InterpolateGapSettingMenuClick(QAction *item)
{
    InterpolateGapsMenu->setTitle(InterpolateGapsMenu->property("Hint").toString() +
                                  item->property("Hint").toString());
    // The panel's choice runs its own handler, which ticks the item and redraws when it must.
    PanelInterpolationControl->ChooseGap(item->property("Tag").toInt());
}

void InterpolationController::RadioGroupInterpolationGapClick()
{
    const int index = PanelInterpolationControl->GapIndex();
    // Custom, item 1, takes every index other than 0, 2, 3 and 4, so a -1 for no choice cannot
    // reach outside GapItems.
    const int ticked = index == 0 || index == 2 || index == 3 || index == 4 ? index : 1;
    GapItems[static_cast<size_t>(ticked)]->setChecked(true);
    // The gap mode matters only where surfaces are interpolated, so with auto-interpolate off
    // there is nothing new to draw.
    if (c_.autoInterpolate->isChecked()) {
        host_.MarkAllSectionsForRedraw();
        host_.SaveAndRedraw();
    }
}

void InterpolationController::RadioGroupInterpolationFactorClick()
{
    // Text that is no whole number gives a factor of 1. The factor is stored before FactorChosen
    // goes out, so that a receiver finds the new value.
    state_.interpolationFactor =
        static_cast<int16_t>(StrToIntDefault(PanelInterpolationControl->FactorText(), 1));
    // Ticks the item and captions the menu "(n Stations)".
    Q_EMIT FactorChosen();
    if (c_.autoInterpolate->isChecked()) {
        host_.MarkAllSectionsForRedraw();
        host_.SaveAndRedraw();
    }
}

void InterpolationController::CheckBoxAutoInterpolateClick()
{
    // When the tick changes, toggled already updates the label; the direct call covers an action
    // that had this state before. triggered is not emitted, so the redraw is done here, and only
    // when the tick is on.
    c_.autoInterpolate->setChecked(PanelInterpolationControl->AutoInterpolate());
    ShowAutoInterpolateState();
    if (c_.autoInterpolate->isChecked()) {
        host_.MarkAllSectionsForRedraw();
        host_.SaveAndRedraw();
    }
}

void InterpolationController::AutoInterpolate1Click()
{
    ShowAutoInterpolateState();
    // Ticked: the displayed lines are interpolated and saved as the drawing shows them.
    host_.SaveAndRedraw();
}

// Typing stores the threshold at once but draws nothing; the redraw waits for ThresholdEntered,
// which EditResBaseThresholdKeyDown handles. A pick command run in between already uses the new
// value.
void InterpolationController::EditResBaseThresholdChange()
{
    // A text that is not a number keeps the threshold: -99999 would make every basement the top
    // layer and every conductive top the bottom one.
    float value = 0;
    if (TryParseFloat(PanelInterpolationControl->ThresholdText(), value))
        Globals.ResBaseThreshold = value;
}

void InterpolationController::EditResBaseThresholdKeyDown()
{
    host_.MarkAllSectionsForRedraw();
    host_.SaveAndRedraw();
}

// ---- The panel ----

void InterpolationController::ViewInterpolationControl1Click()
{
    // isHidden is the panel's own flag. isVisible would also be false while a parent is out of
    // sight, and the toggle would then show a panel that is already switched on.
    PanelInterpolationControl->setVisible(PanelInterpolationControl->isHidden());
}

void InterpolationController::Button2Click()
{
    PanelInterpolationControl->hide();
}

// The panel's all-lines choice is read at the click and picks between the two menu commands, as in
// the three handlers that follow, so the panel and the menu cannot drift apart.
void InterpolationController::ButtonInterpolateClick()
{
    PanelInterpolationControl->AllLines() ? InterpolateAllLines1Click() : InterpolateNodes1Click();
}

void InterpolationController::ButtonRevertClick()
{
    PanelInterpolationControl->AllLines() ? RevertAllLines1Click() : Reverttooriginal1Click();
}

void InterpolationController::ButtonFixInterpolationPointsClick()
{
    PanelInterpolationControl->AllLines() ? FixInterpolatedPointsAllLines1Click()
                                          : FixInterpolatedPoints1Click();
}

void InterpolationController::ButtonRemoveDeeperPointsClick()
{
    PanelInterpolationControl->AllLines() ? RemovepointsdeeperthatMaxSectionDepth1Click()
                                          : menu_remove_deepPointsClick();
}

// ---- Commands on the displayed lines ----

void InterpolationController::ForDisplayedLoadedLines(const std::function<void(AEMDataSet &)> &work,
                                                      bool progress)
{
    if (progress)
        state_.startProgress(host_.DisplayView().Positions());
    AEMData &data = host_.LineData();
    for (int line : host_.DisplayView().Lines()) {
        AEMDataSet *ds = data.GetDataSet(line);
        if (ds && data.IsValid(line) && ds->Section()->Loaded)
            work(*ds);
        // A skipped line steps too, so the progress keeps pace with the lines passed, not with the
        // lines worked on.
        if (progress)
            state_.stepProgress();
    }
}

void InterpolationController::Surface1Click(int tag)
{
    const bool twoEnds = AlternateMode1->isChecked();
    ForDisplayedLoadedLines(
        [&](AEMDataSet &ds) {
            ds.Interp->AutoPickLayerTop(tag, *ds.Section(), twoEnds, PickOptionsFrom(Globals));
        },
        true);
    host_.SaveAndRedraw();
}

void InterpolationController::opofLayer1Click()
{
    std::string text;
    if (!UserInteraction().InputText(
            "Top of Layer?", std::string("Enter layer number to draw an auto line on top of") + Ellipsis,
            text))
        return;
    // -1 stands for text that is no number, so typing -1 does nothing as well. A typed 3 becomes
    // tag 2, the same as Top of Layer 3 in the menu.
    const int n = StrToIntDefault(text, -1);
    if (n == -1)
        return;
    // 1 is the top layer; 100 and 1000 reach the basement (99) and the conductive top (999).
    Surface1Click(AddSaturated(n, -1));
}

void InterpolationController::Depth2Click()
{
    std::string text;
    if (!UserInteraction().InputText("Depth Value?",
                                     std::string("Enter Depth value to make auto line at") + Ellipsis, text))
        return;
    float depth = 0;
    // Text that is no number ends the command before any line is touched or saved.
    if (!TryParseFloat(text, depth))
        return;
    const bool twoEnds = AlternateMode1->isChecked();
    ForDisplayedLoadedLines([&](AEMDataSet &ds) { ds.Interp->AutoPickDepth(depth, *ds.Section(), twoEnds); },
                            true);
    host_.SaveAndRedraw();
}

void InterpolationController::DecimateNodes1Click()
{
    // The 10 is fixed and does not follow the interpolation factor.
    ForDisplayedLoadedLines([](AEMDataSet &ds) { ds.Interp->SelectEveryNth(10); }, false);
    host_.SaveAndRedraw();
}

void InterpolationController::InterpolateNodes1Click()
{
    // InterpolateLine checks for an invalid or unread line by itself, so the loop needs no test.
    for (int line : host_.DisplayView().Lines())
        InterpolateLine(line);
    host_.SaveAndRedraw();
}

void InterpolationController::Reverttooriginal1Click()
{
    ForDisplayedLoadedLines([](AEMDataSet &ds) { ds.Interp->Revert(); }, false);
    host_.SaveAndRedraw();
}

void InterpolationController::FixInterpolatedPoints1Click()
{
    ForDisplayedLoadedLines([](AEMDataSet &ds) { ds.Interp->FixInterpolated(); }, false);
    host_.SaveAndRedraw();
}

void InterpolationController::menu_remove_deepPointsClick()
{
    // The action's tag carries the depth limit. With 0 or less there is no limit to cut at, and
    // the command ends before it deletes or saves anything.
    const int m = c_.maxSectionDepth->property("Tag").toInt();
    if (m <= 0)
        return;
    ForDisplayedLoadedLines([m](AEMDataSet &ds) { ds.Interp->DeleteBelowDepth(m); }, false);
    host_.SaveAndRedraw();
}

// Builds a data set that is not put into LineData: the caller owns it and decides when it is
// freed. The result is never null; a line number out of range gives a set that was not read, so
// callers test the section's Loaded flag.
std::unique_ptr<AEMDataSet> InterpolationController::MakeLineDataSet(int line)
{
    AEMData &data = host_.LineData();
    auto ds = std::make_unique<AEMDataSet>(data.ViewWindowSet);
    if (line < 0 || line >= data.LineCount())
        return ds;
    ModelSection *section = ds->Section();
    const std::string path = data.FullPath(data.ItemText(line));
    ds->FilePath = path;
    section->FilePath = path;
    // Cleared before the read and set from ds->Loaded after it, so a failed read leaves the
    // section marked as not loaded.
    section->Loaded = false;
    ds->Load(section, IsMdbLineFile(path), false, ReadOptionsFrom(Globals));
    // The read has an effect outside this data set: one line without directions turns the global
    // ShowLineDir off.
    if (section->LineDirectionsMissing)
        Globals.ShowLineDir = false;
    section->Loaded = ds->Loaded;
    // Named, so that the progress text names the line.
    ds->LineName = section->LineName;
    ds->Interp->LineName = section->LineName;
    return ds;
}

void InterpolationController::ShowLineDone(int done, int count, const std::string &tail)
{
    c_.statusPanels->SetText(12, LineDoneText(done, count, tail));
    // repaint draws at once instead of waiting for the event loop, so the count is seen while a
    // line loop is still running.
    c_.statusBar->repaint();
}

void InterpolationController::ShowGridSurfaceName()
{
    // Text panel 12 is shared with ShowLineDone; after an automatic surface this replaces the
    // count with the grid file name, or clears it when the grid surface is off.
    c_.statusPanels->SetText(12, Globals.GridSurfaceOn ? Globals.GridSurfaceFile : std::string());
}

// Works from the files, not from the nodes in memory: work gets a fresh InterpLine that carries
// just a line name and a file name, and has to load and save for itself. With needsModel, a line
// whose model cannot be read is passed over. Without it, section may be null or not loaded, and
// work must not dereference it.
void InterpolationController::ForEachLineFile(const std::function<void(InterpLine &, ModelSection *)> &work,
                                              bool needsModel, const std::string &tail)
{
    HourGlass hourGlass;
    AEMData &data = host_.LineData();
    const int count = data.LineCount();
    state_.startProgress(count);
    for (int i = 0; i < count; ++i) {
        // A line in memory lends its model; any other is read for the command and freed after it.
        AEMDataSet *kept = data.GetDataSet(i);
        const bool inMemory = kept && kept->Loaded && kept->Section()->Loaded;
        // Declared inside the loop, so a model read for one line is freed before the next is read;
        // at most one is held on top of the lines already in memory.
        std::unique_ptr<AEMDataSet> temporary;
        if (!inMemory && needsModel)
            temporary = MakeLineDataSet(i);
        ModelSection *section = inMemory ? kept->Section() : temporary ? temporary->Section() : nullptr;
        // The line's path plus the suffix of the current surface layer. The clamp to 0 to 4 keeps
        // the index inside the suffix table: a Current of 7 would take index 4.
        const std::string file =
            data.FullPath(data.ItemText(i)) +
            std::string(InterpFileSuffixes[static_cast<size_t>(std::clamp<int>(InterpLayer.Current, 0, 4))]);
        std::string name = section ? section->LineName : std::string();
        if (!needsModel || (section && section->Loaded)) {
            InterpLine surface;
            surface.LineName = name;
            surface.FileName = file;
            work(surface, section);
            // A line without a model starts with no name; work may have put one into surface while
            // loading the file.
            if (name.empty())
                name = surface.LineName;
            // The line in memory takes what its file now holds.
            if (inMemory && kept->Interp->FileName == file && kept->Interp->UnreadFile != file)
                kept->Interp->LoadCSV(file, section, false);
        }
        ShowLineDone(i + 1, count, tail + name);
        state_.stepProgress();
    }
}

// Unlike ForEachLineFile, this changes the surface that the data set itself holds, so no reload
// from the file is needed afterwards.
void InterpolationController::ForEachLineKept(const std::function<void(InterpLine &, ModelSection &)> &work,
                                              const std::string &tail, bool progress)
{
    AEMData &data = host_.LineData();
    const int count = data.LineCount();
    // The loop loads one line after another; the toolbar is put back on this one when it ends.
    const int remembered = c_.toolBar->CurrentLine();
    if (progress)
        state_.startProgress(count);
    for (int i = 0; i < count; ++i) {
        // The load comes before GetDataSet, because the set may be there only after it.
        state_.loadSectionByIndex(i);
        AEMDataSet *ds = data.GetDataSet(i);
        // A line whose data file could not be read has no model: its surface file stays as it is.
        if (ds && ds->Loaded && ds->Section()->Loaded) {
            work(*ds->Interp, *ds->Section());
            // Each surface is saved before the next line is loaded. An error is shown and the loop
            // goes on, so one failed file does not stop the others.
            if (const std::string error = ds->Interp->Save(); !error.empty())
                ShowError(error, "File Error");
        }
        ShowLineDone(i + 1, count, tail + (ds ? ds->LineName : std::string()));
        if (progress)
            state_.stepProgress();
    }
    c_.toolBar->SetCurrentLine(remembered);
}

void InterpolationController::InterpolateAllLines1Click()
{
    // Step and gap mode are read once, before the loop, so the whole run uses the same settings.
    const int32_t step = std::max<int32_t>(state_.interpolationFactor, 1);
    const int8_t mode = GapMode();
    // A line whose surface file is missing, empty or unreadable gets no file.
    ForEachLineFile(
        [&](InterpLine &surface, ModelSection *section) {
            if (!surface.LoadCSV(surface.FileName, section, false))
                return;
            surface.Revert();
            surface.interpolate(step, *section, mode, PickOptionsFrom(Globals));
            surface.SaveCSV(surface.FileName, false);
        },
        true, InterpolateAllTail());
    // ForEachLineFile has returned, and its HourGlass has ended with it, before the message waits
    // for the user.
    ShowMessage("Completed ALL Lines");
    host_.MarkAllSectionsForRedraw();
    host_.SaveAndRedraw();
}

void InterpolationController::RevertAllLines1Click()
{
    // Only the file's nodes are needed: a line not in memory is not read for this.
    ForEachLineFile(
        [](InterpLine &surface, ModelSection *section) {
            // section can be null here, for a line that is not in memory; it is just handed on to
            // LoadCSV.
            if (!surface.LoadCSV(surface.FileName, section, false))
                return;
            surface.Revert();
            surface.SaveCSV(surface.FileName, false);
        },
        false, " Revert: ");
    host_.SaveAndRedraw();
}

// Picks the surface anew: the file is not loaded first, so nodes in it do not carry over, and a
// line without a surface file is not passed over as it is in InterpolateAllLines1Click. The pick
// has to come first, since the interpolation works from the nodes it sets.
void InterpolationController::MenuResistiveBase1Click()
{
    const int32_t step = std::max<int32_t>(state_.interpolationFactor, 1);
    const int8_t mode = GapMode();
    const bool twoEnds = AlternateMode1->isChecked();
    ForEachLineFile(
        [&](InterpLine &surface, ModelSection *section) {
            surface.AutoPickLayerTop(99, *section, twoEnds, PickOptionsFrom(Globals));
            surface.Revert();
            surface.interpolate(step, *section, mode, PickOptionsFrom(Globals));
            surface.SaveCSV(surface.FileName, false);
        },
        true, ": ");
    ShowMessage("Completed ALL Lines");
    host_.MarkAllSectionsForRedraw();
    host_.SaveAndRedraw();
}

// Shared by four all-lines commands, which differ in the pick, the gap mode and the texts. The
// pick sets the nodes, Revert and interpolate follow with the given gap mode, and ForEachLineKept
// saves the result line by line.
void InterpolationController::AutoSurfaceEveryLine(
    const std::function<void(InterpLine &, const ModelSection &)> &pick, int8_t gapMode,
    const std::string &tail, const std::string &closing)
{
    {
        // The block ends the HourGlass before the closing message, which waits for the user.
        HourGlass hourGlass;
        const int32_t step = std::max<int32_t>(state_.interpolationFactor, 1);
        ForEachLineKept(
            [&](InterpLine &surface, ModelSection &section) {
                // Done before the pick, which gets the section as const and so leaves this step to
                // the loop.
                section.ComputeExtents();
                pick(surface, section);
                surface.Revert();
                surface.interpolate(step, section, gapMode, PickOptionsFrom(Globals));
            },
            tail, true);
        host_.SaveAndRedraw();
    }
    ShowMessage(closing);
}

// An entry of 2 picks layer index 1, and the status text reads "Done 3 of 40 Layer: 2: " with the
// line's name after it. Text that is no number runs no line, yet the status panel still goes back
// to the grid surface name; a cancelled prompt leaves it as it is.
void InterpolationController::AutoSurfaceAllLines1Click()
{
    std::string text;
    if (!UserInteraction().InputText("Top of Layer?",
                                     "Enter layer number to draw an auto line on top of\xE2\x80\xA6", text))
        return;
    const int n = StrToIntDefault(text, -1);
    const bool twoEnds = AlternateMode1->isChecked();
    if (n != -1)
        AutoSurfaceEveryLine(
            [&](InterpLine &s, const ModelSection &section) {
                s.AutoPickLayerTop(AddSaturated(n, -1), section, twoEnds, PickOptionsFrom(Globals));
            },
            GapMode(), " Layer: " + text + ": ", "Completed ALL lines for Layer: " + text);
    ShowGridSurfaceName();
}

void InterpolationController::AutoRLallLines1Click()
{
    std::string text;
    if (!UserInteraction().InputText("RL Value?", "Enter RL value to make auto line at..", text))
        return;
    float rl = 0;
    const bool twoEnds = AlternateMode1->isChecked();
    // The texts repeat the entry as typed while the pick uses the parsed number, so 120.50 stays
    // 120.50 in the closing message.
    if (TryParseFloat(text, rl))
        AutoSurfaceEveryLine(
            [&](InterpLine &s, const ModelSection &section) { s.AutoPickRL(rl, section, twoEnds); },
            GapMode(), " RL: " + text + ": ", "Completed ALL Lines for a RL of: " + text);
    ShowGridSurfaceName();
}

// The 3 passed as gap mode is the value GapMode gives for Depth; it is used here whichever gap
// item is ticked.
void InterpolationController::AutoDEPTHAllLines1Click()
{
    std::string text;
    if (!UserInteraction().InputText("Depth Value?", "Enter Depth value to make auto line at..", text))
        return;
    float depth = 0;
    // A node on every station, whatever the alternate mode says, and the gaps at the same depth.
    if (TryParseFloat(text, depth))
        AutoSurfaceEveryLine(
            [&](InterpLine &s, const ModelSection &section) { s.AutoPickDepth(depth, section, false); }, 3,
            " Depth: " + text + ": ", "Completed ALL Lines for a Depth of: " + text);
    ShowGridSurfaceName();
}

// 999 is also the tag of Cond Top in the menu, so the displayed lines and all lines are picked by
// the same rule.
void InterpolationController::MenuCondTopAllLinesClick()
{
    const bool twoEnds = AlternateMode1->isChecked();
    AutoSurfaceEveryLine(
        [&](InterpLine &s, const ModelSection &section) {
            s.AutoPickLayerTop(999, section, twoEnds, PickOptionsFrom(Globals));
        },
        GapMode(), CondTopTail(), "Completed ALL lines for cond top");
}

void InterpolationController::FixInterpolatedPointsAllLines1Click()
{
    ForEachLineKept([](InterpLine &surface, ModelSection &) { surface.FixInterpolated(); },
                    " Fix Interpolated points: ", true);
    host_.SaveAndRedraw();
}

void InterpolationController::RemovepointsdeeperthatMaxSectionDepth1Click()
{
    // The same limit as in menu_remove_deepPointsClick, tested before the loop so that no line is
    // loaded when no limit is set. The loop runs without the progress display, though ShowLineDone
    // still counts the lines.
    const int m = c_.maxSectionDepth->property("Tag").toInt();
    if (m <= 0)
        return;
    ForEachLineKept([m](InterpLine &surface, ModelSection &) { surface.DeleteBelowDepth(m); },
                    " Clean Deep points: ", false);
    host_.SaveAndRedraw();
}

void InterpolationController::LabelSBAutoDblClick()
{
    // setChecked emits toggled but not triggered, so AutoInterpolate1Click does not run; the view
    // is redrawn here without a call to SaveAndRedraw.
    c_.autoInterpolate->setChecked(!c_.autoInterpolate->isChecked());
    ShowAutoInterpolateState();
    host_.RedrawView();
}
