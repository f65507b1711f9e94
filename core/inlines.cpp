/*
 * Cleans names, builds time-stamped log lines, and hands notices and text drawing on to other
 * modules. Both cleaning functions go through ReplaceFrom and differ in character set and starting
 * point. ShowTimedMessage passes through TimedMessageBox, which turns the box type into a
 * MessageKind before calling UserInteraction. No state is kept here between calls.
 */
#include "core/inlines.h"

#include "core/myutils_colour.h"
#include "platform/interaction.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

AnsiString ReplaceFrom(const AnsiString &text, size_t from, std::string_view bad)
{
    AnsiString result = text;
    for (size_t i = from; i < result.size(); ++i)
        if (bad.find(result[i]) != std::string_view::npos)
            result[i] = '_';
    return result;
}

} // namespace

AnsiString SanitiseFileNameFrom(const AnsiString &text, int start)
{
    size_t from = static_cast<size_t>(std::max(start, 1)) - 1;
    // With start 4, "C:\data\x.txt" gives from = max(3, 8) = 8, so only "x.txt" is cleaned. With
    // start 1 or less the separators are not looked for and the whole text counts as a name.
    if (start > 1) {
        const size_t lastSeparator = text.find_last_of("/\\");
        if (lastSeparator != AnsiString::npos)
            from = std::max(from, lastSeparator + 1);
    }
    return ReplaceFrom(text, from, BadFileNameChars);
}

AnsiString SanitiseName(const AnsiString &text)
{
    return ReplaceFrom(text, 0, BadNameChars);
}

AnsiString TimeStampedLine(const AnsiString &text, const std::tm &localTime)
{
    char stamp[80];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024-01.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", localTime.tm_year + 1900,
                  localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min,
                  localTime.tm_sec);
    return AnsiString(stamp) + ",   " + text + "\n";
}

AnsiString TimeStampedLine(const AnsiString &text)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return TimeStampedLine(text, local);
}

// The mask drops the button bits: 0x31 becomes 0x30, a warning.
MessageKind TimedNoticeKind(unsigned type)
{
    // The icon bits of the system box's type; type 0 stands for the information icon.
    switch (type & 0xF0u) {
    case 0x10: return MessageKind::Error;
    case 0x30: return MessageKind::Warning;
    default: return MessageKind::Information;
    }
}

int TimedMessageBox(const char *text, const char *caption, unsigned type, unsigned milliseconds)
{
    // Clamped before the cast, since a count above INT_MAX could turn negative.
    UserInteraction().TimedNotice(text ? text : "", caption ? caption : "",
                                  static_cast<int>(std::min<unsigned>(milliseconds, INT_MAX)),
                                  TimedNoticeKind(type));
    return 1;
}

int ShowTimedMessage(const AnsiString &text, const AnsiString &caption, unsigned milliseconds)
{
    return TimedMessageBox(text.c_str(), caption.c_str(), 0, milliseconds);
}

void DrawTahomaText(QPainter *canvas, const AnsiString &text, int x, int y, int angle)
{
    DrawFontText(text, x, y, angle, canvas, -1, false, "Tahoma", false);
}
