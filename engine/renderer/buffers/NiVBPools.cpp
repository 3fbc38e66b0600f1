/*
 * Hands out chips and blocks from two independent free lists. An empty list is refilled with an
 * array the pool owns, so callers give pointers back and must not delete them. Objects are cleared
 * on their return, which is why taking one needs no reset. Returning a block also returns the
 * chips still in it.
 */
#include "engine/renderer/buffers/NiVBPools.h"

#include "engine/renderer/buffers/NiVBBlock.h"
#include "engine/renderer/buffers/NiVBChip.h"

#include <memory>
#include <mutex>
#include <vector>

namespace
{
template <class T> class RecycledVBObjects
{
public:
    T* Take()
    {
        std::lock_guard<std::mutex> guard(m_kMutex);
        if (m_kFree.empty())
        {
            auto block = std::make_unique<T[]>(NiVBPools::REFILL_COUNT);
            // Pushed in reverse so that element 0 ends up at the back, where objects are taken
            // first.
            for (std::uint32_t i = NiVBPools::REFILL_COUNT; i-- > 0;)
            {
                m_kFree.push_back(&block[i]);
            }
            m_kBlocks.push_back(std::move(block));
        }
        T* object = m_kFree.back();
        m_kFree.pop_back();
        return object;
    }

    void Give(T* object)
    {
        if (!object)
        {
            return;
        }
        // Done before locking: resetting a block gives its chips to the chip pool, which takes its
        // own lock, so the two locks are not held together.
        object->Reset();
        std::lock_guard<std::mutex> guard(m_kMutex);
        m_kFree.push_back(object);
    }

    void FreeAll()
    {
        std::lock_guard<std::mutex> guard(m_kMutex);
        m_kFree.clear();
        m_kFree.shrink_to_fit();
        m_kBlocks.clear();
    }

    std::uint32_t Made()
    {
        std::lock_guard<std::mutex> guard(m_kMutex);
        // Counted in whole refills: 33 chips taken with none returned count as 64.
        return static_cast<std::uint32_t>(m_kBlocks.size()) * NiVBPools::REFILL_COUNT;
    }

private:
    std::mutex m_kMutex;
    std::vector<T*> m_kFree;
    std::vector<std::unique_ptr<T[]>> m_kBlocks;
};

RecycledVBObjects<NiVBChip>& ChipPool()
{
    static RecycledVBObjects<NiVBChip> s_kChips;
    return s_kChips;
}

RecycledVBObjects<NiVBBlock>& BlockPool()
{
    static RecycledVBObjects<NiVBBlock> s_kBlocks;
    return s_kBlocks;
}
} // namespace

namespace NiVBPools
{
NiVBChip* TakeChip()
{
    return ChipPool().Take();
}

void GiveChip(NiVBChip* chip)
{
    ChipPool().Give(chip);
}

NiVBBlock* TakeBlock()
{
    return BlockPool().Take();
}

void GiveBlock(NiVBBlock* block)
{
    BlockPool().Give(block);
}

void FreeAll()
{
    ChipPool().FreeAll();
    BlockPool().FreeAll();
}

std::uint32_t ChipsMade()
{
    return ChipPool().Made();
}

std::uint32_t BlocksMade()
{
    return BlockPool().Made();
}
} // namespace NiVBPools
