/*
 * Puts the actions that fit one game object on screen and keeps them current. OnInit looks up the
 * controls of the layout and then creates the command items over them; if a control is missing it
 * fails before any item is made. OnShow adds a timer listener and runs Update, which has
 * ResolveObject choose the object and then lets each item decide whether it shows. OnHide drops
 * the object, the cell and the listener. The main thread writes focusObjectId and DrawObjectLine
 * reads it on the render thread, which is why that id is atomic.
 */
#include "game/screens/GuiPieMenu.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiPieMenuBuildingActions.h"
#include "game/screens/GuiPieMenuObjectActions.h"
#include "game/screens/ScreensHooks.h"

namespace
{
// The update runs once a second.
constexpr float kPieMenuUpdateSeconds = 1.0f;

// A placeholder: it only lends its rectangle to the action buttons, so it is never shown.
gui::Button* FindPieSlotButton(GuiPieMenu* menu, const std::wstring& name)
{
    // static_cast checks nothing at run time, so the type argument must name the class that is
    // cast to.
    auto* button = static_cast<gui::Button*>(menu->FindChild(name, gui::GuiTypeButton, true, true));
    if (button)
    {
        button->SetVisible(false);
    }
    return button;
}

bool FillPieSlot(GuiPieMenu* menu, std::size_t number, PieButtonSlot& slot)
{
    // Layout names count from 1: number 3 gives button3 for the centre and button3_left,
    // button3_right, button3_top and button3_bottom around it.
    const std::wstring base = L"button" + std::to_wstring(number);
    slot.center = FindPieSlotButton(menu, base);
    slot.left = FindPieSlotButton(menu, base + L"_left");
    slot.right = FindPieSlotButton(menu, base + L"_right");
    slot.top = FindPieSlotButton(menu, base + L"_top");
    slot.bottom = FindPieSlotButton(menu, base + L"_bottom");
    // All five lookups run before this test, so the buttons that were found are hidden even when
    // the group is incomplete.
    return slot.center && slot.left && slot.right && slot.top && slot.bottom;
}
} // namespace

GuiPieMenu::GuiPieMenu() : GuiScreen(L"piemenu") {}

GuiPieMenu::~GuiPieMenu()
{
    // The listener's callback holds a bare pointer to this menu, so it must be removed before the
    // menu is gone.
    Unsubscribe();
    object = GameObjectPtr();
    focusObjectId = 0;
}

bool GuiPieMenu::OnInit()
{
    // Running the rest twice would add the drag handlers and the command items a second time.
    if (loaded)
    {
        return true;
    }
    background = static_cast<gui::Picture*>(FindChild(L"piemenuback", gui::GuiTypePicture, true, true));
    if (!background)
    {
        return false;
    }
    // The player moves the whole menu by its background.
    background->AddEventHandler(gui::GuiEventMousePressL,
                                NewCallback<MethodCallback<gui::Component, void>>(this, &gui::Component::StartDrag));
    background->AddEventHandler(gui::GuiEventMouseReleaseL,
                                NewCallback<MethodCallback<gui::Component, void>>(this, &gui::Component::StopDrag));
    lineAnchor = static_cast<gui::Picture*>(FindChild(L"lineanchor", gui::GuiTypePicture, true, true));
    if (!lineAnchor)
    {
        return false;
    }
    // Only its position matters: GetLineAnchorPoint reads the pixel rectangle of the hidden
    // picture.
    lineAnchor->SetVisible(false);
    buttonSlots.assign(kSlotCount, PieButtonSlot{});
    for (std::size_t i = 0; i < kSlotCount; ++i)
    {
        if (!FillPieSlot(this, i + 1, buttonSlots[i]))
        {
            return false;
        }
    }
    if (SingletonExists<LanguageImpl>())
    {
        LANGUAGE()->SelectFolder(L"command");
    }
    CreateCommands();
    return true;
}

