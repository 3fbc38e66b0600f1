#pragma once
// For tests without the bundled data: the user manager's new avatar becomes a bare object of the
// asked type (no data, no systems), so that a user can be created and its file written.
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "game/economy/EconomyHooks.h"

namespace testsupport
{
inline void InstallBareAvatarMaker()
{
    EconomyHooks hooks = EconomyHooks::Get();
    hooks.createAvatar = [](GameObjectPtr& out, const std::wstring& name, const std::wstring& folder, float, float)
    { GAMEOBJECTMANAGER()->CreateObject(out, name, folder, 0); };
    EconomyHooks::Install(hooks);
}
} // namespace testsupport
