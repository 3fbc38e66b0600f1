/*
 * Assembles a scroll bar from four parts of a layout: two buttons, a background and a thumb.
 * GuiCreateScrollBar finds the parts, gives up before making anything if one is missing, and
 * otherwise builds the bar from copies and hides the originals. GuiAttachScrollBar does this for a
 * scrollable container and sets the result as its vertical bar.
 */
#include "game/screens/GuiScrollBars.h"

#include "base/gui/components/Container.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/gui/widgets/Slider.h"
#include "base/utils/LogFormat.h"

namespace
{
// The rectangle and the look of one part of the bar.
struct PartTemplate
{
    gui::Component* component = nullptr;
    const gui::Picture* picture = nullptr;
};

// A part may be a picture or a button in the layout; a picture of that name wins. A button without
// a usable picture still counts as found, with a null picture.
PartTemplate FindPartTemplate(gui::Container* layer, const std::wstring& name)
{
    if (auto* picture = dynamic_cast<gui::Picture*>(layer->FindChild(name, gui::GuiTypePicture, false, false)))
    {
        return {picture, picture};
    }
    if (auto* button = dynamic_cast<gui::ButtonBase*>(layer->FindChild(name, gui::GuiTypeButton, false, false)))
    {
        return {button, dynamic_cast<const gui::Picture*>(button->GetPicture(0))};
    }
    return {};
}

// A copy of the template's picture filling the template's rectangle (an empty picture when the
// template has none).
gui::Picture* CopyPicture(const PartTemplate& part)
{
    // The rectangle comes from the component even when there is no picture, so the component must
    // not be null; GuiCreateScrollBar checks that first.
    gui::Picture* copy = part.picture ? gui::ClonePicture(*part.picture) : new gui::Picture();
    copy->SetRectFrom(part.component, true);
    return copy;
}

gui::Button* MakeButton(gui::Container* parent, const PartTemplate& part)
{
    auto* button = new gui::Button(parent);
    button->SetRectFrom(part.component, true);
    button->StoreRelRect(false);
    button->SetPicture(CopyPicture(part));
    return button;
}
} // namespace

gui::ScrollBar* GuiCreateScrollBar(gui::Container* layer, const std::wstring& downName,
                                   const std::wstring& backgroundName, const std::wstring& thumbName,
                                   const std::wstring& upName, std::int32_t barOrientation,
                                   std::int32_t sliderOrientation)
{
    if (!layer)
    {
        return nullptr;
    }
    const PartTemplate up = FindPartTemplate(layer, upName);
    const PartTemplate down = FindPartTemplate(layer, downName);
    const PartTemplate background = FindPartTemplate(layer, backgroundName);
    const PartTemplate thumbTemplate = FindPartTemplate(layer, thumbName);
    // Only the first missing part is logged, in the order up, down, background, thumb.
    for (const auto& [part, name] : {std::pair{&up, &upName}, std::pair{&down, &downName},
                                     std::pair{&background, &backgroundName}, std::pair{&thumbTemplate, &thumbName}})
    {
        if (!part->component)
        {
            LogConsoleFormat(LOGSOURCE(), L"GUI Warning: Container [#] could not get [#]", layer->name, *name);
            return nullptr;
        }
    }

    gui::Button* upButton = MakeButton(layer, up);
    gui::Button* downButton = MakeButton(layer, down);
    gui::AddStandardButtonControllers(upButton);
    gui::AddStandardButtonControllers(downButton);

    auto* bar = new gui::ScrollBar(layer);
    bar->SetRectFrom(background.component, true);
    bar->StoreRelRect(false);
    bar->orientation = barOrientation;

    // The slider and its thumb are made without a parent and joined to the bar through SetThumb
    // and SetSlider.
    auto* slider = new gui::Slider(nullptr);
    slider->vertical = sliderOrientation;
    gui::Button* thumb = MakeButton(nullptr, thumbTemplate);
    const gui::StdValues* style = gui::STDVALUES();
    gui::AddScaledButtonControllers(thumb, style->componentResizeOver, style->componentResizePressed);
    slider->SetThumb(thumb);
    slider->SetTrack(CopyPicture(background));
    // The range starts empty, from 0 to 0.
    slider->minimum = 0.0f;
    slider->maximum = 0.0f;

    bar->SetSlider(slider);
    // The up button decreases the value and the down button increases it, so the value grows
    // downwards.
    bar->SetDecreaseButton(upButton);
    bar->SetIncreaseButton(downButton);
    // Runs once the slider and both buttons are in the bar.
    bar->LayoutSlider();
    // Hiding waits until the bar is complete, so the early returns above leave the layout's own
    // parts as they were.
    for (const PartTemplate* part : {&up, &down, &background, &thumbTemplate})
    {
        part->component->SetVisible(false);
    }
    layer->BringChildToFront(bar);
    return bar;
}

bool GuiAttachScrollBar(gui::ScrollableContainer* scrollable, gui::Container* layer, const std::wstring& upName,
                        const std::wstring& downName, const std::wstring& backgroundName, const std::wstring& thumbName,
                        bool autoShow)
{
    if (!layer || !scrollable || upName.empty() || downName.empty() || backgroundName.empty() || thumbName.empty())
    {
        return false;
    }
    // The order of the names differs from this function's own: down, background, thumb, up. All
    // are wide strings, so a mix-up would still compile.
    gui::ScrollBar* bar = GuiCreateScrollBar(layer, downName, backgroundName, thumbName, upName, 1, 1);
    if (!bar)
    {
        return false;
    }
    // The auto-show flag is set before the bar is handed over, and the children and layout are
    // refreshed after it, when the container has its bar.
    scrollable->autoShowVerticalBar = autoShow;
    scrollable->SetVerticalScrollBar(bar);
    scrollable->ChildrenChanged();
    scrollable->UpdateLayout();
    return true;
}
