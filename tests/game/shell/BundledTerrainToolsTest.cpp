// The catalogue's terrain tools and the bulldozer on the bundled free-play park, with the game's
// build systems started as in a run and every tool chosen through the catalogue's own entries: a
// ground tool paints the cells under its brush and pays per cell, a height tool raises a bump and
// the plateau tool levels it again, and the bulldozer sells a placed bench back at its price and
// takes up a laid way without a booking.
#include "BundledWayTool.h"
#include "TempFolder.h"

#include "base/Application/EventData.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/TerraformBrush.h"
#include "base/terrain/TerrainHooks.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/ErrorImpl.h"
#include "game/build/BuildControllerSet.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/location/TerraformSystem.h"
#include "game/screens/GuiBuildData.h"
#include "game/screens/ScreensHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr std::int64_t kTerrainDeposit = 1000000;
const NiPoint3 kStart(3000.0f, 3000.0f, 0.0f);

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

class BundledTerrainTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
        ASSERT_TRUE(testsupport::StartBundledWayTool(4, kTerrainDeposit, kStart, way));
        build = BUILDSYSTEM();
        ScreensHooks screens;
        AddBuildSystemScreensHooks(screens);
        ScreensHooks::Install(screens);
        PointAt(kStart);
    }
    void TearDown() override
    {
        ScreensHooks::Reset();
        way = nullptr;
        testsupport::StopBundledWayTool();
    }

    static void PointAt(const NiPoint3& point)
    {
        GRAPHICSYSTEM()->mouseOnGround = true;
        GRAPHICSYSTEM()->mouseWorldPosition = point;
    }

    static float HeightAt(float x, float y)
    {
        float height = 0.0f;
        TERRAIN()->GetHeightAt(nullptr, x, y, height);
        return height;
    }

    static std::int32_t SurfaceAt(float x, float y)
    {
        const std::int32_t n = TERRAIN()->GetNumGridPoints();
        const float cell = TERRAIN()->GetCellSize();
        const std::int32_t index = static_cast<std::int32_t>(x / cell) + static_cast<std::int32_t>(y / cell) * n;
        return TERRAIN()->GetGroundGrid().Surfaces()[index].baseSurface;
    }

    static std::size_t Count(const wchar_t* name)
    {
        std::size_t count = 0;
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
        {
            count += object && object->GetName() == name && id != BUILDSYSTEM()->buildObjectId ? 1 : 0;
        }
        return count;
    }

    static std::size_t TileCount()
    {
        return static_cast<std::size_t>(
            std::count_if(GAMEOBJECTMANAGER()->GetObjects().begin(), GAMEOBJECTMANAGER()->GetObjects().end(),
                          [](const auto& entry) { return entry.second && entry.second->TestBool(WAYTILEOBJECT); }));
    }

    // The catalogue's entries of the category (a category already shown is not loaded again).
    std::vector<GuiBuildoptionsItemRecord> Entries(const std::wstring& category)
    {
        std::vector<GuiBuildoptionsItemRecord> items;
        std::set<std::wstring> categories;
        if (catalogue.GetCategory() != category)
        {
            EXPECT_TRUE(catalogue.SetCategory(category, false, false));
        }
        catalogue.CollectItems(items, categories, "", {});
        return items;
    }

    // The entry chosen in the catalogue, as its click chooses it; false when it is not listed.
    bool Choose(const std::wstring& category, const std::wstring& name)
    {
        for (const GuiBuildoptionsItemRecord& item : Entries(category))
        {
            if (item.objectName == name)
            {
                catalogue.OnItemActivated(item, nullptr);
                return true;
            }
        }
        return false;
    }

    // One press of the chosen terrain tool at the point, held for `steps` of the terraform
    // system's steps; the stroke takes `reference` as the picked height.
    static void Stroke(const NiPoint3& at, float reference, int steps = 1)
    {
        PointAt(at);
        BUILDTOOLS()->OnMouseMove(0, NiPoint3(at.x, at.y, reference), GameObjectPtr());
        TerraformSystem* terraform = TERRAFORMSYSTEM();
        terraform->BeginStroke(reference);
        terraform->SetBrushPosition(NiPoint3(at.x, at.y, reference));
        terraform->MousePressedCallback(EventData{evtKeyPress, TerraformSystem::kLeftMouseKey});
        for (int i = 0; i < steps; ++i)
        {
            terraform->MouseIsDownCallback(EventData{evtKeyRelease, TerraformSystem::kLeftMouseKey});
        }
        terraform->EndStroke();
    }

    testsupport::TempFolder folder;
    GameObjectPtr way;
    BuildSystemImpl* build = nullptr;
    GuiBuildData catalogue;
};
} // namespace

