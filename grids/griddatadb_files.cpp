// Reading and writing grid files.

#include "grids/ermapper.h"
#include "grids/geosoftgrid.h"
#include "grids/griddatadb.h"
#include "grids/gridfileio.h"

#include "core/myutils_convert.h"
#include "core/replacingfiledevice.h"
#include "core/workers.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// Compares spelling without regard to letter case, through QString so that letters beyond ASCII
// are folded as well. The file system is not consulted.
bool SameText(const std::string &a, const std::string &b)
{
    return QString::compare(ToUi(a), ToUi(b), Qt::CaseInsensitive) == 0;
}

// Looks at the last four characters, so ext has to be four characters long with its dot.
bool EndsWith(const std::string &name, const char *ext)
{
    return name.size() >= 4 && SameText(name.substr(name.size() - 4), ext);
}

// The cells of a .dbf grid follow directly after these bytes, so this is both the header size and
// the offset of the first cell.
constexpr int DbfHeaderBytes = 64;
// The ER Mapper header is read whole into memory; this limit of 1 MiB keeps a huge file from being
// loaded as text.
constexpr uint64_t MaxErsHeaderBytes = 1 << 20;

} // namespace

// Keeps the reason in LastError even when messages are off, and returns false so that a reader can
// refuse and leave in one statement.
bool GridDataDB::Refuse(const std::string &reason)
{
    LastError = reason;
    if (ReportErrors)
        ShowError(reason, "File Error");
    return false;
}

// A loaded grid is not read again: Loaded has to be 0 for the named file to be opened. The result
// tells whether cells are held.
bool GridDataDB::ReadGrid(const std::string &name)
{
    FileName = name;
    if (Loaded == 0)
        Read(name, true);
    return Loaded != 0;
}

// Unlike ReadGrid this reads whatever Loaded says, and a successful header read leaves Loaded as
// it was.
bool GridDataDB::ReadGridHeader(const std::string &name)
{
    FileName = name;
    return Read(name, false);
}

bool GridDataDB::Read(const std::string &name, bool cells)
{
    // Cleared at the start so that both texts speak of this read alone; Note appends and would
    // otherwise carry over old warnings.
    LastError.clear();
    ReadNote.clear();
    // A missing file returns false with LastError left empty, unlike the refusals of the readers.
    if (!QFileInfo(ToUi(name)).isFile())
        return false;
    // The reader is chosen by FileExt and not by the name, so the extension has to be set
    // beforehand. That lets ReadCompanion read a ".SunAngle" file as a ".grd" grid.
    if (SameText(FileExt, ".grd"))
        return ReadGrd(name, cells);
    if (SameText(FileExt, ".ers"))
        return ReadErs(name, cells);
    if (SameText(FileExt, ".dbf"))
        return ReadDbf(name, cells);
    return false;
}

// The end of a read: the cells kept and the grid loaded, or, when why says what went wrong, the
// cells released and the file refused.
bool GridDataDB::TakeCells(const std::string &name, const std::string &why)
{
    if (!why.empty()) {
        Cells.reset();
        return Refuse(name + ": not read: " + why + ".");
    }
    // New cells make the earlier range and statistics stale, so both are dropped here. Callers
    // therefore settle the range after this call; a range marked valid earlier would be lost.
    Loaded = 1;
    CalcRangeValid = 0;
    Stats->Clear();
    return true;
}

// The extents of a header read without its cells.
void GridDataDB::HeaderExtents()
{
    // Loaded is raised only while the extents are computed and then put back, so a grid with just
    // its header is not taken for one that holds cells.
    const uint8_t was = Loaded;
    Loaded = 1;
    ComputeExtents();
    Loaded = was;
}

void GridDataDB::SizeImage(int zoom)
{
    // The zoom is the number of picture pixels per cell along each side: 300 columns at zoom 2
    // give a width of 600.
    ImageWidth = cellsPerLine * zoom;
    ImageHeight = NoLines * zoom;
}

