#pragma once
// The table viewer's GIS outputs without the window: point, vector, flight-path and hole-ID MapInfo
// tables made from the loaded table (its rows as parsed, never the file split again), and the records
// that lie inside the polygons of a MapInfo table written in the input's own text. Each answers with
// a GisOutcome; nothing here asks the user.

#include "core/constants.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FileGrid;
class MITAB;
class StringGrid;
class TabGrid;
struct SplitRule;

struct GisOutcome {
    bool ok = false;
    std::string message; // the reason when not ok, naming the file
    bool shown = false;  // the writer has shown the reason already
    int64_t features = 0;
};

// A coordinate cell read as a number; NullValue when empty or not a number.
double CoordinateOf(std::string_view text);

// ---- Point tables ----
struct PointTableChoice {
    int xColumn = -1;
    int yColumn = -1;
    int linkColumn = -1;     // -1 for no link field
    std::string linkName;    // the link field's name
    int firstDataRow = 1;    // 0-based table row
    bool allColumns = false; // every column after East and North, typed from the statistics
};
// Writes East, North (Float) and the link field (Char of the column's widest text once its statistics
// are computed, else 254), or every column, one point per table row whose X and Y are numbers.
GisOutcome WritePointTable(FileGrid &table, const PointTableChoice &choice, const std::string &coordSys,
                           const std::string &fileName);

// ---- Vector table ----
struct VectorTableChoice {
    int x1 = -1, y1 = -1, x2 = -1, y2 = -1; // grid columns
    int firstDataRow = 1;                   // 0-based grid row
    bool allFields = false;                 // the table's columns first, typed from the statistics
};
// One feature per grid row whose four ends are numbers: the vertex (X1, Y1), and (X2, Y2) unless the
// two ends coincide; "Length_m" the distance as "%.2f".
GisOutcome WriteVectorTable(FileGrid &table, const StringGrid &grid, const VectorTableChoice &choice,
                            const std::string &coordSys, const std::string &fileName);

// ---- Flight paths ----
struct FlightRecord {
    std::string_view line;
    std::string_view link;
    std::string_view colour; // the colour column's text, when one is chosen
    double x = 0, y = 0;
};
// One polyline per run of consecutive records with the same line text (case ignored): "Line", the
// "Link" of its first record when withLink, "Length_km", "Direction_deg", "MinSpacing", "MaxSpacing".
// A one-vertex run has no spacing: both are written 0.00.
class FlightPathBuilder {
public:
    // colourOf: the colour of a run from its first record's colour text; empty for no colouring.
    FlightPathBuilder(MITAB &table, bool withLink, std::function<TColor(std::string_view)> colourOf);
    void Add(const FlightRecord &record);
    // Closes the last run; call once after the last record.
    void Finish();

private:
    void Close();
    MITAB &table_;
    bool withLink_;
    std::function<TColor(std::string_view)> colourOf_;
    std::optional<std::string> previous_; // the line of the run being built; none before the first
};
// The records of the table's rows (from firstDataRow) or of the grid's rows (an empty line text
// skipped), each with numbers in X and Y.
struct FlightColumns {
    int line = -1, x = -1, y = -1, link = -1, colour = -1;
};
void AddTableFlightRecords(const FileGrid &table, const FlightColumns &c, int firstDataRow,
                           FlightPathBuilder &builder);
void AddGridFlightRecords(const StringGrid &grid, const FlightColumns &c, int firstDataRow,
                          FlightPathBuilder &builder);

// ---- Records inside polygons ----
// The polygons of a MapInfo table that can hold a point (three or more vertices); the reason when the
// table cannot be read or holds none.
struct PolygonSet {
    std::vector<const class POLYGON *> polygons;
    bool Contains(double x, double y) const; // inside any of them
};
std::optional<PolygonSet> UsablePolygons(const TabGrid &layer, std::string &reason);

// The grid variant: the table's header lines (unless its names came from a definition file), then the
// raw line of every grid row from firstDataRow whose X and Y cells lie inside a polygon, once each,
// the line of the table row the grid row shows. With definitions, the .dfn, and then the .des and
// .ddf, are copied beside the output. Refused when the output is the loaded file.
GisOutcome WriteInsideFromGrid(const FileGrid &table, const StringGrid &grid, int xColumn, int yColumn,
                               int firstDataRow, const PolygonSet &polygons, const std::string &output);
// The streaming variant: the first firstDataRow lines as they are, then each line whose X and Y fields
// (split by the rule) lie inside a polygon. Written beside the output and renamed over it; refused when
// the output is the input.
GisOutcome WriteInsideFromFile(const std::string &input, SplitRule rule, int xColumn, int yColumn,
                               int firstDataRow, const PolygonSet &polygons, const std::string &output);

// ---- Hole IDs ----
struct HoleId {
    std::string path; // the line without enclosing quotes
    std::string file; // the file name before its first '_', else before its first '.'; empty without '.'
    std::string dir;  // the name of the folder holding the file
};
// Both separators are accepted; "." and ".." folders are resolved within the path.
HoleId HoleIdOfPath(std::string_view line);
// "Path", "Hole_ID_file", "Hole_ID_dir"; the ID fields are as wide as the longest ID (at least 12), so
// no ID is cut. Feature k is the two-vertex line (2k - 1, 2k - 1) to (2k, 2k).
GisOutcome WriteHoleIdTable(const std::vector<std::string> &lines, const std::string &fileName);

// True when both name the same existing file (or the same path when neither exists).
bool SameFile(const std::string &a, const std::string &b);
