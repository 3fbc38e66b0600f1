/*
 * Drives a ring of command items that act on one target object. OnInit finds the layout's slots
 * and places the items on them; from OnShow to OnHide a timer listener calls Update. Update lets
 * FindTarget choose an id, looks the object up once and hands that same object to the items, whose
 * stored answers start their sliding. After a click an item calls Refresh, which runs the same
 * pass without waiting for the timer. The id in m_targetId is the state that links choosing a
 * target with later GetObject calls.
 */
#include "game/screens/GuiCommand.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiAvatarCommands.h"
#include "game/screens/ScreensHooks.h"

namespace
{
const char* const kUpdateListener = "GuiCommand::Update";
// Relative height the ring slides in from: below the screen.
constexpr float kMoveInFromY = 1.5f;

GameObjectPtr FindObject(std::uint32_t id)
{
    return id != 0 && SingletonExists<GameObjectManager>() ? GAMEOBJECTMANAGER()->ObjectOrNull(id) : GameObjectPtr();
}

// Converts one second into event system ticks, rounded down: an interval of 0.03 gives 33. An
// interval of zero or less gives 0 instead of a division by zero.
std::uint16_t TicksPerSecond()
{
    const float tick = EVENTSYSTEM()->GetTickInterval();
    return static_cast<std::uint16_t>(tick > 0.0f ? 1.0f / tick : 0.0f);
}
} // namespace

GuiCommand::GuiCommand() : GuiScreen<GuiCommand>(L"command")
{
    startPosMovingIn[1] = kMoveInFromY;
}

GuiCommand::~GuiCommand()
{
    // The listener's callback holds this object, so it must not stay registered beyond the
    // screen's life. The event system may already be gone when the program shuts down.
    if (m_listenerRegistered && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kUpdateListener);
    }
    m_items.clear();
}

GuiCommand* GUICOMMAND()
{
    return GuiCommand::Access();
}

// The element is looked up first, and the item is made only when it exists. On false nothing was
// added to m_items or to the layer.
template <class T> bool GuiCommand::AddItem(gui::Button* slot, const wchar_t* elementName)
{
    auto* element = dynamic_cast<gui::Button*>(FindChild(elementName, gui::GuiTypeButton, false, true));
    T* item = element ? CreateGuiCommandItem<T>(element, slot, this, true) : nullptr;
    if (!item)
    {
        return false;
    }
    m_items.push_back(item);
    // In front of the ring's background and its empty slots: the first child is drawn last and
    // is the first a click reaches.
    AddChild(item, true, true);
    return true;
}

bool GuiCommand::OnInit()
{
    if (loaded)
    {
        return true;
    }
    m_background = dynamic_cast<gui::Picture*>(FindChild(L"commandback", gui::GuiTypePicture, false, true));
    if (!m_background)
    {
        return false;
    }
    // Layout names count from one and the array from zero, so m_slots[1] is "button2". Take
    // therefore lands on button2, operate on button3 and talk on button5.
    for (std::int32_t i = 0; i < kSlotCount; ++i)
    {
        m_slots[i] =
            dynamic_cast<gui::Button*>(FindChild(L"button" + std::to_wstring(i + 1), gui::GuiTypeButton, false, true));
        if (!m_slots[i])
        {
            return false;
        }
        // The slot buttons stay hidden because they only lend their rectangles: an item's Setup
        // copies the slot's rectangle to the element that is shown.
        m_slots[i]->SetVisible(false);
    }
    if (SingletonExists<LanguageImpl>())
    {
        LANGUAGE()->SelectFolder(L"command");
    }
    // Slots 1 and 4 stay empty; a missing element only leaves its item out.
    AddItem<GuiCommandTake>(m_slots[1], L"take");
    AddItem<GuiCommandOperate>(m_slots[2], L"operate");
    AddItem<GuiCommandTalk>(m_slots[4], L"talk");
    return true;
}

