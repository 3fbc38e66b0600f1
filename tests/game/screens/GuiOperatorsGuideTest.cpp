// The operator's guide: placement messages and tool hints, the costs of objects, path tools and
// dragged lengths, following the pointer with its flips at the screen edges, hiding over shown
// screens and when empty, and the length callback outliving neither the guide nor its owner.
#include "ScreenTest.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/data/DataImpl.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/gui/controls/Text.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/GuiOperatorsGuide.h"
#include "game/screens/ScreensHooks.h"

namespace
{
// What the rail build controller answers for the object: whether it can raise the track, and the
// measure of the piece under way.
struct RailState
{
    bool canAdjustPitch = false;
    float measure = 0.0f;
};
// Kept at namespace scope because the hook lambda in the rail test captures nothing. Each case
// overwrites it before asking for a hint.
RailState g_rail;

// Packs the position into one value, y in the upper 16 bits and x in the lower 16. For (100, 535)
// that is 535 * 65536 + 100 = 35061860.
EventData MouseAt(std::int16_t x, std::int16_t y)
{
    EventData event;
    event.type = evtMouseMove;
    // Each coordinate goes through an unsigned 16-bit type first. A negative x would otherwise be
    // sign-extended and overwrite the half that holds y.
    event.value = static_cast<std::int32_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                                            static_cast<std::uint16_t>(x));
    return event;
}

// The event system takes the pointer position from a queued move.
void PointAt(EventSystem* events, std::int32_t x, std::int32_t y)
{
    // Static, so the time handed to Update keeps rising by 0.001 from call to call, across tests
    // in the same process too, instead of starting again at zero.
    static float clock = 0.0f;
    events->PushEvent(MouseAt(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)));
    clock += 0.001f;
    events->Update(clock);
}

// Prepares typed configuration, texts and a layout on disk, then a loaded guide. The helpers read
// the guide's controls directly, so a test sees exactly what each call left in them.
class GuiOperatorsGuideTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The first file gives each key its type, the second its value. Both are written before
        // the store is initialised, as are the folders it is told to read.
        temp.Write("init/datatypes.ini", "guioperatorsguidefollowmouse = bool\n"
                                         "guioperatorsguidemouseoffsetx = float\n"
                                         "guioperatorsguidemouseoffsety = float\n");
        temp.Write("init/menucontrollers/operatorsguide.ini", "guioperatorsguidefollowmouse = 1\n"
                                                              "guioperatorsguidemouseoffsetx = 0.0125\n"
                                                              "guioperatorsguidemouseoffsety = 0.01\n");
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
        // A tab-separated table of label, folder and text. The <value> mark is where a message
        // receives its number or the collider's name.
        temp.WriteUtf16("text/en.txt", L"label\tfolder\ttextual\n"
                                       L"buildonflatground\tlocalmessage\tFlat ground only\n"
                                       L"blockedacquirement\tlocalmessage\tBlocked until <value>\n"
                                       L"buildcollider\tlocalmessage\tIn the way: <value>\n"
                                       L"buildobjectrotatehelp\tlocalmessage\tTurn with the wheel\n"
                                       L"changetoolsize\tlocalmessage\tResize the tool\n"
                                       L"changeinfluencearea\tlocalmessage\tChange the area\n"
                                       L"buildrailhelp\tlocalmessage\tRaise the track\n"
                                       L"costs\tglobal\tCosts\n"
                                       L"costs_per_cell\tglobal\tCosts per cell\n"
                                       L"costs_per_meter\tglobal\tCosts per metre\n"
                                       L"salary\tglobal\tSalary\n");
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
        // The layout has to be on disk before Init, which fails when one of the guide's parts is
        // not in the table.
        WriteOperatorsGuideLayout();
        guide = GUIOPERATORSGUIDE();
        ASSERT_TRUE(guide->Init(false));
    }
    void TearDown() override
    {
        // Objects and hooks are global, so both are cleared here. A rail hook left installed would
        // otherwise change the hints expected by a later test.
        GAMEOBJECTMANAGER()->Clear();
        ScreensHooks::Reset();
        ScreenTest::TearDown();
    }

    // Builds an object without the object manager, for tests that hand over the pointer itself.
    // With no tool the buildtool entry is absent rather than empty.
    static GameObjectPtr Object(const char* tool = nullptr)
    {
        GameObjectPtr object(new GameObject(L"thing", L"decoration"));
        if (tool)
        {
            object->AddString("buildtool", tool);
        }
        return object;
    }
    std::wstring Message() const { return guide->GetMessageText()->GetText(); }
    std::wstring Label() const { return guide->GetLabelText()->GetText(); }
    std::wstring Value() const { return guide->GetValueText()->GetText(); }
    // Looks at visibility alone, since a line can hold text while hidden. Both lines must be
    // visible for a true result.
    bool LinesShown() const { return guide->GetLabelText()->visible && guide->GetValueText()->visible; }

    // The singleton, not owned by the fixture. A test that deletes it has to fetch a new one or
    // clear this pointer before going on.
    GuiOperatorsGuide* guide = nullptr;
};
} // namespace

