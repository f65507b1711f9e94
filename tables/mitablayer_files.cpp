// The files GDAL writes a table into, through a cache of blocks in memory: the MapInfo driver reads,
// seeks and writes a few hundred bytes at a time, three system calls and more for every feature, which
// on a table of a million points costs more than everything else. A few MB of blocks per file take
// nearly all of them; the bytes on disk are the same.

#include "tables/mitablayer_files.h"

#include <cpl_vsi.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr const char *Prefix = "/vsikorvelblocks/";
constexpr size_t BlockBytes = 16 * 1024;
constexpr size_t BlocksKept = 64; // 1 MB a file

// Files whose blocks could not all be written, with the reason, until their table asks.
std::mutex FailedMutex;
std::map<std::string, std::string> &FailedFiles()
{
    static std::map<std::string, std::string> failed;
    return failed;
}

struct Block {
    std::vector<char> bytes = std::vector<char>(BlockBytes);
    bool dirty = false;
    size_t dirtyFrom = BlockBytes, dirtyTo = 0; // the part written since it was last stored
    std::list<uint64_t>::iterator used;         // place in the order of use
};

class BlockFile {
public:
    BlockFile(int fd, std::string path, uint64_t size) : fd_(fd), path_(std::move(path)), size_(size) {}
    ~BlockFile() { Close(); }

    size_t Read(char *out, size_t bytes)
    {
        const size_t wanted = bytes;
        bytes = pos_ < size_ ? static_cast<size_t>(std::min<uint64_t>(bytes, size_ - pos_)) : 0;
        const size_t read = Walk(bytes, [out](Block &block, size_t offset, size_t done, size_t n) {
            std::memcpy(out + done, block.bytes.data() + offset, n);
        });
        if (read < wanted)
            eof_ = true;
        return read;
    }

    size_t Write(const char *in, size_t bytes)
    {
        return Walk(bytes, [this, in](Block &block, size_t offset, size_t done, size_t n) {
            std::memcpy(block.bytes.data() + offset, in + done, n);
            block.dirty = true;
            block.dirtyFrom = std::min(block.dirtyFrom, offset);
            block.dirtyTo = std::max(block.dirtyTo, offset + n);
            size_ = std::max<uint64_t>(size_, pos_ + n);
        });
    }

    int Seek(uint64_t offset, int whence)
    {
        pos_ = whence == SEEK_END ? size_ + offset : whence == SEEK_CUR ? pos_ + offset : offset;
        eof_ = false;
        return 0;
    }

    uint64_t Tell() const { return pos_; }
    bool Eof() const { return eof_; }
    uint64_t Size() const { return size_; }
    bool Failed() const { return failed_; }

    bool Flush()
    {
        for (auto &[index, block] : blocks_)
            if (block.dirty && !Store(index, block))
                return false;
        return !failed_;
    }

    bool Truncate(uint64_t size)
    {
        if (!Flush() || ::ftruncate(fd_, static_cast<off_t>(size)) != 0)
            return Fail(errno);
        for (auto it = blocks_.begin(); it != blocks_.end();)
            if (it->first * BlockBytes >= size) {
                order_.erase(it->second.used);
                it = blocks_.erase(it);
            } else {
                // The part past the new end reads as zeros should the file grow again.
                if (const uint64_t end = it->first * BlockBytes + BlockBytes; end > size)
                    std::fill(it->second.bytes.end() - static_cast<ptrdiff_t>(end - size),
                              it->second.bytes.end(), 0);
                ++it;
            }
        size_ = stored_ = size;
        return true;
    }

    bool Close()
    {
        if (fd_ < 0)
            return !failed_;
        bool ok = Flush();
        if (::close(fd_) != 0)
            ok = Fail(errno);
        fd_ = -1;
        blocks_.clear();
        order_.clear();
        if (!ok) {
            const std::lock_guard lock(FailedMutex);
            FailedFiles().emplace(path_, std::strerror(error_));
        }
        return ok;
    }

