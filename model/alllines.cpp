/*
 * Walks a list of line files and runs one step on each. RunAllLines makes each path absolute
 * against the project folder, loads the line into a fresh data set when the options ask for it,
 * calls the step, frees the set and adds the outcome to one report. A line that cannot be loaded
 * goes into the report without reaching the step. Progress and caption are told after each line,
 * and the caption's answer can end the run.
 */
#include "model/alllines.h"

#include "core/temporaries.h"
#include "model/aeminterpdata.h"
#include "model/inversionstore.h"
#include "model/modelsection.h"
#include "model/storekind.h"
#include "platform/progress.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <unordered_set>

std::string AbsoluteLinePath(const std::string &projectFolder, const std::string &path)
{
    std::filesystem::path p(path);
    // With an empty project folder a relative path stays relative. The normal form is worked out
    // from the text alone, without looking at the disk: folder "/p" and path "a/../L1.mdb" give
    // "/p/L1.mdb".
    if (p.is_relative() && !projectFolder.empty())
        p = std::filesystem::path(projectFolder) / p;
    return p.lexically_normal().string();
}

bool IsMdbLineFile(const std::string &path)
{
    return EqualIgnoringCase(std::filesystem::path(path).extension().string(), ".mdb");
}

bool IsDatabaseLineFile(const std::string &path)
{
    // The extension is tested first, so an .mdb path counts as a database without its store kind
    // being detected.
    return IsMdbLineFile(path) || DetectFileStoreKind(path) != StoreKind::Unknown;
}

std::string AllLinesReport::Summary() const
{
    std::string text = std::to_string(LinesDone) + " lines done, " + std::to_string(Skipped.size()) +
                       " skipped, " + std::to_string(Rows) + " rows written";
    if (Cancelled)
        text += " (stopped)";
    for (const auto &[line, reason] : Skipped)
        text += "\n" + line + ": " + reason;
    return text;
}

AllLinesReport RunAllLines(const std::string &projectFolder, const std::vector<std::string> &linePaths,
                           const AllLinesOptions &options, const LineStep &step, Progress *progress,
                           const LineCaption &caption)
{
    AllLinesReport report;
    // A file per line into one folder: the folder is cleared of stale temporaries once.
    const OneSweepPerFolder sweeps;
    std::unordered_set<std::string> seenFiles;
    const int count = static_cast<int>(linePaths.size());
    if (progress)
        progress->Start(count);
    SectionReadOptions read = options.Read;
    if (options.EveryStation)
        read.SampleInterval = 1;

    for (int i = 0; i < count; ++i) {
        LineJob job;
        job.Index = i;
        job.Count = count;
        job.Path = AbsoluteLinePath(projectFolder, linePaths[static_cast<size_t>(i)]);
        job.LineName = std::filesystem::path(job.Path).stem().string();

        // Declared outside the loading block because job.Set and job.Section point into it until
        // the step returns.
        std::unique_ptr<AEMDataSet> set;
        LineOutcome outcome;
        bool ready = true;
        if (options.LoadModel) {
            set = std::make_unique<AEMDataSet>(options.ViewSet);
            set->FilePath = job.Path;
            ModelSection *section = set->Section();
            section->FilePath = job.Path;
            section->Loaded = false;
            // The error_code form does not throw, so a path that cannot be examined is skipped as
            // missing and the run goes on.
            if (std::error_code ec; !std::filesystem::is_regular_file(job.Path, ec)) {
                outcome = LineOutcome::Skipped("the file is missing");
                ready = false;
            } else if (!set->Load(section, IsMdbLineFile(job.Path), options.KeepReader, read)) {
                outcome = LineOutcome::Skipped("the line could not be read");
                ready = false;
            } else if (section->Stations.empty()) {
                outcome = LineOutcome::Skipped("the line holds no stations");
                ready = false;
            } else {
                if (!section->LineName.empty())
                    job.LineName = section->LineName;
                set->LineName = job.LineName;
                job.Set = set.get();
                job.Section = section;
            }
        }
        if (ready) {
            try {
                outcome = step(job);
            } catch (const std::exception &e) {
                outcome = LineOutcome::Skipped(e.what());
            }
        }
        set.reset(); // the line's memory goes before the next line is read

        report.Rows += outcome.Rows;
        // Steps that append to one shared file name it again for each line; the set lets it into
        // the report once.
        for (const std::string &file : outcome.Files)
            if (seenFiles.insert(file).second)
                report.FilesWritten.push_back(file);
        if (outcome.Done)
            ++report.LinesDone;
        else
            report.Skipped.emplace_back(job.LineName, outcome.Reason.empty() ? "skipped" : outcome.Reason);

        if (progress)
            progress->Set(i + 1);
        if (caption && !caption(i + 1, count, job.LineName)) {
            report.Cancelled = i + 1 < count;
            break;
        }
    }
    if (progress)
        progress->Finish();
    return report;
}
