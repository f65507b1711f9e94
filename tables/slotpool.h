#pragma once
// Values kept in numbered slots; a freed slot is reused, so that lists which refer to values by slot
// number stay small while lines and rows are edited.

#include <cstdint>
#include <utility>
#include <vector>

template <class T> class SlotPool {
public:
    uint64_t Put(T value)
    {
        if (!free_.empty()) {
            const uint64_t slot = free_.back();
            free_.pop_back();
            values_[slot] = std::move(value);
            return slot;
        }
        values_.push_back(std::move(value));
        return values_.size() - 1;
    }
    void Free(uint64_t slot)
    {
        T().swap(values_[slot]);
        free_.push_back(slot);
    }
    T &operator[](uint64_t slot) { return values_[slot]; }
    // Slots in use.
    size_t Count() const { return values_.size() - free_.size(); }
    const T &operator[](uint64_t slot) const { return values_[slot]; }
    void Clear()
    {
        values_.clear();
        free_.clear();
    }

private:
    std::vector<T> values_;
    std::vector<uint64_t> free_;
};
