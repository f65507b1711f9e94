/*
 * Writes one initial model into the database of each listed line and gathers a result per line.
 * The lines that need a writable copy are counted first, and the user is asked once for all of
 * them. Only then does RunAllLines call the step for the lines, which either saves the model or
 * says why the line was skipped.
 */
#include "model/modelalllines.h"

#include "model/aeminterpdb.h"
#include "model/writablecopy.h"

#include <filesystem>

ModelAllLinesResult WriteModelAllLines(const std::string &projectFolder,
                                       const std::vector<std::string> &lines, const Model &model, bool update,
                                       const std::function<bool(int)> &askCopies, Progress *progress,
                                       const LineCaption &caption)
{
    ModelAllLinesResult result;
    int needCopies = 0;
    for (const std::string &line : lines)
        needCopies += NeedsWritableCopy(AbsoluteLinePath(projectFolder, line)) ? 1 : 0;
    // With no copies needed the question is not asked; an empty askCopies counts as a refusal when
    // some are.
    const bool makeCopies = needCopies == 0 || (askCopies && askCopies(needCopies));
    if (!makeCopies) {
        result.CopiesDeclined = true;
        return result;
    }

    AllLinesOptions options;
    // Only the database is needed: the stations are never read.
    options.LoadModel = false;
    const auto step = [&](const LineJob &job) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(job.Path, ec))
            return LineOutcome::Skipped("the file is missing");
        if (!IsDatabaseLineFile(job.Path))
            return LineOutcome::Skipped("\"" + job.Path + "\" is not an inversion database");
        AEMDB db(job.Path, ProblemReports::Kept);
        if (!db.IsConnected())
            return LineOutcome::Skipped(db.LastProblem().empty() ? "\"" + job.Path + "\" could not be opened"
                                                                 : db.LastProblem());
        // The user has already agreed for all lines, so the database gets its answer before the
        // save.
        db.AnswerCopyQuestion(true);
        if (db.SaveInitialModel(&model, update))
            return LineOutcome{true, {}, 1, {db.StorePath()}};
        // A write that ran without success means that no row matched, which differs from a write
        // that failed with a problem of its own.
        if (db.LastWrite().Ran())
            return LineOutcome::Skipped("\"" + db.StorePath() + "\" holds no initial model of ID " +
                                        std::to_string(model.ID));
        return LineOutcome::Skipped(db.LastProblem().empty() ? "\"" + db.StorePath() + "\" was not written"
                                                             : db.LastProblem());
    };
    result.Report = RunAllLines(projectFolder, lines, options, step, progress, caption);
    return result;
}
