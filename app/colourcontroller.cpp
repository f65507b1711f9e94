/*
 * Runs the colouring of a section window: it builds the Colour menu, connects the range panel,
 * legend, status bar and Colouring page, and turns their events into settings. A typical handler
 * stores the choice in Globals or in state_.data, marks all sections for redraw and then asks the
 * host to draw. The limits that colours are drawn with live in the sections; the range panel holds
 * texts until ApplyTypedResRange copies them to every line. The slider and the edit of the error
 * threshold update each other, with guards that stop the echo. ShowColourSettings brings the
 * controls into line with stored settings.
 */
#include "app/colourcontroller.h"

#include "app/aemhistograms.h"
#include "app/colourediting.h"
#include "app/colouringpage.h"
#include "app/colourrangepanel.h"
#include "app/gridsurfacegroup.h"
#include "app/imagebox.h"
#include "app/linetoolbar.h"
#include "app/modal.h"
#include "app/sectionview.h"
#include "app/settingskeys.h"
#include "app/statusbarpanels.h"
#include "app/tagguard.h"
#include "app/viewnavigation.h"
#include "core/inlines.h"
#include "core/myutils_colour.h"
#include "core/myutils_convert.h"
#include "core/namevaluelist.h"
#include "core/ui/formstate.h"
#include "core/ui/numberedits.h"
#include "core/ui/setranges.h"
#include "grids/colourlegend.h"
#include "grids/ui/barchartview.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

namespace {

// The item belongs to the menu and to the form at once; without keys it has no shortcut.
QAction *AddColourItem(QWidget *form, QMenu *menu, const char *name, const QString &caption, bool checkable,
                       const QKeySequence &keys = {})
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(QLatin1String(name));
    item->setCheckable(checkable);
    item->setShortcut(keys);
    // Items of hidden menus keep their keys.
    form->addAction(item);
    return item;
}

} // namespace

