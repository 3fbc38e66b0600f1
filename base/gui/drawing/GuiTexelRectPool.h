#pragma once
// The texel rectangles of pictures: handed out one after another from blocks of 1,000 that are
// zero-filled when made. Single rectangles are never returned; the blocks go with the pool.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace gui
{
// The drawn part of a texture, in texels: right - left wide, bottom - top high.
struct GuiTexelRect
{
    std::int32_t texelLeft = 0;
    std::int32_t texelTop = 0;
    std::int32_t texelRight = 0;
    std::int32_t texelBottom = 0;

    bool operator==(const GuiTexelRect&) const = default;
};

class GuiTexelRectPool
{
public:
    static constexpr std::size_t kBlockSize = 1000;

    // Makes the first block.
    GuiTexelRectPool();
    GuiTexelRectPool(const GuiTexelRectPool&) = delete;
    GuiTexelRectPool& operator=(const GuiTexelRectPool&) = delete;

    GuiTexelRect* Allocate();
    std::size_t BlockCount() const { return m_blocks.size(); }

private:
    std::vector<std::unique_ptr<GuiTexelRect[]>> m_blocks;
    std::size_t m_block = 0;
    std::size_t m_used = 0;
};
} // namespace gui
