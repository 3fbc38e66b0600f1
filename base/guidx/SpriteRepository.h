#pragma once
// The icon and billboard atlases. So far an empty repository that the graphic system owns and
// clears; its pages, sprites and cache come with the icons and billboards.
#include <cstddef>

class SpriteRepository
{
public:
    void Clear() { m_pageCount = 0; }
    std::size_t GetPageCount() const { return m_pageCount; }
    // Bytes held for the report.
    std::size_t GetMemoryUse() const { return sizeof(*this); }

private:
    std::size_t m_pageCount = 0;
};
