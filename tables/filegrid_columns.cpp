// Columns computed from a table and appended to it.

#include "tables/filegrid.h"
#include "tables/textblock.h"

#include "core/workers.h"

#include <algorithm>
#include <cstring>

void FileGrid::AppendColumnCells(int headerRow, const std::string &header, int first,
                                 const std::vector<std::string> &cells)
{
    RowStore &store = Rows();
    const size_t rows = store.Count();
    // The lines are written with the rows' own separator, so that a row and its line split alike.
    const char sep = store.Rule().separator;
    const bool countable = static_cast<unsigned char>(sep) > ' ' && sep != '"';
    const auto col = static_cast<size_t>(std::max(ColCount, 0));
    const auto cellOf = [&](size_t row) -> std::string_view {
        if (static_cast<int>(row) == headerRow)
            return commatext::TrimBlanks(header);
        const int64_t i = static_cast<int64_t>(row) - first;
        return i >= 0 && static_cast<size_t>(i) < cells.size()
                   ? commatext::TrimBlanks(cells[static_cast<size_t>(i)])
                   : std::string_view();
    };
    // A cell that the rule would split or unquote cannot stand in a row's line as it is.
    const auto plainCell = [&](std::string_view cell) {
        return countable && std::none_of(cell.begin(), cell.end(), [sep](char c) {
                   return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == sep;
               });
    };

    // The raw lines as one new text, a line short of cells given empty ones up to the new column. The
    // rows that are these lines become lines of the same text, so the table is copied once.
    const size_t lines = Lines.Count();
    std::vector<std::string_view> views(lines);
    for (size_t i = 0; i < lines; ++i)
        views[i] = Lines.View(i);
    // Each line's cells and new length, then the lines written into their places, on the cores.
    std::vector<size_t> have(lines, 0), starts(lines + 1, 0);
    const size_t threads = std::min<size_t>(WorkerThreads(), lines / 16384 + 1);
    const auto share = [&](size_t t, size_t &begin, size_t &end) {
        begin = lines * t / threads;
        end = lines * (t + 1) / threads;
    };
    std::vector<uint8_t> split(lines, 0);
    RunOnThreads(threads, [&](size_t t) {
        size_t begin = 0, end = 0;
        share(t, begin, end);
        PlainLine plain;
        for (size_t i = begin; i < end; ++i) {
            if (i < rows && countable && ReadPlainLine(views[i], sep, 0, plain))
                have[i] = plain.cells;
            else
                split[i] = i < rows;
        }
    });
    // Lines that are no plain cells are split one by one: the row store's reading is not shared.
    for (size_t i = 0; i < lines; ++i)
        if (split[i])
            have[i] = static_cast<size_t>(CellCount(static_cast<int>(i)));
    for (size_t i = 0; i < lines; ++i)
        starts[i + 1] = starts[i] + views[i].size() + (col > have[i] ? col - have[i] : 0) + (have[i] > 0) +
                        cellOf(i).size() + 1;
    // Written straight into fresh memory, each core touching its own share of it first.
    auto block = std::make_shared<TextBlock>(std::max<size_t>(starts[lines], 1));
    RunOnThreads(threads, [&](size_t t) {
        size_t begin = 0, end = 0;
        share(t, begin, end);
        for (size_t i = begin; i < end; ++i) {
            char *out = block->data() + starts[i];
            if (!views[i].empty())
                std::memcpy(out, views[i].data(), views[i].size());
            out += views[i].size();
            if (have[i] < col) {
                std::memset(out, sep, col - have[i]);
                out += col - have[i];
            }
            if (have[i] > 0)
                *out++ = sep;
            const std::string_view cell = cellOf(i);
            if (!cell.empty())
                std::memcpy(out, cell.data(), cell.size());
            out[cell.size()] = '\n';
        }
    });
    block->SetSize(starts[lines]);
    LineList::Text text = std::move(block);

    // A row takes its new line when it was that line as read; edited rows and rows made otherwise get
    // the cell of their own.
    const size_t number = store.AddText(text);
    std::vector<uint8_t> relined(rows, 0);
    const size_t rowThreads = std::min<size_t>(WorkerThreads(), rows / 16384 + 1);
    RunOnThreads(rowThreads, [&](size_t t) {
        for (size_t row = rows * t / rowThreads; row < rows * (t + 1) / rowThreads; ++row) {
            std::string_view was;
            const std::string_view line = row < lines ? views[row] : std::string_view();
            relined[row] =
                number > 0 && row < lines && plainCell(cellOf(row)) && store.LineText(row, was) &&
                was.substr(0, line.size()) == line &&
                (was.size() == line.size() || was[line.size()] == '\n' || was[line.size()] == '\r');
        }
    });
    for (size_t row = 0; row < rows; ++row)
        if (relined[row])
            store.SetRowLine(row, number, starts[row]);
        else
            store.SetCellPadded(col, row, std::string(cellOf(row)));
    // The lines start where they were written: the text need not be scanned for them again.
    SharedRefs::Refs lineStarts(starts.begin(), starts.begin() + static_cast<std::ptrdiff_t>(lines));
    Lines.AssignLines(std::move(text), std::move(lineStarts));
    ++ColCount;
    // The statistics are made again, with the new column, when next asked for.
    StatsReady = false;
}
