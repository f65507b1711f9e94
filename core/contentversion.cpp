/*
 * Tells whether files still hold the bytes they held when a ContentVersion was taken, and words
 * the difference for the user. Of records a version and a digest for each file; Change compares
 * the present versions with these and reads a file again only when the version alone cannot
 * decide. FileDigest feeds a file through Digest in large pieces, whole stripes first and the
 * remainder in Finish. Change updates its entries as it goes, so that the next call can skip work
 * already done.
 */
#include "core/contentversion.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// A 64-bit multiply-rotate digest over four lanes of 8 bytes, so that a table of a gigabyte is digested
// in a small part of the time its load takes. Only this program compares the digests; none is stored.
class Digest {
public:
    // Four lanes of 8 bytes each.
    static constexpr size_t Stripe = 32;

    // Whole stripes only: bytes is a multiple of Stripe.
    void Stripes(const unsigned char *data, size_t bytes)
    {
        // The lanes in locals: stores through the byte pointer could otherwise alias them.
        std::uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
        // Each pass loads a full 32 bytes, so a length that is not a multiple of Stripe would read
        // past the end.
        for (size_t at = 0; at < bytes; at += Stripe) {
            a = Round(a, Load(data + at));
            b = Round(b, Load(data + at + 8));
            c = Round(c, Load(data + at + 16));
            d = Round(d, Load(data + at + 24));
        }
        lanes_[0] = a;
        lanes_[1] = b;
        lanes_[2] = c;
        lanes_[3] = d;
        total_ += bytes;
    }

    // The digest once the last bytes (fewer than a stripe's) are added.
    std::uint64_t Finish(const unsigned char *tail, size_t bytes) const
    {
        // The rotations differ from lane to lane, so the same value counts differently depending
        // on the lane it is in.
        std::uint64_t h =
            Rotate(lanes_[0], 1) + Rotate(lanes_[1], 7) + Rotate(lanes_[2], 12) + Rotate(lanes_[3], 18);
        for (const std::uint64_t lane : lanes_)
            h = (h ^ Round(0, lane)) * Prime1 + Prime4;
        // total_ holds only the striped bytes; adding the tail's makes the full length part of the
        // digest.
        h += total_ + bytes;
        size_t at = 0;
        // A tail of 13 bytes is taken as one 8-byte word and then five single bytes.
        for (; at + 8 <= bytes; at += 8)
            h = Rotate(h ^ Round(0, Load(tail + at)), 27) * Prime1 + Prime4;
        for (; at < bytes; ++at)
            h = Rotate(h ^ (tail[at] * Prime5), 11) * Prime1;
        // The shifts carry high bits down and the multiplications carry low bits up, so that each
        // part of the input can affect the whole result.
        h ^= h >> 33;
        h *= Prime2;
        h ^= h >> 29;
        h *= Prime3;
        return h ^ (h >> 32);
    }

private:
    static constexpr std::uint64_t Prime1 = 0x9E3779B185EBCA87ULL;
    static constexpr std::uint64_t Prime2 = 0xC2B2AE3D27D4EB4FULL;
    static constexpr std::uint64_t Prime3 = 0x165667B19E3779F9ULL;
    static constexpr std::uint64_t Prime4 = 0x85EBCA77C2B2AE63ULL;
    static constexpr std::uint64_t Prime5 = 0x27D4EB2F165667C5ULL;

    // bits must lie between 1 and 63: with 0, the right shift would be by 64, which is undefined.
    static std::uint64_t Rotate(std::uint64_t v, int bits) { return (v << bits) | (v >> (64 - bits)); }
    static std::uint64_t Load(const unsigned char *p)
    {
        // Copied rather than read through a cast pointer, since a tail or buffer position need not
        // be aligned for a 64-bit value.
        std::uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static std::uint64_t Round(std::uint64_t acc, std::uint64_t lane)
    {
        return Rotate(acc + lane * Prime2, 31) * Prime1;
    }

    std::uint64_t lanes_[4] = {Prime1 + Prime2, Prime2, 0, 0 - Prime1};
    std::uint64_t total_ = 0;
};

std::string Words(std::int64_t ns)
{
    const time_t seconds = static_cast<time_t>(ns / 1000000000);
    std::tm local{};
    // A time that cannot be turned into a calendar date is still reported, as its plain count of
    // nanoseconds.
    if (::localtime_r(&seconds, &local) == nullptr)
        return std::to_string(ns) + " ns";
    char text[32];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text, n);
}

