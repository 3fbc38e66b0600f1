/*
 * Collects the configured folders that are not empty into a sorted set, where duplicates collapse
 * into one.
 */
#include "base/audio/SoundRootFolders.h"

SoundRootFolders MakeSoundRootFolders(const std::vector<std::wstring>& folders)
{
    SoundRootFolders roots;
    for (const std::wstring& folder : folders)
    {
        if (!folder.empty())
        {
            roots.insert(folder);
        }
    }
    return roots;
}
