#pragma once
// The raw text lines of a table. A file's text is held once: its lines are offsets into it. Lines that
// are set or added later hold their own text.

#include "core/bytescan.h"
#include "tables/commatext.h"
#include "tables/sharedrefs.h"
#include "tables/slotpool.h"
#include "tables/textblock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class LineScan;

class LineList {
public:
    using Text = std::shared_ptr<const TextBlock>;

    LineList() = default;
    // A copy or a move takes the lines made: a maker still waiting belongs to the list it was given to.
    LineList(const LineList &other);
    LineList(LineList &&other);
    LineList &operator=(const LineList &other);
    LineList &operator=(LineList &&other);
    ~LineList() = default;

    // Lines that cost much to make and are often never read (a map layer's rows, when it is only drawn)
    // are made when the list is first read or changed, by make, which fills the list (by AssignText)
    // on the thread that uses the list. Clear and AssignText drop a maker that has not run.
    void MakeLater(std::function<void()> make);
    bool Waiting() const { return static_cast<bool>(make_); }
    // Runs a waiting maker now; every reader below does so first.
    void Settle() const
    {
        if (make_) [[unlikely]]
            MakeNow();
    }

    size_t Count() const
    {
        Settle();
        return refs_.size();
    }
    bool Empty() const { return Count() == 0; }
    // A view of line i, valid until the list changes; empty when i is out of range.
    std::string_view View(size_t i) const;
    std::string Get(size_t i) const { return std::string(View(i)); }

    void Add(std::string line);
    void Insert(size_t i, std::string line);
    void Set(size_t i, std::string line);
    void Delete(size_t i);
    void Delete(size_t first, size_t count);
    void Clear();

    // Replaces the list by the lines of a text: lines end at CR, LF or CR LF, and a line break at the
    // very end does not start another line.
    void AssignText(std::string text);
    void AssignText(Text text);
    // As AssignText, counting the cells of the widest line by the rule in the same pass.
    void AssignText(Text text, SplitRule countBy);
    // As AssignText, with the lines that scan found in text (the scan is finished and used up).
    void AssignText(Text text, LineScan &scan);
    // As AssignText, with the lines starting at the given offsets of text, each ended by a line break
    // (or the text's end), when the writer of the text knows them already.
    void AssignLines(Text text, SharedRefs::Refs starts);
    // The most cells of a line split by the rule, when they were counted as the text was assigned and
    // the lines have not changed since.
    bool WidestLine(SplitRule rule, size_t &cells) const;
    // Every line followed by CR LF.
    std::string JoinedText() const;
    // Moves lines [0, count) to the end of other, which then shares this list's text.
    void MoveFrontTo(size_t count, LineList &other);

    // Where line i lies in the shared text, for readers that split it in place; false for a line that
    // holds its own text.
    bool InText(size_t i, size_t &offset) const;
    const Text &SharedText() const
    {
        Settle();
        return text_;
    }
    // Whether every line lies in the shared text (none holds its own).
    bool AllInText() const
    {
        Settle();
        return own_.Count() == 0;
    }
    const SharedRefs &Refs() const
    {
        Settle();
        return refs_;
    }

private:
    void MakeNow() const;
    // Scans the whole text with scan and takes its lines.
    void AssignScanned(Text text, LineScan &scan);

    static constexpr uint64_t OwnBit = uint64_t(1) << 63;
    uint64_t Own(std::string line);
    void Release(uint64_t ref);

    Text text_;
    SharedRefs refs_;
    SlotPool<std::string> own_;
    mutable std::function<void()> make_;
    // The cells of the widest line by widestRule_, while widestKnown_.
    bool widestKnown_ = false;
    SplitRule widestRule_;
    size_t widest_ = 0;
};

// The end of the line that starts at p: the first CR or LF, or end. Inline: line readers call it for
// every line.
inline const char *LineEnd(const char *p, const char *end)
{
    // One pass, 16 bytes at a time: lines are short, and two searches (one for each break) cost a
    // call each per line.
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = bytescan::Load16(p);
        if (const unsigned breaks = bytescan::ByteBits(bytes, '\n') | bytescan::ByteBits(bytes, '\r'))
            return p + __builtin_ctz(breaks);
    }
#endif
    for (; p != end; ++p)
        if (*p == '\n' || *p == '\r')
            return p;
    return end;
}
