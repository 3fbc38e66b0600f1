// The front menu over its bundled layout: the list toggles and the exclusive set (with the real
// animal and staff lists), the orders toggle's stacking, the park level in and out of the editor,
// and the news toggle's enlargement while there are news.
#include "game/screens/GuiFrontMenu.h"
#include "ScreenTest.h"
#include "base/Application/EventData.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/widgets/EditText.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiAnimalList.h"
#include "game/screens/GuiHelpMenu.h"
#include "game/screens/GuiNewsList.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiStaffList.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <vector>

namespace
{
// The game state behind the hooks. The menu reads the level, its upper limit and the focused
// object from here, and levels it sets are written back.
struct FrontMenuWorld
{
    std::int32_t level = 3;
    std::int32_t highest = 6;
    std::uint32_t focused = 0;
    // Levels written through setParkLevel, in call order; it stays empty when an edit changes
    // nothing.
    std::vector<std::int32_t> stored;
};
// Lets the captureless hook lambdas reach the fixture's world. It is set before the hooks are
// installed and cleared after they are reset.
FrontMenuWorld* g_menu = nullptr;

// Positions of the toggles as GetToggle counts them. The news toggle test also relies on 5 coming
// after the others it checks, since it walks the indexes below it.
constexpr std::int32_t kAnimalToggle = 0;
constexpr std::int32_t kFacilityToggle = 1;
constexpr std::int32_t kOrderToggle = 2;
constexpr std::int32_t kStaffToggle = 3;
constexpr std::int32_t kNewsToggle = 5;

class GuiFrontMenuTest : public ScreenTest
{
protected:
    // Layouts, index flags and hooks come before the menu's Init, so that it finds them in place.
    // A failed ASSERT here keeps the test body from running on a menu that did not load.
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_menu = &world;
        WriteIconSizes();
        for (const char* layer : {"frontmenu", "animallist", "animallistentry", "stafflist", "stafflistentry"})
        {
            WriteBundledLayout(layer);
        }
        // The orders list gets a minimal layout with one picture instead of the bundled one; it is
        // only opened and closed, and its place in the stack is compared.
        WriteTable("menu/objectivelist.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                             "Picture|back||back|0.1|0.1|0.3|0.3\n");
        AddPicture("cast/menu/objectivelist/back.tga");
        // Sets up the manager's index for these flags before any object is added, so that the
        // animal and staff lists can find their objects by it.
        GAMEOBJECTMANAGER()->AddIndexFlag(ANIMAL);
        GAMEOBJECTMANAGER()->AddIndexFlag(STAFF);
        ScreensHooks hooks;
        hooks.getParkLevel = [] { return g_menu->level; };
        hooks.getHighestParkLevel = [] { return g_menu->highest; };
        hooks.getFocusedObjectId = [] { return g_menu->focused; };
        hooks.setParkLevel = [](std::int32_t level)
        {
            g_menu->stored.push_back(level);
            g_menu->level = level;
            // Redraws from the stored value, so a clamped input appears in the field as the level
            // really kept: "99" turns into "6".
            GUIFRONTMENU()->ShowParkLevel();
        };
        ScreensHooks::Install(hooks);
        menu = GUIFRONTMENU();
        ASSERT_TRUE(menu->Init(false));
    }
    // The lists are destroyed before the menu because a screen that goes leaves the menu's
    // exclusive set, which must still exist then. Deleting orders is harmless when no test created
    // it, as it is null.
    void TearDown() override
    {
        DeleteSingleton<GuiHelpMenu>();
        DeleteSingleton<GuiAnimalList>();
        DeleteSingleton<GuiStaffList>();
        DeleteSingleton<GuiNewsList>();
        delete orders;
        DeleteSingleton<GuiFrontMenu>();
        ScreensHooks::Reset();
        DeleteSingleton<GameObjectManager>();
        g_menu = nullptr;
        ScreenTest::TearDown();
    }

    // A click on the toggle: its state flips as the radio button does, then the menu acts.
    void Click(std::int32_t toggle)
    {
        gui::Radiobutton* radio = menu->GetToggle(toggle);
        radio->SetChecked(!radio->IsChecked());
        menu->OnListToggled(radio);
    }
    // A screen that is still moving in counts as open, so the tests need not run its animation to
    // the end.
    static bool Open(const gui::Container* screen) { return screen->showing || screen->shown; }
    // Position among the manager's children, where a smaller number is nearer to the front. A
    // component that is not there gives the number of children, which is larger than any real
    // place.
    static std::ptrdiff_t StackPlace(const gui::Component* component)
    {
        const auto& children = gui::GUIMANAGER()->children;
        return std::find(children.begin(), children.end(), component) - children.begin();
    }

