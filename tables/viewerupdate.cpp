#include "tables/viewerupdate.h"

#include "core/constants.h"
#include "core/myutils_convert.h"
#include "tables/textcase.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

bool KnownOperator(const std::string &op)
{
    return std::find(ComparisonOperators.begin(), ComparisonOperators.end(), op) != ComparisonOperators.end();
}

std::optional<double> Number(std::string_view text)
{
    const double v = StrToDoubleDefault(text, NullValue);
    if (v == NullValue)
        return std::nullopt;
    return v;
}

} // namespace

bool ConditionHolds(const std::string &cell, const std::string &op, const std::string &text)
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
    const UpdateCondition &first = request.first;
    const UpdateCondition &second = request.second;
    if (!KnownOperator(first.op) || (!second.op.empty() && !KnownOperator(second.op)) ||
        !isColumn(request.column) || !isColumn(first.column) || request.value.empty() || first.text.empty())
        return std::nullopt;
    const bool both = isColumn(second.column) && !second.text.empty() && KnownOperator(second.op);
    std::optional<double> operand;
    if (request.operation != UpdateOperation::Set)
        operand = Number(request.value);

    UpdateOutcome outcome;
    std::vector<std::pair<int, std::string>> changes;
    for (int row = std::max(request.firstDataRow, 0); row < grid.RowCount(); ++row) {
        const bool a = ConditionHolds(grid.Cell(first.column, row), first.op, first.text);
        bool match = a;
        if (both) {
            const bool b = ConditionHolds(grid.Cell(second.column, row), second.op, second.text);
            match = request.either ? a || b : a && b;
        }
        if (!match)
            continue;
        ++outcome.matched;
        const std::string cell = grid.Cell(request.column, row);
        std::string text;
        if (request.operation == UpdateOperation::Set) {
            text = request.value;
        } else {
            const auto v = Number(cell);
            if (!v || !operand)
                continue;
            text = FloatToStr(request.operation == UpdateOperation::Add ? *v + *operand : *v * *operand);
        }
        if (text != cell)
            changes.emplace_back(row, std::move(text));
    }
    outcome.changed = static_cast<int>(changes.size());
    grid.SetColumnCells(request.column, changes);
    return outcome;
}

std::string ChangedTotalText(const UpdateOutcome &outcome)
{
    return "Changed Total: " + std::to_string(outcome.changed) + " item(s)";
}
