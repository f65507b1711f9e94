/*
 * Loads a table, shows it in the grid and writes the grid back, keeping track of how grid, table
 * and file have drifted apart. OpenFile and ParseText fill LoadedTable, and ShowTable copies it to
 * the grid and clears the marks of changes. Two separate states then build up: the marks that the
 * grid differs from the table, and the list of edits not yet written. The saving methods first
 * refuse formats that the grid does not fully hold, then compare the files with the version
 * recorded at loading, and ask before writing. GridWrittenTo records the new version, so that the
 * document's own write is not taken for another program's change.
 */
#include "tables/viewerdocument.h"

#include "core/inlines.h"
#include "core/myutils_files.h"
#include "core/replacingfiledevice.h"
#include "platform/interaction.h"
#include "tables/gisoutputs.h"
#include "tables/recordreader.h"
#include "tables/textcase.h"
#include "tables/viewergrid.h"
#include "tables/viewerrules.h"

#include "platform/uitext.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

std::string UnloadableReason(const std::string &fileName)
{
    // Whatever stands under the name but is no regular file is refused before it is opened: a pipe
    // would block the reading until something writes to it.
    std::error_code ec;
    // symlink_status looks at the link itself, so a link that loops still counts as existing, and
    // status then gives the loop as its error. A link to nothing passes the checks in this block
    // and is left to the existence test after it.
    if (std::filesystem::exists(std::filesystem::symlink_status(fileName, ec))) {
        const std::filesystem::file_status target = std::filesystem::status(fileName, ec);
        if (ec == std::errc::too_many_symbolic_link_levels)
            return "it is a symbolic link that leads round in a loop";
        if (std::filesystem::is_directory(target))
            return "it is a folder, not a file";
        if (std::filesystem::exists(target) && !std::filesystem::is_regular_file(target))
            return "it is not a regular file but a pipe, socket or device";
    }
    if (!AnsiFileExists(fileName))
        return "the file does not exist";
    if (GetFileSizeBytes(fileName) <= 0)
        return "the file is empty";
    std::ifstream in(fileName, std::ios::binary);
    char head[65536];
    in.read(head, sizeof head);
    const auto got = static_cast<size_t>(in.gcount());
    if (got == 0)
        return "the file cannot be read";
    // UTF-16 text holds NUL bytes; its byte-order mark tells it from a binary file.
    const bool utf16 =
        got >= 2 && ((head[0] == '\xFF' && head[1] == '\xFE') || (head[0] == '\xFE' && head[1] == '\xFF'));
    // Only the bytes read into head are searched, at most the first 65536, so a NUL further on
    // does not refuse the file.
    if (!utf16 && std::memchr(head, 0, got))
        return "it is a binary file, not a text table";
    return {};
}

std::string CannotOpenMessage(const std::string &fileName, const std::string &reason)
{
    return "Cannot open " + fileName + ": " + reason + ".\r\nThe table shown stays as it was.";
}

std::string ChangedFileMessage(const std::string &fileName)
{
    // The reason is looked up now, not at loading: for a file deleted since, the message gains
    // "(the file does not exist)". A changed file that could still be loaded gets no bracket.
    const std::string reason = UnloadableReason(fileName);
    const std::string why = reason.empty() ? std::string() : " (" + reason + ")";
    return "The file " + fileName + " has changed since it was loaded" + why +
           ", so the table shown is no longer what it holds.\r\n"
           "Nothing was done: reload the file (F5) and try again.";
}

std::string ChangedFileWarning(const ContentChange &change)
{
    return "The file " + change.file + " has changed since it was loaded: " + change.what +
           ".\r\nWriting the grid over it loses what was written to it since.";
}

ViewerDocument::ViewerDocument() = default;

std::string ViewerDocument::UnwritableFormat() const
{
    if (TableFile().empty())
        return {};
    // The extension counts beside what the load found, so a file named .las is refused even if the
    // table was not marked as a well log. The first match names the format.
    const std::string ext = std::filesystem::path(CurrentFileName).extension().string();
    if (LoadedTable->IsLas || SameText(ext, ".las"))
        return "a LAS well log";
    // A TEM file whose header could not be read is still one.
    if (LoadedTable->IsTem || SameText(ext, ".tem"))
        return "a TEM file";
    if (LoadedTable->HasDefinitions || LoadedTable->IsDefinitionFile)
        return "an ASEG-GDF file";
    if (SameText(ext, ".tab") || SameText(ext, ".mif"))
        return "a MapInfo table";
    if (RuleForFile(CurrentFileName) == FileTypeRule::Workspace)
        return "a MapInfo workspace";
    return {};
}

