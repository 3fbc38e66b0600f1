/*
 * Measures text by having the font calculate its rectangle with DT_CALCRECT, which draws nothing.
 */
#include "base/guidx/D3DXFontTextMeasurer.h"

#include "platform/d3dx9/D3DX9Core.h"
#include "platform/gdi/GdiText.h"

#include <limits>

std::int32_t D3DXFontTextMeasurer::MeasureWidth(std::wstring_view text)
{
    // The length is passed explicitly as an INT, so the view needs no terminator but must fit.
    if (!m_font || text.empty() || text.size() > static_cast<std::size_t>(std::numeric_limits<INT>::max()))
    {
        return 0;
    }
    RECT rect{0, 0, 0, 0};
    m_font->DrawTextW(nullptr, text.data(), static_cast<INT>(text.size()), &rect,
                      DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE, 0xFFFFFFFF);
    return rect.right > rect.left ? rect.right - rect.left : 0;
}
