#pragma once
// The drawing of one frame. A frame step runs it on a thread of its own while the main thread
// runs the AI tick, and joins that thread before it returns; when no thread can be started the
// game draws on the main thread (Application::RenderFrame).
#include "platform/win32/Win32Types.h"

class Application;
class IDirect3DDevice9;

// Clears, draws the scene, serves a pending screenshot once (before or after the GUI), draws the
// GUI and the render cursor, busy-waits when asked to, presents and hands the frame to the video
// recorder. Nothing is drawn without a renderer or while scene drawing is off. Answers 0.
DWORD RenderThreadProc(Application& application);
// The render thread's entry (parameter: the application): draws, then hands the device's GL
// context back so that the next thread can take it.
DWORD RenderThreadEntry(void* application);
// Whether the calling thread is a frame's render thread.
bool IsRenderThread();
// Spins for the version file's busy-wait time ("perftest_burn"), counting it in the profiler.
void RenderBusyWait();
// The current renderer's Direct3D device; null without a renderer or device.
IDirect3DDevice9* CurrentRendererDevice();
