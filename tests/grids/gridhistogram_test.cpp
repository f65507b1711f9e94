// The grid histogram: reading ".hst" files and filling the histogram and colour-bar charts.

#include "grids/gridhistogram.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A ".hst" file: two bytes we skip, the range as two floats, then the values; cut short when asked.
void WriteHst(const std::string &path, float lo, float hi, int32_t firstValue, size_t cutTo = 16394)
{
    // 10 leading bytes and 4096 values of 4 bytes make 16394. Each value is firstValue plus its
    // index, so a single value tells a test which file and which position it came from.
    std::vector<char> bytes(16394, 0);
    bytes[0] = 'H';
    bytes[1] = 'S';
    std::memcpy(bytes.data() + 2, &lo, 4);
    std::memcpy(bytes.data() + 6, &hi, 4);
    for (int i = 0; i < 4096; ++i) {
        const int32_t v = firstValue + i;
        std::memcpy(bytes.data() + 10 + 4 * i, &v, 4);
    }
    bytes.resize(cutTo);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Touch(const std::string &path)
{
    std::ofstream(path) << "grid";
}

class HistogramFile : public ::testing::Test {
protected:
    std::string Path(const std::string &name) const { return dir.path().toStdString() + "/" + name; }
    QTemporaryDir dir;
    GridHistogram h;
};

} // namespace

