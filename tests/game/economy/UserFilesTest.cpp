// The users and their files: which names become users, which user is the newest, and that a
// profile that cannot be read is never written over.
#include "QuestFixture.h"
#include "TemporaryHome.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/utils/PathHelpers.h"
#include "game/economy/UserManager.h"
#include "platform/win32/PathResolver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace
{
// Adds to the quest fixture a temporary home and a user manager that has been initialized against
// it. The tests work from both sides: they call the manager and look at the files on disk, or they
// put files on disk and call Initialize again, which stands for the next run of the game.
class UserFiles : public QuestFixture
{
protected:
    void SetUp() override
    {
        QuestFixture::SetUp();
        // The home is placed inside the base fixture's folder, so the base set-up has to come
        // first. It must also stand before Initialize, which picks up the user files found in the
        // settings folder.
        home = std::make_unique<testsupport::TemporaryHome>(folder.Path() / "home");
        ASSERT_TRUE(home->ready);
        ASSERT_TRUE(USERMANAGER()->Initialize());
    }
    void TearDown() override
    {
        // The reverse of SetUp: the home lies within the base fixture's folder and has to be gone
        // before the base class tears down.
        home.reset();
        QuestFixture::TearDown();
    }
    // The host path of a file in the settings folder.
    static std::filesystem::path SettingsFile(const std::wstring& name)
    {
        // The name is joined on with no separator, so the folder string has to bring its own.
        return win32::ResolvePath(GetBaseFolder(kBaseFolderSettings, true) + name);
    }

    // Held by pointer so that a test can drop the home half way and go on without the user
    // folders.
    std::unique_ptr<testsupport::TemporaryHome> home;
};
} // namespace

TEST_F(UserFiles, OnlyANameThatNamesOneFolderBecomesAUser)
{
    // The bad names cover an empty one, folder names that are refused, the parent folder, both
    // kinds of slash and a control character. In the last of these the hex escape ends before the
    // n, which is no hex digit, so that name has five characters.
    const struct
    {
        std::wstring name;
        bool made;
    } cases[] = {{L"", false},        {L"shader", false},     {L"shadercache", false}, {L"..", false},
                 {L"a/b", false},     {L"a\\b", false},       {L"an\x01na", false},    {L"Anna", true},
                 {L"Park 2.x", true}, {L"toolongname", false}};
    UserManager* users = USERMANAGER();
    // A limit of 10 lets the eight characters of "Park 2.x" through and stops the eleven of
    // "toolongname".
    users->maxUserNameLength = 10;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.name));
        // Counted anew in each round, because an accepted user stays in the table: "Park 2.x" is
        // measured against a count that already includes Anna.
        const std::size_t before = users->GetUsers().size();
        EXPECT_EQ(users->CreateUser(c.name), c.made);
        EXPECT_EQ(users->GetUsers().size(), before + (c.made ? 1 : 0));
        if (c.made)
        {
            // CreateUser makes the new user the current one and writes its file at once, so the id
            // for the file name can be asked for here and no save is needed first.
            const std::wstring file = c.name + L"-" + std::to_wstring(users->GetCurrentUserId()) + L".usr";
            EXPECT_TRUE(std::filesystem::exists(SettingsFile(file)));
        }
    }
    EXPECT_EQ(CountError(L"not allowed"), 0) << "a refused name is asked again, not an error";
}

TEST_F(UserFiles, AUserReadBackHasItsAvatarsNameAndClothing)
{
    UserManager* users = USERMANAGER();
    ASSERT_TRUE(users->CreateUser(L"Anna"));
    GameObjectPtr avatar;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(avatar, L"default", L"user", 0));
    avatar->AddWString("objectname", L"Annabel");
    avatar->AddWStringList("defaultbaseattachmentlist", {L"hair\\short", L"shirt\\red"});
    // No avatar id has been set in this test and SaveCurrentUser takes no avatar, so the object's
    // values have to be handed over before the save.
    users->StoreUserObjects(avatar);
    ASSERT_TRUE(users->SaveCurrentUser());

    // The next run finds the user and reads it.
    ASSERT_TRUE(users->Initialize());
    ASSERT_EQ(users->GetUsers().size(), 1u);
    ASSERT_TRUE(users->LoadLastUser());
    EXPECT_EQ(users->GetStoredAvatarName(), L"Annabel");
    EXPECT_EQ(users->GetStoredAttachments(), (std::vector<std::wstring>{L"hair\\short", L"shirt\\red"}));
    std::wstring name;
    // The user's own name is kept apart from the avatar's: Anna is the user, Annabel the avatar.
    users->GetUserString(name, kUserNameKey);
    EXPECT_EQ(name, L"Anna");
}

