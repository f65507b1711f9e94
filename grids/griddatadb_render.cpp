// Drawing a grid: the colour table, the colour range, the picture and the counts of the histogram.

#include "grids/griddatadb.h"
#include "grids/gridpainting.h"

#include "core/inlines.h"
#include "core/myutils_files.h"
#include "core/workers.h"
#include "platform/interaction.h"
#include "platform/uitext.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>

namespace {

constexpr int Bins = GridHistogram::Bins;

// Bin width of a range; an empty or reversed range bins by 0.001.
float BinWidth(float lo, float hi)
{
    const float w = (hi - lo) * (1.0f / 4096.0f);
    return w > 0 ? w : 0.001f;
}

int BinOf(float v, float lo, float w)
{
    return TruncSaturated<int>((v - lo) / w);
}

// The colour of a valid cell and the bin it is counted in, linearly over the colours' range.
struct LinearColouring {
    const COLOURS &colours;
    float lo, w;
    std::array<QRgb, 256> rgb{};
    LinearColouring(const COLOURS &c, float binFrom, float binWidth) : colours(c), lo(binFrom), w(binWidth)
    {
        for (int i = 0; i < 256; ++i)
            rgb[static_cast<size_t>(i)] = colours.Valid == 1 ? ToRgb(colours.GetColour(i)) : ToRgb(0);
    }
    int Bin(float v) const { return BinOf(v, lo, w); }
    QRgb Colour(float v, int) const { return colours.Valid == 1 ? rgb[colours.EntryForValue(v)] : rgb[0]; }
};

// Histogram colouring: the bin's level in the equalisation map, a sixteenth of it the table entry.
struct HistogramColouring {
    float lo, w;
    std::array<QRgb, Bins> rgb{};
    QRgb below, above;
    HistogramColouring(const COLOURS &colours, const GridHistogram &h, float binFrom, float binWidth)
        : lo(binFrom), w(binWidth)
    {
        // Levels come from a file too: any level picks an entry that exists.
        const auto entry = [&](int32_t level) {
            const int32_t k = level / 16;
            if (colours.Entries.empty())
                return ToRgb(0);
            const size_t last = colours.Entries.size() - 1;
            return ToRgb(colours.Entries[k < 0 ? 0 : std::min(static_cast<size_t>(k), last)]);
        };
        for (int b = 0; b < Bins; ++b)
            rgb[static_cast<size_t>(b)] = entry(h.Values[static_cast<size_t>(b)]);
        below = entry(0);
        above = entry(4095);
    }
    int Bin(float v) const { return BinOf(v, lo, w); }
    QRgb Colour(float, int b) const
    {
        return b < 0 ? below : b >= Bins ? above : rgb[static_cast<size_t>(b)];
    }
};

// Shaded relief over the colours: the sun-angle grid's gradient, through its own equalisation, gives
// each cell a light from 0 (facing away from the sun) to 1 (facing it). Half is level ground and keeps
// the colour; less darkens it to 40 % at most, more lifts it at most 40 % of the way to white.
class SunShading {
public:
    SunShading(const GridDataDB &grid, const GridDataDB &relief) : grid_(grid), relief_(relief)
    {
        const GridHistogram &h = relief.Histogram;
        lo_ = h.Min;
        w_ = BinWidth(h.Min, h.Max);
        for (int b = 0; b < Bins; ++b)
            light_[static_cast<size_t>(b)] =
                Light(static_cast<float>(h.Values[static_cast<size_t>(b)]) / 4096.0f);
        below_ = Light(0);
        above_ = Light(1);
    }
    // The relief's equalisation is usable: its levels rise to the top of its range.
    static bool Usable(const GridDataDB &relief)
    {
        return relief.Histogram.Min < relief.Histogram.Max && relief.Histogram.Values[Bins - 1] > 0;
    }
    // out holds the colours of grid row r (its cells): every cell's, or those of columns.
    void ShadeRow(int r, const float *cells, QRgb *out, std::span<const int> columns) const
    {
        const float *row =
            relief_.Cells.get() + static_cast<size_t>(relief_.RowOf(grid_, r)) * relief_.cellsPerLine;
        const size_t n = columns.empty() ? static_cast<size_t>(grid_.cellsPerLine) : columns.size();
        for (size_t i = 0; i < n; ++i) {
            const size_t c = columns.empty() ? i : static_cast<size_t>(columns[i]);
            // Cells without a value stay white; the relief's outer ring keeps its colours.
            if (!grid_.IsValid(cells[c]) || !relief_.IsValid(row[c]))
                continue;
            const float g = row[c];
            const int b = BinOf(g, lo_, w_);
            out[i] = Shade(out[i], b < 0 ? below_ : b >= Bins ? above_ : light_[static_cast<size_t>(b)]);
        }
    }

private:
    // A channel becomes (c * keep + 255 * lift) / 256.
    struct Light {
        int keep = 256, lift = 0;
        explicit Light(float t = 0.5f)
        {
            if (t < 0.5f)
                keep = static_cast<int>(256 * (0.4f + 1.2f * t));
            else
                lift = static_cast<int>(256 * 0.8f * (t - 0.5f)), keep = 256 - lift;
        }
    };
    static QRgb Shade(QRgb c, const Light &l)
    {
        const auto channel = [&l](int v) { return (v * l.keep + 255 * l.lift) >> 8; };
        return qRgb(channel(qRed(c)), channel(qGreen(c)), channel(qBlue(c)));
    }

