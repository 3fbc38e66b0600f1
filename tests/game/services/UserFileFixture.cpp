/*
 * Sets up what each user-file test runs on and undoes it. The private home is made inside the base
 * fixture's folder, so the base comes up first, and the user manager starts last, once world and
 * home are ready. On failure, teardown prints the captured lines before anything is reset.
 */
#include "UserFileFixture.h"

#include "base/utils/PathHelpers.h"
#include "engine/main/math/NiPoint3.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "platform/win32/PathResolver.h"

#include <cstdio>

void UserFileFixture::SetUp()
{
    QuestFixture::SetUp();
    world = std::make_unique<testsupport::UserProfileWorld>();
    ASSERT_TRUE(world->ready);
    home = std::make_unique<testsupport::TemporaryHome>(folder.Path() / "home");
    ASSERT_TRUE(home->ready);
    ASSERT_TRUE(USERMANAGER()->Initialize());
}

void UserFileFixture::TearDown()
{
    // A failed test shows what the program said.
    if (HasFailure())
    {
        for (const auto* lines : {&console, &debug, &errors})
        {
            for (const std::wstring& line : *lines)
            {
                std::printf("%ls\n", line.c_str());
            }
        }
    }
    // Resetting an empty pointer does nothing, so a test may already have dropped the home itself.
    home.reset();
    QuestFixture::TearDown();
    world.reset();
}

std::filesystem::path UserFileFixture::SettingsFile(const std::wstring& name)
{
    return win32::ResolvePath(GetBaseFolder(kBaseFolderSettings, true) + name);
}

GameObjectPtr UserFileFixture::Make(const std::wstring& name, const std::wstring& folder)
{
    GameObjectPtr object;
    AppGameObject::CreateObject(object, name, folder, NiPoint3(0.0f, 0.0f, 0.0f), -1.0f, true, 0, 0, 0);
    return object;
}
