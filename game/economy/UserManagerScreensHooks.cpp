// What the front end's screens ask of the users.
#include "base/GameObject/GameObjectPtr.h"
#include "base/quest/QuestHandle.h"
#include "game/economy/UserManager.h"
#include "game/screens/ScreensHooks.h"

// Fills the screens' hook table with small functions that forward to the user manager. None
// captures anything: each fetches USERMANAGER() when it is called, so the table holds no pointer
// to the manager.
void AddUserManagerScreensHooks(ScreensHooks& hooks)
{
    hooks.getUsers = [] { return USERMANAGER()->GetUsers(); };
    hooks.getCurrentUserId = [] { return USERMANAGER()->GetCurrentUserId(); };
    hooks.setCurrentUserId = [](std::uint32_t id) { USERMANAGER()->SetCurrentUserId(id); };
    hooks.hasAvatar = []
    {
        // The lookup can succeed and still leave the pointer empty, so both are tested.
        GameObjectPtr avatar;
        return USERMANAGER()->GetAvatar(avatar) && avatar;
    };
    hooks.getAvatarName = [] { return USERMANAGER()->GetAvatarName(); };
    hooks.findUserId = [](const std::wstring& name, std::uint32_t& id) { return USERMANAGER()->FindUserId(name, id); };
    hooks.createUser = [](const std::wstring& name) { return USERMANAGER()->CreateUser(name); };
    hooks.deleteUser = [](std::uint32_t id) { return USERMANAGER()->DeleteUser(id); };
    hooks.loadLastUser = [] { return USERMANAGER()->LoadLastUser(); };
    // The save folder handed out is the user's name string.
    hooks.getUserSaveFolder = [](std::wstring& out) { return USERMANAGER()->TryGetUserString(out, kUserNameKey); };
    hooks.readUserPlace = [](std::uint32_t id, std::wstring& location, std::string& state)
    { return USERMANAGER()->ReadUserPlace(id, location, state); };
    // Read at each call, so a later change of the limit reaches the screens.
    hooks.getMaxUserNameLength = [] { return USERMANAGER()->maxUserNameLength; };
    // The quest list.
    hooks.getUserQuests = [](std::vector<QuestHandle>& out) { return USERMANAGER()->GetQuests(out); };
}