ColourController::ColourController(SectionHost &host, const ColourControls &controls,
                                   const ColourHostState &state, QObject *parent)
    : QObject(parent), host_(host), c_(controls), state_(state)
{
    // The constructor reaches into the controls at once, so ColourControls has to be filled in
    // before the controller is made.
    setObjectName(QStringLiteral("ColourController"));
    connect(c_.setResRanges, &QAction::triggered, this, &ColourController::SetResRanges1Click);
    connect(c_.allSectionHistograms, &QAction::triggered, this,
            &ColourController::AllSectionHistograms1Click);
    QMenu *colour = c_.viewMenu->addMenu(QStringLiteral("Colour"));
    colour->setObjectName(QStringLiteral("ColourMenu"));
    LogResistivity1 =
        AddColourItem(c_.window, colour, "LogResistivity1", QStringLiteral("Log Resistivity"), true);
    InvertColour1 = AddColourItem(c_.window, colour, "InvertColour1", QStringLiteral("Invert Colour"), true);
    HistogramEqualise1 =
        AddColourItem(c_.window, colour, "HistogramEqualise1", QStringLiteral("Hist Eq"), true);
    // Not shown in the menu, but still the switch behind the range panel: EqualiseClicked triggers
    // it, and its toggled signal tells the panel what to show.
    HistogramEqualise1->setVisible(false);
    ThematicColour1 = AddColourItem(c_.window, colour, "ThematicColour1", QStringLiteral("Thematic Colour"),
                                    true, QKeySequence(QStringLiteral("Ctrl+Z")));
    ColourByLayer1 =
        AddColourItem(c_.window, colour, "ColourByLayer1", QStringLiteral("Colour By Layer"), true);
    ShowLayers1 = AddColourItem(c_.window, colour, "ShowLayers1", QStringLiteral("Show Layers"), true);
    ShowScaleBars1 = AddColourItem(c_.window, colour, "ShowScaleBars1", QStringLiteral("Scale Bars"), true);
    // Checking an item by code does not emit triggered, so this sets the mark alone;
    // ShowColourSettings applies it to the panels by calling ShowScaleBars1Click.
    ShowScaleBars1->setChecked(true);
    HideaboveRMSerror1 =
        AddColourItem(c_.window, colour, "HideaboveRMSerror1", QStringLiteral("Hide above RMS error"), true);
    RibbonWidthMenu = colour->addMenu(QStringLiteral("Ribbon Width (1)"));
    RibbonWidthMenu->setObjectName(QStringLiteral("RibbonWidthMenu"));
    RibbonWidthMenu->menuAction()->setVisible(false);
    for (const auto &[name, caption, tag, keys] :
         {std::tuple{"RibbonWidthIncrease1", "Increase", 1, "Ctrl+F2"},
          std::tuple{"RibbonWidthDecrease1", "Decrease", -1, "Ctrl+F1"}}) {
        QAction *item = AddColourItem(c_.window, RibbonWidthMenu, name, QString::fromLatin1(caption), false,
                                      QKeySequence(QString::fromLatin1(keys)));
        // The tag is the step that RibbonWidth1Click adds to the width.
        item->setProperty("Tag", tag);
        connect(item, &QAction::triggered, this, [this, item] { RibbonWidth1Click(item); });
    }
    QMenu *bars = colour->addMenu(QStringLiteral("Bar Items"));
    bars->setObjectName(QStringLiteral("BarItemsMenu"));
    QMenu *ct = bars->addMenu(QStringLiteral("Conductance Bar"));
    MenuConductanceBarEnabled =
        AddColourItem(c_.window, ct, "MenuConductanceBarEnabled", QStringLiteral("Enabled"), true);
    MenuCTBarSetRange =
        AddColourItem(c_.window, ct, "MenuCTBarSetRange", QStringLiteral("Set Range\u2026"), false);
    QMenu *rms = bars->addMenu(QStringLiteral("RMS Error"));
    MenuRMSBarEnabled = AddColourItem(c_.window, rms, "MenuRMSBarEnabled", QStringLiteral("Enabled"), true);
    QMenu *tau = bars->addMenu(QStringLiteral("Tau"));
    MenuTauBarEnabled = AddColourItem(c_.window, tau, "MenuTauBarEnabled", QStringLiteral("Enabled"), true);
    MenuTAUBarSetRange =
        AddColourItem(c_.window, tau, "MenuTAUBarSetRange", QStringLiteral("Set Range\u2026"), false);
    MenuUpdateConductanceBar =
        AddColourItem(c_.window, bars, "MenuUpdateConductanceBar", QStringLiteral("Update"), false);

    // The handlers take no argument and read isChecked() themselves where they need it. The check
    // has already changed when triggered arrives, and the handlers can also be called directly
    // after a setChecked, as the status bar labels do.
    const std::pair<QAction *, void (ColourController::*)()> items[] = {
        {LogResistivity1, &ColourController::LogResistivity1Click},
        {InvertColour1, &ColourController::InvertColour1Click},
        {HistogramEqualise1, &ColourController::HistogramEqualise1Click},
        {ThematicColour1, &ColourController::ThematicColour1Click},
        {ColourByLayer1, &ColourController::ColourByLayer1Click},
        {ShowLayers1, &ColourController::ShowLayers1Click},
        {ShowScaleBars1, &ColourController::ShowScaleBars1Click},
        {HideaboveRMSerror1, &ColourController::HideaboveRMSerror1Click},
        {MenuConductanceBarEnabled, &ColourController::MenuConductanceBarEnabledClick},
        {MenuRMSBarEnabled, &ColourController::MenuRMSBarEnabledClick},
        {MenuTauBarEnabled, &ColourController::MenuTauBarEnabledClick},
        {MenuCTBarSetRange, &ColourController::MenuCTBarSetRangeClick},
        {MenuTAUBarSetRange, &ColourController::MenuTAUBarSetRangeClick},
        {MenuUpdateConductanceBar, &ColourController::MenuUpdateConductanceBarClick},
    };
    for (const auto &[item, handler] : items)
        connect(item, &QAction::triggered, this, handler);

    // The range panel: below the legend, wide enough for its buttons.
    ColourRangePanel *range = c_.rangePanel;
    range->setGeometry(10, 34, 330, ColourRangePanel::MinimumHeight);
    connect(range, &ColourRangePanel::Changed, this, &ColourController::ResRangeButtonClicked);
    connect(range, &ColourRangePanel::ResetClicked, this, &ColourController::ButtonResetResRangeClick);
    connect(range, &ColourRangePanel::HistogramToggled, this,
            &ColourController::ButtonHideShowHistogramClick);
    connect(range, &ColourRangePanel::LimitTyped, this, &ColourController::MinResEditKeyDown);
    // The panel's controls trigger the menu items instead of calling the handlers, so the check
    // marks and the settings change together.
    connect(range, &ColourRangePanel::LogDoubleClicked, LogResistivity1, &QAction::trigger);
    connect(range, &ColourRangePanel::InvertClicked, InvertColour1, &QAction::trigger);
    connect(range, &ColourRangePanel::EqualiseClicked, HistogramEqualise1, &QAction::trigger);
    // The signal is toggled, not triggered, so the panel also follows a check that is set by code.
    connect(HistogramEqualise1, &QAction::toggled, range, &ColourRangePanel::ShowEqualise);

    // The legend and the scale bars.
    connect(c_.legend, &ImageBox::DoubleClicked, this, &ColourController::SetResRanges1Click);
    connect(c_.legend, &ImageBox::Released, this, &ColourController::ImageColorBarMouseUp);

    // The status bar.
    auto *ctWatch = new ClickWatch(c_.statusPanels->LabelSBCT);
    connect(ctWatch, &ClickWatch::DoubleClicked, this, &ColourController::LabelSBCTDblClick);
    connect(ctWatch, &ClickWatch::Released, this, &ColourController::LabelSBCTMouseUp);
    connect(new ClickWatch(c_.statusPanels->LabelRMSSB), &ClickWatch::Clicked, this,
            &ColourController::LabelRMSSBClick);
    auto *thresholdWatch = new ClickWatch(c_.statusPanels->LabelRMSErrorThreshold);
    connect(thresholdWatch, &ClickWatch::DoubleClicked, this,
            &ColourController::LabelRMSErrorThresholdDblClick);
    connect(thresholdWatch, &ClickWatch::Released, this, &ColourController::ImageColorBarMouseUp);
    QSlider *track = c_.statusPanels->TrackBarRMSThreshold;
    track->setEnabled(true);
    // One step is 0.01, so 2000 steps reach a threshold of 20.
    track->setMaximum(2000);
    c_.statusPanels->EditRMSThresholdValue->setEnabled(true);
    // The text is set before textChanged is connected, so this starting text does not pass through
    // EditRMSThresholdValueChange into Globals.RMSThreshold.
    c_.statusPanels->EditRMSThresholdValue->setText(QStringLiteral(".05"));
    TakeRealNumbersKeepingLast(c_.statusPanels->EditRMSThresholdValue, {0, RMSTrackLargest});
    connect(track, &QSlider::valueChanged, this, &ColourController::TrackBarRMSThresholdChange);
    connect(c_.statusPanels->EditRMSThresholdValue, &QLineEdit::textChanged, this,
            &ColourController::EditRMSThresholdValueChange);
    // Text is taken while it is being typed; once editing ends, a text that was not accepted is
    // replaced by the threshold in use.
    connect(c_.statusPanels->EditRMSThresholdValue, &QLineEdit::editingFinished, this,
            &ColourController::ShowKeptRMSThreshold);

    // The Colouring page.
    ColouringPage *page = c_.page;
    connect(page, &ColouringPage::ThematicChanged, this, &ColourController::DrawLegends);
    connect(page, &ColouringPage::SurfaceColoursChanged, this, [this] {
        Q_EMIT SurfaceColoursChanged();
        host_.MarkAllSectionsForRedraw();
        host_.RedrawView();
    });
    connect(page, &ColouringPage::PenChanged, this, [this] {
        host_.MarkAllSectionsForRedraw();
        host_.RedrawView();
    });
    // The current surface's label on the tool bar chooses that surface's colour.
    connect(new ClickWatch(c_.toolBar->LabelImageInterpColour2), &ClickWatch::DoubleClicked, this,
            [this] { c_.page->ListBoxColoursDblClick(InterpLayer.Current); });
    // A lower maximum can pull the slider's value down and emit valueChanged; the guard keeps
    // TrackBarRMSThresholdChange from taking that for a new threshold.
    connect(page, &ColouringPage::RMSMaximumChanged, this,
            [track](int steps) { Guarded(track, 1, [&] { track->setMaximum(steps); }); });
    // The display settings start from the page's designed maximum (the stores keep the current value
    // when they hold none); with 0 the track bar could not move.
    Globals.RMSThresholdMax = TypedRMSMaximum(page->MaxRMSText());
    connect(page->GroupBoxSampleGrid, &GridSurfaceGroup::Changed, this,
            &ColourController::GridSurfaceChanged);
}

