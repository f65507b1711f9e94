/*
 * Converts text between UTF-8, Windows-1252 and QString. A validity test over the whole byte
 * string chooses the reading: text that passes is taken as UTF-8, anything else goes byte by byte
 * through the code page table. The same table is searched backwards when text is recoded to
 * Windows-1252.
 */
#include "platform/uitext.h"

#include <algorithm>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; undefined codes map to themselves.
constexpr char16_t cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

bool IsValidUtf8(std::string_view text)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        char32_t cp;
        // The lead byte's high bits give the number of continuation bytes and its low bits start
        // the code point. A stray continuation byte such as 0x80 fits no pattern and fails the
        // text.
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte stands at i + extra, so a sequence cut off by the end fails
        // before anything past the text is read.
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            // Six bits are added each time: C3 A9 starts with 3 and gives 3 * 64 + 0x29 = 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

namespace {

QString Windows1252ToUi(std::string_view bytes)
{
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        out.append(QChar(c >= 0x80 && c < 0xA0 ? cp1252High[c - 0x80] : char16_t(c)));
    }
    return out;
}

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

// One invalid sequence anywhere makes the whole text read as Windows-1252, its valid UTF-8
// sequences included.
QString ToUi(std::string_view text)
{
    if (IsValidUtf8(text))
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return Windows1252ToUi(text);
}

// No UTF-8 test is made: the bytes C3 A9 come out as two characters, not one.
std::string FromWindows1252(std::string_view bytes)
{
    if (IsAscii(bytes))
        return std::string(bytes);
    return FromUi(Windows1252ToUi(bytes));
}

std::string FromUi(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string ToWindows1252(std::string_view text, size_t *unmapped)
{
    // Set before the early return, so text passed through unchanged reports 0.
    if (unmapped)
        *unmapped = 0;
    // Most texts are plain ASCII, the same in both.
    if (IsAscii(text) || !IsValidUtf8(text))
        return std::string(text);
    const QString wide = ToUi(text);
    std::string out;
    out.reserve(text.size());
    size_t missing = 0;
    for (qsizetype i = 0; i < wide.size(); ++i) {
        const char16_t c = wide[i].unicode();
        char byte = '?';
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            byte = static_cast<char>(c);
        } else {
            // Both halves of a character past U+FFFF count once.
            if (wide[i].isHighSurrogate() && i + 1 < wide.size() && wide[i + 1].isLowSurrogate())
                ++i;
            // For a surrogate pair c still holds the high half, which is not in the table, so the
            // pair leaves one '?'. U+20AC matches at k = 0 and becomes 0x80.
            for (int k = 0; k < 32; ++k)
                if (cp1252High[k] == c)
                    byte = static_cast<char>(0x80 + k);
        }
        // A question mark that stands in the text itself is not counted.
        if (byte == '?' && c != u'?')
            ++missing;
        out += byte;
    }
    if (unmapped)
        *unmapped = missing;
    return out;
}
