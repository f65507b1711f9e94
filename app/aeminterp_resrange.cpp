// The colour range of the sections ("Section Colour Settings"): typed limits, locked for every line,
// or the central line's own range spread to the others at each redraw.

#include "app/aeminterp.h"

#include "core/inlines.h"
#include "model/aeminterpdata.h"
#include "model/modelsection.h"

#include <cmath>
#include <cstdio>

// Gives the loaded lines one common colour range, taken from the range panel. With the panel
// locked, the typed limits go straight to the lines. Unlocked, the central line's clip limits are
// first shown in the panel and then read back from it, so both ways end in the same loop in
// ApplyTypedResRange.
void TMainForm::SetResRanges1Click()
{
    PanelResRange->Toggle();
}

void TMainForm::ApplyResRanges()
{
    if (PanelResRange->Locked())
        ApplyTypedResRange();
    else
        ApplyCentralResRange();
}

void TMainForm::ApplyTypedResRange()
{
    if (Data->LineCount() == 0)
        return;
    const AEMDataSet *central = Data->GetDataSet(View.CentralLine());
    if (!central)
        return;
    const ModelSection &c = *central->Section();
    float lo = 0, hi = 0, loLog = 0, hiLog = 0;
    // In log mode the panel's numbers are exponents: 2 gives a linear limit of 100. Otherwise they
    // are linear, and 100 gives a log limit of 2. Both forms are set on a line, so they must
    // describe the same range.
    if (Data->LogResistivity) {
        loLog = PanelResRange->TypedMin(c.MinLogRes);
        hiLog = PanelResRange->TypedMax(c.MaxLogRes);
        lo = std::pow(10.0f, loLog);
        hi = std::pow(10.0f, hiLog);
    } else {
        lo = PanelResRange->TypedMin(c.MinRes);
        hi = PanelResRange->TypedMax(c.MaxRes);
        loLog = static_cast<float>(SafeLog10(lo));
        hiLog = static_cast<float>(SafeLog10(hi));
    }
    // With no measured range to go by, the lines get 0 to 1000, or 0 to 3 in log form.
    const bool neverMeasured = loLog == 1e9f || hiLog == -1e9f;
    for (int i = 0; i < Data->LineCount(); ++i) {
        AEMDataSet *line = Data->GetDataSet(i);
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
        s.ClipLocked = PanelResRange->Locked();
    }
}

void TMainForm::ApplyCentralResRange()
{
    if (PanelResRange->Locked())
        return;
    if (const AEMDataSet *central = Data->GetDataSet(View.CentralLine())) {
        const ModelSection &c = *central->Section();
        const bool log = Data->LogResistivity;
        PanelResRange->ShowRange(log ? c.ClipMinLogRes : c.ClipMinRes, log ? c.ClipMaxLogRes : c.ClipMaxRes);
    }
    ApplyTypedResRange();
}
