/*
 * Turns table or grid rows, file lines and path lists into MapInfo tables or filtered text copies,
 * and reports each result as a GisOutcome. The table writers fill a MITAB with fields first and
 * then features whose texts follow the same order, so a field added in one place needs its text in
 * the matching place. CoordinateOf decides which records count: one without usable numbers is
 * skipped. Flight paths pass through FlightPathBuilder, which needs Finish after the last record.
 * The polygon filters take a PolygonSet from UsablePolygons and copy raw lines, so the kept
 * records stay as they were in the input.
 */
#include "tables/gisoutputs.h"

#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/replacingfile.h"
#include "core/replacingfileset.h"
#include "tables/commatext.h"
#include "tables/filegrid.h"
#include "tables/mapinfotab.h"
#include "tables/recordreader.h"
#include "tables/stringgrid.h"
#include "tables/textcase.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The type codes passed to FieldType::Named and compared with FieldType::TypeCode.
constexpr int32_t CharType = 1;
constexpr int32_t FloatType = 5;
// A MapInfo character field holds at most 254 characters, so widths taken from data are limited to
// this.
constexpr int32_t MaxCharWidth = 254;

std::string TwoDecimals(double v)
{
    return FloatToStrWidth(v, 0, 2);
}

// Wraps the writer's result. On failure the text comes from WriteError and shown is set, which
// tells the caller not to present the same reason a second time.
GisOutcome Written(const TabGrid &table, bool ok, int64_t features)
{
    GisOutcome out;
    out.ok = ok;
    out.features = features;
    if (!ok) {
        out.message = table.WriteError;
        out.shown = true;
    }
    return out;
}

// Builds a failure found here rather than in the writer: ok and shown keep their false defaults,
// so the caller still has to show the message.
GisOutcome Refused(std::string message)
{
    GisOutcome out;
    out.message = std::move(message);
    return out;
}

// A table that did not come from a file has an empty FileName, so the message falls back to "the
// table".
GisOutcome NoRecords(const FileGrid &table, const std::string &fileName)
{
    const std::string source = table.FileName.empty() ? std::string("the table") : table.FileName;
    return Refused("No record of " + source + " has numbers in both X and Y: the table " + fileName +
                   " was not written.");
}

// Every column of the table as a field typed from its statistics; names from namesRow.
void AddColumnFields(FileGrid &table, MITAB &out)
{
    // The statistics have to be ready before ColumnFieldType is asked, since the field types are
    // derived from them.
    table.ComputeColumnStats(-1);
    for (int c = 0; c < table.ColCount; ++c) {
        FieldType f = table.ColumnFieldType(c);
        // Only character widths are limited: an all-empty column of width 0 becomes 1, and a width
        // of 300 becomes 254.
        if (f.TypeCode == CharType)
            f.Width = std::clamp(f.Width, 1, MaxCharWidth);
        std::string name = table.GetCell(c, table.HeaderRow);
        // Unnamed columns are numbered from 1, so an empty header at index 2 gives "Field3".
        if (name.empty())
            name = "Field" + std::to_string(c + 1);
        f.SetName(name);
        // One field is added per column, in column order and without gaps. The callers rely on
        // this when they place the text of column c at a fixed offset.
        out.Fields.push_back(f);
    }
}

// A refusal when the output would replace the input it is read from.
std::optional<GisOutcome> RefuseSameFile(const std::string &input, const std::string &output)
{
    // An empty input name means the table has no file behind it, so nothing can be overwritten.
    if (!input.empty() && SameFile(input, output))
        return Refused("The output " + output + " is the file being read; choose another name.");
    return std::nullopt;
}

} // namespace

double CoordinateOf(std::string_view text)
{
    // NullValue doubles as the "no number" mark, and callers compare with it exactly. A cell that
    // really holds that value is therefore treated as missing too.
    return StrToDoubleDefault(text, static_cast<double>(NullValue));
}

bool SameFile(const std::string &a, const std::string &b)
{
    // Existing files are compared by identity, so two spellings or a link to one file still match.
    // Otherwise the paths are compared after normalising, which also works for an output not
    // created yet. The error_code overloads keep file system errors from throwing.
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec))
        return fs::equivalent(a, b, ec);
    return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

// ---- Point tables ----

