#pragma once
// The lines of a table's text found in one pass, 64 bytes at a time, with the cells of the widest line
// counted on the way: a large file's text is looked at once, while it is still in the cache, rather than
// once for its line ends, again for its line count and again for its cells. The text may be scanned
// in pieces as it is read.

#include "tables/commatext.h"
#include "tables/sharedrefs.h"

#include <cstddef>
#include <cstdint>

struct LineScanMasks;

class LineScan {
public:
    // Finds the lines only.
    LineScan() = default;
    // Finds the lines and the most cells of a line split by the rule.
    explicit LineScan(SplitRule rule) : rule_(rule), counting_(true) {}

    // The text's first line starts at origin (after a byte-order mark), and the lines' offsets count
    // from there. expected: the text's size when it is known (else 0), to size the list of offsets.
    void Start(size_t origin, size_t expected);
    // Scans what has been read of the text (its first size bytes) in whole blocks. The text may have
    // moved since the last call; the bytes already read have not changed.
    void Scan(const char *text, size_t size);
    // Scans the rest: the text is complete.
    void Finish(const char *text, size_t size);

    bool Counting() const { return counting_; }
    SplitRule Rule() const { return rule_; }
    // The most cells of a line; 0 when cells are not counted.
    size_t Widest() const { return state_.widest; }
    // Where each line starts, from the origin: a line ends at its first CR or LF, the LF of a CR LF
    // pair ends nothing more, and a line end at the very end starts no line.
    SharedRefs::Refs TakeStarts() { return std::move(starts_); }

private:
    // Where the scan stands; copied into a local while blocks are scanned, so that it stays in
    // registers rather than being stored at every offset added.
    struct State {
        size_t pos = 0; // the text before it is scanned
        // Whether the byte before pos is a CR or LF, and a CR.
        uint64_t afterBreak = 0;
        uint64_t afterCr = 0;
        size_t lineStart = 0;
        size_t lineSeps = 0;      // the separators of the line seen so far
        bool lineSpecial = false; // a quote, blank or control character in the line so far
        size_t widest = 0;
    };
    template <bool Count> void ScanBlocks(const char *text, size_t size);
    template <bool Count> void Step(State &s, const LineScanMasks &m, const char *text, size_t size);
    size_t CellsOf(const State &s, const char *text, size_t size) const;
    [[gnu::noinline]] size_t SplitCount(const char *text, size_t size, size_t lineStart) const;
    void AddStart(size_t at)
    {
        if (starts_.size() == starts_.capacity()) [[unlikely]]
            Grow(at);
        starts_.push_back(at - origin_);
    }
    void Grow(size_t at);

    SplitRule rule_;
    bool counting_ = false;
    bool bySeparators_ = false; // the rule's plain lines have their separators and one for cells
    size_t origin_ = 0;
    size_t expected_ = 0;
    bool first_ = true; // the first line is not yet added
    State state_;
    SharedRefs::Refs starts_;
};
