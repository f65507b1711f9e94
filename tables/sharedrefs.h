#pragma once
// A list of references (offsets or slot numbers) that two holders can share until one of them changes
// it: a table's rows start as the very references of its lines, so a large file does not pay for them
// twice.

#include "core/largepages.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class SharedRefs {
public:
    // A large table holds millions of references: they take large pages.
    using Refs = std::vector<uint64_t, LargePageAllocator<uint64_t>>;

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    uint64_t operator[](size_t i) const { return (*refs_)[i]; }

    // The first count references of other, shared.
    void ShareFrom(const SharedRefs &other, size_t count)
    {
        refs_ = other.refs_;
        count_ = std::min(count, other.count_);
    }
    // Takes a list of references made elsewhere.
    void adopt(Refs &&refs)
    {
        count_ = refs.size();
        refs_ = std::make_shared<Refs>(std::move(refs));
    }
    void clear()
    {
        refs_ = std::make_shared<Refs>();
        count_ = 0;
    }
    void reserve(size_t n) { Own().reserve(n); }
    void push_back(uint64_t ref)
    {
        Own().push_back(ref);
        ++count_;
    }
    void set(size_t i, uint64_t ref) { Own()[i] = ref; }
    void insert(size_t i, uint64_t ref)
    {
        auto &refs = Own();
        refs.insert(refs.begin() + static_cast<std::ptrdiff_t>(i), ref);
        ++count_;
    }
    void erase(size_t first, size_t count)
    {
        auto &refs = Own();
        refs.erase(refs.begin() + static_cast<std::ptrdiff_t>(first),
                   refs.begin() + static_cast<std::ptrdiff_t>(first + count));
        count_ -= count;
    }
    template <class Fn> void for_range(size_t first, size_t count, Fn &&fn) const
    {
        for (size_t i = first; i < first + count; ++i)
            fn((*refs_)[i]);
    }

private:
    // The list to change: a copy of its own once it is shared.
    Refs &Own()
    {
        if (refs_.use_count() > 1 || refs_->size() != count_)
            refs_ =
                std::make_shared<Refs>(refs_->begin(), refs_->begin() + static_cast<std::ptrdiff_t>(count_));
        return *refs_;
    }

    std::shared_ptr<Refs> refs_ = std::make_shared<Refs>();
    size_t count_ = 0;
};