GisOutcome WritePointTable(FileGrid &table, const PointTableChoice &choice, const std::string &coordSys,
                           const std::string &fileName)
{
    MITAB out;
    out.CoordSys = coordSys;
    // East and North must stay the first two fields: the point reader below puts their texts at
    // indexes 0 and 1.
    out.Fields.push_back(FieldType::Named("East", FloatType, 0));
    out.Fields.push_back(FieldType::Named("North", FloatType, 0));
    // allColumns wins over a link column, because the link is then already among the exported
    // columns.
    const bool link = !choice.allColumns && table.IsValidColumn(choice.linkColumn);
    if (choice.allColumns) {
        AddColumnFields(table, out);
    } else if (link) {
        // Without statistics the widest allowed field is used. With them, a longest text of 8
        // gives width 8, and a column of empty cells gives 1.
        int width = MaxCharWidth;
        if (table.HasColumnStats(choice.linkColumn))
            width = std::clamp(table.GetColumnStats(choice.linkColumn)->Width(), 1, MaxCharWidth);
        out.Fields.push_back(FieldType::Named(choice.linkName, CharType, width));
    }
    // Two for the coordinates alone, three with a link, and 2 + ColCount with all columns.
    const size_t textCount = out.Fields.size();
    // A table without features would pass for an export of the data.
    bool any = false;
    // This pass stops at the first usable row, so it is cheap for normal data and reads the whole
    // table only when there is nothing to export. A negative firstDataRow counts as row 0.
    for (int row = std::max(choice.firstDataRow, 0); row < table.RowCount && !any; ++row)
        any = CoordinateOf(table.CellView(choice.xColumn, row)) != static_cast<double>(NullValue) &&
              CoordinateOf(table.CellView(choice.yColumn, row)) != static_cast<double>(NullValue);
    if (!any)
        return NoRecords(table, fileName);

    // Both live outside the callbacks, which capture them by reference: row carries the position
    // from one point to the next, and count is read after writing.
    int row = 0;
    int64_t count = 0;
    // The first callback rewinds and the second delivers the next point, or false at the end.
    // Rewinding also clears count, so a repeated pass yields the same points without counting them
    // twice.
    const PointStream points{[&] {
                                 row = std::max(choice.firstDataRow, 0);
                                 count = 0;
                                 return true;
                             },
                             [&](TablePoint &point) {
                                 point.Texts.resize(textCount);
                                 for (; row < table.RowCount; ++row) {
                                     // A view is valid only until the next cell is read, so the X
                                     // text is copied into the point before the Y cell is fetched.
                                     // Reading both views first would leave xs dangling.
                                     const std::string_view xs = table.CellView(choice.xColumn, row);
                                     point.X = CoordinateOf(xs);
                                     if (point.X == static_cast<double>(NullValue))
                                         continue;
                                     point.Texts[0].assign(xs);
                                     const std::string_view ys = table.CellView(choice.yColumn, row);
                                     point.Y = CoordinateOf(ys);
                                     if (point.Y == static_cast<double>(NullValue))
                                         continue;
                                     point.Texts[1].assign(ys);
                                     if (choice.allColumns) {
                                         // The point's strings may still hold the previous record.
                                         // Clearing them keeps a row with fewer cells from
                                         // inheriting old values in its missing columns.
                                         for (size_t k = 2; k < textCount; ++k)
                                             point.Texts[k].clear();
                                         // Column 0 lands in text 2, after East and North. Cells
                                         // beyond the declared fields are dropped, since they have
                                         // no slot.
                                         table.ForEachCellOfRow(row, [&](int c, std::string_view t) {
                                             if (static_cast<size_t>(c) + 2 < textCount)
                                                 point.Texts[static_cast<size_t>(c) + 2].assign(t);
                                         });
                                     } else if (link) {
                                         point.Texts[2].assign(table.CellView(choice.linkColumn, row));
                                     }
                                     // The row is advanced before returning, so the next call
                                     // resumes behind this record. Without it the same point would
                                     // be delivered forever.
                                     ++row;
                                     ++count;
                                     return true;
                                 }
                                 return false;
                             }};
    const bool ok = out.WriteMapInfoPoints(fileName, points);
    // count is passed only now because it is filled while WriteMapInfoPoints pulls the points.
    return Written(out, ok, count);
}

// ---- Vector table ----

