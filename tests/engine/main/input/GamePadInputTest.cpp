/*
 * Tests the game pad at two levels. The GamePadState tests feed raw values straight into a pad
 * that has no device, which pins down the axis scaling, button bits and D-pad angles. The
 * GamePadInputTest cases attach a virtual SDL controller, create the input system, push SDL events
 * and read the pad or its action records after an update. The controller has to be attached before
 * the system is created, since the tests expect to find the pad already open.
 */
#include "InputTestSupport.h"

#include "engine/main/input/NiInputDI8GamePad.h"
#include "engine/main/input/NiInputMouse.h"
#include "platform/win32/HostEvents.h"

namespace
{
// Axis mapping, button thresholds and the D-pad, without any device behind the pad.
TEST(GamePadState, AxisMapsRawValuesThroughTheDeadZone)
{
    NiInputDI8GamePad pad(new NiInputDevice::Description(NiInputDevice::KIND_GAMEPAD, 0, 0), nullptr, -100, 100);
    // Raw values from -20 to 20 are dead. Beyond that the rest of the range is stretched: 60 gives
    // (60 - 20) * 100 / 80 = 50. Fractions round down, not towards zero, so 21 gives 1 (from 1.25)
    // but -21 gives -2 (from -1.25).
    const std::pair<std::int32_t, std::int32_t> cases[] = {{-20, 0}, {20, 0}, {0, 0},    {100, 100}, {-100, -100},
                                                           {60, 50}, {21, 1}, {-21, -2}, {-60, -50}};
    for (const auto& [raw, expected] : cases)
    {
        EXPECT_EQ(pad.SetAxis(0, raw), expected) << "raw " << raw;
    }
    // The last case was -60, so the previous fields hold the case before it.
    EXPECT_EQ(pad.GetAxis(0).m_iPrevRawValue, -21);
    EXPECT_EQ(pad.GetAxis(0).m_iPrevValue, -2);
    // One bit per axis: bit 2 inverts axis 2 and leaves the others alone.
    pad.SetInvertedAxes(1u << 2);
    EXPECT_EQ(pad.SetAxis(2, 100), -100);
    EXPECT_EQ(pad.SetAxis(9, 100), 0); // past the last axis: ignored
}

TEST(GamePadState, ButtonsPressFromTheThresholdAndTheDPadFollowsItsAngle)
{
    NiInputDI8GamePad pad(new NiInputDevice::Description(NiInputDevice::KIND_GAMEPAD, 0, 0), nullptr, -100, 100);
    // 32 is the lowest value that counts as pressed.
    pad.PressButton(4, 31);
    EXPECT_EQ(pad.GetButton(4).m_ucPressed, 0);
    pad.PressButton(4, 32);
    EXPECT_EQ(pad.GetButton(4).m_ucPressed, 1);
    // Button n is bit n of the mask, so button 4 is 0x10.
    EXPECT_EQ(pad.GetButtonsDown(), 0x10u);
    EXPECT_EQ(pad.GetButtonsPressed(), 0x10u);
    pad.PressButton(99, 255); // no such button

    // Angles come in hundredths of a degree: 4500 is 45 degrees, up and right at once, which sets
    // bits 0 and 3 beside the held button 4.
    pad.DispatchEvent(8, 4500);
    EXPECT_EQ(pad.GetButtonsDown(), 0x10u | 0x1u | 0x8u);
    EXPECT_EQ(pad.GetModifiers(), 0x19u);
    // All bits set means the D-pad is centred. Its direction bits clear and button 4 stays down.
    pad.DispatchEvent(8, 0xFFFFFFFFu);
    EXPECT_EQ(pad.GetButtonsDown(), 0x10u);
    EXPECT_EQ(pad.GetModifiers(), 0x10u);
    pad.DispatchEvent(8, 1234); // not an angle the pad knows: nothing changes
    EXPECT_EQ(pad.GetButtonsDown(), 0x10u);

    pad.DispatchEvent(19, 0x80); // "A" is button 12
    // A button records the others held when it was pressed, here button 4.
    EXPECT_EQ(pad.GetButton(12).m_uiModifiers, 0x10u);
    // Control 13 drives button 4 and control 19 button 12, so control numbers are not button
    // numbers plus a fixed offset.
    pad.DispatchEvent(13, 0); // "L1" released removes it from every other button's modifiers
    EXPECT_EQ(pad.GetButton(12).m_uiModifiers, 0u);
    EXPECT_EQ(pad.GetButtonsDown(), 1u << 12);
}

TEST(GamePadState, ControlListRefusesDuplicates)
{
    NiInputDevice::DescriptionPtr description = new NiInputDevice::Description;
    auto make = [](const char* name, std::uint32_t type)
    {
        auto control = std::make_unique<NiInputDevice::ControlDesc>();
        control->m_kName = name;
        control->m_uiType = type;
        control->m_uiFlags = type == NiInputDevice::ControlDesc::AXIS ? 0x12 : 0x11;
        return control;
    };
    // A successful add returns the new number of controls and a duplicate returns -1 without being
    // counted. Names are compared with case, so "a" is accepted beside "A".
    EXPECT_EQ(description->AddControl(make("X Axis", NiInputDevice::ControlDesc::AXIS)), 1);
    EXPECT_EQ(description->AddControl(make("A", NiInputDevice::ControlDesc::BUTTON)), 2);
    EXPECT_EQ(description->AddControl(make("A", NiInputDevice::ControlDesc::BUTTON)), -1);
    EXPECT_EQ(description->AddControl(make("a", NiInputDevice::ControlDesc::BUTTON)), 3);
    EXPECT_EQ(description->m_uiButtonCount, 2u);
    EXPECT_EQ(description->m_uiAxisCount, 1u);
}

// A virtual SDL game controller attached before the input system starts.
class GamePadInputTest : public InputWindowFixture
{
protected:
    // A skip leaves SetUp early but TearDown still runs, so m_index has to stay meaningful at each
    // exit: negative when nothing was attached.
    void SetUp() override
    {
        InputWindowFixture::SetUp();
        if (!win32::InitHostGameControllers())
        {
            GTEST_SKIP() << "no game-controller support in this SDL";
        }
        m_index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                            SDL_CONTROLLER_BUTTON_MAX, 0);
        if (m_index < 0 || !SDL_IsGameController(m_index))
        {
            GTEST_SKIP() << "virtual game controllers are unavailable";
        }
        // Events name a controller by its instance id, not by the device index used to attach and
        // detach it.
        m_instance = SDL_JoystickGetDeviceInstanceID(m_index);
        win32::PumpHostEvents();
    }
    void TearDown() override
    {
        Unplug();
        InputWindowFixture::TearDown();
    }
    // Clearing the index lets a test unplug the pad itself and TearDown call this again without a
    // second detach.
    void Unplug()
    {
        if (m_index >= 0)
        {
            SDL_JoystickDetachVirtual(m_index);
            m_index = -1;
        }
    }
    // The event goes straight into SDL's queue, and the virtual joystick's own state is not
    // touched. SDL copies the event, so a local one will do.
    void PushAxis(Uint8 axis, Sint16 value) const
    {
        SDL_Event event{};
        event.type = SDL_CONTROLLERAXISMOTION;
        event.caxis.which = m_instance;
        event.caxis.axis = axis;
        event.caxis.value = value;
        SDL_PushEvent(&event);
    }
    void PushButton(Uint8 button, bool down) const
    {
        SDL_Event event{};
        event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        event.cbutton.which = m_instance;
        event.cbutton.button = button;
        SDL_PushEvent(&event);
    }

