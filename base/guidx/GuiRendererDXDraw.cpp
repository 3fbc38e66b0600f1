// The GUI renderer's drawing calls: text, measuring, images, lines and rectangle outlines.
#include "base/guidx/GuiDrawFormats.h"
#include "base/guidx/GuiRendererDX.h"
#include "base/guidx/GuiTextureDX.h"
#include "base/gui/drawing/GuiSpriteTransform.h"
#include "base/gui/drawing/GuiTexelRectPool.h"

#include <cstring>

namespace
{
RECT ToRect(const gui::GuiTextRect& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}
} // namespace

void GuiRendererDX::DrawText(const gui::GuiTextRect& rect, const gui::GuiColor& color, std::uint32_t alignment,
                             const wchar_t* text, std::int32_t length)
{
    if (length < 1 || !text || !m_textSprite || !m_imageSprite || !m_currentFont || !m_currentFont->font)
    {
        return;
    }
    const D3DCOLOR packed = PackGuiColor(color);
    // The glyphs are queued in the text sprite and reach the screen when the batch ends.
    if (!OpenTextBatch())
    {
        return;
    }
    RECT area = ToRect(rect);
    m_currentFont->font->DrawTextW(m_textSprite, text, length, &area, GuiTextFormat(alignment), packed);
}

void GuiRendererDX::MeasureText(gui::GuiTextRect& rect, const wchar_t* text, std::int32_t length,
                                std::uint32_t alignment)
{
    // While the device is lost, or without a font, the caller's rectangle comes back unchanged.
    if (m_deviceLost || !text || !m_currentFont || !m_currentFont->font)
    {
        return;
    }
    RECT area = ToRect(rect);
    // DT_CALCRECT lays the text out without drawing it, so no sprite is needed, the colour has no
    // effect and an open batch goes on undisturbed.
    m_currentFont->font->DrawTextW(nullptr, text, length, &area, GuiTextFormat(alignment) | DT_CALCRECT | DT_NOCLIP,
                                   0xFFFFFFFFu);
    rect = {area.left, area.top, area.right, area.bottom};
}

void GuiRendererDX::DrawImage(const gui::GuiSpriteTransform& quad, gui::GuiTexture* texture, const gui::GuiColor& color,
                              const gui::GuiColor& addColor, const gui::GuiTexelRect* source, bool smooth)
{
    if (!m_imageSprite)
    {
        return;
    }
    // Only the Direct3D textures have pixels this renderer can draw.
    auto* dxTexture = dynamic_cast<GuiTextureDX*>(texture);
    IDirect3DTexture9* d3dTexture = dxTexture ? dxTexture->GetD3DTexture() : nullptr;
    if (!d3dTexture)
    {
        return;
    }
    // Opened only once there is a texture to draw, so an image without one does not break up the
    // batch in progress.
    if (!OpenImageBatch(PackGuiColor(addColor)))
    {
        return;
    }
    const DWORD filter = smooth ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    // The sprite samples at its flush: quads queued with the other filter are drawn first.
    if (m_imageFilter != 0 && m_imageFilter != filter)
    {
        m_imageSprite->Flush();
    }
    // Zero stands for a batch without images so far, whose first image sets its filter without a
    // flush. Images drawn smooth, smooth, point cause one flush, before the third.
    m_imageFilter = filter;
    m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    m_device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    D3DXMATRIX transform;
    // Both matrices hold 4 by 4 floats with the translation in the last row, as
    // FillSpriteTransform writes it, so the values are copied as they stand.
    std::memcpy(transform.m, quad.matrix, sizeof(quad.matrix));
    m_imageSprite->SetTransform(&transform);
    RECT part{};
    if (source)
    {
        part = {source->texelLeft, source->texelTop, source->texelRight, source->texelBottom};
    }
    // No centre and no position are given: the transform alone places the quad. A null source
    // rectangle draws the whole texture.
    m_imageSprite->Draw(d3dTexture, source ? &part : nullptr, nullptr, nullptr, PackGuiColor(color));
}

void GuiRendererDX::DrawLines(const gui::GuiPoint* points, std::int32_t count, const gui::GuiColor& color, float width)
{
    if (!m_line || !points || count < 1 || !OpenLineBatch(width))
    {
        return;
    }
    // A member serves as the buffer, so its memory is reused from call to call.
    m_points.resize(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
    {
        m_points[i] = D3DXVECTOR2{points[i].x, points[i].y};
    }
    // The points form one connected strip: 4 points give 3 segments, and a closed outline needs
    // its first point repeated at the end.
    m_line->Draw(m_points.data(), static_cast<DWORD>(count), PackGuiColor(color));
}

void GuiRendererDX::DrawRect(const gui::GuiPoint& min, const gui::GuiPoint& max, const gui::GuiColor& color,
                             float width)
{
    if (!m_line || !OpenLineBatch(width))
    {
        return;
    }
    const D3DCOLOR packed = PackGuiColor(color);
    // Top, right, bottom and left, each a line of its own. For corners (10, 20) and (110, 60) the
    // top edge runs from (10, 20) to (110, 20) and the right one from there to (110, 60).
    const D3DXVECTOR2 edges[4][2] = {{{min.x, min.y}, {max.x, min.y}},
                                     {{max.x, min.y}, {max.x, max.y}},
                                     {{min.x, max.y}, {max.x, max.y}},
                                     {{min.x, min.y}, {min.x, max.y}}};
    for (const auto& edge : edges)
    {
        m_line->Draw(edge, 2, packed);
    }
}
