#pragma once
// What the table viewer's multi-XY plot draws, without the charts: one panel per chosen column, each
// plotting the same X and Y coloured by its own column, with the fixed colour ranges of induced-
// polarisation columns; and the file that keeps the floating plot window's place beside the table.

#include "grids/colourlut.h"

#include <cstdint>
#include <string>
#include <vector>

class FileGrid;

// The colour range of a panel: from the data, or fixed by the column's name with the default ranges.
struct PanelRange {
    float min = 0, max = 0;
    // The panel's colours become the inverted pseudo colours (and stay so).
    bool invertedPseudo = false;
};
// columnMin and columnMax are the column's statistics, read only when the name fixes no range.
PanelRange PanelColourRange(const std::string &name, bool defaultRanges, bool absolute, float columnMin,
                            float columnMax);

// A panel's cell as a number: a text that is no number becomes its key value (TextKeyLength wide).
float PanelCellValue(std::string_view text);

struct MultiXYRequest {
    int xColumn = -1, yColumn = -1;
    std::vector<int> columns; // one per shown panel
    int firstRow = 0;
    int endRow = 0; // exclusive
    // With a line column, only the rows holding lineText: a line's first and last rows may have other
    // lines' rows between them.
    int lineColumn = -1;
    std::string lineText;
    bool absolute = false;
};

// A panel's points: the palette is the colour table's 256 entries, then white (missing values), then
// black (a table without a range).
struct PanelPoints {
    std::vector<double> x, y;
    std::vector<uint16_t> colour;
    std::vector<float> value;
    std::vector<int> row; // the table row of each point
};
inline constexpr uint16_t kPanelWhite = 256;
inline constexpr uint16_t kPanelBlack = 257;
std::vector<TColor> PanelPalette(const COLOURS &colours);

// colours holds one table per entry of request.columns. Rows whose X or Y is missing add no point.
std::vector<PanelPoints> PlanMultiXY(const FileGrid &table, const MultiXYRequest &request,
                                     const std::vector<COLOURS> &colours);

// Every name containing the text, case ignored.
std::vector<bool> AutoSelectItems(const std::vector<std::string> &names, const std::string &text);

// The floating window's position file beside the table: folder + base name + the filter value +
// "_XY_window.pos.ini". The value comes from the data, so it is made a plain name first: nothing in it
// can lead out of the table's folder.
std::string XYWindowPosFile(const std::string &tablePath, const std::string &filterValue);

struct WindowPos {
    int top = 0, left = 0, width = 0, height = 0;
};
// Reads the four name=value lines over pos; a missing or non-numeric value keeps its side. False when
// the file cannot be read.
bool ReadWindowPos(const std::string &fileName, WindowPos &pos);
// Top, Left, Width, Height, in that order, replacing the file. False with the reason on failure.
bool WriteWindowPos(const std::string &fileName, const WindowPos &pos, std::string &reason);
// A whole number text over value; anything else keeps it.
void ReadPosValue(const std::string &text, int &value);
// The step buttons' tags: above 20 is one pixel more of the code (tag - 32), else one less of the tag.
// Codes: 4 left, 2 top, 16 height, 8 width.
void ApplyPositionStep(WindowPos &pos, int tag);