    int m_index = -1;
    SDL_JoystickID m_instance = -1;
};

TEST_F(GamePadInputTest, AttachedPadIsOpenedAndReadThroughTheDefaultFormat)
{
    NiDI8InputSystemPtr system = CreateSystem();
    ASSERT_TRUE(system);
    NiInputGamePad* pad = system->GetGamePad(0);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(system->OpenGamePad(8, 0), pad); // any port past 7: the first open pad
    EXPECT_EQ(pad->GetDescription()->m_uiKind, NiInputDevice::KIND_GAMEPAD);
    EXPECT_TRUE(pad->IsActionMapped());
    EXPECT_EQ(pad->GetPortIndex(), 0u);
    EXPECT_GT(pad->GetDescription()->m_uiAxisCount, 0u);

    PushAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    PushButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    PushButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    PushButton(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(system->UpdateAllDevices(), 0);
    // Full deflection, 32767, ends up as the top of the pad's range.
    EXPECT_EQ(pad->GetAxis(0).m_iValue, 100);
    // Up is bit 0, right bit 3 and START bit 14.
    EXPECT_EQ(pad->GetButtonsDown(), 0x1u | 0x8u | (1u << 14));

    PushButton(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    PushButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    system->UpdateAllDevices();
    EXPECT_EQ(pad->GetButtonsDown(), 1u << 14);
}

TEST_F(GamePadInputTest, PadActionsReportButtonsAndAxes)
{
    NiActionMapPtr map = new NiActionMap;
    map->AddAction(NiAction(1, 0x10000100u + 14)); // START
    // A boolean range action reports 1 while the axis lies between the two limits; full deflection
    // gives 100, just inside.
    NiAction stick(2, 0x10000001u, NiAction::RANGE | NiAction::RETURN_BOOLEAN);
    stick.m_iRangeLow = 50;
    stick.m_iRangeHigh = 100;
    map->AddAction(stick);
    map->AddAction(NiAction(3, 0x10000005u)); // a stick this pad cannot bind: never reported
    NiDI8InputSystemPtr system = CreateSystem(map);
    ASSERT_TRUE(system);
    ASSERT_NE(system->GetGamePad(0), nullptr);
    // The count includes the action that could not be bound.
    EXPECT_EQ(system->GetGamePad(0)->GetMappedActionCount(), 3u);

    PushButton(SDL_CONTROLLER_BUTTON_START, true);
    PushAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_EQ(system->UpdateActionMap(), 0);
    std::vector<std::uint32_t> seen;
    while (NiActionData* data = system->PopActionData())
    {
        // Packs both fields into one number: START gives 1 * 1000 + 255 = 1255 and the stick 2 *
        // 1000 + 1 = 2001.
        seen.push_back(data->m_uiAppData * 1000 + data->m_uiValue);
        EXPECT_EQ(data->m_uiDeviceId, system->GetGamePad(0)->GetDeviceId());
    }
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{1255, 2001}));
}

