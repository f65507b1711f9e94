// The review link: the station under the cursor on a section drives the decay review window, and the
// cursor steps one station at a time by key.

#include "app/aeminterp.h"
#include "app/aemmultireviewprofile.h"
#include "app/aemreviewdecay.h"
#include "app/sectionimage.h"
#include "core/inlines.h"
#include "model/aeminterpdata.h"
#include "model/emprofile.h"
#include "model/globalobject.h"
#include "model/modelsection.h"

#include <QAction>
#include <QMenu>

void TMainForm::ConnectReviewLink()
{
    EMDecayShow = new QAction(QStringLiteral("&Decay Plots"), this);
    EMDecayShow->setObjectName(QStringLiteral("EMDecayShow"));
    EMDecayShow->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    ViewMenu->addSeparator();
    ViewMenu->addAction(EMDecayShow);
    connect(EMDecayShow, &QAction::triggered, this, &TMainForm::EMDecayShowClick);
    // "," and "." step the cursor station while a review window is open; an edit with the focus
    // keeps its own keys.
    for (const char *key : {",", "."}) {
        auto *step = new QAction(this);
        step->setObjectName(QLatin1String(key[0] == ',' ? "StepStationBackKey" : "StepStationForwardKey"));
        step->setShortcut(QKeySequence(QLatin1String(key)));
        addAction(step);
        connect(step, &QAction::triggered, this, [this, key] { FormKeyPress(QLatin1Char(key[0])); });
    }
}

void TMainForm::ApplyDecayFit(const EMDecay &fitted)
{
    // The line's own decay shows the last fit made, as the section's time-constant read-out does.
    AEMDataSet *ds = Data->GetDataSet(CursorLine);
    eMProfile *profile = ds ? ds->Section()->EMProfile.get() : nullptr;
    if (!profile)
        return;
    for (EMDecay &d : profile->Decays)
        if (d.Station == fitted.Station && d.Component == fitted.Component) {
            d.Tau = fitted.Tau;
            d.TauAlt = fitted.TauAlt;
            d.ChFrom = fitted.ChFrom;
            d.ChTo = fitted.ChTo;
            d.ChToAlt = fitted.ChToAlt;
            return;
        }
}

void TMainForm::EMDecayShowClick()
{
    if (!AEMDecayForm)
        return;
    // The review windows are made after this window: linked at their first showing.
    connect(AEMDecayForm, &TAEMDecayForm::StepBack, this, &TMainForm::StepStationBack, Qt::UniqueConnection);
    connect(AEMDecayForm, &TAEMDecayForm::StepForward, this, &TMainForm::StepStationForward,
            Qt::UniqueConnection);
    connect(AEMDecayForm, &TAEMDecayForm::DecayFitted, this, &TMainForm::ApplyDecayFit, Qt::UniqueConnection);
    const AEMDataSet *ds = Data->GetDataSet(View.CentralLine());
    const eMProfile *profile = ds ? ds->Section()->EMProfile.get() : nullptr;
    DecayChannelCount = profile && profile->ChannelCount > 0 ? profile->ChannelCount : 1;
    AEMDecayForm->show();
    AEMDecayForm->raise();
    AEMDecayForm->SetChannelCount(DecayChannelCount);
}

bool TMainForm::IsDecayReviewOpen() const
{
    return (AEMDecayForm && AEMDecayForm->isVisible()) ||
           (AEMMultiProfileForm && AEMMultiProfileForm->isVisible());
}

bool TMainForm::FeedReviewWindows(int32_t station, int L)
{
    const AEMDataSet *ds = Data->GetDataSet(L);
    if (!ds)
        return false;
    const ModelSection &s = *ds->Section();
    if (AEMDecayForm && AEMDecayForm->isVisible() && station != CursorStation) {
        const int channels = s.EMProfile ? s.EMProfile->ChannelCount : 0;
        // Another line may come from another system with another number of channels.
        if (channels > 0 && channels != AEMDecayForm->ChannelCount())
            AEMDecayForm->SetChannelCount(channels);
        AEMDecayForm->ShowStation(s, station, Globals.Component);
    }
    if (station != CursorStation)
        FeedMultiDecays(station, L);
    CursorX = s.StationToX(station);
    CursorStation = station;
    return true;
}

bool TMainForm::ReviewStationAtX(int32_t x, int L, bool forward)
{
    if (!Data->IsValid(L) || !IsDecayReviewOpen())
        return false;
    RedrawSection(L);
    const ModelSection &s = *Data->GetDataSet(L)->Section();
    int32_t station = s.NearestStation(s.XToStation(x), !forward);
    if (station == CursorStation)
        station = s.NearestStation(AddSaturated(station, forward ? 1 : -1), !forward);
    return FeedReviewWindows(station, L);
}

int32_t TMainForm::ReviewAtStation(int32_t station)
{
    const AEMDataSet *ds = Data->GetDataSet(CursorLine);
    if (!ds)
        return station;
    const int32_t s = ds->Section()->NearestStation(station, true);
    FeedReviewWindows(s, CursorLine);
    return s;
}

void TMainForm::StepStationForward()
{
    ++CursorX;
    if (ReviewStationAtX(CursorX, CursorLine, true)) {
        Data->DrawCursorLine(CursorX, CursorLine);
        ShowSectionPicture(CursorLine);
    }
}

void TMainForm::StepStationBack()
{
    --CursorX;
    if (ReviewStationAtX(CursorX, CursorLine, false)) {
        Data->DrawCursorLine(CursorX, CursorLine);
        ShowSectionPicture(CursorLine);
    }
    // The status read-out follows the cursor, on the cursor's own line.
    if (SectionImage *image = SectionImageOf(CursorLine); image && image->isVisible())
        ImageSectionMouseMove(image, Qt::NoButton, Qt::NoModifier, CursorX, 20);
}

bool TMainForm::FormKeyPress(QChar key)
{
    if (key == QLatin1Char(','))
        StepStationBack();
    else if (key == QLatin1Char('.'))
        StepStationForward();
    else
        return false;
    return true;
}