TEST_F(GuiOperatorsGuideTest, PlacementMessagesRepeatOnlyWhenForcedAndKeepTheLineWhenTheyHaveNoText)
{
    guide->SetObject(0, Object(), true);
    guide->SetBuildMessage(GuiOperatorsGuide::kBlockedAcquirement, 2500, 0, false);
    // The newline is added by the guide, as the entry in the text table ends before it.
    EXPECT_EQ(Message(), L"Blocked until 2500\n");

    // The same code and id: nothing changes, even with another value; forced, the value shows.
    guide->SetBuildMessage(GuiOperatorsGuide::kBlockedAcquirement, 900, 0, false);
    EXPECT_EQ(Message(), L"Blocked until 2500\n");
    guide->SetBuildMessage(GuiOperatorsGuide::kBlockedAcquirement, 900, 0, true);
    EXPECT_EQ(Message(), L"Blocked until 900\n");

    // The collider is named; once it is gone its message is empty and the line stays.
    GameObjectPtr rock;
    // Made through the manager, because the message gets only an id and has to find the object's
    // name from it.
    GAMEOBJECTMANAGER()->CreateObject(rock, L"rock", L"decoration", 0);
    rock->AddWString("objectname", L"Big rock");
    guide->SetBuildMessage(GuiOperatorsGuide::kCollider, 0, static_cast<std::int32_t>(rock->GetId()), false);
    EXPECT_EQ(Message(), L"In the way: Big rock\n");
    // The id is saved while the object still exists, then the test's own reference is dropped
    // before the manager removes it.
    const auto goneId = static_cast<std::int32_t>(rock->GetId());
    rock = nullptr;
    GAMEOBJECTMANAGER()->RemoveObject(static_cast<std::uint32_t>(goneId));
    // Forced, because code and id equal those of the previous call. Unforced, the call would be
    // skipped as a repeat and the line would stay for the wrong reason.
    guide->SetBuildMessage(GuiOperatorsGuide::kCollider, 0, goneId, true);
    EXPECT_EQ(Message(), L"In the way: Big rock\n");

    // A code outside the table leaves the line; a known one replaces it.
    guide->SetBuildMessage(99, 0, 0, false);
    EXPECT_EQ(Message(), L"In the way: Big rock\n");
    // The unknown code is remembered although it changed no text, so the next unforced call counts
    // as a new message.
    EXPECT_EQ(guide->GetLastMessageCode(), 99);
    guide->SetBuildMessage(GuiOperatorsGuide::kBuildOnFlatGround, 0, 0, false);
    EXPECT_EQ(Message(), L"Flat ground only\n");

    // Without an object the line is emptied.
    guide->SetObject(0, nullptr, true);
    // Forced again, since the flat ground code was the last one set and a repeat would not reach
    // the check for an object.
    guide->SetBuildMessage(GuiOperatorsGuide::kBuildOnFlatGround, 0, 0, true);
    EXPECT_EQ(Message(), L"");
}

