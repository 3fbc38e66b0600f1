// Starting a level: the one road of missions, maps and the editor's open and copy, which readies
// the load bar, the pending settings and the quest folder and asks for the location state.
#include "game/services/LevelAccess.h"

#include "base/Application/Application.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/gui/components/Manager.h"
#include "base/gui/manager/LoadBar.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/FileNameCheck.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/economy/UserManager.h"
#include "game/screens/GuiFrontend.h"
#include "game/services/IUGCInterface.h"
#include "game/services/LevelSettings.h"
#include "game/services/ServicesHooks.h"

#include <algorithm>

int LevelAccess::StartLevel(const LevelSettingsRecord& settings, const std::wstring& levelName,
                            const std::wstring& root, std::int32_t kind, bool applySettings, bool editor)
{
    gui::LoadBar* loadBar = gui::GUIMANAGER()->GetLoadBar();
    if (!loadBar)
    {
        LogErrorFormat(LOGSOURCE(), false, L"Could not get Loadbar, App will quit");
        if (Application* application = GetApplication())
        {
            application->Exit(false, false, false);
        }
        return LevelStartResult::kFailed;
    }
    loadBar->Begin(0);
    loadBar->Advance(L"LoadingLocation", std::wstring());

    std::wstring extension;
    GetFileExtension(extension, levelName);
    std::wstring title;
    GetFileTitle(title, levelName, true);
    std::wstring userFolder;
    if (SingletonExists<UserManager>() && USERMANAGER()->GetCurrentUserFolder(userFolder) && !FolderExists(userFolder))
    {
        if (CreateFolderPath(userFolder))
        {
            GrantEveryoneAccess(userFolder);
        }
        else
        {
            LogConsoleFormat(LOGSOURCE(), L"The user's folder # cannot be made", userFolder);
        }
    }
    // A free map listed without extension is the ".loc" file the scan found under that name; the
    // location source keeps the name as listed, so the level stays the map the scan lists.
    const std::wstring levelPath = root + L"\\" + title + (extension.empty() ? std::wstring(L".loc") : extension);
    LevelSettings* levelSettings = LEVELSETTINGS();
    if (applySettings)
    {
        levelSettings->SetPendingStartSettings(settings);
    }
    levelSettings->SetPendingSource(title + extension);

    GameObjectPtr avatar;
    if (!SingletonExists<UserManager>() || !USERMANAGER()->GetAvatar(avatar) || !avatar)
    {
        LogConsoleFormat(LOGSOURCE(), L"Level # not started: no avatar", levelName);
        loadBar->Hide();
        return LevelStartResult::kFailed;
    }
    SyncWithAvatar(avatar, false);
    if (SingletonExists<GuiFrontend>())
    {
        GUIFRONTEND()->saveName.clear();
    }
    // The quests of an editor level or an item lie beside it; the shipped levels have none there.
    QUESTSYSTEM()->SetExtraQuestFolder(kind == LevelKind::kOwnSet ? std::wstring() : root);
    if (!RequestLocationState(levelPath, title, editor ? "editor" : "ingame"))
    {
        LogConsoleFormat(LOGSOURCE(), L"Level # not started: no state to go to", levelName);
        loadBar->Hide();
        return LevelStartResult::kFailed;
    }
    return LevelStartResult::kStarted;
}

int LevelAccess::StartMission(const std::wstring& fileName, const LevelSettingsRecord& settings)
{
    // The keys are lower case and the name is looked up as given.
    if (m_missions.find(fileName) == m_missions.end())
    {
        return LevelStartResult::kFailed;
    }
    std::wstring extension;
    GetFileExtension(extension, fileName);
    std::wstring title;
    GetFileTitle(title, fileName, true);
    LogConsoleFormat(LOGSOURCE(), L"FindMapPath for '##'.", fileName, std::wstring());
    std::wstring root;
    if (title.empty() || !IsValidFileName(title + extension) || !FindMapPath(title, root, extension))
    {
        LogConsoleFormat(LOGSOURCE(), L"FindMapPath for '##' failed!", title, extension);
        return LevelStartResult::kFailed;
    }
    return StartLevel(settings, fileName, root, LevelKind::kOwnSet, true, false);
}

int LevelAccess::StartMap(const std::wstring& fileName, const std::wstring& root, std::int32_t kind,
                          const LevelSettingsRecord& settings)
{
    std::wstring levelRoot = root;
    std::int32_t levelKind = kind;
    if (levelRoot.empty())
    {
        std::vector<MapEntry> scan;
        if (!ScanMaps(scan))
        {
            return LevelStartResult::kFailed;
        }
        const auto found =
            std::find_if(scan.begin(), scan.end(), [&](const MapEntry& entry) { return entry.fileName == fileName; });
        if (found == scan.end())
        {
            return LevelStartResult::kFailed;
        }
        levelRoot = found->folder;
        levelKind = found->kind;
    }
    return StartLevel(settings, fileName, levelRoot, levelKind, true, false);
}

bool LevelAccess::StartMissionIfAvailable(const std::string& name)
{
    // A quest may come before any menu loaded the tables: an empty table would refuse the
    // mission and keep the unlisted name as its only entry.
    EnsureTables();
    const std::wstring key = ToWide(name);
    // An unlisted name is entered without flags, and so refused.
    const Entry& entry = m_missions[key];
    if (entry.order >= m_missions.size() || (entry.flags & LevelAccessBits::kAvailable) == 0)
    {
        return false;
    }
    LevelSettingsRecord settings;
    settings.disposalEnabled = true;
    settings.credits = -1;
    settings.parkLevel = -1;
    return StartMission(key, settings) == LevelStartResult::kStarted;
}

int LevelAccess::OpenLevelInEditor(const std::wstring& levelName, const std::wstring& root, std::int32_t kind,
                                   std::int32_t itemIndex, bool keepName, bool makeCopy,
                                   const LevelSettingsRecord& settings)
{
    std::wstring levelRoot = root;
    std::int32_t levelKind = kind;
    if (makeCopy)
    {
        std::wstring title;
        GetFileTitle(title, levelName, true);
        const std::wstring editorFolder = GetLevelEditorFolder();
        // The title names the copy's folder: it has to name exactly one.
        if (editorFolder.empty() || !IsValidFileName(title))
        {
            LogConsoleFormat(LOGSOURCE(), L"No editor copy of '#': no user folder or no usable name", levelName);
            return LevelStartResult::kFailed;
        }
        const std::wstring target = editorFolder + L"\\" + title;
        if (FolderExists(target))
        {
            if (showMessage)
            {
                showMessage(L"captionfailedcreatecopy", L"textfailedcreatecopy", 11, 0, 11);
            }
            else
            {
                gui::GUIMANAGER()->ShowMessageBox(L"captionfailedcreatecopy", L"textfailedcreatecopy", 11, 0, 11);
            }
            return LevelStartResult::kCopyExists;
        }
        if (IUGCInterface* content = ContentBackEnd(); content && !content->CopyItemToLocal(itemIndex, target))
        {
            LogConsoleFormat(LOGSOURCE(), L"Content item # could not be copied to #", itemIndex, target);
            return LevelStartResult::kFailed;
        }
        levelRoot = target;
        levelKind = LevelKind::kLocal;
    }
    const int result = StartLevel(settings, levelName, levelRoot, levelKind, false, true);
    if (result == LevelStartResult::kStarted && keepName && SingletonExists<GuiFrontend>())
    {
        GUIFRONTEND()->saveName = levelName;
    }
    return result;
}
