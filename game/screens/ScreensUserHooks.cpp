// The front end's calls into the users, each with its empty answer.
#include "game/screens/ScreensHooks.h"

#include "base/GameObject/GameObjectPtr.h"

std::map<std::uint32_t, std::wstring> GetScreenUsers()
{
    // The braces become an empty map, so a user list built from it has no rows.
    return ScreensHooks::Ask(&ScreensHooks::getUsers, {});
}

std::uint32_t GetScreenCurrentUserId()
{
    // The default is id 0, the value to test for before treating the result as a user.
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
    // The id is written by the hook alone; after false it still holds what the caller put in.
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
    // Both location and state are left alone by the wrapper, so read them only after true.
    return ScreensHooks::Ask(&ScreensHooks::readUserPlace, false, id, location, state);
}

std::int32_t GetScreenMaxUserNameLength()
{
    // The default is -1 and not 0, which keeps "no limit known" apart from a real length; a caller
    // must handle the negative value before using it as a size.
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

bool UserHasQuests()
{
    return ScreensHooks::Ask(&ScreensHooks::userHasQuests, false);
}

std::uint32_t ScanUserFilesForNewest()
{
    // The default is 1 here, unlike the 0 of GetScreenCurrentUserId, so a caller that tests for 0
    // will not catch it.
    return ScreensHooks::Ask(&ScreensHooks::scanUserFiles, 1u);
}

void LoadUserById(std::uint32_t id)
{
    ScreensHooks::Tell(&ScreensHooks::loadUser, id);
}

void GetUserAvatar(GameObjectPtr& out)
{
    // Emptied first, so a caller that reuses its pointer does not take an earlier avatar for this
    // answer.
    out = GameObjectPtr();
    ScreensHooks::Tell(&ScreensHooks::getUserAvatar, out);
}

void CreateUserAvatar(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder)
{
    // Emptied before the call for the same reason as in GetUserAvatar: a null out afterwards means
    // that no avatar was made.
    out = GameObjectPtr();
    ScreensHooks::Tell(&ScreensHooks::createUserAvatar, out, name, folder);
}

void GetAvatarControlledActor(GameObjectPtr& out, const GameObjectPtr& actor)
{
    // Starts from the actor itself instead of null: unless the hook puts another object in out,
    // the actor counts as controlling itself. Callers therefore get a null result from this line
    // only for a null actor.
    out = actor;
    ScreensHooks::Tell(&ScreensHooks::getControlledActor, out, actor);
}

void PlaceAtEntrance(const GameObjectPtr& actor)
{
    ScreensHooks::Tell(&ScreensHooks::useEntrance, actor);
}
