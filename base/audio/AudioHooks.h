#pragma once
// What the audio system needs of the game above it, in one table the program installs in one
// call at start-up (game/main), and what the audio system puts into the application shell's
// table. An empty entry answers as a game that never pauses and a music without listeners.
#include "platform/win32/HookTable.h"
#include <cstdint>

struct ApplicationHooks;

struct AudioHooks : HookTable<AudioHooks>
{
    // Whether the game is paused (the AI time's tick step is 0): sounds without keep pause with
    // it. Empty: the game never counts as paused.
    bool (*gamePaused)() = nullptr;
    // What the music is told when a channel's fade level changes. Empty: nothing.
    void (*musicFade)(std::int32_t channel, float volume) = nullptr;
};

// The entries as the audio system calls them, each with its empty answer.
bool IsGamePaused();
void TellMusicFade(std::int32_t channel, float volume);

// The main window's activation, the frame's muting and the three volume options reach the audio
// system through the application's table.
void AddAudioApplicationHooks(ApplicationHooks& hooks);
