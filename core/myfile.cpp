/*
 * Reads a text file line by line through a refillable buffer, or writes one through an output
 * buffer, with one mode active at a time. OpenRead or OpenWrite comes first, and each closes
 * whatever was open before. ReadLine searches the buffer for a line feed, calls Fill when there is
 * none, and leaves the line and its comma-separated fields for the getters. Write collects text
 * that Flush sends to the descriptor, and Close finishes the job and resets the state. An
 * overwritten file goes through a ReplacingFile and is committed in Close only if the writes
 * succeeded.
 */
#include "core/myfile.h"

#include "core/inlines.h"
#include "core/myutils_convert.h"
#include "core/myutils_files.h"
#include "core/readbuffer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t readChunk = 1 << 20;
constexpr size_t writeChunk = 1 << 16;

// Where a write to the path should go: an existing file of that name in any letter case, else the name
// in its folder as found on disk. A link there is followed by the writers (platform/linkchain.h).
std::string WriteTarget(const std::string &path)
{
    std::string target;
    // A match for the whole path wins, so a name that differs from an existing file only in letter
    // case writes to that file instead of creating a second one.
    if (auto existing = ResolvePathCase(path)) {
        target = *existing;
    } else {
        std::string folder, fileName, baseName, extension;
        SplitPath(path, folder, fileName, baseName, extension);
        target = (folder.empty() ? std::string() : ResolvePathCase(folder).value_or(folder)) + fileName;
    }
    return target;
}

} // namespace

MyFile::MyFile(const std::string &name) : name_(name), file_(name, "") {}

MyFile::MyFile(const AFile &file) : name_(file.fullPath), file_(file) {}

// Destroying an object in write mode still flushes and commits. The result is lost here, so a
// caller that needs it calls Close first.
MyFile::~MyFile()
{
    Close();
}

// Leaves error_, lineNumber_ and lineOffsets_ alone, so Error and LineOffset still answer after
// Close; the next open clears them. The buffer is kept for reuse, but line_ and the fields may
// point into it and are dropped.
void MyFile::Reset()
{
    fd_ = -1;
    writing_ = false;
    failed_ = false;
    replacing_.reset();
    begin_ = end_ = 0;
    bufferOffset_ = 0;
    atEnd_ = false;
    out_.clear();
    lastWritten_ = 0;
    line_ = {};
    fields_.clear();
    previousFields_.clear();
}

bool MyFile::OpenRead()
{
    Close();
    error_ = 0;
    lineNumber_ = 0;
    lineOffsets_.assign(1, 0);
    const std::string path = ResolvePathCase(file_.fullPath).value_or(file_.fullPath);
    // Non-blocking so that a pipe named by data cannot hang us; only plain files are read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        error_ = errno;
        std::printf("Error 2 opening input file: %s\n", name_.c_str());
        return false;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    fd_ = fd;
    if (!buffer_) {
        capacity_ = readChunk;
        buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
    }
    return true;
}

bool MyFile::OpenWrite(bool append)
{
    Close();
    error_ = 0;
    lineNumber_ = 0;
    lineOffsets_.assign(1, 0);
    const std::string target = WriteTarget(file_.fullPath);
    int fd = -1;
    if (append) {
        fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    } else {
        // The new content is written through replacing_ and takes effect at Commit in Close;
        // appending writes straight to the target.
        replacing_ = std::make_unique<ReplacingFile>(target);
        fd = replacing_->Open();
    }
    if (fd < 0) {
        // Saved first, because printf and the reset of replacing_ may change errno.
        error_ = errno;
        std::printf("Error 2 opening input file: %s\n", name_.c_str());
        replacing_.reset();
        return false;
    }
    fd_ = fd;
    writing_ = true;
    return true;
}

// After one failure nothing more is written, and every later call returns false until the file is
// closed. The buffer is emptied even then, so it cannot keep growing.
bool MyFile::Flush()
{
    if (const int error = failed_ ? 0 : WriteWhole(fd_, out_.data(), out_.size()); error != 0) {
        failed_ = true;
        error_ = error;
    }
    out_.clear();
    return !failed_;
}

bool MyFile::Close()
{
    if (fd_ < 0)
        return true;
    bool ok = true;
    if (writing_) {
        ok = Flush();
        // The descriptor came from replacing_, so it is not closed here. A failed flush skips
        // Commit, and Discard then drops the unfinished replacement.
        if (replacing_) {
            if (ok && !replacing_->Commit()) {
                ok = false;
                error_ = errno;
            }
            replacing_->Discard();
        } else if (::close(fd_) != 0 && ok) {
            ok = false;
            error_ = errno;
        }
    } else {
        ::close(fd_);
    }
    Reset();
    return ok;
}