TEST_F(GuiOperatorsGuideTest, ToolHintsFollowTheObjectAndItsTool)
{
    const struct
    {
        const char* tool;
        bool staff;
        const wchar_t* message;
    } cases[] = {
        {nullptr, false, L"Turn with the wheel\n"},
        {"groundtool", false, L"Resize the tool\n"},
        {"waytool", false, L"Resize the tool\n"},
        {"bulldozertool", false, L"Resize the tool\n"},
        {"fencetool", false, L""},
        {nullptr, true, L"Change the area\n"},
        {"railtool", false, L"Turn with the wheel\n"}, // no rail build controller: the line stays
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tool ? c.tool : "no tool");
        GameObjectPtr object = Object(c.tool);
        if (c.staff)
        {
            object->AddBool("staff", true);
        }
        // A plain object fills the line with the rotation hint first. This separates a tool that
        // empties the line, as the fence does, from one that leaves it alone, as the rail does
        // here.
        guide->SetObject(0, Object(), true);
        guide->SetBuildMessage(GuiOperatorsGuide::kToolHelp, 0, 0, true);
        guide->SetObject(0, object, true);
        // The code and id are the same as two lines above, so only a forced call looks at the new
        // object's tool.
        guide->SetBuildMessage(GuiOperatorsGuide::kToolHelp, 0, 0, true);
        EXPECT_EQ(Message(), c.message);
    }
}

