#include "game/services/LevelAccess.h"

#include "base/Application/Application.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/economy/UserManager.h"
#include "game/screens/ScreensHooks.h"
#include "game/services/LevelSettings.h"
#include "game/services/ServicesHooks.h"
#include "platform/win32/FileApi.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <memory>

namespace
{
std::wstring Lower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return text;
}

bool ReadFileText(const std::wstring& path, std::string& text)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(_wfopen(path.c_str(), L"rb"), &std::fclose);
    if (!file)
    {
        return false;
    }
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file.get())) > 0)
    {
        text.append(buffer, count);
    }
    return true;
}

std::wstring FirstFolderWith(const std::vector<std::wstring>& folders, const std::wstring& fileName)
{
    for (const std::wstring& folder : folders)
    {
        if (FileExists(JoinPath(folder, fileName)))
        {
            return JoinPath(folder, fileName);
        }
    }
    return std::wstring();
}

std::vector<std::wstring> InitFolders()
{
    const Application* application = GetApplication();
    return application ? application->GetInitFolders() : std::vector<std::wstring>();
}

std::vector<std::wstring> LevelRoots()
{
    const Application* application = GetApplication();
    return application ? application->GetLevelFolders() : std::vector<std::wstring>();
}

// A name without extension is looked for as a ".loc" file.
std::wstring WithExtension(const std::wstring& fileName)
{
    std::wstring extension;
    GetFileExtension(extension, fileName);
    return extension.empty() ? fileName + L".loc" : fileName;
}

void DeleteIfPresent(const std::wstring& path)
{
    if (!path.empty() && FileExists(path))
    {
        DeleteFileW(path.c_str());
    }
}
} // namespace

LevelAccess::~LevelAccess()
{
    ReleaseSingleton(this);
}

LevelAccess* LEVELACCESS()
{
    return AccessSingleton<LevelAccess>();
}

bool LevelAccess::ReadAccessFile(const std::wstring& path, Table& table)
{
    std::string bytes;
    if (!ReadFileText(path, bytes))
    {
        return false;
    }
    std::uint16_t order = 0;
    std::size_t start = 0;
    while (start <= bytes.size())
    {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
        {
            end = bytes.size();
        }
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        if (line.empty())
        {
            continue;
        }
        const std::size_t nameEnd = line.find_first_of("\t= ");
        const std::wstring name = Lower(ToWide(line.substr(0, nameEnd)));
        // A repeated name keeps its first line: the places stay one per level, so lists built by
        // place never run past the number of levels.
        if (name.empty() || table.count(name) != 0)
        {
            continue;
        }
        Entry& entry = table[name];
        entry.order = order++;
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
        {
            const std::size_t valueStart = line.find_first_not_of(" \t", equals + 1);
            const bool available = valueStart == std::string::npos || line[valueStart] != '0';
            entry.bits = available ? LevelAccessBits::kAvailable : 0;
        }
    }
    return true;
}

bool LevelAccess::LoadAccessTables()
{
    ClearTables();
    const std::vector<std::wstring> folders = InitFolders();
    const std::wstring missions = FirstFolderWith(folders, L"LevelAccess.ini");
    const std::wstring maps = FirstFolderWith(folders, L"Free.ini");
    const bool missionsRead = !missions.empty() && ReadAccessFile(missions, m_missions);
    const bool mapsRead = missionsRead && !maps.empty() && ReadAccessFile(maps, m_freeMaps);
    // A level whose saved game lies in the user's folder is marked saved.
    for (Table* table : {&m_missions, &m_freeMaps})
    {
        for (auto& [name, entry] : *table)
        {
            const std::wstring savePath = GetSaveGamePath(name);
            if (!savePath.empty() && FileExists(savePath))
            {
                entry.bits |= LevelAccessBits::kSaved;
            }
        }
    }
    return mapsRead;
}

LevelAccess& LevelAccess::EnsureTables()
{
    if (m_missions.empty() && m_freeMaps.empty())
    {
        LoadAccessTables();
    }
    return *this;
}

bool LevelAccess::IsMapLevel()
{
    EnsureTables();
    std::wstring title;
    GetFileTitle(title, LEVELSETTINGS()->locationSource, true);
    std::uint32_t bits = 0;
    return !title.empty() && FindFreeMapBits(title + L".loc", bits);
}

void LevelAccess::ClearTables()
{
    m_missions.clear();
    m_freeMaps.clear();
}

bool LevelAccess::GetMissionList(std::vector<std::wstring>& out) const
{
    out.assign(m_missions.size(), std::wstring());
    for (const auto& [name, entry] : m_missions)
    {
        // A file that lists a name twice has fewer entries than lines: places beyond the list
        // are dropped rather than written past it.
        if (entry.order < out.size())
        {
            out[entry.order] = name;
        }
    }
    return !out.empty();
}

namespace
{
bool FindBits(const LevelAccess::Table& table, const std::wstring& fileName, std::uint32_t& bits)
{
    const auto found = table.find(Lower(fileName));
    if (found == table.end())
    {
        return false;
    }
    bits = found->second.bits;
    return true;
}
} // namespace

bool LevelAccess::FindMissionBits(const std::wstring& fileName, std::uint32_t& bits) const
{
    return FindBits(m_missions, fileName, bits);
}

bool LevelAccess::FindFreeMapBits(const std::wstring& fileName, std::uint32_t& bits) const
{
    return FindBits(m_freeMaps, fileName, bits);
}

std::wstring LevelAccess::FindMapRoot(const std::wstring& fileName)
{
    const std::wstring file = WithExtension(fileName);
    for (const std::wstring& root : LevelRoots())
    {
        if (FileExists(JoinPath(root, file)))
        {
            return root;
        }
    }
    return std::wstring();
}

