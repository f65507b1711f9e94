// Operations on a grid's cells: differences, clipping and statistics by polygons, a grid of polygon
// attributes, profiles, and the operation log.

#include "core/myfile.h"
#include "core/myutils_convert.h"
#include "grids/griddatadb.h"
#include "grids/polygoncells.h"
#include "platform/interaction.h"
#include "tables/mapinfotab.h"

#include <cmath>
#include <cstring>

namespace {

constexpr const char *OperationCaption = "Grid Operation";

// One byte per cell, set for cells inside any polygon of the table: a cell inside several is marked
// once, so every operation counts it once.
std::vector<uint8_t> InsideAnyPolygon(const GridDataDB &g, const TabGrid &table)
{
    // Laid out row by row like Cells, so callers can walk both with one index.
    std::vector<uint8_t> inside(static_cast<size_t>(g.CellCount()), 0);
    const CellCentres centres = CentresOf(g);
    std::vector<CellRun> runs;
    for (const auto &polygon : table.Features) {
        PolygonCellRuns(*polygon, centres, runs);
        // A run is half open: first 3 and end 7 in row 2 of a grid 10 cells wide set bytes 23 to
        // 26. The row is widened before the multiplication so that a large grid does not overflow
        // an int.
        for (const CellRun &run : runs)
            std::memset(inside.data() + static_cast<size_t>(run.row) * g.cellsPerLine + run.first, 1,
                        static_cast<size_t>(run.end - run.first));
    }
    return inside;
}

std::string Plural(int64_t n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

// Returns true so that an operation can end with its report as the return value; NothingDone is
// the counterpart for refusals and returns false.
bool GridDataDB::Report(const std::string &text)
{
    OperationReport = text;
    UserInteraction().Status(text);
    return true;
}

// The reason goes into OperationReport as well as the dialog, so a caller can still read it
// afterwards. The flag only chooses between an error and a warning.
bool GridDataDB::NothingDone(const std::string &why, bool error)
{
    OperationReport = why;
    if (error)
        ShowError(why, OperationCaption);
    else
        ShowMessage(why, OperationCaption, MessageKind::Warning);
    return false;
}

void GridDataDB::StepProgress(int row)
{
    // The bar counts tens of rows, matching the NoLines / 10 it is started with: row 30 sets it to
    // 3, and rows 31 to 39 leave it alone.
    if (ProgressBar && row % 10 == 0)
        ProgressBar->Set(row / 10);
}

// Subtracts in place: this grid's cells become this minus other, while the other grid is only
// read. The checks come before the first write, so a refusal leaves the cells as they were.
bool GridDataDB::Difference(const GridDataDB &other)
{
    if (!SameDimensions(*this, other)) {
        ShowError("Grids are NOT equal dimension!", OperationCaption);
        OperationReport = "Grids are NOT equal dimension!";
        return false;
    }
    if (Loaded == 0 || !Cells || other.Loaded == 0 || !other.Cells)
        return NothingDone("Both grids must be read before one is subtracted from the other: nothing done.",
                           false);
    // Each grid's own no-value rule: a cell another program left at -1e32 in a grid whose no-value
    // marker differs must not turn into a huge difference.
    int64_t both = 0;
    const size_t columns = static_cast<size_t>(cellsPerLine);
    for (int r = 0; r < NoLines; ++r) {
        float *ours = Cells.get() + static_cast<size_t>(r) * columns;
        // The partner row is looked up through RowOf rather than taken as r, so the two grids need
        // not hold their rows in the same order.
        const float *theirs = other.Cells.get() + static_cast<size_t>(other.RowOf(*this, r)) * columns;
        for (size_t c = 0; c < columns; ++c) {
            const float a = ours[c], b = theirs[c];
            if (IsValid(a) && other.IsValid(b)) {
                ours[c] = a - b;
                ++both;
            } else {
                // A value missing on either side leaves no difference, so the cell is blanked with
                // this grid's own marker.
                ours[c] = NoDataValue;
            }
        }
    }
    // The old range and statistics describe the cells before subtraction, so they are dropped
    // before anything is recomputed. The Read limits are copied from the Calc limits and must
    // therefore follow ComputeMinMax.
    CalcRangeValid = 0;
    Stats->Clear();
    ComputeMinMax();
    ReadMinVal = CalcMinVal;
    ReadMaxVal = CalcMaxVal;
    EqualiseHistogram(0.95f);
    return Report("Subtracted " + other.FileName + " from " + FileName + ": " +
                  Plural(both, "cell has", "cells have") + " a value in both grids.");
}

// Changes the cells in memory and writes no grid file. The table is opened before any cell is
// touched, so a table that fails to open leaves the grid whole.
bool GridDataDB::ClipToPolygons(const std::string &tableName, bool keepInside)
{
    if (Loaded == 0 || !Cells)
        return NothingDone("The grid " + FileName + " holds no cells: nothing clipped.", false);
    std::string problem;
    const std::unique_ptr<TabGrid> table = OpenPolygonTable(tableName, problem);
    if (!table)
        return NothingDone(problem + " Nothing clipped.", true);
    if (ProgressBar)
        ProgressBar->Start(NoLines / 10);
    const std::vector<uint8_t> inside = InsideAnyPolygon(*this, *table);
    // Kept inside means inside any polygon; kept outside, outside all of them.
    const uint8_t keep = keepInside ? 1 : 0;
    int64_t kept = 0, cleared = 0;
    for (int r = 0; r < NoLines; ++r) {
        const size_t at = static_cast<size_t>(r) * cellsPerLine;
        for (size_t i = at; i < at + static_cast<size_t>(cellsPerLine); ++i) {
            // Only cells that held a value are counted on either side: 40 cells inside, 5 of them
            // already blank, count as 35 kept. The clearing itself applies to blank cells too,
            // which end up as -1e32.
            if (inside[i] == keep) {
                kept += IsValid(Cells[i]) ? 1 : 0;
            } else {
                cleared += IsValid(Cells[i]) ? 1 : 0;
                Cells[i] = -1e32f;
            }
        }
        StepProgress(r);
    }
    if (ProgressBar)
        ProgressBar->Finish();
    // The range and histogram are settled by whoever shows the grid next; the old ones no longer hold.
    CalcRangeValid = 0;
    Stats->Clear();
    WriteOperationLog("\"Cliped with overlay:\"," + tableName);
    return Report("Clipped " + FileName + (keepInside ? " inside " : " outside ") + "the " +
                  Plural(static_cast<int64_t>(table->Features.size()), "polygon", "polygons") + " of " +
                  tableName + ": " + Plural(kept, "cell", "cells") + " with a value kept, " +
                  std::to_string(cleared) + " cleared.");
}

// Reads the cells without changing them and gathers into a new calculator, leaving the grid's own
// Stats alone. The caller owns the result; a null pointer means failure, with the reason in
// OperationReport.
std::unique_ptr<StatsCalculator> GridDataDB::InsidePolygonStats(const std::string &tableName, bool inside)
{
    if (Loaded == 0 || !Cells) {
        NothingDone("The grid " + FileName + " holds no cells: no statistics.", false);
        return nullptr;
    }
    std::string problem;
    const std::unique_ptr<TabGrid> table = OpenPolygonTable(tableName, problem);
    if (!table) {
        NothingDone(problem + " No statistics.", true);
        return nullptr;
    }
    const std::vector<uint8_t> marks = InsideAnyPolygon(*this, *table);
    auto stats = std::make_unique<StatsCalculator>(3.0f);
    stats->SetNullValue(-1e32f);
    const uint8_t wanted = inside ? 1 : 0;
    const int64_t n = CellCount();
    for (int64_t i = 0; i < n; ++i) {
        // Cells on the unwanted side are skipped altogether; they do not even count as nulls, so
        // the null count covers blank cells of the chosen side only.
        if (marks[static_cast<size_t>(i)] != wanted)
            continue;
        // The grid's own no-value marker is no value, whatever number it is.
        if (IsValid(Cells[i]))
            stats->AddValue(Cells[i], false);
        else
            stats->CountNull();
    }
    // Comes after the last cell, so that the figures cover the whole selection before the report
    // and the caller read them.
    stats->EnsureComputed();
    Report("Statistics of " + Plural(stats->Count(), "cell", "cells") + " with a value " +
           (inside ? "inside " : "outside ") + "the polygons of " + tableName + ".");
    return stats;
}

// Builds the result in a separate grid and writes that to outputName; this grid's cells are not
// altered. An attribute index counts from 0.
bool GridDataDB::GridFromPolygonAttribute(const std::string &tableName, int attributeIndex,
                                          const std::string &outputName)
{
    if (Loaded == 0 || !Cells)
        return NothingDone("The grid " + FileName + " holds no cells: no grid made.", false);
    // The names are compared as full paths rather than as typed, and before any work is done, so
    // that the source file is not replaced by the result.
    if (outputName.empty() || AFile(outputName, "").fullPath == AFile(FileName, "").fullPath)
        return NothingDone("Can't overwrite original grid file! No grid made.", true);
    std::string problem;
    const std::unique_ptr<TabGrid> table = OpenPolygonTable(tableName, problem);
    if (!table)
        return NothingDone(problem + " No grid made.", true);
    // The message counts fields from 1, so index 0 is reported as field number 1.
    if (attributeIndex < 0 || static_cast<size_t>(attributeIndex) >= table->Fields.size())
        return NothingDone("The table " + tableName + " has no field number " +
                               std::to_string(attributeIndex + 1) + ". No grid made.",
                           true);
    GridDataDB out;
    // Set ahead of the copy so that the setting is already in force while the cells are being
    // copied. The test for Cells after the copy catches one that ended without a cell array.
    out.ReportErrors = ReportErrors;
    out = *this;
    if (!out.Cells)
        return NothingDone(
            "Not enough memory for a grid of " + std::to_string(CellCount()) + " cells. No grid made.", true);
    const CellCentres centres = CentresOf(*this);
    std::vector<CellRun> runs;
    for (const auto &polygon : table->Features) {
        const size_t index = static_cast<size_t>(attributeIndex);
        // A polygon with fewer texts than the table has fields gets -1e32, the same number passed
        // as the default for text conversion.
        const float value =
            index < polygon->texts.size() ? StrToFloatDefault(polygon->texts[index], -1e32f) : -1e32f;
        PolygonCellRuns(*polygon, centres, runs);
        for (const CellRun &run : runs) {
            float *row = out.Cells.get() + static_cast<size_t>(run.row) * cellsPerLine;
            // Polygons are painted in table order, so where two overlap the later one wins, even
            // when its value is -1e32 and blanks what the earlier one wrote.
            std::fill(row + run.first, row + run.end, value);
        }
    }
    // The header's range is that of the attribute values, not of the grid the shape came from.
    out.CalcRangeValid = 0;
    // Must run after the last polygon is painted and before WriteGrd.
    out.ComputeMinMax();
    int64_t filled = 0;
    for (int64_t i = 0; i < out.CellCount(); ++i)
        filled += out.IsValid(out.Cells[i]) ? 1 : 0;
    // A failed write is recorded in OperationReport only; this function raises no dialog of its
    // own for it, unlike the refusals above.
    if (!out.WriteGrd(outputName, false, true)) {
        OperationReport = outputName + ": the grid could not be written.";
        return false;
    }
    return Report("Wrote " + outputName + ": " + Plural(filled, "cell", "cells") + " from field " +
                  table->Fields[static_cast<size_t>(attributeIndex)].Name + " of " + tableName + ".");
}

// Replaces the stored profile with samples of this grid along the line. The old profile goes
// first, so an invalid line leaves none at all, while a line that cannot be stepped leaves one
// without points.
void GridDataDB::SampleAlongVector(const VECTOR &line)
{
    Profile.reset();
    if (!line.valid)
        return;
    Profile = std::make_unique<VECTOR>(line);
    Profile->name = FileName;
    Profile->points.clear();
    Profile->spacing = xCellSize;
    // The step must be positive: with a negative cell size the distance would fall for ever and
    // never reach the end of the line.
    const double spacing = std::fabs(xCellSize);
    // A zero or NaN step, or an endless length, would keep the loop below from finishing.
    if (!(spacing > 0) || !std::isfinite(Profile->length))
        return;
    // Distances from a count, not a running sum, so a long line does not drift off its cells.
    for (int64_t k = 0;; ++k) {
        const double d = static_cast<double>(k) * spacing;
        // The end itself is not sampled: a length of 100 with step 30 gives 0, 30, 60 and 90, but
        // a length of 90 gives only 0, 30 and 60.
        if (!(d < Profile->length))
            break;
        double x = 0, y = 0;
        Profile->PointAtBearing(&x, &y, d, static_cast<float>(Profile->angle), 0);
        const float v = ValueAt(x, y);
        // Off the grid gives -1e32, which is no value whatever the grid's own marker is.
        if (IsValid(v))
            Profile->AddProfilePoint(static_cast<float>(x), static_cast<float>(y), static_cast<float>(d), v);
    }
}

void GridDataDB::WriteOperationLog(const std::string &text)
{
    // The log sits in the grid's own folder and is shared by the operations on grids there, which
    // is why each entry names its grid file.
    MyFile log(FileParts.folder + "GridOpperation.log");
    // Logging is optional: if the file cannot be opened the entry is dropped silently and the
    // operation still stands.
    if (!log.OpenWrite(true))
        return;
    log.WriteTimeStamped("\"---- Grid Opperation LOG Opened ----\"");
    log.WriteTimeStamped(GetFileVersionString("v", 4));
    log.WriteTimeStamped("\"Grid File:\"," + FileName);
    log.WriteTimeStamped(text);
    log.Close();
}
