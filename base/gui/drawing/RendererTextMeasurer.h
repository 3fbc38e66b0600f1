#pragma once
// Text widths in one font of the GUI renderer, for wrapping: the font is selected around each
// measurement and the renderer's current font restored. Everything measures 0 wide without a
// renderer.
#include "base/gui/drawing/TextMeasurer.h"

namespace gui
{
class IGuiRenderer;

class RendererTextMeasurer : public TextMeasurer
{
public:
    RendererTextMeasurer(IGuiRenderer* renderer, std::int32_t font) : m_renderer(renderer), m_font(font) {}
    std::int32_t MeasureWidth(std::wstring_view text) override;

private:
    IGuiRenderer* m_renderer;
    std::int32_t m_font;
};
} // namespace gui
