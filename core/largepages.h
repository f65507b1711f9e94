#pragma once
// Memory for large arrays (a file's text, a column's values, a table's row offsets) in 2 MB pages.
// Some machines, virtual ones above all, pay dearly for each 4 KB page the first time it is written:
// filling a large array page by page can then cost more than the work that fills it.

#include <cstddef>
#include <new>

class QImage;
class QSize;

// Blocks at least this large are taken from large pages.
inline constexpr size_t LargePageBytes = size_t(2) << 20;

// bytes of memory, aligned to the large pages when it is a large block; throws std::bad_alloc.
void *AllocateLarge(size_t bytes);
// Returns a block from AllocateLarge of the same size.
void FreeLarge(void *block, size_t bytes);
// The bytes a block from AllocateLarge of the given size holds: a large block fills whole large pages.
size_t LargeBlockBytes(size_t bytes);
// A block from AllocateLarge (or null) of bytes made newBytes long, its first keepBytes kept; throws
// std::bad_alloc. A large block keeps its pages, and their advice: they are moved, never copied, so
// growing a large array costs neither a copy nor a second making of its pages.
void *ResizeLarge(void *block, size_t bytes, size_t newBytes, size_t keepBytes);

// Asks for large memory pages for the whole 2 MB pages inside the range, and makes the range's pages
// at once, on all cores, for a large buffer that is about to be filled.
void PreferLargePages(const void *data, size_t bytes);
// Makes the range's pages at once, on all cores, as 4 KB pages: for a large buffer written once and then
// read, where the speed large pages give later reads does not pay for their making. A fresh large page
// may wait long for the memory to be gathered for it; a small one never does.
void PreferSmallPages(const void *data, size_t bytes);
// Lets the pages of the range that are not made yet be small ones.
void AvoidLargePages(const void *data, size_t bytes);
// Makes the whole pages inside the range now, on this thread, in one call: for a part of a buffer that
// is about to be filled while the part is still in the cache. A fault for each page costs more.
void MakePagesNow(const void *data, size_t bytes);

// A picture of 32-bit pixels (QImage::Format_RGB32) to draw on, its pixels in large pages when it
// fills one or more, each row then starting on 64 bytes; a null picture when there is no memory for it. The
// pixels are made as they are first written, so a canvas cleared before it is drawn on costs little more than
// the clearing.
QImage LargePagePicture(QSize size);

// A standard allocator that takes large blocks from AllocateLarge.
template <class T> struct LargePageAllocator {
    using value_type = T;
    LargePageAllocator() = default;
    template <class U> LargePageAllocator(const LargePageAllocator<U> &) {}
    T *allocate(size_t n)
    {
        if (n > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T *>(AllocateLarge(n * sizeof(T)));
    }
    void deallocate(T *block, size_t n) { FreeLarge(block, n * sizeof(T)); }
    template <class U> bool operator==(const LargePageAllocator<U> &) const { return true; }
};