    const GridDataDB &grid_, &relief_;
    float lo_ = 0, w_ = 1;
    std::array<Light, Bins> light_;
    Light below_, above_;
};

// Per-thread counts and range, summed once the drawing is done.
struct Tally {
    std::vector<std::array<int64_t, Bins>> counts;
    std::vector<float> lo, hi;
    explicit Tally(size_t workers) : counts(workers), lo(workers, 1e32f), hi(workers, -1e32f)
    {
        for (auto &c : counts)
            c.fill(0);
    }
    void AddTo(GridHistogram::Array &out) const
    {
        for (size_t b = 0; b < static_cast<size_t>(Bins); ++b) {
            int64_t sum = out[b];
            for (const auto &c : counts)
                sum += c[b];
            out[b] = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
        }
    }
};

} // namespace

void GridDataDB::ChooseColourTable(bool inverted)
{
    std::string name(GreyScale ? ColourTableNames[4] : ColourTableNames[2]);
    if (!ColourTableName.empty()) {
        const std::optional<std::string> file = ResolvePathCase(LocalPath(ColourTableName));
        if (file && AnsiFileExists(*file))
            name = *file;
    }
    Colours.LoadTable(name, inverted);
}

// The colour table and its range, the start and width of the bins and no counts yet; false when there
// are no cells to count.
bool GridDataDB::StartColouring(bool inverted, bool histogramRange, float &lo, float &w)
{
    ChooseColourTable(inverted);
    lo = histogramRange ? Histogram.Min : DisplayMin;
    const float hi = histogramRange ? Histogram.Max : DisplayMax;
    w = BinWidth(lo, hi);
    Colours.SetRange(lo, hi);
    if (UseSetLimits)
        Colours.SetRange(DisplayMin, DisplayMax);
    Histogram.ClearCounts();
    return Loaded != 0 && Cells;
}

QSize GridDataDB::RenderSize() const
{
    return PictureSize(cellsPerLine, NoLines, Zoom, DisplayLimit);
}

QImage GridDataDB::OpenAndRender()
{
    if (FileName.empty())
        return QImage();
    if (!QFileInfo(ToUi(FileName)).isFile())
        return Image;
    ReadGrid(FileName);
    if (Loaded == 0)
        return Image;
    std::string hst = Histogram.FileName;
    if (!LoadHistogramFile(hst) || ForceEqualise)
        EqualiseHistogram(0.95f);
    if (Histogram.UseOwnRange == 0 && UseSetLimits == 0) {
        if (RecomputeRange || Histogram.FromFile)
            ComputeMinMax();
        else
            UseHeaderRange();
    }
    RenderImage(InvertColours);
    return Image;
}

