// Splitting a grid into one grid per polygon attribute text or per whole number of a second grid.
// Each output is written straight from this grid's cells, one row at a time, so that memory stays that
// of the grids read however many outputs there are.

#include "grids/griddatadb.h"
#include "grids/polygoncells.h"
#include "platform/interaction.h"
#include "platform/uitext.h"
#include "tables/mapinfotab.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>

namespace {

constexpr const char *SplitCaption = "Grid Operation";

// Asks once before grids that exist are replaced; true when none exists or the user agrees.
bool MayReplace(const std::vector<std::string> &names)
{
    // Only the count and the first existing name are kept, so the question stays one sentence
    // however many names are passed; a single existing grid is asked about by name alone.
    int64_t existing = 0;
    std::string first;
    for (const std::string &name : names)
        if (QFileInfo::exists(ToUi(name))) {
            if (existing++ == 0)
                first = name;
        }
    if (existing == 0)
        return true;
    const std::string text =
        existing == 1 ? "Overwrite File: " + first
                      : std::to_string(existing) + " of the " + std::to_string(names.size()) +
                            " grids to write exist already (the first is " + first + "). Overwrite them?";
    // Any answer other than Yes counts as a refusal, and the callers then return before a single
    // grid is written.
    return UserInteraction().Ask(text, "Confirm overwrite file", Buttons::YesNo, Answer::No) == Answer::Yes;
}

// The slash stays on the result, so "a/b.grd" gives "a/", while a bare "b.grd" gives ".".
std::string FolderOf(const std::string &name)
{
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1);
}

} // namespace

// Different parts can end up as one name: "A/B" and "A:B" both become "A_B". Callers therefore
// group their outputs by the returned name, not by the part. An empty part is allowed and leaves
// the name ending in "_" before the extension.
std::string GridDataDB::OutputNameBeside(const std::string &part) const
{
    // Attribute texts are data: whatever they hold, the name stays one file in this grid's folder.
    std::string safe = part;
    for (char &ch : safe) {
        // Compared as unsigned, bytes from 128 up, such as those of UTF-8 letters, are not taken
        // for control characters and pass unchanged.
        const unsigned char u = static_cast<unsigned char>(ch);
        if (u < 32 || u == 127 || std::strchr("/\\:*?\"<>|", ch))
            ch = '_';
    }
    // The grid's own extension is reused only if it is .grd in some letter case, so ".GRD" is kept
    // as spelled; anything else is replaced by ".grd".
    const std::string extension =
        FileExt.size() == 4 &&
                QString::compare(ToUi(FileExt), QStringLiteral(".grd"), Qt::CaseInsensitive) == 0
            ? FileExt
            : std::string(".grd");
    return FileParts.folder + FileParts.baseName + "_" + safe + extension;
}