// ---- Colouring switches ----

void ColourController::LogResistivity1Click()
{
    // The setting is stored first, because the limits chosen below and the later drawing read it
    // from state_.data.
    state_.data->LogResistivity = LogResistivity1->isChecked();
    host_.MarkAllSectionsForRedraw();
    // Histograms made for the other scale no longer fit.
    state_.data->InvalidateHistograms();
    if (const AEMDataSet *central = state_.data->GetDataSet(host_.DisplayView().CentralLine())) {
        const ModelSection &c = *central->Section();
        const bool log = state_.data->LogResistivity;
        const bool locked = c_.rangePanel->Locked();
        // A locked panel shows the clip limits in use, an unlocked one the full extent of the
        // central line's values. The section holds both pairs in log and in plain form, so nothing
        // is converted here.
        const float lo = log ? (locked ? c.ClipMinLogRes : c.MinLogRes) : (locked ? c.ClipMinRes : c.MinRes);
        const float hi = log ? (locked ? c.ClipMaxLogRes : c.MaxLogRes) : (locked ? c.ClipMaxRes : c.MaxRes);
        c_.rangePanel->SetTexts(FloatSettingText(lo), FloatSettingText(hi));
    }
    c_.rangePanel->ShowMode(state_.data->LogResistivity);
    host_.RedrawView();
}

void ColourController::InvertColour1Click()
{
    // No setting is written: DrawLegends reads the check from the item itself.
    host_.MarkAllSectionsForRedraw();
    host_.RedrawView();
}

void ColourController::HistogramEqualise1Click()
{
    state_.data->InvalidateHistograms();
    host_.MarkAllSectionsForRedraw();
    host_.RedrawView();
}

void ColourController::ThematicColour1Click()
{
    // The check is read from the item when drawing. In the legend it counts only while log
    // resistivity is on and there are thematic stops; otherwise DrawLegends shows the central
    // line's colour table.
    host_.MarkAllSectionsForRedraw();
    host_.RedrawView();
}

void ColourController::ColourByLayer1Click()
{
    host_.MarkAllSectionsForRedraw();
    host_.RedrawView();
}

void ColourController::ShowLayers1Click()
{
    Globals.ShowLayers = ShowLayers1->isChecked();
    host_.MarkAllSectionsForRedraw();
    host_.RedrawView();
}

