// The users and their files: which names become users, which user was written last, and that
// a profile that cannot be read is never written over.
#include "UserFileFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/PathHelpers.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "game/screens/ScreensHooks.h"
#include "platform/win32/PathResolver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace
{
using UserFiles = UserFileFixture;
} // namespace

// The cases run in order against one growing user table, so their order matters. "ANNA" and "anna"
// are refused because "Anna" was made before them, while the exact name "Anna" is accepted a
// second time.
TEST_F(UserFiles, OnlyANameThatNamesOneFolderOfItsOwnBecomesAUser)
{
    const struct
    {
        std::wstring name;
        bool made;
    } cases[] = {{L"", false},        {L"shader", false},      {L"shadercache", false}, {L"..", false},
                 {L"a/b", false},     {L"a\\b", false},        {L"an\x01na", false},    {L"Anna", true},
                 {L"Park 2.x", true}, {L"toolongname", false}, {L"ANNA", false},        {L"anna", false},
                 {L"Anna", true},     {L"an-na", true}};
    UserManager* users = USERMANAGER();
    // Ten is chosen against the table: "toolongname" has 11 characters and falls just over the
    // limit, while "Park 2.x" with 8 stays under it.
    users->maxUserNameLength = 10;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.name));
        std::uint32_t known = 0;
        // The name itself is left out of the count, so one formula fits new and known names. When
        // "Anna" comes again the table holds n users, before is n - 1, and the expected size is n
        // - 1 + 1 = n: no second entry appears.
        const std::size_t before = users->GetUsers().size() - (users->FindUserId(c.name, known) ? 1 : 0);
        EXPECT_EQ(users->CreateUser(c.name), c.made);
        EXPECT_EQ(users->GetUsers().size(), before + (c.made ? 1 : 0));
        if (c.made)
        {
            // CreateUser has to make the new user current and write its file at once, since the
            // file name is built here from the current id without any separate save.
            const std::wstring file = c.name + L"-" + std::to_wstring(users->GetCurrentUserId()) + L".usr";
            EXPECT_TRUE(std::filesystem::exists(SettingsFile(file)));
        }
        // The screens take the avatar away before the next user is made or chosen.
        AppGameObject::DestroyObjectRecursive(users->GetAvatarId(), nullptr, nullptr, false, false, false);
        // The stored id is cleared along with the object, so the next case does not start from the
        // id of an avatar that was destroyed.
        users->SetAvatarId(0);
    }
    EXPECT_EQ(CountError(L"not allowed"), 0) << "a refused name is asked again, not an error";
    // The refusal is a console line that quotes the name as typed, so the count is tied to the
    // "ANNA" case and not to the other refused names.
    EXPECT_GT(CountConsole(L"selected username 'ANNA' is not allowed!"), 0);
}

// The limit is inclusive: "annab" has exactly 5 units and passes. With a character that takes two
// units, "anna" gives 4 + 2 = 6 and is refused, while "ann" gives 3 + 2 = 5 and passes. A limit of
// -1 lets even 200 characters through. Where wchar_t is 32 bits wide, the string's own size would
// count such a character as one and give the wrong answer.
TEST_F(UserFiles, TheLengthLimitCountsUtf16Units)
{
    const struct
    {
        std::int32_t limit;
        std::wstring name;
        bool made;
    } cases[] = {{5, L"annab", true},
                 {5, L"annabe", false},
                 // One character beyond the basic plane is two units.
                 {5, L"anna\U0001F600", false},
                 {5, L"ann\U0001F601", true},
                 {-1, std::wstring(200, L'z'), true}};
    UserManager* users = USERMANAGER();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.name));
        // The limit is set anew for each case because the manager is shared by the whole loop.
        users->maxUserNameLength = c.limit;
        EXPECT_EQ(users->CreateUser(c.name), c.made);
        AppGameObject::DestroyObjectRecursive(users->GetAvatarId(), nullptr, nullptr, false, false, false);
        users->SetAvatarId(0);
    }
    EXPECT_EQ(CountConsole(L"not allowed"), 0) << "too long is refused without a line";
}