// Needs all kSlotCount groups filled, as the indices 0 to 5 are read unchecked. The results of
// AddCommand are ignored: an action whose button cannot be set up is left out and the others are
// still created.
void GuiPieMenu::CreateCommands()
{
    // Items that share a placeholder lie on top of each other; only the applicable ones show.
    const PieButtonSlot& stamp = buttonSlots[0];
    const PieButtonSlot& view = buttonSlots[1];
    const PieButtonSlot& move = buttonSlots[2];
    // The index is one below the number in the layout: this group is button4, so increasefieldx
    // lies over button4_left.
    const PieButtonSlot& area = buttonSlots[3];
    const PieButtonSlot& care = buttonSlots[4];
    const PieButtonSlot& leave = buttonSlots[5];
    AddCommand<GuiPieMenuStamp>(stamp.center, L"stamp");
    AddCommand<GuiPieMenuObserve>(view.center, L"observe");
    AddCommand<GuiPieMenuOpen>(view.center, L"open");
    AddCommand<GuiPieMenuClose>(view.center, L"close");
    AddCommand<GuiPieMenuAddFence>(view.center, L"addfence");
    AddCommand<GuiCommandPickup>(move.center, L"take");
    AddCommand<GuiCommandCustomize>(move.center, L"customize");
    AddCommand<GuiPieMenuEducade>(move.center, L"educate");
    AddCommand<GuiPieMenuAddRail>(move.center, L"addrail");
    AddCommand<GuiPieMenuNextVehicle>(move.center, L"nextvehicle");
    AddCommand<GuiPieMenuPreviousVehicle>(move.center, L"previousvehicle");
    AddCommand<GuiPieMenuNextRail>(move.center, L"nextrail");
    AddCommand<GuiPieMenuPreviousRail>(move.center, L"previousrail");
    AddCommand<GuiPieMenuStation>(move.center, L"station");
    AddCommand<GuiPieMenuIncreaseArea>(area.center, L"increasefield");
    AddCommand<GuiPieMenuGoods>(area.center, L"goods");
    AddCommand<GuiPieMenuIncreaseAreaX>(area.left, L"increasefieldx");
    AddCommand<GuiPieMenuDecreaseAreaX>(area.right, L"decreasefieldx");
    AddCommand<GuiPieMenuSterilize>(care.center, L"sterilized");
    AddCommand<GuiCommandCleanShitIndirect>(care.center, L"clean");
    AddCommand<GuiPieMenuIrrigate>(care.center, L"water");
    AddCommand<GuiPieMenuUpgrade>(care.center, L"upgrade");
    AddCommand<GuiPieMenuDecreaseArea>(care.center, L"decreasefield");
    AddCommand<GuiPieMenuRepairIndirect>(care.center, L"maintain");
    AddCommand<GuiPieMenuIncreaseAreaY>(care.top, L"increasefieldy");
    AddCommand<GuiPieMenuDecreaseAreaY>(care.bottom, L"decreasefieldy");
    AddCommand<GuiPieMenuSell>(leave.center, L"sell");
    AddCommand<GuiPieMenuStaffLayOff>(leave.center, L"layoff");
    AddCommand<GuiPieMenuDismissVisitor>(leave.center, L"sendhome");
}

gui::Button* GuiPieMenu::FindActionButton(const std::wstring& name)
{
    return static_cast<gui::Button*>(FindChild(name, gui::GuiTypeButton, true, true));
}

bool GuiPieMenu::AddItem(GuiCommandItem* item)
{
    if (!item)
    {
        return false;
    }
    items.push_back(item);
    item->SetParent(this, true, true, true, true);
    // Stays hidden until Update has asked the item about an object.
    item->SetVisible(false);
    return true;
}

void GuiPieMenu::OnShow()
{
    // Must come before the Update call below, which returns early while the menu is not visible.
    SetVisible(true);
    if (!updateSubscribed && SingletonExists<EventSystem>())
    {
        EventSystem* events = EVENTSYSTEM();
        const float tick = events->GetTickInterval();
        // Converts seconds to whole ticks and cuts the fraction: a tick of 0.25 s gives 4, one of
        // 0.3 s gives 3. A tick of zero or less gives 0 instead of a division.
        const auto interval = static_cast<std::uint16_t>(tick > 0.0f ? kPieMenuUpdateSeconds / tick : 0.0f);
        events->AddListener(
            kUpdateListener,
            NewCallback<MethodCallback1Param<GuiPieMenu, bool, const EventData&>>(this, &GuiPieMenu::Update), evtTimer,
            0, 0, interval, 1);
        updateSubscribed = true;
    }
    Container::Show();
    // Sets the items at once instead of waiting for the first timer event. With no object to act
    // on, this call hides the menu again.
    Update(EventData{});
}

void GuiPieMenu::OnHide()
{
    object = GameObjectPtr();
    focusObjectId = 0;
    // A stored cell does not survive a hide, so SetCellIndex has to be called after the hide and
    // before the next show.
    cellIndex = -1;
    Unsubscribe();
    // The hide-all at a state change reaches a menu that was never loaded: nothing to take down.
    if (!loaded)
    {
        return;
    }
    SetVisible(false);
    Container::Hide();
}

