#pragma once
// Layered-model text of two other inversion programs turned into per-line layer files ("Line_<x>.lay",
// one row per station and layer), and the copy of section files without their sequential repeats.
// Plain functions over paths: the window only chooses the files and reports.

#include <string>
#include <string_view>
#include <vector>

// The MODCON record's field that gives the Station column. The North column comes from the same
// field, so both columns repeat it until the owner of the format says otherwise.
inline constexpr int ModconStationField = 3;
// Fields a MODCON record has; other lines are no records.
inline constexpr size_t ModconFieldCount = 118;
inline constexpr int ModconLayers = 27;
// The GPX station number is the East coordinate moved by this offset (the survey's own grid).
inline constexpr double GpxStationOffset = -401116.6 + 6916.6;
inline constexpr std::string_view GpxLayerHeader = "Station,East,North,RL,Res,Thickness,Layer";

// The layer rows of a MODCON XYZ file: 27 per line of exactly 118 fields, no header. Empty when the
// file holds no record or cannot be read.
std::vector<std::string> ModconLayerRows(const std::string &path);
// "Line_" + the first 5 characters of the input's base name + ".lay", in the input's folder.
std::string ModconLayerFile(const std::string &path);

struct GpxLayers {
    std::vector<std::string> Rows; // the header first
    std::string LineField;         // field 5 of the last pair read, as the file has it
};
// The layer rows of a GPX CDI file: a row for each line followed by a line of the same station.
GpxLayers GpxCdiLayerRows(const std::string &path);

// What is left of a text from a file for one file-name component: without '/', '\', "..", control
// characters and blanks around it. Empty when nothing usable is left.
std::string LayerNamePart(std::string_view text);

// Writes the lines (CR LF ends) through a temporary file renamed over the target; false with the
// reason when that fails.
bool WriteTextLines(const std::string &path, const std::vector<std::string> &lines, std::string &error);

// The regular files of a folder whose names match the mask (letter case ignored), sorted ignoring
// case: names only.
std::vector<std::string> FolderFilesMatching(const std::string &folder, const std::string &mask);

// The fields of a file's first line, split as comma text; empty when the file cannot be read.
std::vector<std::string> FirstLineFields(const std::string &path);

// Copies input to output leaving out each line whose key field equals the key of the line before it
// and whose value field equals that line's value; the first two lines are always copied. Index -1
// compares the whole line. False with the reason when the input cannot be read, the output cannot be
// written, or both are the same file.
bool CopyWithoutSequentialRepeats(const std::string &input, const std::string &output, int keyIndex,
                                  int valueIndex, std::string &error);
