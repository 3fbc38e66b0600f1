// The default profile's user file: a document the user file reader takes, whose one object is
// the bundled type the user manager makes avatars from.
#include "tools/defaultuser/DefaultUserFile.h"

#include "base/utils/XMLDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(DefaultUserFileTest, TheAvatarAloneWithTheLeavesTheReaderRequires)
{
    XMLDocument document;
    ASSERT_TRUE(document.OpenText(DefaultUserFileText()));
    std::string game;
    std::int32_t version = 0;
    EXPECT_TRUE(document.GetString("game", game));
    EXPECT_EQ(game, "qm");
    EXPECT_TRUE(document.GetLong("version", version));
    EXPECT_EQ(version, 1);

    ASSERT_TRUE(document.Enter("objects"));
    std::int32_t size = 0;
    EXPECT_TRUE(document.GetLong("size", size));
    EXPECT_EQ(size, 1);
    ASSERT_TRUE(document.Enter("0"));
    std::string name;
    std::string folder;
    std::uint32_t globalId = 0;
    std::uint32_t parent = 7;
    std::uint32_t interactor = 7;
    EXPECT_TRUE(document.GetString("name", name));
    EXPECT_TRUE(document.GetString("folder", folder));
    EXPECT_TRUE(document.GetULong("globalid", globalId));
    EXPECT_TRUE(document.GetULong("parentglobalid", parent));
    EXPECT_TRUE(document.GetULong("interactorglobalid", interactor));
    EXPECT_EQ(globalId, 1u) << "the avatar's number";
    EXPECT_EQ(parent, 0u);
    EXPECT_EQ(interactor, 0u);
    document.Leave();
    document.Leave();

    // The bundled type the user manager makes a new user's avatar from.
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(source) / ".." / ".." / ".." / "data" / "init" / folder /
                                        (name + ".ini")));

    // The default file is named without a user id: a quest block would make it unreadable, and a
    // stored generator would replace the one seeded from the name.
    EXPECT_FALSE(document.Enter("quests", true));
    std::string generator;
    EXPECT_FALSE(document.GetString("randomgeneratorstate", generator, true));
    ASSERT_TRUE(document.Enter("unlockedachievements"));
    std::uint32_t unlocked = 9;
    EXPECT_TRUE(document.GetUInt("size", unlocked));
    EXPECT_EQ(unlocked, 0u);
    EXPECT_FALSE(document.Enter("vector", true));
}
