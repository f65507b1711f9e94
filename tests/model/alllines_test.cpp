// The all-lines runner reads each line on its own, hands it to the step and adds up what the steps
// report: lines done, lines skipped with their reasons, rows and files.

#include "model/aeminterpdata.h"
#include "model/alllines.h"
#include "model/globalobject.h"
#include "model/modelsection.h"
#include "platform/progress.h"
#include "tests/support/democopy.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Counters start at -1 so that a call that never came cannot pass for a zero, and Finish is
// counted so that a second call would show.
struct CountingProgress : Progress {
    int maximum = -1, last = -1, finished = 0;
    void Start(int m) override { maximum = m; }
    void Set(int p) override { last = p; }
    void Finish() override { ++finished; }
};

} // namespace

TEST(AllLines, EachLineIsReadForItsStepAndTheOutcomesAddUp)
{
    ResetDisplaySettings();
    ScriptedInteraction ui;
    const DemoCopy demo;
    TempFolder out;
    // The file exists but holds no section, so this line gets past the check for missing files and
    // is skipped for having no stations.
    WriteBytes(out / "L9999.cdi", "this is not a section file\n");
    AllLinesOptions options;
    options.Read = ReadOptionsFrom(Globals);
    // With EveryStation set this interval must have no effect: each section still arrives with its
    // full 300 stations.
    options.Read.SampleInterval = 7;
    options.EveryStation = true;
    CountingProgress progress;
    std::vector<std::string> captions;
    std::vector<size_t> stations;
    const AllLinesReport report = RunAllLines(
        demo.Path(), {"L1000.cdi", "Missing.cdi", out / "L9999.cdi", "L1010.cdi", "L1020.cdi"}, options,
        [&](const LineJob &job) {
            stations.push_back(job.Section->Stations.size());
            if (job.LineName == "1020")
                throw std::runtime_error("disk full");
            // Both finished lines name all.csv, and the report lists it once: four names told,
            // three kept.
            return LineOutcome{true, {}, 10, {out / "all.csv", out / ("line" + job.LineName + ".csv")}};
        },
        &progress,
        [&](int done, int count, const std::string &caption) {
            captions.push_back(std::to_string(done) + "/" + std::to_string(count) + " " + caption);
            return true;
        });

    EXPECT_EQ(stations, (std::vector<size_t>{300, 300, 300})); // every station, whatever the interval
    EXPECT_EQ(report.LinesDone, 2);
    // Two finished lines of 10 rows; the line whose step threw adds nothing.
    EXPECT_EQ(report.Rows, 20);
    EXPECT_EQ(report.FilesWritten,
              (std::vector<std::string>{out / "all.csv", out / "line1000.csv", out / "line1010.csv"}));
    ASSERT_EQ(report.Skipped.size(), 3u);
    // A line that gave no section goes by its file name without the extension, while one whose
    // step threw goes by its line number and the exception's text.
    EXPECT_EQ(report.Skipped[0], (std::pair<std::string, std::string>{"Missing", "the file is missing"}));
    EXPECT_EQ(report.Skipped[1],
              (std::pair<std::string, std::string>{"L9999", "the line holds no stations"}));
    EXPECT_EQ(report.Skipped[2], (std::pair<std::string, std::string>{"1020", "disk full"}));
    EXPECT_EQ(captions.front(), "1/5 1000");
    EXPECT_EQ(captions.back(), "5/5 1020");
    // Progress counts skipped lines too, so it runs to 5 with two lines done.
    EXPECT_EQ(progress.maximum, 5);
    EXPECT_EQ(progress.last, 5);
    EXPECT_EQ(progress.finished, 1);
    EXPECT_NE(report.Summary().find("2 lines done, 3 skipped, 20 rows written\n"), std::string::npos);
    ResetDisplaySettings();
}

TEST(AllLines, WithoutModelsTheStepGetsPathsAndTheCaptionCanStopTheRun)
{
    const DemoCopy demo;
    std::vector<std::string> paths;
    const AllLinesReport report = RunAllLines(
        demo.Path(), {"L1000.cdi", "/elsewhere/L1010.mdb", "L1020.cdi"},
        AllLinesOptions{false, {}, false, false, false},
        [&](const LineJob &job) {
            // The options ask for no models, so the step has to work from the path alone.
            EXPECT_EQ(job.Section, nullptr);
            paths.push_back(job.Path);
            return LineOutcome{};
        },
        nullptr, [](int done, int, const std::string &) { return done < 2; });
    // A bare name is joined to the project folder and an absolute path is kept. The caption
    // refuses at 2, yet the second line is still done and counted; the third is never begun.
    EXPECT_EQ(paths, (std::vector<std::string>{demo.Path() + "/L1000.cdi", "/elsewhere/L1010.mdb"}));
    EXPECT_EQ(report.LinesDone, 2);
    EXPECT_TRUE(report.Cancelled);
}