    FrontMenuWorld world;
    GuiFrontMenu* menu = nullptr;
    // Created by the orders test alone and deleted in TearDown, so it is freed even when an
    // assertion ends that test early.
    GuiAppContainer* orders = nullptr;
};
} // namespace

TEST_F(GuiFrontMenuTest, TogglesOpenAndCloseTheListsAndOneListHidesTheOther)
{
    ASSERT_TRUE(GUIANIMALLIST()->Init(true));
    ASSERT_TRUE(GUISTAFFLIST()->Init(true));
    menu->Show();
    for (std::int32_t i = 0; i < GuiFrontMenu::kToggleCount; ++i)
    {
        ASSERT_NE(menu->GetToggle(i), nullptr) << i;
    }

    Click(kAnimalToggle);
    GuiAnimalList* animals = GUIANIMALLIST();
    // Both lists were only prepared with Init(true), so the loaded state is checked after the
    // click that opens the list, and membership of the exclusive set after that.
    ASSERT_TRUE(animals->loaded);
    EXPECT_TRUE(Open(animals));
    EXPECT_TRUE(menu->IsExclusiveScreen(animals)) << "the list enters the set when it loads";
    EXPECT_LT(StackPlace(menu), StackPlace(animals)) << "the menu stays in front of the list";

    // The staff toggle: the radio group drops the animal toggle, the set hides the animal list.
    Click(kStaffToggle);
    GuiStaffList* staff = GUISTAFFLIST();
    EXPECT_TRUE(Open(staff));
    EXPECT_FALSE(Open(animals));
    EXPECT_FALSE(menu->GetToggle(kAnimalToggle)->IsChecked());
    EXPECT_TRUE(menu->GetToggle(kStaffToggle)->IsChecked());

    // The open list's toggle closes it.
    Click(kStaffToggle);
    EXPECT_FALSE(Open(staff));
    EXPECT_FALSE(menu->GetToggle(kStaffToggle)->IsChecked());

    // A toggle whose list this game does not have opens nothing and leaves the open list's
    // toggle checked, so the next click on it still closes it.
    Click(kAnimalToggle);
    ASSERT_TRUE(Open(animals));
    // No facility list was created, so the click finds nothing to open. The radio group has
    // already unchecked the animal toggle by then, and the menu must check it again because its
    // list is still open.
    Click(kFacilityToggle);
    EXPECT_TRUE(Open(animals));
    EXPECT_TRUE(menu->GetToggle(kAnimalToggle)->IsChecked());
    EXPECT_FALSE(menu->GetToggle(kFacilityToggle)->IsChecked());
    Click(kAnimalToggle);
    EXPECT_FALSE(Open(animals));

    // A list closed by other means sets its toggle back (a disabled one stays disabled).
    Click(kAnimalToggle);
    // Disabled while checked: when the list closes, the toggle must become unchecked without being
    // enabled on the way, which the exact state below tells apart.
    menu->GetToggle(kAnimalToggle)->SetEnabled(false);
    animals->Hide();
    EXPECT_EQ(menu->GetToggle(kAnimalToggle)->state, gui::Radiobutton::kStateDisabledUnchecked);
}

// The world's selection selects its row in every loaded list, closed ones too; opening the help
// sheet hides the other exclusive screens, closed ones included, and the closed list must not
// drop the selection the sheet is showing.
TEST_F(GuiFrontMenuTest, AClosedListHoldingTheSelectedRowLeavesTheOpeningHelpSheetOpen)
{
    // The animation and need tables are set up before the lion is created and released again at
    // the end of the test.
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    WriteBundledLayout("help");
    LoadBundledEnglish();
    GameObjectPtr lion = new GameObject(L"lion", L"animals");
    lion->SetId(7);
    lion->AddBool("animal", true);
    lion->AddBool("active", true);
    ASSERT_TRUE(GAMEOBJECTMANAGER()->AddObject(lion));

    ASSERT_TRUE(GUIANIMALLIST()->Init(true));
    GuiAnimalList* animals = GUIANIMALLIST();
    menu->Show();
    // Opened and closed again: the list is now loaded and can hold a selected row, yet it is not
    // open, which is the state this test needs.
    Click(kAnimalToggle);
    Click(kAnimalToggle);
    ASSERT_FALSE(Open(animals));
    animals->SelectObject(lion->GetId(), false);
    ASSERT_NE(animals->GetSelectedEntry(), nullptr);

    // The help sheet asks the hook for the focused object when it opens, so the id must be set
    // before Show.
    world.focused = lion->GetId();
    GuiHelpMenu* help = GUIHELPMENU();
    ASSERT_TRUE(help->Init(false));
    help->Show();
    EXPECT_TRUE(Open(help));
    EXPECT_NE(animals->GetSelectedEntry(), nullptr) << "the selection stands";

    // An open list that is closed still drops the selection with its row.
    help->Hide();
    Click(kAnimalToggle);
    ASSERT_TRUE(Open(animals));
    // Selected again with the list open, so that the closing click below has a selection to drop
    // whatever reopening did to the earlier one.
    animals->SelectObject(lion->GetId(), false);
    Click(kAnimalToggle);
    EXPECT_EQ(animals->GetSelectedEntry(), nullptr);
    NeedCodes::ReleaseTables();
    AnimCodes::ReleaseTables();
}

