// The staff list over its bundled layouts and test hooks: the sort buttons and their direction,
// the kind filter, laying off one and all of a kind (linked employees included), the row values
// and the skill bar, and a row without an employee.
#include "game/screens/GuiStaffList.h"
#include "ScreenTest.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiFrontMenu.h"
#include "game/screens/GuiLifeBars.h"
#include "game/screens/GuiObjectListSort.h"
#include "game/screens/GuiStaffListEntry.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
// What the hooks answer and what they record. Unlike a plain recorder, the lay-off hook also
// removes the objects from the manager, so the list sees them gone at its next rebuild.
struct StaffWorld
{
    std::uint32_t focused = 0;
    bool disposal = true;
    // Total and completed skills by employee id. The hooks read both maps with operator[], so an
    // employee that a test doesn't mention has 0 of each.
    std::map<std::uint32_t, std::int32_t> skills;
    std::map<std::uint32_t, std::int32_t> completed;
    // Laying one off takes these with it.
    std::map<std::uint32_t, std::vector<std::uint32_t>> linked;
    // Every id really removed, linked ones included. It can be longer than asked, because one
    // request may take several employees along.
    std::vector<std::uint32_t> laidOff;
    // Every id the lay-off was asked for.
    std::vector<std::uint32_t> asked;
};
// Gives the hooks, which capture nothing, access to the fixture's world; valid from SetUp() until
// the end of TearDown().
StaffWorld* g_staff = nullptr;

// Describes one employee for Staff(). Tests fill it with designated initializers, which must
// follow the order of the fields; whatever they leave out keeps its default.
struct StaffFixture
{
    std::uint32_t id = 0;
    std::wstring name;
    std::string kind = "keeper";
    // An empty optional means that the property isn't added at all, which the list treats
    // differently from 0: missing satisfaction shows as 100%, a stored 0.0 as 0%.
    std::optional<std::int32_t> salary = std::nullopt;
    std::optional<float> satWork = std::nullopt;
    bool active = true;
};

class GuiStaffListTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_staff = &world;
        // The sort direction is a global that outlives the list, so it is reset here and again in
        // TearDown() to keep one test's order from reaching the next.
        ObjectListSortDescending = false;
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        WriteIconSizes();
        // Two layouts are needed: one for the list itself and one for its rows.
        WriteBundledLayout("stafflist");
        WriteBundledLayout("stafflistentry");
        LoadBundledEnglish();
        GAMEOBJECTMANAGER()->AddIndexFlag(STAFF);
        ScreensHooks hooks;
        hooks.getFocusedObjectId = [] { return g_staff->focused; };
        hooks.isDisposalEnabled = [] { return g_staff->disposal; };
        hooks.countSkills = [](const GameObjectPtr& object) { return g_staff->skills[object->GetId()]; };
        hooks.countCompletedSkills = [](const GameObjectPtr& object) { return g_staff->completed[object->GetId()]; };
        hooks.destroyObjectSold = [](std::uint32_t id)
        {
            g_staff->asked.push_back(id);
            // Collects the requested id first and then its direct links. Links of links aren't
            // followed.
            std::vector<std::uint32_t> gone{id};
            for (const std::uint32_t other : g_staff->linked[id])
            {
                gone.push_back(other);
            }
            for (const std::uint32_t each : gone)
            {
                // Skips ids already gone, so that two employees linked both ways, or a repeated
                // request, are not counted twice in laidOff.
                if (GAMEOBJECTMANAGER()->ObjectOrNull(each))
                {
                    g_staff->laidOff.push_back(each);
                    GAMEOBJECTMANAGER()->RemoveObject(each);
                }
            }
        };
        ScreensHooks::Install(hooks);
        list = GUISTAFFLIST();
        ASSERT_TRUE(list->Init(false));
        // Keeps only the caption and returns the current value of answer, so a test can change the
        // reply between two calls.
        list->showMessage =
            [this](const std::wstring& caption, const std::wstring&, std::int32_t, std::int32_t, std::int32_t)
        {
            boxes.push_back(caption);
            return answer;
        };
    }
    void TearDown() override
    {
        // The screens are deleted while hooks, objects and code tables still exist. The tables are
        // then released in the reverse order of their setup.
        DeleteSingleton<GuiStaffList>();
        DeleteSingleton<GuiFrontMenu>();
        ScreensHooks::Reset();
        DeleteSingleton<GameObjectManager>();
        NeedCodes::ReleaseTables();
        AnimCodes::ReleaseTables();
        ObjectListSortDescending = false;
        g_staff = nullptr;
        ScreenTest::TearDown();
    }

    // Adds an employee straight to the manager under the given id. The list doesn't show it until
    // the next rebuild, which one test uses to detect that a rebuild took place.
    static std::uint32_t Staff(const StaffFixture& staff)
    {
        GameObjectPtr object = new GameObject(ToWide(staff.kind), L"staff");
        object->SetId(staff.id);
        object->AddBool("staff", true);
        object->AddBool("active", staff.active);
        object->AddWString("objectname", staff.name);
        if (!staff.kind.empty())
        {
            // An empty kind leaves the property off altogether, giving an employee without a kind.
            object->AddString("kind", staff.kind);
        }
        if (staff.salary)
        {
            object->AddLong("salary", *staff.salary);
        }
        if (staff.satWork)
        {
            object->AddFloat("satwork", *staff.satWork);
        }
        EXPECT_TRUE(GAMEOBJECTMANAGER()->AddObject(object));
        return staff.id;
    }
    // Ids in the order of the rows, so comparing them checks both the selection of employees and
    // the sorting.
    std::vector<std::uint32_t> Ids() const
    {
        std::vector<std::uint32_t> ids;
        for (const GuiObjectListEntry* entry : list->GetEntries())
        {
            ids.push_back(entry->GetObjectId());
        }
        return ids;
    }
    // Finds the row by id, since its position depends on the sorting. Returns null if the employee
    // has no row or the entry is of another type.
    GuiStaffListEntry* Row(std::uint32_t id) const
    {
        for (GuiObjectListEntry* entry : list->GetEntries())
        {
            if (entry->GetObjectId() == id)
            {
                return dynamic_cast<GuiStaffListEntry*>(entry);
            }
        }
        return nullptr;
    }
    // A click on the sort button: its state flips, then the list sorts.
    void ClickSort(std::int32_t index)
    {
        gui::Radiobutton* button = list->GetSortButton(index);
        // The state has to flip before the handler runs, because the list takes the direction from
        // it: checked sorts ascending, unchecked descending.
        button->SetChecked(!button->IsChecked());
        list->OnSortButton(button);
    }

    StaffWorld world;
    GuiStaffList* list = nullptr;
    std::vector<std::wstring> boxes;
    // The box's reply: 3 lets the lay-off of a whole kind go ahead, while the test's 4 ends it.
    int answer = 3;
};
} // namespace

TEST_F(GuiStaffListTest, SortButtonsChooseTheOrderAndAButtonLeftOffReversesIt)
{
    Staff({.id = 1, .name = L"Cleo", .salary = 900, .satWork = 0.2f});
    Staff({.id = 2, .name = L"Abe", .salary = 1200, .satWork = 0.9f});
    // Bea has no work satisfaction, to test sorting without a value, and Dan is inactive, to test
    // that he gets no row.
    Staff({.id = 3, .name = L"Bea", .salary = 700});
    Staff({.id = 4, .name = L"Dan", .active = false});
    list->Rebuild();
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t>{2, 3, 1})) << "by name at start; inactive staff never";
    EXPECT_TRUE(list->GetSortButton(GuiStaffList::kSortName)->IsChecked());

    const struct
    {
        std::int32_t button;
        std::vector<std::uint32_t> order;
    } clicks[] = {
        {GuiStaffList::kSortSalary, {3, 1, 2}},
        {GuiStaffList::kSortSalary, {2, 1, 3}}, // clicked again: off, descending
        // Without the value the row goes last in either direction.
        {GuiStaffList::kSortStatus, {1, 2, 3}},
        {GuiStaffList::kSortStatus, {2, 1, 3}},
        {GuiStaffList::kSortName, {2, 3, 1}},
    };
    // The clicks build on one another, so their order matters. The salaries 700, 900 and 1200 give
    // 3, 1, 2, and the second click reverses that. The last click expects ascending names, which
    // works only if choosing another button had switched the name button off; otherwise the flip
    // would leave it unchecked and sort descending.
    for (const auto& click : clicks)
    {
        ClickSort(click.button);
        EXPECT_EQ(Ids(), click.order) << click.button;
    }
}