// The extension is matched whatever its case and replaced by a lower-case .hst; of .grd.ers both
// parts go. Another extension gives an empty name.
TEST(HistogramNameForGrid, GrdOrErsKeepsTheCaseOfTheRest)
{
    struct Case {
        const char *grid, *hst;
    } cases[] = {
        {"/Survey/Mag.GRD", "/Survey/Mag.hst"},
        {"/Survey/Mag.ers", "/Survey/Mag.hst"},
        {"/Survey/TMI.grd.ers", "/Survey/TMI.hst"},
        {"D:\\Survey\\Mag.GRD", "D:\\Survey\\Mag.hst"},
        {"/Survey/Mag.tif", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HistogramNameForGrid(c.grid), c.hst) << c.grid;
}

TEST_F(HistogramFile, NamedFileIsReadWhateverTheGrid)
{
    WriteHst(Path("own.hst"), -5.5f, 12.25f, 7);
    EXPECT_TRUE(h.LoadFile(Path("own.hst"), Path("nothing.grd")));
    EXPECT_EQ(h.Loaded, 1);
    EXPECT_EQ(h.FromFile, 1);
    EXPECT_EQ(h.FileName, Path("own.hst"));
    EXPECT_FLOAT_EQ(h.Min, -5.5f);
    EXPECT_FLOAT_EQ(h.Max, 12.25f);
    EXPECT_EQ(h.Values[0], 7);
    EXPECT_EQ(h.Values[4095], 7 + 4095);
}

// The name derived from the grid is Mag.hst, yet the file on disk is mag.HST; FileName must take
// the spelling found on disk.
TEST_F(HistogramFile, CompanionOfTheGridIsFoundIgnoringCase)
{
    Touch(Path("Mag.GRD"));
    WriteHst(Path("mag.HST"), 1, 2, 100);
    EXPECT_TRUE(h.LoadFile(Path("missing.hst"), Path("Mag.GRD")));
    EXPECT_EQ(h.Values[1], 101);
    EXPECT_EQ(h.FileName, Path("mag.HST"));
}

// Mag.hst is there to be found, but a .tif grid has no companion name. Had it been read, Values[5]
// would be 3 + 5 = 8 and not 0.
TEST_F(HistogramFile, NothingToReadGivesFalse)
{
    Touch(Path("Mag.tif"));
    WriteHst(Path("Mag.hst"), 1, 2, 3);
    EXPECT_FALSE(h.LoadFile(Path("missing.hst"), Path("Mag.tif")));
    // A companion is only looked for when the grid file itself exists.
    EXPECT_FALSE(h.LoadFile(Path("missing.hst"), Path("Gone.grd")));
    EXPECT_EQ(h.Loaded, 0);
    EXPECT_EQ(h.Values[5], 0);
}

// Once a file has loaded, LoadFile returns true without taking anything from the new name, so the
// values and FileName stay those of the first file.
TEST_F(HistogramFile, SecondLoadReadsNothing)
{
    WriteHst(Path("a.hst"), 0, 1, 10);
    WriteHst(Path("b.hst"), 0, 1, 50);
    ASSERT_TRUE(h.LoadFile(Path("a.hst"), ""));
    EXPECT_TRUE(h.LoadFile(Path("b.hst"), ""));
    EXPECT_EQ(h.Values[0], 10);
    EXPECT_EQ(h.FileName, Path("a.hst"));
}

TEST_F(HistogramFile, ShortFileKeepsWhatWasReadButDoesNotCountAsLoaded)
{
    // The -1 shows where reading stopped: 10 + 4 * 100 = 410 bytes hold the range and 100 values,
    // so index 99 is the last one read.
    h.Values.fill(-1);
    WriteHst(Path("short.hst"), 3, 4, 0, 10 + 4 * 100);
    EXPECT_FALSE(h.LoadFile(Path("short.hst"), ""));
    EXPECT_EQ(h.Loaded, 0);
    EXPECT_EQ(h.FromFile, 0);
    EXPECT_FLOAT_EQ(h.Max, 4);
    EXPECT_EQ(h.Values[99], 99);
    EXPECT_EQ(h.Values[100], -1);
}

TEST(GridHistogramState, ClearAndAssignment)
{
    GridHistogram a;
    EXPECT_EQ(a.Min, 1e32f);
    EXPECT_EQ(a.Max, -1e32f);
    a.Loaded = 1;
    a.FromFile = 1;
    a.Counts[3] = 9;
    a.Min = 1;
    a.Max = 2;
    a.ColourTableName = "luGREY";
    a.Inverted = 1;

    // Declared first and assigned after, because GridHistogram b = a would run the copy
    // constructor and not the assignment under test. The counts, Loaded and Max come across; the
    // colour table name, Inverted and FromFile do not.
    GridHistogram b;
    b = a;
    EXPECT_EQ(b.Counts[3], 9);
    EXPECT_EQ(b.Loaded, 1);
    EXPECT_FLOAT_EQ(b.Max, 2);
    EXPECT_EQ(b.ColourTableName, "");
    EXPECT_EQ(b.Inverted, 0);
    EXPECT_EQ(b.FromFile, 0);

    // Clear drops the counts and FromFile but leaves Loaded and Max alone.
    a.Clear();
    EXPECT_EQ(a.Counts[3], 0);
    EXPECT_EQ(a.FromFile, 0);
    EXPECT_EQ(a.Loaded, 1);
    EXPECT_FLOAT_EQ(a.Max, 2);
}

TEST(GridHistogramPlot, ValuesCountsAndColourBar)
{
    GridHistogram h;
    // A range of 4096 over 4096 bins makes each bin one unit wide, so bar 17 stands at x = 17,
    // with height 17 % 10 = 7.
    h.Min = 0;
    h.Max = 4096;
    for (int i = 0; i < 4096; ++i) {
        h.Values[static_cast<size_t>(i)] = i % 10;
        h.Counts[static_cast<size_t>(i)] = i < 100 ? 0 : 5;
    }
    h.Counts[4095] = 1000; // the last bin is not drawn and does not set the height
    h.Counts[2000] = 40;

    BarChart chart;
    h.Plot(chart);
    ASSERT_EQ(chart.bars.size(), 4095u);
    EXPECT_TRUE(chart.seriesColour);
    EXPECT_FLOAT_EQ(chart.bars[17].x, 17);
    EXPECT_FLOAT_EQ(chart.bars[17].y, 7);
    EXPECT_DOUBLE_EQ(chart.left.max, 9);
    EXPECT_DOUBLE_EQ(chart.bottom.min, 0);
    EXPECT_DOUBLE_EQ(chart.bottom.max, 4096);

    COLOURS grey(4, false);
    h.PlotColoured(chart, grey);
    EXPECT_FALSE(chart.seriesColour);
    EXPECT_DOUBLE_EQ(chart.left.max, 40);
    EXPECT_FLOAT_EQ(chart.bars[0].y, 0);
    EXPECT_FLOAT_EQ(chart.bars[2000].y, 40);
    // grey was passed without a range, yet the bars are coloured as if it ran over the histogram's
    // 0 to 4096; a second table given that range supplies the expected colour.
    COLOURS ranged(4, false);
    ranged.SetRange(0, 4096);
    EXPECT_EQ(chart.bars[2000].colour, ranged.ColourForValue(2000, false));

    h.PlotInColourRange(chart, ranged);
    ASSERT_EQ(chart.bars.size(), 4095u);
    EXPECT_TRUE(chart.horizontal);
    EXPECT_FLOAT_EQ(chart.bars[4094].y, 4094);
    EXPECT_DOUBLE_EQ(chart.right.max, 4096);
}

TEST(GridHistogramPlot, KeptBottomAxisSetsBarsAndColours)
{
    GridHistogram h;
    h.Min = 0;
    h.Max = 100;
    BarChart chart;
    chart.keepBottomAxis = true;
    // The kept axis overrides the histogram's 0 to 100: (5096 - 1000) / 4096 is 1 per bin, so bar
    // 4094 stands at 5094 and bar 3000 takes the colour of 4000.
    chart.bottom = {1000, 5096, false};
    COLOURS pseudo(0, false);
    h.PlotColoured(chart, pseudo);
    EXPECT_FLOAT_EQ(chart.bars[0].x, 1000);
    EXPECT_FLOAT_EQ(chart.bars[4094].x, 5094);
    EXPECT_DOUBLE_EQ(chart.bottom.min, 1000);
    EXPECT_DOUBLE_EQ(chart.bottom.max, 5096);
    COLOURS ranged(0, false);
    ranged.SetRange(1000, 5096);
    EXPECT_EQ(chart.bars[3000].colour, ranged.ColourForValue(4000, false));
    // The colours passed in are the caller's own and keep their range.
    EXPECT_EQ(pseudo.Valid, 0);
}
