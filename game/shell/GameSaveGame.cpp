// The game's save command: what is saved (a game, or in the editor a location), where, under
// which name, with which questions, and what the player is told.
#include "game/shell/Game.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/components/Manager.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/utils/FileNameCheck.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "game/build/BuildSystemImpl.h"
#include "game/economy/UserManager.h"
#include "game/screens/GuiFrontend.h"
#include "game/screens/GuiNotice.h"
#include "game/services/LoadSaveImpl.h"
#include "game/services/ScreenshotHandler.h"
#include "game/shell/ObjectValueSetters.h"

namespace
{
std::wstring WithoutClosingBackslash(std::wstring folder)
{
    while (!folder.empty() && folder.back() == L'\\')
    {
        folder.pop_back();
    }
    return folder;
}

void ShowSaveNotice(const char* notice, const std::wstring& name)
{
    GuiNoticeEntry entry(notice);
    ShowNoticeWithParameters(*GUINOTICE(), entry, name, std::wstring());
}
} // namespace

std::wstring GetUserSaveFolder()
{
    std::wstring folder;
    if (!USERMANAGER()->TryGetUserString(folder, kUserNameKey))
    {
        folder = L"save";
    }
    return folder;
}

void StoreAvatarSaveLocation(const std::wstring& path)
{
    GameObjectPtr avatar;
    if (!USERMANAGER()->GetAvatar(avatar) || !avatar)
    {
        return;
    }
    game::SetWString(*avatar, APPLOCATION, "applocation", path);
    game::SetString(*avatar, APPSTATE, "appstate", "ingame");
}

void Game::PrepareLocationFolder(std::wstring& name, std::wstring& folder)
{
    // The save window matches extensions without regard to case: "Park.LOC" is a location name.
    if (LowerCase(name).find(L".loc") == std::wstring::npos)
    {
        name += L".loc";
    }
    std::wstring title;
    GetFileTitle(title, name, true);
    const std::wstring locationFolder = JoinPath(folder, title);
    // A folder that cannot be made is not reported here: the write fails and says so.
    if (!FolderExists(locationFolder) && !CreateFolderPath(locationFolder))
    {
        LogConsoleFormat(LOGSOURCE(), L"The location folder '#' cannot be created", locationFolder);
    }
    folder = locationFolder + L"\\";
}

bool Game::AskSaveName(std::wstring& name, std::wstring& folder, const std::wstring& extension,
                       const std::wstring& caption, const std::wstring& defaultName)
{
    LogConsoleFormat(LOGSOURCE(), L"Save: asking for the name (#)", caption);
    if (m_saveServices.askName)
    {
        return m_saveServices.askName(name, folder, extension, caption, defaultName);
    }
    gui::Manager* manager = gui::ExistingGuiManager();
    return manager && manager->ShowLoadSaveDialog(false, name, folder, extension, caption, defaultName);
}

bool Game::AskSaveQuests(const std::wstring& folder, const std::wstring& name)
{
    const auto ask = [this](const std::wstring& caption, const std::wstring& text)
    {
        if (m_saveServices.askQuestion)
        {
            return m_saveServices.askQuestion(caption, text);
        }
        return gui::GUIMANAGER()->ShowMessageBox(caption, text, gui::kMessageBoxYes, gui::kMessageBoxNoButton,
                                                 gui::kMessageBoxNo, {}, {}, {}, L"global");
    };
    // A "no" keeps the quest file out of the save: writing it anyway would replace the file
    // the player just declined to touch.
    if (ask(L"captionsavequest", L"textsavequest") != gui::kMessageBoxYes)
    {
        return false;
    }
    std::wstring title;
    GetFileTitle(title, name, true);
    // A quest file the player cannot read is there all the same and would be replaced.
    if (!PathIsTaken(JoinPath(folder, title + L".qst")))
    {
        return true;
    }
    return ask(L"captionoverridequest", L"textoverridequest") == gui::kMessageBoxYes;
}

bool Game::WriteSave(const std::wstring& name, const std::wstring& folder, bool withQuests)
{
    // A name with a separator or ".." would write outside the save folder.
    if (!IsValidFileName(name))
    {
        LogConsoleFormat(LOGSOURCE(), L"The save name '#' cannot name a file", name);
        return false;
    }
    if (m_saveServices.saveToFile)
    {
        return m_saveServices.saveToFile(name, folder, withQuests);
    }
    return LOADSAVE()->SaveToFile(name, folder, withQuests);
}

std::wstring Game::SaveGame(bool askForName)
{
    const bool editor = IsEditorState(this);
    const std::wstring saveFolder = GetUserSaveFolder();
    BUILDSYSTEM()->StopTool();
    LANGUAGE()->SelectFolder(L"global");

    // The editor's save window lists folders: each location lives in a folder of its own.
    const std::wstring extension = editor ? L"\\" : L"sav";
    const std::wstring caption = editor ? L"savelocation" : L"savegame";
    const std::wstring startFolder = editor ? GetUserLevelFolder() : saveFolder;
    std::wstring folder = startFolder;

    const std::wstring defaultName = GUIFRONTEND()->saveName;
    std::wstring name = defaultName;
    // A remembered name the file-name check refuses is asked for again, as if none were kept.
    if (askForName || defaultName.empty() || !IsValidFileName(defaultName))
    {
        if (!AskSaveName(name, folder, extension, caption, defaultName))
        {
            return std::wstring();
        }
    }
    if (editor)
    {
        PrepareLocationFolder(name, folder);
    }
    const bool withQuests = !(IsDeveloperMode() && editor) || AskSaveQuests(folder, name);

    if (!WriteSave(name, folder, withQuests))
    {
        // Once more: the player may choose another name or folder.
        folder = startFolder;
        if (!AskSaveName(name, folder, extension, caption, defaultName))
        {
            return std::wstring();
        }
        if (editor)
        {
            PrepareLocationFolder(name, folder);
        }
        if (!WriteSave(name, folder, withQuests))
        {
            ShowSaveNotice("savegamefailed", name);
            return std::wstring();
        }
    }

    StoreAvatarSaveLocation(JoinPath(folder, name));
    if (editor)
    {
        std::wstring title;
        GetFileTitle(title, name, true);
        SCREENSHOTHANDLER()->TakeLevelShot(WithoutClosingBackslash(folder), title);
    }
    ShowSaveNotice("savegamesucceed", name);
    GUIFRONTEND()->saveName = name;
    return name;
}