// Two names are in play and must not be mixed up: "Anna" is the user, which also names the file,
// and "Annabel" is the avatar's object name. The test changes only the second and checks that both
// come back separately.
TEST_F(UserFiles, AUserReadBackHasItsAvatarsNameAndClothing)
{
    UserManager* users = USERMANAGER();
    ASSERT_TRUE(users->CreateUser(L"Anna"));
    GameObjectPtr avatar;
    ASSERT_TRUE(users->GetAvatar(avatar));
    *avatar->WStringAt(OBJECTNAME) = L"Annabel";
    *avatar->WStringListAt(DEFAULTBASEATTACHMENTLIST) = {L"hair\\short", L"shirt\\red"};
    // The save has to come before the avatar is destroyed, because the changed name and clothing
    // exist only on that object until they are written.
    ASSERT_TRUE(users->SaveCurrentUser());
    AppGameObject::DestroyObjectRecursive(avatar->GetId(), nullptr, nullptr, false, false, false);
    users->SetAvatarId(0);
    avatar = nullptr;

    // The next run finds the user and reads it.
    ASSERT_TRUE(users->Initialize());
    // Initialize fills the table from the files in the settings folder, so the single entry shows
    // that Anna's file was found by the scan.
    ASSERT_EQ(users->GetUsers().size(), 1u);
    ASSERT_TRUE(users->LoadLastUser());
    ASSERT_TRUE(users->GetAvatar(avatar));
    EXPECT_EQ(*avatar->WStringAt(OBJECTNAME), L"Annabel");
    EXPECT_EQ(users->GetStoredAvatarName(), L"Annabel");
    EXPECT_EQ(users->GetStoredAttachments(), (std::vector<std::wstring>{L"hair\\short", L"shirt\\red"}));
    std::wstring name;
    // This key gives the user's name, which stays "Anna" although the avatar was renamed.
    users->GetUserString(name, kUserNameKey);
    EXPECT_EQ(name, L"Anna");
}

// The ages are hours before now, so bob at 1 hour is the newest, ahead of cleo at 2 and anna at 3.
// Bob's id 3 is neither the lowest nor the highest, so picking the user by id instead of by time
// would fail.
TEST_F(UserFiles, TheUserWrittenLastIsTheCurrentOne)
{
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& [file, age] :
         {std::pair{L"anna-2.usr", 3}, std::pair{L"bob-3.usr", 1}, std::pair{L"cleo-4.usr", 2}})
    {
        const auto path = SettingsFile(file);
        std::filesystem::create_directories(path.parent_path());
        {
            std::ofstream out(path);
            out << "x";
        }
        // The time is set after the inner block has closed the stream; a later flush of the "x"
        // would otherwise replace it with the present time.
        std::filesystem::last_write_time(path, now - std::chrono::hours(age));
    }
    UserManager* users = USERMANAGER();
    // The files hold only "x", which is enough here: the scan goes by file names and times and
    // does not need a readable profile.
    ASSERT_TRUE(users->Initialize());
    EXPECT_EQ(users->GetUsers().size(), 3u);
    EXPECT_EQ(users->GetLastUserId(), 3u);
    EXPECT_EQ(users->GetCurrentUserId(), 3u);
}

// The failed read comes first, and then both SaveCurrentUser and EnterLocation have to refuse.
// Otherwise a user whose file could not be read would have it replaced by whatever the program
// holds at that moment, and the damaged profile could not be recovered.
TEST_F(UserFiles, AProfileThatCannotBeReadIsNeverWrittenOver)
{
    for (const std::string& damaged : {std::string("not a user file"), std::string("menagerie-user 1\nname=zz")})
    {
        SCOPED_TRACE(damaged);
        const auto path = SettingsFile(L"bob-2.usr");
        std::filesystem::create_directories(path.parent_path());
        {
            // Binary mode keeps the newline in the second text as one byte on every platform, so
            // the file starts out equal to the string it is compared with at the end.
            std::ofstream out(path, std::ios::binary);
            out << damaged;
        }
        UserManager* users = USERMANAGER();
        ASSERT_TRUE(users->Initialize());
        // The same file is rewritten in each round and is the only one there, so the scan has to
        // settle on id 2 before the refusals mean anything.
        ASSERT_EQ(users->GetCurrentUserId(), 2u);
        EXPECT_FALSE(users->LoadLastUser());
        EXPECT_FALSE(users->SaveCurrentUser());
        EXPECT_FALSE(users->EnterLocation());
        EXPECT_EQ(testsupport::ReadFile(path), damaged);
    }
}