TEST_F(UserFiles, TheNewestUserFileNamesTheNewestUser)
{
    const auto now = std::filesystem::file_time_type::clock::now();
    // Ages are in hours, so bob-3 with 1 is the youngest. It has neither the highest id, which is
    // cleo's 4, nor the last place in the list, so an answer of 3 can come from the file times
    // alone.
    for (const auto& [file, age] :
         {std::pair{L"anna-2.usr", 3}, std::pair{L"bob-3.usr", 1}, std::pair{L"cleo-4.usr", 2}})
    {
        const auto path = SettingsFile(file);
        std::filesystem::create_directories(path.parent_path());
        {
            // The inner block closes the stream before the time is set. Were it still open, the
            // late flush would stamp the file with the present time.
            std::ofstream out(path);
            // The content is no user profile, yet the three users are found: the list is built
            // from the file names and times.
            out << "x";
        }
        std::filesystem::last_write_time(path, now - std::chrono::hours(age));
    }
    UserManager* users = USERMANAGER();
    ASSERT_TRUE(users->Initialize());
    EXPECT_EQ(users->GetUsers().size(), 3u);
    EXPECT_EQ(users->GetNewestUserId(), 3u);
    // Initialize also makes the newest user the current one.
    EXPECT_EQ(users->GetCurrentUserId(), 3u);
}

TEST_F(UserFiles, AProfileThatCannotBeReadIsNeverWrittenOver)
{
    // Both rounds write the same path, so the second text replaces the first.
    for (const std::string& damaged : {std::string("not a user file"), std::string("menagerie-user 1\nname=zz")})
    {
        SCOPED_TRACE(damaged);
        const auto path = SettingsFile(L"bob-2.usr");
        std::filesystem::create_directories(path.parent_path());
        {
            // Binary mode keeps the newline a single byte, so the file holds exactly the string it
            // is compared with at the end.
            std::ofstream out(path, std::ios::binary);
            out << damaged;
        }
        UserManager* users = USERMANAGER();
        ASSERT_TRUE(users->Initialize());
        // The damaged file is still listed, and its name gives the id 2; the damage shows when the
        // profile is loaded.
        ASSERT_EQ(users->GetCurrentUserId(), 2u);
        EXPECT_FALSE(users->LoadLastUser());
        // After a failed load the manager has no profile to stand for this user, so the save and
        // the entering of a location both refuse. A write here would replace the user's file,
        // which the last check compares byte for byte.
        EXPECT_FALSE(users->SaveCurrentUser());
        EXPECT_FALSE(users->EnterLocation());
        EXPECT_EQ(testsupport::ReadFile(path), damaged);
    }
}

TEST_F(UserFiles, WithoutTheUserFoldersNoUserIsWrittenAnywhere)
{
    home.reset();
    UserManager* users = USERMANAGER();
    EXPECT_FALSE(users->CreateUser(L"Nomad"));
    EXPECT_FALSE(users->SaveCurrentUser());
    // This path is what remains of a user file's path when the settings folder in front of it is
    // empty.
    EXPECT_FALSE(std::filesystem::exists(win32::ResolvePath(L"\\Nomad-2.usr")));
}

