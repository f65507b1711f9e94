/*
 * Runs two repairs on interpretation files: one corrects the coordinates in the current surface's
 * file of every project line, the other empties the station or RL column of CSV files the user
 * picks. Both ask first, work under an hourglass with stepped progress, and end with a message
 * that gathers the problems met. They differ in what follows: the first reloads the affected lines
 * in memory, the second closes the program once a file has been changed.
 */
#include "app/interprepairscontroller.h"

#include "app/filetoolspage.h"
#include "app/interprepairsgroup.h"
#include "app/steppedprogress.h"
#include "core/constants.h"
#include "core/myutils_files.h"
#include "core/ui/hourglass.h"
#include "model/aeminterpdata.h"
#include "model/globalobject.h"
#include "model/interpline.h"
#include "model/interprepairs.h"
#include "model/modelsection.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

std::string FileName(const std::string &path)
{
    return std::filesystem::path(path).filename().string();
}

} // namespace

// The menu and the file tools page are used here without a null test, so both must exist before
// the controller is built.
InterpRepairsController::InterpRepairsController(SectionHost &host, const InterpRepairsControls &controls,
                                                 const InterpRepairsHostState &state, QObject *parent)
    : QObject(parent), host_(host), c_(controls), state_(state)
{
    setObjectName(QStringLiteral("InterpRepairsController"));
    CorrectCoordinates1 = c_.interpretationMenu->addAction(QStringLiteral("Correct Coordinates"));
    CorrectCoordinates1->setObjectName(QStringLiteral("CorrectCoordinates1"));
    connect(CorrectCoordinates1, &QAction::triggered, this,
            &InterpRepairsController::CorrectCoordinates1Click);

    Group = new InterpRepairsGroup;
    c_.fileTools->AddGroup(Group);
    connect(Group, &InterpRepairsGroup::RemoveColumnClicked, this,
            &InterpRepairsController::ButtonRemoveStationFromInterpCSVFilesClick);
}

// Runs CorrectLineCoordinates over every line through RunAllLines, then brings the lines in memory
// up to date with the rewritten files. Any answer but Ok leaves everything untouched.
void InterpRepairsController::CorrectCoordinates1Click()
{
    if (UserInteraction().Ask("Do you want to reload all Interp files based on station value?!!",
                              "Correct Coordinates", Buttons::OkCancel, Answer::Cancel) != Answer::Ok) {
        ShowMessage("Nothing done!");
        return;
    }
    // The clamp keeps the index within the five suffixes used here: a current layer of 7 works on
    // suffix 4, and -1 on suffix 0.
    const size_t current = static_cast<size_t>(std::clamp<int>(InterpLayer.Current, 0, 4));
    const std::string suffix(InterpFileSuffixes[current]);
    AEMData &data = host_.LineData();
    // The report and the flush problem are declared outside the block because the closing message
    // needs them after the hourglass is gone.
    AllLinesReport report;
    std::string unflushed;
    {
        HourGlass hourGlass;
        state_.showOneSection();
        std::vector<std::string> lines;
        // The paths keep the order of the line list, since the title callback below finds a line's
        // path again by its count.
        for (const std::string &item : data.ItemTexts())
            lines.push_back(data.FullPath(item));
        AllLinesOptions options;
        options.Read = ReadOptionsFrom(Globals);
        options.EveryStation = true; // positions between every pair of stations, not the sampled ones
        options.Read.Decays = false; // the positions and the model are all the repair reads
        SteppedProgress progress(state_.startProgress, state_.stepProgress);
        // Links the two callbacks: the job sets it when a line gets as far as being worked on, and
        // the title callback reads and clears it, so one line's state does not carry over to the
        // next.
        bool stepped = false;
        // Hundreds of files, each renamed into place whole; the disk is waited for once at the end.
        DeferredFlush flush;
        report = RunAllLines(
            data.ProjectFolder, lines, options,
            [&](const LineJob &job) {
                stepped = true;
                return CorrectLineCoordinates(job, suffix);
            },
            &progress,
            [&](int done, int, const std::string &) {
                // A line that did not load shows its database alone.
                const std::string &path = lines[static_cast<size_t>(done - 1)];
                // The count starts at 1, so done = 1 names lines[0]. The interpretation file is
                // the line's path with the suffix appended.
                c_.window->setWindowTitle(
                    ToUi("Correcting Coordinates for Database: " + FileName(path) +
                         (stepped ? ", Interpretation File: " + FileName(path + suffix) : std::string()) +
                         " - Done"));
                stepped = false;
                return true;
            });
        // A failed flush does not undo or stop anything; its reason is kept for the closing
        // message.
        if (std::string reason; !flush.Finish(reason))
            unflushed = "\nThe files written may not be on the disk: " + reason;
        // A line in memory takes its repaired file, so that its next save does not write the old
        // coordinates back.
        const std::set<std::string> written(report.FilesWritten.begin(), report.FilesWritten.end());
        // Reloads just the loaded lines whose own file is in the report's written list. A line
        // whose UnreadFile equals its file name is passed over, and so are lines without an
        // interpretation.
        for (int i = 0; i < data.LineCount(); ++i) {
            AEMDataSet *set = data.GetDataSet(i);
            if (set && set->Loaded && set->Interp && written.count(set->Interp->FileName) &&
                set->Interp->UnreadFile != set->Interp->FileName)
                set->Interp->LoadCSV(set->Interp->FileName, set->Section(), false);
        }
    }
    // The progress texts above replaced the window title, so the program's name and version are
    // put back.
    c_.window->setWindowTitle(ToUi("Korvel DB: " + GetFileVersionString("v", 4) + ":"));
    ShowMessage("Completed update for files: " + suffix + "\n" + report.Summary() + unflushed);
}

