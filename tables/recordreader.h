#pragma once
// Records of delimited text as the table viewer reads them: a quoted cell keeps the line breaks inside
// its quotes, so its record goes on to the line where the quotes close. RecordScan is that rule, used by
// the table's loading and by RecordReader, which streams a file's records for the tools that rewrite a
// file record by record.

#include "tables/commatext.h"
#include "tables/linereader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class RecordScan {
public:
    enum class State {
        Ended,   // at a line break or NUL outside quotes, or at the end of the text
        InQuote, // the text ended inside a quoted cell: the record goes on after it
        Stray,   // a quoted cell met a NUL, or ran on past the limit
    };
    explicit RecordScan(SplitRule rule) : rule_(rule) {}
    // Scans on from p, the start of a record or, after InQuote, the start of the text that follows; a
    // quoted cell may not run on more than limit bytes from p. Returns where the scan stopped.
    const char *Scan(const char *p, const char *end, size_t limit);
    State Result() const { return state_; }
    // A quoted cell held a line break of the text scanned.
    bool Crossed() const { return crossed_; }

private:
    SplitRule rule_;
    State state_ = State::Ended;
    bool crossed_ = false;
};

class RecordReader {
public:
    // A quoted cell may hold at most limit bytes of line breaks and the lines they join.
    RecordReader(SplitRule rule, size_t limit) : rule_(rule), limit_(limit) {}

    // False, with the reason in Error(), when the file cannot be opened.
    bool Open(const std::string &path);
    // The next record, with the line breaks inside its quotes as the file has them; valid until the
    // next call. False at the end of the file, and when reading fails or a quoted cell does not close
    // before the end of the file or the limit: Error() then says why, naming the file and the line.
    bool Next(std::string_view &record);
    const std::string &Error() const { return error_; }

private:
    SplitRule rule_;
    size_t limit_;
    std::string path_;
    LineReader lines_;
    int64_t lineNumber_ = 0;
    std::string joined_;
    std::string error_;
};
