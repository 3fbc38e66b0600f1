#pragma once
// The quad records of pictures: handed out one after another from blocks of 100; a picture takes
// one on its first layout with a texture and keeps it. Records are never returned; the blocks go
// with the pool.
#include "base/gui/drawing/GuiSpriteTransform.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace gui
{
class GuiSpriteTransformPool
{
public:
    static constexpr std::size_t kBlockSize = 100;

    GuiSpriteTransformPool() = default;
    GuiSpriteTransformPool(const GuiSpriteTransformPool&) = delete;
    GuiSpriteTransformPool& operator=(const GuiSpriteTransformPool&) = delete;
    virtual ~GuiSpriteTransformPool();

    GuiSpriteTransform* Allocate();
    std::size_t BlockCount() const { return m_blocks.size(); }

private:
    std::vector<std::unique_ptr<GuiSpriteTransform[]>> m_blocks;
    std::size_t m_block = 0;
    std::size_t m_used = 0;
};

GuiSpriteTransformPool* GUISPRITETRANSFORMPOOL();
} // namespace gui