void ColourController::ShowScaleBars1Click()
{
    // The panels are only shown or hidden, so no section has to be drawn again.
    c_.xScalePanel->setVisible(ShowScaleBars1->isChecked());
    c_.yScalePanel->setVisible(ShowScaleBars1->isChecked());
}

// The tag is 1 or -1: a width of 3 goes to 2 with Decrease, and a width of 1 stays at 1.
void ColourController::RibbonWidth1Click(QAction *item)
{
    // The drawing takes the width unsigned: below 1 it would wrap to a ribbon 65535 pixels wide.
    state_.setRibbonWidth(std::max(1, state_.ribbonWidth + item->property("Tag").toInt()));
    host_.MarkAllSectionsForRedraw();
    host_.RedrawView();
}

// ---- The range panel ----

bool ColourController::TypedLimits(float &lo, float &hi) const
{
    // With no central line the result is false and lo and hi are left untouched, so the caller
    // sets them beforehand.
    const AEMDataSet *central = state_.data->GetDataSet(host_.DisplayView().CentralLine());
    if (!central)
        return false;
    const ModelSection &c = *central->Section();
    const bool log = state_.data->LogResistivity;
    // The central line's extents, on the scale in use, are what the panel falls back on; the test
    // at the end recognises them when they come back unchanged.
    const float min = log ? c.MinLogRes : c.MinRes, max = log ? c.MaxLogRes : c.MaxRes;
    lo = c_.rangePanel->EditedMin(min);
    hi = c_.rangePanel->EditedMax(max);
    // A line that never read a value keeps its starting extents, upside down by design: limits that
    // are only those were typed by no one.
    return !(min > max && lo == min && hi == max);
}

void ColourController::ResRangeButtonClicked(int tag)
{
    // Tag 1 is "Cancel". For other tags the order is: check the edits, accept them, let the panel
    // follow the button, then copy the limits to all lines. A refused range returns before the
    // panel or a section has changed.
    if (state_.data->LineCount() == 0)
        return;
    const AEMDataSet *central = state_.data->GetDataSet(host_.DisplayView().CentralLine());
    if (tag != 1) {
        float lo = 0, hi = 0;
        // A range upside down would colour every line the wrong way round: refused, the panel stays.
        if (TypedLimits(lo, hi) && !TypedRangeInOrder(lo, hi)) {
            ShowError("The minimum " + FloatSettingText(lo) + " is above the maximum " +
                          FloatSettingText(hi) + ": the colour range was not changed.",
                      "Section Colour Settings");
            return;
        }
        // The check above reads the edits, while ApplyTypedResRange reads the accepted texts.
        // Without this step the former limits would be applied again.
        c_.rangePanel->AcceptTyped();
    }
    // ApplyTypedResRange copies the panel's lock into the sections, so the panel has to follow the
    // button before the limits are applied.
    c_.rangePanel->FollowButton(tag);
    // "Cancel" leaves the limits in use as they were: the cancelled texts stay in the edits to be
    // applied again or not, but no later drawing takes them; the drawing below shows the legend.
    if (tag != 1 && central)
        ApplyTypedResRange();
    else if (tag != 1)
        DrawLegends();
    host_.MarkAllSectionsForRedraw();
    host_.SaveAndRedraw();
}

void ColourController::ButtonResetResRangeClick()
{
    // The lock goes first, because ApplyResRanges would otherwise put the typed limits back over
    // the reset ones.
    c_.rangePanel->SetLocked(false);
    state_.data->InvalidateHistograms();
    if (AEMDataSet *central = state_.data->GetDataSet(host_.DisplayView().CentralLine())) {
        // Only the central line is reset here. The other lines get its limits when
        // ApplyCentralResRange next runs, which it does for an unlocked panel.
        central->Section()->ResetClipRanges();
        host_.MarkAllSectionsForRedraw();
        host_.RedrawView();
    }
}

void ColourController::ButtonHideShowHistogramClick()
{
    // DrawLegends fills the histogram only when the panel hands one out, so a histogram that has
    // just been opened needs a drawing.
    host_.RedrawView();
}

void ColourController::MinResEditKeyDown()
{
    // Typing changes no limit in use; that waits for a button, through ResRangeButtonClicked.
    state_.data->InvalidateHistograms();
}

// ---- Legend and scale bars ----

