/*
 * Keeps a string with its font, alignment and colours, and turns them into a pixel box and draw
 * calls. SetText marks the string for wrapping; UpdateLayout sets the box from the component's
 * rectangle and, with the fit bit, wraps. Draw then uses the stored box, length, font and
 * effective colours as they are. The setters for text, font and alignment wait for the render
 * thread before their first write, an order to keep when adding another.
 */
#include "base/gui/controls/Text.h"

#include "base/gui/components/Container.h"
#include "base/gui/components/Manager.h"
#include "base/gui/core/RenderThreadWait.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/drawing/RendererTextMeasurer.h"
#include "base/gui/drawing/WrapText.h"

namespace gui
{
Text::Text() : Text(nullptr) {}

Text::Text(Container* parentContainer) : Component(parentContainer, GuiTypeText)
{
    consumesMouse = false;
    const StdValues* style = STDVALUES();
    ownColor = ClampedColor(style->textColor);
    alignment = style->GetAlignmentFlags();
    // The own colour was set after the base constructor ran, so the effective colours have to be
    // worked out again.
    UpdateInheritedColor();
}

void Text::UpdateLayout()
{
    Component::UpdateLayout();
    textBox = {pixelX, pixelY, pixelX + pixelWidth, pixelY + pixelHeight};
    // Without the fit bit needsWrap stays set, so a text given earlier is wrapped when the bit is
    // turned on.
    if ((alignment & kAlignFit) != 0 && needsWrap)
    {
        Wrap();
    }
}

void Text::Wrap()
{
    IGuiRenderer* renderer = GetGuiRenderer();
    if (!renderer)
    {
        // Wrapped once a renderer can measure it.
        return;
    }
    RendererTextMeasurer measurer(renderer, font);
    WrapText(text, pixelWidth, measurer);
    // Wrapping can change the string, and the renderer is given the length separately.
    textLength = static_cast<std::int32_t>(text.size());
    if (parent && parent->typeId == GuiTypeScrollableContainer)
    {
        // Measuring starts from textBox, which UpdateLayout has just set. A measured top of 20 and
        // bottom of 68 give a height of 48; the width stays.
        MeasureText(&textBox);
        SetPixelSize(pixelWidth, textBox.bottom - textBox.top, false);
    }
    needsWrap = false;
}

void Text::UpdateInheritedColor()
{
    Component::UpdateInheritedColor();
    // With the shadow off its effective colour is left as it was, so code that sets drawShadow
    // must call this again.
    if (drawShadow)
    {
        effectiveShadowColor = parent ? MultipliedColor(ownShadowColor, parent->effectiveColor) : ownShadowColor;
    }
}

void Text::SetTextColors(const GuiColor& color, const GuiColor& shadowColor)
{
    ownColor = ClampedColor(color);
    ownShadowColor = shadowColor;
    UpdateInheritedColor();
}

void Text::SetFont(const std::wstring& fontName, std::int32_t size)
{
    IGuiRenderer* renderer = GetGuiRenderer();
    const std::int32_t handle = renderer ? renderer->AddFont(fontName, size, false) : font;
    WaitForGuiRenderThread();
    font = handle;
    needsWrap = false;
    UpdateLayout();
}

void Text::SetTextAlignment(const std::wstring& horizontal, const std::wstring& vertical, const std::wstring& clipping)
{
    SetAlignmentFlags(AlignmentFlags(horizontal, vertical, clipping));
}

bool Text::MatchesLinked() const
{
    return linked && text == linked->GetText();
}

void Text::Draw()
{
    if (!visible)
    {
        return;
    }
    IGuiRenderer* renderer = GetGuiRenderer();
    if (!renderer)
    {
        return;
    }
    renderer->SetFont(font);
    if (drawsBackground)
    {
        GUIMANAGER()->FillRect(pixelX, pixelY, pixelWidth, pixelHeight, effectiveBackgroundColor);
    }
    if (drawShadow)
    {
        // All four edges move by one, so the box keeps its size and the shadow is aligned like the
        // text: {10, 20, 110, 40} becomes {11, 21, 111, 41}.
        const GuiTextRect shadow{textBox.left + 1, textBox.top + 1, textBox.right + 1, textBox.bottom + 1};
        renderer->DrawText(shadow, effectiveShadowColor, alignment, text.c_str(), textLength);
    }
    renderer->DrawText(textBox, effectiveColor, alignment, text.c_str(), textLength);
}

Text* Text::Clone() const
{
    WaitForGuiRenderThread();
    auto* copy = new Text();
    copy->name = name;
    copy->layoutName = layoutName;
    copy->SetToolTip(toolTip);
    copy->ownColor = ownColor;
    // Effective colours are copied as well, because the copy has no parent to derive them from.
    copy->effectiveColor = effectiveColor;
    copy->ownAddColor = ownAddColor;
    copy->effectiveAddColor = effectiveAddColor;
    copy->text = text;
    copy->needsWrap = needsWrap;
    copy->textLength = textLength;
    copy->textBox = textBox;
    copy->alignment = alignment;
    copy->drawShadow = drawShadow;
    copy->ownShadowColor = ownShadowColor;
    copy->effectiveShadowColor = effectiveShadowColor;
    copy->font = font;
    copy->SetPixelRect(pixelX, pixelY, pixelWidth, pixelHeight, true);
    return copy;
}

void Text::SetText(const std::wstring& newText, bool update)
{
    // Returning before the wait keeps repeated calls with the same text cheap.
    if (newText == text)
    {
        return;
    }
    WaitForGuiRenderThread();
    text = newText;
    textLength = static_cast<std::int32_t>(text.size());
    needsWrap = true;
    if (update)
    {
        UpdateLayout();
    }
}

void Text::SetAlignmentFlags(std::uint32_t flags)
{
    if (flags == alignment)
    {
        return;
    }
    WaitForGuiRenderThread();
    alignment = flags;
    UpdateLayout();
}

void Text::SetFontHandle(std::int32_t handle)
{
    WaitForGuiRenderThread();
    font = handle;
    needsWrap = false;
    UpdateLayout();
}

void Text::MeasureText(GuiTextRect* rect) const
{
    IGuiRenderer* renderer = GetGuiRenderer();
    if (!rect || !renderer)
    {
        return;
    }
    // Working on a copy lets callers pass &textBox itself, as Wrap and SizeToText do.
    GuiTextRect measured = textBox;
    renderer->SetFont(font);
    renderer->MeasureText(measured, text.c_str(), textLength, alignment);
    *rect = measured;
}

void Text::SizeToText()
{
    WaitForGuiRenderThread();
    MeasureText(&textBox);
    SetPixelRect(textBox.left, textBox.top, textBox.right - textBox.left, textBox.bottom - textBox.top, false);
    StoreRelRect(true);
}
} // namespace gui