// The tag names the column, both for the texts and for ClearCsvColumn; any tag other than the two
// known ones is ignored before a dialog opens.
void InterpRepairsController::ButtonRemoveStationFromInterpCSVFilesClick(int tag)
{
    if (tag != InterpStationColumn && tag != InterpRLColumn)
        return;
    FileDialogOptions dialog;
    dialog.caption = "Select .csv Files";
    dialog.folder = state_.currentFolder;
    dialog.fileName = "*.csv";
    dialog.filter = "Comma Separated Values (*.csv)";
    const std::vector<std::string> files = UserInteraction().OpenFiles(dialog);
    // No file chosen, as after a cancelled dialog, ends the command without a message.
    if (files.empty())
        return;
    const std::string column = tag == InterpStationColumn ? "Station" : "RL";
    // Tells the user what stands in for the emptied values, since the effect shows when the lines
    // are next read.
    const std::string then = tag == InterpStationColumn ? "each node is placed by its East and North"
                                                        : "each node's RL is taken from its depth";
    if (UserInteraction().Ask("Empty the " + column + " column of " + std::to_string(files.size()) +
                                  " interpretation file" + (files.size() == 1 ? "" : "s") +
                                  "?\r\nWhen the lines are read again " + then + ".",
                              "Confirm", Buttons::OkCancel, Answer::Cancel) != Answer::Ok) {
        ShowMessage("Nothing done!");
        return;
    }
    int written = 0;
    std::int64_t rows = 0;
    std::string problems;
    {
        HourGlass hourGlass;
        state_.startProgress(static_cast<int>(files.size()));
        for (const std::string &file : files) {
            // Each file is handled on its own, so one that fails does not stop the rest. An
            // unwritten file with an empty Problem had no value to remove; otherwise its Problem
            // text is listed.
            const ColumnClearing result = ClearCsvColumn(file, tag);
            if (result.Written) {
                ++written;
                rows += result.Rows;
            } else {
                problems += "\r\n" + (result.Problem.empty() ? file + ": no " + column +
                                                                   " value to remove; the file is unchanged."
                                                             : result.Problem);
            }
            state_.stepProgress();
        }
    }
    // With no file changed the program stays open, and the reasons collected for each file are
    // shown.
    if (written == 0) {
        ShowMessage("Nothing changed." + problems);
        return;
    }
    // With three files picked and two written, of 40 and 25 rows, this reads "2 of 3 files (65
    // rows)", followed by the third file's problem.
    ShowMessage("Completed OK: the " + column + " column emptied in " + std::to_string(written) + " of " +
                std::to_string(files.size()) + " files (" + std::to_string(rows) + " rows)." + problems +
                "\r\nCLOSE AND RESTART NOW");
    // Unlike the coordinate repair, this command does not reload lines held in memory, so they
    // would go on showing the old column; a restart reads the files afresh. The call comes last,
    // after the message has been shown.
    state_.closeProgram();
}
