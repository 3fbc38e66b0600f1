// The build tools: the tool table, selecting and ending tools, brush sizes, drags and the
// bulldozer.
#include "BuildFixture.h"
#include "TempFolder.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "game/build/BuildControllerSet.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/CPathBuildController.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/economy/EcoSimImpl.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
int g_waysCleared = 0;

class BuildToolsTest : public BuildFixture
{
protected:
    void WriteData() override
    {
        folder.Write("init/datatypes.ini", folder.Read("init/datatypes.ini") +
                                               "maxradius = float\ntooltargetlist = string_vector\n"
                                               "waytileobject = bool\n");
        folder.Write("init/terrain/raise.ini", "price = 20\nmaxradius = 500\n");
        folder.Write("init/terrain/lower.ini", "price = 20\n");
        // Two painting tools of one surface: the first by name prices it.
        folder.Write("init/terrain/aapaint.ini", "surface = sand\nprice = 7\n");
        folder.Write("init/terrain/zzpaint.ini", "surface = sand\nprice = 9\n");
        folder.Write("init/bulldozer/bulldozer.ini", "buildtool = bulldozertool\n");
        folder.Write("init/bulldozer/waysonly.ini", "buildtool = bulldozertool\ntooltargetlist = waytool\n");
        folder.Write("init/test/gravel.ini", "buildtool = waytool\ndimension = 20, 20, 1\n");
        folder.Write("init/test/keeperhome.ini", "obstacle = 1\ndimension = 40, 20, 30\nkind = staffhome\n"
                                                 "price = 200\n");
        folder.Write("init/test/dung.ini", "shit = 1\n");
        folder.Write("init/test/tile.ini", "obstacle = 0\n");
        folder.Write("init/test/turnstile.ini", "buildtool = fencetool\ngate = 1\nobstacle = 1\n");
        folder.Write("init/test/turnstile_gate.ini", "gate = 1\nobstacle = 1\nrandomdirection = 1\n");
        // Rail pieces 100 and 20 long (a linear piece costs its price per hundred of length).
        folder.Write("init/test/track.ini", "jamblessrail = 1\nobstacle = 1\ndimension = 50, 5, 5\nprice = 20\n");
        folder.Write("init/test/shorttrack.ini", "jamblessrail = 1\nobstacle = 1\ndimension = 10, 5, 5\nprice = 20\n");
    }

    void SetUp() override
    {
        BuildFixture::SetUp();
        g_waysCleared = 0;
        BuildHooks hooks;
        hooks.clearWaysUnderBrush = []
        {
            ++g_waysCleared;
            return true;
        };
        BuildHooks::Install(hooks);
        tools = BUILDTOOLS();
        ASSERT_TRUE(tools->Initialize());
        ECOSIM()->SetDeposit(10000);
    }

    template <VariableMap M> static void Put(const GameObjectPtr& o, const char* name, const VariableValue<M>& value)
    {
        if (VariableValue<M>* own = FindValue<M>(*o, KEYREGISTRY()->GetKeyId(name)))
        {
            *own = value;
        }
        else
        {
            o->AddVariable<M>(name, value);
        }
    }

    // A placed object standing fixed on the ground, colliding in the standard context.
    GameObjectPtr Fixed(const wchar_t* name, const NiPoint3& at)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, L"test", 0);
        Put<VariableMap::String>(object, "collisiontype", "standard");
        Put<VariableMap::StringList>(object, "collisioncontextadd", {"standard"});
        COLLISIONSYSTEM()->SetObjectTranslation(object, at);
        COLLISIONSYSTEM()->AddGameObject(object);
        COLLISIONSYSTEM()->FixObstacleToGround(object);
        return object;
    }

    // The terrain's brush extents.
    static std::vector<float> Extents()
    {
        const TerraformBrush& brush = TERRAIN()->m_Brush;
        return {brush.m_RadiusX, brush.m_RadiusY};
    }

    // The bulldozer of the key chosen over the point, armed as a held left button arms it.
    void Bulldoze(const wchar_t* key, const NiPoint3& at)
    {
        PointAt(at);
        EXPECT_EQ(tools->SelectTool(L"bulldozertool", L"bulldozer", key), 0u);
        TerraformBrush& brush = TERRAIN()->m_Brush;
        brush.m_CenterX = at.x;
        brush.m_CenterY = at.y;
        tools->ApplyBulldozer();
    }

    CBuildToolsImpl* tools = nullptr;
};

