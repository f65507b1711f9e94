#pragma once
// The rows of a table. A row read from a file is a line of the file's text, split by the store's rule
// whenever its cells are asked for, so that a large file costs one offset per row. A row that is edited,
// or built from cells, holds cells of its own.

#include "tables/commatext.h"
#include "tables/linelist.h"
#include "tables/sharedrefs.h"
#include "tables/slotpool.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class RowStore {
public:
    // Empties the store; rows added afterwards split the given text by the rule.
    void Reset(LineList::Text text, SplitRule rule);
    void Clear() { Reset(nullptr, SplitRule{}); }

    void AddTextRow(size_t offset) { refs_.push_back(offset); }
    // Returns the new row's index.
    size_t AddRow(std::vector<std::string> cells)
    {
        refs_.push_back(Own(std::move(cells)));
        return refs_.size() - 1;
    }
    void Reserve(size_t rows) { refs_.reserve(rows); }
    // The rows are the first count lines, every one of them in the shared text: they share the
    // lines' references until either changes.
    void ShareLines(const LineList &lines, size_t count) { refs_.ShareFrom(lines.Refs(), count); }

    size_t Count() const { return refs_.size(); }
    size_t CellCount(size_t row) const;
    // The cell's text; empty when the row or the cell does not exist.
    std::string Cell(size_t col, size_t row) const;
    std::string_view CellView(size_t col, size_t row) const; // valid until the next call
    std::vector<std::string> Cells(size_t row) const;

    // Calls fn(size_t col, std::string_view text) for every cell of the row, without touching the cache.
    // The view is valid during the call only.
    template <class Fn> void ForEach(size_t row, Fn &&fn) const
    {
        ForEachUntil(row, [&fn](size_t c, std::string_view t) {
            fn(c, t);
            return true;
        });
    }
    // As ForEach, with views that stay valid until the store changes: a cell that had to be decoded from
    // quotes is kept in keep.
    template <class Keep, class Fn> void ForEachLasting(size_t row, Keep &keep, Fn &&fn) const
    {
        const char *begin = text_ ? text_->data() : nullptr;
        const char *end = text_ ? begin + text_->size() : nullptr;
        const bool owned = row < refs_.size() && (refs_[row] & OwnBit);
        ForEach(row, [&](size_t c, std::string_view t) {
            if (!owned && !t.empty() && !(t.data() >= begin && t.data() + t.size() <= end))
                t = keep.emplace_back(t);
            fn(c, t);
        });
    }
    // As ForEach, while fn returns true.
    template <class Fn> void ForEachUntil(size_t row, Fn &&fn) const
    {
        if (row >= refs_.size())
            return;
        const uint64_t ref = refs_[row];
        if (ref & OwnBit) {
            const auto &cells = own_[ref & ~OwnBit];
            for (size_t c = 0; c < cells.size() && fn(c, std::string_view(cells[c])); ++c) {
            }
            return;
        }
        size_t c = 0;
        ForEachCell<true>(TextFrom(ref), rule_, [&](std::string_view cell) -> bool { return fn(c++, cell); });
    }

    // For a row that is a line of the text: true, with the text from that line on (the row ends at the
    // line's end). False for a row with cells of its own.
    bool LineText(size_t row, std::string_view &text) const
    {
        if (row >= refs_.size() || (refs_[row] & OwnBit) || !text_)
            return false;
        text = TextFrom(refs_[row]);
        return true;
    }

    // Edits give the row cells of its own first. SetCell replaces an existing cell only.
    bool SetCell(size_t col, size_t row, std::string text);
    bool AppendCell(size_t row, std::string text);
    // Sets the cell, giving the row empty cells up to it when it is shorter.
    // Gives each of the rows cells of its own at once, as its first edit would: the rows' texts are split
    // on the cores, so that an edit of a column over many rows does not split them one by one.
    void OwnRows(const std::vector<size_t> &rows);
    bool SetCellPadded(size_t col, size_t row, std::string text);
    void Delete(size_t row);
    void Delete(size_t first, size_t count);

    SplitRule Rule() const { return rule_; }

private:
    static constexpr uint64_t OwnBit = uint64_t(1) << 63;
    uint64_t Own(std::vector<std::string> cells);
    std::vector<std::string> &OwnCells(size_t row);
    // The file's text from the row's line on; the row ends at the line's end.
    std::string_view TextFrom(uint64_t offset) const
    {
        return std::string_view(text_->data() + offset, text_->size() - offset);
    }
    void Fill(size_t row) const;

    LineList::Text text_;
    SplitRule rule_;
    SharedRefs refs_;
    SlotPool<std::vector<std::string>> own_;

    // The last row split, since callers usually read a row's cells one after another.
    mutable size_t cachedRow_ = SIZE_MAX;
    mutable std::string cachedText_;
    mutable std::vector<size_t> cachedEnds_;
};
