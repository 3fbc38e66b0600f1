// The rows of the settings screen: one per option of the current category, its control chosen by
// the option's kind, and the handlers that store and apply a changed value at once.
#include "base/Application/Application.h"
#include "base/Application/LanguageImpl.h"
#include "base/Application/Options.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/gui/widgets/Slider.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiSettings.h"

#include <algorithm>
#include <cmath>

namespace
{
// The graphics options that stay editable while a quality preset decides the others.
bool IsPresetFree(const std::string& name)
{
    // With the quality at "High", BuildRows shows only these three graphics options; developer
    // mode lists the others too, but disabled.
    return name == "ScreenResolution" || name == "Fullscreen" || name == "GraphicQuality";
}

bool IsDeveloperMode()
{
    Application* application = GetApplication();
    return application && application->IsDeveloperMode();
}

std::wstring Textual(const std::wstring& folder, const std::wstring& label)
{
    // The selected folder stays selected between calls, so each lookup selects its own;
    // ValueCaption mixes "settings" and "global".
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(folder);
    return language->GetText(label).textual;
}

// The place of a value in the option's list: exact, or the list's entry in lower case.
std::ptrdiff_t IndexOfValue(const OptionDescriptor& option, const std::string& value)
{
    const auto& values = option.values;
    // An exact match wins. Otherwise a stored "high" finds the entry "High", since only the entry
    // goes through OptionWord; a stored "HIGH" does not. The result -1 tells the callers that
    // there is no place to step from.
    auto found = std::find(values.begin(), values.end(), value);
    if (found == values.end())
    {
        found =
            std::find_if(values.begin(), values.end(), [&](const std::string& v) { return OptionWord(v) == value; });
    }
    return found == values.end() ? -1 : found - values.begin();
}
} // namespace

// Changes the two fields only. The row handlers must call Apply with the option's name afterwards
// to put the value into effect.
void GuiSettings::StoreValue(OptionDescriptor& option, const std::string& value)
{
    option.value = value;
    option.acceptedValue = value;
}

void GuiSettings::Disable(gui::Component* component) const
{
    const gui::GuiColor& color = gui::STDVALUES()->disabledColor;
    component->SetColor(color.r, color.g, color.b, color.a, true);
    component->SetEnabled(false);
}

// Takes the next free cell, so the order of calls decides the column: label first, control second.
// Each row has to use up two cells, or the labels after it slip into the wrong column.
gui::Component* GuiSettings::PlaceInGrid(gui::Component* component)
{
    m_list->AddToGrid(component, true, false);
    return component;
}

// A resolution is shown as it is stored; AutoSave "10" becomes "10" and the translated word for
// minutes; other values, and AutoSave "None", are looked up in "settings".
std::wstring GuiSettings::ValueCaption(const OptionDescriptor& option) const
{
    const std::wstring value = ToWide(option.value);
    if (option.name == "ScreenResolution")
    {
        return value;
    }
    if (option.name == "AutoSave" && option.value != "None")
    {
        return value + L" " + Textual(L"global", L"minutes");
    }
    return Textual(L"settings", value);
}

// Matches the name that AddIncDecRow gave the text. Only those rows are in m_values, so a slider
// or switch option gives null.
gui::Text* GuiSettings::FindValueText(const std::string& option) const
{
    for (const auto& [text, value] : m_values)
    {
        if (ToNarrow(text->name) == option)
        {
            return text;
        }
    }
    return nullptr;
}

// Empties the list and fills it again from the options, so pointers to row controls do not survive
// a call. The drop-down is taken out first and put back after the last row, with the size it had.
void GuiSettings::BuildRows()
{
    if (!loaded || !m_list)
    {
        return;
    }
    Options* options = OPTIONS();
    options->FillAnisotropicFilterValues();
    const std::int32_t listWidth = m_presetList->pixelWidth;
    const std::int32_t listHeight = m_presetList->pixelHeight;
    m_quality = nullptr;
    m_qualityCombo = nullptr;
    m_presetList->SetVisible(false);
    // The drop-down is the screen's own: it leaves the list before the rows go.
    if (m_presetList->parent)
    {
        m_presetList->SetParent(nullptr, true, false, false, false);
    }
    m_list->DeleteItems();
    m_list->ResetGrid();
    // The keys point to texts that went with the rows, so the entries must not outlive them.
    m_values.clear();
    m_shownOptions.clear();
    m_shownCount = 0;

    LANGUAGE()->SelectFolder(L"settings");
    m_quality = options->FindOption("GraphicQuality");
    // The descriptors may be refilled by the walk (device values): take the names first.
    std::vector<std::string> names;
    for (const OptionDescriptor& option : options->GetDescriptors())
    {
        if (option.folder == m_category)
        {
            names.push_back(option.name);
        }
    }
    for (const std::string& name : names)
    {
        OptionDescriptor* option = options->FindOption(name);
        if (!option)
        {
            continue;
        }
        bool editable = true;
        // Only graphics options are ruled by the quality. Unless it is "Custom", the ruled ones
        // are left out, or in developer mode shown with their controls disabled.
        if (m_category == kGraphics && m_quality && m_quality->value != "Custom" && !IsPresetFree(name))
        {
            if (!IsDeveloperMode())
            {
                continue;
            }
            editable = false;
        }
        AddRow(*option, editable);
    }
    m_presetList->SetPixelSize(listWidth, listHeight, true);
    m_list->AddChild(m_presetList, true, true);
    m_list->ChildrenChanged();
}

