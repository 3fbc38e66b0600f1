// The audio system's start: settings, the sound index below the audio roots, the device, its
// sources, the titles the music and environment lists may use, and the timed updates.
#include "base/audio/AudioSystem.h"

#include "base/Application/EncryptionImpl.h"
#include "base/Application/ObjectFolders.h"
#include "base/audio/AudioBackend.h"
#include "base/utils/LogFormat.h"

#include <algorithm>

std::vector<std::int32_t> ChooseSoundFileKinds(bool deviceEnabled, bool oggScrambled, bool wavScrambled)
{
    bool ogg = deviceEnabled;
    const bool mp3 = !deviceEnabled;
    bool wav = true;
    bool aud = false;
    // Scrambled files are archive entries of kind "aud", whatever they were stored as.
    if (ogg && oggScrambled)
    {
        ogg = false;
        aud = true;
    }
    if (wavScrambled)
    {
        wav = false;
        aud = true;
    }
    std::vector<std::int32_t> kinds;
    const std::pair<bool, AudioFileKind> order[] = {
        {ogg, kAudioFileOgg}, {mp3, kAudioFileMp3}, {wav, kAudioFileWav}, {aud, kAudioFileAud}};
    for (const auto& [wanted, kind] : order)
    {
        if (wanted)
        {
            kinds.push_back(kind);
        }
    }
    return kinds;
}

bool AudioSystem::Initialize()
{
    if (m_initialized)
    {
        return true;
    }
    if (!window || rootFolders.empty())
    {
        return false;
    }
    ReadAudioSettings();

    m_backend = backendFactory ? backendFactory() : nullptr;
    if (!m_backend)
    {
        LogDebugFormat(LOGSOURCE(), L"No audio back end is installed.");
        return false;
    }
    m_backend->SetSoundRootFolders(rootFolders);
    m_backend->BuildSoundIndex(
        ChooseSoundFileKinds(deviceEnabled, ENCRYPTION()->IsScrambled(L"ogg"), ENCRYPTION()->IsScrambled(L"wav")));
    if (!deviceEnabled)
    {
        return false;
    }
    device = m_backend->CreateDevice();
    if (!device)
    {
        return false;
    }
    // The streaming thread reports the music's end on this device, which lives as long as the
    // thread does; the system's own pointer to it may already be cleared while it shuts down.
    AudioBackendDevice* reporter = device.get();
    const auto notify = [this, reporter](std::int32_t event, std::uint32_t)
    {
        if (event == 1)
        {
            EndMusic(*reporter);
        }
    };
    if (!device->Open(window, notify))
    {
        LogDebugFormat(LOGSOURCE(), L"Couldn't initialize audio module.");
        return false;
    }
    // Window activation and the frame's muting now reach the device.
    m_output = device.get();

    AddUpdateListeners();
    device->AllocateSources(wantedSources);

    availableMusicTitles.clear();
    m_backend->ListSoundFolder(GetFolder("music"), availableMusicTitles);
    availableEnvironmentTitles.clear();
    m_backend->ListSoundFolder(GetFolder("environment"), availableEnvironmentTitles);

    m_initialized = true;
    CreateEventSounds();
    return true;
}

bool AudioSystem::HasSoundFile(const std::wstring& name, const std::wstring& folder) const
{
    std::wstring path;
    return m_backend && m_backend->FindSoundFile(name, folder, path);
}

std::wstring AudioSystem::ResolveSoundPath(const std::wstring& name, const std::wstring& folder) const
{
    std::wstring path;
    if (!m_backend || !m_backend->FindSoundFile(name, folder, path))
    {
        return std::wstring();
    }
    return path;
}