    const std::string &Path() const { return path_; }

private:
    // Goes through the blocks of bytes from the position on; how many were gone through.
    template <typename Step> size_t Walk(size_t bytes, const Step &step)
    {
        size_t done = 0;
        while (done < bytes) {
            Block *block = At(pos_ / BlockBytes);
            if (!block)
                break;
            const size_t offset = pos_ % BlockBytes, n = std::min(bytes - done, BlockBytes - offset);
            step(*block, offset, done, n);
            done += n;
            pos_ += n;
        }
        return done;
    }

    // The block, read from the file when it holds any of it; null when the file could not be read.
    Block *At(uint64_t index)
    {
        if (auto it = blocks_.find(index); it != blocks_.end()) {
            order_.splice(order_.end(), order_, it->second.used);
            return &it->second;
        }
        if (blocks_.size() >= BlocksKept) {
            const uint64_t oldest = order_.front();
            Block &gone = blocks_.at(oldest);
            if (gone.dirty && !Store(oldest, gone))
                return nullptr;
            order_.pop_front();
            blocks_.erase(oldest);
        }
        Block block;
        const uint64_t start = index * BlockBytes;
        if (start < stored_) {
            const size_t wanted = static_cast<size_t>(std::min<uint64_t>(BlockBytes, stored_ - start));
            size_t got = 0;
            while (got < wanted) {
                const ssize_t n =
                    ::pread(fd_, block.bytes.data() + got, wanted - got, static_cast<off_t>(start + got));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                got += static_cast<size_t>(n);
            }
        }
        order_.push_back(index);
        block.used = std::prev(order_.end());
        return &blocks_.emplace(index, std::move(block)).first->second;
    }

    // The part of a block written since it was last stored, and what lies between it and the file on disk.
    bool Store(uint64_t index, Block &block)
    {
        const uint64_t start = index * BlockBytes;
        const size_t end =
            static_cast<size_t>(std::min<uint64_t>(BlockBytes, size_ > start ? size_ - start : 0));
        size_t put = std::min<size_t>(block.dirtyFrom, stored_ > start ? stored_ - start : 0);
        const size_t bytes = std::min(end, std::max(block.dirtyTo, put));
        while (put < bytes) {
            const ssize_t n =
                ::pwrite(fd_, block.bytes.data() + put, bytes - put, static_cast<off_t>(start + put));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return Fail(n < 0 ? errno : ENOSPC);
            put += static_cast<size_t>(n);
        }
        block.dirty = false;
        block.dirtyFrom = BlockBytes;
        block.dirtyTo = 0;
        stored_ = std::max<uint64_t>(stored_, start + bytes);
        return true;
    }

    bool Fail(int error)
    {
        if (!failed_)
            error_ = error;
        failed_ = true;
        errno = error;
        return false;
    }

    int fd_;
    std::string path_;
    uint64_t size_;
    uint64_t stored_ = size_; // how far the file on disk reaches
    uint64_t pos_ = 0;
    bool eof_ = false;
    bool failed_ = false;
    int error_ = 0;
    std::map<uint64_t, Block> blocks_;
    std::list<uint64_t> order_; // least recently used first
};

// Open files by name: a file asked about while it is written has the size of what is written so far.
std::mutex OpenMutex;
std::unordered_multimap<std::string, BlockFile *> &OpenFiles()
{
    static std::unordered_multimap<std::string, BlockFile *> open;
    return open;
}

// The file's own path, with or without the prefix: only absolute paths are given out.
std::string Local(const char *name)
{
    const std::string path(name);
    if (path.rfind(Prefix, 0) == 0)
        return path.substr(std::strlen(Prefix) - 1);
    return path.empty() || path[0] != '/' ? '/' + path : path;
}

void *Open(void *, const char *name, const char *access)
{
    const std::string path = Local(name);
    const std::string mode(access ? access : "r");
    const bool plus = mode.find('+') != std::string::npos;
    int flags = O_CLOEXEC;
    if (mode[0] == 'w')
        flags |= O_CREAT | O_TRUNC | O_RDWR;
    else if (mode[0] == 'a')
        flags |= O_CREAT | O_RDWR;
    else
        flags |= plus ? O_RDWR : O_RDONLY;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return nullptr;
    }
    auto *file = new BlockFile(fd, path, static_cast<uint64_t>(st.st_size));
    if (mode[0] == 'a')
        file->Seek(0, SEEK_END);
    const std::lock_guard lock(OpenMutex);
    OpenFiles().emplace(path, file);
    return file;
}