// Places the label, then the control, and last the strip, which relies on the grid position the
// cells leave behind. ClearLine has no label and passes over both cells, an empty row that still
// counts for the strips.
void GuiSettings::AddRow(OptionDescriptor& option, bool editable)
{
    m_shownOptions.push_back(option.name);
    if (option.guiElement != "ClearLine")
    {
        gui::Text* label = m_textTemplate->Clone();
        ApplyTextStyle(label);
        label->SetText(Textual(L"settings", ToWide(option.name)), true);
        label->SetVisible(true);
        PlaceInGrid(label);
    }
    if (option.guiElement == "Inc/Dec")
    {
        AddIncDecRow(option, editable);
    }
    else if (option.guiElement == "Scrollbar")
    {
        AddSliderRow(option, editable);
    }
    else if (option.guiElement == "On/Off")
    {
        AddSwitchRow(option, editable);
    }
    else if (option.guiElement == "Combo")
    {
        AddComboRow(option, editable);
    }
    else if (option.guiElement == "ClearLine")
    {
        m_list->NextGridCell();
        m_list->NextGridCell();
    }
    // Every second row gets a background strip behind it.
    if (++m_shownCount % 2 == 0)
    {
        gui::Picture* back = gui::ClonePicture(*m_backgroundTemplate);
        m_list->AddChild(back, true, false);
        // gridY is taken as the lower edge of the row just placed: with rows of 0.1 and gridY at
        // 0.2 the strip starts at 0.1. The maximum below keeps it from starting above the list.
        const float rowTop = m_list->gridY - m_list->rowHeight;
        back->SetRelRect(m_list->gridLeft, std::max(rowTop, 0.0f), m_list->GetGridWidth(), m_list->rowHeight, true);
        back->SetVisible(true);
    }
}

// Only the value text takes a grid cell; the two buttons are free children placed by pixels. They
// reach the text through linked, the text reaches them through its user data, and all three carry
// the option's name for the lookup.
void GuiSettings::AddIncDecRow(OptionDescriptor& option, bool editable)
{
    gui::Text* value = m_textTemplate->Clone();
    ApplyTextStyle(value);
    value->SetName(ToWide(option.name));
    value->SetText(ValueCaption(option), true);
    value->SetVisible(true);
    PlaceInGrid(value);
    m_values[value] = option.value;

    const auto addButton = [&](const gui::Button* source, float y, void (GuiSettings::*handler)(gui::Component*))
    {
        gui::Button* button = source->Clone();
        m_list->AddChild(button, true, true);
        button->SetName(ToWide(option.name));
        button->SetPixelPos(source->pixelX, static_cast<std::int32_t>(y), true);
        button->SetVisible(true);
        button->linked = value;
        button->AddEventHandlerWithSender(
            gui::GuiEventClicked, NewCallback<MethodCallback1Param<GuiSettings, void, gui::Component*>>(this, handler));
        return button;
    };
    gui::Button* increase = addButton(m_increaseTemplate, static_cast<float>(value->pixelY), &GuiSettings::OnIncrease);
    // Directly under the first: a text at 200 and an increase button 12 pixels high put it at 212.
    gui::Button* decrease = addButton(m_decreaseTemplate, static_cast<float>(value->pixelY + increase->pixelHeight),
                                      &GuiSettings::OnDecrease);
    value->userData1 = increase;
    value->userData2 = decrease;
    UpdateIncDecButtons(value, true);
    if (!editable)
    {
        Disable(increase);
        Disable(decrease);
    }
}

