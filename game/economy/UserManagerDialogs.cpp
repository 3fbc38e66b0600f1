// The developer's windows for user files: any user's profile read in place of the avatar there
// is, or the avatar written as another user, without going back to the user screen.
#include "base/Application/BaseApplication.h"
#include "base/gui/components/Manager.h"
#include "base/utils/FileNameCheck.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "game/economy/UserManager.h"

namespace
{
// The user files' folder as the windows open it: the settings folder; empty without the base
// folders (nothing is asked then).
std::wstring UserDialogFolder()
{
    return GetBaseFolder(kBaseFolderSettings, false);
}
} // namespace

void UserManager::LoadUserFromDialog()
{
    gui::Manager* manager = gui::GUIMANAGER();
    std::wstring folder = UserDialogFolder();
    std::wstring chosen;
    if (!manager || folder.empty() || !manager->ShowLoadSaveDialog(true, chosen, folder, L"usr", L"Load User", L""))
    {
        return;
    }
    LoadChosenUserFile(chosen);
}

void UserManager::SaveUserToDialog()
{
    gui::Manager* manager = gui::GUIMANAGER();
    std::wstring folder = UserDialogFolder();
    std::wstring chosen;
    if (!manager || folder.empty() || !manager->ShowLoadSaveDialog(false, chosen, folder, L"usr", L"Save User", L""))
    {
        return;
    }
    SaveChosenUserFile(chosen);
}

bool UserManager::LoadChosenUserFile(const std::wstring& fileName)
{
    if (HasAppModeFlag(kAppModeClient) || !m_document)
    {
        return false;
    }
    std::uint32_t id = 0;
    std::wstring name;
    const auto known = ParseUserFileName(id, fileName, name) ? m_users.find(id) : m_users.end();
    if (known == m_users.end() || known->second != name)
    {
        LogDebugFormat(LOGSOURCE(), L"could not load #", fileName);
        return false;
    }
    // The user's own file in the settings folder, whatever folder part the typed name carried:
    // the table only knows the files there.
    m_currentUserId = id;
    return ReadCurrentUser();
}

bool UserManager::SaveChosenUserFile(const std::wstring& fileName)
{
    std::uint32_t id = 0;
    std::wstring name;
    if (!ParseUserFileName(id, fileName, name))
    {
        GetFileTitle(name, fileName, false);
    }
    // A name that gives no file of its own is refused before it enters the user table.
    if (!IsValidFileName(name) || !WriteUserFile(name))
    {
        LogDebugFormat(LOGSOURCE(), L"Error while saving #", fileName);
        return false;
    }
    // The profile now holds the avatar of this run: later saves may write it again.
    m_trustedUserId = m_currentUserId;
    return true;
}
