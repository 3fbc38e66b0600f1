/*
 * Drains the mouse's event queue once per update and folds it into one movement per axis and one
 * state per button. Button events are applied as they arrive, while axis movement is summed and
 * stored after the loop. A mask of buttons touched in this update decides which records still need
 * their previous state refreshed at the end.
 */
#include "engine/main/input/NiInputDI8Mouse.h"

#include "engine/main/input/NiDI8InputSystem.h"
#include "engine/main/input/NiInputTrace.h"

const ClassTypeRecord NiInputDI8Mouse::ms_kTypeRecord{"NiInputDI8Mouse", &NiInputMouse::ms_kTypeRecord};

const ClassTypeRecord* NiInputDI8Mouse::GetTypeRecord() const
{
    return &ms_kTypeRecord;
}

NiInputDI8Mouse::NiInputDI8Mouse(Description* description, IDirectInputDevice8A* device, std::uint32_t mode)
    : NiInputMouse(description), m_pkDevice(device)
{
    if (!m_pkDevice)
    {
        m_iLastStatus = NiInputStatus::DEVICE_ERROR;
        return;
    }
    // Buffered reads need a nonzero buffer size, and DirectInput accepts it only while the device
    // is not acquired, so it is set before Acquire.
    DIPROPDWORD bufferSize{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, m_uiBufferSize};
    if (FAILED(m_pkDevice->SetDataFormat(&c_dfDIMouse2)) ||
        FAILED(m_pkDevice->SetCooperativeLevel(NiDI8InputSystem::GetWindowHandle(),
                                               NiDI8InputSystem::CooperativeLevel(mode))) ||
        FAILED(m_pkDevice->SetProperty(DIPROP_BUFFERSIZE, &bufferSize.diph)))
    {
        m_iLastStatus = NiInputStatus::DEVICE_SETUP_FAILED;
        return;
    }
    Acquire();
}

NiInputDI8Mouse::~NiInputDI8Mouse()
{
    if (m_pkDevice)
    {
        m_pkDevice->Unacquire();
        // Gives up the reference passed to the constructor, which adds none of its own.
        m_pkDevice->Release();
    }
}

std::int32_t NiInputDI8Mouse::Acquire()
{
    m_iLastStatus = NiDI8InputSystem::AcquireDevice(m_pkDevice);
    return m_iLastStatus;
}

std::int32_t NiInputDI8Mouse::Unacquire()
{
    if (m_pkDevice)
    {
        m_pkDevice->Unacquire();
    }
    return NiInputStatus::OK;
}

void NiInputDI8Mouse::ButtonEvent(std::uint32_t button, std::uint32_t data)
{
    m_uiChangedButtons |= 1u << button;
    if (button >= BUTTON_COUNT)
    {
        return;
    }
    ButtonRecord& record = m_akButtons[button];
    // Saved per event, so a press and release within one update end as previously pressed and now
    // up: only the release shows as an edge.
    record.SavePrevious();
    if (data & 0x80)
    {
        record.m_ucValue = 255;
        record.m_ucPressed = 1;
        // The record gets the buttons held before this one. With button 0 down, pressing button 1
        // records modifiers 1, and the device's own mask then becomes 3.
        record.m_uiModifiers = m_uiModifiers;
        m_uiModifiers |= 1u << button;
    }
    else
    {
        record.m_ucValue = 0;
        record.m_ucPressed = 0;
        record.m_uiModifiers = 0;
        m_uiModifiers &= ~(1u << button);
    }
}

std::int32_t NiInputDI8Mouse::Update()
{
    if (!m_pkDevice)
    {
        return NiInputStatus::DEVICE_ERROR;
    }
    m_uiChangedButtons = 0;
    // Acquiring an already acquired device does no harm, and it lets reading resume after the
    // mouse was lost.
    m_pkDevice->Acquire();
    std::int32_t sums[AXIS_COUNT] = {0, 0, 0};
    std::int32_t status = NiInputStatus::OK;
    for (;;)
    {
        DIDEVICEOBJECTDATA event{};
        DWORD count = 1;
        // Takes one event off the queue per call; a count of 0 on return means the queue is empty.
        const HRESULT result = m_pkDevice->GetDeviceData(sizeof(event), &event, &count, 0);
        if (FAILED(result))
        {
            const bool lost =
                result == DIERR_OTHERAPPHASPRIO || result == DIERR_NOTACQUIRED || result == DIERR_INPUTLOST;
            status = lost ? NiInputStatus::DEVICE_LOST : NiInputStatus::READ_FAILED;
            break;
        }
        if (count == 0)
        {
            break;
        }
        if (event.dwOfs == DIMOFS_X)
        {
            // Movement is signed but arrives as an unsigned word, hence the cast. Events of 5 and
            // -2 leave a sum of 3.
            sums[0] += static_cast<std::int32_t>(event.dwData);
        }
        else if (event.dwOfs == DIMOFS_Y)
        {
            sums[1] += static_cast<std::int32_t>(event.dwData);
        }
        else if (event.dwOfs == DIMOFS_Z)
        {
            sums[2] += static_cast<std::int32_t>(event.dwData);
        }
        else if (event.dwOfs >= DIMOFS_BUTTON0 && event.dwOfs < DIMOFS_BUTTON0 + BUTTON_COUNT)
        {
            ButtonEvent(event.dwOfs - DIMOFS_BUTTON0, event.dwData);
        }
        m_pkDevice->Acquire();
        // An overflow is a success code, so the failure test above lets it through and its event
        // is processed first.
        if (result == DI_BUFFEROVERFLOW)
        {
            // The events read so far still count; what was dropped is gone.
            NiInputTrace("Mouse> BUFFER OVERFLOW!\n");
            status = NiInputStatus::READ_FAILED;
            break;
        }
    }
    m_iLastStatus = status;
    for (std::uint32_t axis = 0; axis < AXIS_COUNT; ++axis)
    {
        m_akAxes[axis].m_iPrevValue = m_akAxes[axis].m_iValue;
        // Values are movement since the last update, not a position, so an axis without events
        // drops back to 0.
        m_akAxes[axis].m_iValue = sums[axis];
    }
    for (std::uint32_t button = 0; button < BUTTON_COUNT; ++button)
    {
        if (!(m_uiChangedButtons & (1u << button)))
        {
            // Ages untouched buttons so that last update's edge disappears. Changed buttons were
            // already saved in ButtonEvent; saving them again would erase the new edge.
            m_akButtons[button].SavePrevious();
        }
    }
    // A null buffer with this count flushes whatever is still queued, for example after the loop
    // stopped on an overflow.
    DWORD all = 0xFFFFFFFFu;
    m_pkDevice->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), nullptr, &all, 0);
    return status;
}