// The time of modification then and now, to the millisecond where the seconds alone do not tell them apart.
std::string TimesChanged(std::int64_t then, std::int64_t now)
{
    std::string a = Words(then), b = Words(now);
    if (a == b) {
        const auto millis = [](std::int64_t ns) {
            char text[8];
            // 1234567890 ns is 1234 ms, which leaves ".234" to follow the seconds.
            std::snprintf(text, sizeof text, ".%03d", static_cast<int>((ns / 1000000) % 1000));
            return std::string(text);
        };
        a += millis(then);
        b += millis(now);
    }
    return "its time of modification was " + a + " when it was loaded and is now " + b;
}

std::string Describe(const FileVersion &then, const FileVersion &now)
{
    // A negative size stands for no file. These two cases come first so that such a size is never
    // printed as a number of bytes.
    if (now.size < 0)
        return "it is no longer there as a file";
    if (then.size < 0)
        return "it was not there as a file when the table was loaded";
    if (now.size != then.size)
        return "its size was " + std::to_string(then.size) + " bytes when it was loaded and is now " +
               std::to_string(now.size) + " bytes";
    return TimesChanged(then.modifiedNs, now.modifiedNs);
}

} // namespace

std::optional<std::uint64_t> FileDigest(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // A piece small enough to stay in the processor's cache between the read and the digest.
    constexpr size_t Piece = size_t(256) << 10;
    // A full piece must split into whole stripes (262144 / 32 = 8192), as only the last piece may
    // leave a tail.
    static_assert(Piece % Digest::Stripe == 0);
    std::vector<unsigned char> buffer(Piece);
    Digest digest;
    for (;;) {
        size_t filled = 0;
        // read may return less than was asked for, so the piece is filled in a loop; a short piece
        // then means the end of the file and nothing else.
        while (filled < Piece) {
            const ssize_t got = ::read(fd, buffer.data() + filled, Piece - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                ::close(fd);
                return std::nullopt;
            }
            if (got == 0)
                break;
            filled += static_cast<size_t>(got);
        }
        // For a file of 300010 bytes the second piece holds 37866: 37856 go in as stripes and 10
        // are left for Finish. A file that ends exactly on a piece takes one more pass, with
        // nothing in it.
        const size_t whole = filled - filled % Digest::Stripe;
        digest.Stripes(buffer.data(), whole);
        if (filled < Piece) {
            ::close(fd);
            return digest.Finish(buffer.data() + whole, filled - whole);
        }
    }
}

ContentVersion ContentVersion::Of(const std::vector<std::string> &files)
{
    ContentVersion taken;
    // Braced values are evaluated left to right, so the version is taken before the digest, and a
    // write between the two shows later as a moved version.
    for (const std::string &file : files)
        taken.entries_.push_back({file, FileVersionOf(file), FileDigest(file), std::nullopt, false});
    return taken;
}

std::optional<ContentChange> ContentVersion::Change()
{
    for (Entry &e : entries_) {
        const FileVersion now = FileVersionOf(e.path);
        if (now == e.version)
            continue;
        // A different size or time settles it without reading the file, even if the bytes happen
        // to be the same.
        if (now.size != e.version.size || now.modifiedNs != e.version.modifiedNs)
            return ContentChange{e.path, Describe(e.version, now)};
        // An empty differing is unequal to any version, so the first look at a moved version reads
        // the file; later looks at that same version reuse the answer.
        if (now != e.differing) {
            const std::optional<std::uint64_t> digest = FileDigest(e.path);
            // e.digest is tested first because two empty digests compare equal, and a file
            // unreadable both times would otherwise pass as unchanged.
            if (e.digest && digest == e.digest) {
                // Only its permissions, owner, links or place changed: the bytes read are still its bytes.
                e.version = now;
                continue;
            }
            // e.version stays as it was, so the file goes on being reported until it changes again
            // or its bytes match.
            e.differing = now;
            e.unreadable = !digest;
        }
        // Without a digest from the start there is nothing to compare with, so a moved version is
        // reported even if the file can be read now.
        if (!e.digest)
            return ContentChange{e.path, "its contents could not be read when it was loaded"};
        if (e.unreadable)
            return ContentChange{e.path, "it can no longer be read"};
        return ContentChange{e.path, "its contents differ from those loaded, though its size and time of "
                                     "modification are as they were"};
    }
    return std::nullopt;
}

std::vector<FileVersion> ContentVersion::VersionsNow() const
{
    // Looked up afresh in the order of the entries, which stay as they are, so this does not
    // affect what Change reports.
    std::vector<FileVersion> versions;
    for (const Entry &e : entries_)
        versions.push_back(FileVersionOf(e.path));
    return versions;
}