// Groups the polygons by output name, asks once about replacing, then writes each output by
// copying this grid's cells under its polygons and leaving the rest without a value.
// attributeIndex counts from zero, though the message shows it from one. Whatever can be refused
// is refused before the first write; a failed write ends the loop and leaves the grids written
// before it in place.
bool GridDataDB::SplitByPolygonAttribute(const std::string &tableName, int attributeIndex)
{
    if (Loaded == 0 || !Cells)
        return NothingDone("The grid " + FileName + " holds no cells: nothing split.", false);
    std::string problem;
    // The table owns the polygons that outputs points to, so it has to live until the last grid is
    // written.
    const std::unique_ptr<TabGrid> table = OpenPolygonTable(tableName, problem);
    if (!table)
        return NothingDone(problem + " Nothing split.", true);
    if (attributeIndex < 0 || static_cast<size_t>(attributeIndex) >= table->Fields.size())
        return NothingDone("The table " + tableName + " has no field number " +
                               std::to_string(attributeIndex + 1) + ". Nothing split.",
                           true);
    // The polygons of each output, in the order of the names.
    std::map<std::string, std::vector<const POLYGON *>> outputs;
    for (const auto &polygon : table->Features) {
        const size_t index = static_cast<size_t>(attributeIndex);
        // A polygon with fewer texts than the table has fields is filed under the empty text
        // instead of being dropped.
        outputs[OutputNameBeside(index < polygon->texts.size() ? polygon->texts[index] : std::string())]
            .push_back(polygon.get());
    }
    std::vector<std::string> names;
    for (const auto &entry : outputs)
        names.push_back(entry.first);
    if (!MayReplace(names))
        return NothingDone("Nothing Done! No grid was replaced.", false);

    const CellCentres centres = CentresOf(*this);
    std::vector<CellRun> runs, polygonRuns;
    std::vector<float> row(static_cast<size_t>(cellsPerLine));
    int written = 0;
    if (ProgressBar)
        ProgressBar->Start(static_cast<int>(outputs.size()));
    for (const auto &[name, polygons] : outputs) {
        runs.clear();
        for (const POLYGON *polygon : polygons) {
            PolygonCellRuns(*polygon, centres, polygonRuns);
            runs.insert(runs.end(), polygonRuns.begin(), polygonRuns.end());
        }
        const auto byRow = [](const CellRun &a, const CellRun &b) { return a.row < b.row; };
        // Runs of several polygons arrive mixed; sorting by row lets rowCells find a row's runs by
        // binary search. Order within a row does not matter, since overlapping runs copy the same
        // cells to the same places.
        std::sort(runs.begin(), runs.end(), byRow);
        // The returned pointer refers to the one shared row buffer and holds its cells only until
        // the next call.
        const auto rowCells = [&](int r) -> const float * {
            std::fill(row.begin(), row.end(), NoDataValue);
            const float *cells = Cells.get() + static_cast<size_t>(r) * cellsPerLine;
            // Only the row of the probe is compared. With runs in rows 2, 4, 4 and 7, r = 4 yields
            // the two middle ones; a row without runs yields an empty range and stays wholly
            // without values.
            const auto [from, to] = std::equal_range(runs.begin(), runs.end(), CellRun{r, 0, 0}, byRow);
            for (auto run = from; run != to; ++run)
                std::copy(cells + run->first, cells + run->end, row.begin() + run->first);
            return row.data();
        };
        if (!WriteSplitOutput(name, rowCells, written, outputs.size()))
            return false;
    }
    if (ProgressBar)
        ProgressBar->Finish();
    return Report("Split " + FileName + " by field " +
                  table->Fields[static_cast<size_t>(attributeIndex)].Name + " of " + tableName + ": " +
                  std::to_string(written) + (written == 1 ? " grid" : " grids") + " written in " +
                  FolderOf(names.front()) + ".");
}

