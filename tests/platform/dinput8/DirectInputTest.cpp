/*
 * Feeds a DirectInput 8 implementation with SDL input and checks what its COM-style interface
 * hands back. Mouse and key events are pushed onto SDL's queue once a device is acquired, and the
 * game pad is an SDL virtual joystick. The base fixture creates the interface for each test, and
 * Open takes a device through the calls needed before it can be read. Tests then compare the two
 * ways of reading: buffered records, which a read uses up, and the immediate state. The remaining
 * tests cover error codes, enumeration and action mapping.
 */
#include "platform/dinput8/DInput.h"
#include "platform/win32/HostEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
class DirectInputFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a video driver that the environment already names.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        void* object = nullptr;
        // A failure here leaves SetUp with input still null. gtest then skips the test body but
        // still runs TearDown, which is why that checks the pointer.
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr), DI_OK);
        input = static_cast<IDirectInput8A*>(object);
        win32::PumpHostEvents();
    }
    void TearDown() override
    {
        if (input)
        {
            input->Release();
        }
    }
    // Returns an acquired device whose reference the caller must release. The data format has to
    // come before Acquire, which otherwise answers DIERR_INVALIDPARAM. The checks are EXPECT
    // because gtest's ASSERT macros only compile in functions that return void.
    IDirectInputDevice8A* Open(const GUID& guid, const DIDATAFORMAT* format, DWORD bufferSize)
    {
        IDirectInputDevice8A* device = nullptr;
        EXPECT_EQ(input->CreateDevice(guid, &device, nullptr), DI_OK);
        EXPECT_EQ(device->SetDataFormat(format), DI_OK);
        EXPECT_EQ(device->SetCooperativeLevel(nullptr, DISCL_BACKGROUND | DISCL_NONEXCLUSIVE), DI_OK);
        // DIPH_DEVICE with object 0 addresses the whole device and not one axis or button. The
        // buffer size counts records, not bytes.
        DIPROPDWORD size{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, bufferSize};
        EXPECT_EQ(device->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DI_OK);
        EXPECT_EQ(device->Acquire(), DI_OK);
        EXPECT_EQ(device->Acquire(), S_FALSE); // already acquired
        return device;
    }
    // Only the relative fields are filled, so the position in the event stays 0. SDL copies the
    // event into its queue, which lets the local go out of scope.
    static void PushMotion(int dx, int dy)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        SDL_PushEvent(&event);
    }
    // Sets the scancode and leaves the key symbol 0, so the device can recognise the key by its
    // scancode alone.
    static void PushKey(Uint32 type, SDL_Scancode scancode, bool repeat = false)
    {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.scancode = scancode;
        event.key.repeat = repeat;
        SDL_PushEvent(&event);
    }
    IDirectInput8A* input = nullptr;
};

TEST_F(DirectInputFixture, MouseBuffersRelativeMovesWheelAndButtons)
{
    IDirectInputDevice8A* mouse = Open(GUID_SysMouse, &c_dfDIMouse2, 64);
    PushMotion(3, 0);
    PushMotion(-5, 2);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // One notch towards the user, which DirectInput reports as -120 (WHEEL_DELTA is 120).
    wheel.wheel.y = -1;
    SDL_PushEvent(&wheel);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&button);

    std::vector<std::pair<DWORD, LONG>> seen;
    DIDEVICEOBJECTDATA data{};
    // The count goes in as the room in the array and comes out as the records delivered. It must
    // be set to 1 again before each read; an empty buffer ends the loop with DI_OK and count 0.
    DWORD count = 1;
    while (mouse->GetDeviceData(sizeof(data), &data, &count, 0) == DI_OK && count == 1)
    {
        // dwData is unsigned, so the cast is what brings -5 back from 0xFFFFFFFB.
        seen.emplace_back(data.dwOfs, static_cast<LONG>(data.dwData));
        count = 1;
    }
    // Four events give five records: the move (3, 0) has no Y part and adds only X, while (-5, 2)
    // adds X and then Y. The right button is the second one, hence offset DIMOFS_BUTTON0 + 1.
    EXPECT_EQ(seen, (std::vector<std::pair<DWORD, LONG>>{
                        {DIMOFS_X, 3}, {DIMOFS_X, -5}, {DIMOFS_Y, 2}, {DIMOFS_Z, -120}, {DIMOFS_BUTTON0 + 1, 0x80}}));

    DIMOUSESTATE2 state{};
    ASSERT_EQ(mouse->GetDeviceState(sizeof(state), &state), DI_OK);
    // The immediate state adds up moves on its own, 3 - 5 = -2, although the loop above has
    // already emptied the buffer.
    EXPECT_EQ(state.lX, -2);
    EXPECT_EQ(state.lY, 2);
    EXPECT_EQ(state.lZ, -120);
    EXPECT_EQ(state.rgbButtons[1], 0x80);
    ASSERT_EQ(mouse->GetDeviceState(sizeof(state), &state), DI_OK);
    EXPECT_EQ(state.lX, 0); // relative: nothing moved since the last read
    mouse->Release();
}

