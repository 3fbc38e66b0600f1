/*
 * Plays texts against a counter of update steps. StartWithRects turns the seconds into steps and
 * resets the position, Update moves stepCounter and currentText on, and Draw computes the alpha
 * from them through FadeValue without changing either. Draw also keeps the wrapped text until the
 * text index, font or width changes.
 */
#include "base/gui/widgets/Countdown.h"

#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/drawing/RendererTextMeasurer.h"
#include "base/gui/drawing/WrapText.h"

namespace gui
{
Countdown::Countdown() : Container(nullptr, GuiTypeCountdown) {}

void Countdown::StartWithRects(const std::vector<std::wstring>& newTexts, float fadeInSeconds, float holdSeconds,
                               float fadeOutSeconds, float pauseSeconds, const std::vector<GuiTextRect>& rects,
                               const GuiColor& newColor, std::int32_t newFont, bool isModal)
{
    color = newColor;
    font = newFont;
    textRects = rects;
    texts = newTexts;
    fadeInSteps = SecondsToTicks(fadeInSeconds);
    holdSteps = SecondsToTicks(holdSeconds);
    fadeOutSteps = SecondsToTicks(fadeOutSeconds);
    pauseSteps = SecondsToTicks(pauseSeconds);
    totalSteps = fadeInSteps + holdSteps + fadeOutSteps + pauseSteps;
    stepCounter = 0;
    currentText = 0;
    textCount = static_cast<std::int32_t>(texts.size());
    // Forces a new wrap: the first text of a new sequence may share index, font and width with the
    // one wrapped before.
    m_wrappedIndex = -1;
    modal = isModal;
    // Comes last because a modal Show returns only after the countdown is hidden; everything it
    // plays must be set by then.
    Container::Show();
}

void Countdown::Start(const std::vector<std::wstring>& newTexts, float fadeInSeconds, float holdSeconds,
                      float fadeOutSeconds, float pauseSeconds, const GuiTextRect& rect, const GuiColor& newColor,
                      std::int32_t newFont, bool isModal)
{
    defaultRect = rect;
    // With no rectangles passed, CurrentRect falls back to defaultRect for each text.
    StartWithRects(newTexts, fadeInSeconds, holdSeconds, fadeOutSeconds, pauseSeconds, {}, newColor, newFont, isModal);
}

bool Countdown::CreateFadeControllers()
{
    loaded = false;
    m_attaching = true;
    const std::int32_t steps = SecondsToTicks(0.5f);
    AddFadeShowHideControllers(this, 1.0f, steps, steps);
    m_attaching = false;
    loaded = true;
    return true;
}

void Countdown::Update()
{
    if (hidden)
    {
        return;
    }
    LifeGuard self(lifeMark);
    Container::Update();
    // The container's update can destroy or hide the countdown, so the guard is asked before a
    // member is touched.
    if (self.Destroyed() || hiding || m_attaching)
    {
        return;
    }
    ++stepCounter;
    // With totalSteps 3, updates one to three leave the counter at 1 to 3, and the fourth makes it
    // 4 and moves to the next text.
    if (stepCounter <= totalSteps)
    {
        return;
    }
    ++currentText;
    stepCounter = 0;
    if (currentText < textCount)
    {
        return;
    }
    if (loop)
    {
        currentText = 0;
        return;
    }
    // A handler may delete the countdown, hence the second check before Hide. currentText now
    // equals textCount, so Draw shows nothing while hiding.
    FireEvent(GuiEventCountdownFinished);
    if (!self.Destroyed())
    {
        Hide();
    }
}

// With 10 steps in, 20 held and 10 out, step 5 gives 0.5, step 15 gives 1, step 35 gives (40 - 35)
// / 10 = 0.5 and step 40 onwards 0. A fade of zero steps never reaches its division, because its
// range is empty.
float Countdown::FadeValue() const
{
    const std::int32_t c = stepCounter;
    if (c < fadeInSteps)
    {
        return static_cast<float>(c) / static_cast<float>(fadeInSteps);
    }
    if (c < fadeInSteps + holdSteps)
    {
        return 1.0f;
    }
    const std::int32_t end = fadeInSteps + holdSteps + fadeOutSteps;
    if (c >= end)
    {
        return 0.0f;
    }
    return static_cast<float>(end - c) / static_cast<float>(fadeOutSteps);
}

const GuiTextRect& Countdown::CurrentRect(std::uint32_t& flags) const
{
    if (!textRects.empty() && static_cast<std::size_t>(currentText) < textRects.size())
    {
        flags = kOwnRectFlags;
        return textRects[static_cast<std::size_t>(currentText)];
    }
    flags = kDefaultRectFlags;
    return defaultRect;
}

void Countdown::Draw()
{
    IGuiRenderer* renderer = GetGuiRenderer();
    if (!visible || !renderer || currentText < 0 || currentText >= textCount ||
        static_cast<std::size_t>(currentText) >= texts.size())
    {
        return;
    }
    std::uint32_t flags = 0;
    const GuiTextRect& rect = CurrentRect(flags);
    const std::int32_t width = rect.right - rect.left;
    // The renderer's fit flag wraps nothing, so the text is broken to the rectangle here.
    if (m_wrappedIndex != currentText || m_wrappedFont != font || m_wrappedWidth != width)
    {
        m_wrapped = texts[static_cast<std::size_t>(currentText)];
        RendererTextMeasurer measurer(renderer, font);
        WrapText(m_wrapped, width, measurer);
        m_wrappedIndex = currentText;
        m_wrappedFont = font;
        m_wrappedWidth = width;
    }
    renderer->SetFont(font);
    GuiColor faded = color;
    // Replaces the alpha of the given colour, which therefore has no effect on the drawing.
    faded.a = FadeValue();
    renderer->DrawText(rect, faded, flags, m_wrapped.c_str(), static_cast<std::int32_t>(m_wrapped.size()));
}
} // namespace gui
