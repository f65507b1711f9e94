/*
 * Translates between OGR feature style strings, such as PEN(...);SYMBOL(...), and the pen, brush
 * and symbol numbers the table layer works with. Reading goes from ParseMitabStyle to Tool, which
 * cuts out one tool's text, then to Parameter, which cuts one value out of that, then to Colour,
 * PenWidth or IdNumber, which turn it into a number. Writing goes from MitabStyleString through
 * Pen and Hex. The pieces cut out are views into the caller's string, so that string must outlive
 * them. PenWidth and Pen share one width coding and must change together.
 */
#include "tables/mitablayer_style.h"

#include "tables/mitablayer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// The parameter's value inside one tool's text ("w:1px,c:#ff0000,id:\"...\""), quotes removed.
std::string_view Parameter(std::string_view tool, std::string_view key)
{
    size_t i = 0;
    while (i < tool.size()) {
        size_t end = i;
        bool quoted = false;
        // A comma inside quotes belongs to the value, so an id list holding several ids stays one
        // item.
        while (end < tool.size() && (quoted || tool[end] != ',')) {
            if (tool[end] == '"')
                quoted = !quoted;
            ++end;
        }
        const std::string_view item = tool.substr(i, end - i);
        // The colon must follow the key directly, so "c" does not match an item that starts with
        // "cap:".
        if (item.size() > key.size() && item.substr(0, key.size()) == key && item[key.size()] == ':') {
            std::string_view value = item.substr(key.size() + 1);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return value;
        }
        i = end + 1;
    }
    return {};
}

// The text between the parentheses of the named tool; empty when the style has no such tool.
std::string_view Tool(std::string_view style, std::string_view name, bool &found)
{
    size_t i = 0;
    found = false;
    while (i < style.size()) {
        size_t open = style.find('(', i);
        if (open == std::string_view::npos)
            return {};
        std::string_view toolName = style.substr(i, open - i);
        // After the first tool the name still carries its separator: ";BRUSH" becomes "BRUSH".
        while (!toolName.empty() && (toolName.front() == ' ' || toolName.front() == ';'))
            toolName.remove_prefix(1);
        size_t close = open + 1;
        bool quoted = false;
        // A parenthesis inside quotes does not end the tool. Without a closing one the text runs
        // to the end of the style.
        while (close < style.size() && (quoted || style[close] != ')')) {
            if (style[close] == '"')
                quoted = !quoted;
            ++close;
        }
        if (toolName == name) {
            found = true;
            return style.substr(open + 1, close - open - 1);
        }
        i = close + 1;
    }
    return {};
}

int Colour(std::string_view value, int fallback)
{
    // Anything after the six digits is ignored: "#ff000080" gives 0xFF0000.
    if (value.size() < 7 || value.front() != '#')
        return fallback;
    unsigned colour = 0;
    const auto result = std::from_chars(value.data() + 1, value.data() + 7, colour, 16);
    // The end pointer is checked because from_chars also succeeds on fewer digits, as in
    // "#12345g".
    return result.ec == std::errc() && result.ptr == value.data() + 7 ? static_cast<int>(colour) : fallback;
}

// The number after a prefix such as "mapinfo-pen-" in an id list.
int IdNumber(std::string_view id, std::string_view prefix, int fallback)
{
    const size_t at = id.find(prefix);
    if (at == std::string_view::npos)
        return fallback;
    // from_chars leaves value alone when no digits follow the prefix, so the fallback survives. It
    // stops at the first non-digit: "mapinfo-pen-2,ogr-pen-0" gives 2.
    int value = fallback;
    const char *begin = id.data() + at + prefix.size();
    std::from_chars(begin, id.data() + id.size(), value);
    return value;
}

// Pixel widths are 1 to 7; point widths are 10 plus tenths of a point, so "1.5pt" gives 25. Any
// unit other than "pt", or none, counts as pixels.
int PenWidth(std::string_view value)
{
    double number = 1;
    const auto result = std::from_chars(value.data(), value.data() + value.size(), number);
    if (result.ec != std::errc())
        return 1;
    const std::string_view unit(result.ptr, static_cast<size_t>(value.data() + value.size() - result.ptr));
    if (unit == "pt")
        return 10 + static_cast<int>(std::lround(std::clamp(number, 0.0, 200.0) * 10));
    return std::clamp(static_cast<int>(std::lround(number)), 1, 7);
}

// The mask keeps the result at six digits, whatever the upper bits hold.
std::string Hex(int colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(colour) & 0xFFFFFFu);
    return text;
}

// The reverse of PenWidth: 25 is written as "1.5pt", 3 as "3px".
std::string Pen(int width, int pattern, int colour)
{
    char w[32];
    if (width >= 11)
        std::snprintf(w, sizeof w, "%.1fpt", (width - 10) / 10.0);
    else
        std::snprintf(w, sizeof w, "%dpx", std::clamp(width, 1, 7));
    return std::string("PEN(w:") + w + ",c:" + Hex(colour) + ",id:\"mapinfo-pen-" + std::to_string(pattern) +
           "\")";
}

} // namespace

MitabStyle ParseMitabStyle(std::string_view style)
{
    MitabStyle out;
    bool found = false;
    const std::string_view pen = Tool(style, "PEN", found);
    if (found) {
        // PenWidth answers 1 for an empty text, so a missing width must skip it to keep the
        // default.
        if (const auto w = Parameter(pen, "w"); !w.empty())
            out.penWidth = PenWidth(w);
        out.penColour = Colour(Parameter(pen, "c"), out.penColour);
        out.penPattern = IdNumber(Parameter(pen, "id"), "mapinfo-pen-", out.penPattern);
    }
    const std::string_view brush = Tool(style, "BRUSH", found);
    if (found)
        out.brushBackground = Colour(Parameter(brush, "bc"), out.brushBackground);
    const std::string_view symbol = Tool(style, "SYMBOL", found);
    if (found) {
        out.symbolColour = Colour(Parameter(symbol, "c"), out.symbolColour);
        // Either sign is enough: a font symbol id, or a font name in "f".
        out.fontSymbol = Parameter(symbol, "id").find("font-sym-") != std::string_view::npos ||
                         !Parameter(symbol, "f").empty();
    }
    // Only the presence of a LABEL matters; its text is dropped.
    Tool(style, "LABEL", found);
    out.isText = found;
    return out;
}

std::string MitabStyleString(const MitabWrittenStyle &style)
{
    switch (style.featureClass) {
    case MitabClass::Point:
    case MitabClass::FontPoint:
    case MitabClass::CustomPoint:
    case MitabClass::MultiPoint: {
        const bool font = style.featureClass == MitabClass::FontPoint;
        // Symbol 35 of size 12 in black gives SYMBOL(id:"mapinfo-sym-35",c:#000000,s:12pt).
        std::string text = std::string("SYMBOL(id:\"") + (font ? "font-sym-" : "mapinfo-sym-") +
                           std::to_string(style.symbol) + "\",c:" + Hex(style.symbolColour) +
                           ",s:" + std::to_string(std::clamp(style.symbolSize, 1, 48)) + "pt";
        if (font)
            text += ",f:\"" + (style.font.empty() ? std::string("Map Symbols") : style.font) + "\"";
        return text + ")";
    }
    case MitabClass::Rectangle:
    case MitabClass::Ellipse:
        // A symbol means nothing on these shapes: its colour goes to the outline.
        if (style.symbolSet)
            return Pen(1, 2, style.symbolColour);
        [[fallthrough]];
    // An empty string means that no pen was set for the shape.
    default: return style.penSet ? Pen(style.penWidth, style.penPattern, style.penColour) : std::string();
    }
}
