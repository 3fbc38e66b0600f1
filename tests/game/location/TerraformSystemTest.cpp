/*
 * Runs terraform steps on the fixture's small terrain and checks what they do besides shaping
 * heights: painted cells, snow, exterior flags, bookings, hints, network messages, settings and
 * undo. A test prepares cells and the terrain's one shared brush, triggers a step directly,
 * through the event system or through the AI hooks, and then reads the grid, the deposit and
 * m_ChangedThisStep. The raise tests open a stroke with BeginStroke, since points stay marked as
 * touched until EndStroke. Where a test undoes a step, that step runs between the undo system's
 * BeginStep and EndStep.
 */
#include "HandMadeOperatorsGuide.h"
#include "TerraformFixture.h"

#include "base/Application/BaseApplication.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/Network/LocationServiceLocationManager.h"
#include "base/Network/NetConnection.h"
#include "base/Network/NetMessages/GroundMessages.h"
#include "base/data/DataImpl.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Callback.h"
#include "game/ai/AppAIHooks.h"
#include "game/economy/EcoSimImpl.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/TerraformSystem.h"
#include "game/screens/GuiDeposit.h"
#include "game/screens/GuiOperatorsGuide.h"

#include <climits>
#include <cmath>
#include <limits>

namespace
{
using Kind = TerraformToolKind;

// The least a concrete BaseApplication needs. It is installed with SetBaseApplication only so that
// its mode flags can turn the process into a location service.
class ServiceApplication : public BaseApplication
{
public:
    bool Initialize() override { return true; }
    void Shutdown() override {}
    void UpdateFrame() override {}
};

// Cells (3, 4), (4, 4) and (5, 4): a rectangle of three cells around the middle of cell (4, 4).
void SetRowBrush(std::int32_t kind)
{
    // Changes the terrain's live brush, which the next Step uses. Surface and price are left
    // alone, so a caller sets them itself, before or after this call.
    TerraformBrush& brush = TERRAIN()->m_Brush;
    brush.m_Kind = kind;
    brush.m_Rectangle = true;
    brush.m_Angle = 0.0f;
    // Cells are 128 wide, so the middle of cell 4 is 4.5 x 128 = 576. In x the brush spans 576 -
    // 192 = 384 to 768, columns 3 to 5; in y it spans 512 to 640, row 4 alone.
    brush.m_RadiusX = 192.0f;
    brush.m_RadiusY = 64.0f;
    brush.m_CenterX = 576.0f;
    brush.m_CenterY = 576.0f;
}

// The message handler is a lambda without captures, so it passes its results to the test through
// these two globals. They outlive a test and must be cleared before the handler is registered.
std::vector<std::int32_t> g_announced;
std::int32_t g_messages = 0;
} // namespace

