#include "grids/gridfileio.h"

#include "core/myutils_files.h"
#include "platform/uitext.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

GridFile::GridFile(const std::string &path)
{
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ >= 0) {
        size_ = static_cast<uint64_t>(st.st_size);
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
}

GridFile::~GridFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool GridFile::Read(void *into, uint64_t bytes, uint64_t at) const
{
    return fd_ >= 0 && ReadWholeAt(fd_, into, bytes, at);
}

namespace {

// The disk starts on every few MB as soon as they are written, so the flush that makes the file safe
// before it takes the old one's place waits only for the last of them.
constexpr int64_t WriteBackBytes = int64_t{8} << 20;

} // namespace

GridFileWriter::GridFileWriter(const std::string &name) : file_(name)
{
    // Everything goes to the descriptor directly; the file's own buffer stays empty.
    good_ = file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (good_)
        held_ = std::make_unique_for_overwrite<char[]>(PieceBytes);
}

bool GridFileWriter::Add(const void *bytes, size_t count)
{
    if (!good_)
        return false;
    if (heldBytes_ + count < PieceBytes) {
        std::memcpy(held_.get() + heldBytes_, bytes, count);
        heldBytes_ += count;
        return true;
    }
    return Send(bytes, count);
}

bool GridFileWriter::Send(const void *bytes, size_t count)
{
    // What is held, then the caller's bytes straight from where they are.
    int error = WriteWhole(file_.handle(), held_.get(), heldBytes_);
    if (error == 0)
        error = WriteWhole(file_.handle(), bytes, count);
    if (error != 0)
        return Failed(error);
    const size_t total = heldBytes_ + count;
    heldBytes_ = 0;
    written_ += static_cast<int64_t>(total);
    if (written_ - sentTo_ >= WriteBackBytes) {
        ::sync_file_range(file_.handle(), sentTo_, written_ - sentTo_, SYNC_FILE_RANGE_WRITE);
        sentTo_ = written_;
    }
    return true;
}

bool GridFileWriter::Finish(const void *head, size_t headBytes)
{
    if (good_ && heldBytes_ > 0)
        Send(nullptr, 0);
    if (good_)
        if (const int error = WriteWholeAt(file_.handle(), head, headBytes, 0))
            Failed(error);
    if (good_ && file_.commit())
        return true;
    if (good_)
        error_ = FromUi(file_.errorString());
    good_ = false;
    file_.cancelWriting();
    return false;
}

bool GridFileWriter::Failed(int error)
{
    error_ = std::strerror(error);
    good_ = false;
    return false;
}

std::string GridFileWriter::Error() const
{
    return error_.empty() ? FromUi(file_.errorString()) : error_;
}
