/*
 * Writes each line's section, cut by one or two surfaces, into a subfolder of the project.
 * ExportLimitedAllLines checks the top surface, makes the folder and copies the settings, and a
 * failure in any of these returns before a line is read. RunAllLines then calls the lambda per
 * line, which loads the surfaces through ReadSurface and exports the section. A line that cannot
 * be done is reported as skipped, while run.Error holds what concerns the whole run.
 */
#include "model/limitedexport.h"

#include "core/constants.h"
#include "core/myutils_files.h"
#include "model/interpline.h"
#include "model/modelsection.h"
#include "platform/uitext.h"

#include <QFile>

#include <filesystem>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsSurface(int index)
{
    // Guards the indexing of InterpFileSuffixes: -1, the default of both options, fails here.
    return index >= 0 && index < static_cast<int>(InterpFileSuffixes.size());
}

// The surface of the line's file with that index's suffix; none when no such file exists.
std::unique_ptr<InterpLine> ReadSurface(const LineJob &job, int index)
{
    const std::string file = job.Path + std::string(InterpFileSuffixes[static_cast<size_t>(index)]);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return nullptr;
    auto surface = std::make_unique<InterpLine>();
    if (!surface->LoadCSV(file, job.Section, true))
        return nullptr;
    return surface;
}

// A copy written beside the target and renamed over it, so the folder never holds half a file.
bool CopyWhole(const std::string &from, const std::string &to, std::string &error)
{
    QFile in(ToUi(from));
    if (!in.open(QIODevice::ReadOnly)) {
        error = "Cannot read " + from + ": " + FromUi(in.errorString());
        return false;
    }
    const QByteArray bytes = in.readAll();
    std::string reason;
    if (SaveWholeFile(to, {std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))}, reason))
        return true;
    error = "Cannot write " + to + ": " + reason;
    return false;
}

} // namespace

LimitedExportRun ExportLimitedAllLines(const std::string &projectFolder,
                                       const std::vector<std::string> &linePaths,
                                       const LimitedExportOptions &options, Progress *progress,
                                       const LineCaption &caption)
{
    LimitedExportRun run;
    if (!IsSurface(options.Top)) {
        run.Error = "Select a surface first!";
        return run;
    }
    run.Folder = (fs::path(projectFolder) / PartialFolderName).string();
    std::error_code ec;
    fs::create_directories(run.Folder, ec);
    // The test is whether the folder exists now, not whether it was just created, so a second run
    // into the same folder passes.
    if (!fs::is_directory(run.Folder, ec)) {
        run.Error = "Cannot make the folder " + run.Folder + ": " + ec.message();
        return run;
    }
    const std::string settingsCopy =
        (fs::path(run.Folder) / fs::path(options.SettingsFile).filename()).string();
    // With no settings file, or one of that name already in the folder, the run goes on and
    // SettingsCopied stays false; only a failed copy ends it.
    if (!options.SettingsFile.empty() && fs::is_regular_file(options.SettingsFile, ec) &&
        !fs::exists(settingsCopy, ec)) {
        if (!CopyWhole(options.SettingsFile, settingsCopy, run.Error))
            return run;
        run.SettingsCopied = true;
    }

    AllLinesOptions all;
    all.Read = options.Read;
    // Hundreds of files: each is renamed into place whole, and the disk is waited for once at the end.
    DeferredFlush flush;
    // Any index outside the suffix table becomes -1, so the lambda needs just one test before
    // ReadSurface uses it as an index.
    const int bottom = IsSurface(options.Bottom) ? options.Bottom : -1;
    run.Report = RunAllLines(
        projectFolder, linePaths, all,
        [&](const LineJob &job) {
            job.Section->FileNameColumn = options.IncludeFileName;
            const std::unique_ptr<InterpLine> upper = ReadSurface(job, options.Top);
            if (!upper)
                return LineOutcome::Skipped("no file of surface " +
                                            std::string(SurfaceNames[static_cast<size_t>(options.Top)]));
            // Stays null when no bottom is chosen and also when this line has no readable file for
            // it; the export then gets the upper surface alone.
            std::unique_ptr<InterpLine> lower;
            if (bottom >= 0)
                lower = ReadSurface(job, bottom);
            // The stem drops folder and last extension: "data/L10.csv" becomes "L10" inside
            // run.Folder.
            const std::string file = (fs::path(run.Folder) / fs::path(job.Path).stem()).string();
            int64_t rows = 0;
            if (!job.Section->ExportLimited(file, upper.get(), lower.get(), false, &rows))
                return LineOutcome::Skipped("not written");
            return LineOutcome{true, {}, rows, {file}};
        },
        progress, caption);
    // Must follow RunAllLines, since the flush covers the files written by then.
    if (std::string reason; !flush.Finish(reason) && run.Error.empty())
        run.Error = "The files written to " + run.Folder + " may not be on the disk: " + reason;
    return run;
}
