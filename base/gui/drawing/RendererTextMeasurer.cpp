/*
 * Measures a text by switching the renderer to the measurer's font and taking the width of the
 * resulting rectangle.
 */
#include "base/gui/drawing/RendererTextMeasurer.h"

#include "base/gui/core/StdValues.h"
#include "base/gui/drawing/GuiRenderer.h"

namespace gui
{
std::int32_t RendererTextMeasurer::MeasureWidth(std::wstring_view text)
{
    if (!m_renderer || text.empty())
    {
        return 0;
    }
    const std::int32_t previous = m_renderer->GetFont();
    m_renderer->SetFont(m_font);
    GuiTextRect rect;
    // The length is passed because a view need not end in a zero.
    m_renderer->MeasureText(rect, text.data(), static_cast<std::int32_t>(text.size()), kAlignLeft | kAlignTop);
    m_renderer->SetFont(previous);
    return rect.right - rect.left;
}
} // namespace gui