TEST_F(GuiOperatorsGuideTest, CostsOfObjectsStaffAndPathTools)
{
    // The way tool takes its price from the terrain brush, not from the object. The way cases
    // therefore show 7 although their objects carry a price of 5.
    TERRAIN()->m_Brush.m_Price = 7;
    const struct
    {
        const char* name;
        const char* tool;
        std::int32_t price; // -1: none
        bool staff;
        std::int32_t salary; // -1: none
        // A jambless fence keeps its label but gets an empty value, which hides both lines even
        // though a price of 12 is set.
        bool jambless;
        // A gate is charged as a whole, so an undragged one reads as plain costs and not as costs
        // per metre.
        bool gate;
        // Above zero, the length turns a rate into a total: 12 * 2.5 = 30 for the fence, and 7 *
        // 3.3 = 23.1, shown as 23, for the way. At zero the rate itself is shown with its per
        // metre or per cell label.
        float length;
        const wchar_t* label;
        const wchar_t* value;
    } cases[] = {
        {"plain object", nullptr, 40, false, -1, false, false, 0.0f, L"Costs", L"40"},
        {"staff with salary", nullptr, 40, true, 300, false, false, 0.0f, L"Salary", L"300"},
        {"staff without salary", nullptr, 40, true, -1, false, false, 0.0f, L"", L""},
        {"fence dragged", "fencetool", 12, false, -1, false, false, 2.5f, L"Costs", L"30"},
        {"fence undragged", "fencetool", 12, false, -1, false, false, 0.0f, L"Costs per metre", L"12"},
        {"jambless rail", "fencetool", 12, false, -1, true, false, 0.0f, L"Costs per metre", L""},
        {"gate", "fencetool", 12, false, -1, false, true, 0.0f, L"Costs", L"12"},
        {"rail without price", "railtool", -1, false, -1, false, false, 2.0f, L"Costs", L"0"},
        {"ground", "groundtool", 5, false, -1, false, false, 0.0f, L"Costs per cell", L"5"},
        {"way undragged", "waytool", 5, false, -1, false, false, 0.0f, L"Costs per cell", L"7"},
        {"way dragged", "waytool", 5, false, -1, false, false, 3.3f, L"Costs", L"23"},
        {"other tool", "terraformtool", 5, false, -1, false, false, 0.0f, L"Costs", L"5"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Object and length are both reset, so that neither can carry over from the case before.
        guide->SetObject(0, nullptr, true);
        guide->SetLength(0.0f);
        GameObjectPtr object = Object(c.tool);
        // A value of -1 leaves the entry out altogether, which differs from an entry of zero. A
        // dragged rail without a price still shows 0, while staff without a salary show nothing.
        if (c.price >= 0)
        {
            object->AddLong("price", c.price);
        }
        if (c.staff)
        {
            object->AddBool("staff", true);
        }
        if (c.salary >= 0)
        {
            object->AddLong("salary", c.salary);
        }
        object->AddBool("jamblessrail", c.jambless);
        object->AddBool("gate", c.gate);
        guide->SetObject(0, object, true);
        // Set after the object, so the expected totals also prove that a new length recalculates
        // the costs without a call to UpdateCosts.
        guide->SetLength(c.length);
        EXPECT_EQ(Label(), c.label);
        EXPECT_EQ(Value(), c.value);
        // The lines are shown exactly when the value has text. The label does not count, as the
        // jambless case has one and stays hidden.
        EXPECT_EQ(LinesShown(), *c.value != L'\0');
    }
}

TEST_F(GuiOperatorsGuideTest, TheBuildSystemsObjectShowsNoValueAndALiveIdIsReadEachTime)
{
    GameObjectPtr placed;
    GAMEOBJECTMANAGER()->CreateObject(placed, L"bench", L"decoration", 0);
    placed->AddLong("price", 80);
    // With false as the last argument the value is still worked out and written, but both lines
    // stay hidden.
    guide->SetObject(0, placed, false);
    EXPECT_EQ(Value(), L"80");
    EXPECT_FALSE(LinesShown());

    // By id only: the live object's price, read again at each update.
    guide->SetObject(static_cast<std::int32_t>(placed->GetId()), nullptr, true);
    EXPECT_EQ(Value(), L"80");
    EXPECT_TRUE(LinesShown());
    *placed->LongAtByName("price") = 95;
    // The guide is not told about the changed price. It finds the object by its id again here, so
    // no stale 80 remains.
    guide->UpdateCosts();
    EXPECT_EQ(Value(), L"95");
}

TEST_F(GuiOperatorsGuideTest, FollowsThePointerAndFlipsAtTheRightAndBottomEdges)
{
    // Offsets of 10 and 6 pixels from the configuration's fractions of the screen; the box is
    // 200 x 60 pixels, its anchor at (80, 60), the screen 800 x 600.
    ASSERT_TRUE(guide->GetFollowMouse());
    // The configured fractions times the screen size: 0.0125 * 800 = 10 across, and 0.01 * 600 = 6
    // down for the next line.
    ASSERT_EQ(guide->GetMouseOffsetX(), 10);
    ASSERT_EQ(guide->GetMouseOffsetY(), 6);
    const struct
    {
        std::int16_t mouseX, mouseY;
        // Normally the box starts at the pointer plus the offset. At x = 591 its right edge would
        // be 591 + 10 + 200 = 801, so it goes to 591 - 10 - 200 = 381. At y = 535 the bottom would
        // be 601, so it goes to 535 - 6 - 60 = 469. Each axis flips by itself.
        std::int32_t boxX, boxY;
    } cases[] = {
        {100, 100, 110, 106}, // beside and below the pointer
        {590, 100, 600, 106}, // 600 + 200 = 800 still fits
        {591, 100, 381, 106}, // flips to the left
        {100, 534, 110, 540}, // 540 + 60 = 600 still fits
        {100, 535, 110, 469}, // flips above
    };
    EventSystem* events = EVENTSYSTEM();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mouseX << "," << c.mouseY);
        PointAt(events, c.mouseX, c.mouseY);
        guide->MoveToMousePosition();
        // The guide moves as a whole, so its own position plus the anchor gives the place of the
        // box. A pointer at x = 100 leaves pixelX at 30.
        EXPECT_EQ(guide->pixelX + 80, c.boxX);
        EXPECT_EQ(guide->pixelY + 60, c.boxY);
    }
}

