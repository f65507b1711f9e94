// Splitting lines of comma text into views of their items: the reader of every text table runs
// through here once per line.

#include "core/myutils_convert.h"

#include "core/bytescan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

#if defined(__SSE2__)
using bytescan::BlankBits;
using bytescan::ByteBits;
using bytescan::Load16;
#endif

// Blanks and control characters end an unquoted item; a NUL byte counts as one rather than ending the text.
bool IsFieldBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

const char *SkipFieldBlanks(const char *p, const char *end)
{
    while (p < end && IsFieldBlank(*p))
        ++p;
    return p;
}

// Room for at least n elements, keeping nothing of what was there.
template <class T> void EnsureRoom(std::unique_ptr<T[]> &block, size_t &room, size_t n)
{
    if (room >= n)
        return;
    room = std::max(n, room * 2);
    block = std::make_unique_for_overwrite<T[]>(room);
}

// Where the unquoted item from p ends: at the first blank, control character or delimiter.
const char *UnquotedEnd(const char *p, const char *end, char delimiter)
{
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = Load16(p);
        if (const unsigned stops = BlankBits(bytes) | ByteBits(bytes, delimiter))
            return p + __builtin_ctz(stops);
    }
#endif
    while (p < end && !IsFieldBlank(*p) && *p != delimiter)
        ++p;
    return p;
}

} // namespace

void DelimitedFields::Split(std::string_view text, char delimiter)
{
    text_ = text;
    count_ = 0;
    if (text.empty())
        return;
    // A line of n bytes holds at most n + 1 items.
    EnsureRoom(items_, itemRoom_, text.size() + 1);
    const char *const begin = text.data();
    const char *const end = begin + text.size();
    const char *start = begin; // of the item being read
    const auto d = static_cast<unsigned char>(delimiter);
    if (d <= ' ' || d == '"') {
        SplitFrom(start, delimiter);
        return;
    }
    // Most lines hold neither quotes nor blanks: their items are what lies between the delimiters,
    // found 16 bytes at a time. The first line or block that holds either is split by the full rules
    // from the start of the item that block is in.
    const char *p = begin;
#if defined(__SSE2__)
    // Pushes the items ended in the 16 bytes at `block`, in those whose bits are in `unseen`; false
    // when those bytes hold a quote or a blank.
    const auto scan = [&](const char *block, unsigned unseen) {
        const __m128i bytes = Load16(block);
        if ((BlankBits(bytes) | ByteBits(bytes, '"')) & unseen)
            return false;
        for (unsigned found = ByteBits(bytes, delimiter) & unseen; found != 0; found &= found - 1) {
            const char *at = block + __builtin_ctz(found);
            Push(start, static_cast<size_t>(at - start));
            start = at + 1;
        }
        return true;
    };
    bool plain = true;
    for (; plain && end - p >= 16; p += 16)
        plain = scan(p, 0xFFFFu);
    // The last bytes of a line of 16 or more: the 16 that end it, less those already looked at.
    if (plain && p < end && end - begin >= 16) {
        plain = scan(end - 16, 0xFFFFu << static_cast<unsigned>(p - (end - 16)));
        p = end;
    }
    if (!plain) {
        SplitFrom(start, delimiter);
        return;
    }
#endif
    for (; p < end; ++p) {
        if (IsFieldBlank(*p) || *p == '"') {
            SplitFrom(start, delimiter);
            return;
        }
        if (*p == delimiter) {
            Push(start, static_cast<size_t>(p - start));
            start = p + 1;
        }
    }
    Push(start, static_cast<size_t>(end - start));
}

// The full rules, from p at the start of the text or just after a delimiter.
void DelimitedFields::SplitFrom(const char *p, char delimiter)
{
    const char *const end = text_.data() + text_.size();
    size_t decodedUsed = 0;
    p = SkipFieldBlanks(p, end);
    while (p < end) {
        if (*p == '"') {
            const char *from = ++p;
            const char *quote = static_cast<const char *>(std::memchr(p, '"', static_cast<size_t>(end - p)));
            if (quote == nullptr) {
                Push(from, static_cast<size_t>(end - from)); // no closing quote: the item runs to the end
                p = end;
            } else if (quote + 1 == end || quote[1] != '"') {
                Push(from, static_cast<size_t>(quote - from));
                p = quote + 1;
            } else {
                // Doubled quotes stand for one: the item is decoded. The buffer is made large enough for
                // the whole line before its first item, so that no item's view moves.
                if (decodedUsed == 0)
                    EnsureRoom(decoded_, decodedRoom_, text_.size());
                char *const first = decoded_.get() + decodedUsed;
                char *out = first;
                for (;;) {
                    if (quote == nullptr) {
                        out = std::copy(p, end, out);
                        p = end;
                        break;
                    }
                    out = std::copy(p, quote, out);
                    if (quote + 1 == end || quote[1] != '"') {
                        p = quote + 1;
                        break;
                    }
                    *out++ = '"';
                    p = quote + 2;
                    quote = static_cast<const char *>(std::memchr(p, '"', static_cast<size_t>(end - p)));
                }
                Push(first, static_cast<size_t>(out - first));
                decodedUsed += static_cast<size_t>(out - first);
            }
        } else {
            const char *stop = UnquotedEnd(p, end, delimiter);
            Push(p, static_cast<size_t>(stop - p));
            p = stop;
        }
        p = SkipFieldBlanks(p, end);
        if (p < end && *p == delimiter) {
            if (p + 1 == end)
                Push(end, 0); // a delimiter at the end adds an empty item
            p = SkipFieldBlanks(p + 1, end);
        }
    }
}

void DelimitedFields::Keep()
{
    const char *const old = text_.data();
    if (old == nullptr || old == kept_.get())
        return;
    const size_t size = text_.size();
    EnsureRoom(kept_, keptRoom_, std::max<size_t>(size, 1));
    std::memcpy(kept_.get(), old, size);
    // Items decoded from quotes are in a buffer of their own and stay where they are.
    const auto from = reinterpret_cast<uintptr_t>(old);
    for (size_t i = 0; i < count_; ++i) {
        const auto at = reinterpret_cast<uintptr_t>(items_[i].data());
        if (at >= from && at <= from + size)
            items_[i] = std::string_view(kept_.get() + (at - from), items_[i].size());
    }
    text_ = std::string_view(kept_.get(), size);
}

std::vector<std::string> DelimitedFields::Strings() const
{
    std::vector<std::string> strings;
    strings.reserve(size());
    for (size_t i = 0; i < size(); ++i)
        strings.emplace_back((*this)[i]);
    return strings;
}
