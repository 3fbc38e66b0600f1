/*
 * Hands out transforms from fixed-size arrays, adding an array when the current one is used up.
 */
#include "base/gui/drawing/GuiSpriteTransformPool.h"

#include "base/utils/Singleton.h"

namespace gui
{
GuiSpriteTransformPool::~GuiSpriteTransformPool()
{
    ReleaseSingleton(this);
}

GuiSpriteTransform* GuiSpriteTransformPool::Allocate()
{
    // The first call makes block 0 without advancing m_block; the 101st moves to block 1. Earlier
    // pointers stay valid because growth moves only the block owners.
    if (m_blocks.empty() || m_used == kBlockSize)
    {
        if (!m_blocks.empty())
        {
            ++m_block;
        }
        m_used = 0;
        if (m_block == m_blocks.size())
        {
            m_blocks.push_back(std::make_unique<GuiSpriteTransform[]>(kBlockSize));
        }
    }
    return &m_blocks[m_block][m_used++];
}

GuiSpriteTransformPool* GUISPRITETRANSFORMPOOL()
{
    return AccessSingleton<GuiSpriteTransformPool>();
}
} // namespace gui