void ColourController::DrawLegends()
{
    const int width = c_.legend->width();
    const TColor face = FromQColor(QApplication::palette().color(QPalette::Button));
    QImage &picture = c_.legend->NewPicture(ToQColor(face));
    QPainter painter(&picture);
    // Changes on the Colouring page also lead here, so the method copes with having no data: log
    // is then false and no line is looked up.
    const bool log = state_.data && state_.data->LogResistivity;
    const std::vector<std::string> &stops = Globals.ThematicColours.Stops;
    AEMDataSet *central = state_.data ? state_.data->GetDataSet(host_.DisplayView().CentralLine()) : nullptr;
    // There are three cases: the thematic stops, which need log resistivity; the central line's
    // colour table between its clip limits; and, without a line, a bare legend with no boxes or
    // texts.
    if (ThematicColour1->isChecked() && log && !stops.empty()) {
        PaintLegend(painter, width, picture.height(), face, ThematicLegendBoxes(stops, width), {});
    } else if (central) {
        ModelSection &c = *central->Section();
        const float lo = log ? c.ClipMinLogRes : c.ClipMinRes;
        const float hi = log ? c.ClipMaxLogRes : c.ClipMaxRes;
        // The panel gets the same limits as the legend texts, so both show what the sections are
        // coloured with.
        c_.rangePanel->ShowRange(lo, hi);
        PaintLegend(painter, width, picture.height(), face,
                    TableLegendBoxes(c.Colours, InvertColour1->isChecked()),
                    RangeLegendTexts(FloatToStrWidth(lo, 0, 5), FloatToStrWidth(hi, 0, 5), log));
        c_.rangePanel->ShowMode(log);
        // The histogram of the panel is the central line's.
        BarChartView *histogram = c_.rangePanel->ShownHistogram();
        // There may be no histogram to fill, and a section that is not loaded is not plotted; the
        // panel's histogram then keeps what it had.
        if (histogram && c.Loaded) {
            c.PlotHistogram(histogram->Chart(), 35, log);
            histogram->Refresh();
        }
    } else {
        PaintLegend(painter, width, picture.height(), face, {}, {});
    }
}

void ColourController::DrawScaleBars()
{
    const AEMDataSet *central = state_.data->GetDataSet(host_.DisplayView().CentralLine());
    if (!central)
        return;
    const ModelSection &c = *central->Section();
    // The scale is worked out from the section image, not from the scale bar's own picture, whose
    // width can differ.
    const int W = central->SectionImage.width();
    const double ppi = ScreenPixelsPerInch();
    {
        QImage &picture = c_.xScale->NewPicture(Qt::gray);
        const int Ws = picture.width();
        // Two distances are needed: s1 - s0 is what the W pixels of the image cover and gives the
        // map scale, and s2 - s0 is the length of the bar, which ends 10 pixels before the edge of
        // its picture.
        const double s0 = c.XToStation(0), s1 = c.XToStation(W), s2 = c.XToStation(Ws - 10);
        QPainter painter(&picture);
        PaintHorizontalScaleBar(painter, Ws, picture.height(),
                                ScaleBarText(s2 - s0, MapScaleDenominator(s1 - s0, W, ppi)));
    }
    {
        QImage &picture = c_.yScale->NewPicture(Qt::gray);
        const int Hs = picture.height();
        // The second point lies W pixels down because MapScaleDenominator is given W as its pixel
        // count; the two must match. The differences are taken top minus lower point, the reverse
        // of the stations, as RL falls while y grows.
        const double r0 = c.YToRL(0), r1 = c.YToRL(W), r2 = c.YToRL(Hs - 10);
        QPainter painter(&picture);
        PaintVerticalScaleBar(painter, picture.width(), Hs,
                              ScaleBarText(r0 - r2, MapScaleDenominator(r0 - r1, W, ppi)));
    }
}

void ColourController::ImageColorBarMouseUp(Qt::MouseButton button)
{
    // The legend and the error threshold label share this handler; other buttons are left to their
    // own handlers.
    if (button != Qt::MiddleButton)
        return;
    // The middle button goes back and forth: from any page but the tools it opens the Colouring
    // page, and from the tools it goes to the line page, whichever page was shown before.
    if (c_.pages->currentWidget() != c_.toolsPage) {
        c_.pages->setCurrentWidget(c_.toolsPage);
        c_.toolPages->setCurrentWidget(c_.page);
    } else {
        c_.pages->setCurrentWidget(c_.linePage);
    }
}

// ---- Value bars ----

void ColourController::ValueBarEnabled(int bar, QAction *item, float blue, float red)
{
    // The bar number is an index into Globals.ColourBars: 0 is conductance, 1 is the RMS error and
    // 2 is tau.
    ColourBarRange &range = Globals.ColourBars[static_cast<size_t>(bar)];
    range.On = item->isChecked();
    // The given defaults apply until a range has been accepted in the dialog; from then on
    // RangeSet keeps them from overwriting it.
    if (!range.RangeSet) {
        range.Min = blue;
        range.Max = red;
    }
    host_.MarkAllSectionsForRedraw();
    host_.RedrawView();
}

void ColourController::MenuConductanceBarEnabledClick()
{
    // The bold label in the status bar tells that the bar is on.
    c_.statusPanels->SetBold(c_.statusPanels->LabelSBCT, MenuConductanceBarEnabled->isChecked());
    ValueBarEnabled(0, MenuConductanceBarEnabled, 0.0f, 40.0f);
}

void ColourController::MenuRMSBarEnabledClick()
{
    c_.statusPanels->SetBold(c_.statusPanels->LabelRMSSB, MenuRMSBarEnabled->isChecked());
    // Its range is the error threshold, so it has none of its own.
    Globals.ColourBars[1].On = MenuRMSBarEnabled->isChecked();
    host_.MarkAllSectionsForRedraw();
    host_.RedrawView();
}

