// The bundled stable is entered through two doors of the bundled door type, one on each long
// side, made when it is built and free of charge.
#include "BundledLevel.h"
#include "CollisionWorld.h"
#include "FixtureTerrain.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/GraphicVariables.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/FolderFileIndex.h"
#include "base/utils/Singleton.h"
#include "game/objects/AppGameObject.h"
#include "platform/win32/PathResolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class BundledStableDoorsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // First: the fixture terrain takes its own data store down again. It and the ground mesh
        // are wide enough for the stable (10 by 7 cells of 200) and the doors outside its walls.
        ASSERT_NE(testsupport::MakeFixtureTerrain(1, 17, 200.0f), nullptr);
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
        ASSERT_TRUE(testsupport::StartBundledData());
        // Sizes (DIMENSION) come from the types' "size", as in the game.
        index.folders = {L"init"};
        index.Rebuild();
        UseGraphicVariables(&index);
        ASSERT_TRUE(testsupport::StartCollisionWorld(3200));
    }
    void TearDown() override
    {
        UseGraphicVariables(nullptr);
        GAMEOBJECTMANAGER()->Clear();
        DestroySingletons();
        testsupport::DropFixtureTerrain();
        testsupport::StopBundledData();
        testsupport::StopCollisionWorld();
    }

    testsupport::TempFolder folder;
    FolderFileIndex index{win32::ToProgramPath(testsupport::BundledDataPath().string())};
};
} // namespace

TEST_F(BundledStableDoorsTest, TheStableGetsADoorOnEachLongSide)
{
    GameObjectPtr stable;
    GAMEOBJECTMANAGER()->CreateObject(stable, L"stable", L"building", 0);
    ASSERT_TRUE(stable && stable->TestBool(BUILDING));
    *stable->Vec3At(TRANSLATION) = Vec3f(1600.0f, 1600.0f, 0.0f);
    *stable->Vec3At(ROTATION) = Vec3f();
    *stable->PositionAt(POSITION) = COLLISIONSYSTEM()->MeshPositionAtFloat(1600.0f, 1600.0f);
    const Vec3f half = *stable->Vec3At(DIMENSION);
    ASSERT_GT(half.x, half.y) << "its long sides run along x";

    AppGameObject::CreateDoors(stable, false);
    std::vector<GameObjectPtr> doors;
    for (std::uint32_t id : *stable->ULongListAt(LINKEDOBJECTS))
    {
        const GameObjectPtr door = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (door && door->TestBool(DOOR))
        {
            doors.push_back(door);
        }
    }
    ASSERT_EQ(doors.size(), 2u);
    for (const GameObjectPtr& door : doors)
    {
        EXPECT_EQ(door->GetName(), L"door");
        EXPECT_EQ(door->GetFolder(), L"building");
        EXPECT_EQ(*door->LongAt(PRICE), 0) << "doors are never bought nor sold";
        EXPECT_NEAR(door->Vec3At(TRANSLATION)->x, 1600.0f, 1.0f);
        EXPECT_GE(std::fabs(door->Vec3At(TRANSLATION)->y - 1600.0f), half.y - 1.0f) << "at the wall or outside it";
    }
    EXPECT_LT((doors[0]->Vec3At(TRANSLATION)->y - 1600.0f) * (doors[1]->Vec3At(TRANSLATION)->y - 1600.0f), 0.0f)
        << "one on each long side";

    AppGameObject::DestroyDoors(stable);
    for (const GameObjectPtr& door : doors)
    {
        EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(door->GetId()));
    }
}
