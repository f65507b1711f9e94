#pragma once
// Annotations: typed marks the user places on the sections (conductors, faults, ellipses,
// rectangles). One line's annotations with their file and their drawing on the section; all lines'
// annotations grouped by type and index, with the combined CSV, the MapInfo export and the plan
// drawing.

#include "core/constants.h"
#include "core/geomutils.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ModelSection;
class POLYGON;
class QImage;
class QPainter;
class TabGrid;

// The null of the three 16-bit extents: -99999 kept in 16 bits. Files carry it as 31073.
inline constexpr int16_t AnnotNullExtent = static_cast<int16_t>(-99999 & 0xFFFF);
// Group codes by type: Conductor, Fault/Line, Ellipse, Rectangle.
inline constexpr std::array<const char *, 4> AnnotGroupCodes = {"C", "F", "E", "R"};
// The header line of the per-line and the combined annotation CSV files.
extern const char *const AnnotationCSVHeader;

// Each line of the text, without its end ("\r\n", "\n" or "\r"), in order; a last line without an end
// counts too.
void ForEachAnnotTextLine(std::string_view text, const std::function<void(std::string_view line)> &each);

class annot {
public:
    annot() = default;
    annot(std::string line, int32_t stn, int32_t rl, double east, double north, bool selected, uint8_t type,
          int16_t dip, int16_t azimuth, int16_t index, int16_t width, int16_t dipExtent, int16_t strikeLength,
          int16_t trans, int16_t lineWidth, int32_t bgColour, int32_t fgColour, std::string comment);

    // Copies the known values of an edit record; with full also its type and style.
    void UpdateFrom(const annot &edit, bool full);

    // One row of the combined CSV; empty for a deleted annotation.
    std::string ToCSVLine() const;
    // One MID record and the 17 attribute texts of a TAB feature.
    std::string ToMIDLine() const;
    std::vector<std::string> FieldValues() const;
    // MIF fragments.
    std::string MIFPoint() const;
    std::string MIFBounds() const;
    std::string MIFPen() const;
    std::string MIFBrush() const;
    std::string MIFObject() const;
    // A TAB feature of the annotation at its position.
    std::unique_ptr<POLYGON> ToPolygon() const;

    // Letter of the type in annotation files ("P", "F", "C", "R") and its name in MID and TAB files.
    char TypeLetter() const;
    const char *TypeName() const;
    // The group key: the group code of the type followed by the index ("F3").
    std::string GroupKey() const;

    std::string Line = "NOLINE";
    int32_t Stn = -99999;
    int32_t RL = -99999;
    double East = NullValue;
    double North = NullValue;
    bool Selected = false;
    bool Deleted = false;
    uint8_t TYPE = 1; // 0 Conductor, 1 Fault/Line, 2 Ellipse, 3 Rectangle
    int16_t Dip = 90;
    int16_t Azimuth = 0; // the layer number in forward-model label mode
    int16_t Index = 0;   // group index; 0 is not grouped
    int16_t Width = AnnotNullExtent;
    int16_t DipExtent = AnnotNullExtent;
    int16_t StrikeLength = AnnotNullExtent; // the resistivity in forward-model label mode
    int16_t Trans = 1;                      // 1 transparent, 0 filled with BGColour
    int16_t LineWidth = 1;
    // Full colour numbers (0x00BBGGRR); files written before colours were widened hold the 16-bit
    // value sign-extended, which is read as it stands.
    int32_t BGColour = 0;
    int32_t FGColour = 0;
    std::string Comment = "Fault";
};

// At most one annotation per station; deleted ones stay until another is placed at their station.
using annots = std::map<int32_t, std::unique_ptr<annot>>;

class AnnotLine {
public:
    AnnotLine() = default;
    explicit AnnotLine(std::string lineName) : LineName(std::move(lineName)), AvoidOverlap(true) {}

    // A new annotation at the station with the line's own name (the line argument is not used),
    // replacing one already there.
    void Add(const std::string &line, int32_t station, int32_t rl, double east, double north, bool selected,
             uint8_t type, int16_t dip, int16_t azimuth, int16_t index, int16_t width, int16_t dipExtent,
             int16_t strikeLength, int16_t trans, int16_t lineWidth, int32_t bgColour, int32_t fgColour,
             const std::string &comment);
    // A copy of the annotation stored under its own station.
    void AddCopy(const annot &a);
    void DeleteAll();
    // True when an annotation lies within the tolerances of the point (selecting it, and only it).
    bool SelectAt(int32_t station, int32_t rl);
    void SelectInRect(int32_t fromStation, int32_t toStation, int32_t topRL, int32_t bottomRL);
    int Count(bool selectedOnly) const;
    // Marks the selected annotations deleted; returns how many.
    int DeleteSelected();
    // The first selected annotation in station order, deleted or not; null when none.
    annot *FirstSelected();
    void SelectAll(bool on);
    void UpdateSelected(const annot &edit, bool full);