// Every entry of the terrain category is a ground or a height tool: chosen, it takes up its brush
// and not a build object; the park's area tools belong to the editor and are not listed.
TEST_F(BundledTerrainTools, EveryTerrainEntryOfTheCatalogueIsAGroundOrAHeightTool)
{
    const std::vector<GuiBuildoptionsItemRecord> items = Entries(L"terrain");
    std::set<std::wstring> names;
    for (const GuiBuildoptionsItemRecord& item : items)
    {
        names.insert(item.objectName);
    }
    for (const wchar_t* listed : {L"sand", L"grass", L"raise", L"lower", L"plateau", L"smooth", L"watertool"})
    {
        EXPECT_EQ(names.count(listed), 1u) << Narrow(listed);
    }
    EXPECT_EQ(names.count(L"setextarea"), 0u);
    EXPECT_EQ(names.count(L"setintarea"), 0u);

    for (const GuiBuildoptionsItemRecord& item : items)
    {
        SCOPED_TRACE(Narrow(item.objectName));
        catalogue.OnItemActivated(item, nullptr);
        const bool ground = build->toolName == L"groundtool";
        EXPECT_TRUE(ground || build->toolName == L"terraformtool") << Narrow(build->toolName);
        EXPECT_EQ(build->buildObjectId, 0u) << "a tool, not an object in hand";
        EXPECT_TRUE(TERRAFORMSYSTEM()->m_Active);
        const TerraformBrush& brush = TERRAIN()->m_Brush;
        EXPECT_EQ(brush.m_ToolName, item.objectName);
        EXPECT_EQ(brush.m_Kind == TerraformToolKind::kPaint, ground);
        build->StopTool();
    }
}

// Sand is painted under the brush and paid per cell; a bump raised with the height tool is
// levelled again by the plateau tool at the height of the ground around it.
TEST_F(BundledTerrainTools, TheGroundToolPaintsAndThePlateauToolLevelsABump)
{
    const NiPoint3 painted(2500.0f, 3500.0f, 0.0f);
    const std::int32_t sand = static_cast<std::int32_t>(GroundSurfaceIndex(L"sand"));
    ASSERT_NE(SurfaceAt(painted.x, painted.y), sand) << "the park has sand there already";
    ASSERT_TRUE(Choose(L"terrain", L"sand"));
    ASSERT_EQ(build->toolName, L"groundtool");
    const std::int64_t beforePaint = ECOSIM()->GetDeposit();
    Stroke(painted, HeightAt(painted.x, painted.y));
    EXPECT_EQ(SurfaceAt(painted.x, painted.y), sand);
    const std::int64_t paid = beforePaint - ECOSIM()->GetDeposit();
    EXPECT_GT(paid, 0);
    EXPECT_EQ(paid % 4, 0) << "sand costs 4 a cell";
    build->StopTool();

    const NiPoint3 bump(3500.0f, 2500.0f, 0.0f);
    const float flat = HeightAt(bump.x, bump.y);
    ASSERT_TRUE(Choose(L"terrain", L"raise"));
    ASSERT_EQ(build->toolName, L"terraformtool");
    Stroke(bump, flat, 5);
    ASSERT_GT(HeightAt(bump.x, bump.y), flat + 1.0f) << "the height tool raised nothing";
    build->StopTool();

    ASSERT_TRUE(Choose(L"terrain", L"plateau"));
    Stroke(bump, flat, 5);
    EXPECT_NEAR(HeightAt(bump.x, bump.y), flat, 1.0f);
    build->StopTool();
}

// The bulldozer of the catalogue sells a placed bench back at the price paid for it, and takes up
// a piece of laid way without booking anything.
TEST_F(BundledTerrainTools, TheBulldozerRefundsABenchAndTakesUpAWayWithoutBooking)
{
    // A way laid east from the start point.
    BuildControllerSet set;
    set.SelectForObject(way);
    ASSERT_TRUE(set.BeginDrag());
    PointAt(NiPoint3(4200.0f, 3000.0f, 0.0f));
    ASSERT_TRUE(set.Update());
    ASSERT_TRUE(set.EndDrag());
    set.Deselect();
    const std::size_t tiles = TileCount();
    ASSERT_GT(tiles, 0u);

    // A bench well away from it, paid for.
    const NiPoint3 benchAt(3000.0f, 4600.0f, 0.0f);
    PointAt(benchAt);
    build->SetTool(L"decoration");
    ASSERT_TRUE(build->CreateObjectFromData(L"parkbench", 0));
    ASSERT_TRUE(build->OnMouseMove(benchAt));
    const std::int32_t price = ECOSIM()->PurchasePrice(GAMEOBJECTMANAGER()->ObjectOrNull(build->buildObjectId));
    ASSERT_GT(price, 0);
    ASSERT_TRUE(build->PlaceObject(GameObjectPtr()));
    build->StopTool();
    ASSERT_EQ(Count(L"parkbench"), 1u);

    auto bulldoze = [this](const NiPoint3& at)
    {
        PointAt(at);
        BUILDTOOLS()->OnMouseMove(0, at, GameObjectPtr());
        build->BeginBuildAction();
        build->EndBuildAction();
    };
    ASSERT_TRUE(Choose(L"bulldozer", L"bulldozer"));
    ASSERT_EQ(build->toolName, L"bulldozertool");
    const std::int64_t beforeBench = ECOSIM()->GetDeposit();
    bulldoze(benchAt);
    EXPECT_EQ(Count(L"parkbench"), 0u);
    EXPECT_EQ(ECOSIM()->GetDeposit(), beforeBench + price);

    const std::int64_t beforeWay = ECOSIM()->GetDeposit();
    bulldoze(NiPoint3(3600.0f, 3000.0f, 0.0f));
    EXPECT_LT(TileCount(), tiles);
    EXPECT_EQ(ECOSIM()->GetDeposit(), beforeWay);
    build->StopTool();
}
