#pragma once
// The grid tool's decisions that need no window: its command line, the file list of a folder, the
// recent files, stepping through the list, the tiling of the panels, the zoom box, the histogram's
// range pick, dropped files, the sun's direction from a point, the value read-outs, and what the
// display controls hand to a grid.

#include <functional>
#include <optional>
#include <string>
#include <vector>

class GridDataDB;

enum class GridToolArgument { File, Folder, Last, Nothing };
// An existing file, an existing folder, "/last" (case ignored), or anything else.
GridToolArgument ClassifyGridToolArgument(const std::string &text);

// The folder's files (not folders) whose names match any of the masks ("*.grd;*.ers"; empty masks are
// left out), letter case ignored, sorted ignoring case. Nothing for a folder that cannot be read.
std::vector<std::string> FilesMatchingMasks(const std::string &folder, const std::string &masks);

// The recent files after the menu is rebuilt: the current grid (a full path, or empty) first with no
// other copy of it among the first ten, at most nine entries, then only those that exist.
std::vector<std::string> RebuildRecentFiles(std::vector<std::string> entries, const std::string &current,
                                            const std::function<bool(const std::string &)> &exists);
// Entries of the stored comma text, and the text written back. A name with a comma is quoted.
std::vector<std::string> SplitRecentFiles(const std::string &commaText);
std::string JoinRecentFiles(const std::vector<std::string> &entries);

// The item "previous" or "next" selects from index in a list of count items, wrapping at the ends;
// -1 for an empty list.
int StepListIndex(int index, int count, bool next);

struct PanelLayout {
    int rows = 0;
    int columns = 0;
};
// Rows and columns for n grids: the smallest square, or one column ("1 C") or one row ("1 R"), then no
// empty row.
PanelLayout LayoutForGrids(int n, bool oneColumn, bool oneRow);

// What releasing the left button after a press does to the images.
struct ZoomBoxResult {
    enum Kind { Nothing, Zoom, Extents } kind = Nothing;
    float factor = 0;
    int left = 0;
    int top = 0;
};
ZoomBoxResult ZoomBoxOnRelease(int startX, int startY, int x, int y, int panelWidth, int panelHeight);
// An image size after a zoom step (each step truncates).
int ZoomedLength(int length, float factor);

// The histogram's range after a release: the axis range while the chart was panned, the dragged range,
// or the last grid's histogram range after a click or a drag to the left.
struct RangePick {
    double min = 0;
    double max = 0;
    bool reset = false;
};
RangePick HistogramRangeOnRelease(double press, double release, bool panned, double axisMin, double axisMax,
                                  double lastMin, double lastMax);

enum class DropAction { OpenGrid, LoadOverlay, Ignore };
DropAction ActionForDroppedFile(const std::string &path);

// The sun's azimuth (whole degrees, north up, clockwise) and inclination from a point within the
// compass circle of the given size: the centre is overhead (90), the rim the horizon (0).
struct SunDirection {
    int azimuth = 0;
    int inclination = 0;
};
SunDirection SunAngleFromPoint(int x, int y, int circleWidth, int circleHeight);

// "Val: " and the value as "%9.3f", or "NULL" for a missing cell.
std::string ValueReadout(float value, float nullValue);
// One line of the middle-click report.
std::string ValueReportLine(const std::string &fileName, double east, double north, float value,
                            float nullValue);
// "%s%9.2f" of a coordinate; nothing where there is none.
std::string CoordinateReadout(const std::string &label, std::optional<double> value);
// The line written for a world position marked from the main window.
std::string WorldPositionLine(double east, double north, int column, int row, int px, int py,
                              const std::string &fileName);

// What the window's display controls ask of a grid's picture, read from the controls in one place.
struct GridDisplayOptions {
    bool Equalised = false; // histogram equalisation over the grid's own range
    bool GreyScale = false;
    bool InvertColours = false;
    bool DbfMode = false; // cells of 99999 are missing
    bool SunShade = false;
    bool UseSetLimits = false; // DisplayMin and DisplayMax hold the range
    float DisplayMin = 0;
    float DisplayMax = 0;
    std::string ColourTableName;
    std::string HistogramFile; // a histogram to equalise with, taken when the file is there
    bool ForceEqualise = false;
};
// Hands the options to the grid; a change of equalisation or of histogram file drops the grid's
// loaded histogram.
void ApplyDisplayOptions(GridDataDB &grid, const GridDisplayOptions &options);
