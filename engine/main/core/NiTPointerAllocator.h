#pragma once
// The one pool of nodes that every engine list and map draws from. Nodes are three pointer-sized
// words, carved from blocks of 2048 whose first node links the blocks together; a node given back
// goes onto the free list, so a warm container never reaches the heap. Blocks go back to the
// system when the main library shuts down.
#include "engine/main/core/NiPointer.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

class NiTPointerAllocator
{
public:
    static constexpr std::uint32_t BlockNodes = 2048;
    struct Node
    {
        void* m_apvWords[3];
    };

    // A zeroed node.
    static void* Allocate();
    static void Deallocate(void* node);
    // Frees the blocks. Nodes still out (a container that outlives the library) keep theirs
    // alive until the last of them comes back, which then frees them.
    static void Shutdown();

    static std::uint32_t GetBlockCount();
    static std::uint32_t GetFreeCount();
    static std::uint32_t GetUsedCount();
};

// How a container keeps one element in a node word: a smart pointer as its object with a
// reference of its own; any other small value as its bytes.
template <class T> struct NiTNodeValue
{
    static_assert(sizeof(T) <= sizeof(void*) && std::is_trivially_copyable_v<T>,
                  "a node word holds a pointer or a small plain value");
    static void Store(void*& word, const T& value)
    {
        word = nullptr;
        std::memcpy(static_cast<void*>(&word), &value, sizeof(T));
    }
    static T Load(void* word)
    {
        T value{};
        std::memcpy(&value, static_cast<const void*>(&word), sizeof(T));
        return value;
    }
    static void Release(void* /*word*/) {}
};

template <class U> struct NiTNodeValue<NiPointer<U>>
{
    static void Store(void*& word, const NiPointer<U>& value)
    {
        U* object = value.Get();
        if (object)
        {
            object->IncRefCount();
        }
        word = object;
    }
    static NiPointer<U> Load(void* word) { return NiPointer<U>(static_cast<U*>(word)); }
    static void Release(void* word)
    {
        if (U* object = static_cast<U*>(word))
        {
            object->DecRefCount();
        }
    }
};
