// Vertex arrays cut from large pages within a reader's scope, from the heap outside it, and the pages
// given back once the last array cut from them is freed.

#include "tables/polygon.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(VertexMemory, BlocksLiveAsLongAsTheirArrays)
{
    const size_t before = vertexmemory::BlocksHeld();
    FPOINTS fromHeap(100);
    EXPECT_EQ(vertexmemory::BlocksHeld(), before) << "no scope, no block";

    std::vector<FPOINTS> cut;
    {
        const vertexmemory::Scope scope;
        const vertexmemory::Scope nested;
        for (int i = 0; i < 3; ++i)
            cut.emplace_back(1000, FPoint(i, i));
        EXPECT_EQ(vertexmemory::BlocksHeld(), before + 1) << "small arrays share one block";
        cut.emplace_back(size_t(1) << 20); // 16 MB: a block of its own
        EXPECT_EQ(vertexmemory::BlocksHeld(), before + 2);
        FPOINTS gone(10);
    }
    EXPECT_EQ(vertexmemory::BlocksHeld(), before + 2) << "the arrays still live";
    EXPECT_EQ(cut[2][999].x, 2);

    // An array grown after the scope moves to the heap; one freed on another thread goes back the same.
    cut[0].resize(5000);
    std::thread([moved = std::move(cut[3])]() mutable { FPOINTS().swap(moved); }).join();
    EXPECT_EQ(vertexmemory::BlocksHeld(), before + 1);
    cut.clear();
    EXPECT_EQ(vertexmemory::BlocksHeld(), before) << "the last array freed gives the block back";
    fromHeap.clear();
    fromHeap.shrink_to_fit();
    EXPECT_EQ(vertexmemory::BlocksHeld(), before);
}
