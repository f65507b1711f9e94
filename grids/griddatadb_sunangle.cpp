// Shaded relief: a directional 3 x 3 gradient of the cells for a sun in one of eight directions,
// written beside the grid as "<name>.SunAngle" and read back as its companion.

#include "core/cpustate.h"
#include "core/inlines.h"
#include "core/largepages.h"
#include "core/workers.h"
#include "grids/cellvectors.h"
#include "grids/geosoftgrid.h"
#include "grids/griddatadb.h"
#include "grids/gridfileio.h"
#include "grids/gridpainting.h"
#include "platform/interaction.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace {

using Kernel = std::array<std::array<int, 3>, 3>;

struct Sector {
    int centre;
    Kernel kernel;
    int stored;
};

// Rows for grid rows r - 1, r and r + 1, columns for c - 1, c and c + 1. The first sector within 23
// degrees wins, so the order matters where two are that close.
constexpr Sector Sectors[] = {
    {45, {{{1, 1, 0}, {1, 0, -1}, {0, -1, -1}}}, 45},   {90, {{{1, 0, -1}, {1, 0, -1}, {1, 0, -1}}}, 90},
    {135, {{{0, -1, -1}, {1, 0, -1}, {1, 1, 0}}}, 135}, {180, {{{-1, -1, -1}, {0, 0, 0}, {1, 1, 1}}}, 180},
    {225, {{{-1, -1, 0}, {-1, 0, 1}, {0, 1, 1}}}, 225}, {270, {{{-1, 0, 1}, {-1, 0, 1}, {-1, 0, 1}}}, 270},
    {315, {{{0, 1, 1}, {-1, 0, 1}, {-1, -1, 0}}}, 315}, {0, {{{1, 1, 1}, {0, 0, 0}, {-1, -1, -1}}}, 0},
    {360, {{{1, 1, 1}, {0, 0, 0}, {-1, -1, -1}}}, 0},
};

// The sun's direction and height live in the header's user area, where other software looks for
// nothing of its own (the rotation field would make the grid a rotated one).
constexpr size_t AzimuthAt = 0, InclinationAt = 4;

template <class I> inline __attribute__((always_inline)) bool AnyLane(const I &mask)
{
    uint64_t words[sizeof mask / 8];
    std::memcpy(words, &mask, sizeof mask);
    uint64_t any = 0;
    for (const uint64_t word : words)
        any |= word;
    return any != 0;
}

// Cells 1 .. columns - 2 of an inner row, its rows above, itself and below one after another from
// above: all their neighbours lie inside the grid. Every cell takes the nine products in the same order
// as at the edges, so both give the same bits; sizeof(F) / 4 cells are done at once, the test for values
// on all nine without branches. Every weight is -1, 0 or +1, and a sum starts at +0 and so never becomes
// -0: the zero products can be left out and the others added or taken away, unless a neighbour under a
// zero weight is infinite (zero times infinity makes the sum no number). The range of the cells with a
// value is widened on the way, while they are still at hand. Returns the first cell not done.
template <class F, class I, int S>
inline __attribute__((always_inline)) int ShadeLanes(const float *const (&row)[3], int columns, float noData,
                                                     float *out, float &lo, float &hi)
{
    constexpr int Lanes = sizeof(F) / sizeof(float);
    constexpr Kernel K = Sectors[S].kernel;
    const F none = F{} + noData, low = F{} - 1e32f, infinite = F{} + __builtin_inff();
    F los = F{} + lo, his = F{} + hi;
    int c = 1;
    for (; c + Lanes <= columns - 1; c += Lanes) {
        F v[3][3];
        I all = I{} - 1, lost = I{};
#pragma GCC unroll 3
        for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
            for (int j = 0; j < 3; ++j) {
                std::memcpy(&v[i][j], row[i] + c + j - 1, sizeof(F));
                all &= (v[i][j] > low) & (v[i][j] != none);
                if (K[i][j] == 0)
                    lost |= v[i][j] == infinite;
            }
        F sum{};
        if (!AnyLane(lost)) {
#pragma GCC unroll 3
            for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
                for (int j = 0; j < 3; ++j)
                    if (K[i][j] > 0)
                        sum += v[i][j];
                    else if (K[i][j] < 0)
                        sum -= v[i][j];
        } else {
#pragma GCC unroll 3
            for (int i = 0; i < 3; ++i)
#pragma GCC unroll 3
                for (int j = 0; j < 3; ++j)
                    sum += static_cast<float>(K[i][j]) * v[i][j];
        }
        const F centre = v[1][1];
        const F shaded = (centre > low) & (centre != none) ? (all ? sum : none) : centre;
        std::memcpy(out + c, &shaded, sizeof shaded);
        const I valued = (shaded > low) & (shaded != none);
        los = (valued & (shaded < los)) ? shaded : los;
        his = (valued & (shaded > his)) ? shaded : his;
    }
    for (int k = 0; k < Lanes; ++k) {
        lo = los[k] < lo ? los[k] : lo;
        hi = his[k] > hi ? his[k] : hi;
    }
    return c;
}