TEST_F(UserFiles, WithoutTheUserFoldersNoUserIsWrittenAnywhere)
{
    // Dropping the home takes the settings folder away while the manager is already initialized,
    // so the failure shows up when a user is created or saved, not at start.
    home.reset();
    UserManager* users = USERMANAGER();
    EXPECT_FALSE(users->CreateUser(L"Nomad"));
    EXPECT_FALSE(users->SaveCurrentUser());
    // This is the path left when the base folder is empty: only a separator and the file name. The
    // 2 is the id given to the first new user in an empty table.
    EXPECT_FALSE(std::filesystem::exists(win32::ResolvePath(L"\\Nomad-2.usr")));
}

TEST_F(UserFiles, AUsersLastPlaceNameAndDeletionServeTheFrontEnd)
{
    UserManager* users = USERMANAGER();
    ASSERT_TRUE(users->CreateUser(L"Anna"));
    const std::uint32_t anna = users->GetCurrentUserId();
    std::wstring location;
    std::string state;
    // The place is asked for by user id, not taken from the avatar, so the same call also works
    // later for a user who is not current.
    users->ReadUserPlace(anna, location, state);
    EXPECT_EQ(location, L"") << "a new user has been nowhere";
    EXPECT_EQ(state, "");

    GameObjectPtr avatar;
    ASSERT_TRUE(users->GetAvatar(avatar));
    *avatar->WStringAt(OBJECTNAME) = L"Annabel";
    *avatar->WStringAt(APPLOCATION) = L"C:\\Zoo\\Park.sav";
    *avatar->StringAt(APPSTATE) = "ingame";
    EXPECT_EQ(users->GetAvatarName(), L"Annabel");
    // Place, state and name are set on the avatar only; this save is what puts them in Anna's file
    // for the reads after the next Initialize.
    ASSERT_TRUE(users->SaveCurrentUser());
    AppGameObject::DestroyObjectRecursive(avatar->GetId(), nullptr, nullptr, false, false, false);
    users->SetAvatarId(0);
    ASSERT_TRUE(users->CreateUser(L"Bob"));
    const std::uint32_t bob = users->GetCurrentUserId();
    AppGameObject::DestroyObjectRecursive(users->GetAvatarId(), nullptr, nullptr, false, false, false);
    users->SetAvatarId(0);

    // The next run reads the place from the file, and the avatar's name without an avatar.
    ASSERT_TRUE(users->Initialize());
    ASSERT_TRUE(users->ReadUserPlace(anna, location, state));
    EXPECT_EQ(location, L"C:\\Zoo\\Park.sav");
    EXPECT_EQ(state, "ingame");
    // LoadLastUser reads the user that is current at the time. Bob's file was written after
    // Anna's, so the scan may have made Bob current, and Anna has to be selected first.
    users->SetCurrentUserId(anna);
    ASSERT_TRUE(users->LoadLastUser());
    EXPECT_EQ(users->GetAvatarName(), L"Annabel");

    // The id starts at 0 so that the failed lookup can be seen to leave it alone; the lookup of
    // "Bob" then has to overwrite it.
    std::uint32_t id = 0;
    EXPECT_FALSE(users->FindUserId(L"anna", id)) << "case counts";
    EXPECT_EQ(id, 0u) << "untouched when not found";
    ASSERT_TRUE(users->FindUserId(L"Bob", id));
    EXPECT_EQ(id, bob);

    // A deleted user loses its file and is not written back by a later save.
    const std::filesystem::path file = SettingsFile(L"Anna-" + std::to_wstring(anna) + L".usr");
    ASSERT_TRUE(std::filesystem::exists(file));
    // Anna is still the current user here. That makes the save below a real check: deletion must
    // also stop the current user from being written, not just remove the file.
    EXPECT_TRUE(users->DeleteUser(anna));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(users->FindUserId(L"Anna", id));
    EXPECT_FALSE(users->SaveCurrentUser());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(users->DeleteUser(anna)) << "an id not in the table";
    // A deleted user has no place to read either, so the caller gets false and must not rely on
    // the two texts, which still hold values from the earlier read.
    EXPECT_FALSE(users->ReadUserPlace(anna, location, state));
}

