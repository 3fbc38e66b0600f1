// A gravel path dragged across a plateau step of the bundled free-play park: the bundled way-tile
// type shows the shape of the ground in every cell, turned and lowered to fit, and the committed
// path is one undo step.
#include "BundledLevel.h"
#include "CollisionWorld.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/location/AppTerrain.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/WayObjectSystem.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numbers>

namespace
{
constexpr float kHalfCircle = std::numbers::pi_v<float>;
// The row of the park the path runs along, and its first column.
constexpr std::int32_t kPathRow = 40;
constexpr std::int32_t kPathStart = 39;

class BundledWaysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The level is made first: its maker starts and ends with no singletons alive.
        std::string text;
        std::string error;
        ASSERT_TRUE(BuildFreePlayLevelText(testsupport::BundledDataPath(), FreePlayLayout{}, text, error)) << error;
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
        AppGameObjectHooks layer;
        AddUndoSystemHooks(layer);
        AppGameObjectHooks::Install(layer);
        ASSERT_TRUE(testsupport::StartBundledData());
        // The park as its state loads it.
        ASSERT_TRUE(testsupport::LoadLevelText(text));
        ASSERT_TRUE(testsupport::StartCollisionWorld());
        ASSERT_TRUE(WAYOBJECTSYSTEM()->Initialize());
    }
    void TearDown() override
    {
        WAYOBJECTSYSTEM()->DeleteWays();
        GAMEOBJECTMANAGER()->Clear();
        AppGameObjectHooks::Reset();
        DestroySingletons();
        testsupport::StopCollisionWorld();
        testsupport::StopBundledData();
    }

    // A plateau one step high between columns 42 and 44 of the rows around the path, on level
    // ground at 50 (as the plateau tools leave it).
    static void BuildPlateau()
    {
        TerrainImpl* terrain = TERRAIN();
        const std::int32_t n = terrain->GetNumGridPoints();
        const float step = terrain->GetPlateauStepHeight();
        for (std::int32_t r = kPathRow - 2; r <= kPathRow + 3; ++r)
        {
            for (std::int32_t c = kPathStart - 2; c <= kPathStart + 8; ++c)
            {
                const bool up = c >= 42 && c <= 44;
                terrain->GetGroundGrid().Heights()[c + r * n] =
                    (50.0f + (up ? step : 0.0f)) / terrain->GetTerrainSize();
            }
        }
    }
    static std::vector<GameObjectPtr> Tiles()
    {
        std::vector<GameObjectPtr> tiles;
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
        {
            if (object->TestBool(WAYTILEOBJECT))
            {
                tiles.push_back(object);
            }
        }
        std::sort(tiles.begin(), tiles.end(),
                  [](const GameObjectPtr& a, const GameObjectPtr& b)
                  { return a->Vec3At(TRANSLATION)->x < b->Vec3At(TRANSLATION)->x; });
        return tiles;
    }

    testsupport::TempFolder folder;
};
} // namespace

TEST_F(BundledWaysTest, APathAcrossAPlateauFollowsTheStepsAndIsUndoneAsOne)
{
    const std::map<std::wstring, std::wstring> definitions(WAYOBJECTSYSTEM()->GetDefinitions().begin(),
                                                           WAYOBJECTSYSTEM()->GetDefinitions().end());
    EXPECT_EQ(definitions, (std::map<std::wstring, std::wstring>{{L"gravel", L"waytile"}}));
    GameObjectPtr path;
    GAMEOBJECTMANAGER()->CreateObject(path, L"gravelpath", L"path", 0);
    ASSERT_TRUE(path && path->HasStringList(WAYTILEOBJECTLIST));

    BuildPlateau();
    const std::int32_t n = TERRAIN()->GetNumGridPoints();
    const float step = TERRAIN()->GetPlateauStepHeight();
    std::vector<std::int32_t> cells;
    for (std::int32_t c = kPathStart; c <= kPathStart + 6; ++c)
    {
        cells.push_back(c + kPathRow * n);
    }
    // A cell of the last column starts no tile.
    cells.push_back(n - 1 + kPathRow * n);

    CUndoSystemImpl* undo = UNDOSYSTEM();
    ASSERT_TRUE(undo->BeginStep());
    WAYOBJECTSYSTEM()->BuildWays(path, cells);
    WAYOBJECTSYSTEM()->RemoveWays();
    ASSERT_TRUE(undo->EndStep());

    const std::vector<GameObjectPtr> tiles = Tiles();
    ASSERT_EQ(tiles.size(), 7u);
    struct Expected
    {
        const char* shape;
        float turn; // -1: a random quarter turn
        float z;
    };
    // Up onto the plateau (rising towards the next column: unturned, at the low corner), across
    // it, and down again (half a turn, lowered one step from the high corner to the low side).
    const Expected expected[] = {{"flat", -1, 50},        {"flat", -1, 50},        {"slope", 0, 50},
                                 {"flat", -1, 50 + step}, {"flat", -1, 50 + step}, {"slope", kHalfCircle, 50},
                                 {"flat", -1, 50}};
    for (std::size_t i = 0; i < tiles.size(); ++i)
    {
        SCOPED_TRACE(i);
        const GameObjectPtr& tile = tiles[i];
        EXPECT_EQ(tile->GetName(), L"gravel");
        EXPECT_FALSE(tile->TestBool(INVISIBLE));
        EXPECT_EQ(*tile->StringAt(MORPHSTATE), expected[i].shape);
        const std::vector<std::string>& shapes = *tile->StringListAt(GRAPHICARRAY);
        EXPECT_NE(std::find(shapes.begin(), shapes.end(), expected[i].shape), shapes.end());
        if (expected[i].turn >= 0.0f)
        {
            EXPECT_NEAR(tile->Vec3At(ROTATION)->z, expected[i].turn, 1e-5f);
        }
        EXPECT_NEAR(tile->Vec3At(TRANSLATION)->z, expected[i].z, 0.5f);
        EXPECT_NEAR(tile->Vec3At(TRANSLATION)->x, static_cast<float>(kPathStart + i) * 200.0f + 100.0f, 1e-3f);
    }

    // The plateau is levelled away: the terrain layer re-shapes the tiles on the changed cells, the
    // slopes become flat at the ground's level.
    TerrainImpl* terrain = TERRAIN();
    AppTerrain::CellSet changed;
    for (std::int32_t c = 42; c <= 44; ++c)
    {
        for (std::int32_t r = kPathRow - 2; r <= kPathRow + 3; ++r)
        {
            terrain->GetGroundGrid().Heights()[c + r * n] = 50.0f / terrain->GetTerrainSize();
            changed.insert(c + r * n);
            changed.insert(c - 1 + r * n);
        }
    }
    ASSERT_TRUE(APPTERRAIN()->NotifyCellsChanged(changed, 1));
    ASSERT_EQ(Tiles().size(), 7u);
    for (const GameObjectPtr& tile : Tiles())
    {
        EXPECT_EQ(*tile->StringAt(MORPHSTATE), "flat");
        EXPECT_NEAR(tile->Vec3At(TRANSLATION)->z, 50.0f, 0.5f);
    }

    // The whole path goes with one undo.
    ASSERT_TRUE(undo->Undo());
    EXPECT_TRUE(Tiles().empty());
}