void ColourController::MenuTauBarEnabledClick()
{
    ValueBarEnabled(2, MenuTauBarEnabled, 0.0f, 1.0f);
}

void ColourController::ValueBarSetRange(int bar, float blue, float red)
{
    ColourBarRange &range = Globals.ColourBars[static_cast<size_t>(bar)];
    // The defaults are filled in before the dialog opens, so it starts with the range in use even
    // if the bar was never switched on.
    if (!range.RangeSet) {
        range.Min = blue;
        range.Max = red;
    }
    TMinMaxForm dialog(c_.window);
    dialog.SetRange(range.Min, range.Max);
    // On cancel RangeSet stays as it was, so a range never chosen still counts as the default.
    if (ExecModal(dialog) == QDialog::Accepted) {
        range.Min = dialog.GetMin();
        range.Max = dialog.GetMax();
        range.RangeSet = true;
    }
    host_.MarkAllSectionsForRedraw();
    host_.RedrawView();
}

void ColourController::MenuCTBarSetRangeClick()
{
    // These defaults have to equal those in MenuConductanceBarEnabledClick. Both places write them
    // while no range is set, so with different numbers the range would depend on which item was
    // used last.
    ValueBarSetRange(0, 0.0f, 40.0f);
}

void ColourController::MenuTAUBarSetRangeClick()
{
    // The same holds here for the defaults in MenuTauBarEnabledClick.
    ValueBarSetRange(2, 0.0f, 1.0f);
}

void ColourController::MenuUpdateConductanceBarClick()
{
    // With no bar switched on there is nothing to bring up to date, so the redraw is spared.
    if (!ColourBarsEnabled(Globals.ColourBars))
        return;
    host_.MarkAllSectionsForRedraw();
    host_.RedrawView();
}

void ColourController::LabelSBCTDblClick()
{
    // setChecked does not emit triggered, so the handler has to be called by hand.
    MenuConductanceBarEnabled->setChecked(!MenuConductanceBarEnabled->isChecked());
    MenuConductanceBarEnabledClick();
}

void ColourController::LabelSBCTMouseUp(Qt::MouseButton button)
{
    // The range dialog opens from the label only while the line page is in front.
    if ((button == Qt::RightButton || button == Qt::MiddleButton) && c_.pages->currentWidget() == c_.linePage)
        MenuCTBarSetRangeClick();
}

void ColourController::LabelRMSSBClick()
{
    MenuRMSBarEnabled->setChecked(!MenuRMSBarEnabled->isChecked());
    MenuRMSBarEnabledClick();
}

// ---- Error threshold ----

void ColourController::ShowRMSThreshold(bool on)
{
    // This is the one place that switches the threshold, so the stored flag, the menu check, the
    // controls and the label cannot drift apart.
    Globals.RMSThresholdOn = on;
    HideaboveRMSerror1->setChecked(on);
    c_.statusPanels->EditRMSThresholdValue->setVisible(on);
    c_.statusPanels->TrackBarRMSThreshold->setVisible(on);
    c_.statusPanels->SetBold(c_.statusPanels->LabelRMSErrorThreshold, on);
    // This takes the threshold from the slider, marks the sections and redraws. The slider must
    // therefore already stand at the wanted threshold, as ShowColourSettings sees to.
    TrackBarRMSThresholdChange();
    c_.page->ShowRMSOptions();
}

void ColourController::HideaboveRMSerror1Click()
{
    host_.MarkAllSectionsForRedraw();
    ShowRMSThreshold(HideaboveRMSerror1->isChecked());
}

void ColourController::LabelRMSErrorThresholdDblClick()
{
    HideaboveRMSerror1->setChecked(!HideaboveRMSerror1->isChecked());
    ShowRMSThreshold(HideaboveRMSerror1->isChecked());
}

void ColourController::TrackBarRMSThresholdChange()
{
    QSlider *track = c_.statusPanels->TrackBarRMSThreshold;
    // While code moves the slider under a guard, nothing here runs: no new threshold, no redraw.
    if (IsGuarded(track))
        return;
    // Position 125 is a threshold of 1.25, and the tool tip then reads "RMS Threshold: 1.25".
    Globals.RMSThreshold = static_cast<float>(track->value() * 0.01);
    char hint[64];
    std::snprintf(hint, sizeof hint, "RMS Threshold: %.2f", static_cast<double>(Globals.RMSThreshold));
    track->setToolTip(QString::fromLatin1(hint));
    host_.MarkAllSectionsForRedraw();
    host_.RedrawView();
    QLineEdit *edit = c_.statusPanels->EditRMSThresholdValue;
    // Unguarded, the new text would come back through EditRMSThresholdValueChange and move the
    // slider in turn.
    Guarded(edit, 1, [&] { edit->setText(ToUi(FloatSettingText(Globals.RMSThreshold))); });
}