// Turns off the button that would leave the value list. With three values, index 0 allows only
// increase, 1 allows both and 2 only decrease; a value not in the list, index -1, allows neither.
void GuiSettings::UpdateIncDecButtons(gui::Text* valueText, bool withColors)
{
    auto* increase = static_cast<gui::Button*>(valueText->userData1);
    auto* decrease = static_cast<gui::Button*>(valueText->userData2);
    const OptionDescriptor* option = OPTIONS()->FindOption(ToNarrow(valueText->name));
    if (!option || !increase || !decrease)
    {
        return;
    }
    const std::ptrdiff_t index = IndexOfValue(*option, option->value);
    const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(option->values.size()) - 1;
    const auto setEnabled = [&](gui::Button* button, bool enabled)
    {
        if (!enabled && withColors)
        {
            Disable(button);
            return;
        }
        button->SetEnabled(enabled);
    };
    setEnabled(decrease, index > 0);
    setEnabled(increase, index >= 0 && index < last);
}

void GuiSettings::AddSliderRow(OptionDescriptor& option, bool editable)
{
    if (!m_sliderTemplate)
    {
        // Uses up the control's cell, so the next label starts in the first column.
        m_list->NextGridCell();
        return;
    }
    gui::ScrollBar* bar = m_sliderTemplate->Clone();
    bar->SetName(ToWide(option.name));
    PlaceInGrid(bar);
    bar->SetVisible(true);
    bar->SetMinimum(static_cast<float>(option.rangeMinimum));
    bar->SetMaximum(static_cast<float>(option.rangeMaximum));
    bar->SetPosition(static_cast<float>(OptionNumber(option.value)));
    // A hundredth of the range: 0 to 200 gives steps of 2.
    bar->step = static_cast<float>(option.rangeMaximum - option.rangeMinimum) * 0.01f;
    // Added after SetPosition, so filling in the stored value cannot reach OnSliderChanged as a
    // change by the user.
    bar->AddEventHandlerWithSender(
        0, NewCallback<MethodCallback1Param<GuiSettings, void, gui::Component*>>(this, &GuiSettings::OnSliderChanged));
    if (!editable)
    {
        Disable(bar);
    }
}

// Two buttons share one place in the row and are linked so that Switch can swap them. The enable
// button shows while the option is on, so its click switches off; the disable button does the
// reverse.
void GuiSettings::AddSwitchRow(OptionDescriptor& option, bool editable)
{
    gui::Button* enable = m_enableTemplate->Clone();
    gui::Button* disable = m_disableTemplate->Clone();
    for (gui::Button* button : {enable, disable})
    {
        button->SetName(ToWide(option.name));
    }
    enable->linked = disable;
    disable->linked = enable;
    PlaceInGrid(enable);
    // Added outside the grid: a second cell for the pair would shift the rows that follow.
    m_list->AddChild(disable, true, true);
    // Converts from the screen's fractions to the list's: a template at 0.6, with the list at 0.2
    // and 0.5 wide, lands at (0.6 - 0.2) * 2 = 0.8. A zero width leaves the scale at 1.
    const float toList = m_list->relWidth > 0.0f ? 1.0f / m_list->relWidth : 1.0f;
    for (auto [button, source] : {std::pair{enable, m_enableTemplate}, std::pair{disable, m_disableTemplate}})
    {
        button->SetRelPosX((source->relX - m_list->relX) * toList, false);
        button->SetRelWidth(source->relWidth * toList, false);
        button->SetRelPosY(enable->relY, true);
    }
    enable->AddEventHandlerWithSender(
        gui::GuiEventClicked,
        NewCallback<MethodCallback1Param<GuiSettings, void, gui::Component*>>(this, &GuiSettings::OnSwitchOff));
    disable->AddEventHandlerWithSender(
        gui::GuiEventClicked,
        NewCallback<MethodCallback1Param<GuiSettings, void, gui::Component*>>(this, &GuiSettings::OnSwitchOn));
    const bool on = option.value == "1";
    enable->SetVisible(on);
    disable->SetVisible(!on);
    if (!editable)
    {
        Disable(enable);
        Disable(disable);
    }
}