TEST_F(TerraformFixture, PaintingSkipsPathsAndOnlyClearsSnowOnItsOwnSurface)
{
    // One cell for each rule: surface 9 is a path and is passed over, surface 6 already matches
    // the brush and only loses its snow, surface 5 is really repainted.
    const std::int32_t path = Index(3, 4);
    const std::int32_t own = Index(4, 4);
    const std::int32_t other = Index(5, 4);
    Cell(path).baseSurface = 9;
    Cell(own).baseSurface = 6;
    Cell(own).snow = 0.5f;
    Cell(other).baseSurface = 5;
    Cell(other).snow = 0.2f;
    // Irrigation, decay and the wet flag get values a fresh surface would not have, so the checks
    // below can tell a reset from a cell that was merely relabelled.
    Cell(other).irrigation = 0.9f;
    Cell(other).decay = 0.3f;
    Cell(other).flags |= SurfaceData::wetShown;
    SetRowBrush(Kind::kPaint);
    TERRAIN()->m_Brush.m_Surface = 6;
    TERRAIN()->m_Brush.m_Price = 5;

    CUndoSystemImpl* undo = UNDOSYSTEM();
    ASSERT_TRUE(undo->BeginStep());
    system->Step();
    EXPECT_TRUE(system->m_ChangedThisStep);
    EXPECT_EQ(Cell(path).baseSurface, 9);
    EXPECT_EQ(Cell(own).baseSurface, 6);
    EXPECT_EQ(Cell(own).snow, 0.0f);
    EXPECT_EQ(Cell(other).baseSurface, 6);
    EXPECT_EQ(Cell(other).snow, 0.0f);
    EXPECT_FLOAT_EQ(Cell(other).irrigation, 0.4f); // grass's default
    EXPECT_EQ(Cell(other).decay, 0.0f);
    EXPECT_EQ(Cell(other).flags & SurfaceData::wetShown, 0u);
    // One repainted cell paid; the step's own booking is price x 0.
    EXPECT_EQ(ECOSIM()->GetDeposit(), -5);
    // The list of changed cells belongs to a single step; if it were still filled here, the next
    // step would start with old cells in it.
    EXPECT_TRUE(system->m_ChangedCells.empty());

    // Undo gives back what was paid, not the price of every changed cell.
    ASSERT_TRUE(undo->EndStep());
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Cell(own).snow, 0.5f);
    EXPECT_EQ(Cell(other).baseSurface, 5);
    EXPECT_FLOAT_EQ(Cell(other).snow, 0.2f);
    // Two cells were restored but only one was paid for: -5 + 5 = 0. Refunding both at price 5
    // would leave a deposit of +5.
    EXPECT_EQ(ECOSIM()->GetDeposit(), 0);

    // Painting again with the account blocked halfway: nothing without the price check passing.
    ASSERT_TRUE(ECOSIM()->SetAccountBlocked(TerraformSystem::kAccount, true));
    system->Step();
    EXPECT_FALSE(system->m_ChangedThisStep);
    // The undo above put surface 5 back, so this cell would be repainted if the step got past the
    // blocked account.
    EXPECT_EQ(Cell(other).baseSurface, 5);
}

// Snow is painted as an amount, paid per cell by the change; choosing the snow surface (or a
// name no surface has) switches the tool to snow.
TEST_F(TerraformFixture, SnowIsPaidByTheAmountItChanges)
{
    for (const wchar_t* tool : {L"snow", L"nosuchtool"})
    {
        ECOSIM()->Reset();
        Cell(Index(3, 4)).snow = 0.25f; // 10 x 0.75: 7
        Cell(Index(4, 4)).snow = 1.0f;  // unchanged, free
        Cell(Index(5, 4)).snow = 0.0f;  // 10
        TerraformBrush& brush = TERRAIN()->m_Brush;
        // The first pass ends with the brush on kPaintAmount, so SetTool must bring it back to
        // kPaint before the second name can be tested.
        brush.SetTool(tool);
        ASSERT_EQ(brush.m_Kind, Kind::kPaint);
        ASSERT_EQ(brush.m_Surface, TerraformSystem::kSnowSurface);
        SetRowBrush(Kind::kPaint);
        brush.m_Price = 10;

        CUndoSystemImpl* undo = UNDOSYSTEM();
        ASSERT_TRUE(undo->BeginStep());
        system->Step();
        // The switch happens inside Step, not in SetTool: the brush still had kPaint and the snow
        // surface before the call and has the amount tool with a full amount of 1 after it.
        EXPECT_EQ(brush.m_Kind, Kind::kPaintAmount);
        EXPECT_EQ(brush.m_PaintAmount, 1.0f);
        for (std::int32_t column = 3; column <= 5; ++column)
        {
            EXPECT_EQ(Cell(Index(column, 4)).snow, 1.0f);
        }
        // 10 x 0.75 = 7.5 is booked as 7, the full cell adds 0 and the bare cell adds 10, together
        // 17.
        EXPECT_EQ(ECOSIM()->GetDeposit(), -17);
        ASSERT_TRUE(undo->EndStep());
        ASSERT_TRUE(undo->Undo());
        EXPECT_EQ(Cell(Index(3, 4)).snow, 0.25f);
        EXPECT_EQ(ECOSIM()->GetDeposit(), 0);
    }
}