std::wstring LevelAccess::FindMapPath(const std::wstring& fileName)
{
    const std::wstring root = FindMapRoot(fileName);
    return root.empty() ? std::wstring() : JoinPath(root, WithExtension(fileName));
}

bool LevelAccess::ScanMaps(std::vector<MapScanRecord>& out) const
{
    std::vector<MapScanRecord> slots(m_freeMaps.size());
    for (const auto& [name, entry] : m_freeMaps)
    {
        if (entry.order >= slots.size())
        {
            continue;
        }
        const std::wstring root = FindMapRoot(name);
        if (!root.empty())
        {
            slots[entry.order].fileName = name;
            slots[entry.order].folder = root;
            slots[entry.order].kind = LevelKind::kOwnSet;
        }
    }
    out.clear();
    std::copy_if(slots.begin(), slots.end(), std::back_inserter(out),
                 [](const MapScanRecord& record) { return !record.fileName.empty(); });
    return !out.empty();
}

int LevelAccess::StartLevel(const std::wstring& fileName, const std::wstring& root, const LevelSettingsRecord& settings)
{
    std::wstring title;
    GetFileTitle(title, fileName, true);
    std::wstring extension;
    GetFileExtension(extension, fileName);
    if (extension.empty())
    {
        extension = L".loc";
    }
    LevelSettings* levelSettings = LEVELSETTINGS();
    levelSettings->SetPendingStartSettings(settings);
    levelSettings->SetPendingSource(title + extension);
    if (!RequestLocationState(JoinPath(root, title + extension), title, "ingame"))
    {
        return LevelStartResult::kFailed;
    }
    return LevelStartResult::kStarted;
}

int LevelAccess::StartMission(const std::wstring& fileName, const LevelSettingsRecord& settings)
{
    if (m_missions.find(fileName) == m_missions.end())
    {
        return LevelStartResult::kFailed;
    }
    const std::wstring root = FindMapRoot(fileName);
    if (root.empty())
    {
        LogConsoleFormat(LOGSOURCE(), L"FindMapPath for '#' failed!", fileName);
        return LevelStartResult::kFailed;
    }
    return StartLevel(fileName, root, settings);
}

int LevelAccess::StartMap(const std::wstring& fileName, const std::wstring& folder, std::int32_t kind,
                          const LevelSettingsRecord& settings)
{
    std::wstring root = folder;
    if (root.empty())
    {
        std::vector<MapScanRecord> scan;
        ScanMaps(scan);
        const auto found = std::find_if(scan.begin(), scan.end(),
                                        [&](const MapScanRecord& record) { return record.fileName == fileName; });
        if (found == scan.end())
        {
            return LevelStartResult::kFailed;
        }
        root = found->folder;
    }
    (void)kind;
    return StartLevel(fileName, root, settings);
}

std::wstring LevelAccess::GetSaveGamePath(const std::wstring& entryName)
{
    std::wstring folder;
    if (!SingletonExists<UserManager>() || !USERMANAGER()->TryGetUserString(folder, kUserNameKey))
    {
        return std::wstring();
    }
    std::wstring title;
    GetFileTitle(title, entryName, true);
    return folder + L"\\" + title + L".sav";
}

bool LevelAccess::ResetLevel(Table& table, const std::wstring& fileName)
{
    const auto found = table.find(Lower(fileName));
    if (found == table.end())
    {
        return false;
    }
    if (found->second.bits & LevelAccessBits::kSaved)
    {
        found->second.bits &= ~LevelAccessBits::kSaved;
        const std::wstring savePath = GetSaveGamePath(fileName);
        DeleteIfPresent(savePath);
        const std::size_t dot = savePath.find_last_of(L'.');
        DeleteIfPresent(dot == std::wstring::npos ? std::wstring() : savePath.substr(0, dot) + L".png");
    }
    return true;
}

bool LevelAccess::ResetMission(const std::wstring& fileName)
{
    return ResetLevel(m_missions, fileName);
}

bool LevelAccess::ResetMap(const std::wstring& fileName)
{
    return ResetLevel(m_freeMaps, fileName);
}

void AddLevelAccessScreensHooks(ScreensHooks& hooks)
{
    hooks.scanMaps = [](std::vector<MapScanRecord>& out) { return LEVELACCESS()->EnsureTables().ScanMaps(out); };
    hooks.getMissionList = [](std::vector<std::wstring>& out)
    { return LEVELACCESS()->EnsureTables().GetMissionList(out); };
    hooks.findFreeMapBits = [](const std::wstring& name, std::uint32_t& bits)
    { return LEVELACCESS()->FindFreeMapBits(name, bits); };
    hooks.findMissionBits = [](const std::wstring& name, std::uint32_t& bits)
    { return LEVELACCESS()->FindMissionBits(name, bits); };
    hooks.startMap =
        [](const std::wstring& name, const std::wstring& folder, std::int32_t kind, const LevelSettingsRecord& record)
    { return LEVELACCESS()->StartMap(name, folder, kind, record); };
    hooks.startMission = [](const std::wstring& name, const LevelSettingsRecord& record)
    { return LEVELACCESS()->StartMission(name, record); };
    hooks.resetMap = [](const std::wstring& name) { return LEVELACCESS()->ResetMap(name); };
    hooks.resetMission = [](const std::wstring& name) { return LEVELACCESS()->ResetMission(name); };
    hooks.getSaveGamePath = &LevelAccess::GetSaveGamePath;
    hooks.findMapPath = &LevelAccess::FindMapPath;
    hooks.readLevelSettings = &LevelSettings::ReadFlags;
    hooks.clearLevelAccess = [] { LEVELACCESS()->ClearTables(); };
}
