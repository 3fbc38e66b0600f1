// The map scan: the free maps found in the level roots, the user's editor levels and the levels
// of installed content items, the list free play offers.
#include "game/services/LevelAccess.h"

#include "base/Application/Application.h"
#include "base/utils/FileNameCheck.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/services/IUGCInterface.h"
#include "game/services/LevelSettings.h"
#include "game/services/LoadSaveImpl.h"
#include "game/services/UGCItem.h"
#include "platform/win32/FileApi.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace
{
// A ".loc" path split into its lower-cased title and its folder; false when either is empty.
bool SplitLocationPath(const std::wstring& path, std::wstring& title, std::wstring& folder)
{
    // Only the title is lower-cased, the folder keeps its spelling: "C:\Maps\Zoo.loc" gives "zoo"
    // and "C:\Maps". A path without a separator leaves the folder empty and is refused.
    GetFileTitle(title, path, true);
    const std::size_t slash = path.find_last_of(L"\\/");
    folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
    return !title.empty() && !folder.empty();
}

// A table key as title and extension (".loc" when it has none), when together they name a file
// and nothing more: a key such as "..\x" never leaves the level roots.
bool SplitMapKey(const std::wstring& key, std::wstring& title, std::wstring& extension)
{
    GetFileExtension(extension, key);
    // The extension is cut off by its length before the default is filled in, so the title keeps
    // the key's own spelling: "zoo" and "zoo.loc" both give the title "zoo".
    title = key.substr(0, key.size() - extension.size());
    if (extension.empty())
    {
        extension = L".loc";
    }
    return !title.empty() && IsValidFileName(title + extension);
}
// Every ".loc" file of the folder as scan entries of one kind.
void AppendFolderLevels(const std::wstring& folder, const LevelAccess::MapEntry& pattern,
                        std::vector<LevelAccess::MapEntry>& out)
{
    std::vector<std::wstring> files;
    LevelAccess::FindLocationFiles(folder, files);
    // Sorting makes the order of the list independent of the order in which the files were found.
    std::sort(files.begin(), files.end());
    for (const std::wstring& file : files)
    {
        std::wstring title;
        std::wstring fileFolder;
        if (!SplitLocationPath(file, title, fileFolder))
        {
            continue;
        }
        LevelAccess::MapEntry level = pattern;
        level.fileName = title + L".loc";
        // The folder comes from the file's own path, not from the folder searched, so folder and
        // name together lead back to the file.
        level.folder = fileFolder;
        out.push_back(std::move(level));
    }
}
} // namespace

// Null while the content system does not exist, so callers test the result; ScanMaps then lists
// free maps and editor levels only.
IUGCInterface* LevelAccess::ContentBackEnd()
{
    return SingletonExists<UGCSystemImpl>() ? UGCSYSTEM()->GetInterface() : nullptr;
}

// Tries the level folders in the application's order and the first hit wins. Callers pass the
// title as subPath and the extension as fileName, so root "R", "zoo" and ".loc" test "R\zoo.loc".
// On failure root keeps its old value.
bool FindMapPath(const std::wstring& subPath, std::wstring& root, const std::wstring& fileName)
{
    const Application* application = GetApplication();
    if (!application)
    {
        return false;
    }
    for (const std::wstring& levelRoot : application->GetLevelFolders())
    {
        const std::wstring path = levelRoot + L"\\" + subPath + fileName;
        // Opening the file proves that it exists and can be read. The pointer closes it on each
        // way out and does not call fclose when the open failed.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(_wfopen(path.c_str(), L"rb"), &std::fclose);
        if (file && !FolderExists(path))
        {
            root = levelRoot;
            return true;
        }
    }
    return false;
}

// Empty when the key is no plain file name or when no level folder holds the file.
std::wstring LevelAccess::FindMapFile(const std::wstring& fileName)
{
    std::wstring title;
    std::wstring extension;
    std::wstring root;
    if (!SplitMapKey(fileName, title, extension) || !FindMapPath(title, root, extension))
    {
        return std::wstring();
    }
    return root + L"\\" + title + extension;
}

void LevelAccess::FindLocationFiles(const std::wstring& folder, std::vector<std::wstring>& out)
{
    if (!folder.empty() && FolderExists(folder))
    {
        FindFilesByExtension(folder, L".loc", true, out, false);
    }
}

std::wstring LevelAccess::GetLevelEditorFolder()
{
    return GetUserLevelFolder();
}

