// The category bar: a press opens the grid on the category's folder on the build list, the open
// category closes it, the achievement menu goes first, and the buttons follow the grid exactly.
#include "ScreenTest.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/ObjectFolders.h"
#include "base/GameObject/GameObject.h"
#include "base/data/DataImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Text.h"
#include "base/utils/Callback.h"
#include "game/screens/GuiAchievementMenu.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiFrontendBuildoptions.h"
#include "game/screens/GuiOperatorsGuide.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// What the two observer functions below report. It is global because they are free functions
// without an object, so a test has to clear it before use.
std::vector<std::string> g_observed;

void ObserveButton(const std::string& name, const std::string& layer)
{
    g_observed.push_back("pressed " + name + " in " + layer);
}

void ObserveShown(const std::string& name)
{
    g_observed.push_back("shown " + name);
}

// True from the start of the opening animation, so a press can be checked at once without running
// updates.
bool IsUp(const gui::Container* container)
{
    return container->IsShown() || container->IsShowing();
}

// Fixture with the category bar, the grid it controls and the achievement menu it must close.
// Tests press radio buttons and then compare the checked names with the grid's state.
class GuiFrontendBuildoptionsTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        InitFolders({}); // the built-in folder table, "deco" giving "decoration"
        WriteFrontendBuildoptionsLayout();
        InitBuildScreens();
        bar = GUIFRONTENDBUILDOPTIONS();
        grid = GUIBUILDOPTIONS();
        achievements = GUIACHIEVEMENTMENU();
    }

    // Looks a button up by its name as it stands in the layout. The reference points into the
    // bar's own list, so it is valid only while the bar keeps its buttons.
    GuiFrontendBuildoptionButton& Button(const std::wstring& name)
    {
        const auto& buttons = bar->GetButtons();
        const auto found = std::find_if(buttons.begin(), buttons.end(), [&](const auto& b) { return b->name == name; });
        EXPECT_NE(found, buttons.end());
        return **found;
    }
    // A click: the radio button toggles as the toolkit's release does, then its event fires.
    void Press(const std::wstring& name)
    {
        gui::Radiobutton* radio = Button(name).radio;
        // The state flips before the event fires because the bar's handler finds the button
        // already toggled, as after a real click.
        radio->SetChecked(!radio->IsChecked());
        radio->FireEvent(gui::GuiEventRadiobuttonToggled);
    }
    // Gives names in the bar's order. It returns a list and not a single name, so that two buttons
    // checked at once, or none, show up in the comparison.
    std::vector<std::wstring> Checked() const
    {
        std::vector<std::wstring> names;
        for (const auto& button : bar->GetButtons())
        {
            if (button->radio && button->radio->IsChecked())
            {
                names.push_back(button->name);
            }
        }
        return names;
    }

    GuiFrontendBuildoptions* bar = nullptr;
    GuiBuildoptions* grid = nullptr;
    GuiAchievementMenu* achievements = nullptr;
};

using CheckedNames = std::vector<std::wstring>;

// Counts toggle events; the toolkit's method callback needs an object with a method to call.
struct ToggleCount
{
    void Count() { ++count; }
    std::size_t count = 0;
};
} // namespace

TEST_F(GuiFrontendBuildoptionsTest, TenCategoriesOfOneGroupWithTheirFolders)
{
    EXPECT_EQ(bar->startPosMovingIn[0], 1.5f);
    ASSERT_EQ(bar->GetButtons().size(), 10u);
    for (const auto& button : bar->GetButtons())
    {
        SCOPED_TRACE(testing::PrintToString(button->name));
        ASSERT_NE(button->radio, nullptr);
        // One shared group makes the radio buttons exclusive: checking a category unchecks the one
        // before.
        EXPECT_EQ(button->radio->group, bar->GetButtons().front()->radio->group);
        EXPECT_EQ(button->folder, button->name == L"decoration" ? L"decoration" : button->name);
    }
}

