#pragma once
// The rows of a table. A row read from a file is a line of the file's text, split by the store's rule
// whenever its cells are asked for, so that a large file costs one offset per row. A row that is edited,
// or built from cells, holds cells of its own.

#include "tables/commatext.h"
#include "tables/linelist.h"
#include "tables/sharedrefs.h"
#include "tables/slotpool.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A line whose cells lie between its separators alone: no quote, blank or control character before its
// end.
struct PlainLine {
    std::string_view text; // without the line end
    size_t cells = 0;
    std::string_view field; // the field's cell; empty when the line has none
};
// Reads the line at the start of rest (ended by CR, LF or the end) as a PlainLine; false when it holds a
// quote, blank or control character. The separator is above ' ' and no quote.
bool ReadPlainLine(std::string_view rest, char sep, size_t field, PlainLine &line);
// The same for several fields at once: cells[k] is the cell of fields[k], empty when the line has none.
bool ReadPlainLine(std::string_view rest, char sep, std::span<const size_t> fields,
                   std::span<std::string_view> cells, PlainLine &line);

class RowStore {
public:
    // Empties the store; rows added afterwards split the given text by the rule.
    void Reset(LineList::Text text, SplitRule rule);
    void Clear() { Reset(nullptr, SplitRule{}); }

    void AddTextRow(size_t offset) { refs_.push_back(offset); }
    // Texts besides the store's own that rows may be lines of, so that rows made elsewhere need not be
    // copied into one text. AddText answers the text's number for AddTextRow and SetRowLine, or 0 when
    // the store holds as many texts as it can (the rows must then hold cells of their own); Reset drops
    // them.
    size_t AddText(LineList::Text text);
    void AddTextRow(size_t text, size_t offset) { refs_.push_back(Ref(text, offset)); }
    // The row becomes the line at offset of the text numbered text, whatever it was.
    void SetRowLine(size_t row, size_t text, size_t offset);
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
        const bool owned = row < refs_.size() && (refs_[row] & OwnBit);
        const std::string_view lasting =
            row < refs_.size() && !owned ? TextFrom(refs_[row]) : std::string_view();
        const char *begin = lasting.data();
        const char *end = begin + lasting.size();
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
        if (row >= refs_.size() || (refs_[row] & OwnBit) || ((refs_[row] >> TextShift) == 0 && !text_))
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
    // SetCellPadded for the column's cell of each (row, text) pair. A row that is a line whose cells lie
    // between its separators alone gets a new line with the cell in its place, all of them in one new
    // text, rather than cells of its own.
    void SetColumnPadded(size_t col, const std::vector<std::pair<size_t, std::string_view>> &cells);
    void Delete(size_t row);
    void Delete(size_t first, size_t count);

    SplitRule Rule() const { return rule_; }

private:
    static constexpr uint64_t OwnBit = uint64_t(1) << 63;
    // A line's reference: the number of its text above the offset (0: the store's own text).
    static constexpr int TextShift = 48;
    static constexpr uint64_t OffsetMask = (uint64_t(1) << TextShift) - 1;
    static constexpr size_t MostTexts = (size_t(1) << (63 - TextShift)) - 1;
    static uint64_t Ref(size_t text, size_t offset) { return (uint64_t(text) << TextShift) | offset; }
    uint64_t Own(std::vector<std::string> cells);
    std::vector<std::string> &OwnCells(size_t row);
    // The text from the row's line on; the row ends at the line's end.
    std::string_view TextFrom(uint64_t ref) const
    {
        const TextBlock &text = (ref >> TextShift) == 0 ? *text_ : *texts_[(ref >> TextShift) - 1];
        const size_t offset = ref & OffsetMask;
        return std::string_view(text.data() + offset, text.size() - offset);
    }
    void Fill(size_t row) const;

    LineList::Text text_;
    std::vector<LineList::Text> texts_; // text k + 1 is texts_[k]
    SplitRule rule_;
    SharedRefs refs_;
    SlotPool<std::vector<std::string>> own_;

    // The last row split, since callers usually read a row's cells one after another.
    mutable size_t cachedRow_ = SIZE_MAX;
    mutable std::string cachedText_;
    mutable std::vector<size_t> cachedEnds_;
};
