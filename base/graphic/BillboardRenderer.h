#pragma once
// Draws icons and billboards over objects. So far the renderer's presence and its resets; the
// drawing comes with the icons and billboards.
#include <cstddef>
#include <cstdint>

class BillboardRenderer
{
public:
    // Starts over on a new ground.
    void Reset() { ++m_resets; }
    // Nothing depends on shaders yet: true.
    bool InitializeShaders() { return true; }
    std::uint32_t GetResetCount() const { return m_resets; }
    std::size_t GetMemoryUse() const { return sizeof(*this); }

private:
    std::uint32_t m_resets = 0;
};
