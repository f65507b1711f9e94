// The review link to the multi-profile and grid-sample windows: their feeds on a new line or station,
// their showing from the View menu, the component choice, and centring the view on a station.

#include "app/aemgridsample.h"
#include "app/aeminterp.h"
#include "app/aemmultireviewprofile.h"
#include "app/linetoolbar.h"
#include "app/sectionimage.h"
#include "core/ui/chartlib.h"
#include "model/aeminterpdata.h"
#include "model/emprofile.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "platform/uitext.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// The cursor's line once it is a shown line, else the central one: before the mouse has been over a
// section the cursor's line is the list's first, maybe not shown.
int ReviewedLine(const AEMData &data, int cursorLine, int central)
{
    const AEMDataSet *ds = data.GetDataSet(cursorLine);
    return ds && ds->Loaded ? cursorLine : central;
}

bool SameComponentName(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

void TMainForm::ConnectProfileWindows()
{
    EMProfilePlots1 = new QAction(QStringLiteral("E&M Profile Plots"), this);
    EMProfilePlots1->setObjectName(QStringLiteral("EMProfilePlots1"));
    EMProfilePlots1->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    GridSamplePlots1 = new QAction(QStringLiteral("Grid Sample Plots"), this);
    GridSamplePlots1->setObjectName(QStringLiteral("GridSamplePlots1"));
    ViewMenu->addAction(EMProfilePlots1);
    ViewMenu->addAction(GridSamplePlots1);
    connect(EMProfilePlots1, &QAction::triggered, this, &TMainForm::EMProfilePlots1Click);
    connect(GridSamplePlots1, &QAction::triggered, this, &TMainForm::GridSamplePlots1Click);
    connect(ToolBar1->ComboBoxComponents, &QComboBox::currentIndexChanged, this,
            &TMainForm::ComboBoxComponentsChange);
}

void TMainForm::LinkProfileWindows()
{
    // The windows are made after this one: linked at their first showing.
    if (AEMMultiProfileForm) {
        auto *f = AEMMultiProfileForm;
        connect(f, &TAEMMultiProfileForm::StepBack, this, &TMainForm::StepStationBack, Qt::UniqueConnection);
        connect(f, &TAEMMultiProfileForm::StepForward, this, &TMainForm::StepStationForward,
                Qt::UniqueConnection);
        connect(f, &TAEMMultiProfileForm::RefreshRequested, this, &TMainForm::RefreshProfileWindow,
                Qt::UniqueConnection);
        connect(f, &TAEMMultiProfileForm::StationPicked, this, &TMainForm::ProfileStationPicked,
                Qt::UniqueConnection);
        connect(f, &TAEMMultiProfileForm::CentreOnStation, this, &TMainForm::CentreViewOnStation,
                Qt::UniqueConnection);
        connect(f, &TAEMMultiProfileForm::Closed, this, &TMainForm::ProfileWindowClosed,
                Qt::UniqueConnection);
    }
    if (AEMGridSampleForm)
        connect(AEMGridSampleForm, &TAEMGridSampleForm::StationPicked, this,
                &TMainForm::GridSampleStationPicked, Qt::UniqueConnection);
}

void TMainForm::EMProfilePlots1Click()
{
    if (!AEMMultiProfileForm)
        return;
    LinkProfileWindows();
    AEMMultiProfileForm->SyncPanelChecks();
    AEMMultiProfileForm->show();
    AEMMultiProfileForm->raise();
    ProfileMarkersMade = false;
    ProfilesDirty = true;
    FeedProfileWindow(ReviewedLine(*Data, CursorLine, View.CentralLine()));
}

void TMainForm::ProfileWindowClosed()
{
    if (AEMMultiProfileForm)
        AEMMultiProfileForm->SyncPanelChecks();
    ProfileMarkersMade = false;
}

void TMainForm::GridSamplePlots1Click()
{
    if (!AEMGridSampleForm)
        return;
    LinkProfileWindows();
    AEMGridSampleForm->SyncPanelChecks();
    AEMGridSampleForm->show();
    AEMGridSampleForm->raise();
    GridSampleLine = -1;
    FeedGridSampleWindow(CursorStation, ReviewedLine(*Data, CursorLine, View.CentralLine()));
}

bool TMainForm::IsGridSampleOpen() const
{
    return AEMGridSampleForm && AEMGridSampleForm->isVisible();
}

void TMainForm::ResetLinkedWindowState()
{
    if (AEMMultiProfileForm)
        AEMMultiProfileForm->SourceChart = 0;
    if (AEMGridSampleForm)
        AEMGridSampleForm->SourceChart = 0;
}

void TMainForm::FeedMultiDecays(int32_t station, int L)
{
    TAEMMultiProfileForm *f = AEMMultiProfileForm;
    if (!f)
        return;
    f->CursorStation = station;
    const AEMDataSet *ds = Data->GetDataSet(L);
    if (ds && f->isVisible() && f->ShowDecayPlots()) {
        if (const eMProfile *profile = ds->Section()->EMProfile.get()) {
            profile->PlotMultiDecays(station, f->DecayData().data(), 4, Globals);
        } else {
            for (ChartData &c : f->DecayData())
                c.Series.clear();
        }
        f->ShowDecays();
        f->MatchDecayAxes();
    }
    FeedProfileWindow(L);
}

void TMainForm::FeedProfileWindow(int L)
{
    TAEMMultiProfileForm *f = AEMMultiProfileForm;
    if (!f)
        return;
    AEMDataSet *ds = Data->GetDataSet(L);
    if (ds && f->isVisible() && (L != ProfileLine || ProfilesDirty)) {
        ModelSection &s = *ds->Section();
        eMProfile *profile = s.EMProfile.get();
        auto &charts = f->ProfileData();
        for (size_t i = 0; i < charts.size(); ++i)
            charts[i].Visible = Globals.Profiles[i].Visible;
        if (profile) {
            // Before the first drawing there is no view range: every station is taken.
            const bool set = Data->ViewWindowSet;
            const auto first = set ? static_cast<int32_t>(std::trunc(Data->ViewMinStation)) : int32_t{-99999};
            const auto last = set ? static_cast<int32_t>(std::trunc(Data->ViewMaxStation)) : int32_t{-99999};
            profile->PlotProfiles(charts.data(), 4, first, last, Globals);
        } else {
            for (ChartData &c : charts) {
                c.Series.clear();
                c.Title = "No EM decays for line " + s.LineName;
            }
        }
        f->SetProfile(profile);
        f->ShowProfiles();
        f->MatchDecayAxes();
        f->RestoreSeriesActive();
        f->setWindowTitle(QStringLiteral("Inversion Profile Review: Line ") + ToUi(s.LineName));
        ProfileMarkersMade = true;
        ProfileLine = static_cast<int16_t>(L);
        ProfilesDirty = false;
    }
    for (QCustomPlot *chart : f->GetProfileCharts())
        f->DrawStationCursor(chart);
}

void TMainForm::RefreshProfileWindow()
{
    ProfilesDirty = true;
    FeedProfileWindow(ProfileLine >= 0 ? ProfileLine : View.CentralLine());
}

bool TMainForm::FeedGridSampleWindow(int32_t station, int L)
{
    TAEMGridSampleForm *f = AEMGridSampleForm;
    AEMDataSet *ds = Data->GetDataSet(L);
    if (f && ds && f->isVisible() && L != GridSampleLine) {
        auto &records = f->ProfileData();
        std::array<ChartSink *, 4> sinks{&records[0], &records[1], &records[2], &records[3]};
        ds->Section()->LoadGridOverlay(sinks, Globals.GridProfiles);
        f->ShowProfiles();
        f->MakeCursorImages();
        GridSampleLine = static_cast<int16_t>(L);
    }
    MoveGridSampleCursor(station);
    return true;
}

void TMainForm::MoveGridSampleCursor(int32_t station)
{
    TAEMGridSampleForm *f = AEMGridSampleForm;
    if (!f || !f->isVisible())
        return;
    f->CursorStation = station;
    for (QCustomPlot *chart : f->GetProfileCharts())
        f->DrawStationCursor(chart);
}

void TMainForm::ProfileStationPicked(int32_t station)
{
    if (AEMGridSampleForm)
        AEMGridSampleForm->SourceChart = 0;
    const int32_t s = ReviewAtStation(station);
    if (AEMMultiProfileForm)
        AEMMultiProfileForm->CursorStation = s;
    MoveGridSampleCursor(s);
}

void TMainForm::GridSampleStationPicked(int32_t station)
{
    if (AEMMultiProfileForm)
        AEMMultiProfileForm->SourceChart = 0;
    const int32_t s = ReviewAtStation(station);
    if (AEMGridSampleForm)
        AEMGridSampleForm->CursorStation = s;
    MoveGridSampleCursor(s);
}

void TMainForm::CentreViewOnStation(int32_t station)
{
    const int L = View.CentralLine();
    const AEMDataSet *ds = Data->GetDataSet(L);
    const SectionImage *image = SectionImageOf(L);
    if (!ds || !image)
        return;
    const ModelSection &section = *ds->Section();
    const int32_t s = section.NearestStation(station, false);
    const int32_t d = section.XToStation(section.StationToX(s) + image->width()) - s;
    Data->ViewMinStation = static_cast<float>(s - d / 2);
    Data->ViewMaxStation = static_cast<float>(s + d / 2);
    Data->ViewMinRL = std::trunc(Data->ViewMinRL);
    Data->ViewMaxRL = std::trunc(Data->ViewMaxRL);
    MarkAllSectionsForRedraw();
    RefreshView(true);
}

void TMainForm::SetLineComponents(const ModelSection &section)
{
    // "Default" is listed once, also when stations without a component of their own are counted.
    std::vector<std::string> names;
    for (const std::string &n : section.GetFieldNames())
        if (std::none_of(names.begin(), names.end(),
                         [&](const std::string &m) { return SameComponentName(m, n); }))
            names.push_back(n);
    if (AEMMultiProfileForm)
        AEMMultiProfileForm->SetComponents(names);
    QComboBox *combo = ToolBar1->ComboBoxComponents;
    const QString chosen = combo->currentText();
    combo->setProperty("Tag", 2);
    combo->clear();
    for (const std::string &n : names)
        combo->addItem(ToUi(n));
    combo->setEnabled(combo->count() > 1);
    combo->setProperty("Tag", 1);
    const int again = combo->findText(chosen);
    combo->setCurrentIndex(again >= 0 ? again : 0);
    ComboBoxComponentsChange();
    combo->setProperty("Tag", 0);
}

void TMainForm::ComboBoxComponentsChange()
{
    QComboBox *combo = ToolBar1->ComboBoxComponents;
    const int tag = combo->property("Tag").toInt();
    if (tag == 2)
        return;
    const std::string text = FromUi(combo->currentText());
    if (!text.empty()) {
        Globals.Component = text;
        ProfilesDirty = true;
    }
    if (tag == 1)
        return;
    // Every line holds its section in slot 0 alone: the chosen component filters the stations and
    // decays drawn, it never picks another slot.
    Globals.CurrentSlot = 0;
    RedrawSections();
    FeedProfileWindow(ProfileLine);
}
