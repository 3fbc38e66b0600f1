// The doors of buildings over the small collision world (a terrain of 9 points of 100 under the
// 800 x 800 ground mesh), door types in a data folder.
#include "CollisionWorld.h"
#include "FixtureTerrain.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <string>
#include <vector>

namespace
{
// Ids handed to the recordCreatedObject hook, in call order. The hook's lambda captures nothing,
// so it writes to this global, and SetUp empties it so that one test's doors don't show up in the
// next.
std::vector<std::uint32_t> g_madeForUndo;

// Gives each test a flat mesh, two door types on disk and a hook that notes created objects. The
// tests build a house with entrance flags, run AppGameObject::CreateDoors on it, then find the
// doors again through the house's LINKEDOBJECTS.
class DoorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // First: the fixture terrain takes its own data store down again.
        ASSERT_NE(testsupport::MakeFixtureTerrain(1, 9, 100.0f), nullptr);
        ERROR();
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        // Building writes TRANSLATION, ROTATION, DIMENSION and POSITION straight after
        // CreateObject without adding them, so the variables have to be registered before any
        // object is made.
        objects.registerVariables = &AppGameObject::RegisterVariablesHook;
        GameObjectHooks::Install(objects);
        // These lines give the type of each key that the door files below use. The files are
        // written before Init is called. Both door types have the same size and differ only in
        // stairheight, so a height difference in the stairs test comes from that key.
        folder.Write("init/datatypes.ini", "door = bool\nsize = vec3float\nstairheight = float\n");
        folder.Write("init/building/door.ini", "door = 1\nsize = 20, 10, 100\n");
        folder.Write("init/building/stairdoor.ini", "door = 1\nsize = 20, 10, 100\nstairheight = 30\n");
        DataImpl* store = DATA();
        store->SetProgramFolder(folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());

        ASSERT_TRUE(testsupport::StartCollisionWorld());

        g_madeForUndo.clear();
        AppGameObjectHooks hooks;
        hooks.recordCreatedObject = [](const GameObjectPtr& object)
        {
            g_madeForUndo.push_back(object->GetId());
            return true;
        };
        AppGameObjectHooks::Install(hooks);
    }
    // The app hooks go first, so the recording lambda is out of the way while the manager is
    // emptied. Clear runs while the other singletons still stand, and the terrain and collision
    // world are taken down after them.
    void TearDown() override
    {
        AppGameObjectHooks::Reset();
        GAMEOBJECTMANAGER()->Clear();
        DestroySingletons();
        testsupport::DropFixtureTerrain();
        GameObjectHooks::Reset();
        testsupport::StopCollisionWorld();
    }

    // A building of 100 x 80 at (x, 400) facing heading 0, with the entrance sides given.
    static GameObjectPtr Building(float x, const std::vector<const char*>& sides)
    {
        // The sides are plain bool flags such as "interactorfront", and an empty list gives a
        // building without entrances. DIMENSION works as half extents here: with x = 100 the tests
        // expect the doors 100 from the centre, at 300 and 500 for a house at 400.
        GameObjectPtr building;
        GAMEOBJECTMANAGER()->CreateObject(building, L"house", L"building", 0);
        building->AddBool("building", true);
        for (const char* side : sides)
        {
            building->AddBool(side, true);
        }
        // The schema gave it its place variables already.
        *building->Vec3At(TRANSLATION) = Vec3f(x, 400.0f, 0.0f);
        *building->Vec3At(ROTATION) = Vec3f();
        *building->Vec3At(DIMENSION) = Vec3f(100.0f, 80.0f, 50.0f);
        *building->PositionAt(POSITION) = COLLISIONSYSTEM()->MeshPositionAtFloat(x, 400.0f);
        return building;
    }
    // Collects the doors in the order of the link list, which the tests rely on when they index
    // the result. Ids whose object is gone and linked objects that are not doors are skipped, so
    // an empty result means that no living door is linked, not that the list itself is empty.
    static std::vector<GameObjectPtr> Doors(const GameObjectPtr& building)
    {
        std::vector<GameObjectPtr> doors;
        for (std::uint32_t id : *building->ULongListAt(LINKEDOBJECTS))
        {
            const GameObjectPtr door = GAMEOBJECTMANAGER()->ObjectOrNull(id);
            if (door && door->TestBool(DOOR))
            {
                doors.push_back(door);
            }
        }
        return doors;
    }
    // Dereferences the variable without a check, so the object must have the key. The result is a
    // copy, and changing it leaves the object alone.
    static Vec3f At(const GameObjectPtr& object, KeyId key = TRANSLATION) { return *object->Vec3At(key); }

    testsupport::TempFolder folder;
};
} // namespace

