// The park's pointer actions driven by direct calls on the bundled free-play park: what a left
// press picks or starts, the drag test that turns a held press into rotation, what the release
// places or ends, turning the object in hand, the cursor table, the size keys, deletion and the
// editor's multiple selection. The renderer's colour picker is replaced by the object the test
// puts "under the mouse".
// gtest's TEST macro would take the accessor's name.
#pragma push_macro("TEST")
#undef TEST
#include "game/shell/TestImpl.h"
#pragma pop_macro("TEST")

#include "BundledWayTool.h"
#include "TempFolder.h"

#include "base/Application/BaseApplication.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/MultiSelection.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/cursor/CursorSystemImpl.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/gui/components/Manager.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "base/utils/UtilsHooks.h"
#include "game/ai/GameActorController.h"
#include "game/build/BuildControllerSet.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/CPathBuildController.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/UserManager.h"
#include "game/location/TerraformSystem.h"
#include "game/objects/AppGameObject.h"
#include "game/screens/DialogSystem.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SelectGameObject.h"
#include "game/screens/SelectGroundCell.h"
#include "game/shell/Game.h"
#include "game/shell/TestImplPointerShared.h"
#include "platform/win32/Threads.h"
#include "tools/cursorgen/CursorFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace pointertest
{
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
const NiPoint3 kGround(3000.0f, 3000.0f, 0.0f);

EventData Timer(float time)
{
    EventData event;
    event.type = evtTimer;
    event.time = time;
    return event;
}

EventData MouseAt(std::int32_t x, std::int32_t y, float time = 0.0f)
{
    EventData event;
    event.type = evtMouseMove;
    event.value = static_cast<std::int32_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                            static_cast<std::uint32_t>(x & 0xFFFF));
    event.time = time;
    return event;
}

EventData LeftPress(std::int32_t modifier = 0)
{
    EventData event;
    event.type = evtKeyPress;
    event.key = kKeyMouseLeft;
    event.modifier = modifier;
    return event;
}

// A rail or bridge-way controller in the tools' slot: whether it can go on from its target is
// the test's, and it counts the cell marks a continuous build refreshes.
class ContinuingController : public CPathBuildController
{
public:
    ContinuingController(bool goesOn, bool dragging) : m_goesOn(goesOn) { dragStarted = dragging; }
    bool OnCursorRest(GameObjectPtr) override { return m_goesOn; }
    bool BuildPath(GameObjectPtr, std::int32_t) override { return true; }
    bool Cancel() override { return true; }
    bool Commit(GameObjectPtr) override { return false; }
    bool CanBuild(GameObjectPtr) override { return true; }
    void MarkCellsFree(GameObjectPtr) override { ++marks; }
    void MarkCellsLocked(GameObjectPtr) override { ++marks; }

    int marks = 0;

private:
    bool m_goesOn;
};

// What a frame's drawing leaves for the colour picker: the object it drew under the mouse,
// written on the render thread.
struct DrawnFrame
{
    std::uint32_t toDraw = 0;
    std::uint32_t front = 0;
};

DWORD DrawFrontObject(void* parameter)
{
    auto* frame = static_cast<DrawnFrame*>(parameter);
    frame->front = frame->toDraw;
    return 0;
}

// The game with its frame's render thread started by the test.
class FrameGame : public Game
{
public:
    using Application::StartRenderThread;
};

class PointerActions : public ::testing::Test
{
public:
    void SetUp() override
    {
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
        GameObjectPtr way;
        ASSERT_TRUE(testsupport::StartBundledWayTool(4, 1000000, kGround, way));
        AppGameObject::DestroyObject(way->GetId(), false, false, false);
        build = BUILDSYSTEM();
        build->toolName.clear();
        // After the park's start, which makes and drops an application of its own.
        game = std::make_unique<FrameGame>();
        game->gameInitialized = true;
        Be("ingame");
        savedPicker = TestImplPicking::frontObject;
        TestImplPicking::frontObject = [this](std::int32_t, std::int32_t)
        {
            ++picks;
            return underMouse;
        };
        GRAPHICSYSTEM()->mouseOnGround = true;
        GRAPHICSYSTEM()->mouseWorldPosition = kGround;
        // The program's hooks the selection and the ground click go through.
        UtilsHooks utils;
        utils.cellIndexAt = &CellPartitionCellIndexAt;
        UtilsHooks::Install(utils);
        ScreensHooks screens;
        AddBuildSystemScreensHooks(screens);
        ScreensHooks::Install(screens);
    }

    void TearDown() override
    {
        game->WaitForRenderThread();
        TestImplPicking::frontObject = savedPicker;
        ScreensHooks::Reset();
        UtilsHooks::Reset();
        game.reset();
        testsupport::StopBundledWayTool();
    }

    void Be(const std::string& state)
    {
        game->RequestState(state, true);
        game->StringStateMachine::Update();
    }

    // The event system's own view of the mouse and its left button, as a delivery sets it.
    void Deliver(const EventData& event, float time)
    {
        EVENTSYSTEM()->PushEvent(event);
        EVENTSYSTEM()->Update(time);
    }

    GameObjectPtr Make(const wchar_t* name, const wchar_t* folderName, const NiPoint3& at)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, folderName, 0);
        if (object)
        {
            COLLISIONSYSTEM()->SetObjectTranslation(object, at);
        }
        return object;
    }

    static void Link(const GameObjectPtr& a, const GameObjectPtr& b)
    {
        for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}})
        {
            from->EmplaceVariable<VariableMap::ULongList>(LINKEDOBJECTS).first->value.push_back(to->GetId());
        }
    }

    static void Flag(const GameObjectPtr& object, KeyId key)
    {
        object->EmplaceVariable<VariableMap::Bool>(key).first->value = true;
    }

    // The park bench of the catalogue in hand, its preview at the ground point.
    std::uint32_t HoldBench()
    {
        build->SetTool(L"decoration");
        EXPECT_TRUE(build->CreateObjectFromData(L"parkbench", 0));
        return build->buildObjectId;
    }

    // The rail or bridge-way tool in hand with its controller in the tools' slot, current for
    // the preview.
    ContinuingController* HoldPathTool(const wchar_t* tool, bool goesOn, bool dragging)
    {
        const GameObjectPtr preview = GAMEOBJECTMANAGER()->ObjectOrNull(HoldBench());
        build->toolName = tool;
        preview->AddVariable<VariableMap::String>("buildtool", ToNarrow(tool));
        CBuildToolsImpl* tools = BUILDTOOLS();
        tools->currentTool = tool;
        auto controller = std::make_unique<ContinuingController>(goesOn, dragging);
        ContinuingController* held = controller.get();
        tools->GetControllerSet()->SetController(BuildControllerSet::IndexOfTool(tool), std::move(controller));
        tools->GetControllerSet()->SelectForObject(preview);
        return held;
    }

    void DropPathTools()
    {
        CBuildToolsImpl* tools = BUILDTOOLS();
        tools->currentTool.clear();
        for (const BuildToolIndex slot : {BuildToolIndex::kRail, BuildToolIndex::kBridgeway})
        {
            tools->GetControllerSet()->SetController(slot, nullptr);
        }
    }

    std::size_t CountBenches() const
    {
        std::size_t count = 0;
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
        {
            count += object && object->GetName() == L"parkbench" && id != build->buildObjectId ? 1 : 0;
        }
        return count;
    }

    testsupport::TempFolder folder;
    std::unique_ptr<FrameGame> game;
    BuildSystemImpl* build = nullptr;
    TestImpl input;
    std::uint32_t underMouse = 0;
    int picks = 0;
    ContinuingController* continuing = nullptr;
    std::function<std::uint32_t(std::int32_t, std::int32_t)> savedPicker;
};

