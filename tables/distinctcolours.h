#pragma once
// The texts a colour column is coloured by with "Use Distinct": one list that the grid and the plot of a
// table both look their texts up in. It holds the distinct non-empty texts of the table's column from
// the first data row on, in plain byte order, and a text's place in it is its colour value. Texts that
// the grid shows in that column and the table does not hold (typed or pasted into the grid) take their
// places in it too, so that every text shown has a colour of its own. The list follows the table and
// the grid as soon as it is asked for after either changed: a list made from other texts would give a
// new text the colour of its neighbour. A cell typed in the grid is followed from the text it held and
// the one it holds, so that a column of a million texts is not read again for it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class FileGrid;
class StringGrid;

class DistinctColourList {
public:
    // Makes the list follow the table's column tableCol with the texts of the grid's column gridCol
    // (which shows it), both from the first data row firstRow on; without a grid, the table's texts
    // alone. The grid shares the table's rows, so one first data row serves both. Returns the number of
    // texts in the list.
    size_t Follow(const FileGrid &table, int tableCol, const StringGrid *grid, int gridCol, int firstRow);
    // The number of texts of the list followed last.
    size_t Count() const { return tableTexts_.size() + gridTexts_.size(); }
    // The text's place in the list followed last; -1 for a text it does not hold (an empty cell).
    int IndexOf(std::string_view text) const;
    // The table's column the list was made for; -1 before the first list.
    int Column() const { return made_ ? made_->tableCol : -1; }
    // How many times the list was made from its whole column; a cell typed since is only followed.
    uint64_t TimesMade() const { return timesMade_; }

private:
    // What a list was made from, besides the grid's texts: a table is shown through its grid, so every
    // table loaded or changed gives the grid new texts.
    struct Source {
        const FileGrid *table = nullptr;
        int tableCol = -1;
        int tableRows = 0;
        int tableCols = 0;
        int firstRow = 0;
        const StringGrid *grid = nullptr;
        int gridCol = -1;
        int gridStoreCol = -1;
        int gridRows = 0;
        bool operator==(const Source &) const = default;
    };
    void Make(const FileGrid &table, const StringGrid *grid);
    // A cell of the column went from one text to another.
    void Replace(std::string_view before, std::string_view after);

    std::optional<Source> made_;
    uint64_t gridGeneration_ = 0; // the grid's texts the list follows
    uint64_t timesMade_ = 0;
    // The table's distinct texts, and the grid's texts the table lacks, each with the number of the
    // column's cells that hold it; both sorted, the two never sharing a text.
    std::vector<std::string> tableTexts_;
    std::vector<std::pair<std::string, int>> gridTexts_;
};
