/*
 * Keeps base_ at the start of the memory and data_ at the start of the text, so leading bytes are
 * dropped without moving any.
 */
#include "tables/textblock.h"

#include <algorithm>

TextBlock::TextBlock(size_t capacity)
{
    base_ = static_cast<char *>(AllocateLarge(capacity));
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
    // Needs the original start and full size, whatever DropFront has skipped.
    if (allocated_)
        FreeLarge(base_, capacity_);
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
