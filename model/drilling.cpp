/*
 * Reads drill holes from a collar table, attaches down-hole log tables to them and draws the
 * collars as dots on a plan. ReadCollars has to run before ReadLogs, since a log is matched by ID
 * to a hole already listed and dropped when there is none. The list owns the holes, and the
 * look-ups hand out plain pointers to them. Both readers report through an optional problem text,
 * which can be filled even when they return true.
 */
#include "model/drilling.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "model/canvas.h"
#include "tables/filegrid.h"
#include "tables/textcase.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>

namespace {

// ReadCollars keeps the positions it finds in this order, so col[1] is East and col[6] is EOH;
// moving a name here changes which field its values land in.
constexpr std::array<const char *, 7> CollarColumns = {"HoleID", "East", "North", "RL", "Az", "Dip", "EOH"};
// A log table holds two header rows and at least this many rows in all.
constexpr int SmallestLogRows = 5;
// A text table holds no NUL byte among its first bytes.
constexpr size_t TextProbeBytes = 4096;

// NaN as the default marks a failed parse, so 0 and negative values still count as numbers; a cell
// that spells nan is refused too.
bool IsNumber(std::string_view cell)
{
    const float v = StrToFloatDefault(cell, std::nanf(""));
    return !std::isnan(v);
}

// Why the file cannot be a log table; empty when it may be one.
std::string NotALogFile(const std::string &path)
{
    std::error_code ec;
    // An error while checking ends here as well. ReadLogs compares this exact text to pass over
    // such entries silently, so the two must change together.
    if (!std::filesystem::is_regular_file(path, ec))
        return "not a file";
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return ec.message();
    if (size > static_cast<uintmax_t>(LargestLogFileBytes))
        return "larger than " + std::to_string(LargestLogFileBytes / (1024 * 1024)) + " MB";
    std::ifstream in(path, std::ios::binary);
    char head[TextProbeBytes];
    in.read(head, sizeof head);
    // gcount keeps the search to the bytes really read when the file is shorter than the buffer.
    // UTF-16 text with plain Latin letters is refused here, as those carry NUL bytes.
    if (std::memchr(head, 0, static_cast<size_t>(in.gcount())) != nullptr)
        return "not a text file";
    return {};
}

} // namespace

void DHCollar::Reset()
{
    HoleID.clear();
    East = North = RL = EOH = -1.0f;
    Az = 0.0f;
    Dip = 90.0f;
}

// Defined here, where FileGrid is a complete type: the header just declares it, and unique_ptr
// needs the full class to delete the table.
DHLogs::DHLogs() = default;
DHLogs::~DHLogs() = default;
DHLogs::DHLogs(DHLogs &&) noexcept = default;
DHLogs &DHLogs::operator=(DHLogs &&) noexcept = default;

// The axes are tested apart: with radius 10, a point 9 east and 9 north of the collar is near,
// although it is about 12.7 away.
bool DrillHole::IsNear(float east, float north, float radius) const
{
    return IsWithinTolerance(east, Collar.East, radius) && IsWithinTolerance(north, Collar.North, radius);
}

bool DrillHoles::ReadCollars(DrillHoles &holes, const std::string &fileName, std::string *problem)
{
    const auto fail = [&](const std::string &why) {
        if (problem)
            *problem = "The collar file " + fileName + " was not read: " + why + ".";
        return false;
    };
    if (problem)
        problem->clear();
    const auto onDisk = ResolvePathCase(LocalPath(fileName));
    if (!onDisk || !AnsiFileExists(*onDisk))
        return fail("there is no such file");
    FileGrid table(*onDisk);
    if (table.RowCount == 0)
        return fail("it holds no rows");
    std::array<int, 7> col{};
    std::string missing;
    // The search goes on after a miss so that the message can name each missing column; no hole
    // has been added by then.
    for (size_t k = 0; k < CollarColumns.size(); ++k) {
        col[k] = table.FindTextColumn(CollarColumns[k], 0);
        if (col[k] < 0)
            missing += std::string(missing.empty() ? "" : ", ") + CollarColumns[k];
    }
    if (!missing.empty())
        return fail("its first row names no column " + missing);
    int skipped = 0, firstSkipped = 0;
    for (int r = 1; r < table.RowCount; ++r) {
        // A hole without a position cannot be placed anywhere; every other number reads as 0 when
        // it is not one.
        if (!IsNumber(table.CellView(col[1], r)) || !IsNumber(table.CellView(col[2], r))) {
            if (skipped++ == 0)
                firstSkipped = r + 1;
            continue;
        }
        // Each hole has its own allocation, so pointers to it stay good while the list grows.
        auto hole = std::make_unique<DrillHole>();
        DHCollar &c = hole->Collar;
        c.HoleID = table.GetCell(col[0], r);
        c.East = TextToFloatOrZero(table.CellView(col[1], r));
        c.North = TextToFloatOrZero(table.CellView(col[2], r));
        c.RL = TextToFloatOrZero(table.CellView(col[3], r));
        c.Az = TextToFloatOrZero(table.CellView(col[4], r));
        c.Dip = TextToFloatOrZero(table.CellView(col[5], r));
        c.EOH = TextToFloatOrZero(table.CellView(col[6], r));
        holes.Holes.push_back(std::move(hole));
    }
    if (skipped > 0 && problem)
        *problem = "The collar file " + fileName + ": " + std::to_string(skipped) +
                   (skipped == 1 ? " row was" : " rows were") +
                   " left out because East or North is not a number (first at line " +
                   std::to_string(firstSkipped) + ").";
    return true;
}

