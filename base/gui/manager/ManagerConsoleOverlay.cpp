// The console overlay the manager builds on Initialize: the console's text and background, its
// scroll bar at the right with two arrows and a half-transparent thumb, and its fades.
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/manager/ConsoleOverlayTextures.h"
#include "base/gui/widgets/Console.h"
#include "base/gui/widgets/ScrollBar.h"

namespace gui
{
namespace console_overlay
{
// The layout is in pixels. The bar's offsets in CreateConsoleOverlay are written out as numbers
// that depend on these, so a change here must be carried over there.
constexpr std::int32_t kMargin = 10;
constexpr std::int32_t kHeight = 200;
constexpr std::int32_t kBarWidth = 20;
constexpr std::int32_t kFadeSteps = 20;
constexpr float kAlpha = 0.8f;
constexpr float kThumbAlpha = 0.6f;

Picture* TexturedPicture(const wchar_t* texture)
{
    auto* picture = new Picture();
    picture->SetTextureByName(texture, 0.0f, 0.0f, 1.0f, 1.0f);
    return picture;
}

// Makes a square button as wide as the bar. The button is sized before its picture, because the
// picture copies the button's rectangle.
Button* PictureButton(std::int32_t x, std::int32_t y, const wchar_t* texture)
{
    auto* button = new Button(nullptr);
    button->SetPixelRect(x, y, kBarWidth, kBarWidth, true);
    Picture* picture = TexturedPicture(texture);
    picture->SetRectFrom(button, true);
    button->SetPicture(picture);
    return button;
}
} // namespace console_overlay

void Manager::CreateConsoleOverlay()
{
    using namespace console_overlay;
    const std::int32_t width = screenWidth;
    // The 30 is the bar's width of 20 plus a margin of 10. On a screen 800 wide the console spans
    // 10 to 770 and the bar 770 to 790, so they touch without overlapping.
    const std::int32_t barX = width - 30;
    Console* console = GUICONSOLE();
    // Parts of an earlier call are dropped first, so a repeated Initialize does not stack a second
    // set on the same console.
    console->RemoveParts();
    console->showOnTop = false;
    console->CreateText();
    console->SetPixelRect(kMargin, kMargin, width - 40, kHeight, true);
    console->visible = false;

    Picture* background = TexturedPicture(ConsoleOverlayTextures::kBackground);
    background->SetRectFrom(console, true);
    console->SetBackground(background);

    // 190 is the margin of 10 plus the height of 200 less the button's 20, so the lower arrow ends
    // level with the bar at 210.
    Button* bottom = PictureButton(barX, 190, ConsoleOverlayTextures::kScrollBottom);
    Button* top = PictureButton(barX, kMargin, ConsoleOverlayTextures::kScrollTop);

    auto* track = new Picture();
    auto* bar = new ScrollBar(nullptr);
    bar->SetPixelRect(barX, kMargin, kBarWidth, kHeight, true);
    bar->orientation = 1;
    // The bar has its rectangle by now; the track, which gets no texture here, copies it.
    track->SetRectFrom(bar, true);

    Button* thumb = PictureButton(barX, kMargin, ConsoleOverlayTextures::kScrollThumb);
    if (Component* thumbPicture = thumb->GetPicture(0))
    {
        thumbPicture->SetColor(1.0f, 1.0f, 1.0f, kThumbAlpha, true);
    }
    bar->AssembleVertical(top, bottom, thumb, track);

    console->SetVerticalScrollBar(bar);
    // Both fades take 20 steps, and the hover fade below is given the same alpha of 0.8, so the
    // controllers agree on the console's normal opacity.
    AddFadeShowHideControllers(console, kAlpha, kFadeSteps, kFadeSteps);
    AddDimWhenNotForemostController(console);
    AddHoverFadeControllers(console, kAlpha);
}
} // namespace gui
