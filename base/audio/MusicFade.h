#pragma once
// The music's fade-out clock, one for the whole program: when a fade started (timeGetTime
// milliseconds) and for how long it runs. The streaming thread sets the restart flag when the
// music ends, so that flag is atomic; the rest belongs to the main thread.
#include "platform/win32/Win32Types.h"

#include <atomic>

struct MusicFade
{
    static constexpr float kDurationSeconds = 3.0f;

    // The next fade-out pass starts a new fade.
    std::atomic<bool> restart{true};
    // The first measuring pass of a fade.
    bool pending = false;
    DWORD start = 0;
    // Set again each time a track starts.
    float duration = kDurationSeconds;
    // 1 / duration, taken at the first fade-out of the run.
    float inverse = 0.0f;
    bool inverseSet = false;
};

MusicFade& GetMusicFade();
