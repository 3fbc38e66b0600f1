#pragma once
// A wide string drawn in one font of the GUI renderer inside the component's rectangle, aligned
// by the bits of StdValues.h (kAlign...), with an optional shadow one pixel right and down. A
// text with the fit bit is wrapped to its width once per SetText, on the next layout; inside a
// scrollable container it then grows to the height of its lines. Every change of what is drawn
// waits for the frame's render thread first.
#include "base/gui/components/Component.h"
#include "base/gui/drawing/GuiRenderer.h"

namespace gui
{
class Text : public Component
{
public:
    Text();
    explicit Text(Container* parentContainer);

    const std::wstring& GetText() const override { return text; }
    // The component's layout, the text box on the rectangle, then the wrap step.
    void UpdateLayout() override;
    // The shadow colour follows the parent's effective colour as well.
    void UpdateInheritedColor() override;
    // The colour clamped to 0..1, the shadow colour as given.
    void SetTextColors(const GuiColor& color, const GuiColor& shadowColor) override;
    void SetFont(const std::wstring& fontName, std::int32_t size) override;
    void SetTextAlignment(const std::wstring& horizontal, const std::wstring& vertical,
                          const std::wstring& clipping) override;
    // Whether the text equals the linked component's (false without one).
    bool MatchesLinked() const override;
    void Draw() override;

    // A parentless copy with the same text, layout state, colours, font and rectangle.
    virtual Text* Clone() const;

    // Nothing when unchanged; the next layout wraps it (fit).
    void SetText(const std::wstring& newText, bool update);
    void SetAlignmentFlags(std::uint32_t flags);
    void SetFontHandle(std::int32_t handle);
    // The text's extent in its font, from a copy of the text box (untouched without a renderer).
    void MeasureText(GuiTextRect* rect) const;
    // The rectangle becomes the measured text box.
    void SizeToText();

    std::wstring text;
    bool needsWrap = false;
    std::int32_t textLength = 0;
    std::int32_t font = 0;
    GuiTextRect textBox;
    std::uint32_t alignment = 0;
    bool drawShadow = true;
    GuiColor ownShadowColor{0.2f, 0.2f, 0.2f, 1.0f};
    GuiColor effectiveShadowColor = kGuiTransparentBlack;

private:
    void Wrap();
};
} // namespace gui
