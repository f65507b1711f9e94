#include "core/growingarray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace {

// Lists of several large pages grown every way the callers grow them, each step after another kind:
// each value stays where it was put, and a list written to its last value never writes past its memory
// (the sanitizers and the page protection stop the run). The pages of a large list are made ahead of
// its values, so each step checks that a list moved, copied, swapped, cut or refilled still knows how
// far its pages reach.
TEST(GrowingArray, ValuesStayPutThroughEveryWayOfGrowing)
{
    constexpr size_t Many = 1'500'000; // 12 MB of values, past several doublings of large blocks
    const auto value = [](size_t i) { return static_cast<int64_t>(i * 7 + 3); };
    const auto pushTo = [&](GrowingArray<int64_t> &list, size_t n) {
        for (size_t i = list.size(); i < n; ++i)
            list.push_back(value(i));
    };
    const auto extendTo = [&](GrowingArray<int64_t> &list, size_t n, size_t block) {
        while (list.size() < n) {
            const size_t from = list.size();
            const size_t count = std::min(block, n - from);
            int64_t *at = list.Extend(count);
            for (size_t k = 0; k < count; ++k)
                at[k] = value(from + k);
        }
    };
    struct Case {
        const char *what;
        std::function<void(GrowingArray<int64_t> &)> grow;
    };
    const Case cases[] = {
        {"added one at a time", [&](GrowingArray<int64_t> &list) { pushTo(list, Many); }},
        {"extended by blocks of odd sizes", [&](GrowingArray<int64_t> &list) { extendTo(list, Many, 4099); }},
        {"extended past a large page at once, then added",
         [&](GrowingArray<int64_t> &list) {
             extendTo(list, 600'000, 600'000);
             pushTo(list, Many);
         }},
        {"reserved, then added past the reserve",
         [&](GrowingArray<int64_t> &list) {
             list.reserve(Many / 3);
             pushTo(list, Many);
         }},
        {"copied from a large list, then added",
         [&](GrowingArray<int64_t> &list) {
             GrowingArray<int64_t> first;
             pushTo(first, Many / 2);
             list = first;
             pushTo(list, Many);
         }},
        {"swapped with a small list, then both added",
         [&](GrowingArray<int64_t> &list) {
             GrowingArray<int64_t> small;
             pushTo(small, 10);
             pushTo(list, Many / 2);
             list.swap(small);
             pushTo(small, Many);
             pushTo(list, Many);
             EXPECT_EQ(small.size(), Many);
             for (size_t i = 0; i < Many; i += 4093)
                 ASSERT_EQ(small[i], value(i)) << i;
         }},
        {"cut back and cleared, then added",
         [&](GrowingArray<int64_t> &list) {
             pushTo(list, Many / 2);
             list.resize(1000);
             pushTo(list, Many / 3);
             list.clear();
             pushTo(list, Many);
         }},
        {"its head dropped, then added",
         [&](GrowingArray<int64_t> &list) {
             pushTo(list, Many / 2);
             list.ErasePrefix(Many / 2);
             pushTo(list, Many);
         }},
        {"moved out and refilled",
         [&](GrowingArray<int64_t> &list) {
             pushTo(list, Many / 2);
             GrowingArray<int64_t> taken(std::move(list));
             EXPECT_EQ(taken.size(), Many / 2);
             list = GrowingArray<int64_t>();
             pushTo(list, Many);
         }},
    };
    for (const Case &c : cases) {
        GrowingArray<int64_t> list;
        c.grow(list);
        ASSERT_EQ(list.size(), Many) << c.what;
        size_t wrong = 0;
        for (size_t i = 0; i < Many; ++i)
            wrong += list[i] != value(i);
        EXPECT_EQ(wrong, 0u) << c.what;
        // The last value written goes where the list says its memory ends.
        list.resize(list.capacity());
        list[list.size() - 1] = -1;
    }
}

} // namespace
