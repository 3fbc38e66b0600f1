#include "platform/pathfinding/LineMemo.h"

#include <utility>

namespace pathfinding
{
namespace
{
std::uint64_t Pack(Vec p)
{
    return (std::uint64_t(std::uint32_t(p.x)) << 32) | std::uint32_t(p.y);
}

std::size_t Mix(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t h = a * 0x9e3779b97f4a7c15ull ^ (b + 0x632be59bd9b4e019ull) * 0xc2b2ae3d27d4eb4full;
    h ^= h >> 29;
    return std::size_t(h);
}
} // namespace

std::int32_t& LineMemo::At(Vec a, Vec b)
{
    std::uint64_t ka = Pack(a);
    std::uint64_t kb = Pack(b);
    if (kb < ka)
    {
        std::swap(ka, kb);
    }
    if ((m_used + 1) * 2 > m_slots.size())
    {
        Grow(m_slots.empty() ? 64 : m_slots.size() * 2);
    }
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = Mix(ka, kb) & mask;; i = (i + 1) & mask)
    {
        Slot& slot = m_slots[i];
        if (slot.value == kUnknown)
        {
            slot.a = ka;
            slot.b = kb;
            ++m_used;
            return slot.value;
        }
        if (slot.a == ka && slot.b == kb)
        {
            return slot.value;
        }
    }
}

void LineMemo::Reserve(std::size_t lines)
{
    std::size_t slots = 64;
    while (slots < lines * 2)
    {
        slots *= 2;
    }
    if (slots > m_slots.size())
    {
        Grow(slots);
    }
}

void LineMemo::Grow(std::size_t slots)
{
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(slots, Slot{});
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old)
    {
        if (slot.value == kUnknown)
        {
            continue;
        }
        std::size_t i = Mix(slot.a, slot.b) & mask;
        while (m_slots[i].value != kUnknown)
        {
            i = (i + 1) & mask;
        }
        m_slots[i] = slot;
    }
}
} // namespace pathfinding
