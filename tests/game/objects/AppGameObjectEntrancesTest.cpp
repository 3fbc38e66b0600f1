// Where an actor enters a location: remembered portals, portal pairs by play mode, entrances by
// name, marker and actor type, and the places they give.
#include "ActivationTestSupport.h"
#include "FixtureTerrain.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

// What findReturnPortal answers. 0 stands for no remembered portal, and a test sets an id to have
// that object tried first.
std::uint32_t g_remembered = 0;
NiPoint3 g_placedAt;
// The heading last passed to placeEnteringActor. -1 lies outside the range [0, 2 pi) of real
// headings, so it can't be mistaken for a placement.
float g_heading = -1.0f;
std::uint32_t g_interactor = 0;
std::vector<std::wstring> g_entranceConsole;

// Counts the lines that contain the text, not its occurrences, so callers can pass just the
// telling part of a message.
int CountConsole(const std::wstring& text)
{
    return static_cast<int>(std::count_if(g_entranceConsole.begin(), g_entranceConsole.end(),
                                          [&text](const std::wstring& line)
                                          { return line.find(text) != std::wstring::npos; }));
}

// Each test puts portals or entrances into the manager and sends the same actor through
// AppGameObject::UseEntrance. The returned object shows the choice, while the hooks note in the
// globals where the actor was placed and which interactor it was given.
class EntranceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(testsupport::MakeFixtureTerrain(1, 9, 100.0f), nullptr); // 800 x 800, flat at 0
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
        ERROR()->consoleEnabled = true;
        g_entranceConsole.clear();
        ERROR()->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(
            [](std::wstring line) { g_entranceConsole.push_back(std::move(line)); }));
        GameObjectManager* manager = GAMEOBJECTMANAGER();
        // The flags are registered before any object is added, because an object is put under them
        // when it enters the manager. A portal added earlier would not be found by its flag.
        for (KeyId flag : {PORTAL, MULTITARGETPORTAL, LOCATIONENTRANCE})
        {
            manager->AddIndexFlag(flag);
        }
        g_remembered = 0;
        g_heading = -1.0f;
        g_interactor = 0;
        AppGameObjectHooks hooks;
        hooks.findReturnPortal = [](const std::wstring&, const std::string&) { return g_remembered; };
        hooks.placeEnteringActor = [](const GameObjectPtr&, const NiPoint3& at, float heading)
        {
            g_placedAt = at;
            g_heading = heading;
        };
        hooks.setActorInteractor = [](const GameObjectPtr&, std::uint32_t id) { g_interactor = id; };
        AppGameObjectHooks::Install(hooks);
        // The name matters: entrances list the actor types they serve, and the entrance test
        // matches L"horse" against that list.
        actor = Make(L"horse", {});
        actor->AddBool("actor", true);
        actor->AddBool("indoor", true);
        // The place and state the actor comes from. Portals are matched against this pair, so
        // "outdoor" and "meadow" are the hits in the tests and other values are misses.
        actor->AddWString("applastlocation", L"meadow");
        actor->AddString("applaststate", "outdoor");
        *actor->Vec3At(DIMENSION) = Vec3f(10.0f, 20.0f, 30.0f);
        actor->AddLong("aistatetarget", 0);
        GAMEOBJECTMANAGER()->AddObject(actor);
    }
    void TearDown() override
    {
        ERROR()->SetConsoleHook(nullptr);
        AppGameObjectHooks::Reset();
        DestroySingletons();
        testsupport::DropFixtureTerrain();
    }

    // An object not yet in the manager (flags must be there when it enters the index).
    GameObjectPtr Make(const wchar_t* name, const std::vector<const char*>& flags)
    {
        GameObjectPtr object(new GameObject(name, L"test"));
        object->SetId(++m_nextId);
        for (const char* flag : flags)
        {
            object->AddBool(flag, true);
        }
        object->AddVec3("translation", Vec3f(100.0f * static_cast<float>(m_nextId), 200.0f, 0.0f));
        object->AddVec3("rotation", Vec3f(0.0f, 0.0f, kPi));
        object->AddVec3("dimension", Vec3f(40.0f, 50.0f, 60.0f));
        return object;
    }
    GameObjectPtr Portal(const std::string& state, const std::string& location)
    {
        GameObjectPtr portal = Make(L"gate", {"portal"});
        portal->AddString("targetstate", state);
        portal->AddString("targetlocation", location);
        GAMEOBJECTMANAGER()->AddObject(portal);
        return portal;
    }
    // The two lists belong together by index: states[i] and locations[i] make one target. They may
    // differ in length, which one test uses on purpose.
    GameObjectPtr MultiPortal(const std::vector<std::string>& states, const std::vector<std::string>& locations)
    {
        GameObjectPtr portal = Make(L"crossing", {"multitargetportal"});
        portal->AddStringList("targetstatelist", states);
        portal->AddStringList("targetlocationlist", locations);
        GAMEOBJECTMANAGER()->AddObject(portal);
        return portal;
    }
    GameObjectPtr Entrance(const std::wstring& name, const std::wstring& marker, const std::vector<std::wstring>& types)
    {
        GameObjectPtr entrance = Make(L"spot", {"locationentrance"});
        entrance->AddWString("objectname", name);
        entrance->AddWString("objectmarker", marker);
        entrance->AddWStringList("locationentrancefor", types);
        GAMEOBJECTMANAGER()->AddObject(entrance);
        return entrance;
    }
    // Passes an empty out pointer for each call, so an earlier choice can't leak into the next
    // result. A null return means that neither a portal nor an entrance was chosen.
    GameObjectPtr Enter(bool usePortal, bool useEntrance, const std::wstring& name = L"")
    {
        GameObjectPtr chosen;
        return AppGameObject::UseEntrance(chosen, actor, usePortal, useEntrance, name);
    }

    testsupport::TempFolder folder;
    GameObjectPtr actor;
    activationtest::ModeApplication application;

