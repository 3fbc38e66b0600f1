// The actors a user owns: who may own and be owned, the animal limit, the counts and the active
// actor.
#include "UserFileFixture.h"

#include "MinimalApplication.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataObjectRef.h"
#include "game/economy/UserManager.h"

#include <gtest/gtest.h>

namespace
{
// The fixture starts with one user, Bob, and keeps his avatar at hand. The tests give actors to
// the avatar through UserManager and check both sides of the ownership: the avatar's list of
// actors and the user id stored on the actor.
class OwnedActors : public UserFileFixture
{
protected:
    void SetUp() override
    {
        // The base fixture has to be up before the managers used below are asked for anything.
        UserFileFixture::SetUp();
        // As the game starts: the avatar is found by its flag.
        GAMEOBJECTMANAGER()->AddIndexFlag(AVATAR);
        ASSERT_TRUE(USERMANAGER()->CreateUser(L"Bob"));
        ASSERT_TRUE(USERMANAGER()->GetAvatar(avatar));
    }
    GameObjectPtr avatar;
};
} // namespace

TEST_F(OwnedActors, OnlyAnOwnerTakesOnlyActorsAndAnAnimalLimitCountsAnimals)
{
    UserManager* users = USERMANAGER();
    const GameObjectPtr keeper = Make(L"keeper", L"staff");
    const GameObjectPtr burger = Make(L"burger", L"item");
    std::vector<GameObjectPtr> horses;
    // Four horses for a limit of three, so that one is left to be refused.
    for (int i = 0; i < 4; ++i)
    {
        horses.push_back(Make(L"horse", L"animal"));
    }
    ASSERT_TRUE(keeper && burger && horses.back());
    // The bundled settings set no limit; here a user may have three animals.
    ASSERT_TRUE(users->ReadSettings());
    // 0 means no limit, not that no animals are allowed.
    EXPECT_EQ(users->GetMaxAnimals(), 0u);
    DataObjectRef settings(L"usermanager", L".");
    ASSERT_TRUE(settings);
    *settings->UShortAtByName("maxnumanimal") = 3;
    // The manager keeps its own copy of the limit, so the changed value counts only after the
    // settings are read again.
    ASSERT_TRUE(users->ReadSettings());
    ASSERT_EQ(users->GetMaxAnimals(), 3u);

    // Three refusals for different reasons: the thing isn't an actor, the owner can't own, the id
    // is unknown. None of them may leave an entry behind, which the counts of -1 below confirm.
    EXPECT_FALSE(users->AddActor(avatar->GetId(), burger->GetId(), true)) << "not an actor";
    EXPECT_FALSE(users->AddActor(keeper->GetId(), horses[0]->GetId(), true)) << "the keeper owns nothing";
    EXPECT_FALSE(users->AddActor(avatar->GetId(), 999999, true)) << "no such actor";
    EXPECT_EQ(users->CountOwnedActors(avatar->GetId(), L"", L"", -1), -1) << "none owned is -1, not 0";
    EXPECT_EQ(users->CountOwnedActors(keeper->GetId(), L"", L"", -1), -1);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(users->AddActor(avatar->GetId(), horses[i]->GetId(), false));
        // Taking ownership also writes the current user's id on the actor.
        EXPECT_EQ(*horses[i]->ULongAt(USERID), users->GetCurrentUserId());
    }
    EXPECT_FALSE(users->AddActor(avatar->GetId(), horses[3]->GetId(), false)) << "a fourth animal";
    // Exactly one line: the earlier refusals had other reasons and must not be reported as a full
    // animal limit.
    EXPECT_EQ(CountConsole(L"User has too much animals!"), 1);
    // The limit counts animals alone, so the keeper becomes the fourth owned actor although three
    // is the limit.
    EXPECT_TRUE(users->AddActor(avatar->GetId(), keeper->GetId(), true)) << "not an animal";
    // Owned already: false, but the animal-list flag follows.
    EXPECT_FALSE(users->AddActor(avatar->GetId(), horses[0]->GetId(), true));
    // The horse was added with false as the last argument, so the flag can only come from the
    // refused call just made.
    EXPECT_TRUE(horses[0]->TestBool(ANIMALLIST));

    // An empty name, an empty folder and a key of -1 each leave that filter out, and the filters
    // given must hold together. A horse in the staff folder matches nothing, which gives -1 just
    // as an unknown name does.
    const struct
    {
        const wchar_t* name;
        const wchar_t* folder;
        std::int32_t key;
        std::int32_t count;
    } counts[] = {{L"", L"", -1, 4},
                  {L"horse", L"", -1, 3},
                  {L"", L"staff", -1, 1},
                  {L"", L"", static_cast<std::int32_t>(ANIMAL), 3},
                  {L"horse", L"staff", -1, -1},
                  {L"goat", L"", -1, -1}};
    for (const auto& c : counts)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name) + L"/" + c.folder));
        EXPECT_EQ(users->CountOwnedActors(avatar->GetId(), c.name, c.folder, c.key), c.count);
    }

    users->RemoveActor(avatar->GetId(), horses[2]->GetId());
    EXPECT_FALSE(users->OwnsActor(avatar->GetId(), horses[2]->GetId()));
    // Removal undoes both sides: the entry in the avatar's list and the user id on the horse,
    // which goes back to 0.
    EXPECT_EQ(*horses[2]->ULongAt(USERID), 0u);
    users->RemoveActor(avatar->GetId(), horses[2]->GetId());
    // Two horses and the keeper remain.
    EXPECT_EQ(users->CountOwnedActors(avatar->GetId(), L"", L"", -1), 3) << "a second removal changes nothing";
    // The same horse was refused above; with two animals owned it now fits under the limit of
    // three.
    EXPECT_TRUE(users->AddActor(avatar->GetId(), horses[3]->GetId(), false)) << "room for an animal again";
}