// Covers the plain case from creation to destruction: no flag gives no door, two flags give two
// doors, and DestroyDoors leaves none linked.
TEST_F(DoorsTest, OneDoorPerEntranceSideLinkedAndRecorded)
{
    const GameObjectPtr plain = Building(400.0f, {});
    AppGameObject::CreateDoors(plain, true);
    EXPECT_TRUE(Doors(plain).empty());

    const GameObjectPtr house = Building(400.0f, {"interactorfront", "interactorback"});
    AppGameObject::CreateDoors(house, true);
    const std::vector<GameObjectPtr> doors = Doors(house);
    ASSERT_EQ(doors.size(), 2u);
    // With true as second argument each door goes to the hook once, in the same order in which it
    // is linked to the house.
    EXPECT_EQ(g_madeForUndo, (std::vector<std::uint32_t>{doors[0]->GetId(), doors[1]->GetId()}));
    for (const GameObjectPtr& door : doors)
    {
        // At the wall of its side, on the building's axis, its ends one door width either way.
        EXPECT_NEAR(std::fabs(At(door).x - 400.0f), 100.0f, 1.0f);
        EXPECT_NEAR(At(door).y, 400.0f, 1.0f);
        // The ends lie on both sides of the door's middle, so a DIMENSION x of 20 would put them
        // 40 apart.
        EXPECT_NEAR((At(door, FRONTTRANSLATION) - At(door, BACKTRANSLATION)).Length(), 2.0f * At(door, DIMENSION).x,
                    1e-3f);
        EXPECT_EQ(*door->ULongListAt(LINKEDOBJECTS), std::vector<std::uint32_t>{house->GetId()});
    }
    // The check on the distance above takes either wall, so two doors at x = 500 would pass it.
    // This line makes sure that they stand at different walls.
    EXPECT_NE(At(doors[0]).x, At(doors[1]).x);
    AppGameObject::DestroyDoors(house);
    EXPECT_TRUE(Doors(house).empty());
}

TEST_F(DoorsTest, StairsRaiseTheBackEndAndDoorListsChooseTheType)
{
    const GameObjectPtr house = Building(400.0f, {"interactorfront"});
    // The list entry is the type's path below the init folder, with a backslash and no extension.
    // It leads to stairdoor.ini, and the door's name is the last part of that path.
    house->AddStringList("doorlist", {"building\\stairdoor"});
    AppGameObject::CreateDoors(house, false);
    const std::vector<GameObjectPtr> doors = Doors(house);
    ASSERT_EQ(doors.size(), 1u);
    EXPECT_EQ(doors[0]->GetName(), L"stairdoor");
    // With false as second argument the doors are made and linked but not handed to the hook.
    EXPECT_TRUE(g_madeForUndo.empty());
    // The ground is at 0 and the stairs are 30 high, so the door's middle sits at 30 / 2 = 15 and
    // its back end 30 above its front end.
    EXPECT_NEAR(At(doors[0]).z, 15.0f, 1e-3f);
    EXPECT_NEAR(At(doors[0], BACKTRANSLATION).z - At(doors[0], FRONTTRANSLATION).z, 30.0f, 1e-3f);

    // A door type the data lacks: no door.
    const GameObjectPtr other = Building(400.0f, {"interactorfront"});
    other->AddStringList("doorlist", {"building\\nosuchdoor"});
    // Counted after the building exists, so an equal count later shows that the failed attempt
    // left no stray object in the manager, not just no link.
    const std::size_t before = GAMEOBJECTMANAGER()->GetObjectCount();
    AppGameObject::CreateDoors(other, true);
    EXPECT_TRUE(Doors(other).empty());
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), before);
}