GisOutcome WriteVectorTable(FileGrid &table, const StringGrid &grid, const VectorTableChoice &choice,
                            const std::string &coordSys, const std::string &fileName)
{
    MITAB out;
    out.CoordSys = coordSys;
    if (choice.allFields)
        AddColumnFields(table, out);
    // Added after the optional table columns, so its text has to be the last one pushed for each
    // feature.
    out.Fields.push_back(FieldType::Named("Length_m", FloatType, 0));
    // Rows come from the grid while the field definitions come from the table, so the export
    // follows the rows the grid holds.
    for (int row = std::max(choice.firstDataRow, 0); row < grid.RowCount(); ++row) {
        const double x1 = CoordinateOf(grid.Cell(choice.x1, row)),
                     y1 = CoordinateOf(grid.Cell(choice.y1, row));
        const double x2 = CoordinateOf(grid.Cell(choice.x2, row)),
                     y2 = CoordinateOf(grid.Cell(choice.y2, row));
        // One missing coordinate out of the four drops the whole row; no half vector is written.
        const auto null = static_cast<double>(NullValue);
        if (x1 == null || y1 == null || x2 == null || y2 == null)
            continue;
        auto p = std::make_unique<POLYGON>();
        p->AddPoint(x1, y1);
        // Coinciding ends leave a single vertex instead of a segment of zero length.
        if (x1 != x2 || y1 != y2)
            p->AddPoint(x2, y2);
        // The loop runs over the table's column count, not the grid's, to give exactly one text
        // per field from AddColumnFields.
        if (choice.allFields)
            for (int c = 0; c < table.ColCount; ++c)
                p->texts.push_back(grid.Cell(c, row));
        p->texts.push_back(TwoDecimals(p->Length()));
        out.Features.push_back(std::move(p));
    }
    const auto count = static_cast<int64_t>(out.Features.size());
    // Checked before writing, so a run without usable rows leaves no empty table behind.
    if (count == 0)
        return NoRecords(table, fileName);
    const bool ok = out.WriteMapInfoTab(fileName);
    return Written(out, ok, count);
}

// ---- Flight paths ----

FlightPathBuilder::FlightPathBuilder(MITAB &table, bool withLink,
                                     std::function<TColor(std::string_view)> colourOf)
    : table_(table), withLink_(withLink), colourOf_(std::move(colourOf))
{
    // The order here is a contract: Add pushes the texts for Line and Link, and Close pushes the
    // four measures. The table is held by reference and must outlive the builder.
    table_.Fields.push_back(FieldType::Named("Line", CharType, 20));
    if (withLink_)
        table_.Fields.push_back(FieldType::Named("Link", CharType, FitToValues));
    for (const char *name : {"Length_km", "Direction_deg", "MinSpacing", "MaxSpacing"})
        table_.Fields.push_back(FieldType::Named(name, FloatType, 0));
}

void FlightPathBuilder::Add(const FlightRecord &record)
{
    // Only neighbouring records are joined: lines L10, l10, L20, L10 give three features, the
    // first with two vertices.
    if (!previous_ || !SameText(record.line, *previous_)) {
        // The finished run must be closed before the new feature is pushed, because Close works on
        // the last feature in the table.
        Close();
        auto p = std::make_unique<POLYGON>();
        p->texts.emplace_back(record.line);
        if (withLink_)
            p->texts.emplace_back(record.link);
        if (colourOf_)
            p->penColour = static_cast<int32_t>(colourOf_(record.colour));
        table_.Features.push_back(std::move(p));
        // Keeps an owned copy, since the record's views may die after this call. It is set once
        // per run, so later records are compared with the first one's spelling.
        previous_.emplace(record.line);
    }
    // Each record adds its vertex to the last feature, so nobody else may append to the table's
    // features while a run is open.
    table_.Features.back()->AddPoint(record.x, record.y);
}

void FlightPathBuilder::Close()
{
    // Nothing is open before the first record, nor after Finish, so an empty input produces no
    // feature.
    if (!previous_)
        return;
    POLYGON &p = *table_.Features.back();
    // One vertex has no spacing between records; the range's empty ends would print as huge numbers.
    const MinMax &spacing = p.extents[6];
    const bool spaced = spacing.count > 0;
    // Metres to kilometres: a length of 2500 is written as "2.50".
    p.texts.push_back(TwoDecimals(p.Length() * 0.001));
    // Bearings lie in (0, 360], due north 360. A run that ends where it starts (or has one record)
    // takes the bearing of a zero-length segment, which the flight-path tables give as 270.
    const bool moved = p.points.front().x != p.points.back().x || p.points.front().y != p.points.back().y;
    const double bearing = p.Bearing();
    // A run due north with bearing 0 is written as 360.00, while 0.40 stays 0.40. Standing still
    // is tested first, so such a run does not end up as 360.
    p.texts.push_back(TwoDecimals(!moved ? 270.0 : bearing <= 0 ? 360.0 : bearing));
    p.texts.push_back(TwoDecimals(spaced ? spacing.min : 0.0));
    p.texts.push_back(TwoDecimals(spaced ? spacing.max : 0.0));
}

