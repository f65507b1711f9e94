#pragma once
// The class library's delimited-text rules, which every table of the program is split by: cells
// separated by one character, double quotes around a cell that holds the separator, and, unless the
// rule is strict, blanks (codes 1 to 32) separating cells as well.

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/bytescan.h"

struct SplitRule {
    char separator = ',';
    bool strict = false;
    bool operator==(const SplitRule &) const = default;
};

// The comma text that the survey formats read and the CSV writers write.
inline constexpr SplitRule CommaText{',', false};

namespace commatext {

inline bool IsBlank(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

// The text without blanks at either end.
inline std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Where a line ends: at a NUL character, as the class library's rules end a text there, and, for a line
// still inside its file's text, at CR or LF.
template <bool AtLineEnd> inline bool Ends(const char *p, const char *end)
{
    return p == end || *p == '\0' || (AtLineEnd && (*p == '\r' || *p == '\n'));
}

// The text of a quoted cell starting at p (on the opening quote). Doubled quotes stand for one; without
// a closing quote the cell runs to the end. Returns the position after the cell; the text is a view of
// the input unless it held doubled quotes, then it is decoded into scratch.
template <bool AtLineEnd>
const char *ReadQuoted(const char *p, const char *end, std::string_view &text, std::string &scratch)
{
    ++p; // the opening quote
    const char *start = p;
    bool decoded = false;
    for (; !Ends<AtLineEnd>(p, end); ++p) {
        if (*p == '"') {
            if (Ends<AtLineEnd>(p + 1, end) || p[1] != '"')
                break;
            if (!decoded) {
                scratch.assign(start, p);
                decoded = true;
            }
            scratch.push_back('"');
            ++p;
        } else if (decoded) {
            scratch.push_back(*p);
        }
    }
    text = decoded ? std::string_view(scratch) : std::string_view(start, static_cast<size_t>(p - start));
    return Ends<AtLineEnd>(p, end) ? p : p + 1;
}

// Passes a cell on; a callback that answers bool stops the split with false.
template <class CellFn> bool Emit(CellFn &cell, std::string_view text)
{
    if constexpr (std::is_same_v<std::invoke_result_t<CellFn &, std::string_view>, bool>)
        return cell(text);
    else {
        cell(text);
        return true;
    }
}

// Calls at(const char *separator) for the separators in [p, end) up to the first quote, blank or control
// character, while at answers true. Returns where the scan stopped (that character, or end), nullptr when
// at answered false. The separator is above ' ' and no quote.
template <class AtFn> const char *ScanPlainSeparators(const char *p, const char *end, char sep, AtFn &&at)
{
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = bytescan::Load16(p);
        const unsigned stops = bytescan::BlankBits(bytes) | bytescan::ByteBits(bytes, '"');
        unsigned seps = bytescan::ByteBits(bytes, sep);
        if (stops != 0)
            seps &= (1u << __builtin_ctz(stops)) - 1;
        for (; seps != 0; seps &= seps - 1)
            if (!at(p + __builtin_ctz(seps)))
                return nullptr;
        if (stops != 0)
            return p + __builtin_ctz(stops);
    }
#endif
    for (; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == static_cast<unsigned char>(sep)) {
            if (!at(p))
                return nullptr;
        } else if (c <= 32 || c == '"') {
            break;
        }
    }
    return p;
}

// ForEachCell without its shortcut: every line, byte by byte.
template <bool AtLineEnd = false, class CellFn>
void ForEachCellByByte(std::string_view line, SplitRule rule, CellFn &&cell)
{
    const auto blank = [](char c) { return IsBlank(c) && !(AtLineEnd && (c == '\r' || c == '\n')); };
    const char *p = line.data();
    const char *end = p + line.size();
    const char sep = rule.separator;
    const bool loose = !rule.strict;
    std::string scratch;
    if (loose)
        while (p != end && blank(*p))
            ++p;
    while (!Ends<AtLineEnd>(p, end)) {
        if (*p == '"') {
            std::string_view text;
            p = ReadQuoted<AtLineEnd>(p, end, text, scratch);
            if (!Emit(cell, text))
                return;
        } else {
            const char *start = p;
            if (loose)
                while (p != end && static_cast<unsigned char>(*p) > 32 && *p != sep)
                    ++p;
            else
                while (!Ends<AtLineEnd>(p, end) && *p != sep)
                    ++p;
            if (!Emit(cell, std::string_view(start, static_cast<size_t>(p - start))))
                return;
        }
        if (loose)
            while (p != end && blank(*p))
                ++p;
        if (!Ends<AtLineEnd>(p, end) && *p == sep) {
            if (Ends<AtLineEnd>(p + 1, end) && !Emit(cell, std::string_view()))
                return;
            ++p;
            if (loose)
                while (p != end && blank(*p))
                    ++p;
        }
    }
}

} // namespace commatext

