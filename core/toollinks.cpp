#include "core/toollinks.h"

#include "core/myutils_convert.h"
#include "core/replacingfiledevice.h"
#include "core/typednumbers.h"
#include "platform/uitext.h"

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

bool WriteCursorLinkFile(const std::string &folder, int32_t east, int32_t north)
{
    if (east <= 0 || north <= 0)
        return false;
    ReplacingFileDevice file(folder + "/_cursor.csv");
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const std::string text = CursorLinkText(east, north);
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::optional<TypedPlace> PlaceFromTexts(const std::string &top, const std::string &left,
                                         const std::string &width, const std::string &height)
{
    if (top.empty() || left.empty() || width.empty() || height.empty())
        return std::nullopt;
    return TypedPlace{StrToIntDefault(top, 10), StrToIntDefault(left, 10), StrToIntDefault(width, 400),
                      StrToIntDefault(height, 400)};
}
