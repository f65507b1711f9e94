/*
 * Builds names and dialog options for the grid tool's output, writes changed copies of a grid,
 * exports stations along lines, and makes the text of the details and record reports. A station
 * export takes three calls in order: CheckStationAnswers turns typed answers into StationLines,
 * StationFilesOf builds each file's text in memory, and WriteStationFiles puts the set on disk.
 * The second call relies on the first, since it divides by the station spacing and steps by both
 * spacings. Failures come back as false, as a message, or as both.
 */
#include "gridtool/gridtooloutputs.h"

#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/temporaries.h"
#include "grids/griddatadb.h"
#include "platform/fileplace.h"
#include "platform/interaction.h"
#include "platform/linkchain.h"
#include "platform/uitext.h"
#include "tables/mapinfotab.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder path scanned for the automatic clip suffix: from its last character down to its
// second; the first digit met starts the suffix, which ends at the folder separator after it.
std::string AutoClipSuffix(const std::string &folder)
{
    // The test sees i before it is lowered, so the body runs from the last index down to 1 and an
    // empty folder is skipped. For "/data/Area12/" the first digit met is the 2, the suffix "2/"
    // is cut at the separator, and the result is "2C.grd".
    for (size_t i = folder.size(); i-- > 1;) {
        if (!std::isdigit(static_cast<unsigned char>(folder[i])))
            continue;
        std::string suffix = folder.substr(i);
        const size_t cut = suffix.find_first_of("/\\");
        if (cut != std::string::npos)
            suffix.resize(cut);
        return suffix + "C.grd";
    }
    return "_CLIP.grd";
}

// The largest x (East) or y (North) of the table's polygons.
double LargestOf(const TabGrid &table, bool east)
{
    // With no vertices the result stays at minus infinity, which makes StationFilesOf produce no
    // lines.
    double most = -HUGE_VAL;
    for (const auto &polygon : table.Features)
        for (const FPoint &p : polygon->points)
            most = std::max(most, east ? p.x : p.y);
    return most;
}

// A polygon with its bounding box. The pointer does not own the polygon, so the table must outlive
// the boxes.
struct PolygonBox {
    const POLYGON *polygon;
    double minX, maxX, minY, maxY;
};

std::vector<PolygonBox> BoxesOf(const TabGrid &table)
{
    std::vector<PolygonBox> boxes;
    for (const auto &polygon : table.Features) {
        // The limits start inside out, so the first vertex sets all four.
        PolygonBox b{polygon.get(), HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
        for (const FPoint &p : polygon->points) {
            b.minX = std::min(b.minX, p.x);
            b.maxX = std::max(b.maxX, p.x);
            b.minY = std::min(b.minY, p.y);
            b.maxY = std::max(b.maxY, p.y);
        }
        if (polygon->points.size() >= 3)
            boxes.push_back(b);
    }
    return boxes;
}

} // namespace

FileDialogOptions OpenGridDialog(const std::string &folder)
{
    FileDialogOptions options;
    options.caption = "Open Grid Files";
    options.folder = folder;
    options.filter = "Geosoft (*.grd);;ER Mapper (*.ers);;All Supported Grids (*.grd *.ers);;MapInfo TAB "
                     "(*.tab);;All Supported Files (*.grd *.ers *.tab)";
    return options;
}

FileDialogOptions SaveGridDialog(const std::string &folder)
{
    FileDialogOptions options;
    options.caption = "Save Grid File";
    options.folder = folder;
    options.defaultExtension = "grd";
    options.filter = "Grid Files (*.grd);;All Files (*)";
    options.confirmOverwrite = true;
    return options;
}

// An equalised grey picture of a grid with base name "mag" becomes "mag_H_grey.bmp" in the grid's
// folder; each combination of the three switches has its own name.
std::string SavedImageName(const AFile &grid, bool greyScale, bool equalised, bool inverted)
{
    return grid.folder + grid.baseName + (equalised ? "_H" : "_L") + (greyScale ? "_grey" : "") +
           (inverted ? "_inv" : "") + ".bmp";
}

std::string ShiftedGridName(const AFile &grid)
{
    return grid.folder + grid.fileName + "_ORI_MOVED.grd";
}

std::string TrimmedGridName(const AFile &grid, int margin)
{
    return grid.folder + grid.baseName + "_LRTrim_" + std::to_string(margin) + ".grd";
}