// The redirection of a click: a part selects what it belongs to, and a rail that is a gate
// selects itself.
TEST_F(PointerActions, PressSelectsWhatThePickedPartBelongsTo)
{
    const GameObjectPtr rail = Make(L"rail", L"test", kGround);
    Flag(rail, JAMBLESSRAIL);
    const GameObjectPtr building = Make(L"house", L"test", kGround);
    Flag(building, BUILDING);
    Link(rail, building);
    const GameObjectPtr pillar = Make(L"pillar", L"test", kGround);
    Flag(pillar, PILLAR);
    const GameObjectPtr pillarRail = Make(L"pillarrail", L"test", kGround);
    Flag(pillarRail, JAMBLESSRAIL);
    Link(pillar, pillarRail);
    const GameObjectPtr gate = Make(L"gaterail", L"test", kGround);
    Flag(gate, JAMBLESSRAIL);
    Flag(gate, GATE);
    Link(gate, building);
    const GameObjectPtr jamb = Make(L"jamb", L"test", kGround);
    Flag(jamb, JAMB);
    Flag(jamb, CATWALK);
    const GameObjectPtr catwalk = Make(L"catwalk", L"test", kGround);
    Flag(catwalk, CATWALK);
    Link(jamb, catwalk);
    const GameObjectPtr home = Make(L"home", L"test", kGround);
    home->EmplaceVariable<VariableMap::String>(KIND).first->value = "staffhome";
    const GameObjectPtr keeper = Make(L"keeper", L"test", kGround);
    Flag(keeper, STAFF);
    Link(home, keeper);
    const GameObjectPtr lonePillar = Make(L"lonepillar", L"test", kGround);
    Flag(lonePillar, PILLAR);

    const struct
    {
        const char* what;
        GameObjectPtr picked;
        GameObjectPtr selected;
    } cases[] = {
        {"a rail selects its building", rail, building},   {"a pillar selects its rail", pillar, pillarRail},
        {"a gate rail selects itself", gate, gate},        {"a catwalk's jamb selects the catwalk", jamb, catwalk},
        {"a staff home selects its keeper", home, keeper}, {"a pillar without rail stays", lonePillar, lonePillar},
    };
    for (const auto& c : cases)
    {
        underMouse = c.picked->GetId();
        EXPECT_FALSE(input.OnMouseLPress(LeftPress())) << c.what;
        EXPECT_EQ(GetSelectedObjectId(), c.selected->GetId()) << c.what;
        EXPECT_TRUE(input.IsLeftButtonHeld()) << c.what;
        input.OnMouseLRelease(LeftPress());
    }
}

// The first checks of a press, and the ground click in the park and in the main menu.
TEST_F(PointerActions, PressChecksComeFirstAndTheGroundClickWorksOnlyInThePark)
{
    // Not started: nothing at all.
    game->gameInitialized = false;
    input.OnMouseLPress(LeftPress());
    EXPECT_EQ(picks, 0);
    EXPECT_FALSE(input.IsLeftButtonHeld());
    game->gameInitialized = true;

    // The GUI hidden: the click only shows it again.
    gui::GUIMANAGER()->guiEnabled = false;
    input.OnMouseLPress(LeftPress());
    EXPECT_TRUE(gui::GUIMANAGER()->guiEnabled);
    EXPECT_EQ(picks, 0);
    EXPECT_FALSE(input.IsLeftButtonHeld());

    // Moving an influence area: the press only ends it.
    build->dragMode = 2;
    input.OnMouseLPress(LeftPress());
    EXPECT_EQ(build->dragMode, 0);
    EXPECT_EQ(picks, 0);
    input.OnMouseLRelease(LeftPress());

    // A Ctrl+click without an editor dialog is not taken and picks nothing.
    EXPECT_FALSE(input.OnMouseLPress(LeftPress(0x11)));
    EXPECT_FALSE(input.MultiSelect(LeftPress(0x11)));
    EXPECT_EQ(picks, 0);

    // Nothing under the mouse in the park: the cell under the ground point is marked and the
    // information screen shows it.
    GuiObjectInfo* info = GUIOBJECTINFO();
    underMouse = 0;
    input.OnMouseLPress(LeftPress());
    EXPECT_EQ(picks, 1);
    EXPECT_TRUE(FOCUSSYSTEM()->IsCellSelected());
    EXPECT_EQ(info->terrainCell, WorldPositionToCell(kGround.x, kGround.y, TERRAIN(), true, false));
    EXPECT_GE(info->terrainCell, 0);
    input.OnMouseLRelease(LeftPress());
    info->terrainCell = -1;

    // A picked id whose object is gone counts as nothing; in the main menu nothing happens.
    Be("mainmenu");
    underMouse = 987654;
    input.OnMouseLPress(LeftPress());
    EXPECT_EQ(picks, 2);
    EXPECT_FALSE(FOCUSSYSTEM()->IsCellSelected());
    EXPECT_EQ(info->terrainCell, -1);
    EXPECT_EQ(GetSelectedObjectId(), 0u);
    DeleteSingleton<GuiObjectInfo>();
}