    // True when the file was read. Rows without a station take one from their East or North on the
    // section given (PositionsCompleted is then set); without a section they are skipped. A file that
    // read with a problem (what would be lost by writing it again) is reported and becomes UnreadFile.
    bool LoadCSV(const std::string &fileName, ModelSection **section);
    // LoadCSV without its messages, for reads that never write: problem says what could not be used.
    bool ReadFile(const std::string &fileName, ModelSection *section, std::string &problem);
    // The same from a file's text; returns the problem, empty when every row was taken whole.
    std::string LoadText(std::string_view text, ModelSection *section);
    // Writes the line's file when the annotations changed since they were last read or written; true
    // when it was written. A failed write, or one refused over UnreadFile, is reported and leaves the
    // line modified.
    bool SaveCSV(const std::string &fileName);
    bool Save();
    // What SaveCSV writes.
    std::string FileText() const;
    // Draws the annotations over a section image; returns the number of entries visited.
    int Draw(QImage &image, ModelSection &section);
    // Hands the annotations that are not deleted over to the caller; the line is left empty.
    std::vector<std::unique_ptr<annot>> TakeAnnotations();

    annots annotations;
    bool ShowText = true;
    bool ForwardModelLabels = false;
    int16_t StationTolerance = 1;
    int16_t RLTolerance = 5;
    std::string LineName;
    std::string FileName;
    int16_t TextOffset = 50;
    bool AvoidOverlap = false;
    bool Modified = true;
    bool PositionsCompleted = false; // the last load gave stations to rows that had none
    // An annotation file that read with a problem: never saved over until it reads cleanly.
    std::string UnreadFile;
};

// All annotations of the project grouped by group key ("F3", "C0"). Keys iterate in text order;
// members keep the order of the lines they came from, then of their stations.
class AnnotMap {
public:
    // Drops every member; the keys stay with empty groups.
    void Clear();
    // Replaces the members that came from line i by the annotations given (not deleted ones only).
    void SetLine(int line, std::vector<std::unique_ptr<annot>> members);
    // Replaces line i's members by what its file holds when read back: the annotations of the line as
    // they stand, named label. Used after the line's file was written, so nothing is read from disk.
    void SetLineFrom(int line, const AnnotLine &annotations, const std::string &label);
    // Reads line i's annotation file (without a section) into its members, named by label.
    void CollectFile(int line, const std::string &path, const std::string &label);
    // Every line's file at once, line i from files[i] (path, label), in place of all members.
    void CollectFiles(const std::vector<std::pair<std::string, std::string>> &files);
    // key = first comment (member count) of every numbered group (index above 0) that has members.
    std::vector<std::pair<std::string, std::string>> GroupList() const;
    // The combined CSV; false, with the reason shown, when it could not be written.
    bool SaveCSV(const std::string &fileName) const;
    // MIF, MID and CSV beside the TAB file, and the TAB itself. False when any of them failed; each
    // failure is shown naming its file, and the others are still written.
    bool ExportMIF(const std::string &tabFileName, const std::string &coordSys) const;
    // The groups on a plan: extents keys 0 (East) and 1 (North) span the picture of width x height.
    void DrawOnPlan(QPainter &painter, const MinMaxMap &extents, int width, int height) const;
    // The same placed by a map layer's pixel conversions.
    void DrawOnPrintPlan(QPainter &painter, const TabGrid &grid) const;
    int MemberCount() const;

    std::map<std::string, std::vector<annot *>> annotMapList;

private:
    void Regroup();
    static std::vector<std::unique_ptr<annot>> ReadMembers(const std::string &path, const std::string &label);
    void StoreLine(int line, std::vector<std::unique_ptr<annot>> members);
    // The members by the line they came from, in line order, each with its row of the combined CSV,
    // made once when the line is set (members are not edited in place), so the combined file is
    // written without formatting every row again.
    // What the plan drawing reads of a member, kept side by side for the thousands drawn at a time.
    struct Mark {
        double East, North;
        int32_t FGColour, BGColour;
    };
    struct Member {
        std::unique_ptr<annot> a;
        std::string row;
        std::string key;
        Mark mark;
    };
    struct Group {
        std::vector<const std::string *> rows; // in annotMapList's order
        std::vector<Mark> marks;
    };
    std::map<int, std::vector<Member>> lines_;
    std::map<std::string, Group> groups_;
    template <typename ToPixel> void DrawGroups(QPainter &painter, ToPixel toPixel) const;
    mutable std::string csvBuffer_;
};

// The number of a group key: its text after the first character as a whole number, 0 when it is not one.
int AnnotGroupNumber(const std::string &key);

// Merges annotation CSV files into one: the header of the first file read, then every other row of
// every file that exists. False, with the reason in error, when the output could not be written;
// records is the number of data rows written.
bool MergeAnnotationFiles(const std::vector<std::string> &files, const std::string &outFile, int &records,
                          std::string &error);
