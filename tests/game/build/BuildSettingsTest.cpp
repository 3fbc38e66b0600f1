// The build system's settings, selection of catalogue entries, focus and overlay kinds.
#include "BuildFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/cursor/CursorSystemImpl.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CSnapSystemImpl.h"
#include "tools/cursorgen/CursorFileWriter.h"

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

namespace
{
// The setTerraformGridSnap hook writes this, so a test can see which grid snap state the build
// system last passed on. It is a global because the hook lambdas capture nothing, and SetUp clears
// it since globals outlive a single test.
bool g_terraformSnap = false;
// A balance, not a total: beginUndoStep adds one and endUndoStep takes one away, so zero means
// that every step begun has been ended again.
int g_undoSteps = 0;

class BuildSettingsTest : public BuildFixture
{
protected:
    void SetUp() override
    {
        BuildFixture::SetUp();
        g_terraformSnap = false;
        g_undoSteps = 0;
        BuildHooks hooks;
        hooks.setTerraformGridSnap = [](bool on) { g_terraformSnap = on; };
        hooks.beginUndoStep = []
        {
            ++g_undoSteps;
            return true;
        };
        hooks.endUndoStep = []
        {
            // Ending with no step open answers false and leaves the count at zero. A negative
            // count would cancel out a later begin and hide a step left open.
            if (g_undoSteps == 0)
            {
                return false;
            }
            --g_undoSteps;
            return true;
        };
        BuildHooks::Install(hooks);
    }
    void WriteData() override { folder.Write("init/buildsystem.ini", settings); }

    // An in-class initialiser, so the text exists before SetUp runs. The interval of 40 differs
    // from the 50 that stands when a value is refused, so reading 40 back proves that the file was
    // used.
    std::string settings = "gridsnapinterval = 40\nmousemovethreshold = 30\ngridsnapdefaultactive = 1\n"
                           "snaprotation90degree = 0\n";
};

// Only the ini text differs from the parent; hooks and counters are inherited. The file has to be
// in place before the test body runs, hence a fixture of its own rather than a change inside the
// test.
class BadIntervalTest : public BuildSettingsTest
{
protected:
    void WriteData() override { folder.Write("init/buildsystem.ini", "gridsnapinterval = 0.5\n"); }
};
} // namespace

TEST_F(BuildSettingsTest, SettingsAreReadOnlyWhereTheObjectHasThem)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    ASSERT_TRUE(build->Initialize());
    EXPECT_FLOAT_EQ(build->gridSnapInterval, 40.0f);
    EXPECT_EQ(build->mouseMoveThreshold, 30u);
    EXPECT_TRUE(build->gridSnapActive);
    EXPECT_TRUE(g_terraformSnap);
    EXPECT_FALSE(build->snapRotation90);
    // Missing keys keep their defaults.
    EXPECT_FLOAT_EQ(build->maxPathLength, 5000.0f);
    EXPECT_EQ(build->mouseMoveSpecialDelay, 3u);
    EXPECT_FALSE(build->rotateAbsolute);
}

TEST_F(BadIntervalTest, AGridFinerThanOneUnitIsRefusedAndLogged)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    ASSERT_TRUE(build->Initialize());
    // The 0.5 from the file is not clamped up to 1; the interval stays at 50. The file has no
    // gridsnapdefaultactive key either, so the terraform side is not left with its snap on.
    EXPECT_FLOAT_EQ(build->gridSnapInterval, 50.0f);
    EXPECT_FALSE(g_terraformSnap);
}

TEST_F(BuildSettingsTest, SetToolDropsTheBuildObjectWithItsDescendantsAndStopToolResetsTheMode)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    build->SetTool(L"test");
    PointAt(NiPoint3(410.0f, 420.0f, 0.0f));
    ASSERT_TRUE(build->CreateObjectFromData(L"kiosk", 0));
    const GameObjectPtr kiosk = Object(build->buildObjectId);
    ASSERT_TRUE(kiosk);
    // A copy, not a reference: the ids are still needed after SetTool has removed the kiosk that
    // owns the list.
    const std::vector<std::uint32_t> children = *kiosk->ULongListAt(CHILDIDLIST);
    ASSERT_FALSE(children.empty());
    const std::uint32_t kioskId = kiosk->GetId();
    const std::size_t before = GAMEOBJECTMANAGER()->GetObjectCount();

    build->SetTool(L"animal");
    EXPECT_EQ(build->buildFolder, L"animal");
    EXPECT_TRUE(build->toolName.empty());
    EXPECT_EQ(build->buildObjectId, 0u);
    EXPECT_FALSE(Object(kioskId));
    for (const std::uint32_t child : children)
    {
        EXPECT_FALSE(Object(child)) << child;
    }
    // The kiosk, its sign and its three attachments went.
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), before - 5);

    // Each piece of mode state is set by hand to something other than its rest value, because
    // StopTool's resets would not show on fields that are already zero. The ids 9 and 7 are mere
    // numbers; no objects are made for them here.
    SNAPSYSTEM()->startObjectId = 9;
    SNAPSYSTEM()->endSide = SnapSide::kBack;
    build->heightOffset = 40.0f;
    build->dragMode = 1;
    FOCUSSYSTEM()->AddFocusObject(7, CFocusSystemImpl::kMainList, 0);
    FOCUSSYSTEM()->SelectCell(3);
    build->BeginBuildAction();
    EXPECT_TRUE(build->StopTool());
    EXPECT_TRUE(build->buildFolder.empty());
    EXPECT_EQ(SNAPSYSTEM()->startObjectId, 0u);
    EXPECT_EQ(SNAPSYSTEM()->endSide, SnapSide::kNone);
    EXPECT_FLOAT_EQ(build->heightOffset, 0.0f);
    EXPECT_EQ(build->dragMode, 0);
    EXPECT_EQ(BuildSystemImpl::GetFocusedObject(), 0u);
    EXPECT_FALSE(FOCUSSYSTEM()->IsCellSelected());
    EXPECT_EQ(g_undoSteps, 0);
    // With nothing held it succeeds again.
    EXPECT_TRUE(build->StopTool());
}