TEST_F(BuildToolsTest, TheTableHoldsTheTerrainAndBulldozerToolsOnceAndShutdownEmptiesIt)
{
    ASSERT_NE(tools->FindTool(L"raise"), nullptr);
    EXPECT_EQ(tools->FindTool(L"raise")->m_Kind, TerraformToolKind::kRaise);
    EXPECT_EQ(tools->FindTool(L"raise")->m_Price, 20);
    EXPECT_EQ(tools->FindTool(L"raise")->m_MaxRadiusX, 500.0f);
    ASSERT_NE(tools->FindTool(L"waysonly"), nullptr);
    EXPECT_EQ(tools->FindTool(L"waysonly")->m_Kind, TerraformToolKind::kBulldozer);
    EXPECT_EQ(tools->FindTool(L"waysonly")->m_targetList, std::vector<std::wstring>{L"waytool"});
    EXPECT_TRUE(tools->FindTool(L"bulldozer")->m_targetList.empty());
    EXPECT_EQ(tools->FindTool(L"nothing"), nullptr);
    ASSERT_NE(tools->GetControllerSet(), nullptr);
    // No rail controller exists yet.
    EXPECT_EQ(tools->GetRailController(), nullptr);
    // The start brush paints surface 4.
    EXPECT_EQ(TERRAIN()->m_Brush.m_Kind, TerraformToolKind::kPaint);
    EXPECT_EQ(TERRAIN()->m_Brush.m_Surface, 4);
    // A height tool prices no surface.
    EXPECT_EQ(tools->GetSurfacePrice(0), 0);
    ASSERT_NE(tools->FindTool(L"zzpaint"), nullptr);
    EXPECT_EQ(tools->FindTool(L"aapaint")->m_Surface, tools->FindTool(L"zzpaint")->m_Surface);
    EXPECT_EQ(tools->GetSurfacePrice(tools->FindTool(L"zzpaint")->m_Surface), 7);

    const std::size_t count = tools->GetToolTable().size();
    const BuildControllerSet* set = tools->GetControllerSet();
    EXPECT_TRUE(tools->Initialize());
    EXPECT_EQ(tools->GetToolTable().size(), count);
    EXPECT_EQ(tools->GetControllerSet(), set);

    tools->Shutdown();
    EXPECT_TRUE(tools->GetToolTable().empty());
    EXPECT_EQ(tools->GetControllerSet(), nullptr);
    EXPECT_TRUE(tools->Initialize());
    EXPECT_EQ(tools->GetToolTable().size(), count);
}

TEST_F(BuildToolsTest, TerrainToolsNeedTheirEntryAndAGroundPoint)
{
    // No entry: nothing selected on the brush.
    PointAt(NiPoint3(800.0f, 800.0f, 0.0f));
    EXPECT_EQ(tools->SelectTool(L"terraformtool", L"terrain", L"nothing"), 0u);
    EXPECT_EQ(TERRAIN()->m_Brush.m_Kind, TerraformToolKind::kPaint);
    EXPECT_EQ(tools->SelectTool(L"", L"terrain", L"raise"), 0u);
    EXPECT_TRUE(tools->currentTool.empty() || tools->currentTool == L"terraformtool");

    EXPECT_EQ(tools->SelectTool(L"terraformtool", L"terrain", L"raise"), 0u);
    EXPECT_EQ(TERRAIN()->m_Brush.m_Kind, TerraformToolKind::kRaise);
    EXPECT_EQ(tools->currentTool, L"terraformtool");
    EXPECT_EQ(tools->toolKey, L"raise");

    // Ending the tool leaves a brush that edits nothing.
    tools->EndTool();
    EXPECT_EQ(TERRAIN()->m_Brush.m_Kind, TerraformToolKind::kFootprint);
    EXPECT_TRUE(tools->currentTool.empty());
    EXPECT_TRUE(tools->toolKey.empty());
}