// The combo is a button with a text laid over all of it. It and the popup button open the same
// preset list, which belongs to the screen, not to the row.
void GuiSettings::AddComboRow(OptionDescriptor& option, bool editable)
{
    auto* combo = new gui::Button(nullptr);
    combo->SetName(ToWide(option.name));
    combo->SetCaption(ToWide(option.name));
    auto* caption = m_textTemplate->Clone();
    ApplyTextStyle(caption);
    caption->SetText(Textual(L"settings", ToWide(option.value)), true);
    caption->SetVisible(true);
    PlaceInGrid(combo);
    combo->AddChild(caption, true, true);
    caption->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
    combo->AddEventHandler(gui::GuiEventClicked,
                           NewCallback<MethodCallback<GuiSettings, void>>(this, &GuiSettings::TogglePresetList));
    if (option.name == "GraphicQuality")
    {
        m_qualityCombo = combo;
    }
    if (m_popupTemplate)
    {
        gui::Button* popup = m_popupTemplate->Clone();
        m_list->AddChild(popup, true, true);
        const float toList = m_list->relWidth > 0.0f ? 1.0f / m_list->relWidth : 1.0f;
        popup->SetRelRect((m_popupTemplate->relX - m_list->relX) * toList, combo->relY,
                          m_popupTemplate->relWidth * toList, combo->relHeight, true);
        popup->SetVisible(true);
        popup->AddEventHandler(gui::GuiEventClicked,
                               NewCallback<MethodCallback<GuiSettings, void>>(this, &GuiSettings::TogglePresetList));
        // Lines up the right edges and hangs the drop-down below the button: a button at 500, 20
        // wide, and a drop-down 200 wide give 500 + 20 - 200 = 320.
        m_presetList->SetPixelPos(popup->pixelX + popup->pixelWidth - m_presetList->pixelWidth,
                                  popup->pixelY + popup->pixelHeight, true);
        if (!editable)
        {
            Disable(popup);
        }
    }
    if (!editable)
    {
        Disable(combo);
    }
}

// Steps from the value the row shows, kept in m_values, to its neighbour in the option's list. A
// click at either end, or on a value not in the list, leaves the value alone.
void GuiSettings::StepValue(gui::Component* button, int direction)
{
    if (!loaded || !button)
    {
        return;
    }
    OptionDescriptor* option = OPTIONS()->FindOption(ToNarrow(button->name));
    auto* valueText = dynamic_cast<gui::Text*>(button->linked);
    const auto shown = m_values.find(valueText);
    if (!option || shown == m_values.end())
    {
        return;
    }
    if (option->needRestart)
    {
        // May be set for a step that then goes nowhere; OnOk still compares values before it
        // offers a restart.
        m_restartNeeded = true;
    }
    const std::ptrdiff_t index = IndexOfValue(*option, shown->second);
    const std::ptrdiff_t next = index + direction;
    if (index < 0 || next < 0 || next >= static_cast<std::ptrdiff_t>(option->values.size()))
    {
        return;
    }
    shown->second = option->values[static_cast<std::size_t>(next)];
    StoreValue(*option, shown->second);
    valueText->SetText(ValueCaption(*option), true);
    UpdateIncDecButtons(valueText, false);
    OPTIONS()->Apply(option->name);
}

void GuiSettings::OnIncrease(gui::Component* button)
{
    StepValue(button, 1);
}

void GuiSettings::OnDecrease(gui::Component* button)
{
    StepValue(button, -1);
}

void GuiSettings::Switch(gui::Component* button, const char* value)
{
    if (!loaded || !button || !button->linked)
    {
        return;
    }
    button->SetVisible(false);
    button->linked->SetVisible(true);
    // AddSwitchRow gives both buttons the option's name, so the partner's name finds it as well.
    OptionDescriptor* option = OPTIONS()->FindOption(ToNarrow(button->linked->name));
    if (!option)
    {
        return;
    }
    m_restartNeeded |= option->needRestart;
    StoreValue(*option, value);
    OPTIONS()->Apply(option->name);
}

void GuiSettings::OnSwitchOn(gui::Component* button)
{
    Switch(button, "1");
}

void GuiSettings::OnSwitchOff(gui::Component* button)
{
    Switch(button, "0");
}

void GuiSettings::OnSliderChanged(gui::Component* component)
{
    auto* bar = dynamic_cast<gui::ScrollBar*>(component);
    if (!loaded || !bar)
    {
        return;
    }
    OptionDescriptor* option = OPTIONS()->FindOption(ToNarrow(bar->name));
    if (!option)
    {
        return;
    }
    // Rounds to the nearest whole number, halves away from zero: 49.6 is stored as "50" and 2.5 as
    // "3". A bar without a slider stores "0".
    const float position = bar->slider ? bar->GetPosition() : 0.0f;
    StoreValue(*option, std::to_string(static_cast<std::int64_t>(std::lround(position))));
    OPTIONS()->Apply(option->name);
}