// Each move has dy 0 and so makes one record. Six moves into room for four keep 1 to 4 and drop 5
// and 6.
TEST_F(DirectInputFixture, FullBufferReportsOverflowOnceAndKeepsTheOldest)
{
    IDirectInputDevice8A* mouse = Open(GUID_SysMouse, &c_dfDIMouse2, 4);
    for (int i = 1; i <= 6; ++i)
    {
        PushMotion(i, 0);
    }
    DIDEVICEOBJECTDATA data[8]{};
    DWORD count = 8;
    // DI_BUFFEROVERFLOW is a success code: the call still delivers the four records, and flags of
    // 0 rather than DIGDD_PEEK remove them.
    EXPECT_EQ(mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &count, 0), DI_BUFFEROVERFLOW);
    ASSERT_EQ(count, 4u);
    EXPECT_EQ(data[0].dwData, 1u);
    EXPECT_EQ(data[3].dwData, 4u);
    count = 8;
    // The read above also cleared the overflow condition, so an empty buffer now answers plain
    // DI_OK with no records.
    EXPECT_EQ(mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &count, 0), DI_OK);
    EXPECT_EQ(count, 0u);
    // Discarding what is buffered: no buffer and INFINITE.
    PushMotion(9, 9);
    count = 0xFFFFFFFFu;
    EXPECT_EQ(mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), nullptr, &count, 0), DI_OK);
    // The move (9, 9) had made one X and one Y record, and the count tells how many were
    // discarded.
    EXPECT_EQ(count, 2u);
    mouse->Release();
}

TEST_F(DirectInputFixture, KeyboardStateUsesScanCodesAndIgnoresRepeats)
{
    IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, &c_dfDIKeyboard, 16);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RCTRL);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RCTRL, true);
    BYTE keys[256]{};
    ASSERT_EQ(keyboard->GetDeviceState(sizeof(keys), keys), DI_OK);
    EXPECT_EQ(keys[0x2A], 0x80);
    // Extended keys have 0x80 added to their scan code: right Ctrl is 0x1D + 0x80 = 0x9D. Index
    // 0x1D is left Ctrl and must stay up.
    EXPECT_EQ(keys[0x9D], 0x80);
    EXPECT_EQ(keys[0x1D], 0);
    PushKey(SDL_KEYUP, SDL_SCANCODE_LSHIFT);
    ASSERT_EQ(keyboard->GetDeviceState(sizeof(keys), keys), DI_OK);
    EXPECT_EQ(keys[0x2A], 0);
    DIDEVICEOBJECTDATA data[8]{};
    DWORD count = 8;
    // The two state reads above took nothing from the buffer, so the records of the whole test are
    // still waiting here.
    ASSERT_EQ(keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &count, 0), DI_OK);
    EXPECT_EQ(count, 3u); // two presses and a release; the repeat adds nothing
    keyboard->Release();
}

