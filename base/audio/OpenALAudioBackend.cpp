/*
 * Hands out OpenAL devices and answers sound file lookups from an index, which BuildSoundIndex
 * fills from the root folders that SetSoundRootFolders stored before it.
 */
#include "base/audio/OpenALAudioBackend.h"

#include "base/audio/OpenALDevice.h"

std::unique_ptr<AudioBackendDevice> OpenALAudioBackend::CreateDevice()
{
    return std::make_unique<OpenALDevice>();
}

void OpenALAudioBackend::SetSoundRootFolders(const std::vector<std::wstring>& roots)
{
    m_roots = MakeSoundRootFolders(roots);
}

void OpenALAudioBackend::BuildSoundIndex(const std::vector<std::int32_t>& kinds)
{
    std::vector<AudioFileKind> fileKinds;
    fileKinds.reserve(kinds.size());
    for (const std::int32_t kind : kinds)
    {
        fileKinds.push_back(static_cast<AudioFileKind>(kind));
    }
    m_index.BuildSoundIndex(m_roots, fileKinds);
}

bool OpenALAudioBackend::FindSoundFile(const std::wstring& name, const std::wstring& folder, std::wstring& path) const
{
    SoundFileEntry entry;
    if (!m_index.FindSoundFile(entry, name, folder))
    {
        // On a miss `path` keeps what the caller had in it.
        return false;
    }
    path = entry.path;
    return true;
}

bool OpenALAudioBackend::ListSoundFolder(const std::wstring& folder, std::vector<std::wstring>& titles) const
{
    SoundFileIndex::TitleMap map;
    if (!m_index.ListSoundFolder(map, folder))
    {
        return false;
    }
    for (const auto& title : map)
    {
        // The keys of the map are appended; titles already in the caller's list stay there.
        titles.push_back(title.first);
    }
    return true;
}

void OpenALAudioBackend::ClearSoundIndex()
{
    // The roots go together with the index, so another build needs SetSoundRootFolders first.
    m_roots.clear();
    m_index.ClearSoundIndex();
}

std::unique_ptr<AudioBackend> CreateOpenALAudioBackend()
{
    return std::make_unique<OpenALAudioBackend>();
}
