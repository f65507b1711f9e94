#include "core/largepages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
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

// A block resized keeps its first bytes and is whole at its new size, from small to large and back, grown
// where it lies or moved because the next block is in the way, with its pages advised alike or not.
TEST(LargePages, ResizedBlocksKeepTheirBytes)
{
    constexpr size_t Kb = size_t(1) << 10, Mb = size_t(1) << 20;
    struct Case {
        size_t from, to;
    };
    const Case cases[] = {{100, 5 * Kb},        {5 * Kb, 100},     {Kb, 3 * Mb},       {3 * Mb, 5 * Mb},
                          {5 * Mb, 2 * Mb + 1}, {4 * Mb, 64 * Mb}, {3 * Mb, 200 * Kb}, {2 * Mb, 2 * Mb}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        auto *block = static_cast<unsigned char *>(AllocateLarge(c.from));
        for (size_t i = 0; i < c.from; ++i)
            block[i] = static_cast<unsigned char>(i * 7 + 3);
        // Advice on a part of it only, which splits the block's mapping in two.
        AvoidLargePages(block, c.from);
        // A block taken after it may well lie right behind it, so that it has to move to grow.
        void *neighbour = AllocateLarge(c.from);
        auto *resized = static_cast<unsigned char *>(ResizeLarge(block, c.from, c.to, c.from));
        FreeLarge(neighbour, c.from);
        const size_t kept = std::min(c.from, c.to);
        size_t wrong = 0;
        for (size_t i = 0; i < kept; ++i)
            wrong += resized[i] != static_cast<unsigned char>(i * 7 + 3);
        EXPECT_EQ(wrong, 0u);
        std::fill(resized, resized + c.to, static_cast<unsigned char>(1));
        EXPECT_EQ(static_cast<size_t>(std::count(resized, resized + c.to, 1)), c.to);
        FreeLarge(resized, c.to);
    }
}

// Resident and large-page kilobytes of the mapping that holds the address, from the kernel's own account.
std::pair<long, long> ResidentAndLarge(const void *address)
{
    const auto at = reinterpret_cast<uintptr_t>(address);
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    long resident = -1, large = -1;
    while (std::getline(maps, line)) {
        uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (line.find(':') > line.find(' ') && (head >> std::hex >> from >> dash >> to) && dash == '-') {
            inside = from <= at && at < to;
            continue;
        }
        std::istringstream field(line);
        std::string name;
        long kb = 0;
        if (!inside || !(field >> name >> kb))
            continue;
        if (name == "Rss:")
            resident = kb;
        else if (name == "AnonHugePages:")
            large = kb;
    }
    return {resident, large};
}

// A buffer asked for in small pages, made at once or as it is written, has every page made and none of
// them large, though the block came from the large-page allocator.
TEST(LargePages, SmallPagesStaySmall)
{
    constexpr size_t Bytes = size_t(16) << 20;
    struct Case {
        const char *name;
        void (*ask)(const void *, size_t);
        bool fill;
    };
    const Case cases[] = {{"made at once", PreferSmallPages, false},
                          {"made as written", AvoidLargePages, true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto *block = static_cast<char *>(AllocateLarge(Bytes));
        k.ask(block, Bytes);
        if (k.fill)
            std::fill(block, block + Bytes, char(0));
        const auto [resident, large] = ResidentAndLarge(block);
        EXPECT_GE(resident, static_cast<long>(Bytes >> 10));
        EXPECT_EQ(large, 0);
        EXPECT_TRUE(std::all_of(block, block + Bytes, [](char c) { return c == 0; }));
        FreeLarge(block, Bytes);
    }
}

} // namespace