bool GuiCommand::ReadCustomConfig(const DataObjectRef& config)
{
    // A missing key is added with the value the ring has; false when it cannot be.
    bool usable = false;
    // The current member value is passed as the default, so a missing key leaves the range as it
    // was.
    m_scanRange = Config::GetFloat("guiscanrange", config, &usable, m_scanRange);
    if (!usable)
    {
        return false;
    }
    m_scanWidth = Config::GetFloat("guiscanwidth", config, &usable, m_scanWidth);
    return usable;
}

void GuiCommand::OnShow()
{
    Refresh();
    // The flag keeps a repeated show from registering the listener a second time.
    if (!m_listenerRegistered && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->AddListener(
            kUpdateListener,
            NewCallback<MethodCallback1Param<GuiCommand, bool, const EventData&>>(this, &GuiCommand::Update), evtTimer,
            0, 0, TicksPerSecond(), 1);
        m_listenerRegistered = true;
    }
    gui::Container::Show();
}

void GuiCommand::OnHide()
{
    if (m_listenerRegistered && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kUpdateListener);
    }
    // Cleared even when the event system is gone, so that the next show registers again.
    m_listenerRegistered = false;
    gui::Container::Hide();
}

void GuiCommand::Refresh()
{
    // Update does not read its event, so an empty one is enough here.
    Update(EventData());
}

GameObjectPtr GuiCommand::GetObject()
{
    return FindObject(m_targetId);
}

// Compares the name of the item's element, not of the item itself. Items without an element are
// passed over, and an unknown name gives null.
GuiCommandItem* GuiCommand::FindItem(const std::wstring& elementName) const
{
    for (GuiCommandItem* item : m_items)
    {
        if (item->GetElement() && item->GetElement()->name == elementName)
        {
            return item;
        }
    }
    return nullptr;
}

bool GuiCommand::Update(const EventData&)
{
    const gui::Manager* manager = gui::ExistingGuiManager();
    // While the ring is hidden or the GUI is disabled, the target and the items' answers keep
    // their last values.
    if (!loaded || !visible || !manager || !manager->guiEnabled)
    {
        return false;
    }
    // The target must be chosen before the items are asked. An object that is gone reaches them as
    // an empty pointer, which they have to answer as not applicable.
    FindTarget();
    const GameObjectPtr target = GetObject();
    for (GuiCommandItem* item : m_items)
    {
        item->UpdateState(target);
    }
    return false;
}

void GuiCommand::FindTarget()
{
    // A focused id takes precedence over the scan: the scan below runs only when this id is 0. For
    // an indoor object the interactor replaces it, but only if there is one; otherwise the object
    // itself stays the target.
    m_targetId = GetCommandFocusedObjectId();
    if (const GameObjectPtr focused = FindObject(m_targetId); focused && focused->TestBool(INDOOR))
    {
        if (const std::uint32_t interactor = GetRingInteractorId(focused); interactor != 0)
        {
            m_targetId = interactor;
        }
    }
    if (m_targetId != 0)
    {
        return;
    }
    // From here on m_targetId is 0, so each early return leaves the ring without a target.
    GameObjectPtr avatar;
    GetUserAvatar(avatar);
    if (!avatar || !avatar->TestBool(ACTOR) || !SingletonExists<CollisionSystemImpl>())
    {
        return;
    }
    GameObjectPtr actor;
    GetAvatarControlledActor(actor, avatar);
    if (!actor)
    {
        return;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    // The query bounds are state of the shared collision system. Both scans have to run between
    // this call and the one at the end, which sets the radius to 0 again and keeps the centre.
    collision->SetQueryBounds(m_scanRange, GetInfluencePosition(actor));
    GameObjectPtr found = collision->FindObjectInView(actor, m_scanWidth, m_scanDirections, true, "", m_scanRange);
    if (!found)
    {
        // The second scan runs only when the first found nothing, so a hit of the first one wins
        // even if a "standard" object is also in view.
        found = collision->FindObjectInView(actor, m_scanWidth, m_scanDirections, true, "standard", m_scanRange);
    }
    m_targetId = found ? found->GetId() : 0;
    collision->SetQueryBounds(0.0f, collision->GetQueryCentre());
}
