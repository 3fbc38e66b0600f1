/*
 * Builds the two pieces of a drop-down list: the text buttons that serve as entries and the hidden
 * grid container that lays them out. Both come back without a parent, so the caller attaches and
 * places them. Colours are read from the shared style values at creation, and the row geometry is
 * worked out from the template's pixel size.
 */
#include "game/screens/GuiDropDownLists.h"

#include "base/Application/LanguageImpl.h"
#include "base/gui/components/Container.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/GuiColor.h"
#include "base/gui/core/StdValues.h"

namespace
{
constexpr std::int32_t kListRows = 5;
constexpr std::int32_t kListExtraWidth = 40;
constexpr float kPressedBrightening = 0.1f;

gui::Text* Caption(gui::Button* button, const std::wstring& text, const gui::GuiColor& color, std::int32_t state)
{
    auto* caption = new gui::Text(nullptr);
    caption->SetText(text, false);
    // The shadow colour the new text came with is passed back in, so only the text colour differs
    // between states.
    caption->SetTextColors(color, caption->ownShadowColor);
    button->SetItem(caption, state);
    return caption;
}

gui::GuiColor Brightened(const gui::GuiColor& color)
{
    // Adding 0.1 can pass the top of the range, as 0.95 does, hence the clamp. Alpha is then
    // forced to 1, whatever the highlight's own alpha.
    gui::GuiColor brighter = gui::ClampedColor(
        gui::AddedColor(color, {kPressedBrightening, kPressedBrightening, kPressedBrightening, 0.0f}));
    brighter.a = 1.0f;
    return brighter;
}
} // namespace

gui::Button* GuiCreateTextButton(const std::wstring& label)
{
    const std::wstring text = LANGUAGE()->GetText(label).textual;
    const gui::GuiColor highlight = gui::STDVALUES()->comboBoxHighlightColor;
    auto* button = new gui::Button(nullptr);
    button->SetCaption(text);
    Caption(button, text, gui::kGuiWhite, gui::Button::kStateNormal);
    Caption(button, text, highlight, gui::Button::kStateOver);
    Caption(button, text, Brightened(highlight), gui::Button::kStatePressed);
    return button;
}

gui::Container* GuiCreateDropDownList(const gui::Component* templateComponent)
{
    if (!templateComponent)
    {
        return nullptr;
    }
    const std::int32_t rowPixels = templateComponent->pixelHeight;
    const std::int32_t width = templateComponent->pixelWidth + kListExtraWidth;
    const std::int32_t height = rowPixels * kListRows;
    auto* list = new gui::Container(nullptr, gui::GuiTypeContainer);
    list->visible = false;
    list->SetPixelSize(width, height, false);
    list->StoreRelRect(false);
    const gui::GuiColor back = gui::STDVALUES()->comboBoxBackColor;
    list->ownBackgroundColor = back;
    list->effectiveBackgroundColor = back;
    list->drawsBackground = true;
    list->SetNrColls(1);
    // Row height and offsets are fractions of the list. A template of 200 by 20 pixels gives a
    // list of 240 by 100: rows of 0.2, a top offset of 0.1 and a left offset of 10 / 240, both 10
    // pixels. The width test avoids a division by zero.
    list->rowHeight = 1.0f / kListRows;
    list->gridTop = list->rowHeight / 2.0f;
    list->gridLeft = width > 0 ? static_cast<float>(rowPixels) / 2.0f / static_cast<float>(width) : 0.0f;
    list->ResetGrid();
    list->UpdateLayout();
    return list;
}
