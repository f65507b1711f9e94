// One annotation moved in a project of 300 lines holding 50 annotations each, with the plan map shown
// (the project's groups drawn into a 1200 x 900 picture): the work the release of the mouse does
// after the drag, from the moved annotation to the line's annotation file and the combined
// "_Annotation.csv" written and the plan drawn again (budget: under 30 ms). The section picture of the
// line is drawn as after any edit; bench_mouseedit times that. For comparison the same run times the
// groups read again from all 300 files, which an edit no longer does.
//
// Each file waits for the disk before it replaces the old one, so the edit is timed side by side in a
// folder on a disk (KORVEL_BENCH_DISK_DIR, else the temporary folder; the label names its file system)
// and in one in memory (/dev/shm, where a flush waits for nothing).

#include "model/annotline.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <linux/magic.h>
#include <sys/statfs.h>

namespace {

namespace fs = std::filesystem;

constexpr int Lines = 300;
constexpr int PerLine = 50;
// Of each line's annotations the first five are traced from line to line (groups 1 to 5, one member
// per line: polylines across the plan); the rest stand alone (group 0: circles).
constexpr int Traced = 5;
constexpr int32_t Palette[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};

struct Project {
    explicit Project(const fs::path &base) : folder(base / ("korvel_bench_annot_" + std::to_string(getpid())))
    {
        fs::create_directories(folder);
        for (int l = 0; l < Lines; ++l) {
            auto line = std::make_unique<AnnotLine>(Name(l));
            line->FileName = Path(l);
            for (int k = 0; k < PerLine; ++k) {
                const int32_t station = 1000 + k * 40;
                line->Add("", station, 100 - k % 7, 400000.0f + station * 10.0f, 7000000.0f + l * 200.0f,
                          false, static_cast<uint8_t>(k % 4), 60, 0,
                          static_cast<int16_t>(k < Traced ? k + 1 : 0), 100, 50, 100, 1, 1, Palette[k % 4],
                          Palette[(k + 1) % 4], std::string("annotation ").append(std::to_string(k)));
            }
            line->Save();
            lines.push_back(std::move(line));
        }
        map.CollectFiles(Files());
        for (const auto &[key, members] : map.annotMapList)
            for (const annot *a : members) {
                extents[0].Add(static_cast<float>(a->East));
                extents[1].Add(static_cast<float>(a->North));
            }
    }
    ~Project()
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    std::vector<std::pair<std::string, std::string>> Files() const
    {
        std::vector<std::pair<std::string, std::string>> files;
        for (int l = 0; l < Lines; ++l)
            files.emplace_back(Path(l), Label(l));
        return files;
    }
    std::string Path(int l) const { return (folder / (Label(l))).string(); }
    static std::string Name(int l)
    {
        char name[32];
        std::snprintf(name, sizeof name, "L%d", 1000 + l * 10);
        return name;
    }
    static std::string Label(int l) { return Name(l) + ".cdi-annotation.csv"; }
    void DrawPlan()
    {
        plan.fill(Qt::white);
        QPainter painter(&plan);
        map.DrawOnPlan(painter, extents, plan.width(), plan.height());
    }

    fs::path folder;
    std::vector<std::unique_ptr<AnnotLine>> lines;
    AnnotMap map;
    MinMaxMap extents;
    QImage plan{1200, 900, QImage::Format_RGB32};
};

enum Place { OnDisk, InMemory };

fs::path Base(Place place)
{
    if (place == InMemory)
        return "/dev/shm";
    const char *disk = std::getenv("KORVEL_BENCH_DISK_DIR");
    return disk && *disk ? fs::path(disk) : fs::temp_directory_path();
}

std::string FileSystemOf(const fs::path &folder)
{
    struct statfs st {};
    if (::statfs(folder.c_str(), &st) != 0)
        return "unknown";
    switch (st.f_type) {
    case TMPFS_MAGIC: return "tmpfs";
    case EXT4_SUPER_MAGIC: return "ext4";
    case XFS_SUPER_MAGIC: return "xfs";
    case BTRFS_SUPER_MAGIC: return "btrfs";
    default: return "other";
    }
}

std::unique_ptr<Project> TheProjects[2];
Project &P(Place place = OnDisk)
{
    if (!TheProjects[place])
        TheProjects[place] = std::make_unique<Project>(Base(place));
    return *TheProjects[place];
}

// The drag as the window makes it: the grabbed annotation deleted where it was and a copy added at
// the new place.
void Drag(AnnotLine &line, int k, int step)
{
    auto it = line.annotations.begin();
    std::advance(it, k % PerLine);
    annot moved = *it->second;
    it->second->Deleted = true;
    moved.RL += step;
    moved.Deleted = false;
    line.AddCopy(moved);
}

void BM_ReleaseToFilesAndPlan(benchmark::State &state)
{
    const auto place = static_cast<Place>(state.range(0));
    if (place == InMemory && FileSystemOf(Base(InMemory)) != "tmpfs") {
        state.SkipWithError("no file system in memory at /dev/shm");
        return;
    }
    Project &p = P(place);
    state.SetLabel(FileSystemOf(p.folder) + " " + p.folder.parent_path().string());
    int k = 0;
    for (auto _ : state) {
        const int l = (k * 37) % Lines;
        state.PauseTiming();
        Drag(*p.lines[static_cast<size_t>(l)], k, k % 2 == 0 ? 8 : -8);
        state.ResumeTiming();
        if (!p.lines[static_cast<size_t>(l)]->Save())
            state.SkipWithError("the line's file was not written");
        p.map.SetLineFrom(l, *p.lines[static_cast<size_t>(l)], Project::Label(l));
        if (!p.map.SaveCSV((p.folder / "_Annotation.csv").string()))
            state.SkipWithError("the combined file was not written");
        p.DrawPlan();
        ++k;
    }
    state.counters["grouped"] = p.map.MemberCount();
    state.counters["combined_bytes"] = static_cast<double>(fs::file_size(p.folder / "_Annotation.csv"));
}
BENCHMARK(BM_ReleaseToFilesAndPlan)->Arg(OnDisk)->Arg(InMemory)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The parts on their own.
void BM_PlanRedraw(benchmark::State &state)
{
    Project &p = P();
    for (auto _ : state)
        p.DrawPlan();
}
BENCHMARK(BM_PlanRedraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CombinedFileWrite(benchmark::State &state)
{
    Project &p = P();
    for (auto _ : state)
        p.map.SaveCSV((p.folder / "_Annotation.csv").string());
}
BENCHMARK(BM_CombinedFileWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The reference: the groups read again from every line's file after the edit.
void BM_GroupsReadFromAllFiles(benchmark::State &state)
{
    Project &p = P();
    const auto files = p.Files();
    for (auto _ : state)
        p.map.CollectFiles(files);
    state.counters["grouped"] = p.map.MemberCount();
}
BENCHMARK(BM_GroupsReadFromAllFiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (auto &project : TheProjects)
        project.reset();
    benchmark::Shutdown();
    return 0;
}