// The header fields of the groups that lie within the first `read` bytes: a file cut short keeps what
// it holds.
void GridDataDB::TakeGeosoftHeader(const GeosoftHeader &h, uint64_t read)
{
    // Each limit is the end of a group of fields. Five 4-byte integers end at 20 and four doubles
    // after them at 52, so a file cut at 40 bytes sets the dimensions but leaves the cell size and
    // origin untouched.
    if (read >= 20) {
        cellStorage = h.elementSize;
        dataType = h.signFlag;
        cellsPerLine = h.Columns();
        NoLines = h.Rows();
        // Rows held from the north are marked -2; every other order is stored as 1, so later tests
        // need only compare with -2.
        StorageType = h.order == -2 ? -2 : 1;
    }
    if (read >= 52) {
        xCellSize = h.CellWidth();
        yCellSize = h.CellHeight();
        XOrigin = h.x0;
        YOrigin = h.y0;
    }
    if (read >= 160)
        std::copy(h.spare.begin(), h.spare.end(), HeaderSpare.begin());
    if (read >= 164)
        ReadMinVal = h.zmin;
    if (read >= 168)
        ReadMaxVal = h.zmax;
    if (read >= GeosoftHeaderBytes)
        HeaderUser = h.user;
    HeaderOffset = 0;
}

void GridDataDB::CheckHeaderRange(const std::string &name)
{
    if (ReadMinVal == ReadMaxVal)
        return; // no range kept: the cells' range serves
    // Both limits have to be finite and above the -1e32 that marks an empty cell.
    const auto usable = [](float v) { return std::isfinite(v) && v > -1e32f; };
    if (usable(ReadMinVal) && usable(ReadMaxVal))
        return;
    Note(name + ": the value range in its header (" + FloatToStr(ReadMinVal) + " to " +
         FloatToStr(ReadMaxVal) + ") is not a usable range; the range of its cells is used instead.");
    // Equal limits are the sign for "no range kept", so the readers that test for it go on with
    // the range of the cells.
    ReadMinVal = ReadMaxVal = 0;
}

void GridDataDB::CheckCellValues(const std::string &name)
{
    // A smallest value above the largest means no usable cell widened the range from its inverted
    // start. ReadGrd has to call this before the header's range replaces that of the cells.
    if (Loaded == 0 || CalcMinVal <= CalcMaxVal)
        return;
    Note(name + ": none of its " + std::to_string(CellCount()) +
         " cells holds a usable value (each is empty or not a number); the grid shows no values.");
}

void GridDataDB::CheckNotFinite(const std::string &name, uint64_t setAside)
{
    // A grid without a usable cell is told so by itself.
    if (setAside == 0 || (CalcRangeValid != 0 && CalcMinVal > CalcMaxVal))
        return;
    Note(name + ": " + std::to_string(setAside) + " of its " + std::to_string(CellCount()) +
         (setAside == 1 ? " cells holds" : " cells hold") +
         " no finite number (NaN or an infinity); they are set aside and shown as empty cells.");
}

// Several notes of one read are joined with a space in ReadNote; each is shown on its own, and
// only when ReportErrors is set.
void GridDataDB::Note(const std::string &text)
{
    ReadNote += (ReadNote.empty() ? "" : " ") + text;
    if (ReportErrors)
        ShowMessage(text, "Grid File", MessageKind::Warning);
}

