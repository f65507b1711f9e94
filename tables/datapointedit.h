#pragma once
// The data-point panel of the table viewer's XY plot without its window: the grid row behind a clicked
// point, shown as one value per column, written back ("update") or restored from the loaded file
// ("undo"), and the whole grid then saved beside the file as a backup.
//
// The panel keeps the grid row itself, not the point's index in the plot: a later plot numbers its
// points differently, and an edit must never land in another row than the one shown.

#include <string>
#include <vector>

class StringGrid;
class FileGrid;

class DataPointEdit {
public:
    // Shows the point: false (and nothing shown) when the index is not one of the plot's points.
    bool Show(int index, const std::vector<int> &plotRows, const StringGrid &grid);
    // A click beside the points, or a new plot.
    void Clear();
    bool Shown() const { return gridRow_ >= 0; }
    // The point's index in the plot it was shown from; -1 when none is shown.
    int Index() const { return index_; }
    int GridRow() const { return gridRow_; }
    // Column 1 of the panel: the shown row's cells.
    const std::vector<std::string> &Values() const { return values_; }
    void SetValue(int column, const std::string &text);

    // The panel's values into the shown grid row. False when nothing is shown.
    bool Update(StringGrid &grid);
    // The shown grid row gets the table's row as read from its file again, whichever grid row it has
    // become through sorts and filters; the panel shows it. False when nothing is shown or the row is
    // not one of the table's.
    bool Undo(StringGrid &grid, const FileGrid &table);

    // The backup of the edited grid written beside the table's file.
    static std::string BackupName(const std::string &tableFile) { return tableFile + "_EDITING_BACKUP.csv"; }

private:
    int index_ = -1;
    int gridRow_ = -1;
    std::vector<std::string> values_;
};