void FlightPathBuilder::Finish()
{
    Close();
    // Forgetting the line makes a second Finish harmless; otherwise the four measures would be
    // appended to the last feature again.
    previous_.reset();
}

void AddTableFlightRecords(const FileGrid &table, const FlightColumns &c, int firstDataRow,
                           FlightPathBuilder &builder)
{
    // Declared outside the loop so their storage is reused from row to row.
    std::string line, link, colour;
    for (int row = std::max(firstDataRow, 0); row < table.RowCount; ++row) {
        FlightRecord r;
        // X is turned into a number before Y is read, so no view has to survive here. A skipped
        // row does not end a run: the records before and after it join when their line matches.
        r.x = CoordinateOf(table.CellView(c.x, row));
        r.y = CoordinateOf(table.CellView(c.y, row));
        if (r.x == static_cast<double>(NullValue) || r.y == static_cast<double>(NullValue))
            continue;
        // The views die with the next cell read: hold the texts.
        line.assign(table.CellView(c.line, row));
        link.assign(table.CellView(c.link, row));
        colour.assign(table.CellView(c.colour, row));
        r.line = line;
        r.link = link;
        r.colour = colour;
        builder.Add(r);
    }
}

void AddGridFlightRecords(const StringGrid &grid, const FlightColumns &c, int firstDataRow,
                          FlightPathBuilder &builder)
{
    for (int row = std::max(firstDataRow, 0); row < grid.RowCount(); ++row) {
        // The named strings in this loop own the texts that the record's views point to, and they
        // live until Add returns. Assigning a temporary to the views instead would leave them
        // dangling.
        const std::string line = grid.Cell(c.line, row);
        if (line.empty())
            continue;
        FlightRecord r;
        r.x = CoordinateOf(grid.Cell(c.x, row));
        r.y = CoordinateOf(grid.Cell(c.y, row));
        if (r.x == static_cast<double>(NullValue) || r.y == static_cast<double>(NullValue))
            continue;
        const std::string link = grid.Cell(c.link, row), colour = grid.Cell(c.colour, row);
        r.line = line;
        r.link = link;
        r.colour = colour;
        builder.Add(r);
    }
}

// ---- Records inside polygons ----

bool PolygonSet::Contains(double x, double y) const
{
    // Stops at the first polygon that holds the point, so a record inside two overlapping polygons
    // is still kept once.
    return std::any_of(polygons.begin(), polygons.end(),
                       [x, y](const POLYGON *p) { return p->ContainsPoint(x, y); });
}

std::optional<PolygonSet> UsablePolygons(const TabGrid &layer, std::string &reason)
{
    if (!layer.Loaded || !layer.Vector) {
        reason = "The polygon table " + layer.File.fullPath + " could not be read as a MapInfo vector table.";
        return std::nullopt;
    }
    // The set stores plain pointers into layer.Features and owns nothing. The layer must stay
    // alive and its features unchanged for as long as the set is used.
    PolygonSet set;
    for (const auto &p : layer.Features)
        if (p->points.size() >= 3)
            set.polygons.push_back(p.get());
    if (set.polygons.empty()) {
        reason = "The table " + layer.File.fullPath + " holds no polygon: no record can lie inside one.";
        return std::nullopt;
    }
    return set;
}

