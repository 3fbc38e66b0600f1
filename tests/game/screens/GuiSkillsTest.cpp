// The staff skills on the bundled layout: the rows of a staff member (only complete skills
// switchable), switches that survive the timed rebuild until "ok", a staff home working through
// its staff member, and "layoff" asking the level first.
#include "ScreenTest.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/utils/Singleton.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/GuiSkills.h"
#include "game/screens/ScreensHooks.h"

#include <string>
#include <vector>

namespace
{
// The game the screen asks: the focused object, the level's disposal, the objects laid off.
struct SkillsWorld
{
    // The getFocusedObjectId hook reads this at each call, so a test picks the object to show by
    // assigning an id before Show().
    std::uint32_t focusedId = 0;
    bool disposal = true;
    // Ids in the order the screen handed them to destroyObjectSold. The hook only records them, so
    // the objects themselves stay in the manager.
    std::vector<std::uint32_t> destroyed;
};

// The hook lambdas capture nothing and reach the fixture's world through this pointer. It
// therefore has to be set before a hook can run, and is cleared only after the screen is deleted
// and the hooks are reset.
SkillsWorld* g_skillsWorld = nullptr;

using SkillRow = GuiSkills::GuiSkillsEntry;

class GuiSkillsTest : public ScreenTest
{
protected:
    // Layout and English texts are put in place before Init(), and the hooks before the singleton
    // is first fetched. A failed Init() is a fatal failure here, so gtest skips the test body but
    // still runs TearDown().
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_skillsWorld = &world;
        ScreensHooks hooks;
        hooks.getFocusedObjectId = [] { return g_skillsWorld->focusedId; };
        hooks.isDisposalEnabled = [] { return g_skillsWorld->disposal; };
        hooks.destroyObjectSold = [](std::uint32_t id) { g_skillsWorld->destroyed.push_back(id); };
        ScreensHooks::Install(hooks);
        LoadBundledEnglish();
        WriteBundledLayout("skills");
        skills = GUISKILLS();
        // Stands in for the message box: it stores caption, text and the three kinds as one
        // string, so a test can compare a whole call at once, and answers Ok without waiting for a
        // user.
        skills->showMessage = [this](const std::wstring& caption, const std::wstring& text, std::int32_t kind1,
                                     std::int32_t kind2, std::int32_t kind3)
        {
            asked.push_back(caption + L"/" + text + L"/" + std::to_wstring(kind1) + L"," + std::to_wstring(kind2) +
                            L"," + std::to_wstring(kind3));
            return gui::kMessageBoxOk;
        };
        ASSERT_TRUE(skills->Init(true));
    }
    void TearDown() override
    {
        // The screen goes first, while the hooks, the object manager and the world that it can
        // reach still exist.
        DeleteSingleton<GuiSkills>();
        ScreensHooks::Reset();
        DeleteSingleton<GameObjectManager>();
        g_skillsWorld = nullptr;
        ScreenTest::TearDown();
    }

    // A keeper with four skills: fodder learned and on, cleanshit learned and off, feedmilk at
    // 0.99 and sympathy not begun.
    GameObjectPtr MakeKeeper(std::uint32_t id, bool withSkillList = true)
    {
        GameObjectPtr keeper;
        EXPECT_TRUE(GAMEOBJECTMANAGER()->CreateObject(keeper, L"keeper", L"staff", id));
        keeper->AddBool("staff", true);
        keeper->AddULongList("linkedobjects", std::vector<std::uint32_t>());
        if (withSkillList)
        {
            keeper->AddStringList("skilllist", {"fodder", "cleanshit", "feedmilk", "sympathy"});
        }
        // The skill lists run in parallel: entry i of each belongs to skill i. Index 2, for
        // example, is feedmilk with progress 0.99, switched off, at salary 20.
        keeper->AddFloatList("skillprogresslist", {1.0f, 1.0f, 0.99f, 0.0f});
        keeper->AddBoolList("skillactivelist", {true, false, false, false});
        keeper->AddLongList("skillsalarylist", {0, 10, 20, 30});
        return keeper;
    }

    // Returns a copy, so a result already taken doesn't follow later writes. The staff object must
    // carry the list, since the pointer is dereferenced unchecked.
    static std::vector<bool> Active(const GameObjectPtr& staff) { return *staff->BoolListAt(SKILLACTIVELIST); }

    // Either state counts as open, so expecting false demands that both are over.
    bool Open() const { return skills->IsShowing() || skills->IsShown(); }

    // Counts the screen's own timer listeners by name. The tests expect one while it is shown and
    // none once it is hidden; two would mean that showing had registered it twice.
    std::size_t UpdateListeners() const
    {
        std::size_t count = 0;
        for (const EventListener* listener : EVENTSYSTEM()->GetListeners(evtTimer))
        {
            count += listener->name == GuiSkills::kUpdateListener ? 1 : 0;
        }
        return count;
    }

    SkillsWorld world;
    // Not owned by the fixture: DeleteSingleton frees it, and afterwards it has to be fetched
    // again through GUISKILLS(), as the last test does.
    GuiSkills* skills = nullptr;
    std::vector<std::wstring> asked;
};
} // namespace

