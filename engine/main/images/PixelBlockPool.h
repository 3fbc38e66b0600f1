#pragma once
// Memory for large images that their maker writes whole before anything reads them (the ground's
// blend maps): blocks of 256 KB, 512 KB, 1 MB or 2 MB shared out of 2 MB chunks that the system
// is asked to back with huge pages. Fresh memory then costs one fault per chunk instead of one
// per 4 KB page, which on a virtual machine is far more than writing the bytes. A block that is
// given out again keeps what its last owner wrote.
#include <cstddef>
#include <memory>

namespace PixelBlockPool
{
// Whether blocks of this size come from the chunks (a power of two from 256 KB to 2 MB).
bool Serves(std::size_t bytes);
// A block of a size the pool serves, or null when the size is not served or the system refuses.
void* Allocate(std::size_t bytes);
// Gives back a block of Allocate; false (nothing done) for memory the pool did not give out.
bool Free(void* block, std::size_t bytes);
// Chunks held now.
std::size_t ChunkCount();

// Elements made without a value (vector::resize) are left unset; with largeBlocks, sizes the pool
// serves come from it (others, or a refused chunk, from the heap).
template <class T> struct UnsetAllocator
{
    using value_type = T;
    using is_always_equal = std::false_type;

    UnsetAllocator() = default;
    explicit UnsetAllocator(bool large) : largeBlocks(large) {}
    template <class U> UnsetAllocator(const UnsetAllocator<U>& other) noexcept : largeBlocks(other.largeBlocks) {}

    T* allocate(std::size_t count)
    {
        if (largeBlocks)
        {
            if (void* block = Allocate(count * sizeof(T)))
            {
                return static_cast<T*>(block);
            }
        }
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T* block, std::size_t count)
    {
        if (!largeBlocks || !Free(block, count * sizeof(T)))
        {
            std::allocator<T>().deallocate(block, count);
        }
    }
    template <class U> void construct(U* at) { ::new (static_cast<void*>(at)) U; }
    template <class U, class... Args> void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
    template <class U> bool operator==(const UnsetAllocator<U>& other) const
    {
        return largeBlocks == other.largeBlocks;
    }

    bool largeBlocks = false;
};
} // namespace PixelBlockPool
