#include "core/largepages.h"

#include "core/workers.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

// Bytes of fresh memory made per job.
constexpr size_t PopulateBytes = size_t(8) << 20;

size_t Rounded(size_t bytes)
{
    return (bytes + LargePageBytes - 1) / LargePageBytes * LargePageBytes;
}

// The whole pages inside the range.
std::pair<uintptr_t, uintptr_t> WholePages(const void *data, size_t bytes)
{
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    return {(begin + page - 1) / page * page, (begin + bytes) / page * page};
}

// The pages are made in a few calls rather than one fault at a time as they are first written, and
// on all cores, since clearing fresh pages is most of the cost of filling them.
void MakePages(const void *data, size_t bytes)
{
    // Plain names: clang before 16 cannot capture structured bindings in a lambda.
    const std::pair<uintptr_t, uintptr_t> pages = WholePages(data, bytes);
    const uintptr_t from = pages.first;
    const uintptr_t to = pages.second;
    if (to <= from)
        return;
    const size_t jobs = (to - from + PopulateBytes - 1) / PopulateBytes;
    RunInOrder(
        jobs, std::min(WorkerThreads(), jobs),
        [from, to](size_t job, size_t) {
            const uintptr_t start = from + job * PopulateBytes;
            madvise(reinterpret_cast<void *>(start), std::min<uintptr_t>(PopulateBytes, to - start),
                    MADV_POPULATE_WRITE);
        },
        [](size_t, size_t) {});
}

} // namespace

void *AllocateLarge(size_t bytes)
{
    if (bytes < LargePageBytes) {
        void *block = std::malloc(std::max<size_t>(bytes, 1));
        if (!block)
            throw std::bad_alloc();
        return block;
    }
    // Mapped directly rather than through malloc, so that the memory goes back to the system when the
    // block is freed: the heap would keep it, and a second large table would need as much again.
    const size_t size = Rounded(bytes);
    void *mapped =
        mmap(nullptr, size + LargePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    // Whole large pages: the part before the first boundary and the rest after the block go back.
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + LargePageBytes - 1) / LargePageBytes * LargePageBytes;
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const uintptr_t tail = start + size + LargePageBytes - (aligned + size))
        munmap(reinterpret_cast<void *>(aligned + size), tail);
    madvise(reinterpret_cast<void *>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void *>(aligned);
}

void FreeLarge(void *block, size_t bytes)
{
    if (bytes < LargePageBytes)
        std::free(block);
    else if (block)
        munmap(block, Rounded(bytes));
}

size_t LargeBlockBytes(size_t bytes)
{
    return bytes < LargePageBytes ? bytes : Rounded(bytes);
}

void *ResizeLarge(void *block, size_t bytes, size_t newBytes, size_t keepBytes)
{
    keepBytes = std::min({keepBytes, bytes, newBytes});
    if (!block)
        return AllocateLarge(newBytes);
    if (bytes < LargePageBytes && newBytes < LargePageBytes) {
        void *resized = std::realloc(block, std::max<size_t>(newBytes, 1));
        if (!resized)
            throw std::bad_alloc();
        return resized;
    }
    if (bytes >= LargePageBytes && newBytes >= LargePageBytes) {
        const size_t from = Rounded(bytes);
        const size_t to = Rounded(newBytes);
        auto *start = static_cast<char *>(block);
        if (to <= from) {
            if (to < from)
                munmap(start + to, from - to);
            return block;
        }
        void *grown = mremap(block, from, to, 0);
        if (grown != MAP_FAILED)
            return grown;
        // No room after it: its pages go to a fresh range, aligned as AllocateLarge aligns one. A block
        // whose parts were given different page advice cannot move as one; it is copied.
        void *target = AllocateLarge(newBytes);
        grown = mremap(block, from, to, MREMAP_MAYMOVE | MREMAP_FIXED, target);
        if (grown != MAP_FAILED)
            return grown;
        FreeLarge(target, newBytes);
    }
    void *resized = AllocateLarge(newBytes);
    if (keepBytes > 0)
        std::memcpy(resized, block, keepBytes);
    FreeLarge(block, bytes);
    return resized;
}

void PreferLargePages(const void *data, size_t bytes)
{
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (begin + LargePageBytes - 1) / LargePageBytes * LargePageBytes;
    const uintptr_t last = (begin + bytes) / LargePageBytes * LargePageBytes;
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
    MakePages(data, bytes);
}

void PreferSmallPages(const void *data, size_t bytes)
{
    // Blocks from the heap are left as they are: they never get large pages.
    const auto [from, to] = WholePages(data, bytes);
    if (bytes >= LargePageBytes && to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_NOHUGEPAGE);
    MakePages(data, bytes);
}

void AvoidLargePages(const void *data, size_t bytes)
{
    const auto [from, to] = WholePages(data, bytes);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_NOHUGEPAGE);
}

void MakePagesNow(const void *data, size_t bytes)
{
    const auto [from, to] = WholePages(data, bytes);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
}

QImage LargePagePicture(QSize size)
{
    if (size.isEmpty())
        return QImage();
    // Each row starts on a cache line, so that a row can be written in whole lines.
    const size_t stride = (static_cast<size_t>(size.width()) * 4 + 63) / 64 * 64;
    const size_t bytes = stride * static_cast<size_t>(size.height());
    if (bytes < LargePageBytes)
        return QImage(size, QImage::Format_RGB32);
    struct Block {
        void *data;
        size_t bytes;
    };
    try {
        auto *block = new Block{AllocateLarge(bytes), bytes};
        return QImage(
            static_cast<uchar *>(block->data), size.width(), size.height(), static_cast<qsizetype>(stride),
            QImage::Format_RGB32,
            [](void *info) {
                const auto *b = static_cast<Block *>(info);
                FreeLarge(b->data, b->bytes);
                delete b;
            },
            block);
    } catch (const std::bad_alloc &) {
        return QImage();
    }
}