TEST_F(GuiSkillsTest, OnlyCompleteSkillsCanBeSwitched)
{
    world.focusedId = MakeKeeper(30)->GetId();
    skills->Show();
    ASSERT_TRUE(skills->loaded);
    ASSERT_EQ(skills->GetRows().size(), 4u);
    EXPECT_EQ(UpdateListeners(), 1u);
    EXPECT_NE(EVENTSYSTEM()->GetListenerReport(evtTimer).find("interval = 250 ticks"), std::string::npos);
    struct Expected
    {
        std::wstring name;
        float bar;
        bool on;
        bool switchable;
        std::int32_t salary;
    };
    // Feeding milk is the edge case: at 0.99 the bar is nearly full, yet the skill must not be
    // switchable. The salary is shown whether or not the skill is complete.
    const Expected expected[] = {{L"Filling feeders", 1.0f, true, true, 0},
                                 {L"Cleaning enclosures", 1.0f, false, true, 10},
                                 {L"Feeding milk", 0.99f, false, false, 20},
                                 {L"Stroking animals", 0.0f, false, false, 30}};
    for (std::size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        SkillRow* row = skills->GetRows()[i];
        EXPECT_EQ(row->GetSkillIndex(), i);
        EXPECT_EQ(row->nameText->text, expected[i].name);
        EXPECT_FLOAT_EQ(row->progressBar->fillFraction, expected[i].bar);
        EXPECT_EQ(row->IsOn(), expected[i].on);
        // The two buttons show the present state, not the action: enable is visible while the
        // skill is on, disable while it is off. A click on disable therefore turns the skill on,
        // which the later tests rely on.
        EXPECT_EQ(row->enable->IsVisible(), expected[i].on);
        EXPECT_EQ(row->disable->IsVisible(), !expected[i].on);
        EXPECT_EQ(row->enable->enabled, expected[i].switchable);
        EXPECT_EQ(row->disable->enabled, expected[i].switchable);
        EXPECT_EQ(row->GetSalary(), expected[i].salary);
        // A click on the shown switch changes only a complete skill.
        (row->IsOn() ? row->enable : row->disable)->FireEvent(gui::GuiEventClicked);
        // Row 0 goes from on to off and row 1 from off to on. Rows 2 and 3 get the event on a
        // disabled button and must keep their state all the same.
        EXPECT_EQ(row->IsOn(), expected[i].switchable ? !expected[i].on : expected[i].on);
    }
    skills->Hide();
    EXPECT_EQ(UpdateListeners(), 0u);
    EXPECT_TRUE(skills->GetRows().empty());
}

TEST_F(GuiSkillsTest, ASwitchSurvivesTheTimedRebuildAndIsWrittenOnlyByOk)
{
    GameObjectPtr keeper = MakeKeeper(30);
    world.focusedId = keeper->GetId();
    skills->Show();
    skills->GetRows()[1]->disable->FireEvent(gui::GuiEventClicked);
    // Training moves on meanwhile; the rebuild shows it and keeps the switch.
    (*keeper->FloatListAt(SKILLPROGRESSLIST))[2] = 1.0f;
    // Calls the timer handler directly instead of waiting out its interval. Rows are fetched anew
    // through GetRows() afterwards, because the rebuild may have replaced them.
    skills->OnTimedUpdate(EventData{});
    ASSERT_EQ(skills->GetRows().size(), 4u);
    EXPECT_TRUE(skills->GetRows()[1]->IsOn());
    EXPECT_TRUE(skills->GetRows()[2]->disable->enabled);
    EXPECT_EQ(Active(keeper), (std::vector<bool>{true, false, false, false})) << "nothing written yet";

    // "cancel" keeps the remembered switches for the next show; "ok" writes and forgets them.
    skills->GetCancelButton()->FireEvent(gui::GuiEventClicked);
    EXPECT_FALSE(Open());
    skills->Show();
    EXPECT_TRUE(skills->GetRows()[1]->IsOn());
    skills->GetOkButton()->FireEvent(gui::GuiEventClicked);
    // Only index 1 differs from the list MakeKeeper() wrote, which was on, off, off, off.
    EXPECT_EQ(Active(keeper), (std::vector<bool>{true, true, false, false}));
    EXPECT_TRUE(skills->GetRememberedSwitches().empty());
    EXPECT_FALSE(Open());

    // Remembered switches stay with their staff member: another keeper with as many skills shows
    // its own.
    skills->Show();
    // Row 2 can be switched now because its progress was raised to 1.0 above. The switch is
    // cancelled, not confirmed, so keeper 30 leaves a remembered one behind.
    skills->GetRows()[2]->disable->FireEvent(gui::GuiEventClicked);
    skills->OnTimedUpdate(EventData{});
    ASSERT_TRUE(skills->GetRows()[2]->IsOn());
    skills->GetCancelButton()->FireEvent(gui::GuiEventClicked);
    GameObjectPtr other = MakeKeeper(40);
    world.focusedId = other->GetId();
    skills->Show();
    ASSERT_EQ(skills->GetRows().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
    {
        // If the switch of keeper 30 leaked over, row 2 would be on here, while the list of keeper
        // 40 has it off.
        EXPECT_EQ(skills->GetRows()[i]->IsOn(), Active(other)[i]) << i;
    }
}

TEST_F(GuiSkillsTest, AStaffHomeShowsItsStaffMemberAndLayOffDismissesTheHome)
{
    GameObjectPtr keeper = MakeKeeper(30);
    GameObjectPtr home;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(home, L"keeperhome", L"staffhome", 31));
    home->AddString("kind", "staffhome");
    home->AddULongList("linkedobjects", std::vector<std::uint32_t>());
    LinkObjectPtrs(home, keeper);
    world.focusedId = home->GetId();
    skills->Show();
    ASSERT_EQ(skills->GetRows().size(), 4u);
    // The screen keeps the id of the focused home, although its rows come from the linked keeper
    // 30.
    EXPECT_EQ(skills->GetObjectId(), 31u);
    skills->GetRows()[1]->disable->FireEvent(gui::GuiEventClicked);
    skills->Apply();
    EXPECT_EQ(Active(keeper), (std::vector<bool>{true, true, false, false})) << "written into the staff member";

    skills->Show();
    skills->GetLayOffButton()->FireEvent(gui::GuiEventClicked);
    // The comparison includes the order, so the employee has to be passed to the hook before the
    // home.
    EXPECT_EQ(world.destroyed, (std::vector<std::uint32_t>{30, 31})) << "the employee, then the focused home";
    EXPECT_FALSE(Open());
}

