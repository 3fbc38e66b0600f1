/*
 * Turns the buffered DirectInput events of one game pad into button and axis state. Each Update
 * acquires and polls the device, reads a batch of events and passes them to DispatchEvent, which
 * uses the action index from the system's default format to reach an axis, the D-pad or a button.
 * Bit masks record which controls had events, so that Update can carry the state of the others
 * forward. The object owns one reference to its device, and a lost pad recovers in a later Update.
 */
#include "engine/main/input/NiInputDI8GamePad.h"

#include "engine/main/input/NiDI8InputSystem.h"
#include "engine/main/input/NiInputTrace.h"

namespace
{
constexpr std::uint32_t kDPadUp = 0;
constexpr std::uint32_t kDPadDown = 1;
constexpr std::uint32_t kDPadLeft = 2;
constexpr std::uint32_t kDPadRight = 3;
} // namespace

const ClassTypeRecord NiInputDI8GamePad::ms_kTypeRecord{"NiInputDI8GamePad", &NiInputGamePad::ms_kTypeRecord};

const ClassTypeRecord* NiInputDI8GamePad::GetTypeRecord() const
{
    return &ms_kTypeRecord;
}

NiInputDI8GamePad::NiInputDI8GamePad(Description* description, IDirectInputDevice8A* device, std::int32_t axisLow,
                                     std::int32_t axisHigh)
    : NiInputGamePad(description, axisLow, axisHigh), m_pkDevice(device)
{
    // The action format asked DirectInput for these same limits, so raw values already arrive in
    // this range.
    for (std::uint32_t axis = 0; axis < m_uiAxisCount; ++axis)
    {
        m_pkAxes[axis].m_iRawMin = axisLow;
        m_pkAxes[axis].m_iRawMax = axisHigh;
    }
    if (!m_pkDevice)
    {
        m_iLastStatus = NiInputStatus::DEVICE_ERROR;
        return;
    }
    // DirectInput measures the dead zone in ten-thousandths of the travel from the centre, so 2500
    // is 25 percent. If it is refused the constructor stops before acquiring, which Update does
    // anyway.
    DIPROPDWORD deadZone{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 2500};
    if (FAILED(m_pkDevice->SetProperty(DIPROP_DEADZONE, &deadZone.diph)))
    {
        NiInputTrace("DI8GamePad> Warning - Set DeadZone failed!\n");
        return;
    }
    if (NiDI8InputSystem::AcquireDevice(m_pkDevice) != NiInputStatus::OK)
    {
        m_iLastStatus = NiInputStatus::DEVICE_LOST;
    }
}

NiInputDI8GamePad::~NiInputDI8GamePad()
{
    // Gives back the reference taken over in the constructor.
    if (m_pkDevice)
    {
        m_pkDevice->Unacquire();
        m_pkDevice->Release();
    }
}

std::int32_t NiInputDI8GamePad::Acquire()
{
    m_iLastStatus = NiDI8InputSystem::AcquireDevice(m_pkDevice);
    return m_iLastStatus;
}

std::int32_t NiInputDI8GamePad::Unacquire()
{
    if (m_pkDevice)
    {
        m_pkDevice->Unacquire();
    }
    return NiInputStatus::OK;
}