// The camera drags the ground with the left button only while the build system is idle: a chosen
// terrain tool has no build object, and its stroke dragged the camera under the brush.
TEST_F(BuildSettingsTest, TheCameraSeesTheBuildSystemBusyWhileAToolIsChosen)
{
    // The graphics hooks are global. The current set is copied and extended, so its other hooks
    // keep working, and the untouched copy is put back at the end.
    const GraphicHooks previous = GraphicHooks::Get();
    GraphicHooks graphics = previous;
    AddBuildSystemCameraHooks(graphics);
    GraphicHooks::Install(graphics);
    BuildSystemImpl* build = BUILDSYSTEM();
    const struct
    {
        const wchar_t* folder;
        std::uint32_t buildObject;
        std::uint32_t moved;
        bool idle;
    } cases[] = {
        {L"", 0, 0, true},
        {L"terrain", 0, 0, false},
        {L"", 5, 0, false},
        {L"", 0, 6, false},
    };
    for (const auto& each : cases)
    {
        // All three fields are written for each row, so nothing carries over from the row before.
        // Each busy row sets just one of them, which shows that a folder, a build object or a
        // moved object is enough on its own.
        build->buildFolder = each.folder;
        build->buildObjectId = each.buildObject;
        build->movedObjectId = each.moved;
        EXPECT_EQ(IsBuildSystemIdle(), each.idle)
            << "folder '" << std::string(each.folder, each.folder + wcslen(each.folder)) << "', build object "
            << each.buildObject << ", moved " << each.moved;
    }
    // The ids 5 and 6 belong to no object made here, so they are cleared before teardown can act
    // on them. The loop uses EXPECT, which does not leave the function, so a failing row still
    // gets this far.
    build->buildFolder.clear();
    build->buildObjectId = 0;
    build->movedObjectId = 0;
    GraphicHooks::Install(previous);
}

TEST_F(BuildSettingsTest, EndBuildActionLeavesThePathToolsStepOpen)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    const struct
    {
        const wchar_t* tool;
        int stepsLeft;
    } cases[] = {{L"", 0},          {L"groundtool", 0}, {L"terraformtool", 0},
                 {L"fencetool", 1}, {L"waytool", 1},    {L"railtool", 1}};
    for (const auto& c : cases)
    {
        // The path tools leave their step open, so the count must start again at zero. Without
        // this the fencetool row would hand its 1 on and waytool would end at 2.
        g_undoSteps = 0;
        build->toolName = c.tool;
        build->BeginBuildAction();
        EXPECT_TRUE(build->EndBuildAction());
        // The name's length is printed because it streams into a narrow message. The lengths
        // differ within the table (0, 10, 13, 9, 7, 8), so the number still tells which row
        // failed.
        EXPECT_EQ(g_undoSteps, c.stepsLeft) << std::wstring(c.tool).size();
    }
}

