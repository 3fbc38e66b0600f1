// Destroying game objects: the sale, the undo records, the cascade over linked pieces, the door
// jambs left by a fence, the removal hook and ids that name nothing.
#include "FakeAudioDevice.h"
#include "TempFolder.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/Network/LocationServiceLocationManager.h"
#include "base/Network/NetConnection.h"
#include "base/Network/NetMessages/ClientObjectMessages.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/audio/AudioSystem.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace
{
// The links are held by value, so an entry keeps the list as it was at the moment of recording,
// whatever the cascade does to the object later.
struct Recorded
{
    std::uint32_t id;
    std::vector<std::uint32_t> links;
    bool paid;
};
std::vector<Recorded> g_recorded;
// Dereferences the link list, so a recorded object must have one. Piece() adds it; the objects
// made from type files are destroyed without undo and don't come here.
bool Record(const GameObjectPtr& object, bool paid)
{
    g_recorded.push_back({object->GetId(), *object->ULongListAt(LINKEDOBJECTS), paid});
    return true;
}

// Written by the removal hook, keyed by object id. The object can still be looked up by its id at
// that moment. The check for the list is needed because objects made from the type files have no
// links.
std::map<std::uint32_t, std::vector<std::uint32_t>> g_linksAtRemoval;
void NoteLinksAtRemoval(std::uint32_t id)
{
    const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
    if (object && object->HasULongList(LINKEDOBJECTS))
    {
        g_linksAtRemoval[id] = *object->ULongListAt(LINKEDOBJECTS);
    }
}

class DestroyTestApplication : public BaseApplication
{
public:
    bool Initialize() override { return true; }
    void Shutdown() override {}
    void UpdateFrame() override {}
};

// (message id, location id, object id) of what the clients received.
std::vector<std::vector<std::uint32_t>> g_sent;

// Read by the snapsRotations hook at each call. SetUp() does not reset it, so a test that changes
// it has to put it back.
bool g_snaps = false;

class AppGameObjectDestroyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ERROR();
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
        GameObjectHooks hooks;
        AddDataStoreHooks(hooks);
        hooks.objectRemoved = &NoteLinksAtRemoval;
        GameObjectHooks::Install(hooks);
        AppGameObjectHooks layer;
        layer.recordDestroyedObject = &Record;
        // In this fixture the jamb flag alone makes a piece a snapped part.
        layer.isSnappedPart = [](const GameObjectPtr& object) { return object->TestBool(JAMB); };
        layer.snapsRotations = [] { return g_snaps; };
        AppGameObjectHooks::Install(layer);
        g_recorded.clear();
        g_linksAtRemoval.clear();

        folder.Write("init/datatypes.ini", "animal = bool\nvisitor = bool\nstaff = bool\nprice = long\n");
        // Each type has the same price and at most one flag. The bench has none, so it stands for
        // an object that is neither animal, visitor nor staff.
        for (const char* type : {"lion", "guest", "keeper", "bench"})
        {
            const std::string name = type;
            folder.Write("init/test/" + name + ".ini", std::string(name == "lion"     ? "animal = 1\n"
                                                                   : name == "guest"  ? "visitor = 1\n"
                                                                   : name == "keeper" ? "staff = 1\n"
                                                                                      : "") +
                                                           "price = 500\n");
        }
        DataImpl* store = DATA();
        store->SetProgramFolder(folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
        // These are the two account names whose income the sale test reads.
        ECOSIM()->ApplySettings({{"animalsale", "facilitysale"}, {}, {}, 0.0f});
    }
    void TearDown() override
    {
        AppGameObjectHooks::Reset();
        DestroySingletons();
        GameObjectHooks::Reset();
    }

    // A piece with links, as the build tools leave fences and rails.
    static GameObjectPtr Piece(std::uint32_t minLinks, KeyId flag = 0)
    {
        // No type file is called "piece", so the object has just the keys added here. The minimum
        // is the number of links below which the cascade takes a piece along; 0 means it stands
        // alone. Flag 0 leaves the piece without a kind.
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"piece", L"test", 0);
        object->AddULongList("linkedobjects", {});
        object->AddBoolList("linkeddirections", {});
        object->AddULong("minnumlinks", minLinks);
        object->AddVec3("translation", Vec3f());
        object->AddVec3("rotation", Vec3f());
        if (flag != 0)
        {
            object->AddBool(KeyName(flag), true);
        }
        return object;
    }
    // AddBool() takes a key by name while the tests hold key ids. Any id other than the first
    // three gives "gate", so a new kind needs its own branch here.
    static const char* KeyName(KeyId flag)
    {
        return flag == FENCE ? "fence" : flag == JAMB ? "jamb" : flag == DOOR ? "door" : "gate";
    }

    testsupport::TempFolder folder;
};
} // namespace