TEST_F(BuildToolsTest, BrushSizesAreRememberedLimitedAndStopAtHalfTheGridSpacing)
{
    PointAt(NiPoint3(800.0f, 800.0f, 0.0f));
    // A remembered 900 on a tool that allows 500.
    tools->terrainToolSize = {900.0f, 900.0f};
    tools->SelectTool(L"terraformtool", L"terrain", L"raise");
    EXPECT_EQ(Extents(), (std::vector<float>{500.0f, 500.0f}));
    EXPECT_EQ(tools->terrainToolSize, (CBuildToolsImpl::ToolSize{500.0f, 500.0f}));
    // Growing stops at the tool's largest extents.
    tools->ChangeToolSize(true);
    EXPECT_EQ(Extents(), (std::vector<float>{500.0f, 500.0f}));

    // Shrinking stops at half the grid spacing (grid points 200 apart).
    for (int i = 0; i < 12; ++i)
    {
        tools->ChangeToolSize(false);
    }
    EXPECT_EQ(Extents(), (std::vector<float>{100.0f, 100.0f}));
    EXPECT_EQ(tools->terrainToolSize, (CBuildToolsImpl::ToolSize{100.0f, 100.0f}));
    tools->ChangeToolSize(true);
    EXPECT_EQ(Extents(), (std::vector<float>{200.0f, 200.0f}));

    // The size goes with the tool family: the next terraforming tool keeps it, and so does the
    // bulldozer.
    tools->SelectTool(L"terraformtool", L"terrain", L"lower");
    EXPECT_EQ(Extents(), (std::vector<float>{200.0f, 200.0f}));
    tools->SelectTool(L"bulldozertool", L"bulldozer", L"bulldozer");
    EXPECT_EQ(Extents(), (std::vector<float>{200.0f, 200.0f}));

    // Without a tool the size keys change nothing.
    tools->EndTool();
    tools->ChangeToolSize(true);
    EXPECT_EQ(tools->terrainToolSize, (CBuildToolsImpl::ToolSize{200.0f, 200.0f}));
}

TEST_F(BuildToolsTest, TheBrushStaysSquareOrRoundAcrossTools)
{
    PointAt(NiPoint3(800.0f, 800.0f, 0.0f));
    for (const bool square : {false, true})
    {
        TERRAIN()->m_Brush.m_Rectangle = square;
        tools->SelectTool(L"bulldozertool", L"bulldozer", L"bulldozer");
        EXPECT_EQ(TERRAIN()->m_Brush.m_Rectangle, square);
        tools->SelectTool(L"terraformtool", L"terrain", L"raise");
        EXPECT_EQ(TERRAIN()->m_Brush.m_Rectangle, square);
        EXPECT_EQ(TERRAIN()->m_Brush.m_Kind, TerraformToolKind::kRaise);
    }
}

