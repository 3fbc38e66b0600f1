#pragma once
// What wrapping text needs of a font: the pixel width of a text on one line. The GUI renderer's
// font answers it (RendererTextMeasurer); the graphics layer's D3DXFontTextMeasurer for a D3DX font.
#include <cstdint>
#include <string_view>

class TextMeasurer
{
public:
    virtual ~TextMeasurer() = default;
    virtual std::int32_t MeasureWidth(std::wstring_view text) = 0;
};
