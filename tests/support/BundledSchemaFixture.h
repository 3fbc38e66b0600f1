// The data store on the bundled data with the game's variable schema: the animation and need
// tables, the data store's game-object hooks and the schema's variable registration. Tests of the
// bundled types derive from it.
#pragma once

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/utils/Singleton.h"
#include "game/objects/AppGameObject.h"

#include "tests/support/BundledDataFolder.h"

#include <gtest/gtest.h>

class BundledSchemaFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        GameObjectHooks hooks;
        AddDataStoreHooks(hooks);
        hooks.registerVariables = &AppGameObject::RegisterVariablesHook;
        GameObjectHooks::Install(hooks);
        DataImpl* store = DATA();
        store->SetProgramFolder(BundledDataFolder());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
    }
    void TearDown() override
    {
        NeedCodes::ReleaseTables();
        AnimCodes::ReleaseTables();
        DestroySingletons();
        GameObjectHooks::Reset();
    }
};
