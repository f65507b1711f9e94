#include "core/fieldtype.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr size_t MaxFieldNameLength = 31;

// Characters that MapInfo field names cannot hold.
constexpr std::string_view BadNameChars = "//:*?<> |.!@#$%^&*()-+";

std::string SanitiseName(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char c) { return BadNameChars.find(c) != std::string_view::npos; }, '_');
    return text;
}

int ToInt(std::string_view digits, int fallback)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return ec == std::errc() && end == digits.data() + digits.size() ? value : fallback;
}

// 'F10.3' gives 10 and 3, 'I10' 10 and 0, 'A4' 4 and 0; a text without digits gives -1 and 0.
void ParseWidthDecimals(const std::string &format, int &width, int &decimals)
{
    std::string numeric;
    for (char c : format)
        if ((c >= '0' && c <= '9') || c == '.')
            numeric += c;
    const size_t point = numeric.find('.');
    if (point == std::string::npos) {
        width = ToInt(numeric, -1);
        decimals = 0;
        return;
    }
    width = ToInt(std::string_view(numeric).substr(0, point), -1);
    decimals = ToInt(std::string_view(numeric).substr(point + 1), 0);
}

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