// Both neighbours would be lost if deletion matched on part of a file name: "joanna-3.usr"
// contains "anna", and "anna-33.usr" has the same name with a different id. The file has to be
// matched by its full name and id.
TEST_F(UserFiles, DeletingAUserRemovesOnlyItsOwnFileAndItIsNotWrittenAgain)
{
    // Files of names and ids that only resemble the deleted user's.
    for (const char* other : {"joanna-3.usr", "anna-33.usr"})
    {
        // The range constructor widens each char to a wchar_t, which is correct because these
        // names are plain ASCII. The temporary stream closes at the end of the statement, so the
        // file is complete before the next step.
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

// The folder part is dropped before the hyphen is looked for, so "my-games" does not make
// "anna.usr" splittable. An id that is no number, or one above 4294967295 such as 99999999999,
// gives 0 while the split still succeeds. An empty name before the hyphen is accepted here too, so
// callers have to judge the name themselves.
TEST_F(UserFiles, AFileNameSplitsAtTheLastHyphenOfItsTitle)
{
    const struct
    {
        std::wstring text;
        bool split;
        std::wstring name;
        std::uint32_t id;
    } cases[] = {{L"anna-3.usr", true, L"anna", 3},
                 {L"an-na-5.usr", true, L"an-na", 5},
                 {L"C:\\my-games\\settings\\bob-12.usr", true, L"bob", 12},
                 {L"x-abc.usr", true, L"x", 0},
                 {L"-1.usr", true, L"", 1},
                 {L"z-99999999999.usr", true, L"z", 0},
                 {L"anna.usr", false, L"", 0},
                 {L"C:\\my-games\\anna.usr", false, L"", 0},
                 {L"", false, L"", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.text));
        // Start values that no case expects show that a successful split writes both outputs: for
        // "x-abc.usr" the id has to change from 77 to 0, not just stay as it was.
        std::uint32_t id = 77;
        std::wstring name = L"unset";
        // Clearing first ties the single expected complaint to this case. It also means that a
        // failed run prints only the console lines since the last clear.
        console.clear();
        ASSERT_EQ(UserManager::ParseUserFileName(id, c.text, name), c.split);
        if (c.split)
        {
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(id, c.id);
        }
        else
        {
            EXPECT_EQ(CountConsole(L"for a User File, must be \"username-userid\""), 1);
        }
    }
}

TEST_F(UserFiles, TheScanKeepsNamesWithHyphensAndTheFirstOfEqualTimes)
{
    UserManager* users = USERMANAGER();
    ASSERT_TRUE(users->Initialize());
    EXPECT_TRUE(users->GetUsers().empty());
    // With no files the current id falls back to 1, the id kept for "default", but no profile
    // stands behind it, so loading has to fail.
    EXPECT_EQ(users->GetCurrentUserId(), 1u) << "no files";
    EXPECT_FALSE(users->LoadLastUser()) << "\"-1.usr\" is not there";

    const auto when = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const wchar_t* file : {L"an-na-5.usr", L"bob-3.usr", L"nohyphen.usr"})
    {
        std::ofstream(SettingsFile(file)) << "x";
        std::filesystem::last_write_time(SettingsFile(file), when);
    }
    ASSERT_TRUE(users->Initialize());
    // Three files were written but two users are expected: "nohyphen.usr" gives no id and is
    // skipped without making Initialize fail.
    EXPECT_EQ(users->GetUsers(), (std::map<std::uint32_t, std::wstring>{{3, L"bob"}, {5, L"an-na"}}));
    // Equal times: the first file listed stays, whichever the listing gives first.
    EXPECT_TRUE(users->GetCurrentUserId() == 3u || users->GetCurrentUserId() == 5u);
}

