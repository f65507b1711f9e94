#pragma once
// What a table viewer window shows, without the window: the loaded table, the name of its file, the
// data grid over it (sharing the table's text, so a large table is shown without a copy) and whether the
// grid has been changed apart from the table. Loading asks about large files through Interaction and
// never loses the table shown when a new file cannot be loaded.

#include "core/contentversion.h"
#include "core/myutils_files.h"
#include "tables/distinctcolours.h"
#include "tables/mapinfotab.h"
#include "tables/stringgrid.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The loader's options, as the viewer's menus set them.
struct ViewerLoadOptions {
    bool listAllNodes = false;
    bool headerOnly = false;
    bool tabDelimited = false;
    bool strictComma = false;
    bool autoCorrectTab = false;
    // Why the file cannot be loaded is not told: it was told at the last try.
    bool quietFailure = false;
};

enum class LoadOutcome { Loaded, Cancelled, Failed };

class ViewerDocument {
public:
    ViewerDocument();

    // Loads the file as the current table. The large-file question may tick or untick header-only in
    // options; direct tells that the grid was filled straight from the file. On Cancelled or Failed the
    // previous table, grid and file name stay as they were.
    LoadOutcome OpenFile(const std::string &fileName, ViewerLoadOptions &options, bool &direct);
    // Text parsed into the table (the Text tab and the clipboard): the table keeps no file.
    void ParseText(const std::string &text, bool guessDelimiter, const ViewerLoadOptions *delimiters,
                   const std::string &customDelimiter);
    // What changed in the files the loaded table was read from since it was loaded; none when their
    // bytes are those loaded (a change of permissions, owner or links alone is none).
    std::optional<ContentChange> ChangeOnDisk();
    bool FileChangedOnDisk() { return ChangeOnDisk().has_value(); }
    // For a reload that follows the file (a logging file): true when it is to be loaded now. A change is
    // tried once; after a load of the file that failed, every look tries again, and quiet tells that the
    // failure was told already: a file that cannot be read is told of once, and loaded once it can be.
    bool TakeChangeOnDisk(bool &quiet);

    // The grid written as CSV over the loaded file. A change of the file since it was loaded and grid-only
    // changes (sort, filter, deletes, edits) are warned about first; the file is replaced only when the
    // whole new text was written.
    bool SaveOverCurrentFile();
    // Before the grid is written under the name: when that is the loaded table's file and it changed since
    // it was loaded, the user is asked, told the file and what changed. True to write.
    bool MayWriteOver(const std::string &fileName);
    // The grid was written under the name: its edits are saved, and when that is the loaded table's file
    // the file as it is now is the one loaded.
    void GridWrittenTo(const std::string &fileName);
    // "Save - OVERWRITE File...": after the user confirms, told of a change of the file since it was
    // loaded, the grid written as CSV over the current file through a temporary file. Refused, naming the
    // format, for a table that is not delimited text; "No current File set!" when the name names no file.
    // True when the file was written.
    bool OverwriteCurrentFile();
    // The grid's rows from the label row on written in fixed width into a copy of the file's lines.
    // Refused while the grid's rows are no longer the file's rows in order.
    bool SaveFixedWidth(const std::string &fileName, int labelRow, int width);

    // The loaded table; without one, a table made from the grid's cells, which the grid then shows, so
    // that its columns are the table's.
    TabGrid &EnsureTable();
    // The loaded table's column that the grid's column shows: deletes move the grid's columns, not the
    // table's. -1 without a table, or for a column the table lacks (one added to the grid).
    int TableColumn(int gridColumn) const;
    // The grid's column that shows the table's column; -1 when it shows none (deleted) or without a table.
    int GridColumn(int tableColumn) const;
    // TableColumn of each, in order, leaving out those that give none.
    std::vector<int> TableColumns(const std::vector<int> &gridColumns) const;

    // The loaded table changed (a column added): the grid shows it again, as loaded.
    void TableChanged() { ShowTable(); }
    // Marks grid-only changes: rows moved or removed, or cells changed.
    void GridRowsChanged() { gridRowsChanged_ = true; }
    void GridCellsChanged() { gridCellsChanged_ = true; }
    bool GridDiffers() const { return gridRowsChanged_ || gridCellsChanged_; }
    // Cells changed by the user (typed, cleared, added); they are unsaved until the grid is written.
    void CellsEdited()
    {
        gridCellsChanged_ = true;
        unsavedEdits_ = true;
    }
    // The cell as the user left it, named in UnsavedEditsText.
    void CellEdited(int col, int row);
    void EditsSaved()
    {
        unsavedEdits_ = moreCellsEdited_ = false;
        editedCells_.clear();
    }
    bool HasUnsavedEdits() const { return unsavedEdits_; }
    // The edits not saved, in words for a question: the cells edited (the first few, by column name and
    // row, with their texts) and how many more.
    std::string UnsavedEditsText() const;

    std::unique_ptr<TabGrid> LoadedTable;
    std::string CurrentFileName;
    // The file the loaded table was read from; empty without a table, and for a table parsed from text,
    // whose FileName keeps the last file's name.
    std::string TableFile() const { return LoadedTable ? CurrentFileName : std::string(); }
    StringGrid Grid;
    // The distinct texts the grid and the plot colour the colour column by, made from the table and the
    // grid as they are when asked for.
    DistinctColourList DistinctColours;

private:
    void ShowTable();
    // Refuses a file that is no delimited text table, naming its format; writes the grid over it.
    bool RefuseUnwritable(const std::string &what) const;
    bool WriteGridOverFile();
    // The format of a loaded file whose lines are not the grid's rows ("a LAS well log"); empty for a
    // delimited text table.
    std::string UnwritableFormat() const;

    // The files as they were when the loaded table was read from them.
    ContentVersion loaded_;
    // The versions last tried by TakeChangeOnDisk.
    std::optional<std::vector<FileVersion>> triedVersions_;
    // The last load of the current file failed.
    bool loadFailed_ = false;
    bool gridRowsChanged_ = false;
    bool gridCellsChanged_ = false;
    bool unsavedEdits_ = false;
    struct EditedCell {
        int col = 0, row = 0;
        std::string column, text;
    };
    // The cells edited since the grid was loaded or written, each once, as they were left; the first
    // EditedCellsKept of them, and whether more were.
    static constexpr size_t EditedCellsKept = 100;
    std::vector<EditedCell> editedCells_;
    bool moreCellsEdited_ = false;
};

// The table's column that a grid showing the table shows in its column: the grid shares the table's rows,
// and deletes move the grid's columns, not the table's. -1 for a column the table lacks (one added to
// the grid).
int TableColumnOf(const StringGrid &grid, const FileGrid &table, int gridColumn);
// The grid's column that shows the store's column (SourceColumn); -1 when none does.
int GridColumnOf(const StringGrid &grid, int sourceColumn);

// Why a file cannot be loaded as a table before reading it (missing, empty, binary); empty when it may.
std::string UnloadableReason(const std::string &fileName);
// The message of a file that cannot be loaded for the reason.
std::string CannotOpenMessage(const std::string &fileName, const std::string &reason);

// How a command that reads the loaded table's file again, rather than the table in memory, meets a file
// changed on disk since it was loaded: the file is loaded again first, as by a reload, or the command is
// refused.
enum class ChangedFileRule { Reload, Refuse };
// The words of a question about writing over a file another program changed since it was loaded.
std::string ChangedFileWarning(const ContentChange &change);
// The message of a command refused because the file changed since it was loaded.
std::string ChangedFileMessage(const std::string &fileName);
