/*
 * Starts the data store on the bundled data, with the code tables and hooks that user profiles
 * need around it. The tables and object hooks are in place before the store's Init runs, and the
 * destructor takes things down in the reverse order.
 */
#include "UserProfileWorld.h"

#include "BundledDataFolder.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "game/economy/EconomyHooks.h"
#include "game/objects/AppGameObject.h"

namespace testsupport
{
UserProfileWorld::UserProfileWorld()
{
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    GameObjectHooks objectHooks;
    AddDataStoreHooks(objectHooks);
    objectHooks.registerVariables = &AppGameObject::RegisterVariablesHook;
    GameObjectHooks::Install(objectHooks);
    DataImpl* store = DATA();
    store->SetProgramFolder(BundledDataFolder());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    ready = store->Init();
    // Starts from the hooks already installed and adds to them, so the others are kept when the
    // set is installed again.
    EconomyHooks economy = EconomyHooks::Get();
    AddAppGameObjectEconomyHooks(economy);
    EconomyHooks::Install(economy);
}

UserProfileWorld::~UserProfileWorld()
{
    // Resets the hooks altogether; ones installed before this object was made do not come back.
    EconomyHooks::Reset();
    GameObjectHooks::Reset();
    NeedCodes::ReleaseTables();
    AnimCodes::ReleaseTables();
}
} // namespace testsupport