std::string ClipGridName(const AFile &grid, bool autoNames)
{
    // The name without its extension, whatever the extension's length.
    return grid.folder + grid.baseName + (autoNames ? AutoClipSuffix(grid.folder) : "_CLIP.grd");
}

// Text that is no whole number gives 0, a margin that WriteTrimmedCopy turns down.
int WholeNumberOrZero(const std::string &text)
{
    return StrToIntDefault(text, 0);
}

bool WriteShiftedCopy(GridDataDB &grid, double offset, const std::string &name)
{
    // Only the copy moves: the shown grid keeps its origin, so a second shift or a later save of it
    // writes the coordinates it was read with.
    const double origin = grid.YOrigin;
    grid.YOrigin = origin + offset;
    // The result is held so that the origin is put back whether the write worked or not.
    const bool written = grid.WriteGrd(name, false, true);
    grid.YOrigin = origin;
    return written;
}

// Reads the source file into a grid of its own, so a grid on display keeps its cells. Blanks
// margin columns at both ends of each row; the copy keeps the source's rows and columns.
bool WriteTrimmedCopy(const std::string &source, int margin, const std::string &name)
{
    if (margin <= 0)
        return false;
    GridDataDB grid(source, true);
    if (grid.Loaded == 0 || !grid.Cells)
        return false;
    const int columns = grid.cellsPerLine;
    // A margin wider than the grid is cut to its width: 10 on 8 columns gives 8, both fills then
    // cover the whole row, and neither leaves it.
    const int band = std::min(margin, columns);
    for (int r = 0; r < grid.NoLines; ++r) {
        // Widened before the multiplication, as rows times columns can exceed an int on a large
        // grid.
        float *row = grid.Cells.get() + static_cast<size_t>(r) * columns;
        std::fill(row, row + band, grid.NoDataValue);
        std::fill(row + (columns - band), row + columns, grid.NoDataValue);
    }
    // The range is kept once made, so it is marked stale before being computed again from the
    // cells that are left.
    grid.CalcRangeValid = 0;
    grid.ComputeMinMax();
    return grid.WriteGrd(name, false, true);
}

// Checks the answers in the order of the parameters and returns the message for the first wrong
// one, or an empty string when all pass. Fields of lines set before a failure stay set, so lines
// is of use only after an empty result. The direction may be in either case and have blanks around
// it.
std::string CheckStationAnswers(const std::string &direction, const std::string &lineSpacing,
                                const std::string &stationSpacing, const std::string &startLine,
                                StationLines &lines)
{
    const QString d = ToUi(direction).trimmed();
    if (d.compare(QStringLiteral("ns"), Qt::CaseInsensitive) == 0)
        lines.northSouth = true;
    else if (d.compare(QStringLiteral("ew"), Qt::CaseInsensitive) == 0)
        lines.northSouth = false;
    else
        return "Incorrect line direction - must be NS or EW!";
    // The whole trimmed text must be a number above zero: "25" passes, while "12.5", "0", "-5" and
    // an empty answer fail and leave value alone. Zero would stop the loops in StationFilesOf from
    // moving on.
    const auto positive = [](const std::string &text, int64_t &value) {
        bool ok = false;
        const qlonglong v = ToUi(text).trimmed().toLongLong(&ok);
        if (!ok || v <= 0)
            return false;
        value = v;
        return true;
    };
    if (!positive(lineSpacing, lines.lineSpacing))
        return "Incorrect line spacing - must be positive integer";
    if (!positive(stationSpacing, lines.stationSpacing))
        return "Incorrect station spacing - must be positive integer";
    if (!positive(startLine, lines.startLine))
        return "Incorrect Start Line - must be positive integer";
    return {};
}

