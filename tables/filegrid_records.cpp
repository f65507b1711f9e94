// Records of a delimited table that run over more than one line: a quoted cell keeps the line breaks
// inside its quotes, so its row goes on to the line where the quotes close.

#include "tables/filegrid.h"

#include "tables/recordreader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Where the record that starts at p ends (at the line break after it, or end). Nullptr when the record
// ends with its first line, or when a quoted cell does not close within limit bytes: such a stray quote
// keeps the lines as they were.
const char *RecordEnd(const char *p, const char *end, SplitRule rule, size_t limit)
{
    RecordScan scan(rule);
    const char *stop = scan.Scan(p, end, limit);
    return scan.Result() == RecordScan::State::Ended && scan.Crossed() ? stop : nullptr;
}

} // namespace

void FileGrid::JoinQuotedLineBreaks(SplitRule rule)
{
    // Lines edited or added hold their own text; such a list is taken as it stands.
    const LineList::Text text = Lines.SharedText();
    const size_t count = Lines.Count();
    if (!text || count < 2 || !Lines.AllInText())
        return;
    const char *begin = text->data();
    const char *end = begin + text->size();
    const auto startOf = [&](size_t i) {
        size_t offset = 0;
        Lines.InText(i, offset);
        return begin + offset;
    };
    // Only lines with a quote can start such a record: the text is searched for quotes, not walked.
    struct Join {
        size_t first, last; // lines
        const char *end;
    };
    std::vector<Join> joins;
    size_t line = 0;
    for (const char *quote = static_cast<const char *>(std::memchr(begin, '"', text->size())); quote;) {
        while (line + 1 < count && startOf(line + 1) <= quote)
            ++line;
        const char *from = startOf(line);
        const char *recordEnd = RecordEnd(from, end, rule, MaxLineBytes);
        size_t last = line;
        const char *next = end;
        if (recordEnd) {
            while (last + 1 < count && startOf(last + 1) < recordEnd)
                ++last;
            joins.push_back({line, last, recordEnd});
            next = recordEnd;
        } else if (line + 1 < count) {
            next = startOf(line + 1);
        }
        line = last;
        quote = next < end
                    ? static_cast<const char *>(std::memchr(next, '"', static_cast<size_t>(end - next)))
                    : nullptr;
    }
    if (joins.empty())
        return;
    SharedRefs::Refs starts;
    starts.reserve(count);
    std::vector<std::pair<size_t, std::string>> records;
    size_t next = 0;
    for (const Join &j : joins) {
        for (; next < j.first; ++next)
            starts.push_back(static_cast<uint64_t>(startOf(next) - begin));
        records.emplace_back(starts.size(), std::string(startOf(j.first), j.end));
        starts.push_back(static_cast<uint64_t>(startOf(j.first) - begin));
        next = j.last + 1;
    }
    for (; next < count; ++next)
        starts.push_back(static_cast<uint64_t>(startOf(next) - begin));
    Lines.AssignLines(text, std::move(starts));
    for (auto &[index, record] : records)
        Lines.Set(index, std::move(record));
}
