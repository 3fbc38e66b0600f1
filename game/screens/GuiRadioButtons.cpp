/*
 * Makes one radio button out of two buttons that a layout already holds. GuiCreateRadioButton
 * finds the two, puts a new radio button at their place in the container, gives it their pictures,
 * tool tips, name and caption, moves the manager's registration over from the first template and
 * hides both. The two bind functions call it and hand the result with the callback to
 * AttachOrFree; they differ in whether the handler receives the sender.
 */
#include "game/screens/GuiRadioButtons.h"

#include "base/gui/components/Container.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/ButtonBase.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "game/screens/GuiBindHandler.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace
{
gui::ButtonBase* FindTemplate(gui::Container* container, const std::wstring& name)
{
    // The cast gives null both for a missing child and for one that is no ButtonBase, so the
    // caller has a single case to test.
    return dynamic_cast<gui::ButtonBase*>(container->FindChild(name, gui::GuiTypeButton, true, true));
}

// A copy of the template's normal-state picture, made a child of the radio button.
gui::Picture* CopyNormalPicture(const gui::ButtonBase& source, gui::Radiobutton& radio)
{
    // A picture 0 that is absent or not a gui::Picture ends in null, and the caller then skips
    // setting that look.
    const auto* picture = dynamic_cast<const gui::Picture*>(source.GetPicture(0));
    if (!picture)
    {
        return nullptr;
    }
    gui::Picture* copy = gui::ClonePicture(*picture);
    copy->SetParent(&radio, true, true, true, true);
    return copy;
}

// The radio button takes its templates' place in the container's order. Made at the back of the
// list it would lie under every picture the layout put before its templates (a screen's
// background among them): drawn over and its clicks taken by them.
void TakeTemplatesPlace(gui::Container& container, gui::Radiobutton* radio, const gui::Component* first,
                        const gui::Component* second)
{
    std::vector<gui::Component*>& children = container.children;
    // Stops at whichever template comes first in the list, regardless of which name was passed
    // first.
    const auto foremost = std::find_if(children.begin(), children.end(),
                                       [&](const gui::Component* child) { return child == first || child == second; });
    if (foremost == children.end())
    {
        return;
    }
    // The place is kept as an index because the removal below changes the vector and would
    // invalidate the iterator. With children [back, first, second, radio] the index is 1, and the
    // result is [back, radio, first, second].
    const std::size_t at = static_cast<std::size_t>(foremost - children.begin());
    container.RemoveChildEntries(radio);
    // The clamp keeps the insert position inside the vector should the removal leave fewer entries
    // than the index.
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(std::min(at, children.size())), radio);
}
} // namespace

gui::Radiobutton* GuiCreateRadioButton(gui::Container* container, const std::wstring& firstName,
                                       const std::wstring& secondName, std::shared_ptr<gui::RadiobuttonGroup> group,
                                       bool canUncheck)
{
    if (!container)
    {
        return nullptr;
    }
    gui::ButtonBase* first = FindTemplate(container, firstName);
    gui::ButtonBase* second = FindTemplate(container, secondName);
    // Tested before the radio button is made, so a missing template leaves nothing to undo.
    if (!first || !second)
    {
        return nullptr;
    }
    auto* radio = new gui::Radiobutton(container, std::move(group), canUncheck);
    TakeTemplatesPlace(*container, radio, first, second);
    radio->SetRectFrom(first, false);
    radio->StoreRelRect(false);
    if (gui::Picture* unchecked = CopyNormalPicture(*second, *radio))
    {
        radio->SetPicture(unchecked);
    }
    if (gui::Picture* checked = CopyNormalPicture(*first, *radio))
    {
        // Both checked states hold the same pointer, so a change to this picture shows in both.
        radio->pictures[gui::Radiobutton::kStateChecked] = checked;
        radio->pictures[gui::Radiobutton::kStateDisabledChecked] = checked;
    }
    // All states come first and the two checked ones after; in the reverse order the second
    // template's tip would overwrite the first's.
    radio->SetStateToolTip(second->GetToolTip(), gui::Radiobutton::kAllStates);
    radio->SetStateToolTip(first->GetToolTip(), gui::Radiobutton::kStateChecked);
    radio->SetStateToolTip(first->GetToolTip(), gui::Radiobutton::kStateDisabledChecked);
    radio->hasToolTip = first->hasToolTip || second->hasToolTip;
    gui::AddStandardButtonControllers(radio);
    radio->SetName(first->name);
    // The radio button stands for its templates: quests find, highlight and hear it under the
    // first template's name and layer.
    radio->SetLayoutName(first->layoutName);
    gui::Manager* manager = gui::GUIMANAGER();
    // The radio button already carries the first template's name and layout name when it is
    // registered, and that template has left by then. The second template's registration is not
    // touched here.
    manager->UnregisterButton(first);
    manager->RegisterButton(radio);
    radio->SetCaption(first->caption);
    first->SetVisible(false);
    second->SetVisible(false);
    radio->UpdateLayout();
    return radio;
}

bool GuiBindRadioButton(gui::Container* container, const std::wstring& firstName, const std::wstring& secondName,
                        std::shared_ptr<gui::RadiobuttonGroup> group, bool canUncheck, gui::Radiobutton*& radio,
                        Callback<void>* callback)
{
    // The caller's pointer is written in either case, so after a failure it is null and does not
    // keep an earlier button.
    radio = GuiCreateRadioButton(container, firstName, secondName, std::move(group), canUncheck);
    return AttachOrFree(radio, callback,
                        [](gui::Radiobutton* bound, Callback<void>* handler)
                        { bound->AddEventHandler(gui::GuiEventRadiobuttonToggled, handler); });
}

bool GuiBindRadioButtonWithSender(gui::Container* container, const std::wstring& firstName,
                                  const std::wstring& secondName, std::shared_ptr<gui::RadiobuttonGroup> group,
                                  gui::Radiobutton*& radio, Callback1Param<void, gui::Component*>* callback)
{
    radio = GuiCreateRadioButton(container, firstName, secondName, std::move(group), true);
    return AttachOrFree(radio, callback,
                        [](gui::Radiobutton* bound, Callback1Param<void, gui::Component*>* handler)
                        { bound->AddEventHandlerWithSender(gui::GuiEventRadiobuttonToggled, handler); });
}
