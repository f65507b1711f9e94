/*
 * Cuts the vertex arrays made within a scope from large blocks and counts how many arrays of each
 * block are still live. Allocate moves the block's used mark forward, and freed space is not cut
 * again: the block goes back as a whole. Each thread cuts from its own block, but all blocks stand
 * in one locked map, because an array may be freed on another thread. A block is released once it
 * has no live array and no scope cuts from it, whichever ends last.
 */
#include "tables/vertexmemory.h"

#include "core/largepages.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

// Large pages are taken this many at a time.
constexpr size_t VertexBlockBytes = 4 * LargePageBytes;
constexpr size_t VertexAlignment = alignof(std::max_align_t);

struct VertexBlock {
    char *base = nullptr;
    size_t size = 0;
    size_t used = 0;
    size_t live = 0;      // arrays cut from it and not yet freed
    bool cutting = false; // a scope still cuts from it
};

std::mutex vertexBlocksMutex;
std::map<uintptr_t, VertexBlock> vertexBlocks; // by base address
std::atomic<size_t> vertexBlockCount{0};

thread_local int vertexScopes = 0;
thread_local VertexBlock *vertexCutting = nullptr;

// Under the lock: returns a block nothing uses any more to the system.
void ReleaseIfUnused(std::map<uintptr_t, VertexBlock>::iterator it)
{
    if (it->second.live > 0 || it->second.cutting)
        return;
    FreeLarge(it->second.base, it->second.size);
    vertexBlocks.erase(it);
    vertexBlockCount.fetch_sub(1, std::memory_order_relaxed);
}

void StopCutting()
{
    if (!vertexCutting)
        return;
    vertexCutting->cutting = false;
    // The lookup needs the base, and the release may erase the very block pointed to, so the
    // pointer is cleared only afterwards.
    ReleaseIfUnused(vertexBlocks.find(reinterpret_cast<uintptr_t>(vertexCutting->base)));
    vertexCutting = nullptr;
}

} // namespace

namespace vertexmemory {

Scope::Scope()
{
    ++vertexScopes;
}

Scope::~Scope()
{
    if (--vertexScopes > 0)
        return;
    const std::lock_guard lock(vertexBlocksMutex);
    StopCutting();
}

void *Allocate(size_t bytes)
{
    if (vertexScopes == 0 || bytes == 0)
        return ::operator new(bytes);
    // Rounded up so that the next cut is aligned too: with an alignment of 16, 20 bytes become (20
    // + 15) / 16 * 16 = 32.
    bytes = (bytes + VertexAlignment - 1) / VertexAlignment * VertexAlignment;
    const std::lock_guard lock(vertexBlocksMutex);
    if (!vertexCutting || vertexCutting->used + bytes > vertexCutting->size) {
        StopCutting();
        const size_t size = std::max(VertexBlockBytes, bytes);
        VertexBlock block;
        block.base = static_cast<char *>(AllocateLarge(size));
        block.size = size;
        block.cutting = true;
        // Map nodes do not move, so this pointer outlasts insertions by other threads.
        vertexCutting = &vertexBlocks.emplace(reinterpret_cast<uintptr_t>(block.base), block).first->second;
        vertexBlockCount.fetch_add(1, std::memory_order_relaxed);
    }
    char *cut = vertexCutting->base + vertexCutting->used;
    vertexCutting->used += bytes;
    ++vertexCutting->live;
    return cut;
}

void Free(void *block, size_t /*bytes*/)
{
    if (!block)
        return;
    // A live array keeps its block counted, so at zero this one came from the heap and no lock is
    // needed.
    if (vertexBlockCount.load(std::memory_order_relaxed) > 0) {
        const auto at = reinterpret_cast<uintptr_t>(block);
        const std::lock_guard lock(vertexBlocksMutex);
        // The first block that starts after the address; only the one before it can hold the
        // array.
        auto it = vertexBlocks.upper_bound(at);
        if (it != vertexBlocks.begin()) {
            --it;
            if (at < it->first + it->second.size) {
                --it->second.live;
                ReleaseIfUnused(it);
                return;
            }
        }
    }
    // Unsized: not every compiler offers the sized form by default.
    ::operator delete(block);
}

} // namespace vertexmemory

size_t vertexmemory::BlocksHeld()
{
    return vertexBlockCount.load(std::memory_order_relaxed);
}
