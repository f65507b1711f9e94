#pragma once
// A grid's values read at the positions of a table's rows: the column the table viewer adds when it
// samples a grid.

#include <string>
#include <utility>
#include <vector>

class GridDataDB;
class StringGrid;

// For every grid row from firstRow whose X and Y cells are numbers, the grid's value there with the
// given decimals; nullText where the grid has no value (outside it, or a blank cell), and for a row
// without coordinates.
std::vector<std::pair<int, std::string>> SampleGridCells(const GridDataDB &grid, const StringGrid &rows,
                                                         int xColumn, int yColumn, int firstRow, int decimals,
                                                         const std::string &nullText);
