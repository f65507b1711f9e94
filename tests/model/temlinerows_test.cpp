/*
 * Checks how ReadTemLineRows turns a table of channel readings into the stations, layers and
 * channels of one line. TextTable splits comma-separated text into cells and presents them as a
 * TemTable, finding the columns by their titles and making up a time for each channel. The tests
 * pass that table to the reader and compare the LineRows it fills, including the direction in
 * which the rows were taken. The table reads its cells through the TextTable it came from, so the
 * text object has to outlive it.
 */
#include "model/temlinerows.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// A TEM table from text rows (comma-separated), the first row its header.
struct TextTable {
    // Row 0 is the header and is counted in RowCount, so data rows start at 1.
    std::vector<std::vector<std::string>> rows;

    explicit TextTable(const std::vector<std::string> &lines)
    {
        for (const std::string &line : lines) {
            std::vector<std::string> cells;
            std::stringstream stream(line);
            // getline yields no cell after a trailing comma, so "1,2," gives two cells. The Cell
            // function makes up for it by returning an empty text for a column the row doesn't
            // reach.
            for (std::string cell; std::getline(stream, cell, ',');)
                cells.push_back(cell);
            rows.push_back(cells);
        }
    }

    TemTable Table() const
    {
        TemTable table;
        table.RowCount = rows.size();
        // The lambda holds this object's address and returns views into its strings; nothing is
        // copied. The cast also turns a negative column into a huge index, which gives an empty
        // cell instead of a read before the row.
        table.Cell = [this](std::size_t row, int column) -> std::string_view {
            return std::size_t(column) < rows[row].size() ? std::string_view(rows[row][column])
                                                          : std::string_view();
        };
        const auto &header = rows[0];
        for (int c = 0; c < int(header.size()); ++c) {
            const std::string &title = header[c];
            if (title == "LINE")
                table.LineColumn = c;
            if (title == "STATION")
                table.StationColumn = c;
            if (title == "EAST")
                table.EastColumn = c;
            if (title == "NORTH")
                table.NorthColumn = c;
            if (title == "DEM")
                table.ElevationColumn = c;
            if (title == "COMP")
                table.ComponentColumn = c;
            if (title == "CURRENT")
                table.CurrentColumn = c;
            if (title.rfind("CH", 0) == 0) {
                table.ChannelColumns.push_back(c);
                // The size is taken after the column was added, so the times start at 1e-4 and not
                // at 0; the third channel gets 3e-4 and a width of 3e-5.
                const float time = 1e-4f * float(table.ChannelColumns.size());
                table.Channels.push_back({time, time / 10});
            }
        }
        return table;
    }
};

std::vector<std::int32_t> StationNumbers(const LineRows &line)
{
    std::vector<std::int32_t> stations;
    for (const StationRow &s : line.Stations)
        stations.push_back(s.Station);
    return stations;
}

} // namespace

TEST(TemLineRows, ChannelsBecomeTwentyMetreBandsBelowTheStation)
{
    // Station 100.7 is expected as 100, cut and not rounded. The currents 2, 0 and "x" cover a
    // usable divisor, a zero and a text that is no number.
    const TextTable text({"LINE,STATION,EAST,NORTH,DEM,CURRENT,CH1,CH2,CH3",
                          "1010,100.7,500000,7000000,300,2,10,4,1", "1010,110,500010,7000000,301,0,10,4,1",
                          "1010,120,500020,7000000,302,x,10,4,1"});
    LineRows line;
    ASSERT_TRUE(ReadTemLineRows(text.Table(), line));
    EXPECT_EQ(line.LineName, "1010");
    EXPECT_FALSE(line.Reversed);
    EXPECT_EQ(StationNumbers(line), (std::vector<std::int32_t>{100, 110, 120}));
    ASSERT_EQ(line.ChannelTimes.size(), 3u);
    const StationRow &first = line.Stations[0];
    EXPECT_EQ(first.Component, "Default");
    EXPECT_EQ(first.DTM, 300.0f);
    EXPECT_EQ(first.RowID, 1);
    ASSERT_EQ(first.Layers.size(), 3u);
    // The tops step down 20 from the DEM of 300. The last band has nothing below it to end at, so
    // its thickness is -999.9. The values are 10, 4 and 1 divided by 2.
    const float tops[] = {300, 280, 260}, thicknesses[] = {20, 20, -999.9f}, values[] = {5, 2, 0.5f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(first.Layers[i].TopRL, tops[i]);
        EXPECT_EQ(first.Layers[i].Thickness, thicknesses[i]);
        EXPECT_EQ(first.Layers[i].Resistivity, values[i]); // divided by the current of 2
        EXPECT_EQ(first.Layers[i].Number, i + 1);
        EXPECT_EQ(first.Channels[i].Observed, values[i]);
        EXPECT_EQ(first.Channels[i].Use, 1.0f);
        EXPECT_EQ(first.Channels[i].Weight, 1.0f);
        EXPECT_EQ(first.Channels[i].PercentDiff, 0.5f);
        EXPECT_EQ(first.Channels[i].WeightedPercentDiff, 1.0f);
    }
    EXPECT_EQ(first.DecayValues, std::vector<float>(4, -99999.0f));
    // A current of 0 or none at all keeps the raw values.
    EXPECT_EQ(line.Stations[1].Channels[0].Observed, 10.0f);
    EXPECT_EQ(line.Stations[2].Channels[0].Observed, 10.0f);
    // The table has no COMP column, yet HasComponents is true: the three stations are counted
    // under the name "Default".
    EXPECT_TRUE(line.HasComponents);
    EXPECT_EQ(line.ComponentCounts.at("Default"), 3);
}

TEST(TemLineRows, ATableRunningBackwardsIsReadFromTheBottom)
{
    struct Case {
        const char *name;
        std::vector<std::string> rows;
        std::vector<std::string> components;
        bool reversed;
        std::vector<std::int32_t> stations;
    };
    // With no components named, row 1 is compared with row 3: 300 against 200 means backwards.
    // With two, row 1 is compared with row 6, again 300 against 200. A table too short for the
    // comparison keeps its order, even when its stations fall.
    const std::vector<Case> cases = {
        {"third row smaller",
         {"LINE,STATION,DEM,CH1", "1,300,0,1", "1,250,0,1", "1,200,0,1", "1,150,0,1"},
         {},
         true,
         {150, 200, 250, 300}},
        {"no third data row to compare with",
         {"LINE,STATION,DEM,CH1", "1,300,0,1", "1,250,0,1"},
         {},
         false,
         {300, 250}},
        {"two components compare rows one and six",
         {"LINE,STATION,COMP,CH1", "1,300,X,1", "1,300,Z,1", "1,250,X,1", "1,250,Z,1", "1,200,X,1",
          "1,200,Z,1", "1,150,X,1"},
         {"X", "Z"},
         true,
         {150, 200, 200, 250, 250, 300, 300}},
    };
    for (const Case &c : cases) {
        const TextTable text(c.rows);
        TemTable table = text.Table();
        // Table() doesn't fill in the component names, so each case sets them here; their number
        // decides which row the first one is compared with.
        table.ComponentNames = c.components;
        LineRows line;
        ASSERT_TRUE(ReadTemLineRows(table, line)) << c.name;
        EXPECT_EQ(line.Reversed, c.reversed) << c.name;
        EXPECT_EQ(StationNumbers(line), c.stations) << c.name;
    }
    // A header without data rows makes the reader return false.
    const TextTable headerOnly({"LINE,STATION,CH1"});
    LineRows empty;
    EXPECT_FALSE(ReadTemLineRows(headerOnly.Table(), empty));
}