std::string MyFile::Error() const
{
    return error_ != 0 ? std::strerror(error_) : std::string();
}

// Reads more of the file behind the unconsumed bytes; false at the end of the file.
bool MyFile::Fill()
{
    if (atEnd_)
        return false;
    // bufferOffset_ is the file position of the buffer's first byte. It grows by what MakeRoom
    // drops from the front, which keeps bufferOffset_ + begin_ the position of the next unread
    // byte.
    bufferOffset_ += static_cast<int64_t>(readbuffer::MakeRoom(buffer_, capacity_, begin_, end_));
    if (readbuffer::ReadMore(fd_, buffer_.get(), capacity_, end_) > 0)
        return true;
    // End of file, or a read error that ends the file for us.
    atEnd_ = true;
    return false;
}

// Gives fields whose text lies in the buffer a copy of their own before the buffer is moved or
// replaced. The addresses are compared as integers because the text may belong to another block,
// and the upper end is included for an empty text at the very end.
void MyFile::KeepFieldsOutOfBuffer()
{
    const auto from = reinterpret_cast<uintptr_t>(buffer_.get());
    for (DelimitedFields *fields : {&fields_, &previousFields_}) {
        const auto at = reinterpret_cast<uintptr_t>(fields->Text().data());
        if (at >= from && at <= from + capacity_)
            fields->Keep();
    }
}

bool MyFile::ReadLine(bool split)
{
    if (fd_ < 0 || writing_)
        return false;
    ++lineNumber_;
    // Recorded before the search, so the attempt that finds the end of the file also adds an
    // entry. For "ab\ncd\n" the list ends as 0, 0, 3, 6.
    lineOffsets_.push_back(bufferOffset_ + static_cast<int64_t>(begin_));
    size_t scanned = 0; // bytes after begin_ known to hold no line feed
    const char *newline = nullptr;
    for (;;) {
        const char *from = buffer_.get() + begin_ + scanned;
        newline = static_cast<const char *>(std::memchr(from, '\n', end_ - begin_ - scanned));
        if (newline != nullptr)
            break;
        // Counted from begin_, so it stays right when Fill moves the unread bytes. If 10 bytes
        // held no line feed and 20 more arrive, only those 20 are searched.
        scanned = end_ - begin_;
        // Refilling moves the buffer; the current line and the fields split from earlier lines must
        // outlive a read that finds nothing.
        if (!line_.empty() && line_.data() != savedLine_.data()) {
            savedLine_.assign(line_);
            line_ = savedLine_;
        }
        KeepFieldsOutOfBuffer();
        if (!Fill())
            break;
    }
    // A last line without a line feed still counts: "a\nb" gives "a", then "b", then false. On
    // false, line_ and both field lists keep their earlier contents.
    if (newline == nullptr && begin_ == end_)
        return false;
    const char *start = buffer_.get() + begin_;
    const char *stop = newline != nullptr ? newline : buffer_.get() + end_;
    // Set before the carriage return is trimmed, so that it is consumed too: for "ab\r\n" begin_
    // moves on by 4 and the line is "ab".
    begin_ = static_cast<size_t>(stop - buffer_.get()) + (newline != nullptr ? 1 : 0);
    if (stop > start && stop[-1] == '\r')
        --stop;
    line_ = std::string_view(start, static_cast<size_t>(stop - start));
    if (split) {
        // The swap keeps the last split line for GetPreviousFloat. A line read with split false
        // changes neither list, so "previous" means the previous split line.
        std::swap(previousFields_, fields_);
        fields_.Split(line_, ',');
    }
    // Counts only lines delivered, while lineNumber_ also counts the attempt that found the end.
    ++linesRead_;
    return true;
}

std::string MyFile::LineText() const
{
    return IsOpen() ? std::string(line_) : std::string();
}

std::string MyFile::LineWithNewline() const
{
    return IsOpen() ? std::string(line_) + '\n' : std::string();
}