int Stat(void *, const char *name, VSIStatBufL *out, int)
{
    const std::string path = Local(name);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    std::memset(out, 0, sizeof *out);
    out->st_mode = st.st_mode;
    out->st_size = st.st_size;
    out->st_mtime = st.st_mtime;
    const std::lock_guard lock(OpenMutex);
    if (auto it = OpenFiles().find(path); it != OpenFiles().end())
        out->st_size = static_cast<off_t>(it->second->Size());
    return 0;
}

int Close(void *handle)
{
    auto *file = static_cast<BlockFile *>(handle);
    {
        const std::lock_guard lock(OpenMutex);
        auto [first, last] = OpenFiles().equal_range(file->Path());
        for (auto it = first; it != last; ++it)
            if (it->second == file) {
                OpenFiles().erase(it);
                break;
            }
    }
    const bool ok = file->Close();
    delete file;
    return ok ? 0 : -1;
}

} // namespace

std::string BlockCachedPath(const std::string &path)
{
    static std::once_flag once;
    std::call_once(once, [] {
        VSIFilesystemPluginCallbacksStruct *calls = VSIAllocFilesystemPluginCallbacksStruct();
        calls->open = Open;
        calls->stat = Stat;
        calls->close = Close;
        calls->read = [](void *f, void *buffer, size_t size, size_t count) -> size_t {
            return size == 0
                       ? 0
                       : static_cast<BlockFile *>(f)->Read(static_cast<char *>(buffer), size * count) / size;
        };
        calls->write = [](void *f, const void *buffer, size_t size, size_t count) -> size_t {
            return size == 0
                       ? 0
                       : static_cast<BlockFile *>(f)->Write(static_cast<const char *>(buffer), size * count) /
                             size;
        };
        calls->seek = [](void *f, vsi_l_offset offset, int whence) {
            return static_cast<BlockFile *>(f)->Seek(offset, whence);
        };
        calls->tell = [](void *f) -> vsi_l_offset { return static_cast<BlockFile *>(f)->Tell(); };
        calls->eof = [](void *f) { return static_cast<BlockFile *>(f)->Eof() ? 1 : 0; };
        calls->flush = [](void *f) {
            // The driver flushes after every record; only another handle on the file needs to see it.
            auto *file = static_cast<BlockFile *>(f);
            const std::lock_guard lock(OpenMutex);
            if (OpenFiles().count(file->Path()) < 2)
                return file->Failed() ? -1 : 0;
            return file->Flush() ? 0 : -1;
        };
        calls->truncate = [](void *f, vsi_l_offset size) {
            return static_cast<BlockFile *>(f)->Truncate(size) ? 0 : -1;
        };
        calls->unlink = [](void *, const char *name) { return ::unlink(Local(name).c_str()); };
        calls->rename = [](void *, const char *from, const char *to) {
            return ::rename(Local(from).c_str(), Local(to).c_str());
        };
        calls->mkdir = [](void *, const char *name, long mode) {
            return ::mkdir(Local(name).c_str(), static_cast<mode_t>(mode));
        };
        calls->rmdir = [](void *, const char *name) { return ::rmdir(Local(name).c_str()); };
        VSIInstallPluginHandler(Prefix, calls);
        VSIFreeFilesystemPluginCallbacksStruct(calls);
    });
    // The prefix's own last slash is the absolute path's first.
    return std::string(Prefix, std::strlen(Prefix) - 1) + std::filesystem::absolute(path).string();
}

bool BlockCachedWritesFailed(const std::string &base, std::string &reason)
{
    const std::string path = std::filesystem::absolute(base).string();
    const std::lock_guard lock(FailedMutex);
    bool failed = false;
    for (auto it = FailedFiles().lower_bound(path);
         it != FailedFiles().end() && it->first.rfind(path, 0) == 0;) {
        if (!failed)
            reason = "cannot write " + it->first + ": " + it->second;
        failed = true;
        it = FailedFiles().erase(it);
    }
    return failed;
}
