#include "tables/rowstore.h"

#include "core/workers.h"

#include <algorithm>

void RowStore::Reset(LineList::Text text, SplitRule rule)
{
    text_ = std::move(text);
    rule_ = rule;
    refs_.clear();
    own_.Clear();
    cachedRow_ = SIZE_MAX;
}

uint64_t RowStore::Own(std::vector<std::string> cells)
{
    return own_.Put(std::move(cells)) | OwnBit;
}

void RowStore::Fill(size_t row) const
{
    if (cachedRow_ == row)
        return;
    cachedText_.clear();
    cachedEnds_.clear();
    ForEach(row, [this](size_t, std::string_view cell) {
        cachedText_ += cell;
        cachedEnds_.push_back(cachedText_.size());
    });
    cachedRow_ = row;
}

size_t RowStore::CellCount(size_t row) const
{
    if (row >= refs_.size())
        return 0;
    if (refs_[row] & OwnBit)
        return own_[refs_[row] & ~OwnBit].size();
    Fill(row);
    return cachedEnds_.size();
}

std::string_view RowStore::CellView(size_t col, size_t row) const
{
    if (row >= refs_.size())
        return {};
    if (refs_[row] & OwnBit) {
        const auto &cells = own_[refs_[row] & ~OwnBit];
        return col < cells.size() ? std::string_view(cells[col]) : std::string_view();
    }
    Fill(row);
    if (col >= cachedEnds_.size())
        return {};
    const size_t start = col ? cachedEnds_[col - 1] : 0;
    return std::string_view(cachedText_).substr(start, cachedEnds_[col] - start);
}

std::string RowStore::Cell(size_t col, size_t row) const
{
    return std::string(CellView(col, row));
}

std::vector<std::string> RowStore::Cells(size_t row) const
{
    std::vector<std::string> cells;
    ForEach(row, [&cells](size_t, std::string_view cell) { cells.emplace_back(cell); });
    return cells;
}

void RowStore::OwnRows(const std::vector<size_t> &rows)
{
    std::vector<std::vector<std::string>> cells(rows.size());
    const size_t threads = std::min<size_t>(WorkerThreads(), rows.size() / 4096 + 1);
    RunOnThreads(threads, [&](size_t t) {
        const size_t begin = rows.size() * t / threads, end = rows.size() * (t + 1) / threads;
        for (size_t i = begin; i < end; ++i)
            if (rows[i] < refs_.size() && !(refs_[rows[i]] & OwnBit))
                cells[i] = Cells(rows[i]);
    });
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] < refs_.size() && !(refs_[rows[i]] & OwnBit))
            refs_.set(rows[i], Own(std::move(cells[i])));
    cachedRow_ = SIZE_MAX;
}

std::vector<std::string> &RowStore::OwnCells(size_t row)
{
    if (!(refs_[row] & OwnBit)) {
        refs_.set(row, Own(Cells(row)));
        if (cachedRow_ == row)
            cachedRow_ = SIZE_MAX;
    }
    return own_[refs_[row] & ~OwnBit];
}

bool RowStore::SetCell(size_t col, size_t row, std::string text)
{
    if (row >= refs_.size() || col >= CellCount(row))
        return false;
    OwnCells(row)[col] = std::move(text);
    return true;
}

bool RowStore::AppendCell(size_t row, std::string text)
{
    if (row >= refs_.size())
        return false;
    OwnCells(row).push_back(std::move(text));
    return true;
}

bool RowStore::SetCellPadded(size_t col, size_t row, std::string text)
{
    if (row >= refs_.size())
        return false;
    auto &cells = OwnCells(row);
    if (cells.size() <= col)
        cells.resize(col + 1);
    cells[col] = std::move(text);
    return true;
}

void RowStore::Delete(size_t row)
{
    Delete(row, 1);
}

void RowStore::Delete(size_t first, size_t count)
{
    if (first >= refs_.size())
        return;
    count = std::min(count, refs_.size() - first);
    refs_.for_range(first, count, [this](uint64_t ref) {
        if (ref & OwnBit)
            own_.Free(ref & ~OwnBit);
    });
    refs_.erase(first, count);
    cachedRow_ = SIZE_MAX;
}
