#pragma once
// Components of one kind handed out again and again: a list rebuilt often (an inventory grid, an
// object browser) takes its buttons and pictures from a pool instead of making and deleting them
// each time. Components are made a whole block at a time and handed out in order; a block is added
// only when every component the pool holds is out, and a rewind hands them out from the first
// again.
// The pool owns its components (they are not owned by the parents they are put into) and frees
// them only when it goes; a freed component leaves its parent's list and the manager's
// references itself. Main thread only.
#include "base/gui/components/Component.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace gui
{
template <class T> class ComponentPool
{
public:
    // A requested size of 1 or less would make a block per component: such a pool gets blocks of
    // 1000. The first block is made at once, so the first opening of a screen allocates nothing.
    explicit ComponentPool(std::size_t blockSize = 100) : m_blockSize(blockSize <= 1 ? kDefaultBlock : blockSize)
    {
        AddBlock();
    }
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;

    static constexpr std::size_t kDefaultBlock = 1000;

    // The next component; the same components come back after a rewind in the same order.
    // Whatever the component was given by its last user (children, handlers, controllers) stays
    // with it: the user resets what it needs.
    T* Allocate()
    {
        if (m_used == m_blockSize)
        {
            if (m_blockIndex + 1 == m_blocks.size())
            {
                AddBlock();
            }
            ++m_blockIndex;
            m_used = 0;
        }
        T* component = &m_blocks[m_blockIndex][m_used];
        ++m_used;
        m_handedOut = std::max(m_handedOut, GetUsed());
        return component;
    }
    // The same under the name the detail panels use.
    T* Get() { return Allocate(); }
    void Rewind()
    {
        m_blockIndex = 0;
        m_used = 0;
    }

    // Handed out since the last rewind.
    std::size_t GetUsed() const { return m_blockIndex * m_blockSize + m_used; }
    std::size_t GetBlockCount() const { return m_blocks.size(); }
    std::size_t GetBlockSize() const { return m_blockSize; }
    // Every component handed out at least once since the pool was made, in hand-out order; the
    // ones never handed out are as they were made and concern no user.
    template <class Visit> void ForEach(Visit visit) const
    {
        for (std::size_t i = 0; i < m_handedOut; ++i)
        {
            visit(m_blocks[i / m_blockSize][i % m_blockSize]);
        }
    }

private:
    // One array allocation per block; the pool, not a parent, owns what it hands out.
    void AddBlock()
    {
        m_blocks.push_back(std::make_unique<T[]>(m_blockSize));
        for (std::size_t i = 0; i < m_blockSize; ++i)
        {
            static_cast<Component&>(m_blocks.back()[i]).ownedByParent = false;
        }
    }

    std::size_t m_blockSize;
    std::size_t m_blockIndex = 0;
    // Handed out from the current block.
    std::size_t m_used = 0;
    std::size_t m_handedOut = 0;
    std::vector<std::unique_ptr<T[]>> m_blocks;
};

// The pool as the build option detail panel names it.
template <class T> using ObjectPool = ComponentPool<T>;
} // namespace gui
