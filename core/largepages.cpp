#include "core/largepages.h"

#include "core/workers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Bytes of fresh memory made per job.
constexpr size_t PopulateBytes = size_t(8) << 20;

size_t Rounded(size_t bytes)
{
    return (bytes + LargePageBytes - 1) / LargePageBytes * LargePageBytes;
}

} // namespace

void *AllocateLarge(size_t bytes)
{
    void *block = nullptr;
    if (bytes >= LargePageBytes) {
        block = std::aligned_alloc(LargePageBytes, Rounded(bytes));
        if (block)
            madvise(block, Rounded(bytes), MADV_HUGEPAGE);
    } else {
        block = std::malloc(std::max<size_t>(bytes, 1));
    }
    if (!block)
        throw std::bad_alloc();
    return block;
}

void FreeLarge(void *block, size_t)
{
    std::free(block);
}

void PreferLargePages(const void *data, size_t bytes)
{
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (begin + LargePageBytes - 1) / LargePageBytes * LargePageBytes;
    const uintptr_t last = (begin + bytes) / LargePageBytes * LargePageBytes;
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
    // The pages are made in a few calls rather than one fault at a time as they are first written, and
    // on all cores, since clearing fresh pages is most of the cost of filling them.
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t from = (begin + page - 1) / page * page;
    const uintptr_t to = (begin + bytes) / page * page;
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