TEST_F(TerraformFixture, AreaToolsSetAndClearTheExterior)
{
    SetRowBrush(Kind::kSetExteriorArea);
    system->Step();
    EXPECT_TRUE(system->m_ChangedThisStep);
    for (std::int32_t column = 3; column <= 5; ++column)
    {
        // Flag and overlay have to change together; the interior tool below takes both back.
        EXPECT_NE(Cell(Index(column, 4)).flags & SurfaceData::exterior, 0u);
        EXPECT_EQ(Cell(Index(column, 4)).overlay, 1.0f);
    }
    // Column 6 begins at x = 768, exactly where the brush ends, so touching the edge is not enough
    // to be changed.
    EXPECT_EQ(Cell(Index(6, 4)).flags & SurfaceData::exterior, 0u);
    // Already exterior: nothing to do.
    system->Step();
    EXPECT_FALSE(system->m_ChangedThisStep);

    SetRowBrush(Kind::kSetInteriorArea);
    system->Step();
    EXPECT_TRUE(system->m_ChangedThisStep);
    EXPECT_EQ(Cell(Index(4, 4)).flags & SurfaceData::exterior, 0u);
    EXPECT_EQ(Cell(Index(4, 4)).overlay, 0.0f);
}

TEST_F(TerraformFixture, PricesAreBookedPerStepUnlessTheAccountIsBlocked)
{
    // Has to exist before the first blocked step, because the hint is read back from this guide.
    GuiOperatorsGuide* guide = HandMadeOperatorsGuide(L"raise", L"terrain");
    ASSERT_TRUE(guide->loaded);
    EcoSimImpl* economy = ECOSIM();
    CUndoSystemImpl* undo = UNDOSYSTEM();
    SetBrush(Kind::kRaise, 200.0f);

    // Price 0: no transaction, no booking (the economy's reset at set-up redrew the bank before).
    const std::uint64_t refreshedBefore = GUIDEPOSIT()->GetRefreshCount();
    ASSERT_TRUE(undo->BeginStep());
    system->BeginStroke(0.0f);
    system->Step();
    ASSERT_TRUE(system->m_ChangedThisStep);
    EXPECT_EQ(GUIDEPOSIT()->GetRefreshCount(), refreshedBefore);
    system->EndStroke();
    ASSERT_TRUE(undo->EndStep());
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(economy->GetDeposit(), 0);

    // Blocked with a price: the hint with the unblocking amount, nothing changes.
    TERRAIN()->m_Brush.m_Price = 4;
    economy->ApplySettings({{TerraformSystem::kAccount}, {INT32_MIN}, {2500}, 0.0f});
    ASSERT_TRUE(economy->SetAccountBlocked(TerraformSystem::kAccount, true));
    system->BeginStroke(0.0f);
    system->Step();
    // A refused step must leave the points unmarked as well as unmoved. The paid step further down
    // runs in this same stroke, and touched points would not rise again.
    EXPECT_FALSE(system->m_ChangedThisStep);
    EXPECT_EQ(guide->GetLastMessageCode(), GuiOperatorsGuide::kBlockedAcquirement);
    EXPECT_FALSE(guide->GetMessageText()->GetText().empty());
    EXPECT_EQ(Height(kCentre), 0.0f);

    // An inactive system leaves the hint as it is.
    system->m_Active = false;
    // The account is freed while the system is inactive, so the old hint can only disappear once
    // an active step runs.
    economy->SetAccountBlocked(TerraformSystem::kAccount, false);
    system->Step();
    EXPECT_EQ(guide->GetLastMessageCode(), GuiOperatorsGuide::kBlockedAcquirement);

    // Free again: the hint goes and the step is paid, 9 points one step each.
    system->m_Active = true;
    ASSERT_TRUE(undo->BeginStep());
    system->Step();
    EXPECT_TRUE(system->m_ChangedThisStep);
    EXPECT_EQ(guide->GetLastMessageCode(), GuiOperatorsGuide::kToolHelp);
    EXPECT_EQ(Height(kCentre), kStep);
    // 9 points x 1 step x price 4 = 36, taken from the deposit and recorded as outgo of the
    // terraform account.
    EXPECT_EQ(economy->GetDeposit(), -36);
    EXPECT_EQ(economy->GetAccountSums(TerraformSystem::kAccount).outgo, 36);
    ASSERT_TRUE(undo->EndStep());
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(economy->GetDeposit(), 0);
    EXPECT_EQ(Height(kCentre), 0.0f);
}