TEST_F(UserFiles, NewUsersTakeTheFirstFreeIdAndDefaultIsAlwaysOne)
{
    UserManager* users = USERMANAGER();
    // The search starts at the number of users plus two, as 1 is kept for "default". The empty
    // table gives 0 + 2 = 2; with "ann" and "default" in it the next id is 4, so 3 is left unused.
    EXPECT_EQ(users->RegisterUser(L"ann"), 2u);
    EXPECT_EQ(users->RegisterUser(L"default"), 1u);
    EXPECT_EQ(users->RegisterUser(L"cleo"), 4u) << "two users: 2 + 2";
    EXPECT_EQ(users->RegisterUser(L"dan"), 5u) << "three users, 5 is free";
    // Registering a known name selects it again: the current id moves from dan's 5 back to 1.
    users->RegisterUser(L"default");
    EXPECT_EQ(users->GetCurrentUserId(), 1u);
    std::wstring name;
    EXPECT_EQ(users->GetUserString(name, 1), L"default");

    // "default" takes 1 even from another name.
    ASSERT_TRUE(users->Initialize());
    std::ofstream(SettingsFile(L"bob-1.usr")) << "x";
    std::ofstream(SettingsFile(L"cid-2.usr")) << "x";
    ASSERT_TRUE(users->Initialize());
    // The scan has put bob at id 1, and registering "default" replaces that entry instead of
    // looking for another id.
    EXPECT_EQ(users->RegisterUser(L"default"), 1u);
    EXPECT_EQ(users->GetUsers().at(1), L"default");
    std::ofstream(SettingsFile(L"eve-4.usr")) << "x";
    ASSERT_TRUE(users->Initialize());
    EXPECT_EQ(users->RegisterUser(L"fay"), 5u) << "users 1, 2 and 4: 4 is taken";
}

TEST_F(UserFiles, TheDevelopersLoadWindowReadsOnlyAKnownUsersOwnFile)
{
    // The avatar is taken away as in a run: through the screens' hook the object layer fills.
    ScreensHooks screens;
    AddAppGameObjectScreensHooks(screens);
    ScreensHooks::Install(screens);
    // The hooks are global, so they must go even when a failed ASSERT leaves the test early; the
    // destructor takes care of that. Being declared after the hook table, this object is destroyed
    // before it.
    struct ResetScreens
    {
        ~ResetScreens() { ScreensHooks::Reset(); }
    } resetScreens;
    UserManager* users = USERMANAGER();
    ASSERT_TRUE(users->CreateUser(L"Anna"));
    const std::uint32_t anna = users->GetCurrentUserId();
    GameObjectPtr avatar;
    ASSERT_TRUE(users->GetAvatar(avatar));
    *avatar->WStringAt(OBJECTNAME) = L"Annabel";
    ASSERT_TRUE(users->SaveCurrentUser());
    ASSERT_TRUE(users->CreateUser(L"Bob"));
    // Bob was created last and is current when the loop starts. Each refused case expects to find
    // him unchanged, and each accepted one puts him back.
    const std::uint32_t bob = users->GetCurrentUserId();
    const std::wstring annaFile = L"Anna-" + std::to_wstring(anna) + L".usr";

    const struct
    {
        std::wstring chosen;
        bool loads;
    } cases[] = {
        {L"anna-" + std::to_wstring(anna) + L".usr", false}, // the table's name differs in case
        {L"Anna-" + std::to_wstring(bob) + L".usr", false},  // the id is Bob's
        {L"Cleo-77.usr", false},                             // no such user
        {L"Anna.usr", false},                                // no id
        {L"..\\elsewhere\\" + annaFile, true},               // only the settings folder's file is read
        {annaFile, true},
    };
    // Each avatar read replaces the one there is: the count of objects stays.
    const std::size_t objectCount = GAMEOBJECTMANAGER()->GetObjectCount();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.chosen));
        // Debug lines pile up over the whole test, so the refusal is checked as a rise of one over
        // this count, not as a total.
        const int refusedBefore = CountDebug(L"could not load " + c.chosen);
        EXPECT_EQ(users->LoadChosenUserFile(c.chosen), c.loads);
        // The avatar is fetched again in every round, because a successful load replaces the
        // object and the old pointer would no longer show the current one.
        ASSERT_TRUE(users->GetAvatar(avatar));
        if (c.loads)
        {
            EXPECT_EQ(users->GetCurrentUserId(), anna);
            EXPECT_EQ(*avatar->WStringAt(OBJECTNAME), L"Annabel");
            EXPECT_TRUE(users->SaveCurrentUser()) << "the user read is the one this run writes";
            // Bob again for the next case.
            users->SetCurrentUserId(bob);
            // Reading Bob back also replaces Anna's avatar with his, so the object count below has
            // to hold after two loads as well as after a refusal.
            ASSERT_TRUE(users->LoadLastUser());
        }
        else
        {
            EXPECT_EQ(CountDebug(L"could not load " + c.chosen), refusedBefore + 1);
            EXPECT_EQ(users->GetCurrentUserId(), bob) << "a refused choice changes no user";
            EXPECT_NE(*avatar->WStringAt(OBJECTNAME), L"Annabel");
        }
        EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), objectCount);
    }
}

