/*
 * Rewrites the cells of one grid column in the rows that meet one or two comparisons, by setting a
 * text or by adding or multiplying a number. The request is checked first, then jobs on several
 * cores read the rows and gather the new texts in lists of their own. The grid is only read while
 * the jobs run; the lists are joined afterwards and written in one call, so no row is matched
 * against a cell this update has already changed.
 */
#include "tables/viewerupdate.h"

#include "core/constants.h"
#include "core/myutils_convert.h"
#include "core/workers.h"
#include "tables/textcase.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

constexpr int UpdateRowsPerJob = 16384;

bool KnownOperator(const std::string &op)
{
    return std::find(ComparisonOperators.begin(), ComparisonOperators.end(), op) != ComparisonOperators.end();
}

// NullValue doubles as the mark for unreadable text, so a cell that really holds that value also
// counts as no number.
std::optional<double> Number(std::string_view text)
{
    const double v = StrToDoubleDefault(text, NullValue);
    if (v == NullValue)
        return std::nullopt;
    return v;
}

} // namespace

// Equality compares texts, so "1" and "1.0" differ and an empty cell can satisfy "!=". The order
// operators need a number on both sides; without one the condition fails, whichever operator is
// used.
bool ConditionHolds(std::string_view cell, std::string_view op, std::string_view text)
{
    if (op == "=")
        return SameText(cell, text);
    if (op == "!=")
        return !SameText(cell, text);
    const auto a = Number(cell);
    const auto b = Number(text);
    if (!a || !b)
        return false;
    if (op == ">")
        return *a > *b;
    if (op == ">=")
        return *a >= *b;
    if (op == "<")
        return *a < *b;
    if (op == "<=")
        return *a <= *b;
    return false;
}

std::optional<UpdateOutcome> ApplyConditionalUpdate(StringGrid &grid, int columnCount,
                                                    const UpdateRequest &request)
{
    const auto isColumn = [columnCount](int col) { return col >= 0 && col < columnCount; };
    const UpdateCondition &firstCondition = request.first;
    const UpdateCondition &second = request.second;
    // Refused before any row is read. An empty second operator is accepted, but an unknown one
    // refuses the whole request.
    if (!KnownOperator(firstCondition.op) || (!second.op.empty() && !KnownOperator(second.op)) ||
        !isColumn(request.column) || !isColumn(firstCondition.column) || request.value.empty() ||
        firstCondition.text.empty())
        return std::nullopt;
    // A second condition without a valid column or a text is dropped, and the first decides alone.
    const bool both = isColumn(second.column) && !second.text.empty() && KnownOperator(second.op);
    std::optional<double> operand;
    if (request.operation != UpdateOperation::Set)
        operand = Number(request.value);

    // Rows are matched on the cores, each row split once for the three cells it needs; the cells are
    // then set in one go.
    const std::vector<int> storeColumns = grid.ColumnsByStoreCell();
    const int first = std::max(request.firstDataRow, 0);
    const int rows = std::max(grid.RowCount() - first, 0);
    // The last job may be short or empty: 20000 rows from row 1 give two jobs, rows 1 to 16384 and
    // 16385 to 20000, while exactly 16384 rows leave the second job none.
    const size_t jobs = static_cast<size_t>(rows / UpdateRowsPerJob + 1);
    std::vector<std::vector<std::pair<int, std::string>>> changesByJob(jobs);
    std::vector<int> matchedByJob(jobs, 0);
    // Rows that are plain lines give the three cells as they find the separators, without copies.
    const char sep = grid.SplitRuleOfRows().separator;
    // The place of a grid column among the stored cells: with storeColumns 2, 0, 1, column 0 gives
    // 1. SIZE_MAX stands for no such cell.
    const auto storeCell = [&](int col) {
        if (col < 0)
            return SIZE_MAX;
        const auto at = std::find(storeColumns.begin(), storeColumns.end(), col);
        return at == storeColumns.end() ? SIZE_MAX : static_cast<size_t>(at - storeColumns.begin());
    };
    // The order here fixes that of views: first condition, second condition, cell to change.
    const size_t fields[3] = {storeCell(firstCondition.column), storeCell(both ? second.column : -1),
                              storeCell(request.column)};
    const bool plainRows = static_cast<unsigned char>(sep) > 32 && sep != '"';
    RunInOrder(
        jobs, WorkerThreads(),
        [&](size_t job, size_t) {
            std::string a, b, cell;
            // The job's matches and changes are its own until it ends: the jobs' entries of the shared
            // lists lie side by side, and growing them in place would make the cores fight over their
            // cache lines.
            int matched = 0;
            std::vector<std::pair<int, std::string>> found;
            std::string_view rest, views[3];
            PlainLine line;
            const int from = first + static_cast<int>(job) * UpdateRowsPerJob;
            const int to = std::min(from + UpdateRowsPerJob, grid.RowCount());
            for (int row = from; row < to; ++row) {
                if (!(plainRows && grid.RowLineText(row, rest) &&
                      ReadPlainLine(rest, sep, fields, views, line))) {
                    // A short row may not report all three cells; without clearing, texts of an
                    // earlier row would be matched again.
                    a.clear();
                    b.clear();
                    cell.clear();
                    grid.ForEachCellOfRow(row, storeColumns, [&](int col, std::string_view text) {
                        // Separate tests, since one column may serve as condition and target at
                        // once.
                        if (col == firstCondition.column)
                            a.assign(text);
                        if (both && col == second.column)
                            b.assign(text);
                        if (col == request.column)
                            cell.assign(text);
                    });
                    views[0] = a;
                    views[1] = b;
                    views[2] = cell;
                }
                bool match = ConditionHolds(views[0], firstCondition.op, firstCondition.text);
                if (both) {
                    const bool other = ConditionHolds(views[1], second.op, second.text);
                    match = request.either ? match || other : match && other;
                }
                if (!match)
                    continue;
                // Counted before the arithmetic, so a matching row whose cell or operand is no
                // number raises matched but not changed.
                ++matched;
                std::string text;
                if (request.operation == UpdateOperation::Set) {
                    text = request.value;
                } else {
                    const auto v = Number(views[2]);
                    if (!v || !operand)
                        continue;
                    text =
                        FloatToStr(request.operation == UpdateOperation::Add ? *v + *operand : *v * *operand);
                }
                // A cell that already has the new text is left out of the changes.
                if (text != views[2])
                    found.emplace_back(row, std::move(text));
            }
            matchedByJob[job] = matched;
            changesByJob[job] = std::move(found);
        },
        [](size_t, size_t) {});
    UpdateOutcome outcome;
    std::vector<std::pair<int, std::string>> changes;
    size_t total = 0;
    for (const auto &jobChanges : changesByJob)
        total += jobChanges.size();
    changes.reserve(total);
    // Jobs cover consecutive rows, so joining them by job number keeps the changes in ascending
    // row order.
    for (size_t job = 0; job < jobs; ++job) {
        outcome.matched += matchedByJob[job];
        std::move(changesByJob[job].begin(), changesByJob[job].end(), std::back_inserter(changes));
    }
    outcome.changed = static_cast<int>(changes.size());
    grid.SetColumnCells(request.column, changes);
    return outcome;
}

std::string ChangedTotalText(const UpdateOutcome &outcome)
{
    return "Changed Total: " + std::to_string(outcome.changed) + " item(s)";
}