TEST_F(TerraformFixture, TheLocationServiceAnnouncesChangedGround)
{
    LocationServiceLocationManager* manager = LOCATIONSERVICELOCATIONMANAGER();
    // The handler expects this number as the message's locationId.
    manager->SetConnectionId(7);
    NetConnection client;
    g_announced.clear();
    g_messages = 0;
    client.SetHandler(MID_CLIENT_UPDATELOCATIONGROUND, NewCallback<FunctionCallback1Param<void, NetMessage*>>(
                                                           [](NetMessage* message)
                                                           {
                                                               auto* ground =
                                                                   dynamic_cast<ClientUpdateLocationGround*>(message);
                                                               ASSERT_NE(ground, nullptr);
                                                               EXPECT_EQ(ground->locationId, 7);
                                                               g_announced = ground->cells;
                                                               ++g_messages;
                                                           }));
    manager->AddClient(&client);
    ServiceApplication application;
    SetBaseApplication(&application);

    SetBrush(Kind::kRaise, 200.0f);
    system->BeginStroke(0.0f);
    system->Step();
    EXPECT_EQ(g_messages, 0); // local play tells nobody
    // Clears the touched marks; without this the next stroke could find nothing to raise and would
    // have no change to announce.
    system->EndStroke();

    application.SetAppModeFlags(kAppModeLocationService);
    system->BeginStroke(0.0f);
    system->Step();
    std::vector<std::int32_t> points;
    for (const auto& [index, distance] : BrushPoints())
    {
        points.push_back(index);
    }
    // One message carries the whole step, not one message for each of the nine points.
    EXPECT_EQ(g_messages, 1);
    EXPECT_EQ(g_announced, points); // ascending

    // A paint step announces its cells in list order.
    SetRowBrush(Kind::kPaint);
    TERRAIN()->m_Brush.m_Surface = 6;
    system->Step();
    EXPECT_EQ(g_messages, 2);
    EXPECT_EQ(g_announced.size(), 3u);

    // The application and the client are locals of this test, so both must be unhooked before they
    // go out of scope, or the global pointer and the manager would refer to destroyed objects.
    SetBaseApplication(nullptr);
    manager->RemoveClient(&client);
}

// The left button's press runs a step at once; its release ends the held state; after the
// shutdown the button reaches the system no more.
TEST_F(TerraformFixture, TheLeftButtonDrivesTheToolThroughTheEventSystem)
{
    EventSystem* events = EVENTSYSTEM();
    // Other listeners may already be registered, so the test compares against this count instead
    // of a fixed number.
    const std::size_t pressListeners = events->GetListenerCount(evtKeyPress);
    ASSERT_TRUE(system->Initialize());
    ASSERT_TRUE(system->Initialize()); // a second start registers nothing twice
    SetBrush(Kind::kRaise, 200.0f);
    // Starts from the released state, so that a true value later can only come from the press
    // event.
    system->m_MouseDown = false;
    system->BeginStroke(0.0f);

    events->PushEvent(EventData{evtKeyPress, TerraformSystem::kLeftMouseKey});
    events->Update(0.01f);
    // One listener more than at the start although Initialize ran twice. The count is taken after
    // Update because removals are not finished before it.
    EXPECT_EQ(events->GetListenerCount(evtKeyPress), pressListeners + 1); // removals are done by now
    EXPECT_TRUE(system->m_MouseDown);
    EXPECT_EQ(Height(kCentre), kStep);
    events->PushEvent(EventData{evtKeyRelease, TerraformSystem::kLeftMouseKey});
    events->Update(0.02f);
    EXPECT_FALSE(system->m_MouseDown);

    system->Shutdown();
    // Ending the stroke and starting a new one frees the points again. Otherwise the touched marks
    // alone would keep the height at one step, and the last check would prove nothing about the
    // shutdown.
    system->EndStroke();
    system->BeginStroke(0.0f);
    events->PushEvent(EventData{evtKeyPress, TerraformSystem::kLeftMouseKey});
    events->Update(0.03f);
    EXPECT_EQ(events->GetListenerCount(evtKeyPress), pressListeners);
    EXPECT_FALSE(system->m_MouseDown);
    EXPECT_EQ(Height(kCentre), kStep);
}

