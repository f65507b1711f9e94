// The colouring of the sections as the window shows it: the range panel and the colouring switches,
// the colour legend over the sections, the scale bars, the value bars, the Colouring page and the
// error threshold controls of the status bar.

#include "app/aeminterp.h"
#include "app/interpolationcontroller.h"

#include "app/colourediting.h"
#include "app/imagebox.h"
#include "app/modal.h"
#include "app/settingskeys.h"
#include "app/tagguard.h"
#include "app/viewnavigation.h"
#include "core/inlines.h"
#include "core/myutils_colour.h"
#include "core/myutils_convert.h"
#include "core/ui/formstate.h"
#include "core/ui/labelededit.h"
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

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace {

QAction *AddColourItem(TMainForm *form, QMenu *menu, const char *name, const QString &caption, bool checkable,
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

void BoldColourLabel(QWidget *label, bool bold)
{
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

} // namespace

void TMainForm::ConnectColourCommands()
{
    QMenu *colour = ViewMenu->addMenu(QStringLiteral("Colour"));
    colour->setObjectName(QStringLiteral("ColourMenu"));
    LogResistivity1 = AddColourItem(this, colour, "LogResistivity1", QStringLiteral("Log Resistivity"), true);
    InvertColour1 = AddColourItem(this, colour, "InvertColour1", QStringLiteral("Invert Colour"), true);
    HistogramEqualise1 = AddColourItem(this, colour, "HistogramEqualise1", QStringLiteral("Hist Eq"), true);
    HistogramEqualise1->setVisible(false);
    ThematicColour1 = AddColourItem(this, colour, "ThematicColour1", QStringLiteral("Thematic Colour"), true,
                                    QKeySequence(QStringLiteral("Ctrl+Z")));
    ColourByLayer1 = AddColourItem(this, colour, "ColourByLayer1", QStringLiteral("Colour By Layer"), true);
    ShowLayers1 = AddColourItem(this, colour, "ShowLayers1", QStringLiteral("Show Layers"), true);
    ShowScaleBars1 = AddColourItem(this, colour, "ShowScaleBars1", QStringLiteral("Scale Bars"), true);
    ShowScaleBars1->setChecked(true);
    HideaboveRMSerror1 =
        AddColourItem(this, colour, "HideaboveRMSerror1", QStringLiteral("Hide above RMS error"), true);
    RibbonWidthMenu = colour->addMenu(QStringLiteral("Ribbon Width (1)"));
    RibbonWidthMenu->setObjectName(QStringLiteral("RibbonWidthMenu"));
    RibbonWidthMenu->menuAction()->setVisible(false);
    for (const auto &[name, caption, tag, keys] :
         {std::tuple{"RibbonWidthIncrease1", "Increase", 1, "Ctrl+F2"},
          std::tuple{"RibbonWidthDecrease1", "Decrease", -1, "Ctrl+F1"}}) {
        QAction *item = AddColourItem(this, RibbonWidthMenu, name, QString::fromLatin1(caption), false,
                                      QKeySequence(QString::fromLatin1(keys)));
        SetTag(item, tag);
        connect(item, &QAction::triggered, this, [this, item] { RibbonWidth1Click(item); });
    }
    QMenu *bars = colour->addMenu(QStringLiteral("Bar Items"));
    bars->setObjectName(QStringLiteral("BarItemsMenu"));
    QMenu *ct = bars->addMenu(QStringLiteral("Conductance Bar"));
    MenuConductanceBarEnabled =
        AddColourItem(this, ct, "MenuConductanceBarEnabled", QStringLiteral("Enabled"), true);
    MenuCTBarSetRange =
        AddColourItem(this, ct, "MenuCTBarSetRange", QStringLiteral("Set Range\u2026"), false);
    QMenu *rms = bars->addMenu(QStringLiteral("RMS Error"));
    MenuRMSBarEnabled = AddColourItem(this, rms, "MenuRMSBarEnabled", QStringLiteral("Enabled"), true);
    QMenu *tau = bars->addMenu(QStringLiteral("Tau"));
    MenuTauBarEnabled = AddColourItem(this, tau, "MenuTauBarEnabled", QStringLiteral("Enabled"), true);
    MenuTAUBarSetRange =
        AddColourItem(this, tau, "MenuTAUBarSetRange", QStringLiteral("Set Range\u2026"), false);
    MenuUpdateConductanceBar =
        AddColourItem(this, bars, "MenuUpdateConductanceBar", QStringLiteral("Update"), false);

    const std::pair<QAction *, void (TMainForm::*)()> items[] = {
        {LogResistivity1, &TMainForm::LogResistivity1Click},
        {InvertColour1, &TMainForm::InvertColour1Click},
        {HistogramEqualise1, &TMainForm::HistogramEqualise1Click},
        {ThematicColour1, &TMainForm::ThematicColour1Click},
        {ColourByLayer1, &TMainForm::ColourByLayer1Click},
        {ShowLayers1, &TMainForm::ShowLayers1Click},
        {ShowScaleBars1, &TMainForm::ShowScaleBars1Click},
        {HideaboveRMSerror1, &TMainForm::HideaboveRMSerror1Click},
        {MenuConductanceBarEnabled, &TMainForm::MenuConductanceBarEnabledClick},
        {MenuRMSBarEnabled, &TMainForm::MenuRMSBarEnabledClick},
        {MenuTauBarEnabled, &TMainForm::MenuTauBarEnabledClick},
        {MenuCTBarSetRange, &TMainForm::MenuCTBarSetRangeClick},
        {MenuTAUBarSetRange, &TMainForm::MenuTAUBarSetRangeClick},
        {MenuUpdateConductanceBar, &TMainForm::MenuUpdateConductanceBarClick},
    };
    for (const auto &[item, handler] : items)
        connect(item, &QAction::triggered, this, handler);

    // The range panel: below the legend, wide enough for its buttons.
    PanelResRange->setGeometry(10, 34, 330, ColourRangePanel::MinimumHeight);
    connect(PanelResRange, &ColourRangePanel::ResetClicked, this, &TMainForm::ButtonResetResRangeClick);
    connect(PanelResRange, &ColourRangePanel::HistogramToggled, this,
            &TMainForm::ButtonHideShowHistogramClick);
    connect(PanelResRange, &ColourRangePanel::LimitTyped, this, &TMainForm::MinResEditKeyDown);
    connect(PanelResRange, &ColourRangePanel::LogDoubleClicked, LogResistivity1, &QAction::trigger);
    connect(PanelResRange, &ColourRangePanel::InvertClicked, InvertColour1, &QAction::trigger);
    connect(PanelResRange, &ColourRangePanel::EqualiseClicked, HistogramEqualise1, &QAction::trigger);
    connect(HistogramEqualise1, &QAction::toggled, PanelResRange->ButtonHistEq, &QPushButton::setChecked);

    // The legend and the scale bars.
    connect(ImageColorBar, &ImageBox::DoubleClicked, this, &TMainForm::SetResRanges1Click);
    connect(ImageColorBar, &ImageBox::Released, this, &TMainForm::ImageColorBarMouseUp);
    connect(XScaleImage, &ImageBox::DoubleClicked, this, &TMainForm::XScaleImageDblClick);
    connect(YScaleImage, &ImageBox::DoubleClicked, this, &TMainForm::YScaleImageDblClick);

    // The status bar.
    auto *ctWatch = new ClickWatch(StatusPanels->LabelSBCT);
    connect(ctWatch, &ClickWatch::DoubleClicked, this, &TMainForm::LabelSBCTDblClick);
    connect(ctWatch, &ClickWatch::Released, this, &TMainForm::LabelSBCTMouseUp);
    connect(new ClickWatch(StatusPanels->LabelRMSSB), &ClickWatch::Clicked, this,
            &TMainForm::LabelRMSSBClick);
    auto *thresholdWatch = new ClickWatch(StatusPanels->LabelRMSErrorThreshold);
    connect(thresholdWatch, &ClickWatch::DoubleClicked, this, &TMainForm::LabelRMSErrorThresholdDblClick);
    connect(thresholdWatch, &ClickWatch::Released, this, &TMainForm::ImageColorBarMouseUp);
    connect(new ClickWatch(StatusPanels->LabelSBAuto), &ClickWatch::DoubleClicked, this,
            &TMainForm::LabelSBAutoDblClick);
    QSlider *track = StatusPanels->TrackBarRMSThreshold;
    track->setEnabled(true);
    track->setMaximum(2000);
    StatusPanels->EditRMSThresholdValue->setEnabled(true);
    StatusPanels->EditRMSThresholdValue->setText(QStringLiteral(".05"));
    connect(track, &QSlider::valueChanged, this, &TMainForm::TrackBarRMSThresholdChange);
    connect(StatusPanels->EditRMSThresholdValue, &QLineEdit::textChanged, this,
            &TMainForm::EditRMSThresholdValueChange);

    // The Colouring page.
    ColouringPage *page = TabSheet4Colouring;
    connect(page, &ColouringPage::ThematicChanged, this, &TMainForm::DrawLegends);
    connect(page, &ColouringPage::SurfaceColoursChanged, this, [this] {
        UpdateInterpLayerLabels();
        MarkAllSectionsForRedraw();
        RedrawView();
    });
    connect(page, &ColouringPage::PenChanged, this, [this] {
        MarkAllSectionsForRedraw();
        RedrawView();
    });
    // The current surface's label on the tool bar chooses that surface's colour.
    connect(new ClickWatch(ToolBar1->LabelImageInterpColour2), &ClickWatch::DoubleClicked, this,
            [this] { TabSheet4Colouring->ListBoxColoursDblClick(InterpLayer.Current); });
    connect(page, &ColouringPage::RMSMaximumChanged, this,
            [track](int steps) { Guarded(track, 1, [&] { track->setMaximum(steps); }); });
    // The display settings start from the page's designed maximum (the stores keep the current value
    // when they hold none); with 0 the track bar could not move.
    Globals.RMSThresholdMax = TypedRMSMaximum(FromUi(page->LabeledEditMaxRMS->text()));
    connect(TabSheetOptions->LabeledEditLineDirectionFile, &LabeledEdit::doubleClicked, this,
            [this] { ChooseFileForEdit(TabSheetOptions->LabeledEditLineDirectionFile, "*.*"); });
}

// ---- Colouring switches ----

void TMainForm::LogResistivity1Click()
{
    Data->LogResistivity = LogResistivity1->isChecked();
    MarkAllSectionsForRedraw();
    Data->InvalidateHistograms();
    if (const AEMDataSet *central = Data->GetDataSet(View.CentralLine())) {
        const ModelSection &c = *central->Section();
        const bool log = Data->LogResistivity;
        const bool locked = PanelResRange->Locked();
        const float lo = log ? (locked ? c.ClipMinLogRes : c.MinLogRes) : (locked ? c.ClipMinRes : c.MinRes);
        const float hi = log ? (locked ? c.ClipMaxLogRes : c.MaxLogRes) : (locked ? c.ClipMaxRes : c.MaxRes);
        PanelResRange->SetTexts(FloatSettingText(lo), FloatSettingText(hi));
    }
    PanelResRange->ShowMode(Data->LogResistivity);
    RedrawView();
}

void TMainForm::InvertColour1Click()
{
    MarkAllSectionsForRedraw();
    RedrawView();
}

void TMainForm::HistogramEqualise1Click()
{
    Data->InvalidateHistograms();
    MarkAllSectionsForRedraw();
    RedrawView();
}

void TMainForm::ThematicColour1Click()
{
    MarkAllSectionsForRedraw();
    RedrawView();
}

void TMainForm::ColourByLayer1Click()
{
    MarkAllSectionsForRedraw();
    RedrawView();
}

void TMainForm::ShowLayers1Click()
{
    Globals.ShowLayers = ShowLayers1->isChecked();
    MarkAllSectionsForRedraw();
    RedrawView();
}

void TMainForm::ShowScaleBars1Click()
{
    PanelXScale->setVisible(ShowScaleBars1->isChecked());
    PanelYScale->setVisible(ShowScaleBars1->isChecked());
}

void TMainForm::RibbonWidth1Click(QAction *item)
{
    // The drawing takes the width unsigned: below 1 it would wrap to a ribbon 65535 pixels wide.
    SetRibbonWidth(std::max(1, RibbonWidth + TagOf(item)));
    MarkAllSectionsForRedraw();
    RedrawView();
}

// ---- The range panel ----

bool TMainForm::TypedLimits(float &lo, float &hi) const
{
    const AEMDataSet *central = Data->GetDataSet(View.CentralLine());
    if (!central)
        return false;
    const ModelSection &c = *central->Section();
    const bool log = Data->LogResistivity;
    const float min = log ? c.MinLogRes : c.MinRes, max = log ? c.MaxLogRes : c.MaxRes;
    lo = PanelResRange->EditedMin(min);
    hi = PanelResRange->EditedMax(max);
    // A line that never read a value keeps its starting extents, upside down by design: limits that
    // are only those were typed by no one.
    return !(min > max && lo == min && hi == max);
}

void TMainForm::ResRangeButtonClicked(int tag)
{
    if (Data->LineCount() == 0)
        return;
    const AEMDataSet *central = Data->GetDataSet(View.CentralLine());
    if (tag != 1) {
        float lo = 0, hi = 0;
        // A range upside down would colour every line the wrong way round: refused, the panel stays.
        if (TypedLimits(lo, hi) && !TypedRangeInOrder(lo, hi)) {
            ShowError("The minimum " + FloatSettingText(lo) + " is above the maximum " +
                          FloatSettingText(hi) + ": the colour range was not changed.",
                      "Section Colour Settings");
            return;
        }
        PanelResRange->AcceptTyped();
    }
    PanelResRange->FollowButton(tag);
    // "Cancel" leaves the limits in use as they were: the cancelled texts stay in the edits to be
    // applied again or not, but no later drawing takes them; the drawing below shows the legend.
    if (tag != 1 && central)
        ApplyTypedResRange();
    else if (tag != 1)
        DrawLegends();
    MarkAllSectionsForRedraw();
    SaveAndRedraw();
}

void TMainForm::ButtonResetResRangeClick()
{
    PanelResRange->SetLocked(false);
    Data->InvalidateHistograms();
    if (AEMDataSet *central = Data->GetDataSet(View.CentralLine())) {
        central->Section()->ResetClipRanges();
        MarkAllSectionsForRedraw();
        RedrawView();
    }
}

void TMainForm::ButtonHideShowHistogramClick()
{
    RedrawView();
}

void TMainForm::MinResEditKeyDown()
{
    Data->InvalidateHistograms();
}

// ---- Legend and scale bars ----

void TMainForm::DrawLegends()
{
    const int width = ImageColorBar->width();
    const TColor face = FromQColor(QApplication::palette().color(QPalette::Button));
    QImage &picture = ImageColorBar->NewPicture(ToQColor(face));
    QPainter painter(&picture);
    const bool log = Data && Data->LogResistivity;
    const std::vector<std::string> &stops = Globals.ThematicColours.Stops;
    AEMDataSet *central = Data ? Data->GetDataSet(View.CentralLine()) : nullptr;
    if (ThematicColour1->isChecked() && log && !stops.empty()) {
        PaintLegend(painter, width, picture.height(), face, ThematicLegendBoxes(stops, width), {});
    } else if (central) {
        ModelSection &c = *central->Section();
        const float lo = log ? c.ClipMinLogRes : c.ClipMinRes;
        const float hi = log ? c.ClipMaxLogRes : c.ClipMaxRes;
        PanelResRange->ShowRange(lo, hi);
        PaintLegend(painter, width, picture.height(), face,
                    TableLegendBoxes(c.Colours, InvertColour1->isChecked()),
                    RangeLegendTexts(FloatToStrWidth(lo, 0, 5), FloatToStrWidth(hi, 0, 5), log));
        PanelResRange->ShowMode(log);
        // The histogram of the panel is the central line's.
        if (!PanelResRange->HistogramChart->isHidden() && c.Loaded) {
            c.PlotHistogram(PanelResRange->HistogramChart->Chart(), 35, log);
            PanelResRange->HistogramChart->Refresh();
        }
    } else {
        PaintLegend(painter, width, picture.height(), face, {}, {});
    }
}

void TMainForm::DrawScaleBars()
{
    const AEMDataSet *central = Data->GetDataSet(View.CentralLine());
    if (!central)
        return;
    const ModelSection &c = *central->Section();
    const int W = central->SectionImage.width();
    const double ppi = ScreenPixelsPerInch();
    {
        QImage &picture = XScaleImage->NewPicture(Qt::gray);
        const int Ws = picture.width();
        const double s0 = c.XToStation(0), s1 = c.XToStation(W), s2 = c.XToStation(Ws - 10);
        QPainter painter(&picture);
        PaintHorizontalScaleBar(painter, Ws, picture.height(),
                                ScaleBarText(s2 - s0, MapScaleDenominator(s1 - s0, W, ppi)));
    }
    {
        QImage &picture = YScaleImage->NewPicture(Qt::gray);
        const int Hs = picture.height();
        const double r0 = c.YToRL(0), r1 = c.YToRL(W), r2 = c.YToRL(Hs - 10);
        QPainter painter(&picture);
        PaintVerticalScaleBar(painter, picture.width(), Hs,
                              ScaleBarText(r0 - r2, MapScaleDenominator(r0 - r1, W, ppi)));
    }
}

void TMainForm::ImageColorBarMouseUp(Qt::MouseButton button)
{
    if (button != Qt::MiddleButton)
        return;
    if (PageControl1->currentWidget() != TabSheetTools) {
        PageControl1->setCurrentWidget(TabSheetTools);
        PageControl2->setCurrentWidget(TabSheet4Colouring);
    } else {
        PageControl1->setCurrentWidget(TabSheet1Line);
    }
}

// ---- Value bars ----

void TMainForm::ValueBarEnabled(int bar, QAction *item, float blue, float red)
{
    ColourBarRange &range = Globals.ColourBars[static_cast<size_t>(bar)];
    range.On = item->isChecked();
    if (!range.RangeSet) {
        range.Min = blue;
        range.Max = red;
    }
    MarkAllSectionsForRedraw();
    RedrawView();
}

void TMainForm::MenuConductanceBarEnabledClick()
{
    BoldColourLabel(StatusPanels->LabelSBCT, MenuConductanceBarEnabled->isChecked());
    ValueBarEnabled(0, MenuConductanceBarEnabled, 0.0f, 40.0f);
}

void TMainForm::MenuRMSBarEnabledClick()
{
    BoldColourLabel(StatusPanels->LabelRMSSB, MenuRMSBarEnabled->isChecked());
    // Its range is the error threshold, so it has none of its own.
    Globals.ColourBars[1].On = MenuRMSBarEnabled->isChecked();
    MarkAllSectionsForRedraw();
    RedrawView();
}

void TMainForm::MenuTauBarEnabledClick()
{
    ValueBarEnabled(2, MenuTauBarEnabled, 0.0f, 1.0f);
}

void TMainForm::ValueBarSetRange(int bar, float blue, float red)
{
    ColourBarRange &range = Globals.ColourBars[static_cast<size_t>(bar)];
    if (!range.RangeSet) {
        range.Min = blue;
        range.Max = red;
    }
    TMinMaxForm dialog(this);
    dialog.SetRange(range.Min, range.Max);
    if (ExecModal(dialog) == QDialog::Accepted) {
        range.Min = dialog.GetMin();
        range.Max = dialog.GetMax();
        range.RangeSet = true;
    }
    MarkAllSectionsForRedraw();
    RedrawView();
}

void TMainForm::MenuCTBarSetRangeClick()
{
    ValueBarSetRange(0, 0.0f, 40.0f);
}

void TMainForm::MenuTAUBarSetRangeClick()
{
    ValueBarSetRange(2, 0.0f, 1.0f);
}

void TMainForm::MenuUpdateConductanceBarClick()
{
    if (!ColourBarsEnabled(Globals.ColourBars))
        return;
    MarkAllSectionsForRedraw();
    RedrawView();
}

void TMainForm::LabelSBCTDblClick()
{
    MenuConductanceBarEnabled->setChecked(!MenuConductanceBarEnabled->isChecked());
    MenuConductanceBarEnabledClick();
}

void TMainForm::LabelSBCTMouseUp(Qt::MouseButton button)
{
    if ((button == Qt::RightButton || button == Qt::MiddleButton) &&
        PageControl1->currentWidget() == TabSheet1Line)
        MenuCTBarSetRangeClick();
}

void TMainForm::LabelRMSSBClick()
{
    MenuRMSBarEnabled->setChecked(!MenuRMSBarEnabled->isChecked());
    MenuRMSBarEnabledClick();
}

// ---- Error threshold ----

void TMainForm::ShowRMSThreshold(bool on)
{
    Globals.RMSThresholdOn = on;
    HideaboveRMSerror1->setChecked(on);
    BoldColourLabel(StatusPanels->LabelRMSErrorThreshold, on);
    StatusPanels->EditRMSThresholdValue->setVisible(on);
    StatusPanels->TrackBarRMSThreshold->setVisible(on);
    TrackBarRMSThresholdChange();
    ColouringPage *page = TabSheet4Colouring;
    Guarded(page->RadioGroupRMSColour, 1,
            [&] { page->RadioGroupRMSColour->setItemIndex(Globals.RMSColour); });
    Guarded(page->CheckBoxSkipRMS, 1, [&] { page->CheckBoxSkipRMS->setChecked(Globals.RMSAutoInterpSkip); });
}

void TMainForm::HideaboveRMSerror1Click()
{
    MarkAllSectionsForRedraw();
    ShowRMSThreshold(HideaboveRMSerror1->isChecked());
}

void TMainForm::LabelRMSErrorThresholdDblClick()
{
    HideaboveRMSerror1->setChecked(!HideaboveRMSerror1->isChecked());
    ShowRMSThreshold(HideaboveRMSerror1->isChecked());
}

void TMainForm::TrackBarRMSThresholdChange()
{
    QSlider *track = StatusPanels->TrackBarRMSThreshold;
    if (IsGuarded(track))
        return;
    Globals.RMSThreshold = static_cast<float>(track->value() * 0.01);
    char hint[64];
    std::snprintf(hint, sizeof hint, "RMS Threshold: %.2f", static_cast<double>(Globals.RMSThreshold));
    track->setToolTip(QString::fromLatin1(hint));
    MarkAllSectionsForRedraw();
    RedrawView();
    QLineEdit *edit = StatusPanels->EditRMSThresholdValue;
    Guarded(edit, 1, [&] { edit->setText(ToUi(FloatSettingText(Globals.RMSThreshold))); });
}

void TMainForm::EditRMSThresholdValueChange()
{
    QLineEdit *edit = StatusPanels->EditRMSThresholdValue;
    if (IsGuarded(edit))
        return;
    // The next drawing uses a typed threshold; typing alone redraws nothing.
    if (const auto v = TypedRMSThreshold(FromUi(edit->text()), Globals.RMSThreshold)) {
        Globals.RMSThreshold = *v;
        QSlider *track = StatusPanels->TrackBarRMSThreshold;
        Guarded(track, 1, [&] { track->setValue(RMSTrackPosition(*v)); });
    }
}

void TMainForm::LabelSBAutoDblClick()
{
    AutoInterpolate1->setChecked(!AutoInterpolate1->isChecked());
    InterpolationCommands->ShowAutoInterpolateState();
    RedrawView();
}

// ---- Start-up ----

void TMainForm::ShowColourSettings()
{
    LogResistivity1->setChecked(Data->LogResistivity);
    PanelResRange->ShowMode(Data->LogResistivity);
    ShowLayers1->setChecked(Globals.ShowLayers);
    ShowScaleBars1Click();
    TabSheet4Colouring->ShowSettings();
    QSlider *track = StatusPanels->TrackBarRMSThreshold;
    Guarded(track, 1, [&] {
        track->setMaximum(RMSTrackPosition(Globals.RMSThresholdMax));
        track->setValue(RMSTrackPosition(Globals.RMSThreshold));
    });
    ShowRMSThreshold(Globals.RMSThresholdOn);
}