TEST_F(GuiSkillsTest, LayOffWhileDisposalIsOffOnlyShowsTheMessage)
{
    world.focusedId = MakeKeeper(30)->GetId();
    world.disposal = false;
    skills->Show();
    skills->GetLayOffButton()->FireEvent(gui::GuiEventClicked);
    EXPECT_TRUE(world.destroyed.empty());
    // Comparing the whole vector also proves that exactly one message was shown.
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"captionldisposaldisabled/textdisposaldisabled/11,0,11"}));
    EXPECT_TRUE(Open());
}

TEST_F(GuiSkillsTest, AStaffMemberWithoutWholeSkillListsGetsNoRowsAndOkLeavesTheScreenOpen)
{
    struct Case
    {
        const char* what;
        bool withSkillList;
        std::vector<std::int32_t> salaries;
    };
    // The first case lacks the list of skills; the second has four skills but only two salaries,
    // so the lists no longer match index by index.
    const Case cases[] = {{"no skill list", false, {0, 10, 20, 30}}, {"salaries of another length", true, {0, 10}}};
    std::uint32_t id = 40;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        // The id is raised before use, giving 41 and 42, so each case gets a keeper of its own. In
        // the first case the salaries assigned next equal the ones already there, leaving the
        // missing skill list as the only difference.
        GameObjectPtr keeper = MakeKeeper(++id, test.withSkillList);
        *keeper->LongListAt(SKILLSALARYLIST) = test.salaries;
        world.focusedId = id;
        skills->Show();
        EXPECT_TRUE(skills->GetRows().empty());
        skills->Apply();
        EXPECT_TRUE(Open());
        EXPECT_EQ(Active(keeper), (std::vector<bool>{true, false, false, false}));
        // Needed because Apply() left the screen open; the next case has to start from a hidden
        // one.
        skills->Hide();
    }
}

TEST_F(GuiSkillsTest, ALayoutWithoutAPartLeavesTheScreenUnusableAndADeselectionHidesTheScreen)
{
    world.focusedId = MakeKeeper(30)->GetId();
    skills->Show();
    ASSERT_TRUE(Open());
    DeselectGameObject(false);
    EXPECT_FALSE(Open());
    EXPECT_EQ(UpdateListeners(), 0u);

    DeleteSingleton<GuiSkills>();
    std::string table = BundledMenuTable("skills");
    const std::size_t row = table.find("Picture|barback|");
    ASSERT_NE(row, std::string::npos);
    // Removes the whole row including its line break. Were it the last line without one, npos + 1
    // would wrap to 0 and the count to a huge number, which erase() cuts at the end of the string.
    table.erase(row, table.find('\n', row) + 1 - row);
    WriteTable("menu/skills.txt", table);
    skills = GUISKILLS();
    skills->showMessage = nullptr;
    // Init() still succeeds with the part missing. The failure surfaces in Show(), which leaves
    // loaded false, keeps the screen closed and names the part on the console.
    ASSERT_TRUE(skills->Init(true));
    skills->Show();
    EXPECT_FALSE(skills->loaded);
    EXPECT_FALSE(Open());
    EXPECT_GE(ConsoleLinesWith(L"could not get [barback]"), 1u);
    skills->LayOff();
    skills->Apply();
    // The keeper is still focused and disposal is still on, so nothing but the unusable screen
    // itself can have kept LayOff() from destroying it.
    EXPECT_TRUE(world.destroyed.empty());
}