bool GridDataDB::ReadGrd(const std::string &name, bool cells)
{
    const GridFile file(name);
    // Zero-filled because a short file fills only its first part and the whole block is decoded
    // regardless.
    uint8_t bytes[GeosoftHeaderBytes] = {};
    const uint64_t held = file.IsOpen() ? std::min<uint64_t>(file.Size(), GeosoftHeaderBytes) : 0;
    if (held > 0 && !file.Read(bytes, held, 0))
        return Refuse(name + ": not read: the file cannot be read.");
    const GeosoftHeader h = DecodeGeosoftHeader(bytes);
    // Taken before the checks so that a cut file still leaves its dimensions in the grid, which
    // the message for an incomplete header quotes. An unopened file has held at 0 and is refused
    // just below.
    TakeGeosoftHeader(h, held);
    if (held < 20)
        return Refuse(name + ": not a Geosoft grid: the file is shorter than the grid header.");
    if (held < GeosoftHeaderBytes)
        return Refuse(name + ": not read: the file ends after " + std::to_string(held) +
                      " bytes, inside its 512-byte header; the part read gives " +
                      std::to_string(cellsPerLine) + " x " + std::to_string(NoLines) + " cells.");
    // The header is checked against the file's size before any memory is sized by its dimensions.
    if (std::string why = CheckGeosoftHeader(h, file.Size()); !why.empty())
        return Refuse(name + ": not read: " + why + ".");
    // The blocks matter only when cells are to be unpacked, so a header read skips this check.
    if (h.Compressed() && cells)
        if (std::string why = CheckGeosoftBlocks(file.Descriptor(), file.Size(), h); !why.empty())
            return Refuse(name + ": not read: " + why + ".");
    CheckHeaderRange(name);
    if (!cells) {
        SizeImage(Zoom);
        HeaderExtents();
        ReadCompanion();
        return true;
    }
    // Cells just written to this file from this memory, stored as they are held, are what reading the
    // file would give: they are kept with their range instead of read again.
    const WrittenCells written = std::exchange(CellsWritten, WrittenCells());
    // The buffer has to match the header exactly in bytes, so 100 x 50 cells need 20000; a file of
    // another shape is read afresh. The exchange above empties CellsWritten, so the shortcut
    // serves one read at most.
    const bool kept = written.held && GeosoftCellsAsStored(h) && !h.Compressed() && Cells &&
                      Cells.get_deleter().bytes == static_cast<size_t>(CellCount()) * sizeof(float);
    if (!kept && !AllocateCells(!GeosoftCellsAsStored(h)))
        return false;
    // The cells' range is taken as they arrive, while they are in the cache, instead of in a second
    // pass over them all.
    const size_t workers = WorkerThreads();
    // Each worker widens its own pair, so no lock is needed. The inverted start leaves a worker
    // that gets no cells without effect on the final minimum and maximum.
    std::vector<float> lo(workers, 1e32f), hi(workers, -1e32f);
    std::vector<uint64_t> setAside(workers, 0);
    const auto widen = [&](uint64_t first, uint64_t count, size_t worker) {
        float *run = Cells.get() + first;
        // Set aside before the range is widened; otherwise an infinity would become one of its
        // limits.
        setAside[worker] += SetAsideNotFinite(run, run + count);
        WidenRange(run, run + count, lo[worker], hi[worker]);
    };
    // The kept range goes into the first slot and the others stay inverted, so the reduction below
    // yields it unchanged.
    if (kept) {
        lo[0] = written.lo;
        hi[0] = written.hi;
    }
    if (!TakeCells(name, kept ? std::string()
                              : ReadGeosoftCells(file.Descriptor(), file.Size(), h, Cells.get(), widen)))
        return false;
    CalcMinVal = *std::min_element(lo.begin(), lo.end());
    CalcMaxVal = *std::max_element(hi.begin(), hi.end());
    // Set after TakeCells, which clears it, and before ComputeMinMax, so that the range just
    // gathered counts as current.
    CalcRangeValid = 1;
    ComputeMinMax();
    CheckNotFinite(name, std::accumulate(setAside.begin(), setAside.end(), uint64_t{0}));
    CheckCellValues(name);
    // A usable header range takes over from that of the cells. This comes after the two checks,
    // which need the cells' own range.
    if (ReadMinVal != ReadMaxVal) {
        CalcMinVal = ReadMinVal;
        CalcMaxVal = ReadMaxVal;
    }
    const int m = std::max(cellsPerLine, NoLines);
    // Small grids are enlarged by their longer side: 150 x 180 gets zoom 4 and 300 x 900 gets 2,
    // while from 1000 on the present zoom stays.
    Zoom = m < 200 ? 4 : m < 1000 ? 2 : Zoom;
    SizeImage(Zoom);
    ComputeExtents();
    ReadCompanion();
    return true;
}