void GuiPieMenu::Unsubscribe()
{
    if (updateSubscribed && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kUpdateListener);
    }
    // Cleared even when the event system is already gone, so a later call does nothing and a later
    // show subscribes afresh.
    updateSubscribed = false;
}

bool GuiPieMenu::Update(const EventData& /*event*/)
{
    // While the GUI is disabled nothing is re-evaluated: the items keep their state and the menu
    // stays even if its object has gone, until an update runs with the GUI enabled.
    if (!loaded || !IsVisible() || !SingletonExists<gui::Manager>() || !gui::GUIMANAGER()->guiEnabled)
    {
        return false;
    }
    ResolveObject();
    GameObjectPtr target = GetObject();
    if (!target)
    {
        Hide();
        return false;
    }
    for (GuiCommandItem* item : items)
    {
        // Items over the same placeholder are tested independently, so their conditions must
        // exclude each other if only one is to show.
        item->SetVisible(item->UpdateState(target));
    }
    return false;
}

void GuiPieMenu::ResolveObject()
{
    // Cleared first, so every early return below leaves the menu without an object and the line
    // without a target.
    object = GameObjectPtr();
    focusObjectId = 0;
    const std::uint32_t id = GetCommandFocusedObjectId();
    // A focused id shuts out the stored cell: if that object no longer exists the result is empty,
    // not the cell's object.
    if (id != 0)
    {
        if (!SingletonExists<GameObjectManager>())
        {
            return;
        }
        GameObjectManager* objects = GAMEOBJECTMANAGER();
        object = objects->ObjectOrNull(id);
        if (!object)
        {
            return;
        }
        focusObjectId = id;
        // An outdoor staff home is worked through the staff member living there; the line
        // still points at the home.
        const std::string* kind = FindValue<VariableMap::String>(*object, KIND);
        // With home 12 and staff member 40, object becomes 40 while focusObjectId stays 12. If no
        // staff member is linked or found, the home itself remains the object.
        if (!object->TestBool(INDOOR) && kind && *kind == "staffhome")
        {
            const std::uint32_t staffId = FindLinkedObjectWithFlag(object, STAFF, 0);
            if (staffId != 0)
            {
                if (GameObjectPtr staff = objects->ObjectOrNull(staffId))
                {
                    object = staff;
                }
            }
        }
        return;
    }
    if (cellIndex != -1)
    {
        object = GetScreensCellGameObject(cellIndex);
        // A cell without an object yields id 0, which DrawObjectLine takes as no line.
        focusObjectId = object ? object->GetId() : 0u;
    }
}

void GuiPieMenu::Refresh()
{
    Update(EventData{});
}

GameObjectPtr GuiPieMenu::GetObject()
{
    // The result of the last ResolveObject, not a new lookup; empty before the first one and after
    // a hide.
    return object;
}

void GuiPieMenu::GetLineAnchorPoint(std::int32_t& x, std::int32_t& y) const
{
    if (lineAnchor)
    {
        // An anchor at x 100 with a width of 41 gives 120.
        x = lineAnchor->pixelX + lineAnchor->pixelWidth / 2;
        y = lineAnchor->pixelY;
        return;
    }
    x = pixelX;
    y = pixelY;
}

void GuiPieMenu::DrawObjectLine(NiCamera* camera)
{
    // The object may go on the main thread while this draws: only its id is kept here, and the
    // graphic system looks its graphic up anew each frame.
    const std::uint32_t id = focusObjectId.load();
    if (id == 0 || !(IsShowing() || IsShown()) || !SingletonExists<GraphicSystemImpl>())
    {
        return;
    }
    std::int32_t x = 0;
    std::int32_t y = 0;
    GetLineAnchorPoint(x, y);
    GRAPHICSYSTEM()->DrawScreenToObjectLine(camera, x, y, id, false, 0.0f);
}

GuiPieMenu* GUIPIEMENU()
{
    return GuiPieMenu::Access();
}

void DrawGuiPieMenu(NiCamera* camera)
{
    // The order matters: each singleton is tested for existence before it is accessed.
    if (!SingletonExists<GuiPieMenu>() || !SingletonExists<gui::Manager>() || !gui::GUIMANAGER()->guiEnabled)
    {
        return;
    }
    GUIPIEMENU()->DrawObjectLine(camera);
}