TEST_F(TerraformFixture, SettingsKeepTheOffsetsWithoutTheirObject)
{
    // Values unlike the default: they must survive a ReadSettings that runs before the test has
    // written its terraform.ini.
    system->m_ObjectOffset = 80.0f;
    system->m_FenceOffset = 90.0f;
    system->ReadSettings();
    EXPECT_EQ(system->m_ObjectOffset, 80.0f);
    EXPECT_EQ(system->m_FenceOffset, 90.0f);
    // Tool heights are stored divided by kS, like the grid's heights, and are scaled back here for
    // the comparison.
    EXPECT_FLOAT_EQ(system->m_MinToolHeight * kS, -200.0f);
    EXPECT_FLOAT_EQ(system->m_MaxToolHeight * kS, 10000.0f);
    ASSERT_NE(system->m_HighlightedCells, nullptr);

    folder.Write("init/datatypes.ini",
                 folder.Read("init/datatypes.ini") + "terraformoffsetobject = float\nterraformoffsetfence = float\n");
    // Only the object offset is given. The fence offset is declared as a type but has no value, so
    // it must come out as the default and not keep the 90 from above.
    folder.Write("init/terraform.ini", "terraformoffsetobject = 120\n");
    ASSERT_TRUE(DATA()->Init());
    system->ReadSettings();
    EXPECT_EQ(system->m_ObjectOffset, 120.0f);
    EXPECT_EQ(system->m_FenceOffset, TerraformSystem::kDefaultOffset); // added with its default

    // Puts something on the brush stack and into the reference height, so that Reset has state to
    // clear.
    TerraformBrush::PushBrush(TERRAIN()->m_Brush);
    system->m_ReferenceHeight = 0.5f;
    system->Reset();
    EXPECT_EQ(TerraformBrush::GetBrushStackDepth(), 0u);
    EXPECT_EQ(system->m_HighlightedCells, nullptr);
    EXPECT_EQ(system->m_ReferenceHeight, 0.0f);
}

