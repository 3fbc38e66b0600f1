// The staff and facility lists as the player meets them, started as the program starts its screens
// and slid in: each row fills one cell of the list (the row layouts are drawn in fractions of the
// row), and a facility row's level bar lies over its back picture. Compared with their references.
#include "ScreenHarness.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/economy/Statistic.h"
#include "game/screens/GuiFacilityList.h"
#include "game/screens/GuiFacilityListEntry.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/GuiStaffList.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <string>

namespace
{
// The hooks answer from the object's id instead of a running game, so each row gets its own
// repeatable figures. A test fills the object manager, shows its list, and checks the geometry of
// the rows before comparing the picture, so a misplaced row is named by its numbers and not by a
// pixel count alone.
class ObjectListScreenTest : public ScreenHarness
{
protected:
    void SetUp() override
    {
        ScreenHarness::SetUp();
        // The harness's skip or failure ends only its own SetUp; this one has to stop by itself.
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        GameObjectManager* objects = GAMEOBJECTMANAGER();
        objects->AddIndexFlag(STAFF);
        ScreensHooks hooks;
        AddStatisticScreensHooks(hooks);
        hooks.isDisposalEnabled = [] { return true; };
        // The staff ids 501 to 503 give 1, 2 and 3 skills, of which the next hook calls one
        // completed.
        hooks.countSkills = [](const GameObjectPtr& object) { return static_cast<std::int32_t>(object->GetId() % 4); };
        hooks.countCompletedSkills = [](const GameObjectPtr&) { return 1; };
        // The facilities' maintenance is simply their ids, 701 and 702.
        hooks.computeMaintenance = [](const GameObjectPtr& object)
        { return static_cast<std::int32_t>(object->GetId()); };
        // The facilities 701 and 702 get 1 and 2, against the fixed maximum of 4 below.
        hooks.computeAttractiveness = [](const GameObjectPtr& object)
        { return static_cast<float>(object->GetId() % 5); };
        hooks.computeMaxAttractiveness = [](const GameObjectPtr&) { return 4.0f; };
        ScreensHooks::Install(hooks);
        InitGuiScreens();
    }
    void TearDown() override
    {
        ScreensHooks::Reset();
        // The objects and the statistic go after each test, so the next one's list holds none of
        // this one's rows.
        DeleteSingleton<Statistic>();
        DeleteSingleton<GameObjectManager>();
        NeedCodes::ReleaseTables();
        AnimCodes::ReleaseTables();
        ScreenHarness::TearDown();
    }

    // Every row lies in the list, one cell each, below the one before; each part of a row lies
    // within its row.
    static void ExpectRowsInTheirCells(const GuiObjectList* list)
    {
        const gui::ScrollableContainer* grid = list->GetListContainer();
        // A fatal failure here leaves this helper only; the calling test goes on after it.
        ASSERT_NE(grid, nullptr);
        const GuiObjectListEntry* previous = nullptr;
        for (const GuiObjectListEntry* row : list->GetEntries())
        {
            EXPECT_GE(row->pixelX, grid->pixelX);
            // One pixel of slack on the right edge, here and for the parts below, allows for
            // fractions of a cell rounded to whole pixels.
            EXPECT_LE(row->pixelX + row->pixelWidth, grid->pixelX + grid->pixelWidth + 1);
            // Rules out a row stretched over the whole list: in a list 300 pixels high a row must
            // stay under 100.
            EXPECT_LT(row->pixelHeight, grid->pixelHeight / 3);
            if (previous)
            {
                // Rows may touch but not overlap, and the entries must come in order from top to
                // bottom: after a row at 40 that is 30 high, the next starts at 70 or lower.
                EXPECT_GE(row->pixelY, previous->pixelY + previous->pixelHeight);
            }
            for (const gui::Component* part : row->children)
            {
                // Names the part in the message of any check that fails below.
                SCOPED_TRACE(ToNarrow(part->name));
                EXPECT_GE(part->pixelX, row->pixelX);
                EXPECT_GE(part->pixelY, row->pixelY);
                EXPECT_LE(part->pixelX + part->pixelWidth, row->pixelX + row->pixelWidth + 1);
                EXPECT_LE(part->pixelY + part->pixelHeight, row->pixelY + row->pixelHeight + 1);
            }
            previous = row;
        }
    }
    // Drawn front first: the index of a child in the row's list, lower means drawn later.
    static std::ptrdiff_t DrawOrder(const gui::Container* row, const gui::Component* part)
    {
        // The index counts from the front of the list; a part that is not among the children gives
        // the list's size, one past the last index.
        return std::find(row->children.begin(), row->children.end(), part) - row->children.begin();
    }
};
} // namespace