void GridDataDB::ReadCompanion()
{
    if (LoadSunCompanion == 0 || FileName.size() < 4)
        return;
    // The last four characters are cut whatever they are, so "area.grd" leads to "area.SunAngle".
    const std::string companion = FileName.substr(0, FileName.size() - 4) + ".SunAngle";
    if (!QFileInfo(ToUi(companion)).isFile())
        return;
    SunCompanion = std::make_unique<GridDataDB>();
    // Passed on so that a grid read without messages stays silent for its companion too.
    SunCompanion->ReportErrors = ReportErrors;
    SunCompanion->SetFileName(companion, ".grd");
    // The result is not looked at: a companion that fails to read does not make the main grid
    // fail.
    SunCompanion->ReadGrid(companion);
}

bool GridDataDB::ReadErs(const std::string &name, bool cells)
{
    const GridFile header(name);
    if (!header.IsOpen() || header.Size() > MaxErsHeaderBytes)
        return Refuse(name +
                      ": not read: the header cannot be opened or is too large for an ER Mapper header.");
    std::string text(static_cast<size_t>(header.Size()), '\0');
    if (!header.Read(text.data(), text.size(), 0))
        return Refuse(name + ": not read: the header cannot be read.");
    ErsHeader h;
    if (std::string why = ParseErsHeader(text, name, h); !why.empty())
        return Refuse(name + ": not read: " + why + ".");
    const GridFile data(h.dataFile);
    if (!data.IsOpen())
        return Refuse(name + ": not read: its data file " + h.dataFile + " cannot be opened.");
    // The data file's size is checked against the header before the grid takes any of its fields,
    // so a refusal here leaves the dimensions as they were.
    if (std::string why = CheckErsData(h, data.Size()); !why.empty())
        return Refuse(name + ": not read: " + why + ".");
    // Rows run from the north, as the data file holds them; coordinates are cell centres.
    cellStorage = 1;
    StorageType = -2;
    cellsPerLine = static_cast<int32_t>(h.columns);
    NoLines = static_cast<int32_t>(h.rows);
    xCellSize = h.xdim;
    // Negative because the first row is the northernmost: each further row lies at a smaller
    // northing.
    yCellSize = -h.ydim;
    // The header's corner is moved half a cell inwards to a centre: a left edge of 1000 with cells
    // of 50 gives 1025.
    XOrigin = h.Left() + h.xdim / 2;
    YOrigin = h.Top() - h.ydim / 2;
    HeaderOffset = h.headerOffset;
    // The clamp keeps the double within the range of a float, whose conversion would otherwise be
    // undefined. A header without a null value falls back to -1e32.
    NoDataValue = h.hasNull ? static_cast<float>(std::clamp(h.nullValue, -3.0e38, 3.0e38)) : -1e32f;
    FileNoDataValue = NoDataValue;
    SizeImage(1);
    if (!cells) {
        HeaderExtents();
        return true;
    }
    if (!AllocateCells())
        return false;
    if (!TakeCells(name, ReadErsCells(data.Descriptor(), h, Cells.get())))
        return false;
    ComputeExtents();
    // Has to come before ComputeMinMax, so that the range is taken with the non-finite cells
    // already marked; CheckNotFinite then relies on that range.
    const uint64_t setAside = SetAsideAllNotFinite(true);
    ComputeMinMax();
    CheckNotFinite(name, setAside);
    CheckCellValues(name);
    return true;
}

