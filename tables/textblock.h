#pragma once
// A block of text held once and shared by the lines and rows that point into it.

#include "core/largepages.h"

#include <cstddef>
#include <string>
#include <string_view>

class TextBlock {
public:
    // Room for capacity bytes, not yet filled. A large block takes large memory pages: on some
    // machines filling fresh memory page by page costs more than reading the file into it.
    explicit TextBlock(size_t capacity);
    explicit TextBlock(std::string text);
    ~TextBlock();
    TextBlock(const TextBlock &) = delete;
    TextBlock &operator=(const TextBlock &) = delete;

    char *data() { return data_; }
    const char *data() const { return data_; }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_ - static_cast<size_t>(data_ - base_); }
    // The bytes filled so far (at most the capacity).
    void SetSize(size_t size);
    // Leaves out the first bytes (a byte-order mark).
    void DropFront(size_t count);
    std::string_view View() const { return {data_, size_}; }

private:
    std::string own_;
    char *base_ = nullptr;
    char *data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    bool allocated_ = false;
};
