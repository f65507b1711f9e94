#pragma once
// One command over every line of the project. Each line is read into a data set of its own, handed
// to the command's step and freed again, so memory holds one line at a time whatever the survey's
// size. The step says what it did; the runner adds it up, so that every all-lines command reports
// lines done, lines skipped with their reasons, rows and files written the same way.

#include "model/sectionstyle.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class AEMDataSet;
class ModelSection;
class Progress;

// What the step did with one line. A line that is not done is skipped, for the reason given.
struct LineOutcome {
    bool Done = true;
    std::string Reason;
    std::int64_t Rows = 0;
    std::vector<std::string> Files; // absolute paths written or appended to
    static LineOutcome Skipped(std::string reason) { return {false, std::move(reason), 0, {}}; }
};

// One line as the step sees it. Set and Section are null when the runner was asked not to read the
// lines; otherwise the line is loaded (a line that fails to load is skipped before the step).
struct LineJob {
    int Index = 0;
    int Count = 0;
    std::string Path; // the line's data file, absolute
    std::string LineName;
    AEMDataSet *Set = nullptr;
    ModelSection *Section = nullptr;
};

struct AllLinesReport {
    int LinesDone = 0;
    std::vector<std::pair<std::string, std::string>> Skipped; // line (name or file), reason
    std::int64_t Rows = 0;
    std::vector<std::string> FilesWritten; // each once, in the order first written
    bool Cancelled = false;

    bool AnySkipped() const { return !Skipped.empty(); }
    // "<n> lines done, <m> skipped, <r> rows written", then a line per skipped line with its reason.
    std::string Summary() const;
};

struct AllLinesOptions {
    // Read each line's model before its step (with Read); false hands the step the path only.
    bool LoadModel = true;
    // Read with these options; the sample interval is forced to 1 when EveryStation is set, so that
    // writers see all stations whatever the display shows.
    SectionReadOptions Read;
    bool EveryStation = false;
    // Keep each line's reader open during its step (database writers).
    bool KeepReader = false;
    // The view window is shared by all lines (as in the project's own data sets).
    bool ViewSet = false;
};

using LineStep = std::function<LineOutcome(const LineJob &)>;
// Told after each line: lines finished so far, line count, the caption (the line's name). Returning
// false stops the run after that line.
using LineCaption = std::function<bool(int done, int count, const std::string &caption)>;

// The paths are the lines' data files (absolute, or relative to projectFolder). The step runs once
// per line, in order; a step that throws skips its line with the exception's text.
AllLinesReport RunAllLines(const std::string &projectFolder, const std::vector<std::string> &linePaths,
                           const AllLinesOptions &options, const LineStep &step, Progress *progress = nullptr,
                           const LineCaption &caption = {});

// A line's data file as the runner opens it: relative names lie in the project folder.
std::string AbsoluteLinePath(const std::string &projectFolder, const std::string &path);

// True for a line file read through a database store (".mdb", SQLite) rather than a text reader.
bool IsDatabaseLineFile(const std::string &path);
// True for an Access line file (".mdb", case ignored): such a line takes its bearings from the
// project's line-direction table.
bool IsMdbLineFile(const std::string &path);
