/*
 * Runs the DirectInput-style system against events pushed into SDL's queue. A typical test creates
 * the system, opens devices, pushes events, calls an update and then reads device state or action
 * records. Mouse axes hold the movement of one update, whereas buttons and keys keep their state
 * and remember the previous one, so the number of updates between checks matters. With an action
 * map set, UpdateActionMap also queues records, which can be walked in place or popped.
 */
#include "InputTestSupport.h"

#include "engine/main/input/NiInputGamePad.h"
#include "engine/main/input/NiInputKeyboard.h"
#include "engine/main/input/NiInputMouse.h"
#include "platform/win32/WindowApi.h"
#include "platform/win32/WindowObject.h"

namespace
{
using InputSystemTest = InputWindowFixture;

TEST_F(InputSystemTest, CreationNeedsTheDirectInputRecordAndBothHandles)
{
    NiInputSystem::CreateParams plain;
    // The base parameter record is refused even though it is not null.
    EXPECT_EQ(NiInputSystem::Create(&plain), nullptr);
    EXPECT_EQ(NiInputSystem::Create(nullptr), nullptr);

    NiDI8InputSystem::DI8CreateParams params;
    FillParams(params);
    params.m_hInstance = nullptr;
    EXPECT_EQ(NiInputSystem::Create(&params), nullptr);
    // Refilled each time so that one handle alone is missing per attempt.
    FillParams(params);
    params.m_hWnd = nullptr;
    EXPECT_EQ(NiInputSystem::Create(&params), nullptr);

    FillParams(params);
    NiInputSystemPtr system = NiInputSystem::Create(&params);
    ASSERT_TRUE(system);
    EXPECT_EQ(system->GetTypeRecord(), &NiDI8InputSystem::ms_kTypeRecord);
    // Reading the status collects the result of the enumeration done at creation, so a second read
    // finds nothing. Another enumeration may start once the last has been collected, and is
    // refused until then.
    EXPECT_EQ(system->GetEnumerationStatus(), 0);
    EXPECT_EQ(system->GetEnumerationStatus(), NiInputStatus::ENUMERATION_PENDING);
    EXPECT_EQ(static_cast<NiDI8InputSystem*>(system.Get())->EnumerateDevices(), 0); // collected: may run again
    EXPECT_EQ(static_cast<NiDI8InputSystem*>(system.Get())->EnumerateDevices(), NiInputStatus::ENUMERATION_UNCOLLECTED);
}

TEST_F(InputSystemTest, EnumerationDescribesMouseAndKeyboardAndOpensOnDemand)
{
    NiDI8InputSystemPtr system = CreateSystem();
    ASSERT_TRUE(system);
    EXPECT_EQ(system->UpdateAllDevices(), 0); // nothing open yet
    std::uint32_t kinds = 0;
    for (NiInputDevice::Description* d = system->GetFirstDescription(); d; d = system->GetNextDescription())
    {
        // One bit per kind. The exact comparison after the loop also fails if an unexpected kind,
        // such as a game pad, turns up.
        kinds |= 1u << d->m_uiKind;
        if (d->m_uiKind == NiInputDevice::KIND_MOUSE)
        {
            EXPECT_EQ(d->m_uiAxisCount, 3u);
            EXPECT_GE(d->m_uiButtonCount, 3u);
        }
        if (d->m_uiKind == NiInputDevice::KIND_KEYBOARD)
        {
            EXPECT_GT(d->m_uiButtonCount, 100u); // keys count as buttons without being listed
            EXPECT_EQ(d->GetControlCount(), 0u);
        }
    }
    EXPECT_EQ(kinds, (1u << NiInputDevice::KIND_MOUSE) | (1u << NiInputDevice::KIND_KEYBOARD));

    NiInputMouse* mouse = system->OpenMouse();
    ASSERT_NE(mouse, nullptr);
    // Opening a device that is already open returns the same object, through either call.
    EXPECT_EQ(system->OpenMouse(), mouse);
    EXPECT_EQ(system->OpenDevice(NiInputDevice::KIND_MOUSE, 0, 0), mouse);
    EXPECT_EQ(mouse->GetStatus(), NiInputDevice::STATE_OPEN);
    EXPECT_TRUE(mouse->GetDescription()->m_bInUse);
    // An unknown kind gives null, and the reason is left in the system's last status.
    EXPECT_EQ(system->OpenDevice(4, 0, 0), nullptr);
    EXPECT_EQ(system->GetLastStatus(), NiInputStatus::DEVICE_ERROR);
    EXPECT_EQ(system->OpenGamePad(0, 0), nullptr); // no pad attached

    // Held by a smart pointer so that it outlives the closing and its in-use flag can still be
    // read without going through the mouse.
    NiInputDevice::DescriptionPtr description = mouse->GetDescription();
    EXPECT_EQ(system->CloseDevice(mouse), 0);
    EXPECT_EQ(system->GetMouse(), nullptr);
    EXPECT_FALSE(description->m_bInUse);
}

TEST_F(InputSystemTest, MouseSumsRelativeMovementPerUpdate)
{
    NiDI8InputSystemPtr system = CreateSystem();
    ASSERT_TRUE(system);
    NiInputMouse* mouse = system->CreateMouseDevice();
    ASSERT_NE(mouse, nullptr);

    // Movements add up within one update: 3 - 5 = -2 across and 1 + 0 = 1 down. One wheel step
    // counts as 120.
    PushMotion(3, 1);
    PushMotion(-5, 0);
    PushWheel(1);
    EXPECT_EQ(system->UpdateDevices(), 0);
    EXPECT_EQ(mouse->GetAxis(0).m_iValue, -2);
    EXPECT_EQ(mouse->GetAxis(1).m_iValue, 1);
    EXPECT_EQ(mouse->GetAxis(2).m_iValue, 120);

    // Without new events the axis falls back to 0, and the last movement moves to the previous
    // value.
    EXPECT_EQ(system->UpdateDevices(), 0);
    EXPECT_EQ(mouse->GetAxis(0).m_iValue, 0);
    EXPECT_EQ(mouse->GetAxis(0).m_iPrevValue, -2);

    // Pressed and released within one update: it ends released, and because it changed in this
    // update its previous fields hold the press.
    PushMouseButton(true, SDL_BUTTON_LEFT);
    PushMouseButton(false, SDL_BUTTON_LEFT);
    PushMouseButton(true, SDL_BUTTON_RIGHT);
    system->UpdateDevices();
    EXPECT_EQ(mouse->GetButton(0).m_ucPressed, 0);
    EXPECT_EQ(mouse->GetButton(0).m_ucPrevPressed, 1);
    EXPECT_EQ(mouse->GetButton(1).m_ucPressed, 1);
    // Just the right button, bit 1, is left; the click on the left one has gone again.
    EXPECT_EQ(mouse->GetModifiers(), 0x2u);
    system->UpdateDevices();
    EXPECT_EQ(mouse->GetButton(1).m_ucPrevPressed, 1); // carried over: no edge any more
}

TEST_F(InputSystemTest, MouseBufferOverflowKeepsWhatWasReadAndReports)
{
    NiDI8InputSystemPtr system = CreateSystem();
    ASSERT_TRUE(system);
    NiInputMouse* mouse = system->OpenMouse();
    ASSERT_NE(mouse, nullptr);
    // More events than one read delivers: the sum may reach 64 at most, one for each event kept.
    for (int i = 0; i < 70; ++i)
    {
        PushMotion(1, 0);
    }
    EXPECT_EQ(system->UpdateAllDevices(), 0); // an overflow is not a lost device
    // The failure is recorded on the mouse, while the system's update still returns 0.
    EXPECT_EQ(mouse->GetLastStatus(), NiInputStatus::READ_FAILED);
    EXPECT_GT(mouse->GetAxis(0).m_iValue, 0);
    EXPECT_LE(mouse->GetAxis(0).m_iValue, 64);
    PushMotion(2, 0);
    EXPECT_EQ(system->UpdateAllDevices(), 0);
    EXPECT_EQ(mouse->GetLastStatus(), 0);
    // Exactly 2, so nothing left from the overflow leaks into the next update.
    EXPECT_EQ(mouse->GetAxis(0).m_iValue, 2);
}

TEST_F(InputSystemTest, LostFocusReportsLostUntilReacquired)
{
    NiDI8InputSystemPtr system = CreateSystem();
    ASSERT_TRUE(system);
    NiInputMouse* mouse = system->OpenMouse();
    ASSERT_NE(mouse, nullptr);
    SDL_Window* sdl = win32::GetSdlWindow(m_window);
    if (!sdl)
    {
        GTEST_SKIP() << "the window has no SDL window under this driver";
    }
    // Losing the focus makes the next read fail as lost; the owner reacquires once it is back.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    focus.window.windowID = SDL_GetWindowID(sdl);
    // The focus event is queued ahead of the movement, so the device is already lost when the
    // movement arrives.
    SDL_PushEvent(&focus);
    PushMotion(4, 0);
    EXPECT_EQ(system->UpdateAllDevices(), NiInputStatus::DEVICE_LOST);
    SetForegroundWindow(m_window);
    // Other status codes are accepted here; what matters is that the device no longer counts as
    // lost.
    EXPECT_NE(system->ReacquireDevices(), NiInputStatus::DEVICE_LOST);
    PushMotion(4, 0);
    EXPECT_EQ(system->UpdateAllDevices(), 0);
    // 4 and not 8: the movement made while the device was lost is not added.
    EXPECT_EQ(mouse->GetAxis(0).m_iValue, 4);
}

TEST_F(InputSystemTest, KeyboardEdgesModifiersAndCapsLock)
{
    NiDI8InputSystemPtr system = CreateSystem();
    ASSERT_TRUE(system);
    NiInputKeyboard* keyboard = system->OpenKeyboard();
    NiInputMouse* mouse = system->OpenMouse();
    ASSERT_NE(keyboard, nullptr);
    ASSERT_NE(mouse, nullptr);

    PushKey(true, SDL_SCANCODE_LSHIFT);
    system->UpdateAllDevices();
    // For left shift the key index is the DirectInput scan code, 42.
    EXPECT_TRUE(keyboard->KeyIsDown(42));
    EXPECT_TRUE(keyboard->KeyPressedNow(42));
    EXPECT_EQ(keyboard->GetModifiers(), 0x40u);
    // The keyboard's modifiers are shifted up by 8 bits, so 0x40 appears as 0x4000 on the mouse.
    EXPECT_EQ(mouse->GetModifiers(), 0x40u << 8); // mirrored above the mouse's buttons
    // An update without events ends the press edge, though the key is still held.
    system->UpdateAllDevices();
    EXPECT_FALSE(keyboard->KeyPressedNow(42));
    PushKey(false, SDL_SCANCODE_LSHIFT);
    system->UpdateAllDevices();
    EXPECT_TRUE(keyboard->KeyReleasedNow(42));
    EXPECT_EQ(keyboard->GetModifiers(), 0u);
    EXPECT_EQ(mouse->GetModifiers(), 0u);

    // Down and up between two reads leaves no trace in the state.
    PushKey(true, SDL_SCANCODE_A);
    PushKey(false, SDL_SCANCODE_A);
    system->UpdateAllDevices();
    EXPECT_FALSE(keyboard->KeyPressedNow(30));
    EXPECT_FALSE(keyboard->KeyIsDown(30));

    PushKey(true, SDL_SCANCODE_CAPSLOCK);
    system->UpdateAllDevices();
    // Caps lock flips on the press edge, so holding the key or letting it go leaves it alone.
    EXPECT_TRUE(keyboard->GetCapsLock());
    system->UpdateAllDevices(); // held: no second toggle
    EXPECT_TRUE(keyboard->GetCapsLock());
    PushKey(false, SDL_SCANCODE_CAPSLOCK);
    PushKey(true, SDL_SCANCODE_RCTRL);
    system->UpdateAllDevices();
    // Right control has index 107, not its DirectInput scan code 157, so scan codes cannot be used
    // as indexes for all keys.
    EXPECT_TRUE(keyboard->KeyIsDown(107));
    EXPECT_EQ(keyboard->GetModifiers(), 0x002u);
    // The release was read in the update before, which makes this a new press that turns caps lock
    // off.
    PushKey(true, SDL_SCANCODE_CAPSLOCK);
    system->UpdateAllDevices();
    EXPECT_FALSE(keyboard->GetCapsLock());

    // A key SDL has but DirectInput does not changes nothing and the others keep working.
    PushKey(true, SDL_SCANCODE_F16);
    PushKey(true, SDL_SCANCODE_B);
    system->UpdateAllDevices();
    EXPECT_TRUE(keyboard->KeyIsDown(48));
}

TEST_F(InputSystemTest, KeyboardAndMouseActionsBecomeActionData)
{
    NiActionMapPtr map = new NiActionMap;
    // A key action is 0x20000000 plus the key index. The last argument is a context value that
    // comes back in the record.
    const std::uint32_t jump = map->AddAction(NiAction(100, 0x20000000u + 57, 0, 7)); // space
    const std::uint32_t duplicate = map->AddAction(NiAction(101, 0x20000000u + 57));  // same key
    // A continuous action reports on each update, not just on a change, and a boolean one gives 1
    // where a plain press gives 255.
    map->AddAction(NiAction(102, 0x20000000u + 30, NiAction::CONTINUOUS | NiAction::RETURN_BOOLEAN));
    map->AddAction(NiAction(103, 0x20000000u, NiAction::CONTINUOUS)); // key 0
    const std::uint32_t group = map->AddAction(NiAction(104, 0x20010000u));
    // Mouse axis 0 with a range of 5 to 100, which the movement of 10 below falls into.
    NiAction rangeAction(105, 0x40000001u, NiAction::RANGE | NiAction::RETURN_BOOLEAN);
    rangeAction.m_iRangeLow = 5;
    rangeAction.m_iRangeHigh = 100;
    const std::uint32_t fastRight = map->AddAction(rangeAction);
    const std::uint32_t click = map->AddAction(NiAction(106, 0x40001000u));

    NiDI8InputSystemPtr system = CreateSystem();
    ASSERT_TRUE(system);
    ASSERT_NE(system->OpenKeyboard(), nullptr);
    ASSERT_NE(system->OpenMouse(), nullptr);
    EXPECT_EQ(system->SetActionMap(map), NiInputStatus::ACTION_MAP_SET);
    EXPECT_EQ(system->SetActionMap(map), 0); // the current map again: nothing happens
    // Adding both actions for the space key succeeded; the conflict shows when the map is set, and
    // the first one added gets the key.
    EXPECT_EQ(map->GetAction(jump)->m_uiMappingStatus, NiAction::MAPPED);
    EXPECT_EQ(map->GetAction(jump)->m_iControl, 57);
    EXPECT_EQ(map->GetAction(duplicate)->m_uiMappingStatus, 0u); // the key is taken
    EXPECT_EQ(map->GetAction(group)->m_uiMappingStatus, NiAction::GROUP_UNMAPPED);
    // Both mouse actions get control 0, because axes and buttons are numbered separately.
    EXPECT_EQ(map->GetAction(fastRight)->m_iControl, 0);
    EXPECT_EQ(map->GetAction(click)->m_iControl, 0);

    PushKey(true, SDL_SCANCODE_SPACE);
    PushKey(true, SDL_SCANCODE_A);
    PushMotion(10, 0);
    PushMouseButton(true, SDL_BUTTON_LEFT);
    EXPECT_EQ(system->UpdateActionMap(), 0);
    struct Seen
    {
        std::uint32_t app, value, context;
    };
    std::vector<Seen> seen;
    std::vector<std::uint32_t> sequences;
    for (NiActionData* data = system->GetFirstActionData(); data; data = system->GetNextActionData())
    {
        seen.push_back({data->m_uiAppData, data->m_uiValue, data->m_uiContext});
        sequences.push_back(data->m_uiSequence);
    }
    // Keyboard actions come first, in map order, then the mouse. The duplicate and the group
    // action have no control and report nothing.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].app, 100u);
    EXPECT_EQ(seen[0].value, 255u);
    EXPECT_EQ(seen[0].context, 7u);
    EXPECT_EQ(seen[1].app, 102u);
    EXPECT_EQ(seen[1].value, 1u);
    EXPECT_EQ(seen[2].app, 103u); // key 0 is never down, but continuous actions always report
    EXPECT_EQ(seen[2].value, 0u);
    EXPECT_EQ(seen[3].app, 106u); // buttons before axes
    EXPECT_EQ(seen[3].value, 255u);
    EXPECT_EQ(seen[4].app, 105u);
    EXPECT_EQ(seen[4].value, 1u);
    // Numbers run on without gaps across devices, so they give the order of the whole update.
    for (std::size_t i = 1; i < sequences.size(); ++i)
    {
        EXPECT_EQ(sequences[i], sequences[i - 1] + 1);
    }
    // Walking the records leaves them queued; popping takes one off.
    EXPECT_EQ(system->GetActionDataCount(), 5u);
    NiActionData* first = system->PopActionData();
    EXPECT_EQ(first->m_uiAppData, 100u);
    EXPECT_EQ(system->GetActionDataCount(), 4u);
    EXPECT_EQ(system->ReleaseAllActionData(), 0);
    EXPECT_EQ(system->PopActionData(), nullptr);

    // Release of space reports 0; the held key and key 0 keep reporting; the mouse stopped.
    PushKey(false, SDL_SCANCODE_SPACE);
    system->UpdateActionMap();
    std::vector<std::uint32_t> apps;
    while (NiActionData* data = system->PopActionData())
    {
        apps.push_back(data->m_uiAppData * 1000 + data->m_uiValue);
    }
    // Each entry is app data * 1000 + value. The mouse axis fell to 0, left its range and so
    // reports 0 once more. Action 106 is missing because its button is still held, with no change
    // to report.
    EXPECT_EQ(apps, (std::vector<std::uint32_t>{100000, 102001, 103000, 105000}));

    EXPECT_EQ(system->SetActionMap(nullptr), system->GetLastStatus());
    // A null map takes the bindings off the open keyboard too.
    EXPECT_FALSE(system->IsActionMapped());
    EXPECT_EQ(system->GetKeyboard()->GetMappedActionCount(), 0u);
}

TEST_F(InputSystemTest, ActionNamingMissingDeviceIsLoggedAndOthersStillReport)
{
    NiActionMapPtr map = new NiActionMap;
    map->AddAction(NiAction(1, 0x10000100u)); // game-pad button 0, no pad attached
    NiAction bound(2, 0x20000000u + 57);
    // With this flag the action is tied to the one device whose id it names.
    bound.m_uiFlags = NiAction::DEVICE_SPECIFIC;
    bound.m_uiDeviceId = 0x00070007u; // no such description
    map->AddAction(bound);
    map->AddAction(NiAction(3, 0x20000000u + 30));

    NiDI8InputSystemPtr system = CreateSystem(map);
    ASSERT_TRUE(system);
    ASSERT_NE(system->OpenKeyboard(), nullptr);
    // The map was already set at creation, before the keyboard was open, and setting the current
    // map again does nothing. Clearing it first forces a new mapping.
    EXPECT_EQ(system->SetActionMap(nullptr), 0);
    EXPECT_EQ(system->SetActionMap(map), NiInputStatus::ACTION_MAP_SET);
    EXPECT_TRUE(TraceContains("names a game pad"));
    EXPECT_TRUE(TraceContains("not attached"));

    PushKey(true, SDL_SCANCODE_A);
    PushKey(true, SDL_SCANCODE_SPACE);
    EXPECT_EQ(system->UpdateActionMap(), 0);
    // Space is down as well, but the action that names it is tied to a missing device.
    ASSERT_EQ(system->GetActionDataCount(), 1u); // the device-bound action never matches
    EXPECT_EQ(system->PopActionData()->m_uiAppData, 3u);
}

TEST_F(InputSystemTest, ReportedRecordsAreNumberedAndPooled)
{
    NiDI8InputSystemPtr system = CreateSystem(nullptr);
    ASSERT_TRUE(system);
    NiActionMapPtr map = new NiActionMap;
    system->SetActionMap(map);
    // A sequence of 0 asks for the next number, whereas 77 below is kept as given.
    system->ReportAction(nullptr, 1, 0, 0, 0);
    system->ReportAction(nullptr, 2, 0, 0, 0);
    system->ReportAction(nullptr, 3, 77, 0, 0);
    NiActionData* a = system->PopActionData();
    NiActionData* b = system->PopActionData();
    NiActionData* c = system->PopActionData();
    // The first record is still read here after two more pops, so popping must not hand its memory
    // out again at once.
    EXPECT_EQ(b->m_uiSequence, a->m_uiSequence + 1);
    EXPECT_EQ(c->m_uiSequence, 77u);
    // A record without a device carries an id with all bits set.
    EXPECT_EQ(a->m_uiDeviceId, 0xFFFFFFFFu);

    NiTBlockPool<NiActionData> pool(8);
    NiActionData* record = pool.Take();
    EXPECT_EQ(pool.GetFreeCount(), 7u);
    // The first block holds 8 records, and the size for the next one has already doubled.
    EXPECT_EQ(pool.GetBlockSize(), 16u);
    pool.Return(record);
    // The second return of the same record is ignored; otherwise the pool would count 9 free and
    // could give it out twice.
    pool.Return(record);
    EXPECT_EQ(pool.GetFreeCount(), 8u);
    for (int i = 0; i < 9; ++i)
    {
        pool.Take();
    }
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    // Nine takes empty the first block and open one of 16: 8 + 16 - 9 = 15 left.
    EXPECT_EQ(pool.GetFreeCount(), 15u);
}

TEST_F(InputSystemTest, GamePadActionNamesGoIntoTheDefaultFormat)
{
    NiDI8InputSystem::DI8CreateParams params;
    FillParams(params);
    // Names left null in the parameters keep their defaults, as slot 1 shows below.
    params.m_apcGamePadActionNames[0] = "Look Left Right";
    NiDI8InputSystemPtr system = NiDI8InputSystem::CreateFromParams(&params);
    ASSERT_TRUE(system);
    const DIACTIONFORMATA& format = system->GetDefaultActionFormat();
    EXPECT_EQ(format.dwSize, 328u);
    EXPECT_EQ(format.dwNumActions, 21u);
    EXPECT_EQ(format.dwBufferSize, 21u);
    EXPECT_EQ(format.lAxisMin, -100);
    EXPECT_STREQ(format.tszActionMap, "NiInput Default");
    EXPECT_STREQ(system->GetDefaultActions()[0].lptszActionName, "Look Left Right");
    EXPECT_STREQ(system->GetDefaultActions()[1].lptszActionName, "Stick 1 Vert");
    EXPECT_EQ(system->GetDefaultActions()[20].dwSemantic, 0xFF00440Bu);
    // The format has 21 actions, so 20 is the last index and 21 is refused. A null name is
    // accepted for an index in range.
    EXPECT_FALSE(system->SetGamePadActionName(21, "x"));
    EXPECT_TRUE(system->SetGamePadActionName(20, nullptr));
}
} // namespace
