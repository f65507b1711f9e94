// No edit is lost to a crash: a process that saves surface edits in a loop is killed at random
// moments and started again, and every surface file it left is whole, never half old and half new.
// The test runs its own executable again, with the loop's folder in the environment, as that process.

#include "core/constants.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "tests/support/tempfolder.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

namespace {

constexpr const char *LoopFolderVariable = "KORVEL_SAVE_LOOP_FOLDER";
constexpr const char *SurfaceFileHeader =
    "Line,Station,RL,East,North,EndPoint,Original,EndPointMode,Resistivity,Depth,Layer,Conductance";

// Version v of a surface has NodesOf(v) nodes, all at RL v, so a file mixed from two versions shows.
int NodesOf(int version)
{
    return 20 + version % 37;
}

// The version a surface file holds: -1 when absent, -2 when it is not whole.
int VersionOf(const std::string &path)
{
    if (!std::filesystem::exists(path))
        return -1;
    const std::string text = ReadBytes(path);
    if (text.empty() || text.back() != '\n')
        return -2;
    std::istringstream lines(text);
    std::string line;
    // Rows end in CR LF.
    auto next = [&] {
        if (!std::getline(lines, line))
            return false;
        if (line.empty() || line.back() != '\r')
            return (line = "broken"), true;
        line.pop_back();
        return true;
    };
    if (!next() || line != SurfaceFileHeader)
        return -2;
    int version = -1, rows = 0;
    while (next()) {
        int station = 0;
        float rl = 0;
        if (std::sscanf(line.c_str(), "%*[^,],%d,%f,", &station, &rl) != 2 ||
            std::count(line.begin(), line.end(), ',') != 11)
            return -2;
        if (rows++ == 0)
            version = static_cast<int>(rl);
        if (static_cast<int>(rl) != version)
            return -2;
    }
    return rows == NodesOf(version) ? version : -2;
}

std::string SurfaceFile(const std::string &folder, int s)
{
    return folder + "/L1000.cdi" + std::string(InterpFileSuffixes[static_cast<size_t>(s)]);
}

// The process that is killed: reads the line with its surfaces, then edits and saves one surface
// after another, each save a new version, until it is killed (or a minute passes).
void SaveInALoop(const std::string &folder)
{
    ResetDisplaySettings();
    AEMData data;
    data.ProjectFolder = folder;
    data.AddDataSet("L1000.cdi");
    if (!data.LoadDataSet(0, data.ItemText(0), ReadOptionsFrom(Globals)))
        return;
    AEMDataSet &ds = *data.GetDataSet(0);
    int version = 0;
    for (int s = 0; s < 5; ++s)
        version = std::max(version, VersionOf(SurfaceFile(folder, s)) + 1);
    const int first = version;
    const ModelStations &stations = ds.Section()->Stations;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
        InterpLayer.Current = static_cast<int16_t>(version % 5);
        data.LoadInterpretation(0, false);
        InterpLine &work = *ds.Interp;
        work.Clear();
        for (int k = 0; k < NodesOf(version); ++k) {
            const modelStation &st = stations[static_cast<size_t>(k) % stations.size()];
            work.AddNode("", st.Station, static_cast<float>(version), st.East, st.North, 0, 0, 1, 0,
                         NullValue, NullValue, 1, 0);
        }
        work.Save();
        // Told after the first save, so that every run of the process has saved at least once.
        if (version++ == first)
            std::cout << "saving" << std::endl;
    }
}

} // namespace

TEST(SurfaceSaving, NoEditIsLostWhenKilled)
{
    if (const char *folder = std::getenv(LoopFolderVariable)) {
        SaveInALoop(folder);
        return;
    }
    TempFolder project;
    ASSERT_FALSE(project.Path().empty());
    const std::filesystem::path demo = std::filesystem::path(KORVEL_SOURCE_DIR) / "examples/demo";
    for (const char *name : {"L1000.cdi", "L1000.chn", "L1000.tem"})
        std::filesystem::copy_file(demo / name, std::filesystem::path(project.Path()) / name);

    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> delayMs(0, 100);
    int lastVersion = -1;
    const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    int kills = 0;
    // The first three kills happen however slowly a loaded machine starts the process; more as time allows.
    while (kills < 3 || (kills < 40 && std::chrono::steady_clock::now() < stop)) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(LoopFolderVariable), QString::fromStdString(project.Path()));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SurfaceSaving.NoEditIsLostWhenKilled")});
        ASSERT_TRUE(child.waitForStarted(10000));
        bool saving = false;
        while (!saving && child.waitForReadyRead(20000))
            saving = child.readAllStandardOutput().contains("saving");
        ASSERT_TRUE(saving) << child.readAllStandardError().toStdString();
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(10000));
        ++kills;

        int newest = -1;
        for (int s = 0; s < 5; ++s) {
            const int version = VersionOf(SurfaceFile(project.Path(), s));
            ASSERT_NE(version, -2) << "surface " << s + 1 << " is not whole after kill " << kills;
            newest = std::max(newest, version);
        }
        // Every restart reads what the last one saved and goes on from there.
        EXPECT_GE(newest, lastVersion);
        lastVersion = newest;
    }
    EXPECT_GE(lastVersion, kills - 1) << "the loop hardly saved before it was killed";
}
