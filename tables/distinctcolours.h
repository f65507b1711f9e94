#pragma once
// The texts a colour column is coloured by with "Use Distinct": one list that the grid and the plot of a
// table both look their texts up in. It holds the distinct non-empty texts of the table's column from
// the first data row on, in plain byte order, and a text's place in it is its colour value. Texts that
// the grid shows in that column and the table does not hold (typed or pasted into the grid) take their
// places in it too, so that every text shown has a colour of its own. The list is made again as soon as
// it is asked for after the table, the grid's texts, the column or the first data row changed: a list
// made from other texts would give a new text the colour of its neighbour.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FileGrid;
class StringGrid;

class DistinctColourList {
public:
    // The list of the table's column tableCol with the texts of the grid's column gridCol (which shows
    // it), both from the first data row firstRow on; without a grid, the table's texts alone. The grid
    // shares the table's rows, so one first data row serves both.
    const std::vector<std::string> &Values(const FileGrid &table, int tableCol, const StringGrid *grid,
                                           int gridCol, int firstRow);
    // The text's place in the list made last; -1 for a text it does not hold (an empty cell).
    int IndexOf(std::string_view text) const;
    // The table's column the list was made for; -1 before the first list.
    int Column() const { return made_ ? made_->tableCol : -1; }

private:
    // What a list was made from: a table is shown through its grid, so every table loaded or changed
    // gives the grid new texts.
    struct Source {
        const FileGrid *table = nullptr;
        int tableCol = -1;
        int tableRows = 0;
        int tableCols = 0;
        int firstRow = 0;
        const StringGrid *grid = nullptr;
        uint64_t gridTexts = 0;
        int gridCol = -1;
        int gridRows = 0;
        bool operator==(const Source &) const = default;
    };
    std::optional<Source> made_;
    std::vector<std::string> values_;
};
