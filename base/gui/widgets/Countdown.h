#pragma once
// A sequence of texts drawn one after another straight through the GUI renderer's font drawing,
// each faded in, held, faded out and followed by a pause. After the last text it starts again
// (loop) or fires GuiEventCountdownFinished and hides. Times are given in seconds and counted in
// update steps; each text lasts totalSteps + 1 steps.
#include "base/gui/components/Container.h"
#include "base/gui/drawing/GuiRenderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gui
{
class Countdown : public Container
{
public:
    // Centre and fit in a text's own rectangle; centre, middle and fit in the default one.
    static constexpr std::uint32_t kOwnRectFlags = 2 + 64;
    static constexpr std::uint32_t kDefaultRectFlags = 2 + 4 + 64;

    // Parentless and empty.
    Countdown();

    // Nothing while hidden. The container's update, then one step of the current text; the steps
    // stop while the countdown hides, so a finished one fires once.
    void Update() override;
    // While visible and a text is current: the text, wrapped to its rectangle's width, in the
    // font and colour with the fade value as alpha.
    void Draw() override;

    // Stores the texts and rectangles (one per text; a text without one uses the default
    // rectangle), converts the times to steps, starts with the first text and shows the
    // countdown with the plain container Show: with modal set it returns only once the countdown
    // has been hidden.
    virtual void StartWithRects(const std::vector<std::wstring>& newTexts, float fadeInSeconds, float holdSeconds,
                                float fadeOutSeconds, float pauseSeconds, const std::vector<GuiTextRect>& rects,
                                const GuiColor& newColor, std::int32_t newFont, bool isModal);
    // The same with one rectangle for every text.
    virtual void Start(const std::vector<std::wstring>& newTexts, float fadeInSeconds, float holdSeconds,
                       float fadeOutSeconds, float pauseSeconds, const GuiTextRect& rect, const GuiColor& newColor,
                       std::int32_t newFont, bool isModal);
    // Fades of half a second to full alpha on showing and hiding; true.
    virtual bool CreateFadeControllers();

    // The alpha of the current text at the current step: rising through the fade-in, 1 while
    // held, falling through the fade-out, 0 in the pause.
    float FadeValue() const;

    std::vector<std::wstring> texts;
    std::vector<GuiTextRect> textRects;
    GuiTextRect defaultRect;
    GuiColor color = kGuiTransparentBlack;
    std::int32_t font = 0;
    std::int32_t fadeInSteps = 0;
    std::int32_t holdSteps = 0;
    std::int32_t fadeOutSteps = 0;
    std::int32_t pauseSteps = 0;
    std::int32_t totalSteps = 0;
    bool loop = false;
    std::int32_t textCount = 0;
    std::int32_t stepCounter = 0;
    std::int32_t currentText = 0;

private:
    // The current text's rectangle and alignment flags.
    const GuiTextRect& CurrentRect(std::uint32_t& flags) const;

    // The wrapped form of the text drawn last, so a held text is not wrapped again every frame.
    std::wstring m_wrapped;
    std::int32_t m_wrappedIndex = -1;
    std::int32_t m_wrappedFont = -1;
    std::int32_t m_wrappedWidth = -1;
    // Set while the fade controllers' own update runs, which is no step of the countdown.
    bool m_attaching = false;
};
} // namespace gui