// Builds the list in three steps: free maps in the slots their order gives, then editor levels,
// then the levels of content items. The order of the steps matters, as the editor step collects
// the copies that the item step needs.
bool LevelAccess::ScanMaps(std::vector<MapEntry>& out) const
{
    // Drops the caller's old entries and makes one empty slot for each free map, so an order can
    // serve as an index. With three maps of orders 0, 2 and 5, the last is skipped because 5 is
    // not below 3, and slot 1 stays empty until the clean-up at the end.
    out.assign(m_freeMaps.size(), MapEntry());
    for (const auto& [name, entry] : m_freeMaps)
    {
        std::wstring title;
        std::wstring extension;
        std::wstring root;
        // Orders stay inside the list; a slot taken keeps its first map.
        if (entry.order >= out.size() || !out[entry.order].fileName.empty() || !SplitMapKey(name, title, extension) ||
            !FindMapPath(title, root, extension))
        {
            continue;
        }
        MapEntry& slot = out[entry.order];
        // The name stays as the table spells it, with or without extension, because IsMapName and
        // StartMap compare it exactly.
        slot.fileName = name;
        slot.folder = root;
        slot.kind = LevelKind::kOwnSet;
    }

    // Editor levels; a folder that holds the id of an installed item is the player's copy of that
    // item, listed with the item.
    IUGCInterface* content = ContentBackEnd();
    std::map<std::int32_t, std::wstring> copies;
    std::vector<std::wstring> files;
    FindLocationFiles(GetLevelEditorFolder(), files);
    // The sort also settles which folder counts when two hold the same item id: emplace keeps the
    // first.
    std::sort(files.begin(), files.end());
    for (const std::wstring& file : files)
    {
        std::wstring title;
        std::wstring folder;
        if (!SplitLocationPath(file, title, folder))
        {
            continue;
        }
        std::wstring idText;
        std::int32_t index = 0;
        // An id that was read but matches no installed item does not end here: the level is listed
        // as a local one and carries that id as its linked text.
        if (content && content->ReadItemFile(folder, idText) && content->FindItemIndex(idText, index))
        {
            copies.emplace(index, folder);
            continue;
        }
        MapEntry level;
        level.fileName = title + L".loc";
        level.folder = folder;
        level.kind = LevelKind::kLocal;
        level.flag1 = 1;
        level.linkedItemText = idText;
        out.push_back(std::move(level));
    }

    if (content)
    {
        std::vector<UGCItem*> items;
        content->GetItems(items);
        for (const UGCItem* item : items)
        {
            // The key is the local index, the same number FindItemIndex gave for the copy. A
            // copy's folder replaces the install folder, so the item's levels are not listed
            // twice.
            const auto copy = copies.find(item->GetLocalIndex());
            const std::wstring& folder = copy != copies.end() ? copy->second : item->GetFolder();
            if (folder.empty() || !FolderExists(folder))
            {
                LogConsoleFormat(LOGSOURCE(), L"Content item # has no install folder; it is not listed",
                                 item->GetIdText());
                continue;
            }
            MapEntry pattern;
            pattern.kind = LevelKind::kWorkshop;
            pattern.flag1 = item->IsOwnedByCurrentUser() ? 1 : 0;
            // 1 for levels from the install folder, 0 for levels from the player's copy.
            pattern.flag2 = copy != copies.end() ? 0 : 1;
            pattern.itemIndex = item->GetLocalIndex();
            pattern.linkedItemText = item->GetIdText();
            AppendFolderLevels(folder, pattern, out);
        }
    }

    // Removes the slots no map filled. The remaining entries keep their order, so free maps still
    // come first.
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](const MapEntry& entry) { return entry.fileName.empty() || entry.folder.empty(); }),
              out.end());
    return !out.empty();
}

// Runs a full scan with its disk access on each call. The match is exact: a free map listed as
// "zoo" is not found as "zoo.loc".
bool LevelAccess::IsMapName(const std::wstring& name) const
{
    if (name.empty())
    {
        return false;
    }
    std::vector<MapEntry> scan;
    ScanMaps(scan);
    return std::any_of(scan.begin(), scan.end(), [&name](const MapEntry& entry) { return entry.fileName == name; });
}

bool LevelAccess::IsMapLevel()
{
    // Has to come before the scan, which walks the free map table and would find no free maps in
    // an empty one.
    EnsureTables();
    std::string name;
    return GetCurrentLevelName(name) && IsMapName(ToWide(name));
}
