#include "core/largepages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

// Large blocks asked for in mixed sizes, after others were freed: each block handed out must be whole
// (writable to its last byte) and apart from every other block in use, whatever was freed before.
TEST(LargePages, BlocksServedAgainStayWholeAndApart)
{
    constexpr size_t Mb = size_t(1) << 20;
    for (const size_t spare : {10 * Mb, 3 * Mb})
        FreeLarge(AllocateLarge(spare), spare);
    const size_t sizes[] = {4 * Mb, 3 * Mb, 6 * Mb, 2 * Mb + 1, 10 * Mb, 5 * Mb};
    for (int round = 0; round < 2; ++round) {
        std::vector<std::pair<char *, size_t>> blocks;
        for (const size_t bytes : sizes) {
            auto *block = static_cast<char *>(AllocateLarge(bytes));
            std::fill(block, block + bytes, static_cast<char>(blocks.size() + 1));
            blocks.emplace_back(block, bytes);
        }
        for (size_t k = 0; k < blocks.size(); ++k) {
            const auto [block, bytes] = blocks[k];
            EXPECT_TRUE(
                std::all_of(block, block + bytes, [k](char c) { return c == static_cast<char>(k + 1); }))
                << "round " << round << ", block " << k;
        }
        for (const auto &[block, bytes] : blocks)
            FreeLarge(block, bytes);
    }
}

} // namespace