// Calls cell(std::string_view) for every cell of the line in order (until it answers false, when it
// answers bool). With AtLineEnd the line is the rest of a file's text and ends at its first CR or LF.
template <bool AtLineEnd = false, class CellFn>
void ForEachCell(std::string_view line, SplitRule rule, CellFn &&cell)
{
    const auto sep = static_cast<unsigned char>(rule.separator);
    const char *p = line.data();
    const char *end = p + line.size();
    const char *start = p; // of the cell being scanned
    if (sep > 32 && sep != '"') {
        // Most lines of a large table hold neither quotes nor blanks: their cells lie between their
        // separators. The separators are found up to the first quote, blank or control character;
        // when that ends the line, the line is done, else the rest is split byte by byte.
        p = commatext::ScanPlainSeparators(p, end, static_cast<char>(sep), [&](const char *at) {
            if (!commatext::Emit(cell, std::string_view(start, static_cast<size_t>(at - start))))
                return false;
            start = at + 1;
            return true;
        });
        if (!p)
            return;
        if (commatext::Ends<AtLineEnd>(p, end)) {
            if (p != line.data())
                commatext::Emit(cell, std::string_view(start, static_cast<size_t>(p - start)));
            return;
        }
    }
    // The rest from the start of the cell the shortcut stopped in, which follows a separator (or
    // starts the line) as the byte-by-byte split expects.
    commatext::ForEachCellByByte<AtLineEnd>(std::string_view(start, static_cast<size_t>(end - start)), rule,
                                            cell);
}

template <bool AtLineEnd = false> size_t CountCells(std::string_view line, SplitRule rule)
{
    // Most lines of a large table hold neither quotes nor blanks: their cells are their separators
    // and one, found without splitting them.
    const auto sep = static_cast<unsigned char>(rule.separator);
    if (sep > 32 && sep != '"') {
        size_t seps = 0;
        const char *p = line.data();
        const char *end = p + line.size();
#if defined(__SSE2__)
        // 16 bytes at a time up to the first blank, control character or quote.
        for (; end - p >= 16; p += 16) {
            const __m128i bytes = bytescan::Load16(p);
            const unsigned stops = bytescan::BlankBits(bytes) | bytescan::ByteBits(bytes, '"');
            const unsigned seps16 = bytescan::ByteBits(bytes, static_cast<char>(sep));
            if (stops != 0) {
                const int at = __builtin_ctz(stops);
                seps += bytescan::BitCount16(seps16 & ((1u << at) - 1));
                p += at;
                break;
            }
            seps += bytescan::BitCount16(seps16);
        }
#endif
        for (; p != end; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == sep)
                ++seps;
            else if (c <= 32 || c == '"')
                break;
        }
        if (p == end || (AtLineEnd && (*p == '\r' || *p == '\n')))
            return p == line.data() ? 0 : seps + 1;
    }
    size_t count = 0;
    ForEachCell<AtLineEnd>(line, rule, [&count](std::string_view) { ++count; });
    return count;
}
std::vector<std::string> SplitCells(std::string_view line, SplitRule rule);

// One cell as comma text: enclosed in double quotes, with its own quotes doubled, when it holds a blank,
// a control character, a comma or a double quote.
std::string QuoteCommaText(std::string_view cell);
// Cells joined as comma text; a row whose only cell is empty is written as two double quotes, so that
// it reads back as one cell.
std::string JoinCommaText(const std::vector<std::string> &cells);
