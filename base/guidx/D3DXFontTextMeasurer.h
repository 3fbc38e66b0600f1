#pragma once
// Text widths of a D3DX font, measured as one line without clipping.
#include "base/gui/drawing/TextMeasurer.h"

class ID3DXFont;

class D3DXFontTextMeasurer : public TextMeasurer
{
public:
    // The font stays the caller's; null measures everything 0 wide.
    explicit D3DXFontTextMeasurer(ID3DXFont* font) : m_font(font) {}
    std::int32_t MeasureWidth(std::wstring_view text) override;

private:
    ID3DXFont* m_font;
};
