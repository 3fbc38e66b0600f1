#pragma once
// What the application itself asks of the sound output: while its main window is inactive the
// output stops refilling its streams and the music pauses. The audio device implements it; the
// audio system holds the one that runs (AudioSystem::SetOutput), so the application never needs
// the audio module.
#include <cstdint>

class AudioOutput
{
public:
    virtual void SetSuspended(bool suspended) = 0;
    // Pausing answers the music's byte position; resuming answers 0.
    virtual std::uint32_t PauseMusic(bool pause) = 0;
    // Silences every sound at once (the frame step mutes while the game is not in front).
    virtual void SetMuted(bool muted) = 0;

protected:
    virtual ~AudioOutput() = default;
};