TEST_F(BuildToolsTest, TheWayToolMakesItsBuildObjectWhereThePointerIs)
{
    // No ground under the pointer and no pending start: nothing.
    EXPECT_EQ(tools->SelectTool(L"waytool", L"test", L"gravel"), 0u);

    PointAt(NiPoint3(600.0f, 400.0f, 0.0f));
    const std::uint32_t id = tools->SelectTool(L"waytool", L"test", L"gravel");
    const GameObjectPtr way = Object(id);
    ASSERT_TRUE(way);
    EXPECT_EQ(way->GetName(), L"gravel");
    EXPECT_EQ(way->Vec3At(TRANSLATION)->x, 600.0f);
    EXPECT_EQ(way->Vec3At(TRANSLATION)->y, 400.0f);
    EXPECT_EQ(tools->GetControllerSet()->GetCurrentIndex(), BuildToolIndex::kWay);

    // A pending start wins over the pointer.
    BuildSystemImpl* build = BUILDSYSTEM();
    build->pendingStart = NiPoint3(200.0f, 200.0f, 0.0f);
    build->pendingStartValid = true;
    const GameObjectPtr second = Object(tools->SelectTool(L"waytool", L"test", L"gravel"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Vec3At(TRANSLATION)->x, 200.0f);

    // A type the data does not have is logged with its folder.
    EXPECT_EQ(tools->SelectTool(L"waytool", L"test", L"vanished"), 0u);
    EXPECT_TRUE(testsupport::FileContains(folder.Path() / "log" / "error.log", "vanished in test not found"));
}

TEST_F(BuildToolsTest, FenceLikeToolsMakeTheirToolObjectAndEndingRemovesIt)
{
    PointAt(NiPoint3(600.0f, 600.0f, 0.0f));
    const std::uint32_t entry = tools->SelectTool(L"fencetool", L"test", L"road");
    ASSERT_NE(entry, 0u);
    const GameObjectPtr jamb = Object(tools->toolObjectId);
    ASSERT_TRUE(jamb);
    EXPECT_EQ(jamb->GetName(), L"road_j");
    EXPECT_NE(tools->toolObjectId, entry);
    EXPECT_EQ(jamb->Vec3At(TRANSLATION)->x, 600.0f);

    // The pointer moves the jamb and the unseen entry with it.
    tools->OnMouseMove(entry, NiPoint3(700.0f, 500.0f, 0.0f), GameObjectPtr());
    EXPECT_EQ(jamb->Vec3At(TRANSLATION)->x, 700.0f);
    EXPECT_EQ(Object(entry)->Vec3At(TRANSLATION)->y, 500.0f);

    const std::uint32_t jambId = tools->toolObjectId;
    tools->EndTool();
    EXPECT_EQ(tools->toolObjectId, 0u);
    EXPECT_FALSE(Object(jambId));
    EXPECT_FALSE(SNAPSYSTEM()->snapped);
}

TEST_F(BuildToolsTest, AGateEntryIsReplacedByItsGateTurnedOnQuarterTurnsWithGridSnap)
{
    PointAt(NiPoint3(600.0f, 600.0f, 0.0f));
    CameraAt(NiPoint3(1100.0f, 1300.0f, 500.0f));
    BUILDSYSTEM()->gridSnapActive = true;
    for (int i = 0; i < 4; ++i)
    {
        const std::uint32_t id = tools->SelectTool(L"fencetool", L"test", L"turnstile");
        const GameObjectPtr gate = Object(id);
        ASSERT_TRUE(gate);
        EXPECT_EQ(gate->GetName(), L"turnstile_gate");
        EXPECT_EQ(tools->toolObjectId, id);
        // The random heading still ends on a quarter turn.
        const float quarters = gate->Vec3At(ROTATION)->z / (kPi / 2.0f);
        EXPECT_NEAR(quarters, std::round(quarters), 1e-4f);
        tools->EndTool();
        EXPECT_FALSE(Object(id));
    }
    // Its gate type missing: nothing is made.
    EXPECT_EQ(tools->SelectTool(L"fencetool", L"test", L"gate"), 0u);
}

TEST_F(BuildToolsTest, DroppingAGateBuildObjectEndsTheToolWhoseObjectItWas)
{
    // A gate is build object and tool object at once: the build system removes it first, and
    // the build tools then end a tool whose object is already gone.
    BuildSystemImpl* build = BUILDSYSTEM();
    build->SetTool(L"test");
    PointAt(NiPoint3(600.0f, 600.0f, 0.0f));
    const std::size_t before = GAMEOBJECTMANAGER()->GetObjectCount();
    ASSERT_TRUE(build->CreateObjectFromData(L"turnstile", 0));
    ASSERT_NE(build->buildObjectId, 0u);
    EXPECT_EQ(tools->toolObjectId, build->buildObjectId);
    build->DropBuildObject(0);
    EXPECT_EQ(tools->toolObjectId, 0u);
    EXPECT_TRUE(tools->currentTool.empty());
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), before);
}

TEST_F(BuildToolsTest, AFenceEntryWithoutItsJambLeavesNoObjectBehind)
{
    PointAt(NiPoint3(600.0f, 600.0f, 0.0f));
    const std::size_t before = GAMEOBJECTMANAGER()->GetObjectCount();
    // "roa" exists, "roa_j" does not: the entry made first must not stay in the world unseen.
    EXPECT_EQ(tools->SelectTool(L"fencetool", L"test", L"roa"), 0u);
    EXPECT_EQ(tools->toolObjectId, 0u);
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), before);
    EXPECT_TRUE(testsupport::FileContains(folder.Path() / "log" / "error.log", "roa_j in test not found"));
}