private:
    std::uint32_t m_nextId = 0;
};
} // namespace

TEST_F(EntranceTest, WithoutPortalOrEntranceTheActorLandsInTheMiddleFromAbove)
{
    // The terrain is 800 x 800, so its middle is (400, 400), and the actor is set 1500 above the
    // ground at 0. INDOOR starts as true in SetUp, so the check below would notice a write of
    // false.
    EXPECT_FALSE(Enter(true, true));
    EXPECT_EQ(g_placedAt, NiPoint3(400.0f, 400.0f, 1500.0f));
    EXPECT_EQ(g_heading, 0.0f);
    EXPECT_TRUE(*actor->BoolAt(INDOOR)) << "nothing chosen: INDOOR untouched";
    GameObjectPtr none;
    EXPECT_FALSE(AppGameObject::UseEntrance(none, GameObjectPtr(), true, true, L""));
}

TEST_F(EntranceTest, PortalPairsMatchByPlayMode)
{
    struct Case
    {
        const char* what;
        std::uint32_t mode;
        std::string state;
        std::string location;
        bool matches;
    };
    // In mode 0x1 the state must match, and the location must match or be empty. In mode 0x4 one
    // of the two is enough. In mode 0x2 even a full match doesn't count.
    const Case cases[] = {
        {"local: empty location matches any", 0x1, "outdoor", "", true},
        {"local: state and location", 0x1, "outdoor", "meadow", true},
        {"local: other location", 0x1, "outdoor", "forest", false},
        {"local: other state", 0x1, "stable", "meadow", false},
        {"service: location alone", 0x4, "stable", "meadow", true},
        {"service: state alone", 0x4, "outdoor", "forest", true},
        {"client: never", 0x2, "outdoor", "meadow", false},
    };
    for (const Case& c : cases)
    {
        application.SetAppModeFlags(c.mode);
        const GameObjectPtr portal = Portal(c.state, c.location);
        EXPECT_EQ(Enter(true, false) == portal, c.matches) << c.what;
        // Removed so that the next case has only its own portal to find. Otherwise an earlier
        // match could be returned in its place.
        GAMEOBJECTMANAGER()->RemoveObject(portal->GetId());
    }
}

