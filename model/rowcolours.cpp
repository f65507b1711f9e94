/*
 * Maps cell texts to colours in two steps: a text becomes a number, and the number an entry of a
 * colour table. ColoursOfColumn chooses where the range comes from, and the constructors fix it
 * once. With distinct texts the object keeps a pointer to the caller's list, so that list must
 * outlive it, and the object must be rebuilt when the list changes.
 */
#include "model/rowcolours.h"

#include "core/constants.h"
#include "core/mystats.h"
#include "core/myutils_convert.h"
#include "tables/distinctcolours.h"
#include "tables/filegrid.h"
#include "tables/stringgrid.h"

#include <algorithm>

RowColours::RowColours(const ColourRule &rule, StatsCalculator &stats, float tableNull)
    : tableNull_(tableNull)
{
    float lo = stats.GetMin(), hi = stats.GetMax();
    if (rule.typedRange) {
        // A typed end that does not parse keeps the statistic already in lo or hi, each end on its
        // own.
        lo = StrToFloatDefault(rule.typedRange->first, lo);
        hi = StrToFloatDefault(rule.typedRange->second, hi);
    } else {
        rangeTexts_.emplace(stats.GetStatText(5), stats.GetStatText(6));
    }
    SelectTable(rule, lo, hi);
}

RowColours::RowColours(const ColourRule &rule, const DistinctColourList &list) : list_(&list)
{
    rangeTexts_.emplace("0", std::to_string(list.Count()));
    SelectTable(rule, 0, static_cast<float>(list.Count()));
}

void RowColours::SelectTable(const ColourRule &rule, float lo, float hi)
{
    colours_.SelectTable(rule.rainbow ? 2 : 0, rule.inverted);
    colours_.SetRange(lo, hi);
}

float RowColours::Value(std::string_view text) const
{
    if (list_)
        return static_cast<float>(list_->IndexOf(text));
    return TextToFloatOrKey(text, NotANumber, true);
}

int RowColours::EntryOfValue(float value) const
{
    // The empty test also protects the clamp below, whose upper bound would otherwise be -1, under
    // its lower one.
    if (colours_.Valid != 1 || colours_.Entries.empty())
        return -1;
    // Null marks are skipped for a distinct list because its values are places, not data.
    if (!list_ && (value == NotANumber || value == NullValue || value == tableNull_))
        return -1;
    return std::clamp(colours_.EntryForValue(value), 0, static_cast<int>(colours_.Entries.size()) - 1);
}

TColor RowColours::Colour(std::string_view text) const
{
    const int entry = Entry(text);
    return entry < 0 ? TColor(0) : colours_.Entries[static_cast<size_t>(entry)];
}

RowColours ColoursOfColumn(const ColourRule &rule, const StringGrid *grid, FileGrid *table, int gridCol,
                           int tableCol, int firstRow, DistinctColourList &list, int first, int end)
{
    // Without such a column the distinct choice is passed over and the colouring goes by value.
    if (rule.distinct && table && table->IsValidColumn(tableCol)) {
        list.Follow(*table, tableCol, grid, gridCol, firstRow);
        return RowColours(rule, list);
    }
    if (StatsCalculator *stats = table ? table->GetColumnStats(tableCol) : nullptr)
        return RowColours(rule, *stats, table->Null);
    // May be local: the result keeps the range and its texts, not the calculator.
    StatsCalculator own(3.0f);
    if (grid)
        grid->ForEachCellOfColumn(gridCol, first, end,
                                  [&own](int, std::string_view text) { own.AddText(text); });
    return RowColours(rule, own, table ? table->Null : NullValue);
}