// Walks the lines from startLine and, along each one, the stations, keeping those with a grid
// value inside a polygon. A north-south line has a fixed east and its stations run north; for
// east-west the two change places. Both ends are exclusive.
std::vector<StationFile> StationFilesOf(const GridDataDB &grid, const TabGrid &polygons,
                                        const StationLines &lines)
{
    std::vector<StationFile> files;
    const bool ns = lines.northSouth;
    // Lines run across the grid's cell-centre extent of one coordinate, stations along the other.
    const double lineEnd = std::min(ns ? grid.GridMaxEast : grid.GridMaxNorth, LargestOf(polygons, ns));
    const double first = ns ? grid.GridMinNorth : grid.GridMinEast;
    const double stationEnd = ns ? grid.GridMaxNorth : grid.GridMaxEast;
    // Stations fall on multiples of their spacing. A grid starting at 1234.7 with a spacing of 50
    // gives 1234 - 34 = 1200, at or before the edge, and ValueAt decides about stations off the
    // grid. Truncation goes towards zero, so -1234.7 gives -1200, the first multiple within the
    // grid.
    const int64_t whole = static_cast<int64_t>(std::trunc(first));
    const int64_t s0 = whole - whole % lines.stationSpacing;
    const std::vector<PolygonBox> boxes = BoxesOf(polygons);
    char text[160];
    for (int64_t line = lines.startLine; static_cast<double>(line) < lineEnd; line += lines.lineSpacing) {
        StationFile file;
        file.name = grid.FileParts.folder + grid.FileParts.baseName + "_" + std::to_string(line) +
                    (ns ? "E.stn" : "N.stn");
        for (int64_t station = s0; static_cast<double>(station) < stationEnd;
             station += lines.stationSpacing) {
            const double east = static_cast<double>(ns ? line : station);
            const double north = static_cast<double>(ns ? station : line);
            const float value = grid.ValueAt(east, north);
            // A station off the grid or on a cell without a value has nothing to write.
            if (!grid.IsValid(value))
                continue;
            // The loop goes on after a hit, so a station inside two overlapping polygons is
            // written once for each, and stations counts the rows written.
            for (const PolygonBox &b : boxes) {
                // The box is a cheap first test that spares most distant polygons the vertex walk.
                // Points on its border pass, leaving the decision to ContainsPoint.
                if (east < b.minX || east > b.maxX || north < b.minY || north > b.maxY ||
                    !b.polygon->ContainsPoint(east, north))
                    continue;
                // snprintf returns the length the full text would have had, or a negative number
                // on error; the clamp keeps the append within what the buffer holds.
                const int n =
                    std::snprintf(text, sizeof text, "%9.0f %8.1f %9.1f %10.4f\r\n",
                                  static_cast<double>(station), east, north, static_cast<double>(value));
                file.text.append(text,
                                 static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1)));
                ++file.stations;
            }
        }
        // A line without stations gets no file, so an older file of that name is not touched.
        if (file.stations > 0)
            files.push_back(std::move(file));
    }
    return files;
}