// The type decides two things separately. Only the animal books to "animalsale"; the other three
// share "facilitysale", though two of them are sold without a sound.
TEST_F(AppGameObjectDestroyTest, SaleBooksTheAccountAndSoundsExceptForVisitorsAndStaff)
{
    testsupport::FakeAudio fake;
    fake.Audio().CreateEventSounds();
    const std::uint32_t sell = fake.Audio().GetEventSound(kEventSoundSell)->handle;
    ASSERT_NE(sell, 0u);
    struct Case
    {
        const wchar_t* type;
        const char* account;
        bool sound;
    };
    const Case cases[] = {
        {L"lion", "animalsale", true},
        {L"bench", "facilitysale", true},
        {L"guest", "facilitysale", false},
        {L"keeper", "facilitysale", false},
    };
    for (const Case& entry : cases)
    {
        GameObjectPtr object;
        AppGameObject::CreateObject(object, entry.type, L"test", NiPoint3(0.0f, 0.0f, 0.0f), 0.0f, false, 0, 0, 0);
        // Income and play count are read just before each sale, because the three facility sales
        // add up on one account and one sound.
        const std::int32_t before = ECOSIM()->GetIncome(entry.account);
        const std::uint32_t plays = fake.Device().Find(sell)->plays;
        AppGameObject::DestroyObject(object->GetId(), true, false, false);
        EXPECT_GT(ECOSIM()->GetIncome(entry.account), before) << entry.account;
        EXPECT_EQ(fake.Device().Find(sell)->plays, plays + (entry.sound ? 1u : 0u));
        // The local handle keeps the object alive after its removal, so its id can still be asked
        // for.
        EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(object->GetId()));
    }
    // Not sold: nothing booked, nothing heard.
    GameObjectPtr lion;
    AppGameObject::CreateObject(lion, L"lion", L"test", NiPoint3(0.0f, 0.0f, 0.0f), 0.0f, false, 0, 0, 0);
    const std::int32_t income = ECOSIM()->GetIncome("animalsale");
    const std::uint32_t plays = fake.Device().Find(sell)->plays;
    AppGameObject::DestroyObject(lion->GetId(), false, false, false);
    EXPECT_EQ(ECOSIM()->GetIncome("animalsale"), income);
    EXPECT_EQ(fake.Device().Find(sell)->plays, plays);
}

