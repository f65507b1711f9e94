#pragma once
// Drill holes beside the flight lines: the collar table (one row per hole), a folder of down-hole log
// tables (one file per hole), the look-ups of a hole by position and by name, the collar dots of the
// plan and the holes with their logs drawn on a section.

#include "model/globalobject.h"
#include "model/keptlines.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Canvas;
class FileGrid;
class QImage;
class ModelSection;

class DHCollar {
public:
    DHCollar() { Reset(); }
    void Reset();

    std::string HoleID;
    float East = -1.0f;
    float North = -1.0f;
    float RL = -1.0f;
    float Az = 0.0f; // read and kept; every hole is drawn vertical
    float Dip = 90.0f;
    float EOH = -1.0f; // end-of-hole depth along the hole
};

// One log column read once from the hole's table, for drawing without parsing cells again, with what
// drawing it works out and keeps while the column, its null value and its colour range stay the same.
struct DHLogColumn {
    int DepthColumn = -1;
    int ValueColumn = -1;
    std::vector<float> Depths; // data rows from row 2 on
    std::vector<float> Values;

    uint32_t RangeNull = 0; // the bits of the null value Min and Max were found with
    bool RangeKnown = false;
    float Min = 0, Max = 0; // of the values that are not missing

    // The strip's colour of each sample not missing, for one colour range: the range follows each
    // line's, so a few are kept.
    struct Strip {
        float lo = 0, hi = 0, nullValue = 0;
        bool log10 = false, invert = false;
        bool operator==(const Strip &other) const
        {
            return lo == other.lo && hi == other.hi && nullValue == other.nullValue && log10 == other.log10 &&
                   invert == other.invert;
        }
        std::vector<TColor> colours;
    };
    std::vector<Strip> Strips;
    size_t NextStrip = 0; // the one replaced next

    KeptLines Trace; // the wiggle as drawn on the last few pictures
};

class DHLogs {
public:
    DHLogs();
    ~DHLogs();
    DHLogs(DHLogs &&) noexcept;
    DHLogs &operator=(DHLogs &&) noexcept;

    std::unique_ptr<FileGrid> table; // owned: a replacing table frees the one before
    std::string fileName;            // full path the table was read from
    DHLogColumn column;              // the column drawn last
};

class DrillHole {
public:
    // Within the square of radius metres about the collar, edges included.
    bool IsNear(float east, float north, float radius) const;

    DHCollar Collar;
    DHLogs Logs;
    bool HasLogs = false;
    // The end-of-hole label as last drawn, and its width in pixels.
    std::string EndLabel;
    int EndLabelWidth = 0;
};

class DrillHoles {
public:
    // Appends one hole per row of the collar file; holes already listed stay. False, adding nothing,
    // when the file cannot be read or lacks one of the seven columns; problem then tells why, and
    // also names rows left out because their East or North is not a number.
    static bool ReadCollars(DrillHoles &holes, const std::string &fileName, std::string *problem = nullptr);
    // Attaches the log tables of the folder to the holes already read. True when the folder lists at
    // least one file. Files that are not text or are too large to be logs are not read; problem names
    // them.
    static bool ReadLogs(DrillHoles &holes, const std::string &folder, std::string *problem = nullptr);
    static int Count(const DrillHoles &holes) { return static_cast<int>(holes.Holes.size()); }
    // The first hole in list order near the position; none otherwise.
    static DrillHole *FindNear(DrillHoles &holes, float east, float north, float radius);
    // The first hole whose ID equals id with case ignored; none otherwise.
    static DrillHole *FindByID(DrillHoles &holes, const std::string &id);
    // Every collar as a black dot on a plan of width x height pixels showing [xMin, xMax] x [yMin, yMax].
    static void DrawCollars(DrillHoles &holes, Canvas *canvas, int xMin, int xMax, int yMin, int yMax,
                            int width, int height);
    void Clear() { Holes.clear(); }

    std::vector<std::unique_ptr<DrillHole>> Holes; // in the collar file's order
};

// Log files larger than this are not logs and are not read.
inline constexpr int64_t LargestLogFileBytes = 64LL * 1024 * 1024;

// Where a hole meets a line: the place on the line nearest to the collar in plan.
struct HolePlacement {
    int32_t Station = 0;
    double LineEast = 0;
    double LineNorth = 0;
    double Distance = 0; // from the line to the collar, metres
};

// The nearest place on the section's line to each position, built once per section so that many
// holes are placed without walking the whole line for each.
class LinePlacer {
public:
    explicit LinePlacer(const ModelSection &section);
    // False when no place of the line lies within radius metres of the position.
    bool Place(double east, double north, float radius, HolePlacement &place) const;

private:
    struct Chunk {
        size_t first, last; // stations [first, last]
        double minEast, maxEast, minNorth, maxNorth;
        // The box widened by reach holds the position.
        bool Reaches(double east, double north, double reach) const;
    };
    const ModelSection &section_;
    std::vector<Chunk> chunks_;
    Chunk whole_{0, 0, 1e30, -1e30, 1e30, -1e30}; // the box of the whole line
};

// The hole's name as drawn above it, with its distance and side off the line when the options ask.
std::string HoleLabel(const DrillHole &hole, const HolePlacement &place, const DH &options);

// Draws every hole the line passes within the search radius, with its labels and log, in the style of
// the drill-hole options; the options' four log texts are rewritten by each hole drawn with a log.
// Returns the number of holes drawn.
int DrawHolesOnSection(Canvas &canvas, const ModelSection &section, DrillHoles &holes, DH &options);
// The same onto the picture, which is left untouched (and not copied when shared) when no hole lands
// on it.
int DrawHolesOnSection(QImage &image, const ModelSection &section, DrillHoles &holes, DH &options);
