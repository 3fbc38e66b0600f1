#pragma once
// The device side the DirectInput wrapper drives: the operations of the engine's input system
// that it calls (enumeration status, the mouse, updating and reacquiring the devices). The
// engine's input system provides them once it exists; until then the wrapper uses its own
// DirectInput mouse (DirectInputMouseSystem). Status codes are the engine's.
#include "platform/win32/Win32Types.h"

#include <cstdint>

constexpr std::int32_t kInputStatusLost = static_cast<std::int32_t>(0x80000006u);
constexpr std::int32_t kInputStatusEnumerating = static_cast<std::int32_t>(0x80000030u);
constexpr std::int32_t kInputStatusEnumerationFailed = static_cast<std::int32_t>(0x80000032u);

struct InputDeviceParams
{
    void* renderer = nullptr;
    std::uint32_t keyboardMode = 0;
    std::uint32_t mouseMode = 8;
    std::uint32_t gamePadCount = 8;
    std::int32_t axisLow = -100;
    std::int32_t axisHigh = 100;
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
};

class InputDeviceSystem
{
public:
    virtual ~InputDeviceSystem() = default;
    virtual std::int32_t CheckEnumerationDone() = 0;
    virtual void CreateMouseDevice() = 0;
    virtual std::int32_t UpdateDevices() = 0;
    virtual std::int32_t ReacquireDevices() = 0;
    // The mouse's relative movement of the last update; false without a mouse.
    virtual bool GetMouseAxes(std::int32_t& x, std::int32_t& y, std::int32_t& z) const = 0;
};

// Creates the device system for the parameters, or null when input cannot be set up.
using InputDeviceSystemFactory = InputDeviceSystem* (*)(const InputDeviceParams& params);
// Through ApplicationHooks::createInputDevices when the program installed it, else the
// wrapper's own DirectInput mouse.
InputDeviceSystem* CreateInputDeviceSystem(const InputDeviceParams& params);

// The wrapper's own device system: the DirectInput system mouse, buffered, read as the engine
// reads it (sums of the buffered X, Y and wheel events of one update).
InputDeviceSystem* CreateDirectInputMouseSystem(const InputDeviceParams& params);
