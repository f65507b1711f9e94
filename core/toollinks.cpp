/*
 * Turns plain values into the texts, numbers and file that the main window's links need, keeping
 * no state between calls. The sample interval leans on TypedWholeNumber for its range check and
 * message, the cursor link on SaveWholeFile for the write and its failure reason.
 */
#include "core/toollinks.h"

#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/typednumbers.h"

#include <algorithm>

std::string MemoryReadoutText(const std::string &hint, int64_t workingSetBytes)
{
    return hint + "   " + FormatMemoryK(workingSetBytes) + "   ";
}

std::optional<int> SampleIntervalAnswer(int current, bool accepted, const std::string &answer)
{
    if (!accepted)
        return std::nullopt;
    int value = 0;
    std::optional<int> interval;
    // Numbers below 1 are caught before TypedWholeNumber would refuse them: 0 or -5 gives 1. A
    // text that is no number comes back as current, so the comparison below turns it into no
    // change.
    if (TryParseInt(answer, value) && value < 1)
        interval = 1;
    else
        interval = TypedWholeNumber(
            answer, {"Database Sample Interval", 1, 32767, current, "Enter Sampling Interval", "records"});
    if (interval == current)
        return std::nullopt;
    return interval;
}

std::string CursorLinkText(int32_t east, int32_t north)
{
    return std::to_string(east) + "," + std::to_string(north);
}

std::string CursorLinkFile(const std::string &folder)
{
    return folder + "/_cursor.csv";
}

bool WriteCursorLinkFile(const std::string &folder, int32_t east, int32_t north, std::string &reason)
{
    // Cleared first, so that false with an empty reason means there was no position.
    reason.clear();
    if (east <= 0 || north <= 0)
        return false;
    return SaveWholeFile(CursorLinkFile(folder), {CursorLinkText(east, north)}, reason);
}

std::optional<TypedPlace> PlaceFromTexts(const std::string &top, const std::string &left,
                                         const std::string &width, const std::string &height)
{
    if (top.empty() || left.empty() || width.empty() || height.empty())
        return std::nullopt;
    return TypedPlace{StrToIntDefault(top, 10), StrToIntDefault(left, 10), StrToIntDefault(width, 400),
                      StrToIntDefault(height, 400)};
}