TEST_F(TerraformFixture, ThePressPointSnapsToTheHalfCellGrid)
{
    struct Case
    {
        float radius;
        float x;
        float expected;
    };
    // Half a cell is 64. A small brush goes to the nearest grid line; a large one puts its edges
    // on the grid: 7 steps wide, offset 224.
    for (const Case& c : {Case{10.0f, 500.0f, 512.0f}, Case{10.0f, 543.0f, 512.0f}, Case{200.0f, 500.0f, 480.0f},
                          Case{200.0f, 530.0f, 544.0f}})
    {
        SetBrush(Kind::kRaise, c.radius);
        // With radius 200 the brush counts as 7 x 64 = 448 wide, 224 to each side. From 500 the
        // centre goes to 480, with edges at 256 and 704; from 530 it goes to 544, with edges at
        // 320 and 768. All four edges are multiples of 64.
        system->SetBrushPosition(NiPoint3(c.x, c.x, 77.0f));
        EXPECT_EQ(system->m_PressX, c.expected) << c.radius << " " << c.x;
        EXPECT_EQ(system->m_PressY, c.expected);
        EXPECT_EQ(system->m_PressZ, 77.0f);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One coordinate that is no number stops the snapping of both. The brush still has radius 200,
    // so a snapped 100 would have become 96.
    system->SetBrushPosition(NiPoint3(nan, 100.0f, 0.0f));
    EXPECT_TRUE(std::isnan(system->m_PressX));
    EXPECT_EQ(system->m_PressY, 100.0f);
}

// The AI hub advances the terraform clock from its timer and leaves the terrain clock alone
// while the tools change the ground.
TEST_F(TerraformFixture, TheAIHubHooksReachTheTerraformClock)
{
    AppAIHooks hooks;
    AddTerraformSystemHooks(hooks);
    ASSERT_NE(hooks.advanceTerraform, nullptr);
    ASSERT_NE(hooks.terraformChangedGround, nullptr);
    SetBrush(Kind::kRelax, 300.0f);
    TERRAIN()->m_Brush.m_Relaxation = 100.0f;
    SetHeight(kCentre, 500.0f);
    hooks.advanceTerraform(0.12f); // two steps
    // 0.12 s holds two whole steps of 0.05 s. The clock counts whole steps, so it reads 0.1 and
    // not 0.12.
    EXPECT_FLOAT_EQ(system->GetTime(), 0.1f);
    EXPECT_TRUE(hooks.terraformChangedGround());
    EXPECT_LT(Height(kCentre), 500.0f);
    // With the button up the clock may still run through further steps, but none changes the
    // ground, so the hook must go back to false.
    system->m_MouseDown = false;
    hooks.advanceTerraform(0.2f);
    EXPECT_FALSE(hooks.terraformChangedGround());
}

// Brushes and settings that are no numbers, no size or negative change nothing they should not
// and never put a non-number into the grid.
TEST_F(TerraformFixture, UnusableBrushesLeaveTheGroundFinite)
{
    // Comparisons with NaN are false, so a test such as radius <= 0 does not catch it; that is why
    // it gets variants of its own beside zero and negative sizes.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Variant
    {
        const char* label;
        float radius;
        float angle;
        float strength;
        bool rectangle;
    };
    const Variant variants[] = {
        {"zero radius", 0.0f, 0.0f, 10.0f, false},         {"negative radius", -50.0f, 0.0f, 10.0f, false},
        {"NaN radius", nan, 0.0f, 10.0f, false},           {"NaN angle", 200.0f, nan, 10.0f, true},
        {"NaN strengths", 200.0f, 0.0f, nan, false},       {"zero rectangle", 0.0f, 0.0f, 10.0f, true},
        {"negative rectangle", -50.0f, 0.0f, 10.0f, true},
    };
    for (const Variant& v : variants)
    {
        for (std::int32_t kind = 0; kind <= 19; ++kind)
        {
            SetBrush(kind, v.radius, v.rectangle);
            TerraformBrush& brush = TERRAIN()->m_Brush;
            brush.m_Angle = v.angle;
            // One variant value feeds all four amounts, so whichever of them a tool reads, it
            // meets the NaN.
            brush.m_Strength = v.strength;
            brush.m_Relaxation = v.strength;
            brush.m_PaintAmount = v.strength;
            brush.m_DefaultHeight = v.strength;
            brush.m_Surface = 6;
            brush.m_Price = 3;
            // The level tool acts only after a mouse movement, and a step uses the mark up, so it
            // is set again for each kind.
            system->m_MouseMoved = true;
            system->BeginStroke(100.0f);
            system->Step();
            system->EndStroke();
            for (std::int32_t index = 0; index < kN * kN; ++index)
            {
                // The ground is not reset between runs, so a NaN would stay in the grid and spoil
                // the later ones. ASSERT stops at the first one and names the variant and kind
                // that caused it.
                ASSERT_TRUE(std::isfinite(Height(index))) << v.label << " kind " << kind << " at " << index;
                ASSERT_TRUE(std::isfinite(Cell(index).snow)) << v.label << " kind " << kind;
            }
            ASSERT_TRUE(system->m_ChangedCells.empty());
        }
    }
}