// The statistics are not refilled here: they change only with the cells, and are computed when asked.
void GridDataDB::RenderImage(bool inverted)
{
    const bool byHistogram = Histogram.UseOwnRange != 0;
    float lo = 0, w = 0;
    if (!StartColouring(inverted, byHistogram, lo, w))
        return;

    // Shaded while the sun shading is asked for and the grid has its shaded relief.
    std::optional<SunShading> shading;
    if (SunShade != 0 && SunCompanion && SunCompanion->Loaded != 0 && SunCompanion->Cells &&
        SameDimensions(*this, *SunCompanion)) {
        GridDataDB &relief = *SunCompanion;
        // A relief read from its file comes without the equalisation it was made with.
        if (!SunShading::Usable(relief)) {
            relief.ComputeMinMax();
            relief.EqualiseHistogram(0.95f);
        }
        if (SunShading::Usable(relief))
            shading.emplace(*this, relief);
    }

    const size_t workers = WorkerThreads();
    Tally tally(workers);
    const bool widen = !byHistogram && CalcRangeValid == 0;
    SavedImage = QImage(); // drawn anew below, so that the picture's memory can serve again
    bool sampled = false, counted = false;
    uint64_t fingerprint = 0;
    const auto draw = [&](const auto &colouring) {
        const auto rowColours = [&](int r, QRgb *out, size_t worker, std::span<const int> columns) {
            const float *row = Cells.get() + static_cast<size_t>(r) * cellsPerLine;
            if (!columns.empty()) {
                // Sampled cells are only coloured: every cell is counted below.
                for (size_t i = 0; i < columns.size(); ++i) {
                    const float v = row[columns[i]];
                    out[i] = IsValid(v) ? colouring.Colour(v, colouring.Bin(v)) : White;
                }
                if (shading)
                    shading->ShadeRow(r, row, out, columns);
                return;
            }
            auto &counts = tally.counts[worker];
            float rlo = tally.lo[worker], rhi = tally.hi[worker];
            for (int c = 0; c < cellsPerLine; ++c) {
                const float v = row[c];
                if (!IsValid(v)) {
                    out[c] = White;
                    continue;
                }
                const int b = colouring.Bin(v);
                if (b >= 0 && b < Bins)
                    ++counts[static_cast<size_t>(b)];
                rlo = v < rlo ? v : rlo;
                rhi = v > rhi ? v : rhi;
                out[c] = colouring.Colour(v, b);
            }
            tally.lo[worker] = rlo;
            tally.hi[worker] = rhi;
            if (shading)
                shading->ShadeRow(r, row, out, columns);
        };
        if (PaintCells(Image, *this, rowColours))
            return;
        // The picture sampled the cells: all of them are counted here, without colours, unless the same
        // cells were counted in the same bins before (a recolouring, a redraw of the overlays).
        sampled = true;
        fingerprint = CellsFingerprint();
        const CountedBins &last = LastCounted;
        if (!widen && last.valid && last.cells == Cells.get() && last.count == CellCount() &&
            last.fingerprint == fingerprint && last.lo == lo && last.w == w && last.noData == NoDataValue) {
            counted = true;
            return;
        }
        ForAllRows(*this, [&](int r0, int r1, size_t worker) {
            const float *first = Cells.get() + static_cast<size_t>(r0) * cellsPerLine;
            const float *end = Cells.get() + static_cast<size_t>(r1) * cellsPerLine;
            CountBins(first, end, lo, w, tally.counts[worker]);
            if (widen)
                WidenRange(first, end, tally.lo[worker], tally.hi[worker]);
        });
    };
    if (byHistogram)
        draw(HistogramColouring(Colours, Histogram, lo, w));
    else
        draw(LinearColouring(Colours, lo, w));
    if (counted) {
        Histogram.Counts = LastCounted.counts;
    } else {
        tally.AddTo(Histogram.Counts);
        if (sampled)
            LastCounted = {true, Cells.get(), CellCount(), fingerprint, lo, w, NoDataValue, Histogram.Counts};
    }
    if (widen)
        for (size_t i = 0; i < workers; ++i) {
            CalcMinVal = std::min(CalcMinVal, tally.lo[i]);
            CalcMaxVal = std::max(CalcMaxVal, tally.hi[i]);
        }
    SavedImage = Image;
}

void GridDataDB::ComputeHistogram(bool inverted, bool useHistogramRange)
{
    Stats->SetNullValue(NoDataValue);
    float lo = 0, w = 0;
    if (!StartColouring(inverted, Histogram.UseOwnRange != 0 || useHistogramRange, lo, w))
        return;
    Tally tally(WorkerThreads());
    ForAllRows(*this, [&](int r0, int r1, size_t worker) {
        CountBins(Cells.get() + static_cast<size_t>(r0) * cellsPerLine,
                  Cells.get() + static_cast<size_t>(r1) * cellsPerLine, lo, w, tally.counts[worker]);
    });
    tally.AddTo(Histogram.Counts);
}

QImage GridDataDB::TernaryImage(const GridDataDB &g2, const GridDataDB &g3)
{
    if (!SameDimensions(*this, g2) || !SameDimensions(*this, g3) || !SameDimensions(g2, g3)) {
        ShowError("Grids are NOT equal dimension!", "Ternary Image");
        return QImage();
    }
    if (Loaded == 0 || g2.Loaded == 0 || g3.Loaded == 0 || !Cells || !g2.Cells || !g3.Cells)
        return QImage();
    const GridDataDB *grids[3] = {this, &g2, &g3};
    COLOURS tables[3];
    for (int i = 0; i < 3; ++i)
        tables[i].SetRange(grids[i]->CalcMinVal, grids[i]->CalcMaxVal);
    // A cell without a value in any of the three grids stays white; indices beyond the range are
    // held at its ends instead of wrapping round.
    const auto channel = [&](int i, float v) { return std::clamp(tables[i].IndexForValue(v), 0, 255); };
    QImage picture;
    PaintCells(picture, *this, [&](int r, QRgb *out, size_t, std::span<const int> columns) {
        const size_t width = static_cast<size_t>(cellsPerLine);
        const float *row1 = Cells.get() + static_cast<size_t>(r) * width;
        const float *row2 = g2.Cells.get() + static_cast<size_t>(g2.RowOf(*this, r)) * width;
        const float *row3 = g3.Cells.get() + static_cast<size_t>(g3.RowOf(*this, r)) * width;
        const size_t n = columns.empty() ? width : columns.size();
        for (size_t i = 0; i < n; ++i) {
            const size_t c = columns.empty() ? i : static_cast<size_t>(columns[i]);
            const float a = row1[c], b = row2[c], d = row3[c];
            if (!IsValid(a) || !g2.IsValid(b) || !g3.IsValid(d))
                out[i] = White;
            else
                out[i] = qRgb(channel(0, a), channel(1, b), channel(2, d));
        }
    });
    return picture;
}
