// The section-range save that follows every redraw of the sections (budget: under 2 ms), when the
// ranges are unchanged (the usual redraw after an edit of nodes) and when they changed (a new colour
// range or view window, which rewrites the project settings file and the changed registry values).

#include "app/aeminterp.h"
#include "app/settingskeys.h"
#include "model/aeminterpdata.h"
#include "model/modelsection.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>

namespace {

// A form with one displayed line and a project file of a realistic size (about 300 keys).
struct Project {
    QTemporaryDir dir;
    QTemporaryDir registry;
    TMainForm form;
    Project()
    {
        qputenv("KORVEL_SETTINGS_DIR", registry.path().toUtf8());
        form.FormCreate();
        form.CurrentFolder = dir.path().toStdString();
        std::ofstream ini(form.ProjectSettingsPath(), std::ios::binary);
        for (int i = 0; i < 300; ++i)
            ini << "Other.Key" << i << "=value " << i << "\r\n";
        ini.close();
        form.Data->AddDataSet("L1010.cdi");
        form.View.SetLines({0}, 0);
        form.SaveSettings();
    }
};

void BM_SaveSectionRangesUnchanged(benchmark::State &state)
{
    Project p;
    for (auto _ : state)
        p.form.SaveSectionRanges();
}
BENCHMARK(BM_SaveSectionRangesUnchanged)->Unit(benchmark::kMicrosecond);

void BM_SaveSectionRangesChanged(benchmark::State &state)
{
    Project p;
    ModelSection *section = p.form.Data->GetDataSet(0)->Section();
    float max = 1000;
    for (auto _ : state) {
        section->ClipMaxRes = (max += 1);
        p.form.SaveSectionRanges();
    }
}
BENCHMARK(BM_SaveSectionRangesChanged)->Unit(benchmark::kMicrosecond);

} // namespace
