#pragma once
// Connects the input devices to the event system: once per pass of the message pump the
// direct-input mouse's relative movement becomes evtDirectMouseMoveX/Y/Z events. Keys,
// characters, buttons and cursor positions come from window messages instead.
#include "platform/win32/Win32Types.h"

class InputDeviceSystem;

class DirectInputSystemImpl
{
public:
    DirectInputSystemImpl();
    virtual ~DirectInputSystemImpl();

    bool Initialize(HWND window, HINSTANCE instance, void* renderer);
    // True when at least one event was pushed.
    bool Poll();
    // Releases the device system (the application's shutdown).
    void ReleaseInputSystem();

    InputDeviceSystem* GetInputSystem() const { return m_inputSystem; }
    bool enabled = false;

private:
    InputDeviceSystem* m_inputSystem = nullptr;
};

DirectInputSystemImpl* DIRECTINPUTSYSTEM();
