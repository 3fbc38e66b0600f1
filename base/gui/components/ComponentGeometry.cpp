// Component geometry: pixel rectangles, the fractions of the reference rectangle, and the
// conversions between them.
#include "base/gui/components/Component.h"

#include "base/gui/components/Container.h"
#include "base/gui/components/Manager.h"

#include <algorithm>

namespace gui
{
namespace
{
// trunc(size * fraction + origin + 0.5) in single precision, toward zero.
std::int32_t FractionToPixel(std::int32_t size, float fraction, std::int32_t origin)
{
    // The added half turns the cut into rounding for positive sums: size 801, fraction 0.5 and
    // origin 10 give 400.5 + 10 + 0.5 = 411. A negative sum is cut toward zero too, so -9.5
    // becomes -9.
    return static_cast<std::int32_t>(static_cast<float>(size) * fraction + static_cast<float>(origin) + 0.5f);
}

// The size must not be 0, or the quotient is infinite or NaN and no longer converts to a pixel;
// StoreRelPos and StoreRelSize check this first.
float PixelToFraction(std::int32_t value, std::int32_t size)
{
    return static_cast<float>(value) / static_cast<float>(size);
}
} // namespace

// Reads the parent's pixels as they are now, so a parent must have its final rectangle before its
// children derive theirs.
PixelRect Component::GetReferenceRect() const
{
    if (parent)
    {
        return {parent->pixelX, parent->pixelY, parent->pixelWidth, parent->pixelHeight};
    }
    const Manager* manager = GUIMANAGER();
    return {0, 0, manager->screenWidth, manager->screenHeight};
}

void Component::ComputePixelPos()
{
    const PixelRect reference = GetReferenceRect();
    pixelX = FractionToPixel(reference.width, relX, reference.x);
    pixelY = FractionToPixel(reference.height, relY, reference.y);
}

// The origin is 0 because a size does not shift with the parent. Position and size are rounded
// apart, so an edge can pass the parent's by a pixel: width 101 with both fractions 0.5 gives
// offset 51 and size 51, ending at 102.
void Component::ComputePixelSize()
{
    const PixelRect reference = GetReferenceRect();
    pixelWidth = FractionToPixel(reference.width, relWidth, 0);
    pixelHeight = FractionToPixel(reference.height, relHeight, 0);
}

// Inverse of ComputePixelPos: with a parent at x 100 and width 400, pixelX 200 gives relX 0.25.
void Component::StoreRelPos()
{
    const PixelRect reference = GetReferenceRect();
    if (reference.width == 0 || reference.height == 0)
    {
        // A parent without area keeps the fractions; a screen without area has none.
        if (!parent)
        {
            relX = 0.0f;
            relY = 0.0f;
        }
        return;
    }
    relX = PixelToFraction(pixelX - reference.x, reference.width);
    relY = PixelToFraction(pixelY - reference.y, reference.height);
}

void Component::StoreRelSize()
{
    const PixelRect reference = GetReferenceRect();
    if (reference.width == 0 || reference.height == 0)
    {
        if (!parent)
        {
            relWidth = 0.0f;
            relHeight = 0.0f;
        }
        return;
    }
    relWidth = PixelToFraction(pixelWidth, reference.width);
    relHeight = PixelToFraction(pixelHeight, reference.height);
}

void Component::SetPixelPos(std::int32_t x, std::int32_t y, bool update)
{
    pixelX = x;
    pixelY = y;
    // The fractions must follow at once, since UpdateLayout recomputes the pixels from them when
    // keepRelativePosition is set and would otherwise undo the move.
    StoreRelPos();
    if (update)
    {
        UpdateLayout();
    }
}

void Component::SetPixelSize(std::int32_t width, std::int32_t height, bool update)
{
    pixelWidth = std::max(width, 0);
    pixelHeight = std::max(height, 0);
    StoreRelSize();
    if (update)
    {
        UpdateLayout();
    }
}

void Component::SetPixelRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, bool update)
{
    // Both parts are set without an update so that the layout runs once, on the finished
    // rectangle.
    SetPixelPos(x, y, false);
    SetPixelSize(width, height, false);
    if (update)
    {
        UpdateLayout();
    }
}

