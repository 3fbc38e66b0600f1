/*
 * Implements the common part of a menu action: a container that carries a button and moves it in
 * and out of view. Setup ties item, element, slot and owner together and, for sliding items, adds
 * two controllers that watch one flag. The owner's timed UpdateState writes that flag, and the
 * controllers react to it by themselves. A click runs the derived class's Execute and then the
 * owner's Refresh, which evaluates the items again.
 */
#include "game/screens/GuiCommandItem.h"

#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controllers/ControllerSetUVPosSize.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/core/StdValues.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"
#include "game/screens/ScreensHooks.h"

namespace
{
// Out of sight: one and a quarter heights below the top of the reference area.
constexpr float kCommandItemHiddenY = 1.25f;
} // namespace

GuiCommandItem::GuiCommandItem() : gui::Container(nullptr, gui::GuiTypeContainer) {}

GuiCommandItem::~GuiCommandItem() = default;

bool GuiCommandItem::Setup(gui::Button* element, gui::Component* slotButton, GuiCommandItem* item,
                           GuiCommandItemParent* owner, bool slide)
{
    // Checked before anything is written, so a refused call leaves element and item as they were.
    if (!slotButton || !element || !item)
    {
        return false;
    }
    item->parent = owner;
    item->element = element;
    // The element itself stays visible from now on; a sliding item is hidden by its position
    // instead.
    if (!element->IsVisible())
    {
        element->SetVisible(true);
    }
    item->slotButton = slotButton;
    element->AddEventHandler(gui::GuiEventClicked,
                             NewCallback<MethodCallback<GuiCommandItem, void>>(item, &GuiCommandItem::OnClicked));
    element->SetRectFrom(slotButton, true);
    gui::AddStandardButtonControllers(element);
    item->AddChild(element, true, true);
    if (slide)
    {
        // The start position equals the target of slideOut, so an item that does not apply yet is
        // already where it should rest.
        item->SetRelPos(0.0f, kCommandItemHiddenY, true);
        const gui::StdValues* values = gui::STDVALUES();
        auto* slideIn = new gui::ControllerSetUVPosSize(item);
        slideIn->duration = values->timeMovingIn;
        slideIn->targetValues = {0.0f, 0.0f, 1.0f, 1.0f};
        // Both controllers query the same flag with opposite conditions, so at most one of them
        // has its condition met. UpdateState changes the flag and need not start a movement
        // itself.
        slideIn->requiredTrue.push_back(gui::Condition::Query<GuiCommandItem>(item, &GuiCommandItem::WasApplicable));
        auto* slideOut = new gui::ControllerSetUVPosSize(item);
        slideOut->duration = values->timeMovingOut;
        slideOut->targetValues = {0.0f, kCommandItemHiddenY, 1.0f, 1.0f};
        slideOut->requiredFalse.push_back(gui::Condition::Query<GuiCommandItem>(item, &GuiCommandItem::WasApplicable));
        for (gui::ControllerSetUVPosSize* controller : {slideIn, slideOut})
        {
            // Hover states follow the moved buttons.
            controller->AddFinishedHandler(
                NewCallback<MethodCallback<GuiCommandItem, void>>(item, &GuiCommandItem::RefreshHover));
        }
    }
    // Runs last so that an override finds element, slot and owner in place. If it returns false,
    // CreateGuiCommandItem deletes the item.
    return item->OnCreated();
}

void GuiCommandItem::RefreshHover()
{
    if (!SingletonExists<gui::Manager>())
    {
        return;
    }
    EventData event;
    event.type = evtMouseMove;
    gui::GUIMANAGER()->MouseMove(event);
}

bool GuiCommandItem::UpdateState(GameObjectPtr object)
{
    // Stored for WasApplicable, which the slide controllers query between updates. An item that
    // stops applying keeps its last enabled state while it slides out.
    applicable = IsApplicable(object);
    if (applicable && element)
    {
        element->SetEnabled(IsEnabled(object));
    }
    return applicable;
}

bool GuiCommandItem::WasApplicable() const
{
    return applicable;
}

// By default an action that applies can also be used; a derived class overrides this to show its
// button disabled.
bool GuiCommandItem::IsEnabled(GameObjectPtr)
{
    return true;
}

bool GuiCommandItem::OnCreated()
{
    return true;
}

void GuiCommandItem::OnClicked()
{
    // The action may destroy its target, and the owner's refresh rebuilds what it shows: the
    // owner is taken first and nothing else of the item is touched afterwards.
    GuiCommandItemParent* owner = parent;
    Execute();
    if (owner)
    {
        owner->Refresh();
    }
}

GameObjectPtr GuiCommandItem::GetTargetObject() const
{
    // The owner's object comes first. The focused object is used when there is no owner or when
    // the owner's object is empty.
    if (parent)
    {
        if (GameObjectPtr object = parent->GetObject())
        {
            return object;
        }
    }
    const std::uint32_t focused = GetCommandFocusedObjectId();
    if (focused == 0 || !SingletonExists<GameObjectManager>())
    {
        return GameObjectPtr();
    }
    return GAMEOBJECTMANAGER()->ObjectOrNull(focused);
}
