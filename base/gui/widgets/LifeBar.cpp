/*
 * Shows a fraction by resizing, moving and cropping two pictures, one by fillFraction and one by
 * secondFraction. SetFullPicture records the picture's size and texture section, and LayOut
 * derives sizes from these stored measures and not from the last drawn size, so repeated changes
 * add up no rounding. SetFillFraction clamps the value, lays out both pictures and refreshes the
 * tool tip when the bar shows its value.
 */
#include "base/gui/widgets/LifeBar.h"

#include "base/Application/LanguageImpl.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/drawing/GuiTexelRectPool.h"
#include "base/gui/drawing/GuiTexture.h"

#include <cmath>
#include <string>

namespace gui
{
namespace life_bar
{
std::int32_t Part(std::int32_t length, float fraction)
{
    // The cast truncates: a length of 50 at 0.25 is 12.5 and gives 12.
    return static_cast<std::int32_t>(static_cast<float>(length) * fraction);
}
} // namespace life_bar

LifeBar::LifeBar(Container* parentContainer, bool showsValueToolTip)
    : Container(parentContainer, GuiTypeLifeBar), valueToolTip(showsValueToolTip)
{
    if (parentContainer && !parentContainer->layoutName.empty())
    {
        layoutName = parentContainer->layoutName;
    }
}

void LifeBar::SetPixelSize(std::int32_t width, std::int32_t height, bool update)
{
    Container::SetPixelSize(width, height, update);
    // Read back from the container and not taken from the arguments, so the full size is what the
    // base call settled on.
    fullWidth = pixelWidth;
    fullHeight = pixelHeight;
    UpdateBars();
}

LifeBar* LifeBar::Clone() const
{
    auto* clone = new LifeBar(nullptr, true);
    clone->SetPixelRect(pixelX, pixelY, pixelWidth, pixelHeight, true);
    clone->growthSide = growthSide;
    clone->keepRelativeSize = keepRelativeSize;
    if (fillPicture)
    {
        clone->SetFillPicture(ClonePicture(*fillPicture));
    }
    if (fullPicture)
    {
        clone->SetFullPicture(ClonePicture(*fullPicture));
    }
    return clone;
}

void LifeBar::Adopt(Picture* picture)
{
    AddChild(picture, true, false);
    picture->SetAlphaSensitive(alphaSensitive);
}

void LifeBar::SetFillPicture(Picture* picture)
{
    if (!picture)
    {
        return;
    }
    Adopt(picture);
    fillPicture = picture;
}

void LifeBar::SetFullPicture(Picture* picture)
{
    if (!picture)
    {
        return;
    }
    Adopt(picture);
    fullPicture = picture;
    picture->SetVisible(true);
    picturesSet = true;
    // Replaces the full size left by an earlier SetPixelSize; whichever of the two runs last
    // decides it.
    fullWidth = picture->pixelWidth;
    fullHeight = picture->pixelHeight;
    GuiTexelRect section;
    // A picture without its own texel rectangle shows its whole texture, so that becomes the
    // section.
    if (picture->texelRect)
    {
        section = *picture->texelRect;
    }
    else if (picture->texture)
    {
        section = {0, 0, static_cast<std::int32_t>(picture->texture->GetWidth()),
                   static_cast<std::int32_t>(picture->texture->GetHeight())};
    }
    sectionLeft = section.texelLeft;
    sectionTop = section.texelTop;
    sectionRight = section.texelRight;
    sectionBottom = section.texelBottom;
    sectionWidth = section.texelRight - section.texelLeft;
    sectionHeight = section.texelBottom - section.texelTop;
}

void LifeBar::LayOut(Picture* picture, float fraction)
{
    using life_bar::Part;
    // Only the side along the growth shrinks. A bar 200 wide and 20 high at 0.25 gives a picture
    // 50 by 20; growing from the right, x also moves by 150 so that the right edge stays in place.
    const bool horizontal = growthSide == kFromLeft || growthSide == kFromRight;
    const std::int32_t width = horizontal ? Part(fullWidth, fraction) : fullWidth;
    const std::int32_t height = horizontal ? fullHeight : Part(fullHeight, fraction);
    std::int32_t x = pixelX;
    std::int32_t y = pixelY;
    GuiTexelRect section;
    switch (growthSide)
    {
    case kFromRight:
        x += fullWidth - width;
        section = {sectionWidth - Part(sectionWidth, fraction), sectionTop, sectionWidth, sectionBottom};
        break;
    case kFromTop:
        section = {sectionLeft, 0, sectionRight, Part(sectionHeight, fraction)};
        break;
    case kFromBottom:
        y += fullHeight - height;
        section = {sectionLeft, sectionHeight - Part(sectionHeight, fraction), sectionRight, sectionHeight};
        break;
    default:
        section = {0, sectionTop, Part(sectionWidth, fraction), sectionBottom};
        break;
    }
    picture->SetPixelSize(width, height, true);
    picture->SetPixelPos(x, y, true);
    picture->SetTexelRect(section);
}

void LifeBar::UpdateBars()
{
    if (!fillPicture || !fullPicture)
    {
        return;
    }
    LayOut(fillPicture, fillFraction);
    LayOut(fullPicture, secondFraction);
}

void LifeBar::UpdateToolTip()
{
    LanguageImpl* language = LANGUAGE();
    // The selected folder is state of the language object that other code uses too, so it is
    // remembered here and selected again at the end.
    const std::wstring remembered = language->GetSelectedFolder();
    language->SelectFolder(L"global");
    // The full picture's label wins when both pictures are set; with neither, the tool tip becomes
    // an empty text.
    const wchar_t* label = fullPicture ? L"lifebarred" : (fillPicture ? L"lifebargreen" : nullptr);
    std::wstring text;
    if (label)
    {
        // Truncated, not rounded: 0.999 reads as 99.
        const auto percent = static_cast<std::int32_t>(fillFraction * 100.0f);
        text = language->GetTextWithValue(label, std::to_wstring(percent));
    }
    SetToolTip(text);
    language->SelectFolder(remembered);
}

void LifeBar::SetFillFraction(float fraction)
{
    // An input of 1.7 is stored as 1 and -0.2 as 0, so the casts to integers in LayOut and
    // UpdateToolTip get a finite value.
    fillFraction = std::isnan(fraction) ? 0.0f : std::fmin(std::fmax(fraction, 0.0f), 1.0f);
    UpdateBars();
    if (valueToolTip)
    {
        UpdateToolTip();
    }
}
} // namespace gui
