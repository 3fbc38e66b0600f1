/*
 * Lays out, times and draws the GUI's single tool tip. For each mouse move the calls must come in
 * the order BeginMove, Show, UpdateState: the old request is set aside, the first component to ask
 * takes the new one, and the two are then compared. Time is counted in frames by CountFrame, and
 * Draw runs Tick to turn that count into state changes before Alpha turns it into opacity. The
 * moves and the drawing share the four state flags and the counter, so a change to either side
 * affects the other.
 */
#include "base/gui/components/ToolTip.h"

#include "base/Application/ToolTipSwitches.h"
#include "base/gui/components/Manager.h"
#include "base/gui/core/RenderThreadWait.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/drawing/GuiSpriteTransformPool.h"
#include "base/gui/drawing/GuiTexture.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/gui/drawing/RendererTextMeasurer.h"
#include "base/gui/drawing/WrapText.h"
#include "base/utils/Singleton.h"

#include <algorithm>

namespace gui
{
namespace tool_tip
{
void Move(GuiTextRect& rect, std::int32_t dx, std::int32_t dy)
{
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

GuiColor WithAlpha(GuiColor color, float alpha)
{
    color.a = alpha;
    return color;
}
} // namespace tool_tip

ToolTip::ToolTip() : backgroundQuad(GUISPRITETRANSFORMPOOL()->Allocate()) {}

ToolTip::~ToolTip()
{
    ReleasePooledTexture(backgroundTexture);
    ReleaseSingleton(this);
}

bool ToolTip::IsEnabled() const
{
    // Read from the switches on every call, so a changed option takes effect at once.
    return TOOLTIPSWITCHES()->enabled;
}

std::int32_t ToolTip::GetDelay() const
{
    return static_cast<std::int32_t>(TOOLTIPSWITCHES()->delay);
}

void ToolTip::Init()
{
    const StdValues* style = STDVALUES();
    backColor = style->toolTipBackColor;
    textColor = style->toolTipTextColor;
    textShadowColor = style->toolTipTextShadowColor;
    outlineColor = style->toolTipOutlineColor;
    GuiTextureManager* pool = GUITEXTUREMANAGER();
    if (backgroundTexture)
    {
        // Init may run again: the old texture goes back to the pool before its pointer is
        // overwritten.
        pool->Release(backgroundTexture);
    }
    backgroundTexture = pool->CreateColorTexture(2, backColor);
}

void ToolTip::Show(Component* component, const std::wstring& tipText, std::int32_t mouseX, std::int32_t mouseY)
{
    // Draw reads the text, rectangles and quad written below, so the wait comes before the first
    // of these writes.
    WaitForGuiRenderThread();
    if (!IsEnabled() || requested)
    {
        return;
    }
    requested = component;
    // The caller may pass this tip's own text.
    std::wstring copy = tipText;
    IGuiRenderer* renderer = GetGuiRenderer();
    // Without a renderer this size stands and the text stays unwrapped.
    GuiTextRect measured{0, 0, kMaxTextWidth, 10};
    if (renderer)
    {
        // Wrapped here: the renderer does not wrap at the rectangle's width.
        RendererTextMeasurer measurer(renderer, font);
        WrapText(copy, kMaxTextWidth, measurer);
        // The renderer's font is shared, so the previous one is put back after measuring.
        const std::int32_t previousFont = renderer->GetFont();
        renderer->SetFont(font);
        renderer->MeasureText(measured, copy.c_str(), static_cast<std::int32_t>(copy.size()), kAlignFit);
        renderer->SetFont(previousFont);
    }
    text = std::move(copy);
    textLength = static_cast<std::int32_t>(text.size());

    textRect = measured;
    // Measured at the origin, then moved to the mouse. A text of 100 x 20 with the mouse at (200,
    // 300) gets the rectangle 217..317 by 324..344, and the box around it is 106 x 26.
    tool_tip::Move(textRect, mouseX + kOffsetX, mouseY + kOffsetY);
    boxRect = {textRect.left - kMargin, textRect.top - kMargin, textRect.right + kMargin, textRect.bottom + kMargin};

    const Manager* manager = GUIMANAGER();
    const std::int32_t boxWidth = boxRect.right - boxRect.left;
    const std::int32_t boxHeight = boxRect.bottom - boxRect.top;
    // Too little room below puts the tip above the mouse. With screen height 600, mouse y 560 and
    // a box 26 high, 16 pixels are left, so both rectangles move up by 50 and the box spans
    // 531..557.
    if (manager->screenHeight - kOffsetY - mouseY < boxHeight)
    {
        tool_tip::Move(textRect, 0, -(kOffsetY + boxHeight));
        tool_tip::Move(boxRect, 0, -(kOffsetY + boxHeight));
    }
    // The same towards the left: with screen width 800, mouse x 750 and a box 106 wide, 33 pixels
    // are left, so the box moves by 123 to 641..747.
    if (manager->screenWidth - kOffsetX - mouseX < boxWidth)
    {
        tool_tip::Move(textRect, -(kOffsetX + boxWidth), 0);
        tool_tip::Move(boxRect, -(kOffsetX + boxWidth), 0);
    }
    if (backgroundTexture && backgroundQuad)
    {
        backgroundTexture->BuildQuad(*backgroundQuad, static_cast<float>(boxRect.left), static_cast<float>(boxRect.top),
                                     static_cast<float>(boxRect.right), static_cast<float>(boxRect.bottom), 0, 0);
    }
}

void ToolTip::BeginMove(std::int32_t mouseX, std::int32_t mouseY)
{
    if (!IsEnabled())
    {
        return;
    }
    previous = requested;
    if (active && fadingOut)
    {
        // With no request standing, this passes null and only lays the current text out again at
        // the new mouse position. If a request stands, Show returns at once.
        Show(requested, text, mouseX, mouseY);
    }
    requested = nullptr;
}

void ToolTip::UpdateState()
{
    if (!active && requested)
    {
        active = true;
        waiting = true;
        fadingIn = false;
        fadingOut = false;
        counter = 0;
    }
    // Only a fully shown tip starts to fade out here; a lost request during the fade in is first
    // handled by Tick.
    if (active && !requested && !waiting && !fadingIn && !fadingOut)
    {
        counter = 0;
        fadingOut = true;
    }
    if (!requested && waiting)
    {
        ClearState();
    }
    // Moving straight to another component starts the delay again, while moving within the same
    // one lets it run on.
    if (waiting && requested != previous)
    {
        counter = 0;
    }
}

void ToolTip::ClearState()
{
    active = false;
    waiting = false;
    fadingIn = false;
    fadingOut = false;
    counter = 0;
}

void ToolTip::Tick()
{
    const Manager* manager = ExistingGuiManager();
    if (manager && manager->leftButtonDown && waiting)
    {
        // Holding the left button keeps the count at zero, so the full delay runs after the
        // release.
        counter = 0;
        return;
    }
    if (requested)
    {
        // The comparison is strict: with a delay of 30 the fade in starts at the first draw that
        // finds the counter at 31 or more.
        if (waiting && counter > GetDelay())
        {
            counter = 0;
            waiting = false;
            fadingIn = true;
        }
        else if (fadingIn && counter > fadeInTime)
        {
            fadingIn = false;
        }
        else if (active && !waiting && !fadingIn)
        {
            // For a shown tip both flags are false and stay so. For one fading out, the renewed
            // request turns the fade round, and the counter is not reset.
            fadingIn = fadingOut;
            fadingOut = false;
        }
        return;
    }
    if (fadingIn)
    {
        // Ends the fade in at full opacity. The fade out begins with the next UpdateState that
        // still finds no request.
        fadingIn = false;
    }
    else if (waiting || (fadingOut && counter > fadeOutTime))
    {
        ClearState();
    }
}

float ToolTip::Alpha(float base) const
{
    if (fadingIn)
    {
        // With the default 10 frames, a base of 0.7 gives 0.35 at count 5, in either direction. A
        // fade time of zero or less counts as complete, which also avoids dividing by zero.
        const float t = fadeInTime > 0 ? static_cast<float>(counter) / static_cast<float>(fadeInTime) : 1.0f;
        return base * std::clamp(t, 0.0f, 1.0f);
    }
    if (fadingOut)
    {
        if (counter > fadeOutTime)
        {
            return 0.0f;
        }
        const float t = fadeOutTime > 0 ? static_cast<float>(counter) / static_cast<float>(fadeOutTime) : 1.0f;
        return base * std::clamp(1.0f - t, 0.0f, 1.0f);
    }
    return base;
}

void ToolTip::Draw()
{
    if (!IsEnabled() || !active)
    {
        return;
    }
    Tick();
    // Tick may just have hidden the tip, so active is asked again.
    if (waiting || !active)
    {
        return;
    }
    IGuiRenderer* renderer = GetGuiRenderer();
    if (!renderer)
    {
        return;
    }
    const float alpha = Alpha(backColor.a);
    if (backgroundTexture && backgroundQuad)
    {
        renderer->DrawImage(*backgroundQuad, backgroundTexture, tool_tip::WithAlpha(backColor, alpha),
                            kGuiTransparentBlack, nullptr, true);
    }
    // The outline fades with the background's alpha; the alpha of outlineColor itself is not used.
    renderer->DrawRect({static_cast<float>(boxRect.left), static_cast<float>(boxRect.top)},
                       {static_cast<float>(boxRect.right), static_cast<float>(boxRect.bottom)},
                       tool_tip::WithAlpha(outlineColor, alpha), 1.0f);
    const float textAlpha = Alpha(textColor.a);
    renderer->SetFont(font);
    // One pixel right and down, and drawn first so that the text lies over it.
    const GuiTextRect shadow{textRect.left + 1, textRect.top + 1, textRect.right + 1, textRect.bottom + 1};
    renderer->DrawText(shadow, tool_tip::WithAlpha(textShadowColor, textAlpha), kTextFlags, text.c_str(), textLength);
    renderer->DrawText(textRect, tool_tip::WithAlpha(textColor, textAlpha), kTextFlags, text.c_str(), textLength);
}

// Both pointers are unowned. One left behind would dangle, and UpdateState could take a new
// component at the same address for the old one.
void ToolTip::Forget(const Component* component)
{
    if (requested == component)
    {
        requested = nullptr;
    }
    if (previous == component)
    {
        previous = nullptr;
    }
}

ToolTip* TOOLTIP()
{
    return AccessSingleton<ToolTip>();
}
} // namespace gui
