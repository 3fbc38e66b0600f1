#pragma once
// The graphic system keeps the graphic objects of each class in blocks of 256 slots, so that
// creating and destroying thousands of graphics while a park loads touches the heap once per
// block. Taking an object uses a freed slot of the first block that has one, else the next unused
// slot of the first block not yet full, else a new block. An object goes back to its block when
// its last holder releases it (GraphicObjectSlot.h). Blocks are freed when the pool is destroyed;
// a block that still holds live objects then stays until its last object is gone.
#include "base/graphic/objects/GraphicObjectSlot.h"
#include "engine/main/core/NiPointer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

class GraphicObjectPoolCore final : public GraphicObjectSlotOwner
{
public:
    static constexpr std::uint32_t kSlotsPerBlock = 256;

    explicit GraphicObjectPoolCore(std::size_t objectSize);
    GraphicObjectPoolCore(const GraphicObjectPoolCore&) = delete;
    GraphicObjectPoolCore& operator=(const GraphicObjectPoolCore&) = delete;

    // The memory of a free slot, its header naming this core; objects are built in it.
    void* Take();
    void ReturnSlot(void* object) override;
    // The pool is gone: the core deletes itself now, or when its last live object returns.
    void Abandon();

    std::size_t GetBlockCount() const;
    std::size_t GetLiveCount() const;
    std::size_t GetMemoryUse() const;

private:
    struct Block
    {
        std::unique_ptr<std::byte[]> memory;
        std::vector<std::uint16_t> freed;
        std::uint32_t handedOut = 0;
    };

    ~GraphicObjectPoolCore() = default;
    std::byte* SlotAt(const Block& block, std::uint32_t index) const;

    mutable std::mutex m_mutex;
    std::vector<Block> m_blocks;
    std::size_t m_stride;
    std::size_t m_live = 0;
    bool m_abandoned = false;
};

template <class T> class GraphicObjectPool
{
public:
    GraphicObjectPool() : m_core(new GraphicObjectPoolCore(sizeof(T))) {}
    ~GraphicObjectPool() { m_core->Abandon(); }
    GraphicObjectPool(const GraphicObjectPool&) = delete;
    GraphicObjectPool& operator=(const GraphicObjectPool&) = delete;

    template <class... Args> NiPointer<T> Create(Args&&... args)
    {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        void* slot = m_core->Take();
        try
        {
            return NiPointer<T>(new (slot) T(std::forward<Args>(args)...));
        }
        catch (...)
        {
            m_core->ReturnSlot(slot);
            throw;
        }
    }

    std::size_t GetBlockCount() const { return m_core->GetBlockCount(); }
    std::size_t GetLiveCount() const { return m_core->GetLiveCount(); }
    std::size_t GetMemoryUse() const { return m_core->GetMemoryUse(); }

private:
    GraphicObjectPoolCore* m_core;
};