GisOutcome WriteInsideFromGrid(const FileGrid &table, const StringGrid &grid, int xColumn, int yColumn,
                               int firstDataRow, const PolygonSet &polygons, const std::string &output)
{
    if (auto refused = RefuseSameFile(table.FileName, output))
        return *refused;
    // firstDataRow serves two purposes: table rows below it are copied as headers, and grid rows
    // from it on are tested.
    const int first = std::max(firstDataRow, 0);
    std::string text;
    if (!table.HasDefinitions)
        for (int row = 0; row < first && row < table.RowCount; ++row) {
            text += table.GetLine(row);
            text += "\r\n";
        }
    int64_t kept = 0;
    for (int row = first; row < grid.RowCount(); ++row) {
        const double x = CoordinateOf(grid.Cell(xColumn, row)), y = CoordinateOf(grid.Cell(yColumn, row));
        if (x == static_cast<double>(NullValue) || y == static_cast<double>(NullValue) ||
            !polygons.Contains(x, y))
            continue;
        // A sorted, filtered or thinned grid shows other table rows than its own row numbers.
        const int source = grid.SourceRow(row);
        // A negative source means the grid row stands for no table row, so there is no raw line to
        // copy.
        if (source < 0)
            continue;
        text += table.GetLine(source);
        text += "\r\n";
        ++kept;
    }
    // The definitions describe the rows: the table and its companions go in together.
    std::vector<FileToWrite> files{{output, [&](const std::string &path, std::string &why) {
                                        return SaveWholeFile(path, {text}, why);
                                    }}};
    if (table.HasDefinitions) {
        const std::string from = table.Folder + table.Name;
        std::string folder, fileName, base, ext;
        SplitPath(output, folder, fileName, base, ext);
        for (const char *companion : {".dfn", ".des", ".ddf"}) {
            const std::string source = from + companion;
            std::error_code ec;
            // A missing .dfn ends the search, so .des and .ddf are not copied alone, while a
            // missing .des still lets .ddf be tried.
            if (!fs::exists(source, ec)) {
                if (std::string(companion) == ".dfn")
                    break; // the others belong to the definitions
                continue;
            }
            const std::string target = folder + base + companion;
            // An output in the same folder with the same base name already has its companions
            // beside it. Copying would make a file its own source.
            if (SameFile(source, target))
                continue;
            // source is captured by value because it belongs to this loop pass, while the callback
            // runs after the loop.
            files.push_back({target, [source](const std::string &path, std::string &why) {
                                 std::error_code copied;
                                 fs::copy_file(source, path, copied);
                                 why = copied.message();
                                 return !copied;
                             }});
        }
    }
    std::string failed, reason;
    // A lone output is saved directly. In that case failed stays empty, and the message below
    // therefore names the output.
    const bool written = files.size() == 1 ? SaveWholeFile(output, {text}, reason)
                                           : WriteFilesTogether(output, files, failed, reason);
    if (!written)
        return Refused(
            (failed.empty() || failed == output ? "The file " + output : "The companion " + failed) +
            " could not be written: " + reason);
    // Zero kept records still count as success here, unlike in the table writers: the output then
    // has its header lines at most.
    GisOutcome out;
    out.ok = true;
    out.features = kept;
    return out;
}

GisOutcome WriteInsideFromFile(const std::string &input, SplitRule rule, int xColumn, int yColumn,
                               int firstDataRow, const PolygonSet &polygons, const std::string &output)
{
    if (auto refused = RefuseSameFile(input, output))
        return *refused;
    // Records as the table viewer reads them: a quoted cell's line break does not cut its record.
    RecordReader reader(rule, FileGrid::DefaultMaxLineBytes);
    if (!reader.Open(input))
        return Refused("The file could not be read: " + reader.Error());
    // The output name is taken over only by Commit at the end, so every earlier return leaves an
    // existing file of that name as it was.
    ReplacingFile file(output);
    const int fd = file.Open();
    if (fd < 0)
        return Refused("The file " + output + " could not be written: " + std::strerror(errno));
    std::string buffer;
    bool failed = false;
    // The buffer is emptied even after a failed write. The flag then ends the read loop, so no
    // more lines are gathered for a file that will not be committed.
    const auto flush = [&] {
        if (WriteWhole(fd, buffer.data(), buffer.size()) != 0)
            failed = true;
        buffer.clear();
    };
    const auto keep = [&](std::string_view line) {
        buffer.append(line);
        buffer += "\r\n";
        // Lines are gathered up to 1 MiB (1048576 bytes) before a write, which avoids a system
        // call per record.
        if (buffer.size() >= (size_t(1) << 20))
            flush();
    };
    // Splitting can stop here: with X in column 2 and Y in column 5, the visitor returns true for
    // cells 0 to 4 and false at 5, so the rest of a long line is not split.
    const int lastColumn = std::max(xColumn, yColumn);
    int64_t lineNumber = 0, kept = 0;
    std::string_view line;
    while (!failed && reader.Next(line)) {
        if (lineNumber++ < firstDataRow) {
            keep(line);
            continue;
        }
        // Read while splitting: a quoted cell lives in the splitter's scratch text only.
        double x = static_cast<double>(NullValue), y = x;
        int c = 0;
        ForEachCell(line, rule, [&](std::string_view cell) {
            if (c == xColumn)
                x = CoordinateOf(cell);
            if (c == yColumn)
                y = CoordinateOf(cell);
            return c++ < lastColumn;
        });
        if (x == static_cast<double>(NullValue) || y == static_cast<double>(NullValue) ||
            !polygons.Contains(x, y))
            continue;
        keep(line);
        ++kept;
    }
    // Writes what is left below the 1 MiB mark; without it the tail of the output would be lost.
    flush();
    // The reader ends its loop in the same way on an error as at the end of the input. This test
    // must precede Commit, or a half-read input would replace the output with a shortened one.
    if (!reader.Error().empty())
        return Refused("The file " + output + " was not written: " + reader.Error());
    if (failed || !file.Commit())
        return Refused("The file " + output + " could not be written: " + std::strerror(errno));
    GisOutcome out;
    out.ok = true;
    out.features = kept;
    return out;
}