// Joins the remaining fields with commas: "a,b,c" without field 1 is "a,c". An index out of range
// gives the line unchanged.
std::string MyFile::LineWithoutField(int index) const
{
    if (!IsOpen())
        return {};
    if (index < 0 || static_cast<size_t>(index) >= fields_.size())
        return std::string(line_);
    std::string text;
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (i == static_cast<size_t>(index))
            continue;
        if (!text.empty())
            text += ',';
        text += fields_[i];
    }
    return text;
}

std::string MyFile::GetField(int index) const
{
    // Index -1 asks for all fields, each followed by CR LF: "a,b" gives "a\r\nb\r\n".
    if (index == -1) {
        std::string text;
        for (size_t i = 0; i < fields_.size(); ++i) {
            text += fields_[i];
            text += "\r\n";
        }
        return text;
    }
    if (index < 0 || static_cast<size_t>(index) >= fields_.size())
        return {};
    return std::string(fields_[static_cast<size_t>(index)]);
}

float MyFile::GetFloat(int index, float defaultValue) const
{
    if (!IsOpen() || index < 0 || static_cast<size_t>(index) >= fields_.size())
        return defaultValue;
    return StrToFloatDefault(fields_[static_cast<size_t>(index)], defaultValue);
}

float MyFile::GetPreviousFloat(int index, float defaultValue) const
{
    if (!IsOpen() || index < 0 || static_cast<size_t>(index) >= previousFields_.size())
        return defaultValue;
    return StrToFloatDefault(previousFields_[static_cast<size_t>(index)], defaultValue);
}

// Straight-line distance between the last two split lines: from (1, 1) to (4, 5) it is the root of
// 9 + 16, which is 5.
float MyFile::DistanceFromPrevious(int xIndex, int yIndex) const
{
    if (lineNumber_ < 2)
        return 0;
    const float x0 = GetPreviousFloat(xIndex, 0);
    const float y0 = GetPreviousFloat(yIndex, 0);
    const float x1 = GetFloat(xIndex, 0);
    const float y1 = GetFloat(yIndex, 0);
    // 0 marks a missing coordinate.
    if (x0 == 0 || y0 == 0 || x1 == 0 || y1 == 0)
        return 0;
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    return std::sqrt(dx * dx + dy * dy);
}

bool MyFile::Write(std::string_view text)
{
    if (fd_ < 0 || !writing_ || failed_ || text.empty())
        return false;
    // Text files are written with CR LF, as Windows tools expect; a CR LF given stays as it is.
    size_t from = 0;
    for (size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', lf + 1)) {
        out_.append(text.data() + from, lf - from);
        // At the start of the text the character before is the last one of the previous call, so
        // "a\r" followed by "\n" in a second call still gives a single CR LF.
        const char before = lf > 0 ? text[lf - 1] : lastWritten_;
        if (before != '\r')
            out_ += '\r';
        out_ += '\n';
        from = lf + 1;
    }
    out_.append(text.data() + from, text.size() - from);
    lastWritten_ = text.back();
    // Below writeChunk the text is only held in memory, so true does not mean it has reached the
    // file; a write error may first show in a later call or in Close.
    return out_.size() < writeChunk || Flush();
}

bool MyFile::WriteLine(std::string_view text)
{
    // Write returns false for an empty text, so for a blank line the line end alone decides the
    // result.
    const bool wroteText = Write(text);
    const bool wroteEnd = Write("\n");
    return wroteText || wroteEnd;
}

bool MyFile::WriteTimeStamped(std::string_view text)
{
    return IsOpen() && Write(TimeStampedLine(std::string(text)));
}

void MyFile::LoadIntoGrid(std::vector<std::vector<std::string>> &grid)
{
    if (!IsOpen())
        return;
    // An empty file leaves this single empty cell.
    grid.assign(1, std::vector<std::string>(1));
    size_t columns = 1;
    while (ReadLine(true)) {
        columns = std::max(columns, fields_.size());
        // Rows follow the line number in the file, so if two lines were read before the call, rows
        // 0 and 1 stay blank and loading starts at row 2.
        const auto row = static_cast<size_t>(lineNumber_ - 1);
        if (grid.size() < row + 1)
            grid.resize(row + 1);
        grid[row] = fields_.Strings();
    }
    // Short rows are padded with empty cells to the widest one.
    for (auto &row : grid)
        row.resize(columns);
}

int64_t MyFile::LineOffset(int lineNumber) const
{
    if (lineNumber < 0 || static_cast<size_t>(lineNumber) >= lineOffsets_.size())
        return -1;
    return lineOffsets_[static_cast<size_t>(lineNumber)];
}
