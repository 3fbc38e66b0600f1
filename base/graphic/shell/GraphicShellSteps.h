#pragma once
// What the application shell asks of the graphics at its start: the graphic system's developer
// switch after each reading of the start options, the debug renderer factory of the "Debug"
// switch (the display-device dialog, then a renderer of the chosen device), and the graphics' start and
// shutdown steps with their console lines and failure texts: "Init Mirrorwater", "Init DX
// Moduls", the GUI graphic system, "Init CameraSystem" (its result does not matter),
// "Init LightSystem", "Init GraphicSystem", "Init WeatherSystem" and the radar map.
#include "platform/win32/Win32Types.h"

class Application;
class NiRenderer;
struct ApplicationHooks;

bool SetGraphicDeveloperMode(Application& application);
bool StartMirrorWater(Application& application);
// The GUI's Direct3D modules: its renderer on the device with the standard font.
bool InitDxModuls(Application& application);
bool StartGuiGraphicSystem(Application& application);
bool StartCameraSystem(Application& application);
bool StartLightSystem(Application& application);
bool StartGraphicSystem(Application& application);
bool StartWeatherSystem(Application& application);
bool StartRadarMap(Application& application);
// The developer's texture view ("GUI textureview initialized"; a failure is survived).
bool StartGuiTextureView(Application& application);
// Their shares of the shutdown: the mirror water's and the GUI graphic system's device objects
// released, the cameras and lights forgotten, the graphic system shut down.
void ShutdownMirrorWater(Application& application);
void ShutdownGuiGraphicSystem(Application& application);
void ShutdownCameraSystem(Application& application);
void ShutdownGraphicSystem(Application& application);
void ShutdownLightSystem(Application& application);
// A renderer for the window from the display-device dialog (null when cancelled or without
// Direct3D); reports the full-screen state chosen.
NiRenderer* CreateDebugRenderer(HWND window, bool& fullScreen);

// Fills the graphics' shell entries: the developer switch, the debug renderer factory and the
// frame's drawing and device-reset entries.
void AddGraphicShellHooks(ApplicationHooks& hooks);