void ColourController::EditRMSThresholdValueChange()
{
    QLineEdit *edit = c_.statusPanels->EditRMSThresholdValue;
    // The text was written by code, from a threshold that is already stored.
    if (IsGuarded(edit))
        return;
    // The next drawing uses a typed threshold; typing alone redraws nothing.
    if (const auto v = TypedRMSThreshold(FromUi(edit->text()), Globals.RMSThreshold)) {
        Globals.RMSThreshold = *v;
        QSlider *track = c_.statusPanels->TrackBarRMSThreshold;
        // The slider holds whole steps of 0.01 only. The guard lets a typed 0.125 stay 0.125;
        // without it the slider's handler would put the value of a step in its place.
        Guarded(track, 1, [&] { track->setValue(RMSTrackPosition(*v)); });
    }
}

void ColourController::ShowKeptRMSThreshold()
{
    // Only a threshold above 0 is taken: the edit left at another number shows the threshold kept.
    QLineEdit *edit = c_.statusPanels->EditRMSThresholdValue;
    float typed = 0;
    // Numbers are compared, not texts: "0.050" stays as typed while 0.05 is in use, but a text
    // that is no number is replaced. The guard keeps the replacement from being read as typing.
    if (!TryParseFloat(FromUi(edit->text()), typed) || typed != Globals.RMSThreshold)
        Guarded(edit, 1, [&] { edit->setText(ToUi(FloatSettingText(Globals.RMSThreshold))); });
}

// ---- Start-up ----

void ColourController::FromSettings(const MainSettings &s)
{
    QLineEdit *rmsValue = c_.statusPanels->EditRMSThresholdValue;
    // The text comes from the settings as it was stored; the guard keeps it from changing
    // Globals.RMSThreshold.
    Guarded(rmsValue, 1, [&] { rmsValue->setText(ToUi(s.Text("RMSErrorThreshold.Value"))); });
    QSlider *rmsBar = c_.statusPanels->TrackBarRMSThreshold;
    Guarded(rmsBar, 1, [&] {
        // The maximum comes before the value, since a slider cuts a value down to the maximum it
        // has at that moment. A largest threshold of 20 gives 2000 steps.
        rmsBar->setMaximum(static_cast<int>(Globals.RMSThresholdMax * 100));
        rmsBar->setValue(static_cast<int>(Globals.RMSThreshold * 100));
    });
}

void ColourController::ShowColourSettings()
{
    // Setting checks by code runs none of the click handlers, so what depends on them is brought
    // up to date by the calls that follow.
    LogResistivity1->setChecked(state_.data->LogResistivity);
    c_.rangePanel->ShowMode(state_.data->LogResistivity);
    ShowLayers1->setChecked(Globals.ShowLayers);
    ShowScaleBars1Click();
    c_.page->ShowSettings();
    QSlider *track = c_.statusPanels->TrackBarRMSThreshold;
    // The guard covers both steps: neither a value cut down by the new maximum nor the new
    // position may be taken for a user's choice, which would also redraw.
    Guarded(track, 1, [&] {
        track->setMaximum(RMSTrackPosition(Globals.RMSThresholdMax));
        track->setValue(RMSTrackPosition(Globals.RMSThreshold));
    });
    // This comes last, because it reads the threshold back from the slider that was set just
    // above.
    ShowRMSThreshold(Globals.RMSThresholdOn);
}

void ColourController::SetResRanges1Click()
{
    c_.rangePanel->Toggle();
}

void ColourController::ApplyResRanges()
{
    // A locked panel imposes its limits on all lines. An unlocked one first takes over the central
    // line's limits and then spreads those.
    if (c_.rangePanel->Locked())
        ApplyTypedResRange();
    else
        ApplyCentralResRange();
}

void ColourController::ApplyTypedResRange()
{
    // Without lines, or without a central line whose extents the panel can fall back on, the
    // sections keep their limits.
    if (state_.data->LineCount() == 0)
        return;
    const AEMDataSet *central = state_.data->GetDataSet(host_.DisplayView().CentralLine());
    if (!central)
        return;
    const ModelSection &c = *central->Section();
    float lo = 0, hi = 0, loLog = 0, hiLog = 0;
    // The sections need both forms of the limits, so the one not typed is derived: log limits 1
    // and 3 give 10 and 1000, and plain limits 10 and 1000 give 1 and 3.
    if (state_.data->LogResistivity) {
        loLog = c_.rangePanel->TypedMin(c.MinLogRes);
        hiLog = c_.rangePanel->TypedMax(c.MaxLogRes);
        lo = std::pow(10.0f, loLog);
        hi = std::pow(10.0f, hiLog);
    } else {
        lo = c_.rangePanel->TypedMin(c.MinRes);
        hi = c_.rangePanel->TypedMax(c.MaxRes);
        loLog = static_cast<float>(SafeLog10(lo));
        hiLog = static_cast<float>(SafeLog10(hi));
    }
    // The values 1e9 and -1e9 are the upside-down starting extents of a line without readings.
    // Either one is enough to give all lines the fixed range instead, 0 to 3 in log and 0 to 1000
    // in plain form.
    const bool neverMeasured = loLog == 1e9f || hiLog == -1e9f;
    for (int i = 0; i < state_.data->LineCount(); ++i) {
        AEMDataSet *line = state_.data->GetDataSet(i);
        if (!line)
            continue;
        ModelSection &s = *line->Section();
        if (neverMeasured) {
            s.ClipMinLogRes = 0;
            s.ClipMaxLogRes = 3;
            s.ClipMinRes = 0;
            s.ClipMaxRes = 1000;
        } else {
            s.ClipMinLogRes = loLog;
            s.ClipMaxLogRes = hiLog;
            s.ClipMinRes = lo;
            s.ClipMaxRes = hi;
        }
        // Each section carries the lock as well, so it has to be copied whenever the limits are.
        s.ClipLocked = c_.rangePanel->Locked();
    }
}

