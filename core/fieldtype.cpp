/*
 * Keeps a table field's name and format consistent: names are sanitised and cut on the way in, and
 * a format text sets width and decimals along with itself.
 */
#include "core/fieldtype.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"

namespace {

// MapInfo cuts field names beyond this.
constexpr size_t MaxFieldNameLength = 31;

} // namespace

FieldType FieldType::Named(const std::string &name, int32_t type, int32_t width, int32_t precision)
{
    FieldType f;
    f.SetName(name);
    f.TypeCode = type;
    f.Width = width;
    f.Precision = precision;
    return f;
}

void FieldType::SetName(const std::string &name)
{
    Name = SanitiseName(name).substr(0, MaxFieldNameLength);
}

std::string FieldType::GetName() const
{
    // Name is public and can be assigned without SetName, so it is sanitised again on the way out.
    return SanitiseName(Name);
}

void FieldType::SetFormat(const std::string &format)
{
    Text = format;
    ParseWidthDecimals(format, Width, Precision);
}
