#pragma once
// The fixed-size histogram kept for every grid and model section: 4096 bins over a value range, as
// three parallel arrays (a histogram file's values or the equalisation map, the counts, and the
// equalisation's working array).

#include "grids/barchart.h"
#include "grids/colourlut.h"

#include <array>
#include <cstdint>
#include <string>

class GridHistogram {
public:
    static constexpr int Bins = 4096;
    using Array = std::array<int32_t, Bins>;

    GridHistogram();
    GridHistogram(const GridHistogram &other);
    // Copies the file name, the flags Loaded and UseOwnRange, the range and the three arrays; the colour
    // table name, Inverted and FromFile stay.
    GridHistogram &operator=(const GridHistogram &other);

    void Clear();
    void ClearCounts();
    // Reads a ".hst" file once: the named one, or else the one named after the grid file. Returns Loaded.
    bool LoadFile(const std::string &hstName, const std::string &gridFileName);
    // Owners call this right after they have filled the histogram.
    void OnFilled(const std::string &gridFileName) {}

    // Equalisation, on Values counted from bin 1 (n values in all). TailBins finds the bins that keep
    // all but percent of the values at each end, widened to at least 1024 bins; false when there is
    // nothing to cut or the kept bins span 2000 or more. EqualisationMap then turns the counts into
    // colour levels 1 to 4096 rising with the bin, in Cumulative and Values alike.
    bool TailBins(int64_t n, float percent, int &low, int &high) const;
    void EqualisationMap(int64_t n);

    // Bar charts of 4095 bars (the last bin is not drawn): the values, the counts in the colours of
    // their values, and a colour bar of the colours' range.
    void Plot(BarChart &chart) const;
    void PlotColoured(BarChart &chart, COLOURS colours) const;
    void PlotInColourRange(BarChart &chart, const COLOURS &colours) const;

    std::string FileName;
    uint8_t Loaded = 0;
    uint8_t UseOwnRange = 0;
    float Min = 1e32f;
    float Max = -1e32f;
    Array Values{};
    Array Counts{};
    Array Cumulative{};
    std::string ColourTableName;
    uint8_t Inverted = 0;
    uint8_t FromFile = 0;

private:
    void PlotArray(BarChart &chart, const Array &heights, COLOURS *colours) const;
};

// The ".hst" file that goes with a grid: the grid's name with ".grd" or ".ers" (case ignored) and what
// follows replaced by ".hst"; empty when the name holds neither.
std::string HistogramNameForGrid(const std::string &gridFileName);
