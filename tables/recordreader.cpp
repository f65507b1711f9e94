/*
 * Finds where a record of delimited text ends and hands the records out one at a time.
 * RecordReader::Next takes a line and, if it holds a quote, runs a RecordScan over it. While the
 * scan ends inside quotes, further lines go through the same scan, which carries its state between
 * calls, and gather in joined_. Once error_ is set, Next fails until Open clears it.
 */
#include "tables/recordreader.h"

#include <cstring>

namespace {

bool LineBreak(char c)
{
    return c == '\r' || c == '\n';
}

std::string SizeText(size_t bytes)
{
    // Megabytes round down: 1572864 bytes read "1 MB".
    return bytes >= (size_t(1) << 20) ? std::to_string(bytes >> 20) + " MB"
                                      : std::to_string(bytes) + " bytes";
}

} // namespace

const char *RecordScan::Scan(const char *p, const char *end, size_t limit)
{
    const char *start = p;
    const char sep = rule_.separator;
    const bool loose = !rule_.strict;
    const auto skipBlanks = [&] {
        if (loose)
            while (p != end && commatext::IsBlank(*p) && !LineBreak(*p))
                ++p;
    };
    const auto skipSeparator = [&] {
        skipBlanks();
        // At most one separator is taken, so two in a row leave an empty cell between them.
        if (p != end && *p == sep) {
            ++p;
            skipBlanks();
        }
    };
    bool quoted = state_ == State::InQuote;
    state_ = State::Ended;
    if (!quoted)
        skipBlanks();
    for (;;) {
        if (quoted) {
            for (;; ++p) {
                if (p == end) {
                    state_ = State::InQuote;
                    return p;
                }
                if (*p == '\0' || static_cast<size_t>(p - start) > limit) {
                    state_ = State::Stray;
                    return p;
                }
                if (*p == '"') {
                    // A doubled quote is text: in "a""b" the pair at offsets 2 and 3 is stepped
                    // over and the cell closes at 5.
                    if (p + 1 == end || p[1] != '"')
                        break;
                    ++p;
                } else if (LineBreak(*p)) {
                    crossed_ = true;
                }
            }
            ++p; // the closing quote
            quoted = false;
            skipSeparator();
            continue;
        }
        if (p == end || *p == '\0' || LineBreak(*p))
            return p;
        if (*p == '"') {
            ++p;
            quoted = true;
            continue;
        }
        // Loose, a blank also ends a cell, so in a "b the quote opens a new one; strict, that
        // quote is plain text inside the first cell.
        if (loose) {
            while (p != end && static_cast<unsigned char>(*p) > 32 && *p != sep)
                ++p;
        } else {
            while (p != end && *p != '\0' && !LineBreak(*p) && *p != sep)
                ++p;
        }
        skipSeparator();
    }
}

bool RecordReader::Open(const std::string &path)
{
    path_ = path;
    lineNumber_ = 0;
    error_.clear();
    if (lines_.Open(path))
        return true;
    error_ = path + ": " + lines_.Error();
    return false;
}

bool RecordReader::Next(std::string_view &record)
{
    std::string_view line;
    // At a plain end of file error_ stays empty, which is how callers tell it from a failure.
    const auto readFailed = [&] {
        if (error_.empty() && !lines_.Error().empty())
            error_ = path_ + ": " + lines_.Error();
        return false;
    };
    if (!error_.empty() || !lines_.Next(line))
        return readFailed();
    const int64_t first = ++lineNumber_;
    // Most records hold no quote: they are their line.
    if (!std::memchr(line.data(), '"', line.size())) {
        record = line;
        return true;
    }
    RecordScan scan(rule_);
    scan.Scan(line.data(), line.data() + line.size(), limit_);
    if (scan.Result() == RecordScan::State::Ended) {
        record = line;
        return true;
    }
    joined_.assign(line);
    while (scan.Result() == RecordScan::State::InQuote) {
        joined_ += lines_.LineBreak();
        // Leaving here keeps the subtraction below from wrapping around; the state is still
        // InQuote, so the check after the loop reports it.
        if (joined_.size() > limit_)
            break;
        if (!lines_.Next(line)) {
            readFailed();
            if (error_.empty())
                error_ = path_ + ": the quote that opens a cell in line " + std::to_string(first) +
                         " is never closed, so where its record ends cannot be told.";
            return false;
        }
        ++lineNumber_;
        // The limit spans the joined lines: with 100 allowed and 60 gathered, the quoted cell may
        // run on 40 bytes here.
        scan.Scan(line.data(), line.data() + line.size(), limit_ - joined_.size());
        joined_.append(line);
    }
    if (scan.Result() != RecordScan::State::Ended) {
        error_ = path_ + ": the quoted cell that opens in line " + std::to_string(first) +
                 " does not close within " + SizeText(limit_) +
                 " or holds a NUL byte, so where its record ends cannot be told.";
        return false;
    }
    record = joined_;
    return true;
}