// Whatever can fail or be cancelled works on a table of its own, and the members shown are
// replaced only at the end. The early returns therefore leave the old table, grid and file name in
// place; at most they change loadFailed_, and only when the file is the current one.
LoadOutcome ViewerDocument::OpenFile(const std::string &fileName, ViewerLoadOptions &options, bool &direct)
{
    direct = false;
    // A failure to open some other file says nothing about the current one, so it must not set
    // loadFailed_, which makes TakeChangeOnDisk try again at every look. quietFailure drops only
    // the message; the outcome is still Failed.
    const auto fail = [&](const std::string &message) {
        if (fileName == CurrentFileName)
            loadFailed_ = true;
        if (!options.quietFailure)
            ShowError(message, "File Error");
        return LoadOutcome::Failed;
    };
    if (const std::string reason = UnloadableReason(fileName); !reason.empty())
        return fail(CannotOpenMessage(fileName, reason));
    const LargeFileQuestion guard = LargeFileGuard(GetFileSizeBytes(fileName), FormatByteSize(fileName));
    if (guard.ask) {
        const Answer answer =
            UserInteraction().Ask(guard.text, "Large File Warning!", Buttons::YesNoCancel, Answer::Cancel);
        // Yes reads the whole file, unless the guard offers the direct way: then the table takes
        // the header only and the grid is filled from the file at the end. No reads the header
        // only. The choice is written back to options, so the caller sees it, and Yes can untick a
        // header-only that was set.
        if (answer == Answer::Yes) {
            options.headerOnly = guard.direct;
            direct = guard.direct;
        } else if (answer == Answer::No) {
            options.headerOnly = true;
        } else {
            // The user's answer: the file is not tried again until it changes.
            if (fileName == CurrentFileName)
                loadFailed_ = false;
            return LoadOutcome::Cancelled;
        }
    }
    // Taken before the read: a change made while the files are read is a change at the next look.
    ContentVersion version = ContentVersion::Of(TableFilesOf(fileName));
    auto table = std::make_unique<TabGrid>(fileName, options.listAllNodes, options.headerOnly,
                                           options.tabDelimited, false, options.autoCorrectTab, true);
    table->CommaDelimited = options.strictComma;
    table->LoadTab(fileName, false);
    // A table without rows is still accepted when it brought map features.
    if (table->RowCount == 0 && table->Features.empty())
        return fail("No rows could be read from " + fileName + ".\r\nThe table shown stays as it was.");
    // Rows without a single cell: such a table could only be saved as empty lines, which no load reads.
    if (table->ColCount == 0 && table->Features.empty())
        return fail(
            "No cells could be read from " + fileName +
            ": it holds nothing but blanks and control characters.\r\nThe table shown stays as it was.");
    // A raster table whose image cannot be shown is shown as its text: the user hears why now, not
    // only once its map is drawn.
    table->ReportRegistrationError();
    // From here on the load has succeeded. Table, name and version change together, and the
    // versions tried before are forgotten, so that the next change on disk counts as new.
    LoadedTable = std::move(table);
    CurrentFileName = fileName;
    loaded_ = std::move(version);
    triedVersions_.reset();
    loadFailed_ = false;
    ShowTable();
    // This has to follow ShowTable, which would otherwise overwrite the directly filled grid with
    // the header-only table.
    if (direct)
        LoadFileIntoStringGrid(&Grid, fileName);
    return LoadOutcome::Loaded;
}

// Refills the grid from the table, which drops sorting, filtering, deletes and edits made in the
// grid alone; that is why the marks and the list of edits are cleared with it.
void ViewerDocument::ShowTable()
{
    LoadedTable->ToStringGrid(Grid);
    gridRowsChanged_ = gridCellsChanged_ = false;
    EditsSaved();
}

