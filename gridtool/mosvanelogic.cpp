/*
 * Makes the decisions of the grid window that need no widget, from tiling and zoom boxes to
 * read-out text. The functions keep no state between calls: plain values go in and a result comes
 * back, apart from look-ups on the disk and ApplyDisplayOptions, which changes the grid it is
 * given. A zoom drag uses two of them, as ZoomBoxOnRelease yields the factor by which ZoomedLength
 * divides the sides of the picture.
 */
#include "gridtool/mosvanelogic.h"

#include "core/geomutils.h"
#include "core/inlines.h"
#include "core/myutils_files.h"
#include "grids/griddatadb.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

std::string LowerText(std::string text)
{
    // std::tolower needs the value of an unsigned char; a negative char would be undefined
    // behaviour.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text;
}

bool SameNameNoCase(const std::string &a, const std::string &b)
{
    return LowerText(a) == LowerText(b);
}

} // namespace

GridToolArgument ClassifyGridToolArgument(const std::string &text)
{
    if (text.empty())
        return GridToolArgument::Nothing;
    // An existing file or folder is recognised before the switch, which is matched without regard
    // to case.
    if (AnsiFileExists(text))
        return GridToolArgument::File;
    if (FolderExists(text))
        return GridToolArgument::Folder;
    if (LowerText(text) == "/last")
        return GridToolArgument::Last;
    return GridToolArgument::Nothing;
}

std::vector<std::string> FilesMatchingMasks(const std::string &folder, const std::string &masks)
{
    std::vector<std::string> patterns;
    size_t start = 0;
    while (start <= masks.size()) {
        // "*.grd; *.ers" gives the masks *.grd and *.ers. After the last semicolon find returns
        // npos, min turns that into the end of the text, and start then passes the size and ends
        // the loop.
        const size_t end = std::min(masks.find(';', start), masks.size());
        std::string mask = masks.substr(start, end - start);
        mask.erase(0, mask.find_first_not_of(' '));
        mask.erase(mask.find_last_not_of(' ') + 1);
        if (!mask.empty())
            patterns.push_back(mask);
        start = end + 1;
    }
    std::vector<std::string> names;
    std::error_code ec;
    // The error code takes the place of an exception, so a folder that cannot be opened gives an
    // empty list.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        const std::string name = it->path().filename().string();
        if (std::any_of(patterns.begin(), patterns.end(),
                        [&](const std::string &mask) { return MaskMatches(mask, name); }))
            names.push_back(name);
    }
    // Names that differ in case alone are ordered by their exact text, so the result does not
    // depend on the order of the directory.
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        const std::string la = LowerText(a), lb = LowerText(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

std::vector<std::string> RebuildRecentFiles(std::vector<std::string> entries, const std::string &current,
                                            const std::function<bool(const std::string &)> &exists)
{
    if (!current.empty()) {
        const size_t head = std::min<size_t>(entries.size(), 10);
        std::vector<std::string> kept;
        for (size_t i = 0; i < entries.size(); ++i)
            if (i >= head || !SameNameNoCase(entries[i], current))
                kept.push_back(entries[i]);
        entries = std::move(kept);
        entries.insert(entries.begin(), current);
    }
    // The cut comes before the test for existence: nine entries with two files missing leave
    // seven, and a tenth does not move up. The current file is dropped too if exists refuses it.
    if (entries.size() > 9)
        entries.resize(9);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const std::string &name) { return name.empty() || !exists(name); }),
                  entries.end());
    return entries;
}