TEST_F(BuildToolsTest, IsDraggingAsksForTheRailFamilyOrTheToolItself)
{
    PointAt(NiPoint3(600.0f, 400.0f, 0.0f));
    ASSERT_NE(tools->SelectTool(L"waytool", L"test", L"gravel"), 0u);
    CPathBuildController* controller = tools->GetControllerSet()->GetCurrent();
    ASSERT_NE(controller, nullptr);
    const struct
    {
        const wchar_t* current;
        bool dragging;
        bool rail;
        bool bridgeway;
    } cases[] = {
        {L"fencetool", true, true, true}, {L"catwalktool", true, true, true},  {L"bridgewaytool", true, false, true},
        {L"waytool", true, false, false}, {L"fencetool", false, false, false},
    };
    for (const auto& c : cases)
    {
        tools->currentTool = c.current;
        controller->dragStarted = c.dragging;
        EXPECT_EQ(tools->IsDragging(L"railtool"), c.rail) << c.current;
        EXPECT_EQ(tools->IsDragging(L"bridgewaytool"), c.bridgeway) << c.current;
    }
    controller->dragStarted = false;
}

TEST_F(BuildToolsTest, TheBrushFollowsThePointerOnTheGrid)
{
    PointAt(NiPoint3(800.0f, 800.0f, 0.0f));
    tools->SelectTool(L"terraformtool", L"terrain", L"raise");
    tools->OnMouseMove(0, NiPoint3(333.0f, 517.0f, 0.0f), GameObjectPtr());
    EXPECT_EQ(TERRAIN()->m_Brush.m_CenterX, 333.0f);
    EXPECT_EQ(TERRAIN()->m_Brush.m_CenterY, 517.0f);
    // With grid snap a terraforming brush moves in half cells.
    BUILDSYSTEM()->gridSnapActive = true;
    tools->OnMouseMove(0, NiPoint3(333.0f, 517.0f, 0.0f), GameObjectPtr());
    EXPECT_EQ(std::fmod(TERRAIN()->m_Brush.m_CenterX, 100.0f), 0.0f);
    EXPECT_EQ(std::fmod(TERRAIN()->m_Brush.m_CenterY, 100.0f), 0.0f);
    // A point that is not a number moves nothing.
    const float x = TERRAIN()->m_Brush.m_CenterX;
    tools->OnMouseMove(0, NiPoint3(std::nanf(""), 0.0f, 0.0f), GameObjectPtr());
    EXPECT_EQ(TERRAIN()->m_Brush.m_CenterX, x);
}

TEST_F(BuildToolsTest, TheBulldozerSellsAtThePurchasePriceAndSparesStaffHomes)
{
    CELLPARTITIONSYSTEM();
    const GameObjectPtr bench = Fixed(L"bench", NiPoint3(600.0f, 600.0f, 0.0f));
    const GameObjectPtr home = Fixed(L"keeperhome", NiPoint3(640.0f, 600.0f, 0.0f));
    const GameObjectPtr far = Fixed(L"bench", NiPoint3(1400.0f, 1400.0f, 0.0f));
    ASSERT_TRUE(bench && home && far);
    // Without a footprint the bulldozer does nothing.
    tools->ApplyBulldozer();
    EXPECT_TRUE(Object(bench->GetId()));

    const std::int64_t before = ECOSIM()->GetDeposit();
    Bulldoze(L"bulldozer", NiPoint3(600.0f, 600.0f, 0.0f));
    EXPECT_FALSE(Object(bench->GetId()));
    EXPECT_TRUE(Object(home->GetId()));
    EXPECT_TRUE(Object(far->GetId()));
    // The bench's full price of 100 comes back, not its resale value.
    EXPECT_EQ(ECOSIM()->GetDeposit(), before + 100);
    // An empty target list clears the ways too.
    EXPECT_EQ(g_waysCleared, 1);
}