TEST_F(GuiOperatorsGuideTest, HidesOverShownScreensAndWhenEveryLineIsEmpty)
{
    EventSystem* events = EVENTSYSTEM();
    PointAt(events, 700, 500);
    guide->Show();
    // Either state will do, as a screen may still be on its way in right after Show.
    ASSERT_TRUE(guide->IsShown() || guide->IsShowing());
    EXPECT_TRUE(guide->IsMouseTimerSubscribed());
    // Shown, but nothing to say: invisible.
    EXPECT_FALSE(guide->visible);

    GameObjectPtr object = Object();
    object->AddLong("price", 40);
    // Setting the object also refreshes the visibility, with no separate call needed.
    guide->SetObject(0, object, true);
    EXPECT_TRUE(guide->visible);

    // The pointer over the guide's own box (a shown screen) hides it; leaving shows it again.
    guide->MoveToMousePosition();
    // The anchor is at (80, 60), so 90 and 70 land ten pixels inside the top left corner of the
    // box, here at (500, 516).
    PointAt(events, guide->pixelX + 90, guide->pixelY + 70);
    guide->UpdateVisibility();
    EXPECT_FALSE(guide->visible);
    PointAt(events, 5, 5);
    guide->UpdateVisibility();
    EXPECT_TRUE(guide->visible);

    guide->Hide();
    EXPECT_FALSE(guide->IsMouseTimerSubscribed());
    // Hiding also lets go of the object, so a later Show has no costs to display until an object
    // is set again.
    EXPECT_FALSE(guide->GetObject());
}

TEST_F(GuiOperatorsGuideTest, TheLengthCallbackNeverOutlivesTheGuide)
{
    GameObjectPtr fence = Object("fencetool");
    fence->AddLong("price", 12);
    guide->SetObject(0, fence, true);
    // Goes through the installed callback rather than the guide's own method, yet it updates the
    // costs in the same way: 12 * 2.5 = 30.
    ReportOperatorsGuideLength(2.5f);
    EXPECT_EQ(guide->GetLength(), 2.5f);
    EXPECT_EQ(Value(), L"30");

    // The object information screen frees what is still installed; the guide then has none.
    GUIOBJECTINFO();
    DeleteSingleton<GuiObjectInfo>();
    EXPECT_EQ(GetOperatorsGuideLengthCallback(), nullptr);
    ReportOperatorsGuideLength(1.0f);
    // The report of 1.0 reached nobody, so the earlier length is still there.
    EXPECT_EQ(guide->GetLength(), 2.5f);

    // A guide made later installs its own; destroyed, it leaves none behind.
    DeleteSingleton<GuiOperatorsGuide>();
    guide = GUIOPERATORSGUIDE();
    // Init has not been called on this guide, so creating it is enough to install the callback.
    ASSERT_NE(GetOperatorsGuideLengthCallback(), nullptr);
    DeleteSingleton<GuiOperatorsGuide>();
    // Cleared so that nothing later in the test can use the deleted guide.
    guide = nullptr;
    EXPECT_EQ(GetOperatorsGuideLengthCallback(), nullptr);
    ReportOperatorsGuideLength(1.0f); // nothing to call
    GUIOBJECTINFO();
    DeleteSingleton<GuiObjectInfo>(); // nothing to free twice
}