// Tools on the press: the plateau level tool starts a terrain stroke state, the stroke tools
// start their stroke at the ground point, every other tool waits for the release. No pick.
TEST_F(PointerActions, PressWithAToolStartsStrokesOrWaits)
{
    const struct
    {
        const wchar_t* tool;
        std::int32_t brushKind;
        std::int32_t state;
        bool stroke;
    } cases[] = {
        {L"terraformtool", TerraformToolKind::kPlateauLevel, 4, true},
        {L"terraformtool", TerraformToolKind::kRaise, 0, true},
        {L"groundtool", TerraformToolKind::kPaint, 0, true},
        {L"bulldozertool", TerraformToolKind::kBulldozer, 0, true},
        {L"waytool", TerraformToolKind::kPaint, 0, false},
    };
    EVENTSYSTEM()->PushEvent(MouseAt(321, 123));
    EVENTSYSTEM()->Update(0.0f);
    for (const auto& c : cases)
    {
        build->buildFolder = L"guidance";
        build->toolName = c.tool;
        TERRAIN()->m_Brush.m_Kind = c.brushKind;
        TerraformSystem* terraform = TERRAFORMSYSTEM();
        terraform->m_PressMouseX = 0;
        input.OnMouseLPress(LeftPress());
        EXPECT_EQ(build->dragMode, c.state) << static_cast<int>(c.brushKind);
        EXPECT_EQ(terraform->m_PressMouseX, c.stroke ? 321 : 0) << static_cast<int>(c.brushKind);
        build->dragMode = 0;
        build->toolName.clear();
        build->buildFolder.clear();
    }
    EXPECT_EQ(picks, 0);
}

// The terrain stroke of the plateau tool: a pointer move marks the stroke as moved and keeps
// the new position; staying on the same pixel does not.
TEST_F(PointerActions, TerrainStrokeNotesThePointerMoves)
{
    build->buildFolder = L"guidance";
    build->toolName = L"terraformtool";
    TERRAIN()->m_Brush.m_Kind = TerraformToolKind::kPlateauLevel;
    Deliver(MouseAt(40, 50), 1.0f);
    input.OnMouseLPress(LeftPress());
    ASSERT_EQ(build->dragMode, 4);
    TerraformSystem* terraform = TERRAFORMSYSTEM();
    terraform->m_MouseMoved = false;
    input.OnMouseMove(Timer(1.02f));
    EXPECT_FALSE(terraform->m_MouseMoved) << "the same pixel";
    Deliver(MouseAt(44, 50), 1.04f);
    input.OnMouseMove(Timer(1.04f));
    EXPECT_TRUE(terraform->m_MouseMoved);
    EXPECT_EQ(terraform->m_MouseX, 44);
    input.OnMouseLRelease(LeftPress());
    EXPECT_EQ(build->dragMode, 0);
    build->toolName.clear();
    build->buildFolder.clear();
}

struct DragCase
{
    const char* what;
    std::function<void(PointerActions&)> setup;
    std::int32_t stepPixels;
    float timeScale;
    std::int32_t expectedState;
    // The window loses the focus right after the press (the held keys are forgotten).
    bool loseFocus = false;
};

// The drag test: a held press that moved mouse-move-threshold pixels (counted from the press
// point, steps of one pixel not counted) for longer than the special delay of ticks turns into
// rotation; strokes and laid paths never do, a fence only with a gate in hand. The rail and
// bridge-way tools build on continuously instead, only while their drag runs and their
// controller can go on from its target.
TEST_F(PointerActions, HeldPressTurnsIntoRotationPastThresholdAndDelay)
{
    const auto bench = [](PointerActions& t) { t.HoldBench(); };
    const auto tool = [](const wchar_t* name)
    {
        return [name](PointerActions& t)
        {
            t.HoldBench();
            t.build->toolName = name;
        };
    };
    const auto fenceWith = [](bool gate)
    {
        return [gate](PointerActions& t)
        {
            const std::uint32_t id = t.HoldBench();
            t.build->toolName = L"fencetool";
            if (gate)
            {
                Flag(GAMEOBJECTMANAGER()->ObjectOrNull(id), GATE);
            }
        };
    };
    const auto pathTool = [](const wchar_t* name, bool goesOn, bool dragging)
    { return [=](PointerActions& t) { t.continuing = t.HoldPathTool(name, goesOn, dragging); }; };
    const DragCase cases[] = {
        {"a bench dragged", bench, 6, 1.0f, 1},
        {"steps of one pixel count nothing", bench, 1, 1.0f, 0},
        {"double speed halves the held time", bench, 6, 2.0f, 0},
        {"a stopped clock counts time unscaled", bench, 6, 0.0f, 1},
        {"the way tool lays its own drag", tool(L"waytool"), 6, 1.0f, 0},
        {"the ground tool strokes", tool(L"groundtool"), 6, 1.0f, 0},
        {"a fence part is not turned", fenceWith(false), 6, 1.0f, 0},
        {"a gate is", fenceWith(true), 6, 1.0f, 1},
        {"a rail has no controller to go on with", tool(L"railtool"), 6, 1.0f, 0},
        {"a rail whose controller goes on", pathTool(L"railtool", true, true), 6, 1.0f, 3},
        {"a bridge way whose controller goes on", pathTool(L"bridgewaytool", true, true), 6, 1.0f, 3},
        {"a rail whose end is caught", pathTool(L"railtool", false, true), 6, 1.0f, 0},
        {"a rail whose drag has not begun", pathTool(L"railtool", true, false), 6, 1.0f, 0},
        {"a rail held still", pathTool(L"railtool", true, true), 1, 1.0f, 0},
        {"a press held across a focus loss", bench, 6, 1.0f, 0, true},
    };
    for (const DragCase& c : cases)
    {
        c.setup(*this);
        game->SetTimeScale(c.timeScale);
        float time = 1.0f;
        Deliver(MouseAt(100, 100), time);
        Deliver(LeftPress(), time);
        input.OnMouseLPress(LeftPress());
        if (c.loseFocus)
        {
            EVENTSYSTEM()->ClearHeldKeys();
        }
        // Samples 0.02 s apart: the fifth is the first past 3 ticks of held time.
        for (int sample = 0; sample < 5; ++sample)
        {
            time += 0.02f;
            Deliver(MouseAt(100 + c.stepPixels * sample, 100), time);
            input.OnMouseMove(Timer(time));
        }
        EXPECT_EQ(build->dragMode, c.expectedState) << c.what;
        if (c.expectedState == 3)
        {
            // Building on refreshes the drag's cell marks on every move.
            const int marks = continuing->marks;
            input.OnMouseMove(Timer(time + 0.02f));
            EXPECT_EQ(continuing->marks, marks + 1) << c.what;
        }
        const std::size_t before = CountBenches();
        EventData release = LeftPress();
        release.type = evtKeyRelease;
        Deliver(release, time);
        input.OnMouseLRelease(release);
        EXPECT_EQ(build->dragMode, 0) << c.what;
        if (c.expectedState != 0)
        {
            EXPECT_EQ(CountBenches(), before) << c.what << ": the release after the drag places nothing";
        }
        build->StopTool();
        DropPathTools();
        continuing = nullptr;
    }
    game->SetTimeScale(1.0f);
}

