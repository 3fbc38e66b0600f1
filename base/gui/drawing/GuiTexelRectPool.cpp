/*
 * Hands out texel rectangles one by one from fixed-size arrays.
 */
#include "base/gui/drawing/GuiTexelRectPool.h"

namespace gui
{
GuiTexelRectPool::GuiTexelRectPool()
{
    m_blocks.push_back(std::make_unique<GuiTexelRect[]>(kBlockSize));
}

GuiTexelRect* GuiTexelRectPool::Allocate()
{
    // Call 1,001 opens block 1; existing arrays never move, so earlier pointers hold.
    if (m_used == kBlockSize)
    {
        ++m_block;
        m_used = 0;
        if (m_block == m_blocks.size())
        {
            m_blocks.push_back(std::make_unique<GuiTexelRect[]>(kBlockSize));
        }
    }
    return &m_blocks[m_block][m_used++];
}
} // namespace gui
