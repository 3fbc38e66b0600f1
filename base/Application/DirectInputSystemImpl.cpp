/*
 * Owns the input device system and turns its mouse axes into events. Initialize creates the system
 * and its mouse, and Poll then updates the devices and pushes an event for each axis that moved.
 * Poll does nothing unless a system exists and the public enabled flag, which is not set here, is
 * true.
 */
#include "base/Application/DirectInputSystemImpl.h"

#include "base/Application/EventSystem.h"
#include "base/Application/InputDeviceSystem.h"
#include "base/utils/Singleton.h"

DirectInputSystemImpl* DIRECTINPUTSYSTEM()
{
    return AccessSingleton<DirectInputSystemImpl>();
}

DirectInputSystemImpl::DirectInputSystemImpl() = default;

DirectInputSystemImpl::~DirectInputSystemImpl()
{
    ReleaseInputSystem();
    ReleaseSingleton(this);
}

void DirectInputSystemImpl::ReleaseInputSystem()
{
    // Clearing the pointer makes a second release harmless, which matters because both the
    // shutdown and the destructor may call this.
    delete m_inputSystem;
    m_inputSystem = nullptr;
}

bool DirectInputSystemImpl::Initialize(HWND window, HINSTANCE instance, void* renderer)
{
    InputDeviceParams params;
    params.renderer = renderer;
    params.keyboardMode = 0x90000000u;
    params.mouseMode = 0x90000000u;
    params.gamePadCount = 0;
    params.axisLow = -100;
    params.axisHigh = 100;
    params.instance = instance;
    params.window = window;
    InputDeviceSystem* created = CreateInputDeviceSystem(params);
    ReleaseInputSystem();
    // A repeated Initialize replaces the earlier system, and drops it even when the new one could
    // not be created.
    m_inputSystem = created;
    if (!m_inputSystem)
    {
        return false;
    }
    for (;;)
    {
        const std::int32_t status = m_inputSystem->CheckEnumerationDone();
        if (status == 0)
        {
            break;
        }
        if (status == kInputStatusEnumerating || status == kInputStatusEnumerationFailed)
        {
            return false;
        }
    }
    // Reached only after the enumeration has reported 0.
    m_inputSystem->CreateMouseDevice();
    return true;
}

bool DirectInputSystemImpl::Poll()
{
    if (!enabled || !m_inputSystem)
    {
        return false;
    }
    // After a loss the devices are reacquired, and the axes are still read in the same pass.
    if (m_inputSystem->UpdateDevices() == kInputStatusLost)
    {
        m_inputSystem->ReacquireDevices();
    }
    std::int32_t axes[3] = {0, 0, 0};
    if (!m_inputSystem->GetMouseAxes(axes[0], axes[1], axes[2]))
    {
        return false;
    }
    bool pushed = false;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (axes[axis] != 0)
        {
            EventData event;
            // Relies on the X, Y and Z event types being consecutive: axes of 5, 0 and -120 push
            // an X event with 5 and a Z event with -120, and nothing for Y.
            event.type = evtDirectMouseMoveX + axis;
            event.value = axes[axis];
            EVENTSYSTEM()->PushEvent(event);
            pushed = true;
        }
    }
    return pushed;
}