// The preview follows the ground point while the button is up, stays while a press is held
// (that is the drag's), and the snapped cursor point is written for the other tools.
TEST_F(PointerActions, PreviewFollowsThePointerOnlyWhileTheButtonIsUp)
{
    const GameObjectPtr bench = GAMEOBJECTMANAGER()->ObjectOrNull(HoldBench());
    ASSERT_TRUE(bench);
    const NiPoint3 to(kGround.x + 612.0f, kGround.y + 388.0f, 0.0f);
    GRAPHICSYSTEM()->mouseWorldPosition = to;
    input.OnMouseMove(Timer(1.0f));
    EXPECT_NEAR(bench->Vec3At(TRANSLATION)->x, to.x, 60.0f);
    EXPECT_NEAR(bench->Vec3At(TRANSLATION)->y, to.y, 60.0f);
    EXPECT_FLOAT_EQ(GRAPHICSYSTEM()->mouseWorldPositionGrid.x, kGround.x + 600.0f);
    EXPECT_FLOAT_EQ(GRAPHICSYSTEM()->mouseWorldPositionGrid.y, kGround.y + 400.0f);

    const Vec3f before = *bench->Vec3At(TRANSLATION);
    Deliver(LeftPress(), 1.05f);
    input.OnMouseLPress(LeftPress());
    GRAPHICSYSTEM()->mouseWorldPosition = NiPoint3(kGround.x - 900.0f, kGround.y, 0.0f);
    input.OnMouseMove(Timer(1.1f));
    EXPECT_FLOAT_EQ(bench->Vec3At(TRANSLATION)->x, before.x);
    // The window lost the focus while the button was down: the release never comes, and the
    // preview follows again rather than waiting for the next click to place it where it hung.
    EVENTSYSTEM()->ClearHeldKeys();
    input.OnMouseMove(Timer(1.15f));
    EXPECT_FALSE(input.IsLeftButtonHeld());
    EXPECT_NEAR(bench->Vec3At(TRANSLATION)->x, kGround.x - 900.0f, 60.0f);
    // Off the ground nothing follows.
    input.OnMouseLRelease(LeftPress());
    HoldBench();
    const GameObjectPtr next = GAMEOBJECTMANAGER()->ObjectOrNull(build->buildObjectId);
    ASSERT_TRUE(next);
    const Vec3f resting = *next->Vec3At(TRANSLATION);
    GRAPHICSYSTEM()->mouseOnGround = false;
    GRAPHICSYSTEM()->mouseWorldPosition = NiPoint3(-1e9f, -1e9f, 0.0f);
    input.OnMouseMove(Timer(1.2f));
    EXPECT_FLOAT_EQ(next->Vec3At(TRANSLATION)->x, resting.x);
}

// An object held by a grip hangs at its grip height: the pointer's ground point is picked again
// with that offset (no camera in the test, so that pick finds no ground and the preview stays);
// a grip height of 0 keeps the plain ground point.
TEST_F(PointerActions, GripHeightPicksTheGroundPointAgain)
{
    const struct
    {
        const char* what;
        bool grip;
        float height;
        const wchar_t* tool;
        bool follows;
    } cases[] = {
        {"no grip", false, 0.0f, L"", true},
        {"a grip of 0", true, 0.0f, L"", true},
        {"a grip", true, 50.0f, L"", false},
    };
    float x = kGround.x;
    for (const auto& c : cases)
    {
        const GameObjectPtr bench = GAMEOBJECTMANAGER()->ObjectOrNull(HoldBench());
        ASSERT_TRUE(bench) << c.what;
        if (c.grip)
        {
            bench->EmplaceVariable<VariableMap::Float>(GRIPHEIGHT).first->value = c.height;
        }
        build->toolName = c.tool;
        x += 800.0f;
        GRAPHICSYSTEM()->mouseWorldPosition = NiPoint3(x, kGround.y, 0.0f);
        input.OnMouseMove(Timer(1.0f));
        EXPECT_EQ(std::fabs(bench->Vec3At(TRANSLATION)->x - x) < 60.0f, c.follows) << c.what;
        build->StopTool();
    }
}

// Moving the focused object's influence area: it follows the ground point, its staff member
// forgets the old scan centre, and the next press only ends the move.
TEST_F(PointerActions, InfluenceAreaFollowsThePointerUntilTheNextPress)
{
    const GameObjectPtr hut = Make(L"hut", L"test", kGround);
    hut->EmplaceVariable<VariableMap::Vec3>(INFLUENCEOFFSET).first->value = Vec3f{0.0f, 0.0f, 0.0f};
    hut->EmplaceVariable<VariableMap::Vec3>(MAXINFLUENCEOFFSET).first->value = Vec3f{5000.0f, 5000.0f, 0.0f};
    hut->EmplaceVariable<VariableMap::Float>(INFLUENCERADIUS).first->value = 400.0f;
    const GameObjectPtr keeper = Make(L"keeper", L"test", kGround);
    Flag(keeper, STAFF);
    keeper->EmplaceVariable<VariableMap::Int>(OBJECTSCANCENTER).first->value = 77;
    Link(hut, keeper);
    FOCUSSYSTEM()->AddFocusObject(hut->GetId(), CFocusSystemImpl::kMainList, 0);
    ASSERT_EQ(FOCUSSYSTEM()->GetFirstFocusObject(), hut->GetId());

    build->dragMode = 2;
    GRAPHICSYSTEM()->mouseWorldPosition = NiPoint3(kGround.x + 1000.0f, kGround.y, 0.0f);
    input.OnMouseMove(Timer(1.0f));
    EXPECT_GT(hut->Vec3At(INFLUENCEOFFSET)->x, 100.0f);
    EXPECT_EQ(*keeper->IntAt(OBJECTSCANCENTER), -1);
    EXPECT_EQ(build->dragMode, 2);

    underMouse = keeper->GetId();
    input.OnMouseLPress(LeftPress());
    EXPECT_EQ(build->dragMode, 0);
    EXPECT_EQ(picks, 0) << "the press only ends the move";
    input.OnMouseLRelease(LeftPress());
    FOCUSSYSTEM()->ClearFocus();
}