TEST_F(GuiOperatorsGuideTest, RailHintsFollowTheRailControllersAnswer)
{
    ScreensHooks hooks;
    // Stands in for the rail build controller: it fills both answers from g_rail and returns true
    // to say that it had one.
    hooks.getRailBuildState = [](const GameObjectPtr&, bool& canAdjustPitch, float& measure)
    {
        canAdjustPitch = g_rail.canAdjustPitch;
        measure = g_rail.measure;
        return true;
    };
    ScreensHooks::Install(hooks);
    const struct
    {
        const char* name;
        // The first flag wins the raise hint. Without it, a measure above zero empties the line,
        // and a measure of zero leaves whatever was there.
        RailState rail;
        const wchar_t* message;
    } cases[] = {
        {"the track can be raised", {true, 0.0f}, L"Raise the track\n"},
        {"a piece under way", {false, 4.0f}, L""},
        {"nothing under way: the line stays", {false, 0.0f}, L"Turn with the wheel\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_rail = c.rail;
        // Puts the rotation hint in the line before the rail is asked about, so that emptied and
        // untouched give different results.
        guide->SetObject(0, Object(), true);
        guide->SetBuildMessage(GuiOperatorsGuide::kToolHelp, 0, 0, true);
        guide->SetObject(0, Object("railtool"), true);
        guide->SetBuildMessage(GuiOperatorsGuide::kToolHelp, 0, 0, true);
        EXPECT_EQ(Message(), c.message);
    }
}

TEST_F(GuiOperatorsGuideTest, ShowingHidesTheObjectInformationAndAnyShownScreenHidesTheBox)
{
    WriteObjectInfoLayout();
    GuiObjectInfo* info = GUIOBJECTINFO();
    ASSERT_TRUE(info->Init(false));
    // With nothing focused the panel shows the object it holds.
    info->heldObject = Object();
    info->Show();
    ASSERT_TRUE(info->IsShown() || info->IsShowing());

    EventSystem* events = EVENTSYSTEM();
    PointAt(events, 700, 500);
    GameObjectPtr object = Object();
    object->AddLong("price", 40);
    // Shown before it has an object. The information panel has to give way by the time the object
    // is set.
    guide->Show();
    guide->SetObject(0, object, true);
    EXPECT_FALSE(info->IsShown() || info->IsShowing()) << "the guide takes the information's place";
    EXPECT_TRUE(guide->visible);

    // Another screen shown again under the pointer hides the box; the screen stays shown.
    info->heldObject = Object();
    info->Show();
    // This point lies over the information panel, while (700, 500), used before and after, lies
    // clear of it.
    PointAt(events, 150, 400);
    guide->UpdateVisibility();
    EXPECT_FALSE(guide->visible);
    // Only the visibility was switched off, so moving the pointer away is enough to bring the box
    // back without another Show.
    EXPECT_TRUE(guide->IsShown() || guide->IsShowing());
    PointAt(events, 700, 500);
    guide->UpdateVisibility();
    EXPECT_TRUE(guide->visible);
    DeleteSingleton<GuiObjectInfo>();
    DeleteSingleton<CFocusSystemImpl>();
}

TEST_F(GuiOperatorsGuideTest, AMissingPartLeavesTheGuideUnloadedAndInert)
{
    // Every row is needed. Each round leaves out a different one and expects loading to fail.
    const char* const rows[] = {
        "Picture|setposition||anchor|0.1|0.1|0.01|0.01\n",
        "Picture|operatorsguide||box|0.1|0.1|0.25|0.1\n",
        "Text|operatorsguide|||0.1|0.1|0.25|0.04\n",
        "Text|text1|||0.1|0.14|0.15|0.03\n",
        "Text|value1|||0.25|0.14|0.1|0.03\n",
    };
    for (const char* missing : rows)
    {
        SCOPED_TRACE(missing);
        // The guide left from SetUp or the round before has already read its layout, so a new one
        // must be made to read the changed table.
        DeleteSingleton<GuiOperatorsGuide>();
        std::string table = "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n";
        for (const char* row : rows)
        {
            // Compares addresses, not text. This works because both loops walk the same array.
            if (row != missing)
            {
                table += row;
            }
        }
        WriteTable("menu/operatorsguide.txt", table);
        guide = GUIOPERATORSGUIDE();
        EXPECT_FALSE(guide->Init(false));
        EXPECT_FALSE(guide->loaded);

        // Nothing is held, set or shown; the length callback reaches a guide that ignores it.
        GameObjectPtr object = Object("fencetool");
        object->AddLong("price", 12);
        guide->SetObject(0, object, true);
        EXPECT_FALSE(guide->GetObject());
        guide->SetBuildMessage(GuiOperatorsGuide::kBuildOnFlatGround, 0, 0, true);
        // The code stays at its initial 0, so a refused message is not even remembered.
        EXPECT_EQ(guide->GetLastMessageCode(), 0);
        // The callback was installed when the guide was created, before Init failed, so the call
        // does arrive. The length must still stay at zero.
        ReportOperatorsGuideLength(2.5f);
        EXPECT_EQ(guide->GetLength(), 0.0f);
        // These two calls have no result to check; they must simply get by without the controls
        // that were never loaded.
        guide->UpdateCosts();
        guide->UpdateVisibility();
        guide->Show();
        // Show must not start the timer either, or an unloaded guide would go on being updated
        // with the pointer.
        EXPECT_FALSE(guide->IsMouseTimerSubscribed());
    }
}
