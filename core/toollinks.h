#pragma once
// The decisions behind the main window's links to other programs and tools, without widgets: the
// memory read-out's text, the database sample interval typed by the user, the cursor-link file handed
// to a map program, and the place of a window typed into four edits.

#include <cstdint>
#include <optional>
#include <string>

// The read-out: the label's hint, three blanks, the working set in K, three blanks.
std::string MemoryReadoutText(const std::string &hint, int64_t workingSetBytes);

// The interval the answer sets, or nothing when nothing changes (a cancelled box, no whole number,
// the same value). Every stored interval lies in 1..32767: 0 would divide by zero in the station query,
// so 0 and less are 1; the setting holds 16 bits, so a larger number is refused with a message.
std::optional<int> SampleIntervalAnswer(int current, bool accepted, const std::string &answer);

// "East,North" in whole numbers, without a line end.
std::string CursorLinkText(int32_t east, int32_t north);
// Replaces "_cursor.csv" in the folder with the position, only when both coordinates are above 0. The
// text is written beside it and renamed over it, so a reader never sees the file empty or half
// written. False when nothing was written: with the system's reason when the file could not be, with
// none when there was no position to write.
bool WriteCursorLinkFile(const std::string &folder, int32_t east, int32_t north, std::string &reason);
// The file the cursor link writes in the folder.
std::string CursorLinkFile(const std::string &folder);

// A window's place typed as texts: nothing when any of them is empty; a text that is no whole number
// gives 10 for top and left, 400 for width and height.
struct TypedPlace {
    int top = 10, left = 10, width = 400, height = 400;
};
std::optional<TypedPlace> PlaceFromTexts(const std::string &top, const std::string &left,
                                         const std::string &width, const std::string &height);