// The release by state: a rotation of an object in hand ends (it stays in hand); otherwise a
// held object goes down; a tool places unless it rotated or built continuously.
TEST_F(PointerActions, ReleasePlacesDropsOrOnlyEndsTheMouseAction)
{
    // A release without a press: nothing in hand, nothing happens.
    input.OnMouseLRelease(LeftPress());
    EXPECT_EQ(CountBenches(), 0u);

    HoldBench();
    // A release whose press never reached the park (a click on a GUI window, or the click that
    // only brought the hidden GUI back) places nothing.
    input.OnMouseLRelease(LeftPress());
    EXPECT_EQ(CountBenches(), 0u) << "a press the GUI took";
    gui::GUIMANAGER()->guiEnabled = false;
    input.OnMouseLPress(LeftPress());
    ASSERT_TRUE(gui::GUIMANAGER()->guiEnabled);
    input.OnMouseLRelease(LeftPress());
    EXPECT_EQ(CountBenches(), 0u) << "the click that showed the GUI";

    for (std::int32_t state : {1, 3})
    {
        build->dragMode = state;
        input.OnMouseLPress(LeftPress());
        input.OnMouseLRelease(LeftPress());
        EXPECT_EQ(build->dragMode, 0);
        EXPECT_EQ(CountBenches(), 0u) << state;
    }
    input.OnMouseLPress(LeftPress());
    input.OnMouseLRelease(LeftPress());
    ASSERT_EQ(CountBenches(), 1u) << "a click places";
    build->StopTool();

    const GameObjectPtr held = Make(L"parkbench", L"decoration", NiPoint3(3400.0f, 3400.0f, 0.0f));
    build->movedObjectId = held->GetId();
    input.OnMouseLRelease(LeftPress());
    EXPECT_EQ(build->movedObjectId, held->GetId()) << "no press, nothing put down";
    build->dragMode = 1;
    input.OnMouseLPress(LeftPress());
    input.OnMouseLRelease(LeftPress());
    EXPECT_EQ(build->movedObjectId, held->GetId()) << "the rotation ends, the object stays in hand";
    input.OnMouseLPress(LeftPress());
    input.OnMouseLRelease(LeftPress());
    EXPECT_EQ(build->movedObjectId, 0u) << "put down";
}

// A cast folder with the standard cursor only: every id shows that one.
void StartCursors(const testsupport::TempFolder& folder)
{
    CursorImage image;
    image.pixels.assign(32 * 32, 0xFF000000u);
    const std::vector<std::uint8_t> bytes = EncodeCursorFile({image});
    folder.Write("cast/cursor/standard.cur", std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(CURSORSYSTEM()->Initialize(nullptr, {folder.ProgramPath() + L"\\cast"}));
}

// Turning the object in hand: towards the pointer (a gate a quarter turn further), by the mouse's
// larger move at 0.04 radians a pixel, and by the rotate key a quarter turn, half a turn while
// snapped.
TEST_F(PointerActions, RotationFollowsTheMouseOrTheRotateKey)
{
    StartCursors(folder);
    const GameObjectPtr bench = GAMEOBJECTMANAGER()->ObjectOrNull(HoldBench());
    ASSERT_TRUE(bench);
    const Vec3f at = *bench->Vec3At(TRANSLATION);
    build->dragMode = 1;
    build->rotateAbsolute = true;
    const NiPoint3 pointer(at.x + 300.0f, at.y + 300.0f, 0.0f);
    GRAPHICSYSTEM()->mouseWorldPosition = pointer;
    input.RotateBuildObject(MouseAt(0, 0));
    const float towards = HeadingAngle(pointer, NiPoint3(at.x, at.y, at.z));
    EXPECT_NEAR(build->rotationAngle, towards, 1e-4f);
    Flag(bench, GATE);
    input.RotateBuildObject(MouseAt(0, 0));
    EXPECT_NEAR(build->rotationAngle, std::fmod(towards + kHalfPi, 2.0f * std::numbers::pi_v<float>), 1e-4f);
    EXPECT_EQ(CURSORSYSTEM()->currentId, 12);

    build->rotateAbsolute = false;
    build->rotationAngle = 1.0f;
    // Before the game's start a mouse move turns nothing.
    game->gameInitialized = false;
    input.RotateBuildObject(MouseAt(100, 100));
    input.RotateBuildObject(MouseAt(150, 100));
    game->gameInitialized = true;
    EXPECT_FLOAT_EQ(build->rotationAngle, 1.0f) << "not started";
    input.RotateBuildObject(MouseAt(100, 100));
    EXPECT_FLOAT_EQ(build->rotationAngle, 1.0f) << "the first move takes the reference only";
    input.RotateBuildObject(MouseAt(110, 97));
    EXPECT_NEAR(build->rotationAngle, 1.4f, 1e-5f) << "along x";
    input.RotateBuildObject(MouseAt(108, 92));
    EXPECT_NEAR(build->rotationAngle, 1.2f, 1e-5f) << "along y";

    build->dragMode = 0;
    build->rotationAngle = 0.0f;
    input.RotateBuildObjectStep(EventData{});
    EXPECT_NEAR(build->rotationAngle, kHalfPi, 1e-5f);
    SNAPSYSTEM()->snapped = true;
    input.RotateBuildObjectStep(EventData{});
    EXPECT_NEAR(build->rotationAngle, 3.0f * kHalfPi, 1e-5f);
    SNAPSYSTEM()->snapped = false;
}

TEST_F(PointerActions, CursorFollowsTheMouseAction)
{
    StartCursors(folder);
    const struct
    {
        std::int32_t state;
        const wchar_t* folder;
        const wchar_t* tool;
        bool moved;
        std::int32_t cursor;
    } cases[] = {
        {1, L"", L"", false, 12},
        {3, L"guidance", L"railtool", false, 16},
        {2, L"", L"", false, 2},
        {4, L"", L"", false, 2},
        {0, L"guidance", L"waytool", false, 2},
        {0, L"decoration", L"", false, 19},
        {0, L"", L"", true, 19},
        {0, L"", L"", false, 2},
    };
    for (const auto& c : cases)
    {
        build->dragMode = c.state;
        build->buildFolder = c.folder;
        build->toolName = c.tool;
        build->movedObjectId = c.moved ? 1 : 0;
        CURSORSYSTEM()->currentId = -1;
        input.UpdateMouseCursor(Timer(0.0f));
        EXPECT_EQ(CURSORSYSTEM()->currentId, c.cursor) << c.state << " " << c.moved;
    }
    // Over the GUI the GUI chooses.
    gui::GUIMANAGER()->mouseOverGui = true;
    CURSORSYSTEM()->currentId = -1;
    input.UpdateMouseCursor(Timer(0.0f));
    EXPECT_EQ(CURSORSYSTEM()->currentId, -1);
    gui::GUIMANAGER()->mouseOverGui = false;
    // A camera turned by the mouse keeps its own cursor.
    const GameObjectPtr camera = Make(L"camera", L"test", kGround);
    Flag(camera, ROTATEMODE);
    const std::uint32_t savedMaster = CAMERASYSTEM()->m_masterId;
    CAMERASYSTEM()->SetMaster(camera->GetId());
    input.UpdateMouseCursor(Timer(0.0f));
    EXPECT_EQ(CURSORSYSTEM()->currentId, -1);
    CAMERASYSTEM()->SetMaster(savedMaster);
    build->movedObjectId = 0;
}

// The size keys: Shift only the width, Ctrl only the height, the plain key both; each step is
// two terrain cells onto the middle of a cell pair, and the radius follows the larger side.
TEST_F(PointerActions, SizeKeysChangeTheirSideOfTheInfluenceRectangle)
{
    const GameObjectPtr keeper = Make(L"keeper", L"test", kGround);
    Flag(keeper, STAFF);
    for (KeyId key : {INFLUENCERADIUS, INFLUENCERECTWIDTH, INFLUENCERECTHEIGHT})
    {
        keeper->EmplaceVariable<VariableMap::Float>(key).first->value = 400.0f;
    }
    keeper->EmplaceVariable<VariableMap::Float>(MAXINFLUENCERADIUS).first->value = 2000.0f;
    build->buildObjectId = keeper->GetId();
    const auto cell = static_cast<float>(static_cast<std::int64_t>(TERRAIN()->GetCellSize()));
    const float grown = std::floor((400.0f + 2.0f * cell) / (2.0f * cell)) * 2.0f * cell + cell;

    input.IncBuildSizeWidth(EventData{});
    EXPECT_FLOAT_EQ(GetInfluenceRectWidth(keeper), grown);
    EXPECT_FLOAT_EQ(GetInfluenceRectHeight(keeper), 400.0f);
    input.DecBuildSizeWidth(EventData{});
    input.IncBuildSizeHeight(EventData{});
    EXPECT_FLOAT_EQ(GetInfluenceRectHeight(keeper), grown);
    EXPECT_FLOAT_EQ(GetInfluenceRadius(keeper), grown);
    input.DecBuildSizeHeight(EventData{});
    const float width = GetInfluenceRectWidth(keeper);
    const float height = GetInfluenceRectHeight(keeper);
    input.IncBuildSize(EventData{});
    EXPECT_GT(GetInfluenceRectWidth(keeper), width);
    EXPECT_GT(GetInfluenceRectHeight(keeper), height);
    build->buildObjectId = 0;
}

// Delete sells and removes the focused object; nothing before the game's start.
TEST_F(PointerActions, DeleteRemovesTheFocusedObject)
{
    HoldBench();
    input.OnMouseLPress(LeftPress());
    input.OnMouseLRelease(LeftPress());
    build->StopTool();
    ASSERT_EQ(CountBenches(), 1u);
    std::uint32_t placed = 0;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        placed = object && object->GetName() == L"parkbench" ? id : placed;
    }
    // Selected by clicking it.
    underMouse = placed;
    input.OnMouseLPress(LeftPress());
    input.OnMouseLRelease(LeftPress());
    ASSERT_EQ(GetSelectedObjectId(), placed);
    game->gameInitialized = false;
    input.Delete(EventData{});
    EXPECT_EQ(CountBenches(), 1u);
    game->gameInitialized = true;
    input.Delete(EventData{});
    EXPECT_EQ(CountBenches(), 0u);
}