using ShadeRun = int (*)(const float *const (&row)[3], int columns, float noData, float *out, float &lo,
                         float &hi);

template <int S>
int ShadeNarrow(const float *const (&row)[3], int columns, float noData, float *out, float &lo, float &hi)
{
    return ShadeLanes<CellFloats, CellInts, S>(row, columns, noData, out, lo, hi);
}

#if defined(__x86_64__)
template <int S>
__attribute__((target("avx2"))) int ShadeWide(const float *const (&row)[3], int columns, float noData,
                                              float *out, float &lo, float &hi)
{
    return ShadeLanes<WideFloats, WideInts, S>(row, columns, noData, out, lo, hi);
}
#endif

// The vector form for the sector's kernel, eight cells at a time where the processor has AVX2.
template <size_t... S> ShadeRun ShadeRunFor(const Kernel &kernel, std::index_sequence<S...>)
{
#if defined(__x86_64__)
    const bool wide = HasAVX2();
    const ShadeRun runs[] = {(wide ? &ShadeWide<S> : &ShadeNarrow<S>)...};
#else
    const ShadeRun runs[] = {&ShadeNarrow<S>...};
#endif
    for (size_t s = 0; s < sizeof...(S); ++s)
        if (Sectors[s].kernel == kernel)
            return runs[s];
    return nullptr;
}

// The interior of a row: the cells the vector form leaves, and all of them for a kernel it has no form
// for, one at a time.
void ShadeInterior(const float *above, int columns, ShadeRun run, const float (&w)[3][3], float noData,
                   float *out, float &lo, float &hi)
{
    const float *const row[3] = {above, above + columns, above + 2 * static_cast<size_t>(columns)};
    int c = run ? run(row, columns, noData, out, lo, hi) : 1;
    const auto valid = [noData](float v) { return v > -1e32f && v != noData; };
    for (; c < columns - 1; ++c) {
        float sum = 0;
        bool all = true;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const float v = row[i][c + j - 1];
                all = all && valid(v);
                sum += w[i][j] * v;
            }
        const float centre = row[1][c];
        out[c] = !valid(centre) ? centre : all ? sum : noData;
        if (valid(out[c])) {
            lo = out[c] < lo ? out[c] : lo;
            hi = out[c] > hi ? out[c] : hi;
        }
    }
}

} // namespace

int GridDataDB::SnapSunAzimuth(int azimuth, Kernel *kernel)
{
    for (const Sector &s : Sectors)
        if (IsWithinTolerance(static_cast<float>(s.centre), static_cast<float>(azimuth), 23)) {
            if (kernel)
                *kernel = s.kernel;
            return s.stored;
        }
    if (kernel)
        *kernel = Sectors[1].kernel;
    return azimuth;
}

std::string GridDataDB::SunAngleFileName() const
{
    return (FileName.size() >= 4 ? FileName.substr(0, FileName.size() - 4) : FileName) + ".SunAngle";
}

float GridDataDB::SunAzimuth() const
{
    return LoadAt<float>(HeaderUser.data(), AzimuthAt);
}

float GridDataDB::SunInclination() const
{
    return LoadAt<float>(HeaderUser.data(), InclinationAt);
}