TEST_F(BuildSettingsTest, TheRailToolsShowTheRailCursorOnEveryMove)
{
    // A cast folder with the standard cursor only: an id without its own file shows that one.
    CursorImage image;
    image.pixels.assign(32 * 32, 0xFF000000u);
    const std::vector<std::uint8_t> bytes = EncodeCursorFile({image});
    folder.Write("cast/cursor/standard.cur", std::string(bytes.begin(), bytes.end()));
    CursorSystemImpl* cursor = CURSORSYSTEM();
    // The cursor file is written before this call, which is given the cast folder to work with.
    ASSERT_TRUE(cursor->Initialize(nullptr, {folder.ProgramPath() + L"\\cast"}));
    BuildSystemImpl* build = BUILDSYSTEM();
    const struct
    {
        const wchar_t* tool;
        std::int32_t shown;
    } cases[] = {{L"", 2}, {L"fencetool", 2}, {L"railtool", 16}, {L"bridgewaytool", 16}};
    for (const auto& c : cases)
    {
        // Each row starts again from cursor 2. Otherwise the 16 set for railtool would still be
        // showing, and bridgewaytool would pass without having done anything.
        cursor->SetCursor(2, true);
        build->toolName = c.tool;
        build->RefreshRailMarks();
        EXPECT_EQ(cursor->currentId, c.shown) << std::wstring(c.tool).size();
    }
}

TEST_F(BuildSettingsTest, SelectBuildObjectFindsTheEntryByItsExactName)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    PointAt(NiPoint3(410.0f, 420.0f, 0.0f));
    // A fence part "road_f3" selects "road", a path entry (its tool name is taken up).
    const GameObjectPtr part = Make(L"road_f3", L"test", NiPoint3(100.0f, 100.0f, 0.0f));
    build->SelectBuildObject(part);
    EXPECT_EQ(build->buildFolder, L"test");
    EXPECT_EQ(build->toolName, L"fencetool");
    EXPECT_TRUE(build->guideVisible);

    // A gate selects the entry of its name followed by "_tool".
    build->StopTool();
    const GameObjectPtr gate = Make(L"gate", L"test", NiPoint3(100.0f, 100.0f, 0.0f));
    build->SelectBuildObject(gate);
    const GameObjectPtr preview = Object(build->buildObjectId);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->GetName(), L"gate_tool");

    // No entry of that name ("gate_tool_tool"): nothing changes.
    build->StopTool();
    const GameObjectPtr lone = Make(L"gate_tool", L"test", NiPoint3(100.0f, 100.0f, 0.0f));
    ASSERT_TRUE(lone);
    build->SelectBuildObject(lone);
    // StopTool had already emptied the folder and dropped the preview, so finding both still empty
    // means the failed lookup took up neither a folder nor a build object.
    EXPECT_TRUE(build->buildFolder.empty());
    EXPECT_EQ(build->buildObjectId, 0u);
}

TEST_F(BuildSettingsTest, FocusObjectSizesTheMarkerToTheObject)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    const GameObjectPtr bench = Make(L"bench", L"test", NiPoint3(300.0f, 300.0f, 0.0f));
    // Cells of 200: the marker is never less than half a cell.
    const struct
    {
        float x;
        float y;
        float expectedX;
        float expectedY;
    } cases[] = {{40.0f, 100.0f, 100.0f, 115.0f}, {100.0f, 300.0f, 115.0f, 315.0f}, {74.9f, 86.0f, 100.0f, 101.0f}};
    // The expected radii follow the object's dimension plus 15, with a floor of 100. So 300 gives
    // 315 and 86 gives 101, while 74.9 gives only 89.9 and is raised to 100, as is 40 with its 55.
    for (const auto& c : cases)
    {
        *bench->Vec3At(DIMENSION) = NiPoint3(c.x, c.y, 10.0f);
        build->FocusObject(bench, false, true, true);
        EXPECT_FLOAT_EQ(TERRAIN()->m_Brush.m_RadiusX, c.expectedX) << c.x;
        EXPECT_FLOAT_EQ(TERRAIN()->m_Brush.m_RadiusY, c.expectedY) << c.y;
    }
    // Second list and area list (no tool is held).
    EXPECT_EQ(BuildSystemImpl::GetFocusedObject(), bench->GetId());
    std::set<std::uint32_t> listed;
    FOCUSSYSTEM()->CollectFocusObjects(listed);
    EXPECT_EQ(listed, std::set<std::uint32_t>{bench->GetId()});
}

TEST_F(BuildSettingsTest, OverlayKindFollowsTheFoldersLastElement)
{
    const struct
    {
        const wchar_t* folder;
        int kind;
    } cases[] = {
        {L"objects\\zoo\\animal", 0}, {L"animal", 0}, {L"guidance", 3}, {L"land\\terrain", 3}, {L"separator", 2},
        {L"animal\\bench", 1},        {L"", 1}};
    // Only the text after the last backslash counts: "objects\\zoo\\animal" gives 0 like "animal"
    // alone, while "animal\\bench" is judged by "bench" and gives 1. An empty folder falls to 1 as
    // well. The kind is checked both as the return value and as the graphics system holds it.
    for (const auto& c : cases)
    {
        EXPECT_EQ(BuildSystemImpl::SetPlacementOverlayKind(c.folder), c.kind) << std::wstring(c.folder).size();
        EXPECT_EQ(GRAPHICSYSTEM()->placementOverlayKind, c.kind);
    }
}