// The links must be captured before anything is unlinked. The post goes first and is taken out of
// the gate's list; a gate recorded from that shortened list would lose its link to the post when
// undone.
TEST_F(AppGameObjectDestroyTest, UndoRecordsCarryTheLinksFromBeforeTheCascade)
{
    // post - gate - rail: losing the post leaves the gate one link short, which takes it along;
    // the rail needs none and stays.
    const GameObjectPtr post = Piece(0);
    const GameObjectPtr gate = Piece(2);
    const GameObjectPtr rail = Piece(0);
    LinkObjectPtrs(post, gate);
    LinkObjectPtrs(gate, rail);

    // The gate needs two links and falls to one, below its minimum. The rail also loses a link,
    // but its minimum is 0.
    AppGameObject::DestroyObject(post->GetId(), true, false, true);
    ASSERT_EQ(g_recorded.size(), 2u);
    EXPECT_EQ(g_recorded[0].id, post->GetId());
    EXPECT_EQ(g_recorded[0].links, std::vector<std::uint32_t>{gate->GetId()});
    EXPECT_EQ(g_recorded[1].id, gate->GetId());
    EXPECT_EQ(g_recorded[1].links, (std::vector<std::uint32_t>{post->GetId(), rail->GetId()}))
        << "the gate is recorded with its link to the post, which the unlink had taken";
    EXPECT_TRUE(g_recorded[1].paid) << "the cascade keeps the sale flag";
    EXPECT_TRUE(GAMEOBJECTMANAGER()->ObjectOrNull(rail->GetId()));
    // A piece that stays ends up with the link removed, unlike the destroyed ones, whose lists are
    // given back in full.
    EXPECT_TRUE(rail->ULongListAt(LINKEDOBJECTS)->empty());
    // The removal hook saw each object with the links it had before it was unlinked.
    EXPECT_EQ(g_linksAtRemoval[post->GetId()], std::vector<std::uint32_t>{gate->GetId()});
    EXPECT_EQ(g_linksAtRemoval[gate->GetId()], (std::vector<std::uint32_t>{post->GetId(), rail->GetId()}));
    // Read through the handle after the removal: the destroyed gate itself carries both links
    // again, not just its record.
    EXPECT_EQ(*gate->ULongListAt(LINKEDOBJECTS), (std::vector<std::uint32_t>{post->GetId(), rail->GetId()}));

    // Without undo nothing is recorded; the cascade still runs.
    g_recorded.clear();
    const GameObjectPtr a = Piece(0);
    // With a minimum of 1 and a as its only link, b drops to 0 links and falls too.
    const GameObjectPtr b = Piece(1);
    LinkObjectPtrs(a, b);
    AppGameObject::DestroyObject(a->GetId(), false, false, false);
    EXPECT_TRUE(g_recorded.empty());
    EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(b->GetId()));

    // Substitute lists stand in for the object's own in the record and on the leaving object.
    const GameObjectPtr c = Piece(0);
    const std::vector<std::uint32_t> substitute{4242u};
    const std::vector<bool> directions{true};
    AppGameObject::DestroyObjectRecursive(c->GetId(), &substitute, &directions, false, false, true);
    ASSERT_EQ(g_recorded.size(), 1u);
    EXPECT_EQ(g_recorded[0].links, substitute);
    EXPECT_EQ(*c->ULongListAt(LINKEDOBJECTS), substitute);
    EXPECT_EQ(*c->BoolListAt(LINKEDDIRECTIONS), directions);
}

// Destroying the first piece takes the other 9999, one after another. With a nested call for every
// piece the stack would grow with the length of the chain.
TEST_F(AppGameObjectDestroyTest, ALongChainFallsByCascadeWithoutDeepRecursion)
{
    constexpr int kCount = 10000;
    std::vector<GameObjectPtr> chain;
    for (int i = 0; i < kCount; ++i)
    {
        // A middle piece has two links and needs both, so losing its predecessor is enough. The
        // last piece has one link and a minimum of 1, or the chain would stop just before it.
        chain.push_back(Piece(i == kCount - 1 ? 1 : 2));
        if (i > 0)
        {
            LinkObjectPtrs(chain[i - 1], chain[i]);
        }
    }
    // Objects in the manager that don't belong to the chain; exactly these must remain.
    const std::size_t others = GAMEOBJECTMANAGER()->GetObjectCount() - kCount;
    AppGameObject::DestroyObject(chain.front()->GetId(), false, false, true);
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), others);
    EXPECT_EQ(g_recorded.size(), static_cast<std::size_t>(kCount));
    // The last piece is recorded last, still with the link to the predecessor that had already
    // gone.
    EXPECT_EQ(g_recorded.back().links, std::vector<std::uint32_t>{chain[kCount - 2]->GetId()});
}

