// Loading one ".cdi" line of 5,000 stations of 30 layers (150,000 rows) with its ".tem" decays, as
// the main window loads a line (budget: at most a quarter of the time of pandas read_csv of the same
// file, both held to one core: sections_vs_pandas.sh runs both), and the memory the loaded line holds
// (budget: under 3 times the file's size). KORVEL_SECTION_FILE names the ".cdi" file; without it the
// generator beside the benchmarks writes one into a temporary folder.

#include "bench/benchline.h"
#include "model/aeminterpdb.h"
#include "model/emprofile.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/uitext.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string SectionFile;

uint64_t FileSize(const std::string &path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

// Bytes the section's own containers hold (capacity, not size: what the allocator gave them).
uint64_t SectionBytes(const ModelSection &s)
{
    uint64_t bytes = sizeof(ModelSection) + s.Stations.capacity() * sizeof(modelStation) +
                     s.Layers.capacity() * sizeof(layerDef) + s.Places.capacity() * sizeof(LayerPlace);
    for (const modelStation &st : s.Stations) {
        bytes += st.LayerRecords.capacity() * sizeof(LayDef);
        if (st.Component.capacity() > 15)
            bytes += st.Component.capacity();
    }
    const eMProfile &p = *s.EMProfile;
    bytes += sizeof(eMProfile) + p.Decays.capacity() * sizeof(EMDecay) + p.Times.capacity() * sizeof(EMTime);
    for (const EMDecay &d : p.Decays)
        bytes += d.Samples.capacity() * sizeof(EMDecayPoint) + d.Values.capacity() * sizeof(float);
    // Map nodes: the entry and about four words of tree links each.
    bytes += s.FlightHeightLine->Nodes.size() * (sizeof(std::pair<const int32_t, dot>) + 32);
    bytes += (s.LayerResRanges.size() + s.LayerLogResRanges.size()) *
             (sizeof(std::pair<const int32_t, MinMax>) + 32);
    return bytes;
}

uint64_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

bool LoadLine(ModelSection &section)
{
    section.FilePath = SectionFile;
    AEMDB reader(SectionFile);
    const bool loaded = reader.LoadLine(&section, Globals.CDISettings);
    section.ComputeExtents();
    return loaded;
}

void BM_LoadCdiLineWithTem(benchmark::State &state)
{
    Globals.CDISettings.Style = 0;
    size_t stations = 0, layers = 0, decays = 0;
    for (auto _ : state) {
        ModelSection section;
        if (!LoadLine(section)) {
            state.SkipWithError("the line did not load");
            return;
        }
        stations = section.Stations.size();
        layers = section.Layers.size();
        decays = section.EMProfile->Decays.size();
        benchmark::DoNotOptimize(section.Stations.data());
    }
    state.counters["stations"] = double(stations);
    state.counters["layers"] = double(layers);
    state.counters["decays"] = double(decays);
}
BENCHMARK(BM_LoadCdiLineWithTem)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The memory of loaded lines: what their containers hold, and how much the process grew for each of
// eight lines kept loaded together.
void BM_LoadedLineMemory(benchmark::State &state)
{
    Globals.CDISettings.Style = 0;
    constexpr int Lines = 8;
    double counted = 0, resident = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<ModelSection>> loaded;
        const uint64_t before = ResidentBytes();
        for (int i = 0; i < Lines; ++i) {
            loaded.push_back(std::make_unique<ModelSection>());
            LoadLine(*loaded.back());
        }
        resident = double(ResidentBytes() - before) / Lines;
        counted = double(SectionBytes(*loaded.front()));
    }
    std::string tem = SectionFile;
    tem.replace(tem.size() - 4, 4, ".tem");
    const double cdiBytes = double(FileSize(SectionFile));
    state.counters["cdi_MB"] = cdiBytes / 1e6;
    state.counters["tem_MB"] = double(FileSize(tem)) / 1e6;
    state.counters["held_MB"] = counted / 1e6;
    state.counters["rss_MB"] = resident / 1e6;
    state.counters["held_per_cdi"] = counted / cdiBytes;
    state.counters["rss_per_cdi"] = resident / cdiBytes;
}
BENCHMARK(BM_LoadedLineMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    UseBenchSettings();
    QCoreApplication app(argc, argv);
    return RunBenchmarksOnLine(argc, argv, "sections", SectionFile);
}
