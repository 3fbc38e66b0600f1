#pragma once
// What the Direct3D 9 layer needs of the window layer (one table the program installs in one call
// at start-up, game/main), and its switches for tests.
#include "platform/d3d9/D3D9.h"
#include "platform/win32/HookTable.h"

#include <vector>

struct SDL_Window;

namespace d3d9
{
struct D3D9Hooks : HookTable<D3D9Hooks>
{
    // The window layer maps a window handle to its SDL window (created with SDL_WINDOW_OPENGL).
    SDL_Window* (*resolveWindow)(HWND window) = nullptr;
};

// The entry as the devices call it. Empty, or when it answers null, each device draws into a
// hidden window of its own.
SDL_Window* ResolveWindow(HWND window);

// Makes the device behave as a lost device: TestCooperativeLevel answers D3DERR_DEVICELOST
// `lostAnswers` times, then D3DERR_DEVICENOTRESET until Reset succeeds.
void ForceDeviceLoss(IDirect3DDevice9* device, UINT lostAnswers = 1);

// A thread that is done with the device (a frame's render thread before it ends) hands the GL
// context back, so that the next thread asking for it can take it: a context left current on a
// thread that ends would keep every other thread waiting. An open scene of that thread is ended.
// Nothing happens when the calling thread does not hold the context.
void ReleaseThreadContext(IDirect3DDevice9* device);

// True when this process can create the GL 3.3 core context the devices need; `reason` tells why not.
bool CanCreateDevice(const char** reason = nullptr);

// Replaces the adapter's display modes, for tests that need other sizes or several refresh
// rates. A mode whose format is D3DFMT_UNKNOWN is listed for every display format, any other only
// for its own. An empty list brings back the built-in modes (six sizes at 60 Hz).
void SetAdapterModes(const std::vector<D3DDISPLAYMODE>& modes);

// Faults of a device's vertex and index buffers, for tests of the callers' failure paths: once
// `vertexCreations` (`indexCreations`) more buffers of that kind have been made, every further
// creation answers D3DERR_OUTOFVIDEOMEMORY; while a refuse flag is set, every lock of that kind of
// buffer answers D3DERR_INVALIDCALL. A default record clears every fault.
struct BufferFaults
{
    static constexpr UINT kUnlimited = 0xFFFFFFFF;
    UINT vertexCreations = kUnlimited;
    UINT indexCreations = kUnlimited;
    bool refuseVertexLocks = false;
    bool refuseIndexLocks = false;
};
void SetBufferFaults(IDirect3DDevice9* device, const BufferFaults& faults);

// Faults of device creation, process-wide, for tests of the callers' fallbacks: CreateDevice
// refuses (D3DERR_NOTAVAILABLE) behaviour flags that carry any bit of `refusedBehavior` (the
// vertex-processing kinds 0x20, 0x40, 0x80 and the pure-device bit 0x10); caps report
// `textureBlendStages` texture blend stages when it is not 0; with `refuseDeviceCaps` a device's
// GetDeviceCaps answers D3DERR_INVALIDCALL. A default record clears every fault.
struct CreationFaults
{
    DWORD refusedBehavior = 0;
    UINT textureBlendStages = 0;
    bool refuseDeviceCaps = false;
};
void SetCreationFaults(const CreationFaults& faults);
const CreationFaults& CurrentCreationFaults();
} // namespace d3d9
