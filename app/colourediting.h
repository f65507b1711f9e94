#pragma once
// What the colour editors and the error-threshold controls decide, without their widgets: the rows of
// the thematic stop list, its colour files, and the numbers typed into the threshold edits.

#include "core/constants.h"

#include <optional>
#include <string>
#include <vector>

// The colour of a "value=colour" stop: its colour text as a whole number, 0 when it is not one.
TColor StopRowColour(const std::string &stop);
// The value part of a stop (before the first '=').
std::string StopRowKey(const std::string &stop);

// "Insert Row": a stop "val=0" before the remembered editor row (1 is the first stop), appended when
// no stop row is remembered (row below 1) or the row is past the end.
void InsertStopRow(std::vector<std::string> &stops, int row);
// "Delete Row": the remembered row goes only while the editor shows more than two rows (its header
// and at least two stops); false when nothing was deleted.
bool DeleteStopRow(std::vector<std::string> &stops, int row);

// A colour file holds one value=colour line per stop. Loading refuses a file that can't be read or
// holds no such line, keeping nothing of it; error says why, naming the file.
bool SaveStopsFile(const std::string &path, const std::vector<std::string> &stops, std::string *error);
std::optional<std::vector<std::string>> LoadStopsFile(const std::string &path, std::string *error);

// The threshold typed into its edit: taken only when above 0 and unlike the current one.
std::optional<float> TypedRMSThreshold(const std::string &text, float current);
// The track bar's maximum for a typed maximum threshold (20 when it is no number): 100 steps a unit.
float TypedRMSMaximum(const std::string &text);
int RMSTrackPosition(float threshold);
// The largest threshold the track bar's whole-number position can stand for.
inline constexpr double RMSTrackLargest = 2147483647 / 100.0;
// The top of the colour model's luminance scale: a luminance above it makes another colour.
inline constexpr int MostLuminance = 240;
// The luminance a text that is no number stands for.
inline constexpr int DefaultLuminance = 190;
// A luminance typed as text: a whole number from 0 to MostLuminance, DefaultLuminance when it is not one.
int16_t TypedLuminance(const std::string &text);

// The typed colour range: refused when the minimum lies above the maximum.
bool TypedRangeInOrder(float minimum, float maximum);