TEST_F(AppGameObjectDestroyTest, JambsTurnToFaceTheRemainingFence)
{
    const float pi = 4.0f * std::atan(1.0f);
    struct Case
    {
        bool snaps;
        float heading;
        float fenceX;
        float expected;
    };
    // The jamb stands at the origin with a heading of 0.3 radians, about 17 degrees, roughly
    // towards positive x. With the fence at x = -100 it turns to 0.3 + pi, about 3.44; the nearest
    // quarter turn to that is pi. Without the turn, 0.3 snaps to 0.
    const Case cases[] = {
        {false, 0.3f, -100.0f, 0.3f + pi}, // looks away: half a turn
        {true, 0.3f, -100.0f, pi},         // and onto the 90-degree grid
        {false, 0.3f, 100.0f, 0.3f},       // already faces it
        {true, 0.3f, 100.0f, 0.0f},
    };
    for (const Case& entry : cases)
    {
        g_snaps = entry.snaps;
        const GameObjectPtr leaving = Piece(0, FENCE);
        const GameObjectPtr remaining = Piece(0, FENCE);
        const GameObjectPtr jamb = Piece(0, JAMB);
        const GameObjectPtr door = Piece(0, DOOR);
        remaining->Vec3At(TRANSLATION)->x = entry.fenceX;
        // The heading is set through the collision system and read back below as the z of the
        // rotation vector.
        COLLISIONSYSTEM()->SetObjectRotation(jamb, entry.heading);
        // The jamb loses one of its three links but has a minimum of 0, so it stays. The door is
        // linked to the jamb alone and not to the fence that leaves.
        LinkObjectPtrs(leaving, jamb);
        LinkObjectPtrs(remaining, jamb);
        LinkObjectPtrs(jamb, door);

        AppGameObject::DestroyObject(leaving->GetId(), false, false, true);
        EXPECT_NEAR(jamb->Vec3At(ROTATION)->z, entry.expected, 1e-4f) << entry.snaps << " " << entry.fenceX;
        // Its doors go and are made anew (none here: the jamb has no entrance side).
        EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(door->GetId()));
    }
    // Put back by hand so that later tests start without snapping.
    g_snaps = false;
}

// The owner is the centre of two relations: it has dependants of its own, which go with it, and it
// is itself listed by the avatar, which must forget it but stay.
TEST_F(AppGameObjectDestroyTest, DependantsGoAlongAndIdsThatNameNothingAreIgnored)
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const GameObjectPtr owner = Piece(0);
    // The three flags mark the owner as one that has actors, one that has items, and an actor
    // itself.
    owner->AddBool("animalowner", true);
    owner->AddBool("inventory", true);
    owner->AddBool("actor", true);
    const GameObjectPtr actor = Piece(0);
    actor->AddBool("actor", true);
    const GameObjectPtr item = Piece(0);
    const GameObjectPtr child = Piece(0);
    owner->AddULongList("useractorlist", {actor->GetId()});
    // The second id names no object, so the walk over the children has to pass over it and still
    // remove the real one.
    owner->AddULongList("childidlist", {child->GetId(), 999999u});
    owner->AddULongList("inventorylist", {item->GetId()});
    // The avatar carries the owner as an item, and owns it as an actor.
    const GameObjectPtr avatar = Piece(0);
    avatar->AddBool("animalowner", true);
    avatar->AddULongList("useractorlist", {owner->GetId()});
    avatar->AddULongList("inventorylist", {owner->GetId()});
    // Names this piece as the user's avatar before the owner is destroyed, so both of its lists
    // can be cleaned of the owner's id.
    USERMANAGER()->SetAvatarId(avatar->GetId());

    AppGameObject::DestroyObject(owner->GetId(), false, false, true);
    for (const GameObjectPtr& gone : {owner, actor, item, child})
    {
        EXPECT_FALSE(manager->ObjectOrNull(gone->GetId()));
    }
    EXPECT_TRUE(Inventory::GetItems(avatar->GetId()).empty());
    EXPECT_TRUE(avatar->ULongListAt(USERACTORLIST)->empty());

    // Unknown, already destroyed and 0: nothing happens, nothing is recorded.
    g_recorded.clear();
    const std::size_t count = manager->GetObjectCount();
    // All three switches are on, so a sale or an undo record for an id without an object would
    // show. The first id is a real one that has just been destroyed.
    for (const std::uint32_t id : {owner->GetId(), 0u, 123456789u})
    {
        AppGameObject::DestroyObject(id, true, true, true);
    }
    EXPECT_EQ(manager->GetObjectCount(), count);
    EXPECT_TRUE(g_recorded.empty());
}