// Walks one device through its set-up by hand, without Open, to see the answer at each stage where
// a step is still lacking or an argument is wrong.
TEST_F(DirectInputFixture, UnacquiredAndBadCallsAnswerTheirCodes)
{
    IDirectInputDevice8A* mouse = nullptr;
    ASSERT_EQ(input->CreateDevice(GUID_SysMouse, &mouse, nullptr), DI_OK);
    EXPECT_EQ(mouse->Acquire(), DIERR_INVALIDPARAM); // no data format yet
    // A keyboard layout does not fit a mouse. The refusal does not stop the right format from
    // being set next.
    EXPECT_EQ(mouse->SetDataFormat(&c_dfDIKeyboard), DIERR_INVALIDPARAM);
    ASSERT_EQ(mouse->SetDataFormat(&c_dfDIMouse2), DI_OK);
    DIMOUSESTATE2 state{};
    EXPECT_EQ(mouse->GetDeviceState(sizeof(state), &state), DIERR_NOTACQUIRED);
    // Foreground and background access exclude each other, so asking for both is an invalid
    // parameter.
    EXPECT_EQ(mouse->SetCooperativeLevel(nullptr, DISCL_FOREGROUND | DISCL_BACKGROUND | DISCL_NONEXCLUSIVE),
              DIERR_INVALIDPARAM);
    ASSERT_EQ(mouse->SetCooperativeLevel(nullptr, DISCL_BACKGROUND | DISCL_NONEXCLUSIVE), DI_OK);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    DWORD count = 1;
    DIDEVICEOBJECTDATA data{};
    // No DIPROP_BUFFERSIZE was set, and the default size of 0 means there are no buffered records
    // to read, even on an acquired device.
    EXPECT_EQ(mouse->GetDeviceData(sizeof(data), &data, &count, 0), DIERR_NOTBUFFERED);
    EXPECT_EQ(mouse->Unacquire(), DI_OK);
    EXPECT_EQ(mouse->GetDeviceState(sizeof(state), &state), DIERR_NOTACQUIRED);
    mouse->Release();

    IDirectInputDevice8A* unknown = nullptr;
    // An arbitrary GUID that belongs to no device.
    const GUID nothing{1, 2, 3, {4}};
    EXPECT_EQ(input->CreateDevice(nothing, &unknown, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(input->ConfigureDevices(nullptr, nullptr, 1, nullptr), DIERR_UNSUPPORTED);
    void* object = nullptr;
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8A, &object, nullptr), DIERR_OLDDIRECTINPUTVERSION);
}

// Collects what the enumeration callback sees. The callback is a plain function pointer, so its
// lambda cannot capture and gets this object through the reference argument.
struct Enumerated
{
    std::vector<DWORD> types;
};

TEST_F(DirectInputFixture, EnumerationListsTheSystemDevices)
{
    Enumerated found;
    ASSERT_EQ(input->EnumDevices(
                  DI8DEVCLASS_ALL,
                  [](const DIDEVICEINSTANCEA* instance, void* reference) -> BOOL
                  {
                      // The low byte of dwDevType is the device type; the byte above it holds the
                      // subtype and would spoil the comparison.
                      static_cast<Enumerated*>(reference)->types.push_back(instance->dwDevType & 0xFF);
                      return DIENUM_CONTINUE;
                  },
                  &found, DIEDFL_ATTACHEDONLY),
              DI_OK);
    // At least two, because attached controllers may be listed as well. It must be an ASSERT, as
    // the next lines index the vector.
    ASSERT_GE(found.types.size(), 2u);
    EXPECT_EQ(found.types[0], DI8DEVTYPE_MOUSE);
    EXPECT_EQ(found.types[1], DI8DEVTYPE_KEYBOARD);
}

// Adds a virtual game controller to the base fixture. GTEST_SKIP returns from SetUp at once while
// TearDown still runs, so the initial -1 and null record how far the set-up got.
struct PadFixture : DirectInputFixture
{
    void SetUp() override
    {
        DirectInputFixture::SetUp();
        if (!win32::InitHostGameControllers())
        {
            GTEST_SKIP() << "no game-controller support in this SDL";
        }
        // No hats are asked for (the last 0), so the d-pad exists only as four buttons. The result
        // is a device index, negative on failure.
        joystickIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                  SDL_CONTROLLER_BUTTON_MAX, 0);
        if (joystickIndex < 0 || !SDL_IsGameController(joystickIndex))
        {
            GTEST_SKIP() << "virtual game controllers are unavailable";
        }
        joystick = SDL_JoystickOpen(joystickIndex);
        win32::PumpHostEvents();
    }
    // Undoes SetUp in reverse: close the joystick, detach the device, pump the events this causes,
    // and only then release the interface.
    void TearDown() override
    {
        if (joystick)
        {
            SDL_JoystickClose(joystick);
        }
        if (joystickIndex >= 0)
        {
            SDL_JoystickDetachVirtual(joystickIndex);
        }
        win32::PumpHostEvents();
        DirectInputFixture::TearDown();
    }
    int joystickIndex = -1;
    SDL_Joystick* joystick = nullptr;
};