bool GridDataDB::ReadDbf(const std::string &name, bool cells)
{
    const GridFile file(name);
    uint8_t b[DbfHeaderBytes] = {};
    if (!file.IsOpen() || !file.Read(b, DbfHeaderBytes, 0))
        return Refuse(name + ": not read: the file is shorter than a .dbf grid header.");
    const double x0 = LoadAt<float>(b, 32), y0 = LoadAt<float>(b, 36), dx = LoadAt<float>(b, 40),
                 dy = LoadAt<float>(b, 44);
    const int32_t columns = LoadAt<uint16_t>(b, 48), rows = LoadAt<uint16_t>(b, 50);
    // Starting the product with a 64-bit 4 keeps it from overflowing: 65535 x 65535 cells need
    // about 17 thousand million bytes, far beyond 32 bits.
    const uint64_t need = DbfHeaderBytes + uint64_t{4} * columns * rows;
    if (columns == 0 || rows == 0 || need > file.Size())
        return Refuse(name + ": not read: its header claims " + std::to_string(columns) + " x " +
                      std::to_string(rows) + " cells but the file holds " + std::to_string(file.Size()) +
                      " bytes.");
    cellStorage = 1;
    StorageType = 1;
    cellsPerLine = columns;
    NoLines = rows;
    XOrigin = x0;
    YOrigin = y0;
    xCellSize = dx;
    yCellSize = dy;
    ReadMaxVal = LoadAt<float>(b, 52);
    ReadMinVal = LoadAt<float>(b, 60);
    HeaderOffset = 0;
    // Run first because it resets an unusable range to equal limits, which the next test then
    // leaves out.
    CheckHeaderRange(name);
    if (ReadMinVal != ReadMaxVal) {
        CalcMinVal = ReadMinVal;
        CalcMaxVal = ReadMaxVal;
    }
    SizeImage(1);
    if (!cells) {
        HeaderExtents();
        return true;
    }
    if (!AllocateCells())
        return false;
    // The cells lie in one piece after the header, four bytes each, and are read straight into the
    // grid's memory.
    const bool read = file.Read(Cells.get(), static_cast<uint64_t>(CellCount()) * 4, DbfHeaderBytes);
    if (!TakeCells(name, read ? std::string() : "the cells could not be read"))
        return false;
    ComputeExtents();
    CheckNotFinite(name, SetAsideAllNotFinite(false));
    return true;
}

bool GridDataDB::WriteGrd(std::string name, bool ask, bool forced)
{
    // The extension is added only when asking is on; otherwise the name is used exactly as given.
    if (ask && !EndsWith(name, ".grd"))
        name += ".grd";
    if (Loaded == 0 || !Cells)
        return false;
    // A forced write skips both the refusal to overwrite the grid's own file and the question
    // about an existing one.
    if (ask && !forced) {
        if (SameText(name, FileName)) {
            ShowError("Can't overwrite original grid file!", "File Error");
            return false;
        }
        if (QFileInfo::exists(ToUi(name)) &&
            UserInteraction().Ask("Overwrite File: " + name, "FILE EXISTS!", Buttons::YesNo, Answer::No) !=
                Answer::Yes) {
            ShowMessage("Nothing Done!");
            return false;
        }
    }
    const size_t cells = static_cast<size_t>(cellsPerLine);
    float zmin = 0, zmax = 0;
    if (!WriteGeosoft(
            name, [this, cells](int r) { return Cells.get() + static_cast<size_t>(r) * cells; }, zmin, zmax))
        return false;
    // The range is taken over only after a successful write, so a failure leaves the earlier
    // header range in place.
    ReadMinVal = zmin;
    ReadMaxVal = zmax;
    return true;
}

void GridDataDB::EncodeFileHeader(float zmin, float zmax, uint8_t *bytes) const
{
    // Rows from the south, as other software expects: a grid held from the north is written the
    // other way up, with its origin at the southern row.
    const bool flip = StorageType == -2;
    GeosoftHeader h;
    h.elements = cellsPerLine;
    h.vectors = NoLines;
    h.de = xCellSize;
    h.dv = flip ? -yCellSize : yCellSize;
    h.x0 = XOrigin;
    // Moves the origin to the last held row: with an origin of 975, a cell height of -50 and 10
    // rows it becomes 975 - 450 = 525, and the height is written as 50.
    h.y0 = flip ? YOrigin + (NoLines - 1) * yCellSize : YOrigin;
    // The spare bytes and user fields read from a file are written back unchanged.
    h.spare = HeaderSpare;
    h.user = HeaderUser;
    h.zmin = zmin;
    h.zmax = zmax;
    EncodeGeosoftHeader(h, bytes);
}

