// The front end's calls into the users, each with its empty answer.
#include "game/screens/ScreensHooks.h"

std::map<std::uint32_t, std::wstring> GetScreenUsers()
{
    return ScreensHooks::Ask(&ScreensHooks::getUsers, {});
}

std::uint32_t GetScreenCurrentUserId()
{
    return ScreensHooks::Ask(&ScreensHooks::getCurrentUserId, 0u);
}

void SetScreenCurrentUserId(std::uint32_t id)
{
    ScreensHooks::Tell(&ScreensHooks::setCurrentUserId, id);
}

bool ScreenUserHasAvatar()
{
    return ScreensHooks::Ask(&ScreensHooks::hasAvatar, false);
}

std::wstring GetScreenAvatarName()
{
    return ScreensHooks::Ask(&ScreensHooks::getAvatarName, {});
}

void DestroyScreenAvatar()
{
    ScreensHooks::Tell(&ScreensHooks::destroyAvatar);
}

bool FindScreenUserId(const std::wstring& name, std::uint32_t& id)
{
    return ScreensHooks::Ask(&ScreensHooks::findUserId, false, name, id);
}

bool CreateScreenUser(const std::wstring& name)
{
    return ScreensHooks::Ask(&ScreensHooks::createUser, false, name);
}

bool DeleteScreenUser(std::uint32_t id)
{
    return ScreensHooks::Ask(&ScreensHooks::deleteUser, false, id);
}

bool LoadScreenLastUser()
{
    return ScreensHooks::Ask(&ScreensHooks::loadLastUser, false);
}

bool GetScreenUserSaveFolder(std::wstring& out)
{
    return ScreensHooks::Ask(&ScreensHooks::getUserSaveFolder, false, out);
}

bool ReadScreenUserPlace(std::uint32_t id, std::wstring& location, std::string& state)
{
    return ScreensHooks::Ask(&ScreensHooks::readUserPlace, false, id, location, state);
}

std::int32_t GetScreenMaxUserNameLength()
{
    return ScreensHooks::Ask(&ScreensHooks::getMaxUserNameLength, -1);
}

void ClearScreenLevelAccess()
{
    ScreensHooks::Tell(&ScreensHooks::clearLevelAccess);
}

bool IsScreenStressTestActive()
{
    return ScreensHooks::Ask(&ScreensHooks::isStressTestActive, false);
}
