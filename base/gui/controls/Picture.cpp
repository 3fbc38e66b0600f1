/*
 * Shows a texture, or a texel rectangle of it, as a quad over the component's pixel rectangle. The
 * texture setters choose the texture and the texel edges and end in UpdateLayout, which builds the
 * quad that Draw hands to the renderer. Hit tests run the other way, from a screen pixel back to a
 * texel, to see whether it is solid. The texel rectangle and the quad are allocated from pools on
 * first need and then reused.
 */
#include "base/gui/controls/Picture.h"

#include "base/gui/components/Manager.h"
#include "base/gui/drawing/GuiRenderer.h"
#include "base/gui/drawing/GuiSpriteTransformPool.h"
#include "base/gui/drawing/GuiTexelRectPool.h"
#include "base/gui/drawing/GuiTexture.h"
#include "base/gui/drawing/GuiTextureManager.h"

#include <cmath>

namespace gui
{
namespace picture
{
// Adding one half before truncating rounds to the nearest texel for fractions from 0 up: 5 texels
// at 0.5 give 3, and 256 at 0.5 give 128.
std::int32_t TexelOf(std::uint32_t size, float fraction)
{
    return static_cast<std::int32_t>(std::trunc(static_cast<float>(size) * fraction + 0.5f));
}

// The correction along one axis that brings [position, position + size) inside [0, limit).
std::int32_t Overlap(std::int32_t position, std::int32_t size, std::int32_t limit)
{
    // The far edge is tested first: position 1900 with size 100 and limit 1920 gives -80, while
    // position -5 gives 5. Something larger than the limit is aligned to the far edge if it
    // reaches past it, and its near edge then lies outside.
    if (position + size > limit)
    {
        return limit - size - position;
    }
    if (position < 0)
    {
        return -position;
    }
    return 0;
}
} // namespace picture

Picture::Picture() : Picture(GuiTypePicture, nullptr) {}

Picture::Picture(GuiTypeId type, Container* parentContainer) : Component(parentContainer, type) {}

Component* Picture::HitTest(std::int32_t x, std::int32_t y)
{
    if (!visible || x < pixelX || y < pixelY || x > pixelX + pixelWidth || y > pixelY + pixelHeight)
    {
        return nullptr;
    }
    if (alphaSensitive && !IsOpaqueAt(x, y))
    {
        return nullptr;
    }
    return this;
}

void Picture::CollectByType(std::vector<Component*>& list, GuiTypeId type)
{
    if (type == typeId || type == GuiTypeAnimation)
    {
        list.push_back(this);
    }
}

void Picture::GetScreenOverlap(std::int32_t& dx, std::int32_t& dy)
{
    if (visible)
    {
        AddRectScreenOverlap(*this, dx, dy);
    }
}

void AddRectScreenOverlap(const Component& component, std::int32_t& dx, std::int32_t& dy)
{
    const Manager* manager = GUIMANAGER();
    const auto width = static_cast<std::int32_t>(static_cast<std::uint16_t>(manager->screenWidth));
    const auto height = static_cast<std::int32_t>(static_cast<std::uint16_t>(manager->screenHeight));
    const std::int32_t cx = picture::Overlap(component.pixelX, component.pixelWidth, width);
    const std::int32_t cy = picture::Overlap(component.pixelY, component.pixelHeight, height);
    // Corrections are compared by size, not sign, so one call after another gathers the largest
    // per axis: with dx at -30, a cx of 20 changes nothing, but 40 replaces it.
    if (std::abs(cx) > std::abs(dx))
    {
        dx = cx;
    }
    if (std::abs(cy) > std::abs(dy))
    {
        dy = cy;
    }
}

void Picture::UpdateLayout()
{
    // Returning here also skips the component's own layout, so a picture needs its texture before
    // a layout has any effect.
    if (!texture)
    {
        return;
    }
    Component::UpdateLayout();
    // The handle is kept across layouts; allocating it each time would use up a new pool entry per
    // call.
    if (!quadHandle)
    {
        quadHandle = GUISPRITETRANSFORMPOOL()->Allocate();
    }
    // Without a texel rectangle the size is passed as 0 by 0.
    const std::int32_t texelWidth = texelRect ? texelRect->texelRight - texelRect->texelLeft : 0;
    const std::int32_t texelHeight = texelRect ? texelRect->texelBottom - texelRect->texelTop : 0;
    texture->BuildQuad(*quadHandle, static_cast<float>(pixelX), static_cast<float>(pixelY),
                       static_cast<float>(pixelX + pixelWidth), static_cast<float>(pixelY + pixelHeight), texelWidth,
                       texelHeight);
}

void Picture::Draw()
{
    // The quad exists only once UpdateLayout has run with a texture, so a picture that was never
    // laid out draws nothing.
    if (!visible || !texture || !quadHandle)
    {
        return;
    }
    if (IGuiRenderer* renderer = GetGuiRenderer())
    {
        renderer->DrawImage(*quadHandle, texture, effectiveColor, effectiveAddColor, texelRect, smoothFiltering);
    }
}

void Picture::SetTexture(GuiTexture* newTexture, float u, float v)
{
    texture = newTexture;
    if (texture)
    {
        // Both calls hold back their layout so that the quad is built once, below, from all four
        // new edges.
        SetUVPos(0.0f, 0.0f, false);
        SetUVSize(u, v, false);
    }
    UpdateLayout();
}

void Picture::SetTextureByName(const std::wstring& textureName, float left, float top, float right, float bottom)
{
    texture = GUITEXTUREMANAGER()->LoadTexture(textureName);
    if (texture)
    {
        SetUVPos(left, top, false);
        SetUVSize(right, bottom, false);
    }
    UpdateLayout();
}

void Picture::SetTextureName(const std::wstring& textureName, bool update)
{
    // The texel rectangle is kept in texels, not fractions, so it covers the same texel
    // coordinates in the new texture, whatever its size.
    texture = GUITEXTUREMANAGER()->LoadTexture(textureName);
    if (update)
    {
        UpdateLayout();
    }
}

void Picture::PrepareTexelRect()
{
    // Needs a texture, which both callers check first. Starting from the whole texture means that
    // setting only the near or only the far edges leaves the others at the texture's border.
    if (!texelRect)
    {
        texelRect = GUIMANAGER()->texelRectPool.Allocate();
        *texelRect = {0, 0, static_cast<std::int32_t>(texture->GetWidth()),
                      static_cast<std::int32_t>(texture->GetHeight())};
    }
}

void Picture::SetUVPos(float u, float v, bool update)
{
    if (!texture)
    {
        return;
    }
    PrepareTexelRect();
    texelRect->texelLeft = picture::TexelOf(texture->GetWidth(), u);
    texelRect->texelTop = picture::TexelOf(texture->GetHeight(), v);
    if (update)
    {
        UpdateLayout();
    }
}

void Picture::SetUVSize(float u, float v, bool update)
{
    if (!texture)
    {
        return;
    }
    PrepareTexelRect();
    // The arguments are positions of the far edges, not extents: with a width of 256, a left edge
    // at 0.5 and u at 1 give texels 128 to 256.
    texelRect->texelRight = picture::TexelOf(texture->GetWidth(), u);
    texelRect->texelBottom = picture::TexelOf(texture->GetHeight(), v);
    uvWidth = u;
    uvHeight = v;
    if (update)
    {
        UpdateLayout();
    }
}

void Picture::SetTexelRect(const GuiTexelRect& rect)
{
    if (!texelRect)
    {
        texelRect = GUIMANAGER()->texelRectPool.Allocate();
    }
    *texelRect = rect;
    UpdateLayout();
}

bool Picture::IsOpaqueAt(std::int32_t x, std::int32_t y) const
{
    if (!texture)
    {
        return true;
    }
    // Keeps the divisions below from dividing by zero.
    if (pixelWidth == 0 || pixelHeight == 0)
    {
        return false;
    }
    const float fx = static_cast<float>(x - pixelX) / static_cast<float>(pixelWidth);
    const float fy = static_cast<float>(y - pixelY) / static_cast<float>(pixelHeight);
    std::int32_t tx = 0;
    std::int32_t ty = 0;
    if (texelRect)
    {
        // The position inside the picture is scaled to the texel rectangle: x 150 in a picture at
        // 100 with width 100 gives 0.5, and texels 64 to 128 then give 96.
        tx = texelRect->texelLeft + static_cast<std::int32_t>(std::trunc(
                                        static_cast<float>(texelRect->texelRight - texelRect->texelLeft) * fx));
        ty = texelRect->texelTop + static_cast<std::int32_t>(std::trunc(
                                       static_cast<float>(texelRect->texelBottom - texelRect->texelTop) * fy));
    }
    else
    {
        tx = static_cast<std::int32_t>(std::trunc(static_cast<float>(texture->GetWidth()) * fx));
        ty = static_cast<std::int32_t>(std::trunc(static_cast<float>(texture->GetHeight()) * fy));
    }
    // The right and bottom edges are inside the rectangle but one texel past the texture.
    if (tx < 0 || ty < 0 || tx >= static_cast<std::int32_t>(texture->GetWidth()) ||
        ty >= static_cast<std::int32_t>(texture->GetHeight()))
    {
        return false;
    }
    return texture->IsOpaqueAt(tx, ty);
}

Picture* ClonePicture(const Picture& source)
{
    auto* copy = new Picture();
    copy->name = source.name;
    copy->layoutName = source.layoutName;
    copy->SetToolTip(source.toolTip);
    copy->texture = source.texture;
    if (source.texelRect)
    {
        // The copy gets its own rectangle, because sharing the pointer would let a UV change on
        // one picture move the other's. The quad is not copied either; UpdateLayout allocates one
        // for the copy.
        copy->texelRect = GUIMANAGER()->texelRectPool.Allocate();
        *copy->texelRect = *source.texelRect;
    }
    copy->SetRectFrom(&source, true);
    copy->alphaSensitive = source.alphaSensitive;
    copy->smoothFiltering = source.smoothFiltering;
    return copy;
}
} // namespace gui
