#pragma once
// The audio system's share of the application start and shutdown: "Init AudioSystem" (the main
// window and the version file's audio folders; skipped with the start word that turns audio off;
// a failure is logged and the start goes on without sound), the stored sound volume applied to
// every playing source once the systems are up, and the device and index released at shutdown.
class Application;

// False (logged) when the system did not start; the start goes on.
bool StartAudioSystem(Application& application);
// First silence, then the stored sound volume.
bool ApplySoundVolume(Application& application);
void ShutdownAudioSystem(Application& application);