TEST_F(ObjectListScreenTest, TheStaffListShowsOneRowPerCell)
{
    const struct
    {
        const wchar_t* name;
        const char* kind;
        std::int32_t salary;
        float satisfaction;
    } staff[] = {
        {L"Greta", "keeper", 1200, 0.81f}, {L"Hugo", "gardener", 950, 0.64f}, {L"Ines", "mechanic", 1100, 0.93f}};
    std::uint32_t id = 500;
    for (const auto& s : staff)
    {
        GameObjectPtr object = new GameObject(L"keeper", L"staff");
        // Raised before use, so the ids are 501, 502 and 503; the hooks derive the skill counts
        // from them.
        object->SetId(++id);
        object->AddBool("staff", true);
        object->AddBool("active", true);
        object->AddString("kind", s.kind);
        object->AddWString("objectname", s.name);
        object->AddLong("salary", s.salary);
        object->AddFloat("satwork", s.satisfaction);
        ASSERT_TRUE(GAMEOBJECTMANAGER()->AddObject(object));
    }
    GuiStaffList* list = GUISTAFFLIST();
    list->Show();
    // 1.2 seconds of event time, for the list to load and slide in before the rows are measured.
    Tick(60);
    ASSERT_TRUE(list->loaded);
    // The count is fixed first, because the check of the cells has nothing to fail on in an empty
    // list.
    ASSERT_EQ(list->GetEntries().size(), 3u);
    ExpectRowsInTheirCells(list);
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "stafflist"));
}

TEST_F(ObjectListScreenTest, TheFacilityRowsLevelBarLiesOverItsBack)
{
    // The two rows differ in every column: one open with an income, one closed with a loss, each
    // under a different flag.
    const struct
    {
        const wchar_t* name;
        const char* flag;
        bool open;
        std::int32_t income;
    } facilities[] = {{L"Burger stand", "vendor", true, 1250}, {L"Toilets", "service", false, -80}};
    std::uint32_t id = 700;
    for (const auto& f : facilities)
    {
        GameObjectPtr object = new GameObject(L"burgerstand", L"shops");
        object->SetId(++id);
        // The key itself comes from the table, so one object is a vendor and the other a service.
        object->AddBool(f.flag, true);
        object->AddBool("active", true);
        object->AddBool("open", f.open);
        object->AddString("kind", "shop");
        object->AddWString("objectname", f.name);
        object->AddLong("income", f.income);
        ASSERT_TRUE(GAMEOBJECTMANAGER()->AddObject(object));
    }
    GuiFacilityList* list = GUIFACILITYLIST();
    list->Show();
    Tick(60);
    ASSERT_TRUE(list->loaded);
    ASSERT_EQ(list->GetEntries().size(), 2u);
    ExpectRowsInTheirCells(list);
    for (const GuiObjectListEntry* entry : list->GetEntries())
    {
        // The list hands its entries out by their base type. The cast is unchecked and holds only
        // as long as the facility list makes its rows as GuiFacilityListEntry.
        const auto* row = static_cast<const GuiFacilityListEntry*>(entry);
        const gui::LifeBar* bar = row->GetLevelBar();
        const gui::Picture* back = row->GetLevelBack();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(back, nullptr);
        // With the bar at index 0, the back at 1 and the highlight at 2 both checks pass; with bar
        // and back exchanged the back would cover the bar.
        EXPECT_LT(DrawOrder(row, bar), DrawOrder(row, back)) << "the bar is drawn after its back";
        EXPECT_LT(DrawOrder(row, back), DrawOrder(row, row->GetHighlight())) << "both over the highlight";
    }
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "facilitylist"));
}
