/*
 * Installs the program's utility and game-object hooks and registers a global gtest environment,
 * which sets them before the first test and resets them after the last.
 */
#include "ProgramHooks.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/data/DataStart.h"
#include "base/utils/UtilsHooks.h"

#include <gtest/gtest.h>

void InstallProgramHooks()
{
    UtilsHooks utils;
    utils.translateLogText = &TranslateThroughLanguage;
    UtilsHooks::Install(utils);
    GameObjectHooks objects;
    AddDataStoreHooks(objects);
    GameObjectHooks::Install(objects);
}

namespace
{
class ProgramHooks : public ::testing::Environment
{
public:
    void SetUp() override { InstallProgramHooks(); }
    void TearDown() override
    {
        UtilsHooks::Reset();
        GameObjectHooks::Reset();
    }
};

// gtest takes ownership of the environment, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const g_programHooks = ::testing::AddGlobalTestEnvironment(new ProgramHooks);
} // namespace
