#pragma once
// Fixed-size records handed out from blocks that double in size; nothing is freed until the pool
// dies, so taking and returning records in a frame never touches the heap once it is warm.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

template <class T> class NiTBlockPool
{
public:
    explicit NiTBlockPool(std::uint32_t blockSize = 8) : m_uiBlockSize(blockSize == 0 ? 1 : blockSize) {}
    NiTBlockPool(const NiTBlockPool&) = delete;
    NiTBlockPool& operator=(const NiTBlockPool&) = delete;

    T* Take()
    {
        if (m_kFree.empty())
        {
            Grow();
        }
        T* element = m_kFree.front();
        m_kFree.front() = m_kFree.back();
        m_kFree.pop_back();
        return element;
    }

    // A record returned twice stays on the free list once.
    void Return(T* element)
    {
        if (!element || std::find(m_kFree.begin(), m_kFree.end(), element) != m_kFree.end())
        {
            return;
        }
        m_kFree.push_back(element);
    }

    std::uint32_t GetFreeCount() const { return static_cast<std::uint32_t>(m_kFree.size()); }
    std::uint32_t GetBlockSize() const { return m_uiBlockSize; }
    std::uint32_t GetBlockCount() const { return static_cast<std::uint32_t>(m_kBlocks.size()); }

private:
    void Grow()
    {
        auto block = std::make_unique<T[]>(m_uiBlockSize);
        for (std::uint32_t i = 0; i < m_uiBlockSize; ++i)
        {
            m_kFree.push_back(&block[i]);
        }
        m_kBlocks.push_back(std::move(block));
        m_uiBlockSize *= 2;
    }

    std::vector<T*> m_kFree;
    std::uint32_t m_uiBlockSize;
    std::vector<std::unique_ptr<T[]>> m_kBlocks;
};
