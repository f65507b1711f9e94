/*
 * Looks up text in the grid's cells and lines, and collects distinct texts with the indices where
 * they occur. Cell searches end in SearchCells, which walks the rows in order and asks one matcher
 * about each cell in range; FindText and FindTextColumn only narrow its arguments. Line searches
 * compare each line's text directly, without splitting it into cells. Both kinds stop at the first
 * hit and leave -1 in their positions when there is none.
 */
#include "tables/filegrid.h"

#include "tables/textcase.h"

#include <algorithm>
#include <unordered_map>

namespace {

class CellMatcher {
public:
    CellMatcher(const std::string &text, bool exact, bool startsWith)
        : text_(text), lowered_(LowerCase(text)), exact_(exact), startsWith_(startsWith)
    {
    }
    bool operator()(std::string_view cell) const
    {
        // Tested before the empty check, so an exact search for an empty text can find empty
        // cells, while a partial one finds nothing.
        if (exact_)
            return SameText(cell, text_);
        if (text_.empty())
            return false;
        return startsWith_ ? StartsWithNoCase(cell, lowered_) : ContainsLowered(cell, lowered_);
    }

private:
    // Held by reference: the searched text must outlive the matcher.
    const std::string &text_;
    std::string lowered_;
    bool exact_;
    bool startsWith_;
};

// Distinct texts with the range of indices where each occurs, in the order they first occur.
class UniqueCollector {
public:
    void Add(std::string_view text, int index)
    {
        if (text.empty())
            return;
        // The map keeps each text's position in values_; a repeated text leaves the stored
        // position alone and only widens its range below.
        auto [it, added] = where_.try_emplace(std::string(text), values_.size());
        if (added)
            values_.push_back(UniqueValue{it->first, MinMax()});
        values_[it->second].rows.Add(static_cast<float>(index));
    }
    // Empties values_ but not where_, whose positions then point at nothing, so Add must not
    // follow.
    std::vector<UniqueValue> Take() { return std::move(values_); }

private:
    std::unordered_map<std::string, size_t> where_;
    std::vector<UniqueValue> values_;
};

} // namespace

// An inColumn or inRow other than -1 confines the search to it and overrides fromColumn or
// fromRow. fromColumn holds for every row: from column 2 of row 5, row 6 is also read from column
// 2.
bool FileGrid::SearchCells(const std::string &text, std::string &result, int &column, int &row, bool exact,
                           int inColumn, int inRow, int valueColumn, int fromColumn, int fromRow,
                           bool startsWith) const
{
    result.clear();
    column = row = -1;
    const CellMatcher matches(text, exact, startsWith);
    const int colFirst = inColumn != -1 ? inColumn : fromColumn;
    const int colLast = inColumn != -1 ? inColumn : ColCount - 1;
    const int rowFirst = inRow != -1 ? inRow : fromRow;
    const int rowLast = inRow != -1 ? inRow : RowCount - 1;
    if (colFirst > colLast)
        return false;
    // Asked once, because cells missing from a short row are never handed to the matcher.
    const bool emptyMatches = matches(std::string_view());
    for (int r = rowFirst; r <= rowLast; ++r) {
        int found = 0;
        bool hit = false;
        // Cells before the row's first or after its last read as empty texts.
        if (emptyMatches && colFirst < 0) {
            found = colFirst;
            hit = true;
        }
        int count = 0;
        if (!hit && r >= 0) {
            Rows().ForEachUntil(static_cast<size_t>(r), [&](size_t c, std::string_view cell) {
                // Set before the range test, so a stop past colLast leaves count above it and
                // rules out the missing-cell match below.
                count = static_cast<int>(c) + 1;
                if (static_cast<int>(c) > colLast)
                    return false;
                if (static_cast<int>(c) >= colFirst && matches(cell)) {
                    found = static_cast<int>(c);
                    hit = true;
                    return false;
                }
                return true;
            });
        }
        // The first missing cell in range: with 3 cells in the row and columns 1 to 5 searched,
        // column 3; with columns 4 to 5, column 4.
        if (!hit && emptyMatches && std::max(count, colFirst) <= colLast) {
            found = std::max(count, colFirst);
            hit = true;
        }
        if (hit) {
            column = found;
            row = r;
            // column still reports where the match was, even when the result comes from
            // valueColumn.
            result = IsValidColumn(valueColumn) ? GetCell(valueColumn, r) : GetCell(found, r);
            return true;
        }
    }
    return false;
}

bool FileGrid::FindText(const std::string &text, int &column, int row, bool startsWith) const
{
    std::string result;
    int foundRow = -1;
    return SearchCells(text, result, column, foundRow, false, -1, row, -1, 0, 0, startsWith);
}

int FileGrid::FindTextColumn(const std::string &text, int row) const
{
    int column = -1;
    return FindText(text, column, row, false) ? column : -1;
}

// An empty text can match only as a whole line, that is, an empty line.
bool FileGrid::FindLine(const std::string &text, int &index, bool wholeLine, bool withCase) const
{
    index = -1;
    const std::string lowered = LowerCase(text);
    for (size_t i = 0; i < Lines.Count(); ++i) {
        const std::string_view line = Lines.View(i);
        bool hit = false;
        if (wholeLine)
            hit = withCase ? line == text : SameText(line, text);
        else if (!text.empty())
            hit = withCase ? line.find(text) != std::string_view::npos : ContainsLowered(line, lowered);
        if (hit) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

bool FileGrid::FindLineOffset(const std::string &text, int &index, std::string &line, int offset,
                              bool wholeLine, bool withCase) const
{
    line.clear();
    if (!FindLine(text, index, wholeLine, withCase))
        return false;
    // Widened so that a large offset cannot overflow int.
    const long long target = static_cast<long long>(index) + offset;
    // With a target before the first line the search still succeeds, and line stays empty.
    if (target >= 0)
        line = Lines.Get(static_cast<size_t>(target));
    return true;
}

std::vector<UniqueValue> FileGrid::UniqueValues(int col, int startRow) const
{
    UniqueCollector collector;
    if (col >= 0)
        for (int row = std::max(startRow, 0); row < RowCount; ++row)
            Rows().ForEachUntil(static_cast<size_t>(row), [&](size_t c, std::string_view cell) {
                // Cells come in column order, so those before col are passed over and the walk
                // ends at col; a row too short adds nothing.
                if (static_cast<int>(c) < col)
                    return true;
                collector.Add(cell, row);
                return false;
            });
    std::vector<UniqueValue> values = collector.Take();
    std::sort(values.begin(), values.end(),
              [](const UniqueValue &a, const UniqueValue &b) { return a.text < b.text; });
    return values;
}

// Unlike UniqueValues, keeps the order of first occurrence; indices count from the start of the
// list, not from startIndex.
std::vector<UniqueValue> UniqueStrings(const std::vector<std::string> &list, int startIndex)
{
    UniqueCollector collector;
    for (size_t i = static_cast<size_t>(std::max(startIndex, 0)); i < list.size(); ++i)
        collector.Add(list[i], static_cast<int>(i));
    return collector.Take();
}