// The bench's road in the park: turned a quarter with R in hand, placed by a click and paid for,
// selected by a click on it, deleted (sold back) with Delete, and brought back by Ctrl+Z where it
// stood, turned as it was, paid for again.
TEST_F(PointerActions, ABenchDeletedWithDeleteComesBackWithUndoAsItStood)
{
    HoldBench();
    const float start = build->rotationAngle;
    input.RotateBuildObjectStep(EventData{});
    const float heading = build->rotationAngle;
    EXPECT_NEAR(std::remainder(heading - start, 2.0f * std::numbers::pi_v<float>), kHalfPi, 1e-5f);
    const std::int64_t beforePlace = ECOSIM()->GetDeposit();
    input.OnMouseLPress(LeftPress());
    input.OnMouseLRelease(LeftPress());
    build->StopTool();
    ASSERT_EQ(CountBenches(), 1u);
    const auto placedBench = []
    {
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
        {
            if (object && object->GetName() == L"parkbench")
            {
                return object;
            }
        }
        return GameObjectPtr();
    };
    const GameObjectPtr placed = placedBench();
    ASSERT_TRUE(placed);
    const Vec3f at = *placed->Vec3At(TRANSLATION);
    const auto sameHeading = [](float a, float b)
    { return std::fabs(std::remainder(a - b, 2.0f * std::numbers::pi_v<float>)) < 1e-4f; };
    EXPECT_TRUE(sameHeading(BuildSystemImpl::GetRotationZ(placed), heading));
    const std::int64_t afterPlace = ECOSIM()->GetDeposit();
    EXPECT_LT(afterPlace, beforePlace);

    underMouse = placed->GetId();
    input.OnMouseLPress(LeftPress());
    input.OnMouseLRelease(LeftPress());
    ASSERT_EQ(GetSelectedObjectId(), placed->GetId());
    underMouse = 0;
    input.Delete(EventData{});
    ASSERT_EQ(CountBenches(), 0u);
    EXPECT_GT(ECOSIM()->GetDeposit(), afterPlace) << "sold back";

    EventData ctrlZ;
    ctrlZ.type = evtKeyPress;
    ctrlZ.key = 90;
    EXPECT_FALSE(input.Undo(ctrlZ)) << "the key goes on to other listeners";
    ASSERT_EQ(CountBenches(), 1u);
    const GameObjectPtr back = placedBench();
    ASSERT_TRUE(back);
    const Vec3f backAt = *back->Vec3At(TRANSLATION);
    EXPECT_FLOAT_EQ(backAt.x, at.x);
    EXPECT_FLOAT_EQ(backAt.y, at.y);
    EXPECT_FLOAT_EQ(backAt.z, at.z);
    EXPECT_TRUE(sameHeading(BuildSystemImpl::GetRotationZ(back), heading)) << BuildSystemImpl::GetRotationZ(back);
    EXPECT_EQ(ECOSIM()->GetDeposit(), afterPlace);
}

