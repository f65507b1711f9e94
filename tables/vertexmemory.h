#pragma once
// Memory for the vertex arrays of map features. A reader of a large table asks for it within a scope:
// the arrays it makes are then cut from large memory pages, since on some machines each 4 KB page
// costs dearly the first time it is written, and a million vertices fill four thousand of them.
// Arrays made outside a scope come from the ordinary heap; either kind is freed the same way.

#include <cstddef>
#include <new>

namespace vertexmemory {

// While one lives on a thread, the vertex arrays made on that thread are cut from large pages. A block
// of pages goes back to the system when the last array cut from it is freed.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
};

// Throws std::bad_alloc.
void *Allocate(size_t bytes);
void Free(void *block, size_t bytes);
// Blocks of large pages held now, by all threads.
size_t BlocksHeld();

} // namespace vertexmemory

template <class T> struct VertexAllocator {
    using value_type = T;
    VertexAllocator() = default;
    template <class U> VertexAllocator(const VertexAllocator<U> &) {}
    T *allocate(size_t n)
    {
        if (n > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T *>(vertexmemory::Allocate(n * sizeof(T)));
    }
    void deallocate(T *block, size_t n) { vertexmemory::Free(block, n * sizeof(T)); }
    template <class U> bool operator==(const VertexAllocator<U> &) const { return true; }
};
