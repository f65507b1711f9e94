// Column tools: station coordinates from a lookup table, sample-table rows and longitude/latitude.

#include "tables/columntools.h"

#include "tables/filegrid.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

class ColumnTools : public ::testing::Test {
protected:
    std::string Write(const std::string &name, const std::string &text) const
    {
        const std::string path = dir.path().toStdString() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The cells appended to a row, from the first new column on.
    static std::vector<std::string> Added(const FileGrid &grid, int row, int first)
    {
        std::vector<std::string> cells = grid.RowCells(row);
        return first < static_cast<int>(cells.size())
                   ? std::vector<std::string>(cells.begin() + first, cells.end())
                   : std::vector<std::string>();
    }

    QTemporaryDir dir;
};

using Cells = std::vector<std::string>;

} // namespace

TEST_F(ColumnTools, StationCoordinatesCopiedOrInterpolated)
{
    const std::string lookup = Write("stations.txt", "Stn East North Elev\n"
                                                     "100 1000 5000 50\n"
                                                     "110 1010 5000 50\n"
                                                     "130 1010 5020 70\n");
    FileGrid grid(Write("line.csv", "Fid,Stn\n1,100\n2,105\n3,120\n4,95\n5,140\n6,\n7,130\n"));
    grid.ComputeColumnStats(-1);
    MergeStationCoords(grid, 1, lookup);
    EXPECT_EQ(grid.ColCount, 2); // the caller re-reads the table
    EXPECT_FALSE(grid.StatsReady);
    struct Case {
        int row;
        Cells cells;
    } cases[] = {
        {0, {"East", "North", "Elev"}},
        {1, {"1000", "5000", "50"}},        // listed: the lookup's own texts
        {2, {"1005.0", "5000.0", "50.00"}}, // between 100 and 110
        // North-south: the elevation is taken the same distance along the slope from 5000 m, 50 m up.
        {3, {"1010.0", "5010.0", "57.07"}},
        {4, {}}, // before the first station (the header row is no station)
        {5, {}}, // beyond the last
        {6, {}}, // no station
        {7, {"1010", "5020", "70"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Added(grid, c.row, 2), c.cells) << "row " << c.row;
}

TEST_F(ColumnTools, StationLookupOutOfOrderIsWalkedPairByPair)
{
    const std::string lookup = Write("unsorted.txt", "200 2000 0 1\n100 1000 0 1\n110 1100 0 1\n");
    FileGrid grid(Write("line.csv", "Stn\n105\n150\n"));
    MergeStationCoords(grid, 0, lookup);
    EXPECT_EQ(Added(grid, 1, 1), (Cells{"1005.0", "0.0", "1.00"}));
    // 150 lies between the first pair (200, 100) in neither order, and between no later pair.
    EXPECT_EQ(Added(grid, 2, 1), Cells{});
}

TEST_F(ColumnTools, NothingHappensWithoutAValidColumnOrFile)
{
    const std::string lookup = Write("stations.txt", "100 1000 5000 50\n");
    FileGrid grid(Write("line.csv", "Fid,Stn\n1,100\n"));
    MergeStationCoords(grid, 2, lookup); // one past the last column
    MergeStationCoords(grid, -1, lookup);
    MergeStationCoords(grid, 1, dir.path().toStdString() + "/missing.txt");
    MergeSampleTable(grid, 2, lookup);
    AddLatLong(grid, 55, 2, 1);
    grid.HeaderRow = -1;
    MergeStationCoords(grid, 1, lookup);
    EXPECT_EQ(grid.RowCells(0), (Cells{"Fid", "Stn"}));
    EXPECT_EQ(grid.RowCells(1), (Cells{"1", "100"}));
}

TEST_F(ColumnTools, SampleRowsJoinedByTheirKey)
{
    const std::string samples = Write("assay.csv", "id,Cu,Au\n1,0.5,12\n2,0.7,3\n2,9,9\nx,1,1\n");
    FileGrid grid(Write("holes.csv", "Hole,ID\nA,2\nB,5\nC,\nD,1.0\n"));
    MergeSampleTable(grid, 1, samples);
    EXPECT_EQ(grid.ColCount, 2);
    EXPECT_EQ(Added(grid, 0, 2), (Cells{"id", "Cu", "Au"}));
    EXPECT_EQ(Added(grid, 1, 2), (Cells{"2", "0.7", "3"})); // the first row of the key
    EXPECT_EQ(Added(grid, 2, 2), Cells{});
    EXPECT_EQ(Added(grid, 3, 2), Cells{}); // an empty key matches no text key
    EXPECT_EQ(Added(grid, 4, 2), (Cells{"1", "0.5", "12"}));

    // A sample table whose header does not name the key column changes nothing.
    FileGrid other(Write("other.csv", "Hole,Depth\nA,2\n"));
    MergeSampleTable(other, 1, samples);
    EXPECT_EQ(other.RowCells(0), (Cells{"Hole", "Depth"}));
}

TEST_F(ColumnTools, LongitudeAndLatitudeFromGridCoordinates)
{
    // A point converted by PROJ (EPSG:28355 to EPSG:4283).
    FileGrid grid(Write("points.csv", "Name,E,N\np1,397526.508,7307512.286\np2,-99999,7307512.286\n"
                                      "p3,397526.508,7307512.286\n"));
    AddLatLong(grid, 55, 1, 2);
    ASSERT_EQ(grid.ColCount, 5); // parsed again
    EXPECT_EQ(grid.GetCell(3, 0), "Long");
    EXPECT_EQ(grid.GetCell(4, 0), "Lat");
    EXPECT_NEAR(grid.GetCellDouble(3, 1), 145.989849601459, 1e-9);
    EXPECT_NEAR(grid.GetCellDouble(4, 1), -24.342215001382, 1e-9);
    EXPECT_EQ(grid.GetCell(3, 1).size(), std::string("145.989849601459").size()); // 12 decimals
    EXPECT_EQ(grid.CellCount(2), 3); // no coordinates, no position
    EXPECT_EQ(grid.GetCell(4, 3), grid.GetCell(4, 1));
}
