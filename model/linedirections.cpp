/*
 * Looks up a line's bearing in an optional table: GetDirection reduces the name to its numeric
 * characters and searches for that key.
 */
#include "model/linedirections.h"

#include "core/constants.h"
#include "core/myutils_convert.h"
#include "tables/filegrid.h"

// Defined here, where FileGrid is complete, because the unique_ptr member has to delete it.
LineDirections::LineDirections() = default;
LineDirections::~LineDirections() = default;
LineDirections::LineDirections(LineDirections &&) noexcept = default;
LineDirections &LineDirections::operator=(LineDirections &&) noexcept = default;

void LineDirections::Load(const std::string &fileName)
{
    Table.reset();
    if (!fileName.empty())
        Table = std::make_unique<FileGrid>(fileName);
}

bool LineDirections::GetDirection(const std::string &lineName, float &direction) const
{
    if (!Table)
        return false;
    const std::string key = NumericCharsOnly(lineName, true);
    std::string text;
    int column = -1, row = -1;
    const int valueColumn = Table->ColCount > 1 ? 1 : -1;
    if (!Table->SearchCells(key, text, column, row, true, 0, -1, valueColumn, 0, 0, false) || text.empty())
        return false;
    // Text that is no number becomes NullValue, so one test rejects both cases and direction stays
    // untouched.
    const float value = StrToFloatDefault(text, NullValue);
    if (value == NullValue)
        return false;
    direction = value;
    return true;
}