// Runs the same creation and destruction twice, first as local play and then as a location
// service, with one client listening. Only the second round may send anything.
TEST_F(AppGameObjectDestroyTest, TheLocationServiceTellsItsClientsOfNewAndDestroyedObjects)
{
    LocationServiceLocationManager* service = LOCATIONSERVICELOCATIONMANAGER();
    // This number comes back as the location id in both messages.
    service->SetConnectionId(42);
    NetConnection client;
    // SetUp() does not clear this list, so the test does it before the handlers can write to it.
    g_sent.clear();
    client.SetHandler(
        MID_CLIENT_CREATELOCATIONOBJECT,
        NewCallback<FunctionCallback1Param<void, NetMessage*>>(
            [](NetMessage* message)
            {
                // A message of another class gives null here, and the assertion then leaves the
                // handler before its fields are read.
                auto* created = dynamic_cast<ClientCreateLocationObject*>(message);
                ASSERT_NE(created, nullptr);
                EXPECT_EQ(created->objectName, L"bench");
                EXPECT_EQ(created->folderName, L"test");
                // The leading 17 marks a creation and 18 a destruction, so one list shows both the
                // contents and the order of the messages.
                g_sent.push_back({17u, static_cast<std::uint32_t>(created->locationId), created->objectId});
            }));
    client.SetHandler(
        MID_CLIENT_DESTROYLOCATIONOBJECT,
        NewCallback<FunctionCallback1Param<void, NetMessage*>>(
            [](NetMessage* message)
            {
                auto* destroyed = dynamic_cast<ClientDestroyLocationObject*>(message);
                ASSERT_NE(destroyed, nullptr);
                g_sent.push_back({18u, static_cast<std::uint32_t>(destroyed->locationId), destroyed->objectId});
            }));
    service->AddClient(&client);
    DestroyTestApplication application;
    SetBaseApplication(&application);
    // The handle lives until the lambda returns, so the id can be read after the object has been
    // destroyed.
    const auto createAndDestroy = []
    {
        GameObjectPtr bench;
        AppGameObject::CreateObject(bench, L"bench", L"test", NiPoint3(0.0f, 0.0f, 0.0f), 0.0f, false, 0, 0, 0);
        AppGameObject::DestroyObject(bench->GetId(), false, false, false);
        return bench->GetId();
    };
    createAndDestroy();
    EXPECT_TRUE(g_sent.empty()) << "local play tells nobody";
    application.SetAppModeFlags(kAppModeLocationService);
    const std::uint32_t id = createAndDestroy();
    // Exactly two messages, creation before destruction, with the same object id. They are already
    // there when the calls return; the test runs no delivery step in between.
    EXPECT_EQ(g_sent, (std::vector<std::vector<std::uint32_t>>{{17u, 42u, id}, {18u, 42u, id}}));
    // The application and the client are both locals, so the global pointer and the service must
    // let go of them before the test ends.
    SetBaseApplication(nullptr);
    service->RemoveClient(&client);
}
