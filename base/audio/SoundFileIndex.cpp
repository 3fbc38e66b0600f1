/*
 * Walks the audio root folders and records each matching sound file under a folder key and a title
 * key, then answers lookups from memory. BuildSoundIndex makes one full walk for each pair of root
 * and extension; ScanSoundFolder trims and checks the root, and ScanFolder recurses and passes its
 * matches to AddSoundFile. The first file under a key stays, so the order of the walks is the
 * order of preference. Building adds to what is already indexed, so a fresh index needs
 * ClearSoundIndex first.
 */
#include "base/audio/SoundFileIndex.h"

#include "base/audio/AudioFileKind.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "platform/win32/FileApi.h"

namespace
{
// Deeper folders are not entered: a link back to a parent folder would otherwise be walked
// until the stack runs out.
constexpr std::size_t kMaxSoundFolderDepth = 32;

bool IsSoundPathSeparator(wchar_t ch)
{
    return ch == L'\\' || ch == L'/';
}
} // namespace

void SoundFileIndex::BuildSoundIndex(const SoundRootFolders& roots, const std::vector<AudioFileKind>& kinds)
{
    std::vector<std::wstring> extensions;
    for (const AudioFileKind kind : kinds)
    {
        std::wstring extension = GetAudioFileExtension(kind);
        if (!extension.empty())
        {
            extensions.push_back(std::move(extension));
        }
    }
    for (const std::wstring& root : roots)
    {
        // With ogg before wav in the list, a root's "succeed.ogg" is indexed first and
        // "succeed.wav" in the same folder is then turned away.
        for (const std::wstring& extension : extensions)
        {
            ScanSoundFolder(root, extension);
        }
    }
}

void SoundFileIndex::ScanSoundFolder(const std::wstring& root, const std::wstring& extension)
{
    // A root written with a closing separator would otherwise cut one character too many off
    // every folder key; a root of separators alone is the drive's and stays.
    std::wstring folder = root;
    while (folder.size() > 1 && IsSoundPathSeparator(folder.back()))
    {
        folder.pop_back();
    }
    if (folder.empty())
    {
        return;
    }
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
    {
        LogDebugFormat(LOGSOURCE(), L"Audio folder \"#\" does not exist.", folder);
        return;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    {
        LogDebugFormat(LOGSOURCE(), L"Audio folder \"#\" is no folder.", folder);
        return;
    }
    // The trimmed folder is both the root that keys are cut from and the first folder listed. The
    // extension is lower-cased once here because ScanFolder compares it by exact text.
    ScanFolder(folder, folder, LowerCase(extension), 0);
}

void SoundFileIndex::ScanFolder(const std::wstring& root, const std::wstring& folder, const std::wstring& extension,
                                std::size_t depth)
{
    // back() needs a folder that is not empty; ScanSoundFolder ensures that for the root, and the
    // recursion only makes paths longer.
    const std::wstring prefix = IsSoundPathSeparator(folder.back()) ? folder : folder + L"\\";
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((prefix + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
    {
        // Only a root that cannot be listed is logged; a sub-folder is passed over silently and
        // the walk goes on.
        if (depth == 0)
        {
            LogDebugFormat(LOGSOURCE(), L"Audio folder \"#\" cannot be listed.", folder);
        }
        return;
    }
    // Folder keys are cut from the listed paths by the length of the root's own text.
    const std::wstring rootPrefix = IsSoundPathSeparator(root.back()) ? root : root + L"\\";
    do
    {
        const std::wstring name = data.cFileName;
        // Entering these would walk the same folder or its parent again.
        if (name == L"." || name == L"..")
        {
            continue;
        }
        const std::wstring full = prefix + name;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        {
            // The root has depth 0, so a folder at depth 31 is still listed (30 + 1 < 32) and one
            // at depth 32 is not.
            if (depth + 1 < kMaxSoundFolderDepth)
            {
                ScanFolder(root, full, extension, depth + 1);
            }
            else
            {
                LogDebugFormat(LOGSOURCE(), L"Audio folder \"#\" lies too deep; not indexed.", full);
            }
            continue;
        }
        std::wstring fileExtension;
        GetFileExtension(fileExtension, full);
        if (fileExtension != L"." + extension)
        {
            continue;
        }
        // A pipe or device under a sound's name would block the reader that opens it.
        if (GetFileAttributesW(full.c_str()) != FILE_ATTRIBUTE_NORMAL)
        {
            continue;
        }
        // Below the root "audio", the file "audio\sound\succeed.ogg" gets the title key "succeed"
        // and the folder key "sound".
        std::wstring titleKey;
        GetFileTitle(titleKey, full, true);
        std::wstring folderKey;
        GetRelativeFolder(rootPrefix, full, folderKey);
        // A false answer means an earlier file holds the title; the walk simply goes on.
        AddSoundFile(full, extension, titleKey, std::move(folderKey));
    } while (FindNextFileW(find, &data));
    // Each level keeps its own handle open until its folder is done, so a deep tree holds up to 32
    // at once.
    FindClose(find);
}

bool SoundFileIndex::AddSoundFile(const std::wstring& path, const std::wstring& extension, const std::wstring& titleKey,
                                  std::wstring folderKey)
{
    // A key such as "ui/clicks" is stored as "ui\clicks". The lookups do not convert separators,
    // so they must be asked with backslashes.
    for (wchar_t& ch : folderKey)
    {
        if (ch == L'/')
        {
            ch = L'\\';
        }
    }
    // Creates the folder's map on its first file. emplace leaves an existing title untouched and
    // reports whether the new one went in.
    TitleMap& titles = m_folders[folderKey];
    return titles.emplace(titleKey, SoundFileEntry{extension, path}).second;
}

bool SoundFileIndex::FindSoundFile(SoundFileEntry& out, const std::wstring& name, const std::wstring& folder) const
{
    const auto titles = m_folders.find(LowerCase(folder));
    // On either refusal the caller's entry keeps its old content.
    if (titles == m_folders.end() || titles->second.empty())
    {
        return false;
    }
    const auto entry = titles->second.find(LowerCase(name));
    if (entry == titles->second.end())
    {
        return false;
    }
    out = entry->second;
    return true;
}

bool SoundFileIndex::ListSoundFolder(TitleMap& out, const std::wstring& folder) const
{
    const auto titles = m_folders.find(LowerCase(folder));
    if (titles == m_folders.end())
    {
        return false;
    }
    out = titles->second;
    return true;
}

std::size_t SoundFileIndex::GetFileCount() const
{
    std::size_t count = 0;
    for (const auto& folder : m_folders)
    {
        count += folder.second.size();
    }
    return count;
}
