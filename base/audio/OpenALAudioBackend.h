#pragma once
// The audio system's back end: OpenAL devices and the sound file index over the audio root
// folders (CreateOpenALAudioBackend, declared with AudioBackend).
#include "base/audio/AudioBackend.h"
#include "base/audio/SoundFileIndex.h"
#include "base/audio/SoundRootFolders.h"

class OpenALAudioBackend : public AudioBackend
{
public:
    std::unique_ptr<AudioBackendDevice> CreateDevice() override;
    void SetSoundRootFolders(const std::vector<std::wstring>& roots) override;
    void BuildSoundIndex(const std::vector<std::int32_t>& kinds) override;
    bool FindSoundFile(const std::wstring& name, const std::wstring& folder, std::wstring& path) const override;
    bool ListSoundFolder(const std::wstring& folder, std::vector<std::wstring>& titles) const override;
    void ClearSoundIndex() override;

    const SoundRootFolders& GetSoundRootFolders() const { return m_roots; }
    const SoundFileIndex& GetSoundFileIndex() const { return m_index; }

private:
    SoundRootFolders m_roots;
    SoundFileIndex m_index;
};
