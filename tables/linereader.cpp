/*
 * Reads a file in blocks and hands out its lines as views into one buffer. Open resets the state,
 * Next finds the next line break, and Refill brings in more bytes when the buffered ones hold no
 * complete line. begin_ and end_ bound the unread bytes, and consumed_ counts file bytes including
 * the breaks. A failed read sets error_, which is how Next tells it from the end of the file.
 */
#include "tables/linereader.h"

#include "core/inlines.h"
#include "core/readbuffer.h"
#include "tables/linelist.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes read at a time: a block that the cache still holds when its lines are split.
constexpr size_t LineBlockBytes = size_t(256) << 10;

} // namespace

void ReportReadProblem(const std::string &message, const std::string &fileName)
{
    ShowTimedMessage("Exception: " + message + "\r\n" + fileName, "Problem Reading File", 5000);
}

LineReader::~LineReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool LineReader::Open(const std::string &path)
{
    if (fd_ >= 0)
        ::close(fd_);
    begin_ = end_ = 0;
    atEnd_ = false;
    first_ = true;
    consumed_ = fileSize_ = 0;
    error_.clear();
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        atEnd_ = true;
        return false;
    }
    struct stat info {};
    if (::fstat(fd_, &info) == 0 && info.st_size > 0)
        fileSize_ = static_cast<uint64_t>(info.st_size);
    if (!buffer_) {
        capacity_ = LineBlockBytes;
        buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
    }
    return true;
}

bool LineReader::Refill()
{
    if (atEnd_)
        return false;
    readbuffer::MakeRoom(buffer_, capacity_, begin_, end_);
    const ssize_t got = readbuffer::ReadMore(fd_, buffer_.get(), capacity_, end_);
    if (got > 0)
        return true;
    if (got < 0)
        error_ = std::strerror(errno);
    ::close(fd_);
    // Marks the descriptor as closed so that neither Open nor the destructor closes it again.
    fd_ = -1;
    atEnd_ = true;
    return false;
}

bool LineReader::Next(std::string_view &line)
{
    if (first_) {
        // A read may return fewer than the three bytes of the mark, so this goes on until they are
        // there or the file ends.
        while (end_ - begin_ < 3 && Refill()) {
        }
        if (!error_.empty())
            return false;
        if (std::string_view(buffer_.get() + begin_, end_ - begin_).starts_with("\xEF\xBB\xBF")) {
            begin_ += 3;
            consumed_ += 3;
        }
        first_ = false;
    }
    size_t scanned = 0; // bytes after begin_ known to hold no line break
    for (;;) {
        // Worked out again on each pass, because Refill moves the bytes; scanned stays right as it
        // counts from begin_.
        const char *line0 = buffer_.get() + begin_;
        const char *stop = buffer_.get() + end_;
        const char *at = LineEnd(line0 + scanned, stop);
        if (at != stop || atEnd_) {
            if (at == stop && line0 == stop)
                return false; // the end, or a line break at the very end
            if (at + 1 == stop && *at == '\r' && !atEnd_) {
                // The LF of a CR LF pair may be in the next block.
                scanned = static_cast<size_t>(at - line0);
                // At the end of the file the loop runs once more with atEnd_ set, and the CR alone
                // ends the line.
                if (Refill() || error_.empty())
                    continue;
                return false;
            }
            line = std::string_view(line0, static_cast<size_t>(at - line0));
            lineStart_ = begin_;
            lineEnd_ = static_cast<size_t>(at - buffer_.get());
            const char *next = at == stop ? stop : at + 1;
            if (at != stop && *at == '\r' && next != stop && *next == '\n')
                ++next;
            // For "ab", CR LF, "cd" the line is "ab" and next lies 4 bytes on, so 4 are consumed.
            consumed_ += static_cast<uint64_t>(next - line0);
            begin_ = static_cast<size_t>(next - buffer_.get());
            return true;
        }
        scanned = static_cast<size_t>(stop - line0);
        if (!Refill() && !error_.empty())
            return false;
    }
}
