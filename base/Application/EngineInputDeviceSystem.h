#pragma once
// The engine's DirectInput 8 input system behind the wrapper's device seam: the running program
// reads its mouse (and the pads found at start) through NiDI8InputSystem, and the input
// system's trace lines about bad input reach the error log.
#include "base/Application/InputDeviceSystem.h"

// Creates the engine input system for the parameters (renderer: the application's NiRenderer or
// null), or null when it cannot be set up. Installs the engine's input trace into the logs.
InputDeviceSystem* CreateEngineInputDeviceSystem(const InputDeviceParams& params);