// Works in two passes: the first turns the value grid into integer keys and notes the rows each
// key spans, the second writes one grid per key, keeping this grid's cells where the key matches.
bool GridDataDB::SeparateByValues(const std::string &valueGridName)
{
    if (Loaded == 0 || !Cells)
        return NothingDone("The grid " + FileName + " holds no cells: nothing separated.", false);
    if (valueGridName.empty() || !QFileInfo(ToUi(valueGridName)).isFile())
        return NothingDone("The value grid " + valueGridName + " does not exist: nothing separated.", false);
    GridDataDB values(valueGridName, false);
    // The reason for a failed read is taken from LastError into the message below.
    values.ReportErrors = false;
    if (!values.ReadGrid(valueGridName))
        return NothingDone("The value grid " + valueGridName + " could not be read" +
                               (values.LastError.empty() ? std::string(".") : ": " + values.LastError) +
                               " Nothing separated.",
                           true);
    // Cells are paired by column and row, so both counts must agree exactly; cell sizes are
    // compared without their signs.
    if (values.cellsPerLine != cellsPerLine || values.NoLines != NoLines ||
        std::fabs(values.xCellSize) != std::fabs(xCellSize) ||
        std::fabs(values.yCellSize) != std::fabs(yCellSize))
        return NothingDone(
            "Grids are NOT equal dimension! " + FileName + " has " + std::to_string(cellsPerLine) + " x " +
                std::to_string(NoLines) + " cells, " + valueGridName + " has " +
                std::to_string(values.cellsPerLine) + " x " + std::to_string(values.NoLines) + " cells" +
                (SameCellSize(*this, values) ? "" : " or cells of another size") + ". Nothing separated.",
            true);

    // Each value cell becomes its whole number in place; a cell without one (no value, not a number,
    // beyond a 32-bit whole number) goes into no grid.
    constexpr int32_t NoClass = INT32_MIN;
    // The rows are this grid's, not the value grid's. The starting values make the first cell
    // found set both ends.
    struct Class {
        int32_t firstRow = INT32_MAX, lastRow = -1;
    };
    std::unordered_map<int32_t, Class> classes;
    int64_t leftOut = 0;
    // Rows are matched by their place on the ground when the two grids hold their rows in opposite order.
    const bool flip = (values.StorageType == -2) != (StorageType == -2);
    for (int vr = 0; vr < NoLines; ++vr) {
        // The mirroring is its own inverse: with 100 rows, vr 0 pairs with r 99, and rowCells uses
        // the same formula to get back.
        const int r = flip ? NoLines - 1 - vr : vr;
        float *cells = values.Cells.get() + static_cast<size_t>(vr) * cellsPerLine;
        int32_t last = NoClass;
        Class *lastClass = nullptr;
        for (int c = 0; c < cellsPerLine; ++c) {
            const float v = cells[c];
            int32_t k = NoClass;
            // The cast truncates towards zero, so 2.9 joins class 2 and -0.5 joins class 0. The
            // strict lower bound also keeps INT32_MIN free to mean NoClass.
            if (values.IsValid(v) && std::isfinite(v) && v > -2147483648.0f && v < 2147483648.0f)
                k = static_cast<int32_t>(v);
            else
                ++leftOut;
            // The integer's bits replace the float in the same four bytes, which saves a second
            // array; from here on these cells must be read back as int32_t.
            std::memcpy(&cells[c], &k, sizeof k);
            if (k == NoClass)
                continue;
            // Neighbouring cells often share a key, so the map is searched only when it changes.
            // The kept pointer stays good because an unordered_map does not move its elements when
            // it grows.
            if (k != last || !lastClass) {
                lastClass = &classes[k];
                last = k;
            }
            lastClass->firstRow = std::min(lastClass->firstRow, r);
            lastClass->lastRow = std::max(lastClass->lastRow, r);
        }
    }
    if (classes.empty())
        return NothingDone("The value grid " + valueGridName + " holds no values: nothing separated.", false);
    std::map<std::string, std::pair<int32_t, Class>> outputs;
    for (const auto &[k, where] : classes) {
        char number[16];
        // Distinct numbers give distinct names, so no class overwrites another: 7 becomes "00007",
        // -7 "-0007" and 123456 stays whole. The longest, eleven characters, fits the buffer.
        std::snprintf(number, sizeof number, "%05d", k);
        outputs[OutputNameBeside(number)] = {k, where};
    }
    std::vector<std::string> names;
    for (const auto &entry : outputs)
        names.push_back(entry.first);
    if (!MayReplace(names))
        return NothingDone("Nothing Done! No grid was replaced.", false);

    std::vector<float> row(static_cast<size_t>(cellsPerLine)),
        empty(static_cast<size_t>(cellsPerLine), NoDataValue);
    int written = 0;
    if (ProgressBar)
        ProgressBar->Start(static_cast<int>(outputs.size()));
    for (const auto &[name, entry] : outputs) {
        const auto &[k, where] = entry;
        const auto rowCells = [&, k = k, where = where](int r) -> const float * {
            // Rows outside the class's span get the ready-made empty row, sparing a scan of the
            // keys for each output.
            if (r < where.firstRow || r > where.lastRow)
                return empty.data();
            const int vr = flip ? NoLines - 1 - r : r;
            const float *keys = values.Cells.get() + static_cast<size_t>(vr) * cellsPerLine;
            const float *cells = Cells.get() + static_cast<size_t>(r) * cellsPerLine;
            const float none = NoDataValue;
            for (int c = 0; c < cellsPerLine; ++c) {
                int32_t key;
                std::memcpy(&key, keys + c, sizeof key);
                // NoClass was never entered as a class, so a cell marked with it matches no
                // output.
                row[static_cast<size_t>(c)] = key == k ? cells[c] : none;
            }
            return row.data();
        };
        if (!WriteSplitOutput(name, rowCells, written, outputs.size()))
            return false;
    }
    if (ProgressBar)
        ProgressBar->Finish();
    return Report(
        "Separated " + FileName + " by the values of " + valueGridName + ": " + std::to_string(written) +
        (written == 1 ? " grid" : " grids") + " written in " + FolderOf(names.front()) +
        (leftOut > 0 ? "; " + std::to_string(leftOut) + " cells without a whole-number value left out."
                     : "."));
}

// Writes one output and keeps the count and the progress in step. On failure it closes the
// progress bar and sets the report itself, so callers just return false.
bool GridDataDB::WriteSplitOutput(const std::string &name,
                                  const std::function<const float *(int r)> &rowCells, int &written,
                                  size_t total)
{
    float zmin = 0, zmax = 0;
    if (!WriteGeosoft(name, rowCells, zmin, zmax)) {
        if (ProgressBar)
            ProgressBar->Finish();
        OperationReport = name + ": the grid could not be written; " + std::to_string(written) + " of " +
                          std::to_string(total) + " grids were written before it.";
        return false;
    }
    // Raised only after a success, so a failure on the third of five grids reports 2 of 5 written
    // before it.
    ++written;
    if (ProgressBar)
        ProgressBar->Set(written);
    return true;
}