TEST_F(DoorsTest, ASideWithoutAPlaceGetsNoDoorAndFenceGatesSitInTheirLine)
{
    // At the mesh's edge the front's place lies off the mesh; the back's is on it.
    const GameObjectPtr edge = Building(750.0f, {"interactorfront", "interactorback"});
    // The front door would stand at 750 + 100 = 850, past the mesh's edge at 800, and the back
    // door at 750 - 100 = 650. Only the back one is made, linked and recorded, and the count grows
    // by exactly one.
    const std::size_t before = GAMEOBJECTMANAGER()->GetObjectCount();
    AppGameObject::CreateDoors(edge, true);
    ASSERT_EQ(Doors(edge).size(), 1u);
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), before + 1);
    EXPECT_EQ(g_madeForUndo.size(), 1u);

    const GameObjectPtr fence = Building(400.0f, {"interactorfront", "interactorback"});
    // The fence flag switches from the building's walls to the line between its two end points.
    // They are 300 and 500 here, so the middle is 400 and half the length 100. A gate with
    // DIMENSION x of 20 would stand at 480 for the front and 320 for the back.
    fence->AddBool("fence", true);
    fence->AddVec3("backtranslation", Vec3f(300.0f, 400.0f, 0.0f));
    fence->AddVec3("fronttranslation", Vec3f(500.0f, 400.0f, 0.0f));
    AppGameObject::CreateDoors(fence, false);
    const std::vector<GameObjectPtr> gates = Doors(fence);
    ASSERT_EQ(gates.size(), 2u);
    // Half the part (100) less the door's DIMENSION x from the middle, forward for side 0, back
    // for 2.
    const float a = 100.0f - At(gates[0], DIMENSION).x;
    EXPECT_NEAR(At(gates[0]).x, 400.0f + a, 1e-3f);
    EXPECT_NEAR(At(gates[1]).x, 400.0f - a, 1e-3f);
}

TEST_F(DoorsTest, AJambsEntranceHeightIsTheGroundOneWidthAheadOfIt)
{
    // Ground at 100 from x = 500 on, at 0 before it.
    TerrainImpl* terrain = TERRAIN();
    const std::int32_t n = terrain->GetNumGridPoints();
    std::set<std::int32_t> all;
    for (std::int32_t i = 0; i < n * n; ++i)
    {
        // i % n is the column of the grid. With 9 points 100 apart, columns 5 to 8 are x = 500 to
        // 800. Heights are stored as a fraction of the terrain size, hence the division.
        terrain->GetGroundGrid().Heights()[i] = i % n >= 5 ? 100.0f / terrain->GetTerrainSize() : 0.0f;
        all.insert(i);
    }
    // The grid was written directly, so the refined heights made from it are stale until the
    // changed points are named here.
    terrain->InvalidateRefinedHeights(all);

    GameObjectPtr jamb;
    GAMEOBJECTMANAGER()->CreateObject(jamb, L"post", L"fence", 0);
    jamb->AddBool("jamb", true);
    // A start value that neither case expects, so a call that writes nothing fails the test.
    jamb->AddFloat("entranceheight", 7.0f);
    *jamb->Vec3At(TRANSLATION) = Vec3f(400.0f, 400.0f, 30.0f);
    *jamb->Vec3At(DIMENSION) = Vec3f(200.0f, 10.0f, 10.0f);
    struct Case
    {
        const char* what;
        float heading;
        float height;
    };
    // The jamb stands at x = 400 and z = 30 with a DIMENSION x of 200. Heading 0 looks at x = 600,
    // where the ground is 100, giving 100 - 30 = 70. Heading pi looks at x = 200, where it is 0,
    // giving 0 - 30 = -30.
    const Case cases[] = {
        {"facing the raised ground", 0.0f, 70.0f},
        {"its back to the raised ground", 3.14159274f, -30.0f},
    };
    for (const Case& c : cases)
    {
        jamb->Vec3At(ROTATION)->z = c.heading;
        AppGameObject::UpdateEntranceHeight(jamb);
        EXPECT_NEAR(*jamb->FloatAt(ENTRANCEHEIGHT), c.height, 1e-2f) << c.what;
    }

    // Anything else with an entrance height gets 0; without one nothing is added.
    *jamb->BoolAt(JAMB) = false;
    AppGameObject::UpdateEntranceHeight(jamb);
    EXPECT_EQ(*jamb->FloatAt(ENTRANCEHEIGHT), 0.0f);
    const GameObjectPtr house = Building(400.0f, {});
    AppGameObject::UpdateEntranceHeight(house);
    EXPECT_FALSE(house->HasFloat(ENTRANCEHEIGHT));
}
