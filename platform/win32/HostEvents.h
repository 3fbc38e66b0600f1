#pragma once
// The one SDL event hub of the process, on the main thread. Every pump takes SDL's pending
// events and hands each to the window layer (which turns it into window messages) and to the
// registered sinks (the DirectInput devices keep their own buffers from the same events).
#include <SDL_events.h>

struct SDL_Window;

namespace win32
{
// Starts SDL's event handling and, when a video driver is usable, its video subsystem.
// Safe to call repeatedly; answers whether video is available.
bool InitHostVideo();
bool HostVideoAvailable();
// True under a driver that shows nothing (offscreen, dummy) or without video at all.
bool HostIsHeadless();
// Starts SDL's game-controller subsystem on demand (DirectInput game pads).
bool InitHostGameControllers();

using HostEventSink = void (*)(const SDL_Event& event, void* context);
void AddHostEventSink(HostEventSink sink, void* context);
void RemoveHostEventSink(HostEventSink sink, void* context);

// Moves SDL's pending events into the message queue and the sinks. Installed as the message
// queue's event pump; the DirectInput devices call it before they read.
void PumpHostEvents();

// Turns one SDL event into window messages (exposed for tests that feed events directly).
void TranslateHostEvent(const SDL_Event& event);
} // namespace win32