void Component::SetRelPos(float fx, float fy, bool update)
{
    relX = fx;
    relY = fy;
    ComputePixelPos();
    if (update)
    {
        UpdateLayout();
    }
}

void Component::SetRelPosX(float fx, bool update)
{
    relX = fx;
    ComputePixelPos();
    if (update)
    {
        UpdateLayout();
    }
}

void Component::SetRelPosY(float fy, bool update)
{
    relY = fy;
    ComputePixelPos();
    if (update)
    {
        UpdateLayout();
    }
}

void Component::SetRelSize(float fw, float fh, bool update)
{
    relWidth = std::max(fw, 0.0f);
    relHeight = std::max(fh, 0.0f);
    ComputePixelSize();
    if (update)
    {
        UpdateLayout();
    }
}

void Component::SetRelWidth(float fw, bool update)
{
    relWidth = std::max(fw, 0.0f);
    ComputePixelSize();
    if (update)
    {
        UpdateLayout();
    }
}

void Component::SetRelHeight(float fh, bool update)
{
    relHeight = std::max(fh, 0.0f);
    ComputePixelSize();
    if (update)
    {
        UpdateLayout();
    }
}

void Component::SetRelRect(float fx, float fy, float fw, float fh, bool update)
{
    SetRelPos(fx, fy, false);
    SetRelSize(fw, fh, false);
    if (update)
    {
        UpdateLayout();
    }
}

void Component::SetRectFrom(const Component* other, bool update)
{
    if (!other)
    {
        return;
    }
    // Copies pixels, not fractions, because the other component may have a different parent; the
    // fractions are then worked out against this one's own reference.
    SetPixelPos(other->pixelX, other->pixelY, false);
    SetPixelSize(other->pixelWidth, other->pixelHeight, false);
    if (update)
    {
        UpdateLayout();
    }
}

void Component::GetScreenOverlap(std::int32_t&, std::int32_t&) {}

void Component::KeepOnScreen(bool) {}

void Component::ApplyRelRect(bool update)
{
    ComputePixelPos();
    ComputePixelSize();
    if (update)
    {
        UpdateLayout();
    }
}

void Component::ApplyRelPos(bool update)
{
    ComputePixelPos();
    if (update)
    {
        UpdateLayout();
    }
}

void Component::ApplyRelSize(bool update)
{
    ComputePixelSize();
    if (update)
    {
        UpdateLayout();
    }
}

void Component::StoreRelRect(bool update)
{
    StoreRelPos();
    StoreRelSize();
    if (update)
    {
        UpdateLayout();
    }
}

// Each flag picks which side wins. If a parent at x 0 grows from width 400 to 800, a child at
// pixelX 100 with relX 0.25 moves to 200 when keepRelativePosition is set; otherwise it stays at
// 100 and relX becomes 0.125.
void Component::UpdateLayout()
{
    if (keepRelativePosition)
    {
        // False is required: with true, ApplyRelPos would call UpdateLayout again without end.
        ApplyRelPos(false);
    }
    else
    {
        StoreRelPos();
    }
    if (keepRelativeSize)
    {
        ApplyRelSize(false);
    }
    else
    {
        StoreRelSize();
    }
}

Component* Component::HitTest(std::int32_t x, std::int32_t y)
{
    // A component at x 10 with width 20 accepts 10 to 30, so two neighbours sharing an edge both
    // match on it.
    if (visible && pixelX <= x && x <= pixelX + pixelWidth && pixelY <= y && y <= pixelY + pixelHeight)
    {
        return this;
    }
    return nullptr;
}

bool Component::Intersects(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    return pixelX < right && pixelY < bottom && left < pixelX + pixelWidth && top < pixelY + pixelHeight;
}

void Component::CenterOnScreen()
{
    const Manager* manager = GUIMANAGER();
    // Needs the final pixel size first. A screen 1921 wide and a component 101 wide give 960 - 50
    // = 910. The result is a screen position even when there is a parent.
    SetPixelPos(static_cast<std::int32_t>(static_cast<float>(manager->screenWidth) * 0.5f) - pixelWidth / 2,
                static_cast<std::int32_t>(static_cast<float>(manager->screenHeight) * 0.5f) - pixelHeight / 2, true);
}
} // namespace gui
