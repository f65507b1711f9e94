#pragma once
// The table viewer's conditional update, without the window: one column of the data grid set to a
// text, or added to or multiplied by a number, in every row where one or two conditions on other
// columns hold. Only the grid changes.

#include "tables/stringgrid.h"

#include <optional>
#include <string>
#include <string_view>

enum class UpdateOperation { Set = 0, Add = 1, Multiply = 2 };

// A column's cell compared with a text by an operator given as its text ("=", "!=", ">", ">=", "<",
// "<="). Unused when its column is -1.
struct UpdateCondition {
    int column = -1;
    std::string op;
    std::string text;
};

struct UpdateRequest {
    int column = -1; // the column to change
    UpdateOperation operation = UpdateOperation::Set;
    std::string value;
    UpdateCondition first;
    UpdateCondition second; // in use when its column is a column and its text is not empty
    bool either = false;    // OR; otherwise AND
    int firstDataRow = 1;   // 0-based
};

// "=" and "!=" compare texts, case ignored; the others compare numbers and are false when either side
// is no number (or -99999). An unknown operator never holds.
bool ConditionHolds(std::string_view cell, std::string_view op, std::string_view text);

struct UpdateOutcome {
    int matched = 0;
    int changed = 0; // rows whose cell text really changed
};

// Nothing (no value) when the request is incomplete: a column not among the table's columnCount, an
// unknown operator, an empty value or an empty first condition. Add and multiply are computed in double
// and leave a cell that is no number as it was.
std::optional<UpdateOutcome> ApplyConditionalUpdate(StringGrid &grid, int columnCount,
                                                    const UpdateRequest &request);

// "Changed Total: n item(s)".
std::string ChangedTotalText(const UpdateOutcome &outcome);
