#pragma once
// Places rectangles on a square page in shelves: left to right along a shelf as tall as its
// tallest slot, a new shelf below when the row is full. Each slot keeps one clear column to its
// right and one clear row below, so that filtering at its edge never reaches the next slot.
#include "platform/d3d9/D3D9.h"

namespace d3dx9
{
class ShelfPacker
{
public:
    explicit ShelfPacker(UINT pageSize);

    // Whether a width x height slot fits an empty page.
    bool Holds(UINT width, UINT height) const;
    // The top-left corner of a new width x height slot; false when the page has no room left for
    // it (the caller starts a new page with Reset and asks again).
    bool Place(UINT width, UINT height, UINT& x, UINT& y);
    // Starts an empty page.
    void Reset();

private:
    UINT m_pageSize;
    UINT m_cursorX = 0;
    UINT m_cursorY = 0;
    UINT m_shelfHeight = 0;
};
} // namespace d3dx9
