#pragma once
// The memory of one game object's variable blocks: a few chunks, each handed out front to back,
// all freed together with the object.
//
// Walks over the whole park read a few variables of thousands of objects in turn, and each object
// is cold by then: when an object's blocks were allocated one by one they lay wherever the heap
// had room, and every block read was a miss of its own. Taken from the object's own chunks they
// sit side by side in the order the variables were made, so the first read brings its neighbours
// along. Blocks are never given back one by one (a variable table only grows), which is what lets
// a chunk be carved without any bookkeeping.
#include <cstddef>

class VariableArena
{
public:
    VariableArena() = default;
    VariableArena(const VariableArena&) = delete;
    VariableArena& operator=(const VariableArena&) = delete;
    ~VariableArena();

    // Memory of the size, 16-byte aligned, valid until the arena goes.
    void* Allocate(std::size_t bytes);

    // Asks the processor for the first chunk, where every table's first blocks lie, ahead of reads.
    void Prefetch() const;

private:
    struct alignas(16) Chunk
    {
        Chunk* next;
        std::size_t bytes; // the whole allocation, header included
    };
    static_assert(sizeof(Chunk) == 16);

    Chunk* m_first = nullptr; // the oldest chunk, then in the order they were made
    Chunk* m_last = nullptr;
    std::byte* m_free = nullptr;
    std::byte* m_end = nullptr;
};