void ViewerDocument::CellEdited(int col, int row)
{
    CellsEdited();
    // An edit in the heading row itself is not named by its heading, since that is the text just
    // typed. Without a label the column goes by its number from 1: col 2 gives "column 3".
    const std::string label = Grid.FixedRows > 0 && row > 0 ? Grid.Cell(col, 0) : std::string();
    const std::string column = label.empty() ? "column " + std::to_string(col + 1) : label;
    const std::string text = Grid.Cell(col, row);
    const auto same = std::find_if(editedCells_.begin(), editedCells_.end(), [&](const EditedCell &cell) {
        return cell.col == col && cell.row == row;
    });
    // A cell edited again keeps its place in the list and takes the new text, even when the list
    // is full. Only a further, different cell beyond EditedCellsKept is left out and sets
    // moreCellsEdited_.
    if (same != editedCells_.end())
        same->text = text;
    else if (editedCells_.size() < EditedCellsKept)
        editedCells_.push_back({col, row, column, text});
    else
        moreCellsEdited_ = true;
}

// Names the first five cells and counts the rest: seven edits give "the edits of 7 cells: ", five
// entries and ", ...". With a full list and further cells the count reads "100 and more". The list
// is empty when edits were marked through CellsEdited alone, which gives the general wording.
std::string ViewerDocument::UnsavedEditsText() const
{
    if (editedCells_.empty())
        return "the grid's edits";
    constexpr size_t Named = 5;
    const std::string count = std::to_string(editedCells_.size()) + (moreCellsEdited_ ? " and more" : "");
    std::string text = count == "1" ? "the edit of 1 cell: " : "the edits of " + count + " cells: ";
    for (size_t i = 0; i < editedCells_.size() && i < Named; ++i) {
        const EditedCell &cell = editedCells_[i];
        text += (i > 0 ? ", " : "") + cell.column + " in row " + std::to_string(cell.row + 1) + " = \"" +
                cell.text + "\"";
    }
    if (editedCells_.size() > Named)
        text += ", ...";
    return text;
}

// The grid is filled back from the new table so that its columns refer to that table's columns.
// ShowTable is not used here, because it would clear the marks of unsaved edits.
TabGrid &ViewerDocument::EnsureTable()
{
    if (!LoadedTable) {
        LoadedTable = std::make_unique<TabGrid>();
        LoadedTable->LoadFromStringGrid(Grid);
        LoadedTable->ToStringGrid(Grid);
    }
    return *LoadedTable;
}

int ViewerDocument::TableColumn(int gridColumn) const
{
    return LoadedTable ? TableColumnOf(Grid, *LoadedTable, gridColumn) : -1;
}

int ViewerDocument::GridColumn(int tableColumn) const
{
    return LoadedTable && LoadedTable->IsValidColumn(tableColumn) ? GridColumnOf(Grid, tableColumn) : -1;
}

// The result can be shorter than the input, so positions in the two lists need not match.
std::vector<int> ViewerDocument::TableColumns(const std::vector<int> &gridColumns) const
{
    std::vector<int> columns;
    for (int gridColumn : gridColumns)
        if (const int column = TableColumn(gridColumn); column >= 0)
            columns.push_back(column);
    return columns;
}

int TableColumnOf(const StringGrid &grid, const FileGrid &table, int gridColumn)
{
    const int column = grid.SourceColumn(gridColumn);
    return table.IsValidColumn(column) ? column : -1;
}

// Deletes leave gaps in the source columns: when the middle one of three columns is gone, the grid
// shows sources 0 and 2, so source 2 is found at grid column 1 and source 1 gives -1. A negative
// source is refused first, so that it cannot match a grid column whose own source is negative.
int GridColumnOf(const StringGrid &grid, int sourceColumn)
{
    if (sourceColumn < 0)
        return -1;
    for (int col = 0; col < grid.ColCount(); ++col)
        if (grid.SourceColumn(col) == sourceColumn)
            return col;
    return -1;
}

