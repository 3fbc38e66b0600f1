#pragma once
// A process-wide pool of small shader-core objects (passes, texture stages, state sets): a stack of
// free objects, refilled with a block of n new objects when empty, n doubling for the next refill.
// Blocks stay allocated until the pool goes. Giving back an object the pool already holds does
// nothing. T is default-constructible, has a `bool m_bInPool` that only the pool touches and a
// Clear() that empties it for reuse. Pools are used on the render and loading thread only.
#include <cstdint>
#include <memory>
#include <vector>

template <class T> class NiD3DObjectPool
{
public:
    explicit NiD3DObjectPool(std::uint32_t firstBlockSize) : m_uiNextBlockSize(firstBlockSize) {}
    NiD3DObjectPool(const NiD3DObjectPool&) = delete;
    NiD3DObjectPool& operator=(const NiD3DObjectPool&) = delete;

    // The first free object; the last one takes its place.
    T* Take()
    {
        if (m_kFree.empty())
        {
            auto block = std::make_unique<T[]>(m_uiNextBlockSize);
            for (std::uint32_t i = 0; i < m_uiNextBlockSize; ++i)
            {
                block[i].m_bInPool = true;
                m_kFree.push_back(&block[i]);
            }
            m_kBlocks.push_back(std::move(block));
            m_uiMade += m_uiNextBlockSize;
            m_uiNextBlockSize *= 2;
        }
        T* object = m_kFree.front();
        m_kFree.front() = m_kFree.back();
        m_kFree.pop_back();
        object->m_bInPool = false;
        return object;
    }

    // Clears the object and puts it back on the stack.
    void Give(T* object)
    {
        if (!object || object->m_bInPool)
        {
            return;
        }
        object->Clear();
        object->m_bInPool = true;
        m_kFree.push_back(object);
    }

    std::uint32_t GetBlockCount() const { return static_cast<std::uint32_t>(m_kBlocks.size()); }
    std::uint32_t GetNextBlockSize() const { return m_uiNextBlockSize; }
    std::uint32_t GetFreeCount() const { return static_cast<std::uint32_t>(m_kFree.size()); }
    std::uint32_t GetMadeCount() const { return m_uiMade; }

private:
    std::uint32_t m_uiNextBlockSize;
    std::uint32_t m_uiMade = 0;
    std::vector<T*> m_kFree;
    std::vector<std::unique_ptr<T[]>> m_kBlocks;
};