TEST_F(EntranceTest, TheLastMatchWinsAndMultiTargetPortalsComeLast)
{
    application.SetAppModeFlags(0x1);
    // Made before the single portals, yet chosen over them, so its kind decides and not its age.
    // Its second pair, "outdoor" and "meadow", is the one that matches.
    const GameObjectPtr multi = MultiPortal({"stable", "outdoor"}, {"", "meadow"});
    Portal("outdoor", "");
    const GameObjectPtr later = Portal("outdoor", "meadow");
    EXPECT_EQ(Enter(true, false), multi);
    GAMEOBJECTMANAGER()->RemoveObject(multi->GetId());
    EXPECT_EQ(Enter(true, false), later);

    // A location list shorter than the state list: the pair without a location matches nothing.
    const GameObjectPtr damaged = MultiPortal({"stable", "outdoor"}, {""});
    EXPECT_EQ(Enter(true, false), later);
    EXPECT_EQ(Enter(true, false), later);
    EXPECT_EQ(CountConsole(L"Portal " + std::to_wstring(damaged->GetId()) +
                           L": TARGETLOCATIONLIST is shorter than TARGETSTATELIST"),
              1)
        << "said once";

    // A remembered portal comes first; a remembered id that is no portal is dropped.
    const GameObjectPtr home = Portal("nowhere", "");
    g_remembered = home->GetId();
    EXPECT_EQ(Enter(true, false), home);
    EXPECT_EQ(CountConsole(L"invalid id @ portal selection?"), 0);
    // The actor's id belongs to a living object that is no portal. It is reported on the console,
    // and the normal search then finds the later portal.
    g_remembered = actor->GetId();
    EXPECT_EQ(Enter(true, false), later);
    EXPECT_EQ(CountConsole(L"invalid id @ portal selection?"), 1);
}

TEST_F(EntranceTest, PortalPlacementStepsOutOfTheGate)
{
    application.SetAppModeFlags(0x1);
    const GameObjectPtr portal = Portal("outdoor", "meadow");
    *portal->Vec3At(TRANSLATION) = Vec3f(300.0f, 300.0f, 0.0f);
    portal->Vec3At(ROTATION)->z = kPi; // heading pi - pi/2
    ASSERT_EQ(Enter(true, false), portal);
    // d = 3 x 20 + 50 = 110 along (cos(-pi/2), sin(-pi/2)) = (0, -1).
    EXPECT_NEAR(g_placedAt.x, 300.0f, 1e-3f);
    // The 20 is the actor's DIMENSION y and the 50 the portal's, so y becomes 300 - 110 = 190. The
    // step runs towards -y although the heading is +pi/2, because a positive heading turns towards
    // -y in this world.
    EXPECT_NEAR(g_placedAt.y, 190.0f, 1e-3f);
    EXPECT_NEAR(g_placedAt.z, 0.0f, 1e-3f);
    EXPECT_NEAR(g_heading, kPi / 2.0f, 1e-6f);
    // INDOOR was true and is cleared, since this portal is no building. The target value 2 goes
    // with it, while a building entrance gives 3.
    EXPECT_FALSE(*actor->BoolAt(INDOOR));
    EXPECT_EQ(*actor->LongAt(AISTATETARGET), 2);
    EXPECT_EQ(g_interactor, 0u) << "a gate that is not mountable";

    // A heading below 0 comes round into [0, 2 pi).
    portal->Vec3At(ROTATION)->z = 0.0f;
    // 0 - pi/2 is negative, so 2 pi is added and the heading becomes 1.5 pi.
    Enter(true, false);
    EXPECT_NEAR(g_heading, 1.5f * kPi, 1e-5f);
}

TEST_F(EntranceTest, EntrancesByNameMarkerOrActorType)
{
    const GameObjectPtr first = Entrance(L"north", L"", {});
    const GameObjectPtr marked = Entrance(L"", L"barn", {});
    const GameObjectPtr forHorses = Entrance(L"", L"", {L"dog", L"horse"});
    EXPECT_EQ(Enter(false, true, L"north"), first);
    EXPECT_EQ(Enter(false, true, L"barn"), marked);
    // A name that fits no entrance isn't an error. The search goes on by actor type and finds the
    // entrance whose list holds the actor's name, just as it does with an empty name.
    EXPECT_EQ(Enter(false, true, L"nowhere"), forHorses);
    EXPECT_EQ(Enter(false, true), forHorses);
    // Unlike a portal, an entrance takes the actor to its own spot and heading, with no step
    // outwards and no quarter turn.
    EXPECT_EQ(g_placedAt, *forHorses->Vec3At(TRANSLATION));
    EXPECT_EQ(g_heading, kPi);
    *forHorses->WStringListAt(LOCATIONENTRANCEFOR) = {L"dog"};
    EXPECT_EQ(Enter(false, true), first) << "no candidate: the first entrance";

    // A building entrance: indoors, interactor and target 3.
    const GameObjectPtr stable = Make(L"stable", {"locationentrance", "building"});
    stable->AddWString("objectname", L"stable");
    GAMEOBJECTMANAGER()->AddObject(stable);
    EXPECT_EQ(Enter(false, true, L"stable"), stable);
    EXPECT_TRUE(*actor->BoolAt(INDOOR));
    EXPECT_EQ(g_interactor, stable->GetId());
    EXPECT_EQ(*actor->LongAt(AISTATETARGET), 3);
}
