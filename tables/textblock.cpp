#include "tables/textblock.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace {

constexpr size_t LargePage = size_t(2) << 20;

} // namespace

void PreferLargePages(const void *data, size_t bytes)
{
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (begin + LargePage - 1) / LargePage * LargePage;
    const uintptr_t last = (begin + bytes) / LargePage * LargePage;
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
}

TextBlock::TextBlock(size_t capacity)
{
    const size_t rounded = (std::max<size_t>(capacity, 1) + LargePage - 1) / LargePage * LargePage;
    if (capacity >= 2 * LargePage) {
        base_ = static_cast<char *>(std::aligned_alloc(LargePage, rounded));
        if (base_)
            madvise(base_, rounded, MADV_HUGEPAGE);
    } else {
        base_ = static_cast<char *>(std::malloc(std::max<size_t>(capacity, 1)));
    }
    if (!base_)
        throw std::bad_alloc();
    allocated_ = true;
    data_ = base_;
    capacity_ = capacity;
}

TextBlock::TextBlock(std::string text) : own_(std::move(text))
{
    base_ = data_ = own_.data();
    size_ = capacity_ = own_.size();
}

TextBlock::~TextBlock()
{
    if (allocated_)
        std::free(base_);
}

void TextBlock::SetSize(size_t size)
{
    size_ = std::min(size, capacity());
}

void TextBlock::DropFront(size_t count)
{
    count = std::min(count, size_);
    data_ += count;
    size_ -= count;
}