bool GridDataDB::WriteGeosoft(const std::string &name, const std::function<const float *(int r)> &rowCells,
                              float &zmin, float &zmax)
{
    uint8_t header[GeosoftHeaderBytes];
    // Holds the place with a zero range, since the real one is known only after all rows have
    // passed; Finish is given the completed header of the same size.
    EncodeFileHeader(0, 0, header);
    GridFileWriter file(name);
    bool good = file.Add(header, GeosoftHeaderBytes);
    const bool flip = StorageType == -2;
    const size_t columns = static_cast<size_t>(cellsPerLine);
    const auto needsDummy = [this](float v) { return !IsValid(v) && v != GeosoftDummy; };
    std::vector<float> stored(columns);
    // The range is that of the cells written, whatever range the grid last settled (a clip or a split
    // leaves fewer values).
    float lo = 1e32f, hi = -1e32f;
    for (int k = 0; good && k < NoLines; ++k) {
        // A grid held from the north is written from its last row backwards, matching the origin
        // that EncodeFileHeader stores.
        const float *row = rowCells(flip ? NoLines - 1 - k : k);
        WidenRange(row, row + columns, lo, hi);
        // Rows are written as they are held unless a cell needs the dummy; the grid keeps its cells.
        if (const float *odd = std::find_if(row, row + columns, needsDummy); odd != row + columns) {
            std::copy(row, row + columns, stored.begin());
            // Starts at the first cell that needs the dummy; those before it were already found
            // fit to store.
            NullsAsDummy(stored.data() + (odd - row), stored.data() + columns);
            row = stored.data();
        }
        good = file.Add(row, columns * sizeof(float));
    }
    // With no valid cell the range is still inverted, and 0 to 0 is stored instead, which
    // CheckHeaderRange reads as no range.
    zmin = lo <= hi ? lo : 0;
    zmax = lo <= hi ? hi : 0;
    EncodeFileHeader(zmin, zmax, header);
    if (file.Finish(header, GeosoftHeaderBytes))
        return true;
    ShowError(name + ": the grid could not be written: " + file.Error(), "File Error");
    return false;
}

void GridDataDB::NullsAsDummy(float *first, float *end) const
{
    for (float *c = first; c != end; ++c)
        *c = IsValid(*c) ? *c : GeosoftDummy;
}

bool GridDataDB::WriteXyz(std::string name)
{
    if (name.empty())
        name = FileName;
    // Added to the whole name, so an empty name for "area.grd" ends as "area.grd.xyz".
    if (!EndsWith(name, ".xyz"))
        name += ".xyz";
    if (Loaded == 0 || !Cells)
        return false;
    if (SameText(name, FileName)) {
        ShowError("Can't overwrite original grid file!", "File Error");
        return false;
    }
    ReplacingFileDevice file(name);
    bool good = file.open(QIODevice::WriteOnly);
    std::string out = "East,North," + FileParts.baseName + "\r\n";
    char line[1024]; // room for any double in %f
    for (int r = 0; good && r < NoLines; ++r) {
        const double y = RowToY(r);
        for (int c = 0; c < cellsPerLine; ++c) {
            // Empty cells get no line, so the text may hold fewer points than the grid has cells.
            const float v = GetCellFast(c, r);
            if (!IsValid(v))
                continue;
            const int n = std::snprintf(line, sizeof line, "%6.1f,%7.1f,%.3f\r\n", ColumnToX(c), y, v);
            out.append(line, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof line) - 1)));
        }
        // Text is handed to the file once it passes 4 MiB, tested after each row, which keeps
        // memory bounded for large grids. A failed write ends the loop.
        if (out.size() > (size_t{4} << 20)) {
            good = file.write(out.data(), static_cast<qint64>(out.size())) == static_cast<qint64>(out.size());
            out.clear();
        }
    }
    // Writes what remained below the limit. The commit follows only when every part was written in
    // full, so a failed export does not replace an existing file.
    good = good && file.write(out.data(), static_cast<qint64>(out.size())) == static_cast<qint64>(out.size());
    if (good && file.commit())
        return true;
    ShowError(name + ": " + FileOperationError + "\r\n" + FromUi(file.errorString()) + ".", "File Error");
    return false;
}