std::int32_t NiInputDI8GamePad::Update()
{
    m_iLastStatus = NiInputStatus::OK;
    m_uiButtonsPressed = 0;
    if (!m_pkDevice)
    {
        return NiInputStatus::DEVICE_ERROR;
    }
    // Acquiring on every update is what brings a pad back after a loss. S_FALSE only says that it
    // was already acquired, so it counts as success below.
    HRESULT result = m_pkDevice->Acquire();
    if (result == DIERR_UNPLUGGED || result == DIERR_NOTACQUIRED || result == DIERR_INPUTLOST)
    {
        // The old status is tested before STATE_LOST is written; the other order would suppress
        // the message altogether.
        if (m_iStatus != STATE_LOST)
        {
            // Reported once per loss; the other devices keep working meanwhile.
            NiInputTraceError("DI8GamePad> Game pad in slot %u was unplugged or lost (0x%08x) - input goes on "
                              "without it.\n",
                              m_uiPortIndex, static_cast<unsigned>(result));
        }
        m_iLastStatus = NiInputStatus::GAMEPAD_UNPLUGGED;
        m_iStatus = STATE_LOST;
        return m_iLastStatus;
    }
    if (result != DI_OK && result != S_FALSE)
    {
        m_iLastStatus = NiInputStatus::DEVICE_ERROR;
        return m_iLastStatus;
    }
    m_iStatus = STATE_OPEN;
    result = m_pkDevice->Poll();
    // Poll answers S_FALSE for devices that need no polling.
    if (result != DI_OK && result != S_FALSE)
    {
        m_iLastStatus = NiInputStatus::DEVICE_ERROR;
        return m_iLastStatus;
    }
    DIDEVICEOBJECTDATA events[EVENTS_PER_READ] = {};
    // Holds the array's capacity going in and the number of events read coming out.
    DWORD count = EVENTS_PER_READ;
    if (FAILED(m_pkDevice->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events, &count, 0)))
    {
        return m_iLastStatus;
    }
    if (count == 0)
    {
        SavePreviousState();
        return m_iLastStatus;
    }
    m_uiChangedButtons = 0;
    m_uiChangedAxes = 0;
    for (DWORD i = 0; i < count; ++i)
    {
        DispatchEvent(static_cast<std::uint32_t>(events[i].uAppData), events[i].dwData);
    }
    // A control without an event this time copies its current state to the previous one, so an
    // earlier change does not look new again. Controls with an event are left out, which keeps
    // their change visible.
    for (std::uint32_t button = 0; button < m_uiButtonCount; ++button)
    {
        if (!(m_uiChangedButtons & (1u << button)))
        {
            m_pkButtons[button].SavePrevious();
        }
    }
    for (std::uint32_t axis = 0; axis < 4 && axis < m_uiAxisCount; ++axis)
    {
        if (!(m_uiChangedAxes & (1u << axis)))
        {
            m_pkAxes[axis].SavePrevious();
        }
    }
    return m_iLastStatus;
}

void NiInputDI8GamePad::DispatchEvent(std::uint32_t actionIndex, std::uint32_t data)
{
    // Button of each default action from 9 to 20.
    static constexpr std::uint32_t kButtons[12] = {8, 9, 10, 11, 4, 6, 14, 15, 5, 7, 12, 13};
    if (actionIndex < 8)
    {
        SetAxis(actionIndex, static_cast<std::int32_t>(data));
        m_uiChangedAxes |= 1u << actionIndex;
        return;
    }
    if (actionIndex == 8)
    {
        SetDPad(data);
        // Bits 0 to 3 are the four directions; one hat event settles them all, including those
        // that did not change.
        m_uiChangedButtons |= 0xF;
        return;
    }
    // Keeps the index within the twelve entries of kButtons.
    if (actionIndex > 20)
    {
        return;
    }
    // Action 13, for example, reads entry 4 and gives button 4, while action 19 reads entry 10 and
    // gives button 12.
    const std::uint32_t button = kButtons[actionIndex - 9];
    m_uiChangedButtons |= 1u << button;
    if (data)
    {
        PressButton(button, 255);
    }
    else
    {
        ReleaseButton(button);
    }
}

// The angle is in hundredths of a degree clockwise from up, so 4500 is up and right together. A
// centred hat releases all four directions; an angle outside the eight listed leaves the buttons
// as they were.
void NiInputDI8GamePad::SetDPad(std::uint32_t angle)
{
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    switch (angle)
    {
    case 0:
        up = true;
        break;
    case 4500:
        up = right = true;
        break;
    case 9000:
        right = true;
        break;
    case 13500:
        down = right = true;
        break;
    case 18000:
        down = true;
        break;
    case 22500:
        down = left = true;
        break;
    case 27000:
        left = true;
        break;
    case 31500:
        up = left = true;
        break;
    case DIPOV_CENTERED:
        break;
    default:
        return;
    }
    // The order must match the kDPad constants, which index this array and are also the button
    // numbers.
    const bool pressed[4] = {up, down, left, right};
    for (std::uint32_t button : {kDPadUp, kDPadDown, kDPadLeft, kDPadRight})
    {
        if (!pressed[button])
        {
            ReleaseButton(button);
        }
    }
    // Presses follow all releases: going from up to right, up is let go before right goes down.
    for (std::uint32_t button : {kDPadUp, kDPadDown, kDPadLeft, kDPadRight})
    {
        if (pressed[button])
        {
            PressButton(button, 255);
        }
    }
}