TEST_F(GuiFrontMenuTest, TheOrdersListLeavesTheStackingAlone)
{
    menu->Show();
    orders = new GuiAppContainer(nullptr, L"objectivelist", gui::GuiTypeContainer);
    ASSERT_TRUE(orders->Init(false));
    // Puts the orders list in front so that the menu is not already the foremost screen. If the
    // toggle raised the menu, its place would change and the comparison would fail.
    gui::GUIMANAGER()->BringChildToFront(orders);
    const std::ptrdiff_t before = StackPlace(menu);
    Click(kOrderToggle);
    EXPECT_TRUE(Open(orders));
    EXPECT_EQ(StackPlace(menu), before);
    Click(kOrderToggle);
    EXPECT_FALSE(Open(orders));
}

TEST_F(GuiFrontMenuTest, ScreensInTheSetAreHiddenUntilTheyGo)
{
    // Screens of the set that are not shown are hidden all the same; a destroyed one leaves.
    auto* first = new GuiAppContainer(nullptr, L"first", gui::GuiTypeContainer);
    auto* second = new GuiAppContainer(nullptr, L"second", gui::GuiTypeContainer);
    // A layout with nothing but the title row is enough for a screen to load.
    WriteTable("menu/first.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n");
    WriteTable("menu/second.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n");
    ASSERT_TRUE(first->Init(false));
    ASSERT_TRUE(second->Init(false));
    menu->RegisterExclusiveScreen(first);
    menu->RegisterExclusiveScreen(second);
    // A null screen must be accepted and ignored; the calls below walk the set and would meet it
    // otherwise.
    menu->RegisterExclusiveScreen(nullptr);
    second->Show();
    menu->HideOtherExclusiveScreens(first);
    EXPECT_TRUE(Open(second)) << "a screen that is not open hides nothing";
    first->Show();
    menu->HideOtherExclusiveScreens(first);
    EXPECT_FALSE(Open(second));
    EXPECT_TRUE(Open(first));
    delete second;
    EXPECT_FALSE(menu->IsExclusiveScreen(second));
    delete first;
}

TEST_F(GuiFrontMenuTest, TheParkLevelIsEditedOnlyInTheEditorAndClampedWhenLeft)
{
    menu->Show();
    EXPECT_TRUE(menu->GetLevelText()->visible);
    EXPECT_FALSE(menu->GetLevelEdit()->visible);
    EXPECT_EQ(menu->GetLevelText()->text, L"3");

    application->RequestState("editor", true);
    application->StringStateMachine::Update();
    menu->Hide();
    menu->Show();
    EXPECT_FALSE(menu->GetLevelText()->visible);
    EXPECT_TRUE(menu->GetLevelEdit()->visible);
    gui::EditText* edit = menu->GetLevelEdit();
    EXPECT_FALSE(edit->Accepts(L'a'));
    EXPECT_FALSE(edit->Accepts(L'-'));
    EXPECT_TRUE(edit->Accepts(L'7'));
    EXPECT_EQ(edit->maxLength, 2);

    // The cases build on each other, as the level set by one is the start of the next. "0" is
    // raised to 1 and "99" lowered to the highest level 6. "6" and "06" then equal the current
    // level and store nothing, though "06" is still rewritten as "6". An empty field stays empty.
    const struct
    {
        const wchar_t* typed;
        std::vector<std::int32_t> stored;
        const wchar_t* shown;
    } cases[] = {
        {L"0", {1}, L"1"}, {L"99", {6}, L"6"}, {L"6", {}, L"6"}, {L"06", {}, L"6"}, {L"", {}, L""}, {L"2", {2}, L"2"},
    };
    for (const auto& c : cases)
    {
        world.stored.clear();
        edit->SetText(c.typed);
        menu->OnLevelEditDeactivated();
        EXPECT_EQ(world.stored, c.stored) << c.typed;
        EXPECT_EQ(edit->GetText(), c.shown) << c.typed;
    }
    // The plain text is hidden in the editor but has to follow the edits too, so that it is right
    // when the menu is next shown outside it.
    EXPECT_EQ(menu->GetLevelText()->text, L"2");
}