TEST_F(OwnedActors, TheActiveActorIsTheLinkedOneOrTheOnlyActiveOne)
{
    UserManager* users = USERMANAGER();
    const GameObjectPtr first = Make(L"horse", L"animal");
    const GameObjectPtr second = Make(L"horse", L"animal");
    ASSERT_TRUE(users->AddActor(avatar->GetId(), first->GetId(), true));
    ASSERT_TRUE(users->AddActor(avatar->GetId(), second->GetId(), true));
    // An expected id of 0 stands for no active actor. Without a link exactly one owned actor must
    // be active, as two leave the choice open. A linked actor is taken even when it isn't active,
    // as the last case shows.
    const struct
    {
        const char* what;
        bool firstActive;
        bool secondActive;
        bool linkSecond;
        bool onlyLinked;
        std::uint32_t expected;
    } cases[] = {
        {"two active, no link", true, true, false, false, 0},
        {"one active", false, true, false, false, second->GetId()},
        {"one active, only the linked asked", false, true, false, true, 0},
        {"none active", false, false, false, false, 0},
        {"the linked one wins", true, true, true, false, second->GetId()},
        {"the linked one, only linked asked", true, false, true, true, second->GetId()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        *first->BoolAt(ACTIVE) = c.firstActive;
        *second->BoolAt(ACTIVE) = c.secondActive;
        // The list has to exist before it can be assigned through its pointer below; later cases
        // reuse it.
        if (!avatar->HasULongList(LINKEDOBJECTS))
        {
            avatar->AddULongList("linkedobjects", std::vector<std::uint32_t>{});
        }
        *avatar->ULongListAt(LINKEDOBJECTS) =
            c.linkSecond ? std::vector<std::uint32_t>{second->GetId()} : std::vector<std::uint32_t>{};
        // Empty for each case, so a result from the case before can't pass for a new one.
        GameObjectPtr active;
        users->GetActiveActor(active, c.onlyLinked);
        EXPECT_EQ(active ? active->GetId() : 0u, c.expected);
    }

    // An avatar known only by its flag walks its own list too.
    *first->BoolAt(ACTIVE) = false;
    *second->BoolAt(ACTIVE) = true;
    // The last case left the second horse linked. Without this the link would decide, and the walk
    // over the avatar's own list wouldn't be tested.
    avatar->ULongListAt(LINKEDOBJECTS)->clear();
    // With no id stored, GetAvatar has to find the avatar by its flag, which works because SetUp
    // had that flag indexed.
    users->SetAvatarId(0);
    GameObjectPtr flagged;
    ASSERT_TRUE(users->GetAvatar(flagged));
    ASSERT_EQ(flagged->GetId(), avatar->GetId());
    GameObjectPtr active;
    users->GetActiveActor(active, false);
    EXPECT_EQ(active ? active->GetId() : 0u, second->GetId());
}

TEST_F(OwnedActors, EnteringALocationCarriesTheAvatarAndItsActorsWhoeverIsTheCurrentUser)
{
    UserManager* users = USERMANAGER();
    const GameObjectPtr horse = Make(L"horse", L"animal");
    ASSERT_TRUE(users->AddActor(avatar->GetId(), horse->GetId(), true));
    // A network client has an avatar but no user of its own; a profile that failed to read has
    // no avatar at all.
    for (const std::uint32_t current : {users->GetCurrentUserId(), 0u})
    {
        SCOPED_TRACE(current);
        // The second round runs with user id 0. The avatar and its horse must be carried all the
        // same, so the result can't depend on a current user.
        users->SetCurrentUserId(current);
        for (const GameObjectPtr& moving : {avatar, horse})
        {
            // Made when the type has none.
            *moving->BoolAt(APPLOCATIONCHANGE) = true;
        }
        // Both flags were set just before; EnterLocation must clear them on the avatar and on the
        // actor it owns.
        EXPECT_TRUE(users->EnterLocation());
        EXPECT_FALSE(avatar->TestBool(APPLOCATIONCHANGE));
        EXPECT_FALSE(horse->TestBool(APPLOCATIONCHANGE));
    }
}

TEST_F(OwnedActors, OnlyANetworkedGameClearsTheOwnershipFlagsItSynchronises)
{
    UserManager* users = USERMANAGER();
    // The changed flags tell the network what still has to be sent. Offline they must stay; in the
    // two networked modes SyncUserObject clears them.
    const struct
    {
        const char* what;
        std::uint32_t mode;
        bool flagsStay;
    } cases[] = {{"offline", kAppModeLocal, true},
                 {"location service", kAppModeLocationService, false},
                 {"network client", kAppModeClient, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const GameObjectPtr horse = Make(L"horse", L"animal");
        ASSERT_TRUE(users->AddActor(avatar->GetId(), horse->GetId(), true));
        // Both flags are raised by hand, as the avatar is shared by the cases and may come out of
        // the one before with its flag cleared.
        avatar->SetULongListChanged(USERACTORLIST);
        horse->SetULongChanged(USERID);
        {
            // The application lives only in this block, and the global pointer to it is taken back
            // before it is destroyed.
            MinimalApplication application;
            SetBaseApplication(&application);
            application.SetAppModeFlags(c.mode);
            users->SyncUserObject(avatar);
            users->SyncUserObject(horse);
            // An empty pointer must be accepted without effect.
            users->SyncUserObject(GameObjectPtr());
            SetBaseApplication(nullptr);
        }
        EXPECT_EQ(avatar->IsULongListChanged(USERACTORLIST), c.flagsStay);
        EXPECT_EQ(horse->IsULongChanged(USERID), c.flagsStay);
    }
}