// ---- Hole IDs ----

HoleId HoleIdOfPath(std::string_view line)
{
    HoleId id;
    std::string path(commatext::TrimBlanks(line));
    // Quotes are removed only as a pair; a single quote at one end stays part of the path.
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
        path = path.substr(1, path.size() - 2);
    // Stored before the separators are unified, so the Path field keeps the backslashes of the
    // input.
    id.path = path;
    std::replace(path.begin(), path.end(), '\\', '/');
    // The folder names, "." and ".." taken as they move within the path.
    std::vector<std::string> parts;
    // The loop runs up to and including the end of the path, so there is at least one part even
    // for an empty line, and parts.back() is valid. A trailing slash gives an empty file name.
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    const std::string fileName = parts.back();
    parts.pop_back();
    std::vector<std::string> folders;
    for (const std::string &part : parts) {
        // Empty parts come from a leading or doubled slash and name no folder.
        if (part.empty() || part == ".")
            continue;
        // ".." removes the folder before it: data/BH12/../BH07/a.csv leaves data and BH07. A ".."
        // with nothing to remove is kept, so that a later one does not cancel it.
        if (part == ".." && !folders.empty() && folders.back() != "..")
            folders.pop_back();
        else
            folders.push_back(part);
    }
    // After an unresolved ".." the folder's name is not known from the path, so dir stays empty.
    if (!folders.empty() && folders.back() != "..")
        id.dir = folders.back();
    // The last dot cuts the extension, then the first underscore is preferred to the first dot:
    // BH01_v2.csv and BH01.v2.csv both give BH01, and A.1_b.csv gives A.1.
    const size_t dot = fileName.rfind('.');
    if (dot != std::string::npos) {
        const std::string name = fileName.substr(0, dot);
        const size_t underscore = name.find('_');
        id.file =
            underscore != std::string::npos ? name.substr(0, underscore) : name.substr(0, name.find('.'));
    }
    return id;
}

GisOutcome WriteHoleIdTable(const std::vector<std::string> &lines, const std::string &fileName)
{
    if (lines.empty())
        return Refused("No file path to take hole IDs from: the table " + fileName + " was not written.");
    std::vector<HoleId> ids;
    ids.reserve(lines.size());
    // Both ID fields share one width: IDs of up to 9 characters give 12, and a longest ID of 20
    // gives 20.
    size_t widest = 12;
    for (const std::string &line : lines) {
        ids.push_back(HoleIdOfPath(line));
        widest = std::max({widest, ids.back().file.size(), ids.back().dir.size()});
    }
    const auto width = static_cast<int32_t>(std::min<size_t>(widest, MaxCharWidth));
    MITAB out;
    out.CoordSys = "CoordSys Earth Projection 1, 104";
    out.Fields.push_back(FieldType::Named("Path", CharType, MaxCharWidth));
    out.Fields.push_back(FieldType::Named("Hole_ID_file", CharType, width));
    out.Fields.push_back(FieldType::Named("Hole_ID_dir", CharType, width));
    // Counted from 1 for the coordinates: feature 1 runs from (1, 1) to (2, 2) and feature 2 from
    // (3, 3) to (4, 4), so no two features touch.
    for (size_t k = 1; k <= ids.size(); ++k) {
        auto p = std::make_unique<POLYGON>();
        // The texts follow the order of the three fields declared above.
        p->texts = {ids[k - 1].path, ids[k - 1].file, ids[k - 1].dir};
        const auto a = static_cast<double>(2 * k - 1), b = static_cast<double>(2 * k);
        p->AddPoint(a, a);
        p->AddPoint(b, b);
        out.Features.push_back(std::move(p));
    }
    const bool ok = out.WriteMapInfoTab(fileName);
    return Written(out, ok, static_cast<int64_t>(ids.size()));
}