// Takes the action-map route: find the pad by semantics, create it, build and set the map, then
// acquire. Records are recognised by the application's own numbers instead of by object offsets.
TEST_F(PadFixture, ActionMapDeliversAxesButtonsAndTheDpad)
{
    struct Found
    {
        GUID guid{};
        int pads = 0;
    } found;
    DIACTIONA actions[3]{};
    // The first value, uAppData, comes back with every record of the action: 0, 8 and 19 are the
    // keys the loop below looks for. The last, dwHow, is filled in by BuildActionMap.
    actions[0] = {0, 0x09024204, 0, "Stick 1 Horz", {}, 0, 0};
    actions[1] = {8, 0x09004601, 0, "D-Pad", {}, 0, 0};
    actions[2] = {19, 0xFF00440A, 0, "A", {}, 0, 0};
    DIACTIONFORMATA format{};
    format.dwNumActions = 3;
    format.rgoAction = actions;
    // SetActionMap takes the buffer size and axis range from the format, so no separate
    // SetProperty call is made before the buffered read.
    format.dwBufferSize = 21;
    format.lAxisMin = -100;
    format.lAxisMax = 100;
    ASSERT_EQ(input->EnumDevicesBySemantics(
                  nullptr, &format,
                  [](const DIDEVICEINSTANCEA* instance, IDirectInputDevice8A*, DWORD, DWORD, void* reference) -> BOOL
                  {
                      auto* out = static_cast<Found*>(reference);
                      // Other kinds of device may be offered too, so only game pads are counted
                      // and remembered.
                      if ((instance->dwDevType & 0xFF) == DI8DEVTYPE_GAMEPAD)
                      {
                          out->guid = instance->guidInstance;
                          ++out->pads;
                      }
                      return DIENUM_CONTINUE;
                  },
                  &found, 0),
              DI_OK);
    ASSERT_EQ(found.pads, 1);
    IDirectInputDevice8A* pad = nullptr;
    ASSERT_EQ(input->CreateDevice(found.guid, &pad, nullptr), DI_OK);
    ASSERT_EQ(pad->BuildActionMap(&format, nullptr, 0), DI_OK);
    EXPECT_EQ(actions[0].dwHow, DIAH_DEFAULT);
    ASSERT_EQ(pad->SetActionMap(&format, nullptr, 0), DI_OK);
    ASSERT_EQ(pad->Acquire(), DI_OK);

    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_LEFTSTICK, 1);
    // Virtual values reach the joystick only when SDL updates it, so this must come before Poll.
    SDL_JoystickUpdate();
    ASSERT_EQ(pad->Poll(), DI_OK);
    DIDEVICEOBJECTDATA data[17]{};
    DWORD count = 17;
    ASSERT_EQ(pad->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &count, 0), DI_OK);
    // The flags gather over all records, so neither their order nor extra ones matter, such as a
    // d-pad direction reported before both buttons are down. The full axis 32767 maps to lAxisMax,
    // 100; up and right together are 45 degrees, 4500 in hundredths of a degree.
    bool axis = false, pov = false, button = false;
    for (DWORD i = 0; i < count; ++i)
    {
        axis |= data[i].uAppData == 0 && static_cast<LONG>(data[i].dwData) == 100;
        pov |= data[i].uAppData == 8 && data[i].dwData == 4500;
        button |= data[i].uAppData == 19 && data[i].dwData == 0x80;
    }
    EXPECT_TRUE(axis);
    EXPECT_TRUE(pov);
    EXPECT_TRUE(button);

    // Unplugging: reads fail as lost, acquiring again reports the pad unplugged.
    SDL_JoystickClose(joystick);
    // Clearing both members keeps TearDown from closing or detaching the pad a second time.
    joystick = nullptr;
    SDL_JoystickDetachVirtual(joystickIndex);
    joystickIndex = -1;
    count = 17;
    EXPECT_EQ(pad->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &count, 0), DIERR_INPUTLOST);
    EXPECT_EQ(pad->Acquire(), DIERR_UNPLUGGED);
    pad->Release();
}
} // namespace