TEST_F(GuiFrontendBuildoptionsTest, PressesOpenAndCloseTheGridAndCheckOnlyItsCategory)
{
    const struct
    {
        const wchar_t* press;
        bool achievementsUp; // shown before the press
        bool gridUp;
        const wchar_t* folder;
        CheckedNames checked;
    } steps[] = {
        {L"animal", false, true, L"animal", {L"animal"}},
        {L"animal", false, false, L"animal", {}}, // the open category closes the grid
        {L"animal", false, true, L"animal", {L"animal"}},
        {L"plant", false, true, L"plant", {L"plant"}},
        {L"decoration", true, true, L"decoration", {L"decoration"}},
        {L"terrain", false, true, L"terrain", {L"terrain"}},
    };
    // The steps run on the same grid without a reset. Pressing "animal" opens, closes and reopens
    // it, "plant" then switches the folder while it stays open, and "decoration" starts with the
    // achievement menu up. After the closing press the folder is still "animal", but no button is
    // checked.
    for (const auto& step : steps)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(step.press)));
        if (step.achievementsUp)
        {
            achievements->Show();
            ASSERT_TRUE(IsUp(achievements));
        }
        // Moves the grid away from build mode before every press, so the mode check below proves
        // that the press itself sets it.
        grid->SetMode(GuiBuildoptions::kModeInventory, false);
        Press(step.press);
        EXPECT_FALSE(IsUp(achievements));
        EXPECT_EQ(IsUp(grid), step.gridUp);
        EXPECT_EQ(grid->GetFolder(), step.folder);
        EXPECT_EQ(Checked(), step.checked);
        if (step.gridUp)
        {
            EXPECT_EQ(grid->GetMode(), GuiBuildoptions::kModeBuild);
            EXPECT_TRUE(grid->GetFolderFlagA());
            EXPECT_EQ(grid->GetFolderFlagB(), GuiBuildoptions::FolderShowsVariants(step.folder));
            EXPECT_EQ(gui::GUIMANAGER()->children.front(), bar) << "the bar stays above the grid";
        }
    }
}

TEST_F(GuiFrontendBuildoptionsTest, TheButtonsFollowTheGridExactlyAndWithoutEvents)
{
    Press(L"animal");
    ASSERT_EQ(Checked(), CheckedNames({L"animal"}));
    ToggleCount toggles;
    // Attached after the first press, so the count covers only what RefreshButtons does. Had that
    // fired toggle events, the bar would treat them as clicks and open or close the grid.
    Button(L"animal").radio->AddEventHandler(
        gui::GuiEventRadiobuttonToggled, NewCallback<MethodCallback<ToggleCount, void>>(&toggles, &ToggleCount::Count));

    // A category that differs only in case checks nothing.
    grid->GetProvider().SetCategory(L"Animal", true, false);
    bar->RefreshButtons();
    EXPECT_EQ(Checked(), CheckedNames());
    grid->GetProvider().SetCategory(L"animal", true, false);
    bar->RefreshButtons();
    EXPECT_EQ(Checked(), CheckedNames({L"animal"}));
    EXPECT_EQ(toggles.count, 0u);

    // Whatever hides the grid leaves no button checked.
    grid->Hide();
    // No refresh is called by the test here, so the bar must notice the hiding by itself.
    EXPECT_EQ(Checked(), CheckedNames());
}

namespace
{
// Records the hook calls in order, from lambdas that capture nothing; cleared by the test that
// installs them.
std::vector<std::wstring> g_built;

// The pointer and the clock as the running program drives them: moves, the left button and
// timer ticks through the event system, whose listeners are the GUI manager's and the guide's.
class PointerDriver
{
public:
    // Advances the clock by 0.02 for each tick, so 60 ticks make 1.2 seconds. Update is given the
    // running total and not the step, which is why the clock is a member.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            clock += 0.02f;
            EVENTSYSTEM()->Update(clock);
        }
    }
    void Move(std::int32_t x, std::int32_t y)
    {
        EventData event;
        event.type = evtMouseMove;
        // The position is packed into one number, y in the upper 16 bits and x in the lower: (200,
        // 150) gives 150 * 65536 + 200 = 9830600. The mask keeps the high bits of a negative x
        // from spilling into y.
        event.value = static_cast<std::int32_t>((static_cast<std::uint32_t>(y) << 16) |
                                                (static_cast<std::uint32_t>(x) & 0xFFFFu));
        Push(event);
    }
    void Click(const gui::Component* component)
    {
        // Aims at the centre of the component's current pixel rectangle, so a component that is
        // still sliding or fading in has to be given its ticks first.
        Move(component->pixelX + component->pixelWidth / 2, component->pixelY + component->pixelHeight / 2);
        for (const EventType type : {evtKeyPress, evtKeyRelease})
        {
            EventData event;
            event.type = type;
            event.key = kKeyMouseLeft;
            Push(event);
        }
        Tick();
    }

private:
    void Push(const EventData& event)
    {
        // Pushing only queues the event; the tick that follows delivers it, so press and release
        // are handled one after the other.
        EVENTSYSTEM()->PushEvent(event);
        Tick();
    }
    float clock = 0.0f;
};
} // namespace

