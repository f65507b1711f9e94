// Per-column statistics and the statistics grids.

#include "tables/filegrid.h"

#include "core/constants.h"
#include "core/workers.h"
#include "tables/commatext.h"
#include "tables/stringgrid.h"
#include "tables/textblock.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int StatisticRows = 18;
// Cells per job of the statistics: enough to outweigh the hand-over, few enough that the threads'
// own values stay small beside the columns' (a large table's values fill most of the memory it takes
// beside its text).
constexpr size_t StatsJobCells = 16384;

} // namespace

bool FileGrid::ComputeColumnStats(int col)
{
    if (!StatsReady) {
        Stats.clear();
        for (int c = 0; c < ColCount; ++c) {
            auto stats = std::make_unique<StatsCalculator>(-1.0f);
            stats->SetNullValue(Null);
            stats->SetName(GetCell(c, HeaderRow));
            Stats.push_back(std::move(stats));
        }
        statsDone_.assign(Stats.size(), false);
        StatsReady = true;
    }
    const int columns = static_cast<int>(Stats.size());
    const bool one = col >= 0 && col < columns;
    // The calculator of each column still to be computed (and asked for), else none.
    std::vector<StatsCalculator *> targets(static_cast<size_t>(columns), nullptr);
    bool any = false;
    for (int c = 0; c < columns; ++c)
        if (!statsDone_[static_cast<size_t>(c)] && (!one || c == col)) {
            targets[static_cast<size_t>(c)] = Stats[static_cast<size_t>(c)].get();
            any = true;
        }
    if (!any)
        return StatsReady;
    // The rows are split in jobs of a few thousand rows, on as many threads as the machine has. Each
    // thread adds its job's cells to calculators of its own, which are then emptied into the columns'
    // in the order of the rows: the values and counts come out as they would on one thread. Cells
    // missing from a short row count as empty texts.
    const int first = std::max(FirstDataRow, 0);
    const size_t rows = static_cast<size_t>(std::max(RowCount - first, 0));
    // A dense table fills every column on every row, so each list is sized for all rows at once. A
    // sparse one (many columns, few of them filled) is not: its rows could not hold those values.
    const size_t textBytes = Lines.SharedText() ? Lines.SharedText()->size() : 0;
    const size_t jobRows = std::max<size_t>(StatsJobCells / static_cast<size_t>(columns), 1);
    const size_t jobs = (rows + jobRows - 1) / jobRows;
    const size_t threads = std::min(WorkerThreads(), jobs);
    // The lists' fresh memory is made on all cores, a column each.
    const auto none = [](size_t, size_t) {};
    if (rows * static_cast<size_t>(columns) <= textBytes / 4)
        RunInOrder(
            static_cast<size_t>(columns), threads,
            [&](size_t c, size_t) {
                if (StatsCalculator *stats = targets[c]) {
                    stats->Reserve(rows);
                    PreferLargePages(stats->Values().data() + stats->Values().size(), rows * sizeof(float));
                }
            },
            none);
    // Per thread, a calculator per column asked for.
    std::vector<std::vector<std::unique_ptr<StatsCalculator>>> parts(threads);
    for (auto &part : parts)
        for (StatsCalculator *stats : targets) {
            part.push_back(stats ? std::make_unique<StatsCalculator>(stats->OutlierFactor()) : nullptr);
            if (stats)
                part.back()->SetNullValue(stats->GetNullValue());
        }
    const auto work = [&](size_t job, size_t worker) {
        const auto &part = parts[worker];
        const size_t from = static_cast<size_t>(first) + job * jobRows;
        const size_t to = std::min(from + jobRows, static_cast<size_t>(first) + rows);
        for (size_t r = from; r < to; ++r) {
            size_t filled = 0;
            Rows().ForEach(r, [&](size_t c, std::string_view cell) {
                if (c < static_cast<size_t>(columns)) {
                    if (StatsCalculator *stats = part[c].get())
                        stats->AddText(cell);
                    filled = c + 1;
                }
            });
            for (size_t c = filled; c < static_cast<size_t>(columns); ++c)
                if (StatsCalculator *stats = part[c].get())
                    stats->AddText(std::string_view());
        }
    };
    const auto commit = [&](size_t, size_t worker) {
        for (int c = 0; c < columns; ++c)
            if (StatsCalculator *stats = targets[static_cast<size_t>(c)])
                stats->Absorb(*parts[worker][static_cast<size_t>(c)]);
    };
    RunInOrder(jobs, threads, work, commit);
    parts.clear();
    // Then each column's statistics and median, the columns side by side.
    RunInOrder(
        static_cast<size_t>(columns), threads,
        [&](size_t c, size_t) {
            if (StatsCalculator *stats = targets[c]) {
                stats->GetMean();
                stats->GetMedian();
            }
        },
        none);
    for (int c = 0; c < columns; ++c)
        if (targets[static_cast<size_t>(c)])
            statsDone_[static_cast<size_t>(c)] = true;
    return StatsReady;
}

StatsCalculator *FileGrid::GetColumnStats(int col)
{
    if (!IsValidColumn(col))
        return nullptr;
    ComputeColumnStats(col);
    return col < static_cast<int>(Stats.size()) ? Stats[static_cast<size_t>(col)].get() : nullptr;
}

bool FileGrid::HasColumnStats(int col) const
{
    return IsValidColumn(col) && StatsReady && static_cast<size_t>(col) < statsDone_.size() &&
           statsDone_[static_cast<size_t>(col)];
}

FieldType FileGrid::ColumnFieldType(int col)
{
    ComputeColumnStats(-1);
    return col >= 0 && col < static_cast<int>(Stats.size()) ? Stats[static_cast<size_t>(col)]->GetFieldType()
                                                            : FieldType();
}

void FileGrid::StatsToStringGrid(StringGrid &grid) const
{
    grid.SetColCount(ColCount + 1);
    grid.SetRowCount(StatisticRows + 1);
    grid.SetRow(0, SplitCells("stats," + GetLine(std::max(HeaderRow, 0)), CommaText));
    for (int k = 1; k <= StatisticRows; ++k) {
        std::vector<std::string> texts{std::string(StatisticNames[static_cast<size_t>(k - 1)])};
        for (int c = 0; c < ColCount; ++c)
            texts.push_back(HasColumnStats(c)
                                ? Stats[static_cast<size_t>(c)]->GetStatText(static_cast<uint8_t>(k - 1))
                                : std::string());
        grid.SetRow(k, texts);
    }
}

void FileGrid::ColumnStatsToStringGrid(StringGrid &grid, int col) const
{
    if (!IsValidColumn(col))
        return;
    grid.SetColCount(2);
    grid.SetRowCount(StatisticRows + 1);
    // The name is quoted so that a name with a blank stays one cell.
    grid.SetRow(0, SplitCells("stats," + QuoteCommaText(GetCell(col, HeaderRow)), CommaText));
    for (int k = 1; k <= StatisticRows; ++k)
        grid.SetRow(k, {std::string(StatisticNames[static_cast<size_t>(k - 1)]),
                        HasColumnStats(col)
                            ? Stats[static_cast<size_t>(col)]->GetStatText(static_cast<uint8_t>(k - 1))
                            : std::string()});
}
