#pragma once
// What the grid tool writes from the grids it shows, without a window: the names of its outputs
// (always beside the grid, never in the process's current folder), the copies with the origin moved
// or the edge columns blanked, station files of the stations inside polygons, the details report and
// the raw-record dumps of a grid file.

#include "core/myutils_files.h"
#include "platform/interaction.h"

#include <cstdint>
#include <string>
#include <vector>

class GridDataDB;
class TabGrid;

// The grid tool's "Open Grid Files" and "Save Grid File" dialogs, opening in the folder.
FileDialogOptions OpenGridDialog(const std::string &folder);
FileDialogOptions SaveGridDialog(const std::string &folder);

// "<folder><name>" + "_H" (equalised) or "_L" (linear) + "_grey" (grey scale) + "_inv" (inverted
// colours) + ".bmp": every colour option in the name, so two pictures of one grid never overwrite each other.
std::string SavedImageName(const AFile &grid, bool greyScale, bool equalised, bool inverted);
// "<folder><name with extension>_ORI_MOVED.grd".
std::string ShiftedGridName(const AFile &grid);
// "<folder><name>_LRTrim_<margin>.grd".
std::string TrimmedGridName(const AFile &grid, int margin);
// "<folder><name>_CLIP.grd"; with automatic names the suffix is taken from the last digit of the
// grid's folder path up to the end of that folder's name, followed by "C.grd" (".../area4_tvh/mag.grd"
// gives "mag4_tvhC.grd"); a path without a digit keeps "_CLIP.grd".
std::string ClipGridName(const AFile &grid, bool autoNames);
// A whole number of the text, 0 when it is none.
int WholeNumberOrZero(const std::string &text);

// Writes the grid with its Y origin raised by offset under name; the grid itself keeps its origin.
bool WriteShiftedCopy(GridDataDB &grid, double offset, const std::string &name);
// Reads the grid file source anew, blanks the first and last margin columns of every row (all of
// them when the two bands meet) and writes it under name. False, the reason told, when the source
// cannot be read or the copy not written.
bool WriteTrimmedCopy(const std::string &source, int margin, const std::string &name);

// Station files along a set of survey lines.
struct StationLines {
    bool northSouth = true; // lines are Easts ("E.stn"), stations Norths; else the other way round
    int64_t lineSpacing = 200;
    int64_t stationSpacing = 50;
    int64_t startLine = 529000;
};
// The answers to the four questions, checked: empty when they are good, else the message to show.
std::string CheckStationAnswers(const std::string &direction, const std::string &lineSpacing,
                                const std::string &stationSpacing, const std::string &startLine,
                                StationLines &lines);
struct StationFile {
    std::string name; // "<folder><grid name>_<line>E.stn" or "...N.stn"
    std::string text; // one line per station inside a polygon, CR LF ended
    int64_t stations = 0;
};
// The files a grid gives: only lines with a station inside a polygon and on a cell with a value.
std::vector<StationFile> StationFilesOf(const GridDataDB &grid, const TabGrid &polygons,
                                        const StationLines &lines);
// Writes the files whole and puts them in place together: when one cannot be written none is replaced
// (the older files stay as they were), the reason and what was replaced go to problem and false comes
// back.
bool WriteStationFiles(const std::vector<StationFile> &files, std::string &problem);

// The details report of the grids, with the statistics of their cells inside the overlay's polygons
// when overlay names an existing table.
std::vector<std::string> GridDetailsLines(const std::vector<GridDataDB *> &grids, const std::string &overlay);

// The first records of a grid file: 512 floats by record index (with the file name first and "EOF:"
// last), 256 floats by byte offset, or 256 32-bit integers by byte offset. A file shorter than that
// gives the records it holds. False with the file error message when the file cannot be opened.
enum class RecordDump { Floats, FloatOffsets, Integers };
bool RecordDumpLines(const std::string &path, RecordDump kind, std::vector<std::string> &lines);
