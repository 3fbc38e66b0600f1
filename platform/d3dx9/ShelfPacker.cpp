/*
 * Places rectangles left to right on shelves of a square page, starting a new shelf below when a
 * row is full, until Reset empties the page.
 */
#include "platform/d3dx9/ShelfPacker.h"

#include <algorithm>

namespace d3dx9
{
ShelfPacker::ShelfPacker(UINT pageSize) : m_pageSize(pageSize) {}

bool ShelfPacker::Holds(UINT width, UINT height) const
{
    return width < m_pageSize && height < m_pageSize;
}

bool ShelfPacker::Place(UINT width, UINT height, UINT& x, UINT& y)
{
    // The extra pixel keeps neighbours apart, which is why Holds demands sizes strictly below the
    // page size.
    const UINT w = width + 1;
    const UINT h = height + 1;
    if (m_cursorX + w > m_pageSize)
    {
        m_cursorX = 0;
        m_cursorY += m_shelfHeight;
        m_shelfHeight = 0;
    }
    if (w > m_pageSize || m_cursorY + h > m_pageSize)
    {
        return false;
    }
    x = m_cursorX;
    y = m_cursorY;
    m_cursorX += w;
    m_shelfHeight = std::max(m_shelfHeight, h);
    return true;
}

void ShelfPacker::Reset()
{
    m_cursorX = 0;
    m_cursorY = 0;
    m_shelfHeight = 0;
}
} // namespace d3dx9
