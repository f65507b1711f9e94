#include "core/fieldtype.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"

namespace {

// MapInfo cuts field names beyond this.
constexpr size_t MaxFieldNameLength = 31;

} // namespace

void FieldType::SetName(const std::string &name)
{
    Name = SanitiseName(name).substr(0, MaxFieldNameLength);
}

std::string FieldType::GetName() const
{
    return SanitiseName(Name);
}

void FieldType::SetFormat(const std::string &format)
{
    Text = format;
    ParseWidthDecimals(format, Width, Precision);
}
