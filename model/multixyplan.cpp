/*
 * Prepares the data of a set of XY panels, one per chosen table column over shared x and y
 * columns, without drawing anything. PanelColourRange picks the limits of a colour scale,
 * PlanMultiXY turns table rows into points with a colour index, using one COLOURS per column, and
 * PanelPalette lists colours by index. The remaining functions select names by a piece of text and
 * read, write and step a window position kept as Key=number lines.
 */
#include "model/multixyplan.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "tables/commatext.h"
#include "tables/filegrid.h"
#include "tables/textcase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>

namespace {

constexpr float kMissing = -99999.0f;
constexpr float kNoValue = -1e32f;

bool Contains(const std::string &text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

// The name tests are case-sensitive and count only with defaultRanges; a match returns before
// invertedPseudo is set. Otherwise the column's own limits are used: -30 to 12 becomes 0 to 30
// when absolute.
PanelRange PanelColourRange(const std::string &name, bool defaultRanges, bool absolute, float columnMin,
                            float columnMax)
{
    PanelRange range;
    if (defaultRanges && (Contains(name, "rho(%dif") || Contains(name, "phz(%dif"))) {
        range.min = absolute ? 0 : -20;
        range.max = 20;
        return range;
    }
    if (defaultRanges && (Contains(name, "phz(Z") || Contains(name, "rho(Z"))) {
        range.min = absolute ? 0 : -4;
        range.max = 4;
        return range;
    }
    range.invertedPseudo = defaultRanges && name.rfind("rho", 0) == 0;
    if (absolute) {
        range.min = 0;
        range.max = std::max(std::fabs(columnMin), std::fabs(columnMax));
    } else {
        range.min = columnMin;
        range.max = columnMax;
    }
    return range;
}

float PanelCellValue(std::string_view text)
{
    return TextToFloatOrKey(text, kNoValue, true);
}

// Indices 0 to 255 are the scale's colours, 256 is white and 257 black, so anything holding an
// index depends on this order.
std::vector<TColor> PanelPalette(const COLOURS &colours)
{
    std::vector<TColor> palette;
    palette.reserve(258);
    for (int i = 0; i < 256; ++i)
        palette.push_back(colours.GetColour(i));
    palette.push_back(MakeRGB(255, 255, 255));
    palette.push_back(0);
    return palette;
}

// The result has one entry per requested column even when the x or y column is invalid or colours
// are too few; the panels are then empty. A panel's vectors grow together, so position i in each
// describes the same point.
std::vector<PanelPoints> PlanMultiXY(const FileGrid &table, const MultiXYRequest &request,
                                     const std::vector<COLOURS> &colours)
{
    std::vector<PanelPoints> panels(request.columns.size());
    if (!table.IsValidColumn(request.xColumn) || !table.IsValidColumn(request.yColumn) ||
        colours.size() < request.columns.size())
        return panels;
    const float null = table.Null;
    const auto missing = [null](float v) { return v == kMissing || v == null; };
    const int end = std::min(request.endRow, table.RowCount);
    const bool byLine = table.IsValidColumn(request.lineColumn);
    for (int row = std::max(request.firstRow, 0); row < end; ++row) {
        if (byLine && table.CellView(request.lineColumn, row) != request.lineText)
            continue;
        const float x = table.GetCellFloat(request.xColumn, row);
        const float y = table.GetCellFloat(request.yColumn, row);
        if (missing(x) || missing(y))
            continue;
        for (size_t p = 0; p < panels.size(); ++p) {
            PanelPoints &panel = panels[p];
            const COLOURS &c = colours[p];
            const float v = PanelCellValue(table.CellView(request.columns[p], row));
            uint16_t colour = kPanelWhite;
            // A cell without a value still gives a white point, so the panels keep equal point
            // counts. With absolute, -12 is coloured as 12 but stored as -12.
            if (v != kNoValue && !missing(v))
                colour = c.Valid == 1
                             ? static_cast<uint16_t>(c.EntryForValue(request.absolute ? std::fabs(v) : v))
                             : kPanelBlack;
            panel.x.push_back(x);
            panel.y.push_back(y);
            panel.colour.push_back(colour);
            panel.value.push_back(v);
            panel.row.push_back(row);
        }
    }
    return panels;
}

// An empty text is found in every name and so chooses them all.
std::vector<bool> AutoSelectItems(const std::vector<std::string> &names, const std::string &text)
{
    const std::string wanted = LowerCase(text);
    std::vector<bool> chosen;
    chosen.reserve(names.size());
    for (const std::string &name : names)
        chosen.push_back(LowerCase(name).find(wanted) != std::string::npos);
    return chosen;
}

std::string XYWindowPosFile(const std::string &tablePath, const std::string &filterValue)
{
    std::string value = SanitiseName(filterValue);
    // The cast matters where char is signed: bytes from 0x80 up would be negative, count as below
    // 0x20 and turn into underscores.
    for (char &c : value)
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '_';
    std::string folder, name, base, ext;
    SplitPath(tablePath, folder, name, base, ext);
    return folder + (ext.empty() ? name : base) + value + "_XY_window.pos.ini";
}

// The whole trimmed text must be an integer that fits: "12px", an empty text or an overflow leaves
// value as it was.
void ReadPosValue(const std::string &text, int &value)
{
    const std::string_view t = commatext::TrimBlanks(text);
    int v = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (!t.empty() && error == std::errc() && end == t.data() + t.size())
        value = v;
}

// True means only that the file opened: a key that is absent or unreadable keeps the value pos
// came in with, and the last readable one of a repeated key wins.
bool ReadWindowPos(const std::string &fileName, WindowPos &pos)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string_view name = commatext::TrimBlanks(std::string_view(line).substr(0, eq));
        const std::string value = line.substr(eq + 1);
        if (SameText(name, "Top"))
            ReadPosValue(value, pos.top);
        else if (SameText(name, "Left"))
            ReadPosValue(value, pos.left);
        else if (SameText(name, "Width"))
            ReadPosValue(value, pos.width);
        else if (SameText(name, "Height"))
            ReadPosValue(value, pos.height);
    }
    return true;
}

bool WriteWindowPos(const std::string &fileName, const WindowPos &pos, std::string &reason)
{
    const std::string text = "Top=" + std::to_string(pos.top) + "\r\nLeft=" + std::to_string(pos.left) +
                             "\r\nWidth=" + std::to_string(pos.width) +
                             "\r\nHeight=" + std::to_string(pos.height) + "\r\n";
    return SaveWholeFile(fileName, {text}, reason);
}

// Tags 2, 4, 8 and 16 lower top, left, width and height by 1; adding 32 raises them instead. Tag
// 36 becomes code 4 with delta 1 and moves left from 100 to 101.
void ApplyPositionStep(WindowPos &pos, int tag)
{
    const int delta = tag > 20 ? 1 : -1;
    const int code = tag > 20 ? tag - 32 : tag;
    switch (code) {
    case 4: pos.left += delta; break;
    case 2: pos.top += delta; break;
    case 16: pos.height += delta; break;
    case 8: pos.width += delta; break;
    default: break;
    }
}
