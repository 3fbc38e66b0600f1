#pragma once
// Components of one kind handed out again and again: a list rebuilt often (an inventory grid, an
// object browser) takes its buttons and pictures from a pool instead of making and deleting them
// each time. Components are handed out in order from blocks of a fixed size; a block is added only
// when every component the pool holds is out, and a rewind hands them out from the first again.
// The pool owns its components (they are not owned by the parents they are put into) and frees
// them only when it goes; a freed component leaves its parent's list and the manager's
// references itself. Main thread only.
#include "base/gui/components/Component.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace gui
{
template <class T> class ComponentPool
{
public:
    explicit ComponentPool(std::size_t blockSize = 100) : m_blockSize(blockSize > 0 ? blockSize : 1) {}
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;

    // The next component, made on first use; the same components come back after a rewind in the
    // same order. Whatever the component was given by its last user (children, handlers,
    // controllers) stays with it: the user resets what it needs.
    T* Allocate()
    {
        const std::size_t block = m_next / m_blockSize;
        const std::size_t slot = m_next % m_blockSize;
        if (block == m_blocks.size())
        {
            m_blocks.emplace_back();
            m_blocks.back().reserve(m_blockSize);
        }
        std::vector<std::unique_ptr<T>>& components = m_blocks[block];
        if (slot == components.size())
        {
            components.push_back(std::make_unique<T>());
            static_cast<Component*>(components.back().get())->ownedByParent = false;
        }
        ++m_next;
        return components[slot].get();
    }
    // The same under the name the detail panels use.
    T* Get() { return Allocate(); }
    void Rewind() { m_next = 0; }

    // Handed out since the last rewind.
    std::size_t GetUsed() const { return m_next; }
    std::size_t GetBlockCount() const { return m_blocks.size(); }
    std::size_t GetBlockSize() const { return m_blockSize; }
    // Every component made so far, in hand-out order.
    template <class Visit> void ForEach(Visit visit) const
    {
        for (const auto& block : m_blocks)
        {
            for (const auto& component : block)
            {
                visit(*component);
            }
        }
    }

private:
    std::size_t m_blockSize;
    std::size_t m_next = 0;
    // Each block reserves its size up front, so filling it never reallocates.
    std::vector<std::vector<std::unique_ptr<T>>> m_blocks;
};

// The pool as the build option detail panel names it.
template <class T> using ObjectPool = ComponentPool<T>;
} // namespace gui