TEST_F(GuiStaffListTest, TheKindFilterNarrowsToTheSelectedEmployeesKind)
{
    Staff({.id = 1, .name = L"Ann", .kind = "keeper"});
    Staff({.id = 2, .name = L"Ben", .kind = "gardener"});
    Staff({.id = 3, .name = L"Cid", .kind = "keeper"});
    Staff({.id = 4, .name = L"Dot", .kind = "keeper", .active = false});
    gui::Radiobutton* filter = list->GetFilterToggle();
    filter->SetChecked(true);
    list->OnFilterToggled();
    EXPECT_FALSE(list->ShowsAllKinds());
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t>{1, 2, 3})) << "nobody selected: every active employee";
    // Changing the focus alone doesn't touch the rows; the filter takes the kind of employee 3 at
    // the rebuild. Of the keepers, 1 and 3 remain, since 4 is inactive.
    world.focused = 3;
    list->Rebuild();
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t>{1, 3}));
    filter->SetChecked(false);
    // Toggling rebuilds the list by itself, and with the filter off the focus on employee 3 no
    // longer narrows it.
    list->OnFilterToggled();
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST_F(GuiStaffListTest, LayingOffOneSelectsTheFirstRowAndAnEmptyListDisablesTheButtons)
{
    Staff({.id = 1, .name = L"Ann"});
    Staff({.id = 2, .name = L"Ben"});
    list->Rebuild();
    // Rows alone aren't enough: without a selected one there is nobody to lay off.
    EXPECT_FALSE(list->GetLayOffButton()->enabled);
    list->SelectObject(2, true);
    EXPECT_TRUE(list->GetLayOffButton()->enabled);
    EXPECT_TRUE(list->GetLayOffAllButton()->enabled);

    world.disposal = false;
    // With disposal off the request ends in the message, and employee 2 stays selected for the
    // next attempt.
    list->OnLayOff();
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"captionldisposaldisabled"}));
    EXPECT_TRUE(world.laidOff.empty());
    world.disposal = true;

    list->OnLayOff();
    EXPECT_EQ(world.laidOff, (std::vector<std::uint32_t>{2}));
    ASSERT_NE(list->GetSelectedEntry(), nullptr);
    EXPECT_EQ(list->GetSelectedEntry()->GetObjectId(), 1u);
    EXPECT_TRUE(list->GetLayOffButton()->enabled);

    // No new selection is made here: this call lays off employee 1, whom the previous one had
    // selected.
    list->OnLayOff();
    EXPECT_TRUE(list->GetEntries().empty());
    EXPECT_EQ(list->GetSelectedEntry(), nullptr);
    EXPECT_FALSE(list->GetLayOffButton()->enabled);
    EXPECT_FALSE(list->GetLayOffAllButton()->enabled);
}

TEST_F(GuiStaffListTest, LayingOffAllOfAKindAsksAndSkipsWhatALinkedLayOffTookAlong)
{
    Staff({.id = 1, .name = L"Ann", .kind = "keeper"});
    Staff({.id = 2, .name = L"Ben", .kind = "keeper"});
    Staff({.id = 3, .name = L"Cid", .kind = "keeper"});
    Staff({.id = 4, .name = L"Dot", .kind = "gardener"});
    // A keeper too, but inactive, so the lay-off of all keepers must leave her out.
    Staff({.id = 5, .name = L"Eve", .kind = "keeper", .active = false});
    // The first and the third keeper are linked: whichever goes first takes the other along, and
    // the walk must not ask for that one again.
    world.linked[1] = {3};
    world.linked[3] = {1};
    list->Rebuild();
    list->SelectObject(1, true);

    answer = 4;
    list->OnLayOffAllSelected();
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"captionlayoffallstaff"}));
    EXPECT_TRUE(world.laidOff.empty()) << "anything but Yes ends it";

    answer = 3;
    list->OnLayOffAllSelected();
    // Which of the linked pair goes first is left open, so the ids are sorted before the
    // comparison.
    std::sort(world.laidOff.begin(), world.laidOff.end());
    EXPECT_EQ(world.laidOff, (std::vector<std::uint32_t>{1, 2, 3}));
    // For instance, asking for 1 removes 1 and 3, asking for 2 removes 2, and 3 is then skipped.
    EXPECT_EQ(world.asked.size(), 2u) << "one of the linked pair was already gone";
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t>{4}));
    // Unlike the lay-off of a single employee, this one leaves no row selected, even though the
    // gardener's row remains.
    EXPECT_EQ(list->GetSelectedEntry(), nullptr);
    EXPECT_FALSE(list->GetLayOffAllButton()->enabled);
}

