#pragma once
// What the audio system needs of the game above it, in one table the program installs in one
// call at start-up (game/main), and what the audio system puts into the application shell's
// table. An empty entry answers as a game that never pauses and has no camera.
#include "platform/win32/HookTable.h"
#include <array>
#include <cstdint>

struct ApplicationHooks;

// Where the listener stands and where it looks.
struct ListenerPlacement
{
    std::array<float, 3> position = {0.0f, 0.0f, 0.0f};
    std::array<float, 3> direction = {0.0f, 0.0f, 0.0f};
    std::array<float, 3> up = {0.0f, 0.0f, 0.0f};
};

struct AudioHooks : HookTable<AudioHooks>
{
    // Whether the game is paused (the AI time's tick step is 0): sounds without keep pause with
    // it. Empty: the game never counts as paused.
    bool (*gamePaused)() = nullptr;
    // The master camera's world location, direction and up vector (unit vectors); false when
    // there is no master camera. Empty: there never is one.
    bool (*masterCamera)(ListenerPlacement& placement) = nullptr;
};

// The entries as the audio system calls them, each with its empty answer.
bool IsGamePaused();
bool GetMasterCameraPlacement(ListenerPlacement& placement);

// The main window's activation, the frame's muting and the three volume options reach the audio
// system through the application's table.
void AddAudioApplicationHooks(ApplicationHooks& hooks);