bool GridDataDB::MakeSunAngleGrid(int azimuth, int inclination)
{
    if (SunCompanion) {
        const int a0 = TruncSaturated<int>(SunCompanion->SunAzimuth());
        const int i0 = TruncSaturated<int>(SunCompanion->SunInclination());
        const auto near = [](int x, int centre, int tolerance) {
            return IsWithinTolerance(static_cast<float>(x), static_cast<float>(centre),
                                     static_cast<float>(tolerance));
        };
        if ((near(a0, azimuth, 23) || (a0 == 0 && near(azimuth, 350, 10))) && near(i0, inclination, 10))
            return false;
    }
    if (Loaded == 0 || !Cells)
        return false;
    if (inclination == 0)
        inclination = 1;
    Kernel k{};
    azimuth = SnapSunAzimuth(azimuth, &k);

    // The shaded cells go into a grid of this one's header: no file is read for it.
    GridDataDB shaded(FileName, false);
    shaded.CopyFrom(*this);
    shaded.HeaderSpare = HeaderSpare;
    shaded.HeaderUser = HeaderUser;
    shaded.ReportErrors = ReportErrors;
    shaded.Histogram = GridHistogram();
    if (!shaded.AllocateCells(false))
        return false;
    // Its cells are written once, go to the file as they are made and are then read in place.
    PreferSmallPages(shaded.Cells.get(), static_cast<size_t>(CellCount()) * sizeof(float));
    shaded.Loaded = 1;
    const float sun[2] = {static_cast<float>(azimuth), static_cast<float>(inclination)};
    std::memcpy(shaded.HeaderUser.data() + AzimuthAt, &sun[0], 4);
    std::memcpy(shaded.HeaderUser.data() + InclinationAt, &sun[1], 4);
    const int columns = cellsPerLine, rows = NoLines;
    float weight[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            weight[i][j] = static_cast<float>(k[i][j]);
    // Any neighbour without a value, or outside the grid, leaves the cell without one. Only the outer
    // ring needs the grid's edges checked.
    const auto edgeCell = [&](int c, int r) {
        const float centre = GetCellFast(c, r);
        if (!IsValid(centre))
            return centre;
        float sum = 0;
        bool valid = r > 0 && r < rows - 1 && c > 0 && c < columns - 1;
        for (int i = 0; i < 3 && valid; ++i)
            for (int j = 0; j < 3 && valid; ++j) {
                const float v = GetCellFast(c + j - 1, r + i - 1);
                valid = IsValid(v);
                sum += weight[i][j] * v;
            }
        return valid ? sum : NoDataValue;
    };
    const float noData = NoDataValue;
    const ShadeRun run = ShadeRunFor(k, std::make_index_sequence<std::size(Sectors)>());
    std::vector<float> lo(WorkerThreads(), 1e32f), hi(WorkerThreads(), -1e32f);
    const auto shadeRow = [&](int r, size_t worker) {
        float *out = shaded.Cells.get() + static_cast<size_t>(r) * columns;
        if (r == 0 || r == rows - 1 || columns < 3) {
            for (int c = 0; c < columns; ++c)
                out[c] = edgeCell(c, r);
            shaded.WidenRange(out, out + columns, lo[worker], hi[worker]);
        } else {
            out[0] = edgeCell(0, r);
            out[columns - 1] = edgeCell(columns - 1, r);
            shaded.WidenRange(out, out + 1, lo[worker], hi[worker]);
            shaded.WidenRange(out + columns - 1, out + columns, lo[worker], hi[worker]);
            ShadeInterior(Cells.get() + static_cast<size_t>(r - 1) * columns, columns, run, weight, noData,
                          out, lo[worker], hi[worker]);
        }
    };

    // The rows are shaded in the file's order, a piece at a time, and each piece is written while it is
    // still in the cache; the header, which holds the range, goes in last.
    const std::string name = SunAngleFileName();
    uint8_t header[GeosoftHeaderBytes];
    shaded.EncodeFileHeader(0, 0, header);
    GridFileWriter file(name);
    file.Add(header, GeosoftHeaderBytes);
    // The file's rows run from the south: a grid held from the north goes the other way up.
    const bool flip = StorageType == -2;
    const size_t rowBytes = static_cast<size_t>(columns) * sizeof(float);
    const auto row = [&](int n) { return flip ? rows - 1 - n : n; };
    ForRowPiecesInOrder(
        *this, static_cast<int>((GridFileWriter::PieceBytes + rowBytes - 1) / rowBytes),
        [&](int first, int end, size_t worker) {
            for (int n = first; n < end; ++n) {
                shadeRow(row(n), worker);
                // Written as the companion is read: a cell of no finite number is an empty one, and
                // an empty one holds the dummy whatever marker the grid's own file uses.
                float *out = shaded.Cells.get() + static_cast<size_t>(row(n)) * columns;
                SetAsideNotFinite(out, out + columns);
                shaded.NullsAsDummy(out, out + columns);
            }
        },
        [&](int first, int end) {
            if (!flip)
                file.Add(shaded.Cells.get() + static_cast<size_t>(first) * columns, rowBytes * (end - first));
            else
                for (int n = first; n < end; ++n)
                    file.Add(shaded.Cells.get() + static_cast<size_t>(row(n)) * columns, rowBytes);
        });
    shaded.CalcMinVal = *std::min_element(lo.begin(), lo.end());
    shaded.CalcMaxVal = *std::max_element(hi.begin(), hi.end());
    shaded.CalcRangeValid = 1;
    shaded.ComputeMinMax();
    shaded.EqualiseHistogram(0.95f);
    shaded.EncodeFileHeader(shaded.CalcMinVal, shaded.CalcMaxVal, header);
    const bool written = file.Finish(header, GeosoftHeaderBytes);
    if (!written)
        ShowError(name + ": the grid could not be written: " + file.Error(), "File Error");
    SunCompanion.reset();
    // Read back into the shaded cells' memory: it holds what the file holds, and its pages are made.
    // Rows written the other way up, or a file not written, are read from the file.
    auto companion = std::make_unique<GridDataDB>();
    companion->Cells = std::move(shaded.Cells);
    companion->CellsWritten = {written && shaded.StorageType != -2, shaded.CalcMinVal, shaded.CalcMaxVal};
    SunCompanion = std::move(companion);
    SunCompanion->ReportErrors = ReportErrors;
    SunCompanion->ProgressBar = ProgressBar;
    SunCompanion->SetFileName(name, ".grd");
    // The equalisation goes with the cells it was made from.
    if (SunCompanion->ReadGrid(name))
        SunCompanion->Histogram = shaded.Histogram;
    return written;
}