TEST_F(UserFiles, AUsersLastPlaceNameAndDeletionServeTheFrontEnd)
{
    UserManager* users = USERMANAGER();
    ASSERT_TRUE(users->CreateUser(L"Anna"));
    // Kept because creating Bob further down makes him the current user.
    const std::uint32_t anna = users->GetCurrentUserId();
    std::wstring location;
    std::string state;
    EXPECT_FALSE(users->ReadUserPlace(anna, location, state)) << "a new user has been nowhere";

    GameObjectPtr avatar;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(avatar, L"default", L"user", 0));
    avatar->AddWString("objectname", L"Annabel");
    avatar->AddWString("applocation", L"C:\\Zoo\\Park.sav");
    avatar->AddString("appstate", "ingame");
    users->SetAvatarId(avatar->GetId());
    // Nothing has been stored yet, so the name comes from the live object behind the avatar id.
    EXPECT_EQ(users->GetAvatarName(), L"Annabel");
    users->StoreUserObjects(avatar);
    ASSERT_TRUE(users->SaveCurrentUser());
    ASSERT_TRUE(users->CreateUser(L"Bob"));
    const std::uint32_t bob = users->GetCurrentUserId();

    // The next run reads the place from the file, and the avatar's name without an avatar.
    ASSERT_TRUE(users->Initialize());
    ASSERT_TRUE(users->ReadUserPlace(anna, location, state));
    EXPECT_EQ(location, L"C:\\Zoo\\Park.sav");
    EXPECT_EQ(state, "ingame");
    // LoadLastUser reads the user that is current, so Anna is chosen first.
    users->SetCurrentUserId(anna);
    ASSERT_TRUE(users->LoadLastUser());
    EXPECT_EQ(users->GetAvatarName(), L"Annabel");

    std::uint32_t id = 0;
    EXPECT_FALSE(users->FindUserId(L"anna", id)) << "case counts";
    EXPECT_EQ(id, 0u) << "untouched when not found";
    ASSERT_TRUE(users->FindUserId(L"Bob", id));
    EXPECT_EQ(id, bob);

    // A deleted user loses its file and is not written back by a later save.
    const std::filesystem::path file = SettingsFile(L"Anna-" + std::to_wstring(anna) + L".usr");
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(users->DeleteUser(anna));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(users->FindUserId(L"Anna", id));
    // Anna is still the user that was loaded last, so this save is the one that could bring her
    // file back.
    EXPECT_FALSE(users->SaveCurrentUser());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(users->DeleteUser(anna)) << "an id not in the table";
    EXPECT_FALSE(users->ReadUserPlace(anna, location, state));
}

TEST_F(UserFiles, DeletingAUserRemovesOnlyItsOwnFileAndItIsNotWrittenAgain)
{
    // Files of names and ids that only resemble the deleted user's.
    for (const char* other : {"joanna-3.usr", "anna-33.usr"})
    {
        // If the new user's id is 3, a match on the end of the name would take joanna-3.usr as
        // well, and a match on its beginning anna-33.usr. The unnamed stream closes at the end of
        // the statement, so both files are complete before the user is made.
        std::ofstream(SettingsFile(std::wstring(other, other + std::strlen(other)))) << "x";
    }
    UserManager* users = USERMANAGER();
    ASSERT_TRUE(users->CreateUser(L"anna"));
    const std::uint32_t id = users->GetCurrentUserId();
    const std::wstring file = L"anna-" + std::to_wstring(id) + L".usr";
    ASSERT_TRUE(std::filesystem::exists(SettingsFile(file)));

    EXPECT_TRUE(users->DeleteUser(id));
    EXPECT_FALSE(std::filesystem::exists(SettingsFile(file)));
    EXPECT_TRUE(std::filesystem::exists(SettingsFile(L"joanna-3.usr")));
    EXPECT_TRUE(std::filesystem::exists(SettingsFile(L"anna-33.usr")));
    EXPECT_EQ(users->GetUsers().count(id), 0u);
    // The current user was the deleted one: a later save must not bring the profile back.
    EXPECT_FALSE(users->SaveCurrentUser());
    EXPECT_FALSE(std::filesystem::exists(SettingsFile(file)));
    // Unknown now.
    EXPECT_FALSE(users->DeleteUser(id));
}