TEST_F(GuiStaffListTest, LayingOffAllWithoutAKindDestroysNobodyButRebuilds)
{
    Staff({.id = 1, .name = L"Ann", .kind = ""});
    Staff({.id = 2, .name = L"Ben", .kind = "keeper"});
    list->Rebuild();
    list->SelectObject(1, true);
    // Added after the rebuild, so this employee can appear in the rows below only if the lay-off
    // handler rebuilt the list.
    Staff({.id = 3, .name = L"Cal", .kind = "keeper"});
    list->OnLayOffAllSelected();
    EXPECT_TRUE(world.laidOff.empty());
    EXPECT_EQ(Ids(), (std::vector<std::uint32_t>{1, 2, 3})) << "rebuilt";
    EXPECT_EQ(list->GetSelectedEntry(), nullptr);
}

TEST_F(GuiStaffListTest, RowsShowWorkSatisfactionSalaryAndSkills)
{
    Staff({.id = 1, .name = L"Ann", .salary = 1500, .satWork = 0.573f});
    Staff({.id = 2, .name = L"Ben"});
    Staff({.id = 3, .name = L"Cid", .satWork = 0.0f});
    // The expected bars fit counts divided by five: 3 skills give 0.6 for the back, 2 completed
    // give 0.4 for the fill, and 9 is cut to 1.0. Employee 2 has one skill, completed, and still
    // shows an empty bar.
    world.skills = {{1, 3}, {2, 1}, {3, 9}};
    world.completed = {{1, 2}, {2, 1}, {3, 9}};
    list->Rebuild();
    const struct
    {
        std::uint32_t id;
        const wchar_t* satisfaction;
        const wchar_t* salary;
        float back;
        float fill;
    } rows[] = {
        {1, L"57%", L"1500", 0.6f, 0.4f},
        // Without a value: full satisfaction, the layout's salary text; one skill shows nothing.
        {2, L"100%", nullptr, 0.0f, 0.0f},
        {3, L"0%", nullptr, 1.0f, 1.0f},
    };
    for (const auto& row : rows)
    {
        GuiStaffListEntry* entry = Row(row.id);
        ASSERT_NE(entry, nullptr) << row.id;
        EXPECT_EQ(entry->GetWorkSatisfactionText()->text, row.satisfaction) << row.id;
        // A null salary means that the layout's own text stays, which this test doesn't compare.
        if (row.salary)
        {
            EXPECT_EQ(entry->GetSalaryText()->text, row.salary) << row.id;
        }
        EXPECT_NEAR(entry->GetSkillBar()->secondFraction, row.back, 1e-6f) << row.id;
        EXPECT_NEAR(entry->GetSkillBar()->fillFraction, row.fill, 1e-6f) << row.id;
    }
    list->SelectObject(1, false);
    EXPECT_TRUE(Row(1)->GetHighlight()->visible);
    // Selecting another row has to take the highlight off the previous one.
    list->SelectObject(2, false);
    EXPECT_FALSE(Row(1)->GetHighlight()->visible);

    // An empty pointer must be reported once and otherwise tolerated, not dereferenced.
    Row(3)->UpdateDetails(GameObjectPtr());
    EXPECT_EQ(DebugLinesWith(L"Can't update empty staff entry!"), 1u);
}

TEST_F(GuiStaffListTest, SetLifeBarValueCutsTheValue)
{
    Staff({.id = 1, .name = L"Ann"});
    list->Rebuild();
    gui::LifeBar* bar = Row(1)->GetSkillBar();
    // Values outside 0 to 1 are cut to the nearer end. NaN needs its own case: ordered comparisons
    // with it are false, so a plain clamp would let it through, while 0 is expected here.
    for (const auto& [value, expected] : std::vector<std::pair<float, float>>{
             {-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {7.0f, 1.0f}, {std::nanf(""), 0.0f}})
    {
        SetLifeBarValue(bar, value, true);
        EXPECT_FLOAT_EQ(bar->fillFraction, expected) << value;
    }
    // A missing bar has to be tolerated; coming back from the call is the whole check.
    SetLifeBarValue(nullptr, 0.5f, true);
}
