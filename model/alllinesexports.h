#pragma once
// The exports over every line of the project: time constants, slices at constant RL or depth, the
// line models, conductance between surfaces and the decays' percent differences. Each output is begun
// at the start (so a folder that cannot be written is found before any line is read), gets its header
// once and the rows of each line after it, and takes the place of an earlier file only when complete.

#include "model/alllines.h"
#include "model/sectionstyle.h"

#include "core/myutils_files.h"
#include "core/replacingfiledevice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GlobalObject;

// One output written as the lines go, in place only when every write succeeded: a failed run leaves
// the file that was there before.
class StreamedExport {
public:
    explicit StreamedExport(std::string path);
    ~StreamedExport();
    StreamedExport(const StreamedExport &) = delete;
    StreamedExport &operator=(const StreamedExport &) = delete;
    // False, with the reason in Error(), when the file cannot be made.
    bool Open();
    bool Write(std::string_view text);
    // Bytes written so far, read back from the file being made.
    bool ReadBack(std::int64_t offset, char *into, size_t count);
    std::int64_t Size() const { return size_; }
    bool Commit();
    bool Failed() const { return !error_.empty(); }
    // "Error saving file: <path>" and the reason; empty while all went well.
    const std::string &Error() const { return error_; }
    const std::string &Path() const { return path_; }

private:
    void Fail(const std::string &reason = {});

    std::string path_;
    std::unique_ptr<ReplacingFileDevice> file_;
    // Gigabytes of rows go to the disk as they come, not into the page cache the lines are read from.
    std::unique_ptr<WritebackWindow> window_;
    std::int64_t size_ = 0;
    int readBack_ = -1;
    std::string error_;
};

// Seconds spent in the steps of a run other than reading the lines.
struct ExportTimes {
    double Compute = 0;
    double Write = 0;
};

struct ExportResult {
    AllLinesReport Lines;
    // Each failed write, naming its file; a run with any is not complete.
    std::vector<std::string> Errors;
    // What the reading and the writers reported about single lines, each text once, in order.
    std::vector<std::string> Warnings;
    std::vector<std::string> Files; // written whole
    ExportTimes Times;
    bool Written() const { return Errors.empty() && !Files.empty(); }
};

// ---- Time constants ----
// Lines first to last - 1 from the spin boxes' values (counted from 1; 0 means the first or the
// last line), the end held to the line count.
struct LineRange {
    int First = 0;
    int Last = 0;
    bool Empty() const { return First >= Last; }
};
LineRange TauLineRange(int startIndex, int endIndex, int lineCount);
// "TAU_CH_03_12_File001_to_045.csv": channels and files counted from 1.
std::string TauFileName(int fromChannel, int toChannel, const LineRange &range);

struct TauExportOptions {
    int FromChannel = 1; // counted from 1
    int ToChannel = 2;
    LineRange Range;
    SectionReadOptions Read;
    const GlobalObject *Settings = nullptr; // the decay fraction and the component filter
};
ExportResult ExportTimeConstants(const std::string &projectFolder, const std::vector<std::string> &lines,
                                 const TauExportOptions &options, const std::string &outPath,
                                 Progress *progress = nullptr, const LineCaption &caption = {});

// ---- Slices ----
struct SliceRange {
    int Min = 0;
    int Max = 0;
    int Interval = 1;
    std::vector<int> Values() const;
};
// The range typed into the three edits; the error message when it cannot be used (empty when it
// can). The in-memory variant wants max above min, the on-disk variant allows one slice.
std::string ReadSliceRange(const std::string &minText, const std::string &maxText,
                           const std::string &intervalText, bool inMemory, SliceRange &range);
// "RL_Slice_0070.csv", "Depth_Slice_-050.csv".
std::string SliceFileName(const std::string &typeCaption, int value);

struct SliceOptions {
    bool Depth = false; // constant depth below the ground, else constant RL
    std::string TypeCaption = "RL";
    bool InMemory = true; // every file written once at the end, else appended line by line
    std::string Folder;   // where the files go
    SectionReadOptions Read;
    PickOptions Pick;
};
// What a slice run tells as it goes.
struct SliceSteps {
    std::function<void(int value, const std::string &line)> ValueDone; // a value of a line is done
    std::function<void(int value)> Saving; // kept in memory: the file of a value is about to be written
};
ExportResult ExportSlices(const std::string &projectFolder, const std::vector<std::string> &lines,
                          const SliceOptions &options, const SliceRange &range, Progress *progress = nullptr,
                          const LineCaption &caption = {}, const SliceSteps &steps = {});

// ---- Line models ----
// The wide rows of lines with fewer layers than the widest line are filled with the null value, so
// that every row has the columns of the header, which names the widest line's layers.
struct LineModelOptions {
    bool Long = true; // one row per station and layer, else one per station with all layers
    bool IncludeFileName = true;
    SectionReadOptions Read;
};
ExportResult ExportLineModels(const std::string &projectFolder, const std::vector<std::string> &lines,
                              const LineModelOptions &options, const std::string &outPath,
                              Progress *progress = nullptr, const LineCaption &caption = {});

// ---- Conductance ----
struct ConductanceOptions {
    int Top = 0;     // surface 0 (A) to 4 (E): the only one, or the upper one
    int Bottom = -1; // the lower surface; -1 integrates from the ground down to Top
    SectionReadOptions Read;
};
ExportResult ExportConductance(const std::string &projectFolder, const std::vector<std::string> &lines,
                               const ConductanceOptions &options, const std::string &outPath,
                               Progress *progress = nullptr, const LineCaption &caption = {});

// ---- Percent differences ----
ExportResult ExportPercentDiffs(const std::string &projectFolder, const std::vector<std::string> &lines,
                                const SectionReadOptions &read, const std::string &outPath,
                                Progress *progress = nullptr, const LineCaption &caption = {});
