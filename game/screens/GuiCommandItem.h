#pragma once
// One action a menu offers on one game object (sell it, open it, stamp it ...): a container that
// carries the action's button, its element. The owning menu (the command ring, the pie menu)
// implements GuiCommandItemParent, asks each item on its timed update whether it applies to the
// object and whether it can be used now, and is told to refresh after an item ran.
#include "base/GameObject/GameObjectPtr.h"
#include "base/gui/components/Container.h"

#include <memory>

namespace gui
{
class Button;
} // namespace gui

class GuiCommandItemParent
{
public:
    // After an item's action ran: the owner runs its timed update at once, so that every item
    // re-evaluates against the changed world.
    virtual void Refresh() = 0;
    // The object the menu is open for; empty when there is none.
    virtual GameObjectPtr GetObject() = 0;

protected:
    ~GuiCommandItemParent() = default;
};

class GuiCommandItem : public gui::Container
{
public:
    GuiCommandItem();
    ~GuiCommandItem() override;

    // Puts the element over the slot button's rectangle with the standard button controllers and
    // the click handler, and makes it the item's child; with slide the item waits out of sight
    // (relative y 1.25) and slides in each time it becomes applicable and out each time it stops
    // being so. False, nothing changed, without element or slot button.
    static bool Setup(gui::Button* element, gui::Component* slotButton, GuiCommandItem* item,
                      GuiCommandItemParent* owner, bool slide);

    // Stores the applicability; the element's enabled state is written only while applicable.
    virtual bool UpdateState(GameObjectPtr object);
    // The answer of the last UpdateState.
    virtual bool WasApplicable() const;
    // False for an empty object in every action.
    virtual bool IsApplicable(GameObjectPtr object) = 0;
    virtual bool IsEnabled(GameObjectPtr object);
    virtual void Execute() = 0;
    virtual bool OnCreated();

    // The element's click: the action, then the owner's refresh.
    void OnClicked();
    // The owner's object, else the focused object; empty when neither exists.
    GameObjectPtr GetTargetObject() const;

    gui::Button* GetElement() const { return element; }
    gui::Component* GetSlotButton() const { return slotButton; }
    GuiCommandItemParent* GetParentMenu() const { return parent; }

protected:
    // The manager's mouse-move pass at the current cursor: hover states follow a slid item.
    void RefreshHover();

    bool applicable = false;
    gui::Button* element = nullptr;
    gui::Component* slotButton = nullptr;
    GuiCommandItemParent* parent = nullptr;
};

// Makes an item of the action class and sets it up; a half-built item is deleted and null is
// returned. The command ring slides its items, the pie menu does not.
template <class T>
T* CreateGuiCommandItem(gui::Button* element, gui::Component* slotButton, GuiCommandItemParent* owner, bool slide)
{
    auto item = std::make_unique<T>();
    if (!GuiCommandItem::Setup(element, slotButton, item.get(), owner, slide))
    {
        return nullptr;
    }
    return item.release();
}
