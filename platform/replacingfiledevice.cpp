/*
 * Bytes written to the device gather in held_ and pass in pieces to the descriptor of a new file,
 * which commit() flushes, closes and puts in the target's place. close() without commit() throws
 * the new file away. A failed write or cancelWriting() sets failed_, which lasts until the device
 * is opened again and makes flush(), and so commit(), return false.
 */
#include "platform/replacingfiledevice.h"

#include "platform/uitext.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Line-sized writes gathered into pieces of this size before they go to the descriptor.
constexpr size_t PieceBytes = size_t{64} << 10;

} // namespace

ReplacingFileDevice::ReplacingFileDevice(std::string target, Disk disk) : file_(std::move(target), disk) {}

ReplacingFileDevice::~ReplacingFileDevice()
{
    ReplacingFileDevice::close();
}

bool ReplacingFileDevice::open(OpenMode mode)
{
    if (isOpen()) {
        setErrorString(QStringLiteral("The file is open already"));
        return false;
    }
    if (!mode.testFlag(WriteOnly) || mode.testFlag(ReadOnly) || mode.testFlag(Append) ||
        mode.testFlag(ExistingOnly)) {
        setErrorString(QStringLiteral("The file can only be written from its start"));
        return false;
    }
    failed_ = false;
    held_.clear();
    // A file its owner made read-only is not replaced behind the owner's back.
    if (::access(file_.Target().c_str(), F_OK) == 0 && ::access(file_.Target().c_str(), W_OK) != 0)
        return Fail(errno);
    // A folder in the file's place is never replaced: refused now, before anything is written.
    if (struct stat st{}; ::stat(file_.Target().c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return Fail(EISDIR);
    if (file_.Open() < 0)
        return Fail(errno);
    return QIODevice::open(mode);
}

void ReplacingFileDevice::close()
{
    if (isOpen())
        QIODevice::close();
    Drop();
}

void ReplacingFileDevice::Drop()
{
    file_.Discard();
    held_.clear();
}

bool ReplacingFileDevice::Fail(int error)
{
    failed_ = true;
    setErrorString(ToUi(std::strerror(error)));
    return false;
}

bool ReplacingFileDevice::flush()
{
    if (failed_ || held_.empty())
        return !failed_;
    const int error = WriteWhole(handle(), held_.data(), held_.size());
    // Dropped after a failure too: part of it may already be in the file, and a second try would
    // write that part twice.
    held_.clear();
    return error == 0 || Fail(error);
}

qint64 ReplacingFileDevice::writeData(const char *data, qint64 maxSize)
{
    if (failed_ || handle() < 0)
        return -1;
    const auto count = static_cast<size_t>(maxSize);
    const bool unbuffered = openMode().testFlag(Unbuffered);
    // Held bytes go out before new ones, or the file's order would change. With 65,000 bytes held,
    // 1,000 more pass the 65,536 limit: the 65,000 are written and the 1,000 held. A write of
    // 70,000 skips the buffer after the flush.
    if (unbuffered || held_.size() + count > PieceBytes) {
        if (!flush())
            return -1;
        if (unbuffered || count >= PieceBytes) {
            const int error = WriteWhole(handle(), data, count);
            return error == 0 ? maxSize : (Fail(error), -1);
        }
    }
    held_.append(data, count);
    return maxSize;
}

qint64 ReplacingFileDevice::readData(char *, qint64)
{
    return -1;
}

bool ReplacingFileDevice::seek(qint64 pos)
{
    // Held bytes belong at the old position, so they are written before the descriptor moves.
    if (!isOpen() || !flush() || pos < 0 || ::lseek(handle(), static_cast<off_t>(pos), SEEK_SET) < 0)
        return false;
    return QIODevice::seek(pos);
}

qint64 ReplacingFileDevice::size() const
{
    struct stat st {};
    if (handle() < 0 || ::fstat(handle(), &st) != 0)
        return 0;
    const off_t at = ::lseek(handle(), 0, SEEK_CUR);
    // Held bytes count from the descriptor's position: at 40 in a file of 100 bytes, 30 held end
    // at 70 and the size stays 100; at 100 they make it 130.
    return std::max<qint64>(st.st_size,
                            at < 0 ? 0 : static_cast<qint64>(at + static_cast<off_t>(held_.size())));
}

void ReplacingFileDevice::cancelWriting()
{
    if (!isOpen())
        return;
    failed_ = true;
    setErrorString(QStringLiteral("Writing cancelled"));
}

bool ReplacingFileDevice::commit()
{
    if (!isOpen()) {
        if (!failed_)
            setErrorString(QStringLiteral("The file is not open"));
        return false;
    }
    bool ok = flush();
    QIODevice::close();
    if (ok && !file_.Commit())
        ok = Fail(errno);
    // After a successful Commit() this finds nothing to discard; after a failed flush it removes
    // the new file.
    Drop();
    return ok;
}
