/*
 * Builds the world that the way tests run in: definition files in the test folder, object hooks, a
 * terrain and a collision world on top of the location fixture. WriteData() and ExtraTypes()
 * supply the files and the types of their keys, SetUp() brings up the rest, and TearDown() empties
 * the object manager before the fixture beneath it goes. Navigation settings outlive a single
 * test, so they are reset at both ends.
 */
#include "WayFixture.h"

#include "CollisionWorld.h"

#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/data/DataStart.h"
#include "base/terrain/TerrainImpl.h"
#include "game/ai/NavigationController.h"
#include "game/objects/AppGameObject.h"

void WayFixture::WriteData()
{
    folder.Write("init/special/way.ini", "way = 1\n");
    folder.Write("init/special/waypoint.ini", "waypoint = 1\nactor = 1\ncollisiontype = visitor\nsize = 20, 20, 40\n"
                                              "collisionradius = 10\n");
    // Way tiles: two in the listed folder "way" (one with every shape, one flat only), one in a
    // folder that is not listed.
    folder.Write("init/buildsystem.ini", "wayobjectfolderlist = way\n");
    folder.Write("init/way/gravel.ini", "waytileobject = 1\ngraphicarray = flat, slope, edgeinner, edgeouter\n");
    folder.Write("init/way/plain.ini", "waytileobject = 1\n");
    folder.Write("init/way/sign.ini", "waytileobject = 0\n");
    folder.Write("init/deco/stray.ini", "waytileobject = 1\n");
}

std::string WayFixture::ExtraTypes() const
{
    return "way = bool\nwaypoint = bool\nactor = bool\ncollisiontype = string\nsize = vec3float\n"
           "collisionradius = float\nwaytileobject = bool\n"
           "graphicarray = string_vector\nwayobjectfolderlist = string_vector\nwaytileobjectlist = string_vector\n";
}

void WayFixture::SetUp()
{
    LocationFixture::SetUp();
    GameObjectHooks::Reset();
    GameObjectHooks objects;
    AddDataStoreHooks(objects);
    AddAppGameObjectHooks(objects);
    // Both groups of hooks are gathered in one set first, so a single install covers them.
    GameObjectHooks::Install(objects);
    NavigationController::SetSettings({});
    // Cells of 200: a grid point's position (100 into its cell) lies inside the cell.
    TERRAIN()->m_WaterSimulationFailed = false;
    // A failed assertion here leaves SetUp() at once and skips the test body, but GoogleTest still
    // runs TearDown().
    ASSERT_TRUE(TERRAIN()->Initialize(1, 9, 200.0f, 1));
    ASSERT_TRUE(testsupport::StartCollisionWorld());
}

void WayFixture::TearDown()
{
    GAMEOBJECTMANAGER()->Clear();
    NavigationController::SetSettings({});
    LocationFixture::TearDown();
    testsupport::StopCollisionWorld();
}

// The pointer is empty once the object is gone, so callers that dereference it directly must pass
// the id of a live object.
GameObjectPtr WayFixture::Object(std::uint32_t id)
{
    return GAMEOBJECTMANAGER()->ObjectOrNull(id);
}