std::vector<std::string> SplitRecentFiles(const std::string &commaText)
{
    // The class library's comma text: entries split at commas; a quoted entry may hold commas and
    // doubled quotes. Unquoted blanks stay part of the name, since paths hold blanks.
    std::vector<std::string> out;
    std::string field;
    // any tells an empty text, which has no entries, from a single comma, which has two empty
    // ones.
    bool quoted = false, any = false;
    for (size_t i = 0; i < commaText.size(); ++i) {
        const char ch = commaText[i];
        any = true;
        if (quoted) {
            if (ch == '"' && i + 1 < commaText.size() && commaText[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == ',') {
            out.push_back(field);
            field.clear();
        } else {
            field += ch;
        }
    }
    if (any)
        out.push_back(field);
    return out;
}

// Writes what SplitRecentFiles reads: the name a,b"c becomes "a,b""c". A list of one empty name
// gives an empty text and reads back as no entries.
std::string JoinRecentFiles(const std::vector<std::string> &entries)
{
    std::string text;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            text += ',';
        const std::string &name = entries[i];
        if (name.find_first_of(",\"") == std::string::npos) {
            text += name;
            continue;
        }
        text += '"';
        for (const char ch : name)
            text += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        text += '"';
    }
    return text;
}

// Steps with wrap-around: of 5 rows, next from 4 gives 0 and back from 0 gives 4. An index out of
// range, such as -1, goes to the first row or the last; an empty list gives -1.
int StepListIndex(int index, int count, bool next)
{
    if (count <= 0)
        return -1;
    if (next)
        return index >= 0 && index < count - 1 ? index + 1 : 0;
    return index >= 1 && index < count ? index - 1 : count - 1;
}

// Starts from the smallest square that holds n, then takes away rows that would stay empty. For n
// = 5 the root is cut to 2 and raised to 3, and 3 by 3 loses one row because 9 - 3 still holds 5.
// With both flags the single row wins. n = 0 without flags gives 0 by 0, so callers must check
// before dividing.
PanelLayout LayoutForGrids(int n, bool oneColumn, bool oneRow)
{
    PanelLayout layout;
    if (n < 0)
        n = 0;
    int k = static_cast<int>(std::sqrt(static_cast<double>(n)));
    while (k * k < n)
        ++k;
    layout.rows = layout.columns = k;
    if (oneColumn) {
        layout.columns = 1;
        layout.rows = n;
    }
    if (oneRow) {
        layout.rows = 1;
        layout.columns = n;
    }
    if (n > 0)
        while (layout.rows > 1 && layout.rows * layout.columns - layout.columns >= n)
            --layout.rows;
    return layout;
}

ZoomBoxResult ZoomBoxOnRelease(int startX, int startY, int x, int y, int panelWidth, int panelHeight)
{
    ZoomBoxResult result;
    if (x == startX && y == startY)
        return result;
    if (!(x > startX && y > startY)) {
        result.kind = ZoomBoxResult::Extents;
        return result;
    }
    const int dx = x - startX, dy = y - startY;
    // The longer side in pixels sets the factor. A drag from 100,50 to 200,120 in a panel 400 wide
    // gives 100 / 400 = 0.25, so left is -400 and top is -200, the pressed point scaled up and
    // negated.
    const bool byHeight = dy > dx;
    const int difference = byHeight ? dy : dx;
    const int size = byHeight ? panelHeight : panelWidth;
    if (difference <= 0 || size <= 0)
        return result;
    result.factor = static_cast<float>(difference) / static_cast<float>(size);
    if (result.factor == 0)
        return result;
    result.kind = ZoomBoxResult::Zoom;
    result.left = TruncSaturated<int>(-startX / result.factor);
    result.top = TruncSaturated<int>(-startY / result.factor);
    return result;
}

int ZoomedLength(int length, float factor)
{
    return factor == 0 ? length : TruncSaturated<int>(static_cast<float>(length) / factor);
}

// After a pan the axis itself gives the range. A press at 10 and release at 50 picks 10 to 50; a
// click or a backward drag returns the last range, the one case with the flag true.
RangePick HistogramRangeOnRelease(double press, double release, bool panned, double axisMin, double axisMax,
                                  double lastMin, double lastMax)
{
    if (panned)
        return {axisMin, axisMax, false};
    if (!(release > press))
        return {lastMin, lastMax, true};
    return {press, release, false};
}

DropAction ActionForDroppedFile(const std::string &path)
{
    const std::string name = LowerText(path);
    const auto endsWith = [&](const char *ext) {
        const std::string e(ext);
        // The length test comes first: for a shorter name the subtraction would wrap and compare
        // would throw.
        return name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    };
    if (endsWith(".grd") || endsWith(".ers"))
        return DropAction::OpenGrid;
    if (endsWith(".tab"))
        return DropAction::LoadOverlay;
    return DropAction::Ignore;
}

// The distance from the centre sets the inclination: in a circle 100 wide and high, the point
// 75,50 lies at half the radius, giving 45 degrees. The rim and points outside it give 0. y is
// negated because it grows downwards on screen.
SunDirection SunAngleFromPoint(int x, int y, int circleWidth, int circleHeight)
{
    double dx = x - circleWidth / 2;
    const double dy = -(y - circleHeight / 2);
    if (dx >= -0.001 && dx <= 0.001)
        dx = 0.01;
    VEC v(0, 0, dx, dy);
    SunDirection sun;
    sun.azimuth = TruncSaturated<int>(v.bearing);
    const int radius = circleWidth / 2;
    double ratio = radius > 0 ? v.length / radius : 1.0;
    ratio = std::min(ratio, 1.0);
    sun.inclination = TruncSaturated<int>(90.0 - 90.0 * ratio);
    return sun;
}

std::string ValueReadout(float value, float nullValue)
{
    // The bound also catches huge negative values that differ from nullValue. ValueReportLine
    // makes the same test, so change both together.
    if (value == nullValue || value <= -1e32f)
        return "Val: NULL";
    char text[64];
    std::snprintf(text, sizeof text, "Val: %9.3f", static_cast<double>(value));
    return text;
}

std::string ValueReportLine(const std::string &fileName, double east, double north, float value,
                            float nullValue)
{
    char text[128];
    std::snprintf(text, sizeof text, "\t%9.2f\t%9.2f\t", east, north);
    std::string line = fileName + text;
    if (value == nullValue || value <= -1e32f) {
        line += "NULL";
    } else {
        std::snprintf(text, sizeof text, "%9.3f", static_cast<double>(value));
        line += text;
    }
    return line;
}

std::string CoordinateReadout(const std::string &label, std::optional<double> value)
{
    if (!value)
        return {};
    char text[96];
    std::snprintf(text, sizeof text, "%s%9.2f", label.c_str(), *value);
    return text;
}

// The file name is added outside the fixed buffer, so a long name is not cut off. Numbers are
// padded with zeros: column 7 is written as 007.
std::string WorldPositionLine(double east, double north, int column, int row, int px, int py,
                              const std::string &fileName)
{
    char text[160];
    std::snprintf(text, sizeof text, "E:%9.2f,N:%10.2f,C:%03d,R:%03d,X:%03d,Y:%03d,", east, north, column,
                  row, px, py);
    return text + fileName;
}

void ApplyDisplayOptions(GridDataDB &grid, const GridDisplayOptions &options)
{
    const uint8_t equalised = options.Equalised ? 1 : 0;
    // A change of range mode marks the histogram as not loaded. Clearing the name also lets the
    // file test further down set the same histogram file again.
    if (grid.Histogram.UseOwnRange != equalised) {
        grid.Histogram.FileName.clear();
        grid.Histogram.Loaded = 0;
    }
    grid.Histogram.UseOwnRange = equalised;
    grid.GreyScale = options.GreyScale ? 1 : 0;
    grid.InvertColours = options.InvertColours ? 1 : 0;
    // The mode's no-data value while it is on; the file's again when it is switched off.
    if (options.DbfMode)
        grid.SetNoDataValue(99999.0f);
    else if (grid.DbfMode)
        grid.SetNoDataValue(grid.FileNoDataValue);
    // Set after the branch above, which needs the old value to see that the mode is being switched
    // off.
    grid.DbfMode = options.DbfMode ? 1 : 0;
    grid.SunShade = options.SunShade ? 1 : 0;
    grid.UseSetLimits = options.UseSetLimits ? 1 : 0;
    if (grid.UseSetLimits) {
        grid.DisplayMin = options.DisplayMin;
        grid.DisplayMax = options.DisplayMax;
    }
    grid.ColourTableName = options.ColourTableName;
    const std::string &hst = options.HistogramFile;
    if (!hst.empty() && AnsiFileExists(hst) && grid.Histogram.FileName != hst) {
        grid.Histogram.FileName = hst;
        grid.Histogram.Loaded = 0;
    }
    grid.ForceEqualise = options.ForceEqualise ? 1 : 0;
}
