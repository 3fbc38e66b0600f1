#pragma once
// The audio system's sound hardware and its index of sound files below the audio root folders.
// The audio system makes its back end when it starts (AudioSystem::backendFactory, the OpenAL
// one) and drops it at its shutdown; tests stand in their own.
#include "base/audio/AudioBackendDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AudioBackend
{
public:
    virtual ~AudioBackend() = default;

    // A new sound device, not yet opened; null when the module has none to give.
    virtual std::unique_ptr<AudioBackendDevice> CreateDevice() = 0;

    // Replaces the audio root folders the index is built from.
    virtual void SetSoundRootFolders(const std::vector<std::wstring>& roots) = 0;
    // Indexes every file of the given AudioFileKind values below the roots; the earlier root and,
    // within a root, the earlier kind keeps a title found more than once.
    virtual void BuildSoundIndex(const std::vector<std::int32_t>& kinds) = 0;
    // The full path of a title in a folder (both in any case); false when it is not indexed.
    virtual bool FindSoundFile(const std::wstring& name, const std::wstring& folder, std::wstring& path) const = 0;
    // The titles of a folder in ascending order; false when the folder is not indexed.
    virtual bool ListSoundFolder(const std::wstring& folder, std::vector<std::wstring>& titles) const = 0;
    // Forgets the roots and the index.
    virtual void ClearSoundIndex() = 0;
};

using AudioBackendFactory = std::unique_ptr<AudioBackend> (*)();

// The OpenAL devices and the sound file index (OpenALAudioBackend).
std::unique_ptr<AudioBackend> CreateOpenALAudioBackend();
