/*
 * Hands out fixed-size slots for objects and takes them back, with a mutex around the bookkeeping
 * so that threads may do both at once. Take counts a slot as live and writes a header naming this
 * core in front of the memory it returns; ReturnSlot steps back over that header, finds the block
 * by address and frees the slot. The core outlives its pool while objects are live: either Abandon
 * or the last ReturnSlot after it deletes the core.
 */
#include "base/graphic/objects/GraphicObjectPool.h"

namespace
{
constexpr std::size_t kAlignment = alignof(std::max_align_t);

std::size_t RoundUp(std::size_t bytes)
{
    // Rounds up to a whole number of alignments: with an alignment of 8, 21 bytes give (21 + 7) /
    // 8 = 3 and so 24.
    return (bytes + kAlignment - 1) / kAlignment * kAlignment;
}
} // namespace

GraphicObjectPoolCore::GraphicObjectPoolCore(std::size_t objectSize)
    : m_stride(RoundUp(sizeof(GraphicObjectSlotHeader) + objectSize))
{
}

std::byte* GraphicObjectPoolCore::SlotAt(const Block& block, std::uint32_t index) const
{
    return block.memory.get() + static_cast<std::size_t>(index) * m_stride;
}

void* GraphicObjectPoolCore::Take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Block* chosen = nullptr;
    std::uint32_t index = 0;
    for (Block& block : m_blocks)
    {
        if (!block.freed.empty())
        {
            chosen = &block;
            index = block.freed.back();
            block.freed.pop_back();
            break;
        }
    }
    if (!chosen)
    {
        for (Block& block : m_blocks)
        {
            if (block.handedOut < kSlotsPerBlock)
            {
                chosen = &block;
                break;
            }
        }
        if (!chosen)
        {
            Block block;
            // operator new[] of std::byte aligns for any fundamental type, as the slots need.
            block.memory.reset(new std::byte[m_stride * kSlotsPerBlock]);
            // Growth of the vector moves the Block records but not the slot memory they point to,
            // so live objects keep their addresses.
            m_blocks.push_back(std::move(block));
            chosen = &m_blocks.back();
        }
        index = chosen->handedOut++;
    }
    ++m_live;
    std::byte* slot = SlotAt(*chosen, index);
    new (slot) GraphicObjectSlotHeader{this};
    return slot + sizeof(GraphicObjectSlotHeader);
}

void GraphicObjectPoolCore::ReturnSlot(void* object)
{
    bool deleteCore = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::byte* slot = static_cast<std::byte*>(object) - sizeof(GraphicObjectSlotHeader);
        for (Block& block : m_blocks)
        {
            std::byte* first = block.memory.get();
            if (slot < first || slot >= first + m_stride * kSlotsPerBlock)
            {
                continue;
            }
            const auto index = static_cast<std::uint32_t>(static_cast<std::size_t>(slot - first) / m_stride);
            // Returning the highest slot handed out lowers the mark instead of growing the list.
            // Listed indices stay below handedOut, because the slot coming back was live and so is
            // not in the list.
            if (index + 1 == block.handedOut)
            {
                --block.handedOut;
            }
            else
            {
                block.freed.push_back(static_cast<std::uint16_t>(index));
            }
            --m_live;
            break;
        }
        deleteCore = m_abandoned && m_live == 0;
    }
    // Done after the lock's scope has ended: the mutex is part of the core and must not be
    // destroyed while held.
    if (deleteCore)
    {
        delete this;
    }
}

void GraphicObjectPoolCore::Abandon()
{
    bool deleteCore = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_abandoned = true;
        deleteCore = m_live == 0;
    }
    if (deleteCore)
    {
        delete this;
    }
}

std::size_t GraphicObjectPoolCore::GetBlockCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_blocks.size();
}

std::size_t GraphicObjectPoolCore::GetLiveCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_live;
}

std::size_t GraphicObjectPoolCore::GetMemoryUse() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::size_t bytes = sizeof(*this) + m_blocks.capacity() * sizeof(Block);
    for (const Block& block : m_blocks)
    {
        bytes += m_stride * kSlotsPerBlock + block.freed.capacity() * sizeof(std::uint16_t);
    }
    return bytes;
}