TEST_F(GuiFrontendBuildoptionsTest, ThePointerOpensACategoryChoosesAnItemAndTheGuideFollowsIt)
{
    // The store needs the type of each key before it reads the objects, so this file has to be
    // there before Init. The offsets below are fractions of the screen.
    temp.Write("init/datatypes.ini", "price = long\nbuildindex = ulong\n"
                                     "guioperatorsguidefollowmouse = bool\n"
                                     "guioperatorsguidemouseoffsetx = float\n"
                                     "guioperatorsguidemouseoffsety = float\n");
    temp.Write("init/menucontrollers/operatorsguide.ini", "guioperatorsguidefollowmouse = 1\n"
                                                          "guioperatorsguidemouseoffsetx = 0.0125\n"
                                                          "guioperatorsguidemouseoffsety = 0.01\n");
    // The build index puts the rose before the tulip, which makes it the first listed item below,
    // and its price is the 25 the guide must show.
    temp.Write("init/plant/rose.ini", "price = 25\nbuildindex = 1\n");
    temp.Write("init/plant/tulip.ini", "price = 10\nbuildindex = 2\n");
    DataImpl* store = DATA();
    store->SetProgramFolder(temp.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->Init());
    g_built.clear();
    ScreensHooks hooks;
    hooks.setBuildTool = [](const std::wstring& folder) { g_built.push_back(L"tool " + folder); };
    hooks.createBuildObject = [](const std::wstring& name)
    {
        g_built.push_back(L"create " + name);
        return true;
    };
    ScreensHooks::Install(hooks);
    WriteOperatorsGuideLayout();
    GuiOperatorsGuide* guide = GUIOPERATORSGUIDE();
    ASSERT_TRUE(guide->Init(false));
    ASSERT_TRUE(guide->GetFollowMouse());

    PointerDriver pointer;
    // The click takes the button's position at that moment, so the movement has to be over before
    // it.
    pointer.Tick(60); // the bar slides in
    pointer.Click(Button(L"plant").radio);
    EXPECT_TRUE(IsUp(grid));
    EXPECT_EQ(grid->GetFolder(), L"plant");
    EXPECT_EQ(Checked(), CheckedNames({L"plant"}));

    pointer.Tick(60); // the grid and its items fade in
    const std::vector<GuiBuildItem*>& items = grid->GetListedItems();
    ASSERT_EQ(items.size(), 2u);
    GuiBuildItem* rose = items[0];
    ASSERT_EQ(rose->objectName, L"rose");
    pointer.Click(rose);
    EXPECT_EQ(grid->GetSelected(), rose);
    // The tool for the folder must be set before the object is created, and each exactly once; a
    // repeated call from either click would lengthen the list.
    EXPECT_EQ(g_built, std::vector<std::wstring>({L"tool plant", L"create rose"}));
    ASSERT_TRUE(guide->GetObject());
    EXPECT_EQ(guide->GetObject()->GetName(), L"rose");
    EXPECT_TRUE(IsUp(guide));
    EXPECT_EQ(guide->GetValueText()->GetText(), L"25");

    // Away from every screen the box stands beside the pointer (offsets 10 and 6, anchor at
    // (80, 60)), and it moves with it at the next tick.
    for (const auto& [x, y] : {std::pair{200, 150}, std::pair{300, 120}})
    {
        pointer.Move(x, y);
        pointer.Tick();
        // With the pointer at (200, 150) the box's left edge is at 200 + 10 - 80 = 130 and its top
        // at 150 + 6 - 60 = 96. The second position gives 230 and 66, so a box that stood still
        // would fail.
        EXPECT_EQ(guide->pixelX + 80, x + 10);
        EXPECT_EQ(guide->pixelY + 60, y + 6);
        EXPECT_TRUE(guide->visible);
    }

    // The open category's button closes the grid and leaves no button checked.
    pointer.Click(Button(L"plant").radio);
    EXPECT_FALSE(IsUp(grid));
    EXPECT_EQ(Checked(), CheckedNames());
    // This fixture has no TearDown of its own, so the test takes back the hooks it installed,
    // which write to g_built.
    ScreensHooks::Reset();
}

TEST_F(GuiFrontendBuildoptionsTest, QuestsFindAndHearTheCategoryButtonsUnderTheirLayoutNames)
{
    gui::Manager* manager = Gui();
    // The visible radio button, not its hidden template, is the button of that name and layer.
    EXPECT_EQ(manager->FindButton("animal", "frontend_buildoptions"), Button(L"animal").radio);
    EXPECT_NE(manager->FindButton("exitbuildoptions", "buildoptions"), nullptr);

    g_observed.clear();
    // The manager takes ownership of the callback through reset, which also drops any earlier one.
    manager->onButtonClicked.reset(
        NewCallback<FunctionCallback2Param<void, const std::string&, const std::string&>>(&ObserveButton));
    manager->onContainerShown.reset(NewCallback<FunctionCallback1Param<void, const std::string&>>(&ObserveShown));
    Press(L"animal");
    // The shown report comes only when the opening has finished, so the manager is updated until
    // then. The limit of 100 ends the loop if the grid never opens, and the comparison below then
    // fails.
    for (int i = 0; i < 100 && !grid->IsShown(); ++i)
    {
        manager->Update();
    }
    // The grid opens in the press's own handling: the order of the two reports is not fixed.
    std::sort(g_observed.begin(), g_observed.end());
    // Listed in sorted order to match the sort above, "pressed" before "shown". The layer names
    // are the ones used in the layouts, which is what quests refer to.
    const std::vector<std::string> expected{"pressed animal in frontend_buildoptions", "shown buildoptions"};
    EXPECT_EQ(g_observed, expected);
}