TEST_F(BuildToolsTest, TheBulldozerTakesAWholeRailAndRefundsEachPieceAtItsPurchasePrice)
{
    CELLPARTITIONSYSTEM();
    // Only the first piece lies under the brush; the chain brings the others.
    const struct
    {
        const wchar_t* type;
        std::int64_t refund;
    } cases[] = {{L"track", 3 * 20}, {L"shorttrack", 3 * 4}};
    for (const auto& c : cases)
    {
        std::vector<GameObjectPtr> rail;
        for (const float x : {600.0f, 900.0f, 1200.0f})
        {
            GameObjectPtr piece = Fixed(c.type, NiPoint3(x, 600.0f, 0.0f));
            ASSERT_TRUE(piece);
            if (!rail.empty())
            {
                LinkObjectPtrs(rail.back(), piece);
            }
            rail.push_back(piece);
        }
        const std::int64_t before = ECOSIM()->GetDeposit();
        Bulldoze(L"bulldozer", NiPoint3(600.0f, 600.0f, 0.0f));
        for (const GameObjectPtr& piece : rail)
        {
            EXPECT_FALSE(Object(piece->GetId())) << c.type;
        }
        EXPECT_EQ(ECOSIM()->GetDeposit(), before + c.refund) << c.type;
        tools->EndTool();
    }
}

TEST_F(BuildToolsTest, ThePressArmsTheBulldozerAndRunsItOnceAndAMoveWithoutTheButtonTakesNothing)
{
    CELLPARTITIONSYSTEM();
    const GameObjectPtr first = Fixed(L"bench", NiPoint3(600.0f, 600.0f, 0.0f));
    const GameObjectPtr second = Fixed(L"bench", NiPoint3(1000.0f, 600.0f, 0.0f));
    PointAt(NiPoint3(600.0f, 600.0f, 0.0f));
    tools->SelectTool(L"bulldozertool", L"bulldozer", L"bulldozer");
    tools->OnMouseMove(0, NiPoint3(600.0f, 600.0f, 0.0f), GameObjectPtr());
    // Not armed: the brush only follows.
    EXPECT_TRUE(Object(first->GetId()));

    BuildSystemImpl* build = BUILDSYSTEM();
    build->BeginBuildAction();
    EXPECT_TRUE(tools->bulldozerArmed);
    EXPECT_FALSE(Object(first->GetId()));
    // Armed, but the left button is not held.
    tools->OnMouseMove(0, NiPoint3(1000.0f, 600.0f, 0.0f), GameObjectPtr());
    EXPECT_TRUE(Object(second->GetId()));
    build->EndBuildAction();
    EXPECT_FALSE(tools->bulldozerArmed);

    // Another tool's press arms nothing.
    tools->SelectTool(L"terraformtool", L"terrain", L"raise");
    build->BeginBuildAction();
    EXPECT_FALSE(tools->bulldozerArmed);
    build->EndBuildAction();
    EXPECT_TRUE(Object(second->GetId()));
}

TEST_F(BuildToolsTest, TheBulldozerRemovesLitterAndWayTilesWithoutBookingAndKeepsWaysForOtherTargets)
{
    CELLPARTITIONSYSTEM();
    const auto litter = [this](const wchar_t* name, const char* flag)
    {
        const GameObjectPtr object = Make(name, L"test", NiPoint3(600.0f, 620.0f, 0.0f));
        if (flag)
        {
            Put<VariableMap::Bool>(object, flag, true);
        }
        return object;
    };
    // A list without "waytool" takes only what it names and leaves the ways.
    tools->toolTable[L"waysonly"]->m_targetList = {L"fence"};
    const GameObjectPtr dung = litter(L"dung", nullptr);
    const GameObjectPtr tile = litter(L"tile", "waytileobject");
    const GameObjectPtr bench = Fixed(L"bench", NiPoint3(600.0f, 600.0f, 0.0f));
    const std::int64_t before = ECOSIM()->GetDeposit();
    Bulldoze(L"waysonly", NiPoint3(600.0f, 600.0f, 0.0f));
    EXPECT_FALSE(Object(dung->GetId()));
    EXPECT_TRUE(Object(tile->GetId()));
    EXPECT_TRUE(Object(bench->GetId()));
    EXPECT_EQ(g_waysCleared, 0);
    EXPECT_EQ(ECOSIM()->GetDeposit(), before);

    // With "waytool" in the list the tiles and the way ground go, unpaid.
    tools->toolTable[L"waysonly"]->m_targetList = {L"waytool"};
    Bulldoze(L"waysonly", NiPoint3(600.0f, 600.0f, 0.0f));
    EXPECT_FALSE(Object(tile->GetId()));
    EXPECT_TRUE(Object(bench->GetId()));
    EXPECT_EQ(g_waysCleared, 1);
    EXPECT_EQ(ECOSIM()->GetDeposit(), before);
}
} // namespace
