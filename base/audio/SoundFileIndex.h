#pragma once
// Sounds are named by a folder and a file title without extension ("succeed" in "sound"). The
// index maps (folder key, title key) to the file found for them below the audio root folders:
// the folder key is the file's folder relative to its root ("." directly in a root), the title
// key its name without extension, both lower-cased (A-Z only) with '\' as separator. The first
// file found for a key keeps it, so the scan order decides between roots and kinds.
#include "base/audio/AudioTypes.h"
#include "base/audio/SoundRootFolders.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

struct SoundFileEntry
{
    // As found ("ogg", "wav", ...).
    std::wstring extension;
    // The root exactly as configured, then the path below it as listed.
    std::wstring path;
};

class SoundFileIndex
{
public:
    // Title key -> entry, ascending by character code.
    using TitleMap = std::map<std::wstring, SoundFileEntry>;

    // Scans every root in the set's order and, inside, every kind's extension in the given order
    // (kinds without an extension are dropped).
    void BuildSoundIndex(const SoundRootFolders& roots, const std::vector<AudioFileKind>& kinds);
    // Adds every file below the root whose extension is the given one (without its dot), through
    // the sub-folders. An empty or missing root, or one that is no folder, adds nothing (logged).
    void ScanSoundFolder(const std::wstring& root, const std::wstring& extension);
    // False when the folder already holds the title (the earlier file stays).
    bool AddSoundFile(const std::wstring& path, const std::wstring& extension, const std::wstring& titleKey,
                      std::wstring folderKey);
    // Name and folder in any case; the folder must otherwise match its key exactly.
    bool FindSoundFile(SoundFileEntry& out, const std::wstring& name, const std::wstring& folder) const;
    // Copies the folder's whole title map; false when the folder is not indexed.
    bool ListSoundFolder(TitleMap& out, const std::wstring& folder) const;
    void ClearSoundIndex() { m_folders.clear(); }

    std::size_t GetFolderCount() const { return m_folders.size(); }
    // Every indexed file.
    std::size_t GetFileCount() const;

private:
    void ScanFolder(const std::wstring& root, const std::wstring& folder, const std::wstring& extension,
                    std::size_t depth);

    std::map<std::wstring, TitleMap> m_folders;
};
