#pragma once
// A list of plain values that grows at its end, for the millions of values of a column, grid or
// selection gathered one at a time. A large list grows by moving its pages to a larger range, never by
// copying them: a list regrown by copies makes its pages two or three times over, and on a virtual
// machine making a fresh page costs more than the values written into it.
// New values are left unset: a list written in place would otherwise be written twice. Its pages are
// small ones: the values arrive by appending, a page at a time, and on a virtual machine a fresh large
// page can wait for the host long enough to make the statistics of a selection several times slower.
// The pages of a large list are made a stretch ahead of its values, in one call a stretch: a fault for
// each page as the values first reach it costs several times more, and making the whole grown range
// at once would make pages the list may never fill.

#include "core/largepages.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <class T> class GrowingArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    GrowingArray() = default;
    GrowingArray(const GrowingArray &other) { Append(other.data_, other.size_); }
    GrowingArray(GrowingArray &&other) noexcept { swap(other); }
    GrowingArray &operator=(const GrowingArray &other)
    {
        if (this != &other) {
            clear();
            Append(other.data_, other.size_);
        }
        return *this;
    }
    GrowingArray &operator=(GrowingArray &&other) noexcept
    {
        GrowingArray(std::move(other)).swap(*this);
        return *this;
    }
    ~GrowingArray()
    {
        if (data_)
            FreeLarge(data_, capacity_ * sizeof(T));
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return capacity_; }
    T *data() { return data_; }
    const T *data() const { return data_; }
    T &operator[](size_t i) { return data_[i]; }
    const T &operator[](size_t i) const { return data_[i]; }
    T *begin() { return data_; }
    T *end() { return data_ + size_; }
    const T *begin() const { return data_; }
    const T *end() const { return data_ + size_; }

    void push_back(T x)
    {
        if (size_ == ready_)
            MakeRoom(1);
        data_[size_++] = x;
    }
    // n more values, unset; returns where they start.
    T *Extend(size_t n)
    {
        if (n > ready_ - size_)
            MakeRoom(n);
        T *at = data_ + size_;
        size_ += n;
        return at;
    }
    void Append(const T *from, size_t n)
    {
        if (n > 0)
            std::memcpy(Extend(n), from, n * sizeof(T));
    }
    // New values are unset.
    void resize(size_t n)
    {
        if (n > size_)
            Extend(n - size_);
        else
            size_ = n;
    }
    void reserve(size_t n)
    {
        if (n > capacity_)
            Reallocate(n);
    }
    // Drops the first n values.
    void ErasePrefix(size_t n)
    {
        n = std::min(n, size_);
        if (n > 0 && n < size_)
            std::memmove(data_, data_ + n, (size_ - n) * sizeof(T));
        size_ -= n;
    }
    void clear() { size_ = 0; }
    // Empties the list and gives its memory back.
    void Release() { GrowingArray().swap(*this); }
    void swap(GrowingArray &other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        std::swap(ready_, other.ready_);
    }

private:
    // Pages of a large list made ahead of its values.
    static constexpr size_t MadeAheadBytes = size_t(1) << 20;

    size_t Grown(size_t atLeast) const { return std::max({atLeast, capacity_ * 2, size_t(64)}); }
    // Room for n more values whose pages are made.
    void MakeRoom(size_t n)
    {
        if (n > capacity_ - size_)
            Reallocate(Grown(size_ + n));
        if (capacity_ * sizeof(T) < LargePageBytes) {
            ready_ = capacity_;
            return;
        }
        // Up to a whole stretch past the room asked for: the stretches, like the block, lie on whole pages.
        const size_t from = std::max(size_, ready_) * sizeof(T);
        const size_t to =
            std::min(capacity_ * sizeof(T), ((size_ + n) * sizeof(T) / MadeAheadBytes + 1) * MadeAheadBytes);
        auto *bytes = reinterpret_cast<char *>(data_);
        MakePagesNow(bytes + from, to - from);
        ready_ = to / sizeof(T);
    }
    void Reallocate(size_t n)
    {
        if (n > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        data_ = static_cast<T *>(ResizeLarge(data_, capacity_ * sizeof(T), n * sizeof(T), size_ * sizeof(T)));
        // All the block holds, advised alike, so that it moves as one when it grows again.
        capacity_ = LargeBlockBytes(n * sizeof(T)) / sizeof(T);
        if (n * sizeof(T) >= LargePageBytes)
            AvoidLargePages(data_, capacity_ * sizeof(T));
        // A block that was copied rather than moved has made only the pages of its values.
        ready_ = capacity_ * sizeof(T) < LargePageBytes ? capacity_ : size_;
    }

    T *data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    size_t ready_ = 0; // values [0, ready_) have their pages made
};