void ColourController::ApplyCentralResRange()
{
    // Limits locked by the user are not replaced by the central line's.
    if (c_.rangePanel->Locked())
        return;
    if (const AEMDataSet *central = state_.data->GetDataSet(host_.DisplayView().CentralLine())) {
        const ModelSection &c = *central->Section();
        const bool log = state_.data->LogResistivity;
        // The limits travel through the panel: they are shown there, and ApplyTypedResRange reads
        // them from it and writes them to all lines, so one colour scale holds for the whole
        // window.
        c_.rangePanel->ShowRange(log ? c.ClipMinLogRes : c.ClipMinRes, log ? c.ClipMaxLogRes : c.ClipMaxRes);
    }
    ApplyTypedResRange();
}

void ColourController::ApplyHistogramEqualisation()
{
    const bool equalise = state_.optionFlag("Res.HistEq");
    // Only the lines in the current view are treated, so this has to run again when the view moves
    // to other lines.
    for (int line : host_.DisplayView().Lines()) {
        AEMDataSet *ds = state_.data->GetDataSet(line);
        if (!ds)
            continue;
        ModelSection &section = *ds->Section();
        // The method used matches the scale the section is coloured on. With the option off the
        // work is skipped, but the two flags below are still written, so that switching off
        // reaches the section.
        if (equalise) {
            if (state_.data->LogResistivity)
                section.EqualiseLogHistogram(0.95f);
            else
                section.EqualiseHistogram(0.95f);
        }
        section.Equalise = equalise;
        section.LogColouring = state_.data->LogResistivity;
    }
}

void ColourController::PlotSectionHistogram(int position)
{
    // The position counts places in the view and charts on the form alike. Either can have fewer
    // than the other, so both bounds are checked before indexing.
    if (!AEMHistogramForm || !AEMHistogramForm->isVisible() || position < 0 ||
        position >= static_cast<int>(AEMHistogramForm->Charts.size()) ||
        position >= host_.DisplayView().Positions())
        return;
    BarChartView *chart = AEMHistogramForm->Charts[position];
    AEMDataSet *ds = state_.data->GetDataSet(host_.DisplayView().LineAt(position));
    if (ds && ds->Section()->Loaded) {
        ds->Section()->PlotHistogram(chart->Chart(), 35, state_.data->LogResistivity);
        chart->show();
    } else {
        // The bars of the line shown here before are removed, so they cannot turn up again with
        // the chart.
        chart->Chart().bars.clear();
        chart->hide();
    }
    chart->Refresh();
}

void ColourController::AllSectionHistograms1Click()
{
    // The form must be visible before the redraw, because PlotSectionHistogram does nothing while
    // it is hidden.
    AEMHistogramForm->show();
    host_.SaveAndRedraw();
}

void ColourController::GridSurfaceChanged()
{
    const GridSurfaceOptions &o = c_.page->GroupBoxSampleGrid->Options();
    // The old state is read before it is overwritten; the status bar text is then touched only
    // when the surface is switched on or off.
    const bool wasOn = Globals.GridSurfaceOn;
    Globals.GridSurfaceOn = o.On;
    Globals.GridSurfaceFile = o.File;
    Globals.GridSurfaceFactor = o.Factor;
    Globals.GridSurfaceOffset = o.Offset;
    Globals.GridSurfaceColour = o.Colour;
    Globals.GridDisplayOrder = o.DisplayOrder;
    if (o.On != wasOn)
        c_.statusPanels->SetText(12, o.On ? o.File : std::string());
}

void ColourController::ShowGridSurfaceSettings(const NameValueList &file)
{
    // The reverse of GridSurfaceChanged, field by field: an option added to one has to be added to
    // the other, or it would be lost between the page and Globals.
    GridSurfaceOptions o;
    o.On = Globals.GridSurfaceOn;
    o.File = Globals.GridSurfaceFile;
    o.Factor = Globals.GridSurfaceFactor;
    o.Offset = Globals.GridSurfaceOffset;
    o.Colour = Globals.GridSurfaceColour;
    o.DisplayOrder = Globals.GridDisplayOrder;
    c_.page->GroupBoxSampleGrid->ShowOptions(o, file);
}

void ColourController::ShowRibbonWidth(int width)
{
    // Only the title changes here; the width itself is kept through state_.
    RibbonWidthMenu->setTitle(ToUi("Ribbon Width (" + std::to_string(width) + ")"));
}

void ColourController::SetDialogFolder(const std::string &folder)
{
    c_.page->GroupBoxSampleGrid->SetDialogFolder(folder);
}