bool WriteStationFiles(const std::vector<StationFile> &files, std::string &problem)
{
    // Each file is written whole under a hidden name beside its place, and all are renamed in only once
    // every one is written: a set that cannot be written leaves the older station files as they were.
    // What a writer killed meanwhile leaves is hidden and cleared by the next writer in the folder.
    const OneSweepPerFolder sweeps;
    std::vector<std::string> waiting, places;
    // Fills problem, deletes the hidden files still listed in waiting and returns false, so a
    // caller can return its result directly. The count replaced chooses the wording: 0 says the
    // older set is whole, any other number says how many were already changed.
    const auto fail = [&](const std::string &name, const std::string &reason, size_t replaced) {
        problem = name + ": the station file could not be written: " + reason +
                  (replaced == 0 ? std::string(".\r\nNo station file of the set was replaced.")
                                 : ".\r\nThe " + std::to_string(replaced) +
                                       " station files of the set before it were replaced; the others are "
                                       "as they were.");
        for (const std::string &hidden : waiting)
            ::unlink(hidden.c_str());
        return false;
    };
    for (const StationFile &f : files) {
        // A station file reached through links is written where they lead, and the links stay.
        std::string place = FinalPathOf(f.name);
        if (place.empty())
            return fail(f.name, std::strerror(errno), 0);
        struct stat st {};
        // A file cannot be renamed over a folder. Finding that out here, in the first pass, stops
        // the set before any older file is replaced.
        if (::stat(place.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return fail(f.name, "a folder of that name is in its place", 0);
        // The hidden file must lie in the same folder as its place, since a rename does not work
        // across file systems.
        std::string hidden = TemporaryNameBeside(place), reason;
        if (!SaveFlushedFile(hidden, {f.text}, reason))
            return fail(f.name, reason, 0);
        // Both lists grow together after a successful save, so index i means the same station file
        // in waiting, places and files.
        waiting.push_back(std::move(hidden));
        places.push_back(std::move(place));
    }
    // Each was flushed as it was written: the renames follow one another with no wait between.
    for (size_t i = 0; i < files.size(); ++i)
        if (!PutInPlace(waiting[i], places[i], Disk::Flushed)) {
            // Copied at once, before a later call can change errno.
            const int error = errno;
            // The first i hidden files have already been renamed, so their names leave the list
            // before fail deletes the rest. If the third of five fails, i is 2: names 0 and 1 go,
            // 2 to 4 are deleted, and the message counts 2 replaced.
            waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(i));
            return fail(files[i].name, std::strerror(error), i);
        }
    return true;
}

// Reports the grids in the order given under one heading. The pointers are used unchecked, so none
// may be null. An overlay that is empty or names no existing file drops the polygon sections and
// leaves the rest of the report.
std::vector<std::string> GridDetailsLines(const std::vector<GridDataDB *> &grids, const std::string &overlay)
{
    // Named strings: gcc 12 at -O2 mistakes a long literal pushed into the vector for an overflow.
    static const std::string detailsHeading = "GRID DETAILS - DOUBLE CLICK TO HIDE",
                             insideHeading = "INSIDE POLYGTON STATISTICS";
    std::vector<std::string> lines{detailsHeading};
    const bool polygons = !overlay.empty() && AnsiFileExists(overlay);
    for (GridDataDB *grid : grids) {
        // The report's range and statistics are those of the cells; both are kept once made, so a
        // second report reads the same.
        grid->ComputeMinMax();
        grid->ComputeStats();
        grid->InfoText(lines);
        if (!polygons)
            continue;
        // A null result means there are no statistics to show; the report goes on with the next
        // grid.
        const std::unique_ptr<StatsCalculator> inside = grid->InsidePolygonStats(overlay, true);
        if (!inside)
            continue;
        lines.push_back("---------------");
        lines.push_back(insideHeading);
        lines.push_back(overlay);
        for (const std::string &line : inside->ReportLines(true))
            lines.push_back(line);
        lines.push_back("---------------");
    }
    return lines;
}

// Shows the start of a file as numbered four-byte values. lines is emptied first, so after a
// failure it holds nothing from an earlier file.
bool RecordDumpLines(const std::string &path, RecordDump kind, std::vector<std::string> &lines)
{
    lines.clear();
    QFile file(ToUi(path));
    if (path.empty() || !file.open(QIODevice::ReadOnly)) {
        ShowError(FileOperationError, "File Error");
        return false;
    }
    const int records = kind == RecordDump::Floats ? 512 : 256;
    // Reads up to 2048 bytes for Floats and 1024 for the other kinds; a shorter file gives fewer.
    const QByteArray bytes = file.read(qint64{records} * 4);
    file.close();
    if (kind == RecordDump::Floats)
        lines.push_back(path);
    char text[96];
    // Counts whole records, so 10 bytes give two and the last two bytes are left out.
    for (int i = 0; (i + 1) * 4 <= bytes.size(); ++i) {
        // The second number is the record's index for Floats and its byte offset otherwise: the
        // third record shows 2 or 8.
        const int second = kind == RecordDump::Floats ? i : i * 4;
        int n = 0;
        if (kind == RecordDump::Integers) {
            int32_t v = 0;
            // Copied out because the byte buffer may not be read through an int pointer; the bytes
            // are taken in the machine's own order.
            std::memcpy(&v, bytes.constData() + i * 4, 4);
            n = std::snprintf(text, sizeof text, "Float Record %6d: %6d: %d", i + 1, second, v);
            lines.emplace_back(text,
                               static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1)));
            continue;
        }
        float v = 0;
        std::memcpy(&v, bytes.constData() + i * 4, 4);
        n = std::snprintf(text, sizeof text, "Float Record %6d: %6d: ", i + 1, second);
        // Infinities are written as NAN too, since the test is for finite values.
        lines.push_back(
            std::string(text, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1))) +
            (std::isfinite(v) ? FloatToStr(static_cast<double>(v)) : std::string("NAN")));
    }
    if (kind == RecordDump::Floats)
        lines.push_back("EOF:");
    return true;
}
