#include "tables/tablewriters.h"

#include "core/myutils_convert.h"

std::string FormatToTabFieldType(const std::string &format)
{
    if (format.empty())
        return format;
    const std::string rest = format.substr(1);
    switch (format[0]) {
    case 'A':
    case 'a': return "    String (" + std::to_string(StrToIntDefault(rest, 20)) + ")";
    case 'I':
    case 'i': return "    Integer";
    case 'F':
    case 'f': {
        int width = 10, decimals = 4;
        const size_t point = rest.find('.');
        if (point != std::string::npos) {
            width = StrToIntDefault(rest.substr(0, point), 10);
            decimals = StrToIntDefault(rest.substr(point + 1), 4);
        }
        return "    Decimal (" + std::to_string(width) + ", " + std::to_string(decimals) + ")";
    }
    default: return format;
    }
}