// A double click opens the panel of an animal of the player's own, of any animal in a network
// client, and of nothing else.
TEST_F(PointerActions, DoubleClickTakesOnlyTheOwnAnimal)
{
    const GameObjectPtr own = Make(L"goat", L"test", kGround);
    Flag(own, ANIMAL);
    const GameObjectPtr other = Make(L"goat", L"test", kGround);
    Flag(other, ANIMAL);
    const GameObjectPtr bench = Make(L"parkbench", L"decoration", kGround);
    const GameObjectPtr user = Make(L"user", L"test", kGround);
    // Only an animal owner owns actors.
    Flag(user, ANIMALOWNER);
    user->EmplaceVariable<VariableMap::ULongList>(USERACTORLIST).first->value = {own->GetId(), bench->GetId()};
    const std::uint32_t savedUser = USERMANAGER()->GetCurrentUserId();
    USERMANAGER()->SetCurrentUserId(user->GetId());
    // The program's entry makes the game the application of the mode word.
    BaseApplication* savedApplication = GetBaseApplication();
    SetBaseApplication(game.get());
    const std::uint32_t savedMode = game->GetAppModeFlags();
    const struct
    {
        const char* what;
        std::uint32_t picked;
        std::uint32_t mode;
        bool taken;
    } cases[] = {
        {"the player's animal", own->GetId(), kAppModeLocal, true},
        {"another player's animal", other->GetId(), kAppModeLocal, false},
        {"another player's animal in a client", other->GetId(), kAppModeClient, true},
        {"an owned object that is no animal", bench->GetId(), kAppModeLocal, false},
        {"nothing", 0, kAppModeClient, false},
        {"a vanished object", 987654, kAppModeClient, false},
    };
    for (const auto& c : cases)
    {
        game->SetAppModeFlags(c.mode);
        underMouse = c.picked;
        EventData click = LeftPress();
        click.type = evtDoubleClick;
        EXPECT_EQ(input.OnMouseDoubleClick(click), c.taken) << c.what;
    }
    game->SetAppModeFlags(savedMode);
    SetBaseApplication(savedApplication);
    USERMANAGER()->SetCurrentUserId(savedUser);
}

class AnyDialog : public EditorDialog
{
};

// Ctrl+click in the editor commands the focused actor: it picks once, never holds the button
// and, with no interaction to start, is not consumed; with a tool in hand it is no command.
TEST_F(PointerActions, CtrlClickInTheEditorCommandsTheFocusedActor)
{
    ASSERT_TRUE(DIALOGSYSTEM()->OpenDialog(0, std::make_unique<AnyDialog>()));
    const GameObjectPtr keeper = Make(L"keeper", L"test", kGround);
    Flag(keeper, ACTOR);
    FOCUSSYSTEM()->AddFocusObject(keeper->GetId(), CFocusSystemImpl::kMainList, 0);
    underMouse = 0;
    EXPECT_FALSE(input.OnMouseLPress(LeftPress(0x11)));
    EXPECT_EQ(picks, 1);
    EXPECT_FALSE(input.IsLeftButtonHeld());

    HoldBench();
    EXPECT_FALSE(input.OnMouseLPress(LeftPress(0x11)));
    EXPECT_EQ(picks, 1) << "a tool in hand: no command";
    build->StopTool();
    FOCUSSYSTEM()->ClearFocus();
    DIALOGSYSTEM()->CloseDialog(0);
}

// The editor's commands to an actor as the test's controller answers them: the interaction it
// would start with the clicked object, what it was told to approach and where it was sent.
class CommandedController : public GameActorController
{
public:
    std::int32_t GetCommandInteraction(const GameObjectPtr&, const GameObjectPtr&, float& value) override
    {
        value = 0.0f;
        return seen.interaction;
    }
    bool ApproachInteractor(const GameObjectPtr&, const GameObjectPtr& interactor, AnimCode animation) override
    {
        seen.approached = interactor ? interactor->GetId() : 0;
        seen.approachAction = animation;
        return true;
    }
    bool GoToPoint(const GameObjectPtr&, const float point[2], AnimCode animation, float direction) override
    {
        ++seen.walks;
        seen.walkTo[0] = point[0];
        seen.walkTo[1] = point[1];
        seen.walkAction = animation;
        seen.walkDirection = direction;
        return true;
    }

    struct Seen
    {
        std::int32_t interaction = 0;
        std::uint32_t approached = 0;
        AnimCode approachAction = 0;
        int walks = 0;
        float walkTo[2] = {0.0f, 0.0f};
        AnimCode walkAction = 0;
        float walkDirection = 0.0f;
    } seen;
};

