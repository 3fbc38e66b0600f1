/*
 * Builds the folder path of the current user from a value in the user's record. The value must be
 * non-empty and pass the file name check before it is appended to the settings base folder; the
 * user's own folder is the same lookup with the name key.
 */
#include "game/economy/UserManager.h"

#include "base/utils/FileNameCheck.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"

bool UserManager::TryGetUserString(std::wstring& out, const std::string& key) const
{
    // Emptied up front, so each early return hands back an empty path.
    out.clear();
    std::wstring value;
    GetUserString(value, key);
    if (value.empty())
    {
        return false;
    }
    // A name such as "..\.." or one with a separator would put the user's files anywhere.
    if (!IsValidFileName(value))
    {
        LogConsoleFormat(LOGSOURCE(), L"The user's name '#' cannot name a folder", value);
        return false;
    }
    std::wstring base;
    GetBaseFolder(base, kBaseFolderSettings, false);
    if (base.empty())
    {
        return false;
    }
    out = base + L"\\" + value;
    return true;
}

bool UserManager::GetCurrentUserFolder(std::wstring& out) const
{
    return TryGetUserString(out, kUserNameKey);
}
