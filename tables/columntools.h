#pragma once
// Tools that append columns to a table: coordinates looked up by station in a second table, the columns
// of a matching row of a sample table, and longitude and latitude computed from grid coordinates.
// Each appends its cells at the ends of the rows that hold exactly the table's column count, and leaves
// the column statistics to be rebuilt.

#include <string>

class FileGrid;

// Appends "East", "North" and "Elev" from a lookup table of station, East, North and elevation rows in
// increasing station order: copied where the station is listed, interpolated between neighbours.
void MergeStationCoords(FileGrid &grid, int stationColumn, const std::string &lookupFileName);
// Appends the columns of the sample table, whose header must name the key column, and in each data row
// the cells of the first sample row whose first cell equals the row's key.
void MergeSampleTable(FileGrid &grid, int keyColumn, const std::string &sampleFileName);
// Appends "Long" and "Lat" computed from the grid coordinates in the zone, then parses the table again.
void AddLatLong(FileGrid &grid, int zone, int eastColumn, int northColumn);
