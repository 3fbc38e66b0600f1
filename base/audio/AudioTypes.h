#pragma once
// The numbers the audio system and its back end share: what kind a sound file is, how a sound is
// created and the flag byte every sound carries while it lives.
#include <cstdint>

enum AudioFileKind : std::int32_t
{
    kAudioFileUnknown = 0,
    kAudioFileWav = 1,
    kAudioFileOgg = 2,
    // Recognised so that it can be refused by name; never playable.
    kAudioFileMp3 = 3,
    // A scrambled archive entry whose stream knows the extension the file was stored under.
    kAudioFileAud = 4,
};

// The run-time flag byte.
enum AudioSoundFlags : std::uint8_t
{
    kSoundInRange = 0x01,
    // Paused: played again, the sound resumes at its stored position.
    kSoundPaused = 0x02,
    kSoundLooping = 0x04,
    // Plays on while the game is paused.
    kSoundKeep = 0x08,
    // Speech always plays on the pool's slot 0.
    kSoundSpeech = 0x10,
};

// How a sound is created; other bits are kept but change nothing.
enum AudioCreateFlags : std::uint32_t
{
    kCreate3D = 0x01,
    // A WAV file played from four refilled buffers instead of one whole buffer.
    kCreateStreamWave = 0x40,
    // The words in use: event and environment sounds, object sounds, music, one-shot sounds.
    kCreateEventSound = 16,
    kCreateObjectSound = 49,
    kCreateMusic = 64,
    kCreateOneShot = 80,
};
