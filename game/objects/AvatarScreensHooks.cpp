// The avatar screens reach the users' quests and files and the avatar figure through these entries
// (the user table, deleting and destroying the avatar are the front end's user entries).
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "game/screens/ScreensHooks.h"

void AddAvatarScreensHooks(ScreensHooks& hooks)
{
    hooks.userHasQuests = [] { return !USERMANAGER()->GetQuestIds().empty(); };
    hooks.scanUserFiles = []
    {
        UserManager* users = USERMANAGER();
        users->ScanUserFiles();
        return users->GetCurrentUserId();
    };
    hooks.loadUser = [](std::uint32_t id)
    {
        UserManager* users = USERMANAGER();
        users->SetCurrentUserId(id);
        users->LoadLastUser();
    };
    hooks.getUserAvatar = [](GameObjectPtr& out) { USERMANAGER()->GetAvatar(out); };
    hooks.createUserAvatar = [](GameObjectPtr& out, const std::wstring& name, const std::wstring& folder)
    {
        AppGameObject::CreateObject(out, name, folder, NiPoint3(0.0f, 0.0f, 0.0f), -1.0f, true, 0, 0, 0);
        if (out)
        {
            USERMANAGER()->SetAvatarId(out->GetId());
        }
    };
    hooks.getControlledActor = &AppGameObject::GetControlledActor;
    hooks.useEntrance = [](const GameObjectPtr& actor)
    {
        GameObjectPtr chosen;
        AppGameObject::UseEntrance(chosen, actor, false, true, std::wstring());
    };
}
