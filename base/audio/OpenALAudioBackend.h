#pragma once
// The audio module's side of the audio system: OpenAL devices and the sound file index over the
// audio root folders. The program installs it with AddAudioBackend.
#include "base/Application/AudioBackend.h"
#include "base/audio/SoundFileIndex.h"
#include "base/audio/SoundRootFolders.h"

struct ApplicationHooks;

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

std::unique_ptr<AudioBackend> CreateOpenALAudioBackend();
// Fills the application's audio back-end factory.
void AddAudioBackend(ApplicationHooks& hooks);