bool DrillHoles::ReadLogs(DrillHoles &holes, const std::string &folder, std::string *problem)
{
    if (problem)
        problem->clear();
    const auto onDisk = folder.empty() ? std::nullopt : ResolvePathCase(LocalPath(folder));
    if (!onDisk || !FolderExists(*onDisk))
        return false;
    const auto files = ListFiles(*onDisk, "*.*", true, -1);
    if (!files || files->empty())
        return false;
    // The first hole of each ID, case ignored, as FindByID would find it.
    std::unordered_map<std::string, DrillHole *> byID;
    // emplace leaves an existing key alone, which is what keeps the first hole when IDs repeat.
    for (auto &hole : holes.Holes)
        byID.emplace(LowerCase(hole->Collar.HoleID), hole.get());
    std::string refused;
    for (const std::string &file : *files) {
        if (const std::string why = NotALogFile(file); !why.empty()) {
            // Subfolders are no files of the folder, not a fault worth naming.
            if (why != "not a file")
                refused += (refused.empty() ? "" : "; ") + file + " (" + why + ")";
            continue;
        }
        auto table = std::make_unique<FileGrid>(file);
        if (table->RowCount < SmallestLogRows)
            continue;
        const int idColumn = table->FindTextColumn("HoleID", 0);
        if (idColumn < 0 || table->FindTextColumn("Depth", 0) < 0)
            continue;
        DrillHole *hole = nullptr;
        // The first row with a known ID decides for the whole file; rows of other holes in it are
        // not split off.
        for (int r = 1; r < table->RowCount && !hole; ++r) {
            const auto found = byID.find(LowerCase(table->CellView(idColumn, r)));
            if (found != byID.end())
                hole = found->second;
        }
        if (!hole)
            continue;
        hole->Logs.fileName = file;
        hole->Logs.table = std::move(table); // a later file of the same hole replaces this one
        // The samples, colours and trace kept here came from the previous table and would be drawn
        // for the new one if they stayed.
        hole->Logs.column = DHLogColumn();
        hole->HasLogs = true;
    }
    if (!refused.empty() && problem)
        *problem = "Files of the logs folder that were not read: " + refused + ".";
    return true;
}

DrillHole *DrillHoles::FindNear(DrillHoles &holes, float east, float north, float radius)
{
    for (auto &hole : holes.Holes)
        if (hole->IsNear(east, north, radius))
            return hole.get();
    return nullptr;
}

DrillHole *DrillHoles::FindByID(DrillHoles &holes, const std::string &id)
{
    for (auto &hole : holes.Holes)
        if (SameText(hole->Collar.HoleID, id))
            return hole.get();
    return nullptr;
}

void DrillHoles::DrawCollars(DrillHoles &holes, Canvas *canvas, int xMin, int xMax, int yMin, int yMax,
                             int width, int height)
{
    // An empty extent places nothing.
    if (!canvas || xMax == xMin || yMax == yMin)
        return;
    canvas->Pen = CanvasPen{0, 1, PenStyle::Clear, PenMode::Copy};
    canvas->Brush = CanvasBrush{0, BrushStyle::Solid};
    for (auto &hole : holes.Holes) {
        // With xMin 1000, xMax 2000 and width 500, East 1500 lands at 250. The y formula is
        // subtracted from height because north points up while rows count down.
        const double px = (hole->Collar.East - static_cast<double>(xMin)) / (xMax - xMin) * width;
        const double py = height - (hole->Collar.North - static_cast<double>(yMin)) / (yMax - yMin) * height;
        // A dot off the plan shows nothing; far off, its corners would not fit an int.
        if (!(px > -4 && px < width + 4.0 && py > -4 && py < height + 4.0))
            continue;
        const int x = TruncSaturated<int>(px), y = TruncSaturated<int>(py);
        canvas->Ellipse(x - 3, y - 3, x + 3, y + 3);
    }
}