TEST_F(GuiFrontMenuTest, TheTimerRefreshesTheLevelOnlyWhileTheMenuIsUp)
{
    world.level = 4;
    // The menu has not been shown yet, so the call must leave the text at "0" although the world's
    // level is already 4.
    menu->UpdateValues({});
    EXPECT_EQ(menu->GetLevelText()->text, L"0") << "a hidden menu is left alone";
    menu->Show();
    world.level = 5;
    menu->UpdateValues({});
    EXPECT_EQ(menu->GetLevelText()->text, L"5");
}

TEST_F(GuiFrontMenuTest, ThePulseConfigurationKeepsATickAndNoNegativeSize)
{
    // Declares the type of each key for the data store. The tick count is a signed long, so -5 is
    // read as a negative number and can be raised to 1.
    temp.Write("init/datatypes.ini", "guifrontmenunewslistflashticks = long\nguifrontmenunewslistflashsize = float\n");
    struct Case
    {
        const char* ini;
        std::uint32_t ticks;
        float size;
    } const cases[] = {
        {"guifrontmenunewslistflashticks = 25\nguifrontmenunewslistflashsize = 1.2\n", 25u, 1.2f},
        {"guifrontmenunewslistflashticks = 0\nguifrontmenunewslistflashsize = -2\n", 1u, 0.0f},
        {"guifrontmenunewslistflashticks = -5\nguifrontmenunewslistflashsize = 0.5\n", 1u, 0.5f},
    };
    for (const Case& c : cases)
    {
        temp.Write("init/menucontrollers/frontmenu.ini", c.ini);
        // The store reads the files during Init, so each round needs a new one to see the ini text
        // just written.
        DeleteSingleton<DataImpl>();
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
        // This destroys the menu the fixture's pointer refers to, so that pointer must not be used
        // from here on; it is cleared at the end of the test.
        DeleteSingleton<GuiFrontMenu>();
        GuiFrontMenu* fresh = GUIFRONTMENU();
        DataObjectRef config;
        ASSERT_TRUE(config.Set(L"frontmenu", L"menucontrollers")) << c.ini;
        // Called directly on a menu without a layout, since only the limits matter: at least one
        // tick, and a size not below zero.
        fresh->ReadCustomConfig(config);
        EXPECT_EQ(fresh->GetNewsFlashTicks(), c.ticks) << c.ini;
        EXPECT_FLOAT_EQ(fresh->GetNewsFlashSize(), c.size) << c.ini;
    }
    DeleteSingleton<DataImpl>();
    menu = nullptr;
}

TEST_F(GuiFrontMenuTest, NewsEnlargeTheNewsToggleAndTheDefaultPulseKeepsItsSize)
{
    EXPECT_EQ(menu->GetNewsFlashTicks(), 1u);
    EXPECT_FLOAT_EQ(menu->GetNewsFlashSize(), 1.0f);
    menu->Show();
    gui::Component* picture = menu->GetToggle(kNewsToggle)->GetPicture(0);
    ASSERT_NE(picture, nullptr);
    const float restWidth = picture->relWidth;
    EXPECT_FALSE(menu->HasNewMessages()) << "no news list: no news";

    GuiNewsList* news = GUINEWSLIST();
    ASSERT_TRUE(news->Init(true));
    // The news list was created while the menu was already up. Hiding and showing the menu gives
    // Show the chance to start the list's message check.
    menu->Hide();
    EXPECT_FALSE(news->IsCheckingMessages());
    menu->Show();
    EXPECT_TRUE(news->IsCheckingMessages()) << "the menu starts the news check";
    news->SetHasNewMessages(true);
    EXPECT_TRUE(menu->HasNewMessages());
    std::vector<float> widths;
    // Sixty updates give the picture time to reach its full size; the widths are kept so that the
    // last two can be compared for a swing.
    for (int step = 0; step < 60; ++step)
    {
        menu->GetToggle(kNewsToggle)->Update();
        widths.push_back(picture->relWidth);
    }
    // The enlarged size is the resting width times the toolkit's usual growth factor for a
    // component under the pointer, read from there instead of being fixed in the test.
    const float grown = restWidth * gui::STDVALUES()->componentResizeOver;
    EXPECT_NEAR(widths.back(), grown, 1e-4f);
    EXPECT_NEAR(widths[widths.size() - 2], widths.back(), 1e-6f) << "the default pulse does not swing";

    news->SetHasNewMessages(false);
    for (int step = 0; step < 60; ++step)
    {
        menu->GetToggle(kNewsToggle)->Update();
    }
    EXPECT_NEAR(picture->relWidth, restWidth, 1e-4f);

    menu->CheckNewsListToggle();
    EXPECT_TRUE(menu->GetToggle(kNewsToggle)->IsChecked());
    for (std::int32_t i = 0; i < kNewsToggle; ++i)
    {
        EXPECT_FALSE(menu->GetToggle(i)->IsChecked()) << i;
    }
}
