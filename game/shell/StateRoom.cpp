/*
 * Sets up a room around the avatar and hands the shared systems back on leaving. Entering clears
 * the screens, opens the inventory, places the avatar, chooses the camera and registers the
 * double-click listener. A double click then travels from the event system through OnDoubleClicked
 * to the pick function, whose object id is resolved and, for a portal, passed to UsePortal. Ground
 * drawing and the listener outlive the room unless OnLocationLeft resets them, so a change to one
 * side needs its counterpart on the other.
 */
#include "game/shell/StateRoom.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/BaseApplication.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/RecordSystem.h"
#include "base/ai/StateMachine.h"
#include "base/graphic/system/DirectCameraControllerImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"
#include "game/ai/NavigationController.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/FindObjectByMarker.h"
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiCategoryScreen.h"
#include "game/screens/GuiNeedStatus.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/SelectGameObject.h"
#include "game/shell/UsePortal.h"

namespace
{
constexpr std::int32_t kLeftMouseButton = 256;
// The AI state in which an actor idles and decides what to do next.
constexpr std::int32_t kAIStateDecide = 2;
// The inventory's category of clothes.
constexpr std::int32_t kClothesCategory = 4;

// The avatar's inventory screen, found by its role: its layer name "inventory" is shared with the
// achievement menu, which would open the build options and the trade panel. The room opens it on
// the clothes, with nothing chosen, whichever category it showed last.
void OpenRoomInventory()
{
    GuiCategoryScreen* inventory = GuiCategoryScreen::Current();
    if (!inventory)
    {
        return;
    }
    inventory->ClearSelection();
    inventory->Refresh();
    inventory->ShowCategory(kClothesCategory);
}

void HideRoomInventory()
{
    GuiCategoryScreen* inventory = GuiCategoryScreen::Current();
    // Either the inventory or its screen can be missing; in both cases there is nothing to hide.
    if (GuiAppContainer* screen = inventory ? inventory->GetScreen() : nullptr)
    {
        screen->Hide();
    }
}
} // namespace

std::function<std::uint32_t(std::int32_t, std::int32_t)> StateRoom::pickFrontObject = [](std::int32_t x, std::int32_t y)
{
    // The call needs a place for the hit point, but only the id is passed on.
    NiPoint3 point;
    return GRAPHICSYSTEM()->GetFrontObject(point, x, y, true);
};

StateRoom* STATEROOM()
{
    return AccessSingleton<StateRoom>();
}

StateRoom::StateRoom() : LocationState("room") {}

StateRoom::~StateRoom()
{
    ReleaseSingleton(this);
}

void StateRoom::OnLocationEntered(const std::string&, bool)
{
    // Comes before the room's own screens are opened, as a later hide-all could take them down
    // again.
    HideAllGuiScreens();
    OpenRoomInventory();
    for (const wchar_t* screen : {L"frontmenu_inventory", L"command"})
    {
        ShowGuiScreenByName(screen);
    }
    GUINEEDSTATUS()->StartWatching();
    GameObjectPtr avatar;
    if (USERMANAGER()->GetAvatar(avatar) && avatar)
    {
        // A walking target from the previous place would not fit the new position, so it is
        // dropped before the avatar is put at the entrance.
        NavigationController::ResetTarget(avatar);
        GameObjectPtr placed;
        AppGameObject::UseEntrance(placed, avatar, false, true, L"dressingroom");
    }
    GameObjectPtr camphut;
    // A location without this building is no error; the selection is then left as it is.
    if (FindObjectByMarker(*GAMEOBJECTMANAGER(), camphut, L"building", L"camphut"))
    {
        SelectGameObject(camphut->GetId(), false);
    }
    SelectMasterCamera(L"dressingroom");
    // This switch belongs to the graphics system, not to the room: the ground stays off until
    // OnLocationLeft turns it on.
    GRAPHICSYSTEM()->drawGround = false;
    EventSystem* events = EVENTSYSTEM();
    // A listener left from an entry that never left would answer twice.
    events->RemoveListener(evtDoubleClick, kRoomDoubleClickListener);
    // The callback holds a plain pointer to this state, so the listener must be gone before the
    // state is deleted.
    events->AddListener(
        kRoomDoubleClickListener,
        NewCallback<MethodCallback1Param<StateRoom, bool, const EventData&>>(this, &StateRoom::OnDoubleClicked),
        evtDoubleClick, kLeftMouseButton, 0, 0, 0);
}

void StateRoom::OnLocationLeft(const std::string&)
{
    HideRoomInventory();
    for (const wchar_t* screen : {L"frontmenu_inventory", L"command"})
    {
        HideGuiScreenByName(screen);
    }
    GUINEEDSTATUS()->StopWatching();
    // Name and event type must match those of the registration, or the listener would stay and
    // answer clicks outside the room.
    EVENTSYSTEM()->RemoveListener(evtDoubleClick, kRoomDoubleClickListener);
    UserManager* users = USERMANAGER();
    GameObjectPtr avatar;
    // The avatar only serves as the condition here; the object that is reset is the active actor,
    // which need not be the avatar.
    if (users->GetAvatar(avatar) && avatar)
    {
        GameObjectPtr actor;
        users->GetActiveActor(actor, true);
        if (actor)
        {
            NavigationController::ResetTarget(actor);
            // With its target gone, the actor is sent back to deciding, so it does not carry on
            // with what it was doing in the room.
            StateMachine::SetAIStateTarget(actor, kAIStateDecide);
        }
    }
    // Outside the avatar test on purpose of order: camera and ground are restored even when there
    // is no avatar or actor.
    DIRECTCAMERACONTROLLER()->SetEnabled(true);
    GRAPHICSYSTEM()->drawGround = true;
}

bool StateRoom::OnDoubleClicked(const EventData& event)
{
    // The function can be replaced from outside and may be empty; calling an empty std::function
    // throws.
    if (!pickFrontObject)
    {
        return false;
    }
    const EventSystem* events = EVENTSYSTEM();
    Application* application = GetApplication();
    if (!application)
    {
        return false;
    }
    // The pick works on the graphics system from this thread, so the render thread has to be done
    // first.
    application->WaitForRenderThread();
    GameObjectPtr object;
    const std::uint32_t id = pickFrontObject(events->GetMouseX(), events->GetMouseY());
    // An id of 0 means nothing was hit; a nonzero id must still resolve to an object before its
    // flags are read.
    if (id == 0 || !GAMEOBJECTMANAGER()->GetObject(id, object) || !object)
    {
        return false;
    }
    const bool online = (application->GetAppModeFlags() & (kAppModeClient | kAppModeLocationService)) != 0;
    // The type is tested although the listener is registered for double clicks only, because the
    // method is public and takes any event.
    if (event.type == evtDoubleClick && !online && !RECORDSYSTEM()->IsReplayActive() && object->TestBool(PORTAL))
    {
        UsePortal(object);
    }
    return false;
}