void ViewerDocument::ParseText(const std::string &text, bool guessDelimiter,
                               const ViewerLoadOptions *delimiters, const std::string &customDelimiter)
{
    // The name and version are cleared before the text is looked at, so even an empty text parts
    // the table from its file; table and grid then stay as they are.
    CurrentFileName.clear();
    loaded_ = {};
    if (text.empty())
        return;
    if (!LoadedTable)
        LoadedTable = std::make_unique<TabGrid>();
    LoadedTable->ClearPolygons();
    // Pasted text is a plain table, whatever file the table held before.
    LoadedTable->IsLas = LoadedTable->IsTem = false;
    LoadedTable->IsDefinitionFile = LoadedTable->HasDefinitions = false;
    LoadedTable->FirstLinesOnly = false;
    // A guess can only turn tabs on. When it finds none, or when there is neither a guess nor
    // options, the table keeps the delimiter settings it had.
    if (guessDelimiter) {
        if (GuessTabDelimited(text))
            LoadedTable->TabDelimited = true;
    } else if (delimiters) {
        LoadedTable->TabDelimited = delimiters->tabDelimited;
        LoadedTable->CommaDelimited = delimiters->strictComma;
        LoadedTable->CustomDelimited = !customDelimiter.empty();
        LoadedTable->Delimiter = customDelimiter;
    }
    LoadedTable->Lines.AssignText(text);
    LoadedTable->ParseTable();
    ShowTable();
}

std::optional<ContentChange> ViewerDocument::ChangeOnDisk()
{
    if (TableFile().empty())
        return std::nullopt;
    return loaded_.Change();
}

// Tells whether a reload is due and notes the versions it was told for. A first change returns
// true, as nothing was tried yet. If the user then cancels the load, the same versions return
// false until the files change again; if the load fails, loadFailed_ makes every look return true,
// with quiet set. A successful load resets both. quiet is left untouched when nothing has changed.
bool ViewerDocument::TakeChangeOnDisk(bool &quiet)
{
    if (!FileChangedOnDisk())
        return false;
    // Some file systems keep coarse times: a file found empty or half written may be complete without a
    // version of its own, so a failed load is tried again whatever the version. A file that is gone has
    // the default version.
    quiet = loadFailed_;
    std::vector<FileVersion> versions = loaded_.VersionsNow();
    if (versions == triedVersions_ && !loadFailed_)
        return false;
    triedVersions_ = std::move(versions);
    return true;
}

bool ViewerDocument::SaveOverCurrentFile()
{
    if (TableFile().empty())
        return false;
    if (RefuseUnwritable(CurrentFileName))
        return false;
    const std::optional<ContentChange> change = ChangeOnDisk();
    // The question is asked only when something could be lost or surprise the user; an unchanged
    // grid over an unchanged file is written at once. When both reasons hold, both stand in the
    // one question.
    if (GridDiffers() || change) {
        std::string text = change ? ChangedFileWarning(*change) + "\r\n\r\n" : std::string();
        if (GridDiffers())
            text += "The grid has been sorted, filtered or edited since " + CurrentFileName +
                    " was loaded; saving writes the grid as it is shown over the file.\r\n\r\n";
        if (UserInteraction().Ask(text + "Overwrite the file?", "Confirm overwrite file", Buttons::YesNo,
                                  Answer::No) != Answer::Yes)
            return false;
    }
    return WriteGridOverFile();
}

bool ViewerDocument::MayWriteOver(const std::string &fileName)
{
    // Only the loaded table's own file has a recorded version to compare with, so any other name
    // is let through without a question here.
    if (TableFile().empty() || !SameFile(fileName, CurrentFileName))
        return true;
    const std::optional<ContentChange> change = ChangeOnDisk();
    return !change ||
           UserInteraction().Ask(ChangedFileWarning(*change) + "\r\n\r\nOverwrite the file?",
                                 "Confirm overwrite file", Buttons::YesNo, Answer::No) == Answer::Yes;
}

void ViewerDocument::GridWrittenTo(const std::string &fileName)
{
    // Edits count as saved under whatever name the grid was written. The marks behind GridDiffers
    // stay set, since LoadedTable is not read again and still differs from the grid.
    EditsSaved();
    // The file holds the grid now: what the next look compares with.
    if (!TableFile().empty() && SameFile(fileName, CurrentFileName))
        loaded_ = ContentVersion::Of(TableFilesOf(CurrentFileName));
}

bool ViewerDocument::RefuseUnwritable(const std::string &what) const
{
    // Only a delimited table is its grid written out; any other format would lose what the grid
    // does not hold.
    const std::string format = UnwritableFormat();
    // True means refused and already told, so callers stop on true.
    if (format.empty())
        return false;
    ShowError("Error Saving File: " + what + "\r\nIt is " + format +
                  "; only delimited text tables are saved over their file. The file is unchanged.",
              "File Error");
    return true;
}