// Ctrl+click delivered by the event system with an editor dialog open: an action the focused
// actor starts with the clicked object takes the click, which then never reaches the multiple
// selection; without one the actor walks to the ground point (to stand there, any heading) and
// the click goes on. A plain press notes whether an editor dialog was open.
TEST_F(PointerActions, CtrlClickThatStartsAnActionNeverReachesTheMultipleSelection)
{
    ASSERT_TRUE(DIALOGSYSTEM()->OpenDialog(0, std::make_unique<AnyDialog>()));
    auto* commanded = dynamic_cast<CommandedController*>(AISYSTEM()->GetController("commandedtestai"));
    if (!commanded)
    {
        commanded = new CommandedController;
        AISYSTEM()->RegisterController("commandedtestai", commanded, 0);
    }
    const GameObjectPtr keeper = Make(L"keeper", L"test", kGround);
    Flag(keeper, ACTOR);
    keeper->controllerName = "commandedtestai";
    const GameObjectPtr bench = Make(L"parkbench", L"decoration", kGround);
    ASSERT_TRUE(input.InitializeAfterGUI());
    for (const TestImpl::Row& row : TestImpl::Rows())
    {
        if (row.type == evtTimer)
        {
            EVENTSYSTEM()->RemoveListener(evtTimer, std::string("TestImpl::") + row.name);
        }
    }
    const struct
    {
        const char* what;
        std::uint32_t picked;
        std::int32_t interaction;
        bool started;
        bool multiSelected;
    } cases[] = {
        {"an object the actor acts on", bench->GetId(), 7, true, false},
        {"an object without an action", bench->GetId(), 0, false, true},
        {"nothing under the mouse", 0, 0, false, false},
    };
    float time = 1.0f;
    for (const auto& c : cases)
    {
        FOCUSSYSTEM()->AddFocusObject(keeper->GetId(), CFocusSystemImpl::kMainList, 0);
        commanded->seen = {};
        commanded->seen.interaction = c.interaction;
        underMouse = c.picked;
        MultiSelectClear();
        EventData ctrl;
        ctrl.type = evtKeyPress;
        ctrl.key = 17;
        Deliver(ctrl, time += 0.1f);
        Deliver(LeftPress(), time += 0.1f);
        EventData release = LeftPress();
        release.type = evtKeyRelease;
        Deliver(release, time += 0.1f);
        ctrl.type = evtKeyRelease;
        Deliver(ctrl, time += 0.1f);
        EXPECT_EQ(commanded->seen.approached, c.started ? bench->GetId() : 0u) << c.what;
        EXPECT_EQ(commanded->seen.approachAction, c.started ? c.interaction : 0) << c.what;
        EXPECT_EQ(commanded->seen.walks, c.started ? 0 : 1) << c.what;
        if (!c.started)
        {
            EXPECT_EQ(commanded->seen.walkTo[0], kGround.x) << c.what;
            EXPECT_EQ(commanded->seen.walkTo[1], kGround.y) << c.what;
            EXPECT_EQ(commanded->seen.walkAction, 110) << c.what;
            EXPECT_EQ(commanded->seen.walkDirection, -1.0f) << c.what;
        }
        EXPECT_EQ(IsMultiSelected(bench->GetId()), c.multiSelected) << c.what;
        EXPECT_FALSE(input.IsLeftButtonHeld()) << c.what;
    }
    EXPECT_FALSE(TERRAIN()->m_EditorDialogOpen) << "no plain press yet";
    input.OnMouseLPress(LeftPress());
    input.OnMouseLRelease(LeftPress());
    EXPECT_TRUE(TERRAIN()->m_EditorDialogOpen);
    DIALOGSYSTEM()->CloseDialog(0);
    input.OnMouseLPress(LeftPress());
    input.OnMouseLRelease(LeftPress());
    EXPECT_FALSE(TERRAIN()->m_EditorDialogOpen);
    input.Shutdown();
    keeper->controllerName.clear();
    MultiSelectClear();
    FOCUSSYSTEM()->ClearFocus();
}

// What Ctrl+Z or Ctrl+Y changed may lie under the path preview: the current path controller is
// told to route again; an undo or redo that changed nothing leaves it alone.
TEST_F(PointerActions, UndoAndRedoHaveThePathPreviewRoutedAgain)
{
    HoldBench();
    input.OnMouseLPress(LeftPress());
    input.OnMouseLRelease(LeftPress());
    build->StopTool();
    ASSERT_EQ(CountBenches(), 1u);
    ContinuingController* rail = HoldPathTool(L"railtool", true, true);
    EXPECT_FALSE(input.Undo(EventData{}));
    EXPECT_EQ(CountBenches(), 0u);
    EXPECT_TRUE(rail->rebuildPending) << "undone";
    rail->rebuildPending = false;
    input.Redo(EventData{});
    EXPECT_EQ(CountBenches(), 1u);
    EXPECT_TRUE(rail->rebuildPending) << "redone";
    rail->rebuildPending = false;
    input.Redo(EventData{});
    EXPECT_FALSE(rail->rebuildPending) << "nothing left to redo";
    build->StopTool();
    DropPathTools();
}

// With an editor dialog open Ctrl+click toggles an object in the multiple selection and a right
// press clears it; a Ctrl+click on nothing is taken all the same.
TEST_F(PointerActions, EditorMultiSelectionTogglesAndClears)
{
    ASSERT_TRUE(DIALOGSYSTEM()->OpenDialog(0, std::make_unique<AnyDialog>()));
    const GameObjectPtr bench = Make(L"parkbench", L"decoration", kGround);
    underMouse = bench->GetId();
    EXPECT_TRUE(input.MultiSelect(LeftPress(0x11)));
    EXPECT_TRUE(IsMultiSelected(bench->GetId()));
    EXPECT_TRUE(input.MultiSelect(LeftPress(0x11)));
    EXPECT_FALSE(IsMultiSelected(bench->GetId()));
    EXPECT_TRUE(input.MultiSelect(LeftPress(0x11)));
    underMouse = 0;
    EXPECT_TRUE(input.MultiSelect(LeftPress(0x11)));
    EXPECT_TRUE(input.MultiDeSelect(EventData{}));
    EXPECT_TRUE(GetMultiSelection().empty());
    DIALOGSYSTEM()->CloseDialog(0);
}

// Every pick is written to the action log with the pointer's position, also one outside the
// window.
TEST_F(PointerActions, PressWritesThePickToTheActionLog)
{
    const std::wstring log = folder.ProgramPath() + L"\\events.log";
    ASSERT_TRUE(EVENTSYSTEM()->OpenEventLog(log));
    Deliver(MouseAt(-5, 9000), 0.0f);
    underMouse = 0;
    input.OnMouseLPress(LeftPress());
    EVENTSYSTEM()->Reset();
    std::ifstream file(folder.Path() / "events.log");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("action:OnMouseLPress: pickid=0,mousepos=(-5,9000)"), std::string::npos) << text.str();
}

// Every pick waits for the frame's render thread: the colour picker reads what the frame drew,
// never a frame still being drawn (the ThreadSanitizer build reports a pick that does not wait,
// however the threads happen to run).
TEST_F(PointerActions, EveryPickWaitsForTheFramesDrawing)
{
    DrawnFrame frame;
    Application::FrameServices services;
    services.createThread = [&frame](DWORD (*)(void*), void*) -> HANDLE
    { return CreateThread(nullptr, 0, &DrawFrontObject, &frame, 0, nullptr); };
    game->SetFrameServices(services);
    TestImplPicking::frontObject = [&frame](std::int32_t, std::int32_t) { return frame.front; };
    const GameObjectPtr bench = Make(L"parkbench", L"decoration", kGround);

    frame.toDraw = bench->GetId();
    game->StartRenderThread();
    input.OnMouseLPress(LeftPress());
    EXPECT_EQ(GetSelectedObjectId(), bench->GetId()) << "the press picked what the frame drew";
    input.OnMouseLRelease(LeftPress());

    ASSERT_TRUE(DIALOGSYSTEM()->OpenDialog(0, std::make_unique<AnyDialog>()));
    game->StartRenderThread();
    EXPECT_TRUE(input.MultiSelect(LeftPress(0x11)));
    EXPECT_TRUE(IsMultiSelected(bench->GetId())) << "the multiple selection picked what the frame drew";
    MultiSelectClear();
    DIALOGSYSTEM()->CloseDialog(0);
}
} // namespace pointertest