// Saving under a chosen name enters that user in the table, makes it current and writes the
// present avatar as its profile. The avatar starts out as Anna's, and its name "Copied" is what
// each new file has to contain.
TEST_F(UserFiles, TheDevelopersSaveWindowWritesTheAvatarAsTheChosenUser)
{
    UserManager* users = USERMANAGER();
    ASSERT_TRUE(users->CreateUser(L"Anna"));
    GameObjectPtr avatar;
    ASSERT_TRUE(users->GetAvatar(avatar));
    *avatar->WStringAt(OBJECTNAME) = L"Copied";

    const struct
    {
        std::wstring chosen;
        std::wstring user; // empty: refused
    } cases[] = {
        {L"Dora-40.usr", L"Dora"}, // "name-id": the name counts, the id is the table's
        {L"Emil.usr", L"Emil"},    // no id: the whole title
        {L"..-3.usr", L""},        // a name that gives no file of its own
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.chosen));
        const std::size_t before = users->GetUsers().size();
        const bool saved = users->SaveChosenUserFile(c.chosen);
        EXPECT_EQ(saved, !c.user.empty());
        if (!saved)
        {
            EXPECT_EQ(CountDebug(L"Error while saving " + c.chosen), 1);
            // A refused name has to be turned away before it is registered, otherwise a user
            // without a file would stay in the table.
            EXPECT_EQ(users->GetUsers().size(), before) << "nothing entered the user table";
            continue;
        }
        std::uint32_t id = 0;
        ASSERT_TRUE(users->FindUserId(c.user, id));
        EXPECT_EQ(users->GetCurrentUserId(), id);
        EXPECT_TRUE(std::filesystem::exists(SettingsFile(c.user + L"-" + std::to_wstring(id) + L".usr")));
        // The chosen text is never used as the file name itself: "Dora-40.usr" is written with the
        // table's id in place of 40, and "Emil.usr" has an id added.
        EXPECT_FALSE(std::filesystem::exists(SettingsFile(c.chosen)));
        // Read back as that user, the avatar is the one written.
        ASSERT_TRUE(users->LoadLastUser());
        // The avatar read back is also the one the next round saves, so "Emil" receives what was
        // read from Dora's file and the name has to survive both trips.
        ASSERT_TRUE(users->GetAvatar(avatar));
        EXPECT_EQ(*avatar->WStringAt(OBJECTNAME), L"Copied");
    }
}
