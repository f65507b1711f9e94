/*
 * Reloads a line to get its database open, runs the caller's writer on it inside one write
 * command, and turns the outcome into a count and a reason. The data set is marked not loaded
 * before the reload and again on both ways out.
 */
#include "model/linewrite.h"

#include "model/aeminterpdata.h"
#include "model/modelsection.h"

namespace {

void MarkNotLoaded(AEMDataSet &set)
{
    set.Reader.reset();
    set.Section()->Loaded = false;
    set.Loaded = false;
}

} // namespace

std::string WriteProblem(const WriteCount &count, const AEMDB &db)
{
    // The database's own message wins over the status, so even a Refused count returns that text
    // when there is one.
    if (!db.LastProblem().empty())
        return db.LastProblem();
    switch (count.Status) {
    case WriteStatus::Done: return {};
    case WriteStatus::Refused: return "there was nothing to write";
    case WriteStatus::ReadOnly: return "the database is read-only";
    case WriteStatus::Failed: break;
    }
    return "the database reported an error";
}

LineWriteResult WriteThroughLine(AEMDataSet &set, bool useLineDirections, SectionReadOptions options,
                                 const DatabaseWriter &write)
{
    LineWriteResult result;
    MarkNotLoaded(set);
    // A sampled read would hand the writer only some of the stations it writes over.
    options.SampleInterval = 1;
    set.Load(set.Section(), useLineDirections, true, options);
    if (!set.Reader || !set.Reader->IsConnected()) {
        result.Reported = set.Reader && !set.Reader->LastProblem().empty();
        result.Reason =
            result.Reported ? set.Reader->LastProblem() : "the line's inversion database could not be opened";
        MarkNotLoaded(set);
        return result;
    }
    AEMDB &db = *set.Reader;
    result.Opened = true;
    {
        AEMDB::WriteCommand command(db);
        result.Count = write(db);
        // If the writer counts 12 rows but the commit fails, the count becomes Failed with 0 rows
        // and Changed() is false.
        if (result.Count.Ran() && !command.Commit())
            result.Count = {WriteStatus::Failed, 0};
    }
    if (!result.Count.Ran()) {
        result.Reported = !db.LastProblem().empty();
        // Has to come before MarkNotLoaded, which resets the Reader that db refers to.
        result.Reason = WriteProblem(result.Count, db);
    }
    MarkNotLoaded(set);
    return result;
}
