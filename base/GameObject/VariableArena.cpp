#include "base/GameObject/VariableArena.h"

#include <algorithm>
#include <new>

namespace
{
// A small object's variables fit the first chunk; one with the full actor schema takes a few more.
// Each chunk doubles the last, up to the largest, so an object of any size needs few chunks and
// wastes at most the tail of each.
constexpr std::size_t kFirstChunkBytes = 512;
constexpr std::size_t kLargestChunkBytes = 8192;
constexpr std::size_t kAlignment = 16;
constexpr std::size_t kCacheLine = 64;
} // namespace

VariableArena::~VariableArena()
{
    while (m_first)
    {
        Chunk* next = m_first->next;
        ::operator delete(m_first);
        m_first = next;
    }
}

void* VariableArena::Allocate(std::size_t bytes)
{
    bytes = (bytes + kAlignment - 1) & ~(kAlignment - 1);
    if (static_cast<std::size_t>(m_end - m_free) < bytes)
    {
        const std::size_t grown = m_last ? std::min(m_last->bytes * 2, kLargestChunkBytes) : kFirstChunkBytes;
        const std::size_t size = std::max(grown, sizeof(Chunk) + bytes);
        Chunk* chunk = new (::operator new(size)) Chunk{nullptr, size};
        (m_last ? m_last->next : m_first) = chunk;
        m_last = chunk;
        m_free = reinterpret_cast<std::byte*>(chunk + 1);
        m_end = reinterpret_cast<std::byte*>(chunk) + size;
    }
    void* memory = m_free;
    m_free += bytes;
    return memory;
}

void VariableArena::Prefetch() const
{
    if (!m_first)
    {
        return;
    }
    // Every first chunk is at least this long; its own size is not read, since that would wait for
    // the very line asked for.
    const std::byte* begin = reinterpret_cast<const std::byte*>(m_first);
    for (const std::byte* line = begin; line < begin + kFirstChunkBytes; line += kCacheLine)
    {
        __builtin_prefetch(line);
    }
}
