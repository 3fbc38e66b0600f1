// The hooks the program installs before its entry, installed for every test here as well: game
// objects take the data store's parameters and graphic set-up as they do in the program.
#include "base/GameObject/GameObjectHooks.h"
#include "base/data/DataStart.h"

#include <gtest/gtest.h>

namespace
{
class ProgramHooks : public ::testing::Environment
{
public:
    void SetUp() override
    {
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        GameObjectHooks::Install(objects);
    }
    void TearDown() override { GameObjectHooks::Reset(); }
};

[[maybe_unused]] ::testing::Environment* const g_programHooks = ::testing::AddGlobalTestEnvironment(new ProgramHooks);
} // namespace