bool ViewerDocument::WriteGridOverFile()
{
    // StringGridToCSV writes a temporary file beside the target and renames it over the file.
    if (std::string reason; !StringGridToCSV(&Grid, CurrentFileName, &reason)) {
        ShowError("Error Saving File: " + CurrentFileName + "\r\n" + reason, "File Error");
        return false;
    }
    // Reached only after a successful write, so a failed one leaves the edits unsaved and the
    // recorded version as it was.
    GridWrittenTo(CurrentFileName);
    return true;
}

// Unlike SaveOverCurrentFile this asks every time, even when neither grid nor file has changed,
// and a change on disk is added to the question.
bool ViewerDocument::OverwriteCurrentFile()
{
    if (TableFile().empty() || !AnsiFileExists(CurrentFileName)) {
        ShowMessage("No current File set! - Nothing saved");
        return false;
    }
    if (RefuseUnwritable(CurrentFileName))
        return false;
    std::string text = "Confirm Overwrite of file: " + CurrentFileName;
    if (const std::optional<ContentChange> change = ChangeOnDisk())
        text += "\r\n\r\n" + ChangedFileWarning(*change);
    if (UserInteraction().Ask(text, "CONFIRM OVERWRITE FILE", Buttons::OkCancel, Answer::Cancel) !=
        Answer::Ok) {
        ShowMessage("Nothing saved!");
        return false;
    }
    return WriteGridOverFile();
}

// Reads the records of the file again, lets FixedWidthLines work the grid's cells into them, and
// writes the result under the new name. This relies on grid rows and records matching one to one,
// which the checks at the start protect.
bool ViewerDocument::SaveFixedWidth(const std::string &fileName, int labelRow, int width)
{
    if (!LoadedTable)
        return false;
    // The grid's rows are the file's lines only in a delimited table: a header section or a
    // definition file would be written over.
    if (const std::string format = UnwritableFormat(); !format.empty()) {
        ShowError("Error Saving File: " + fileName + "\r\n" + CurrentFileName + " is " + format +
                      "; only delimited text tables are saved in fixed width.",
                  "File Error");
        return false;
    }
    // Only moved or removed rows are refused. Edited cells leave the rows in step with the
    // records.
    if (gridRowsChanged_) {
        ShowError("Error Saving File: " + fileName +
                      "\r\nThe grid's rows were sorted, filtered or deleted, so they no longer match the "
                      "file's lines. Reload the file to save it in fixed width.",
                  "File Error");
        return false;
    }
    std::vector<std::string> lines;
    {
        // Text parsed into the table has no file: the table still names the file loaded before it. The
        // file is read in records as the grid's rows were, so that a quoted line break keeps them in step.
        RecordReader in(Grid.SplitRuleOfRows(), LoadedTable->MaxLineBytes);
        if (!CurrentFileName.empty()) {
            if (!in.Open(CurrentFileName)) {
                ShowError("Error Saving File: " + fileName + "\r\ncannot read " + CurrentFileName,
                          "File Error");
                return false;
            }
            std::string_view record;
            while (in.Next(record))
                lines.emplace_back(record);
            // Next returns false at the end of the file and on an error alike, so the error has to
            // be asked for after the loop; otherwise a file read in part would be written as if
            // whole.
            if (!in.Error().empty()) {
                ShowError("Error Saving File: " + fileName + "\r\n" + in.Error(), "File Error");
                return false;
            }
        }
    }
    lines = FixedWidthLines(lines, Grid, labelRow, width);
    if (lines.empty())
        return false;
    // The records are in memory and the reader is gone by now, so fileName may even be the file
    // they came from.
    ReplacingFileDevice out(fileName);
    bool ok = out.open(QIODevice::WriteOnly);
    // The first failed or short write ends the loop, and commit is then skipped, so an incomplete
    // text does not take the file's place. Each line, the last included, ends in CR LF.
    for (size_t i = 0; ok && i < lines.size(); ++i) {
        const std::string line = lines[i] + "\r\n";
        ok = out.write(line.data(), static_cast<qint64>(line.size())) == static_cast<qint64>(line.size());
    }
    if (!ok || !out.commit()) {
        ShowError("Error Saving File: " + fileName + "\r\n" + FromUi(out.errorString()), "File Error");
        return false;
    }
    ShowTimedMessage(fileName, "Save Complete", 5000);
    return true;
}
