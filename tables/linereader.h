#pragma once
// A text file's lines read once from the start to the end, a block at a time: a reader that walks the
// rows once needs neither the whole text in memory nor an index of its lines, and each block is split
// while it is still in the cache. Lines end as LineList ends them: at CR, LF or CR LF, a line break at
// the very end starting no other line; a UTF-8 byte-order mark is left out.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class LineReader {
public:
    LineReader() = default;
    ~LineReader();
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;

    // False, with the reason in Error(), when the file cannot be opened.
    bool Open(const std::string &path);
    // The next line, valid until the next call; false at the end of the file or when reading fails
    // (Error() then says why).
    bool Next(std::string_view &line);
    // The text read from the start of the last line on: a splitter that stops at the line's end (as
    // ForEachCell<true> does) can scan it 16 bytes at a time right up to the line break.
    std::string_view FromLine() const { return {buffer_.get() + lineStart_, end_ - lineStart_}; }
    // The line break that ended the last line: CR LF, LF or CR, or nothing at the end of the file.
    std::string_view LineBreak() const { return {buffer_.get() + lineEnd_, begin_ - lineEnd_}; }
    const std::string &Error() const { return error_; }
    // The file's size when it was opened, and the bytes of it taken as lines so far.
    uint64_t FileSize() const { return fileSize_; }
    uint64_t Consumed() const { return consumed_; }

private:
    // Moves the unread bytes to the front and reads more after them; false at the end of the file or
    // on a failed read.
    bool Refill();

    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;
    size_t capacity_ = 0;
    size_t begin_ = 0; // the first unread byte
    size_t lineStart_ = 0;
    size_t lineEnd_ = 0; // where the last line's break starts
    size_t end_ = 0;     // after the last byte read
    bool atEnd_ = false;
    bool first_ = true; // nothing taken yet: a byte-order mark may follow
    uint64_t fileSize_ = 0;
    uint64_t consumed_ = 0;
    std::string error_;
};

// "Exception: <message>" with the file's name, shown for a while: a table file that cannot be read.
void ReportReadProblem(const std::string &message, const std::string &fileName);