TEST_F(GamePadInputTest, UnpluggingWhileReadIsLoggedAndTheMouseGoesOn)
{
    NiDI8InputSystemPtr system = CreateSystem();
    ASSERT_TRUE(system);
    NiInputGamePad* pad = system->GetGamePad(0);
    NiInputMouse* mouse = system->OpenMouse();
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(mouse, nullptr);
    PushButton(SDL_CONTROLLER_BUTTON_A, true);
    system->UpdateAllDevices();

    Unplug();
    PushMotion(6, 0);
    EXPECT_EQ(system->UpdateAllDevices(), 0); // an unplugged pad is not a lost device
    EXPECT_EQ(pad->GetLastStatus(), NiInputStatus::GAMEPAD_UNPLUGGED);
    EXPECT_EQ(pad->GetStatus(), NiInputDevice::STATE_LOST);
    EXPECT_EQ(mouse->GetAxis(0).m_iValue, 6);
    EXPECT_TRUE(TraceContains("unplugged"));
    EXPECT_EQ(pad->GetButtonsDown(), 1u << 9); // the pad keeps its last state

    // Emptied so that the check below sees just what the second update logs.
    ms_traces.clear();
    PushMotion(-1, 0);
    system->UpdateAllDevices();
    EXPECT_FALSE(TraceContains("unplugged")); // said once per loss
    EXPECT_EQ(mouse->GetAxis(0).m_iValue, -1);
    EXPECT_EQ(system->ReacquireDevices(), 0);
}
} // namespace
