// The front menu as the player meets it, started as the program starts its screens: real clicks
// on its toggles open the staff and animal lists and close them again, the park level follows the
// statistics, and the help sheet opens for a selected animal; the menu and the sheet are compared
// with their references (the lists' rows get theirs with the object lists' pictures).
#include "ScreenHarness.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/utils/Singleton.h"
#include "game/economy/Statistic.h"
#include "game/screens/GuiAnimalList.h"
#include "game/screens/GuiFrontMenu.h"
#include "game/screens/GuiHelpMenu.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/GuiStaffList.h"
#include "game/screens/ScreensHooks.h"

namespace
{
// Id that the focus hook reports. The hook reads it at each call, so a test can select an object
// after the hooks are installed; 0 stands until then.
std::uint32_t g_frontMenuFocus = 0;

// Starts the screens over a small park: three staff members and one lion, with hooks giving fixed
// answers for focus, disposal and skills. The tests then drive the menu through clicks and ticks.
class FrontMenuScreenTest : public ScreenHarness
{
protected:
    void SetUp() override
    {
        ScreenHarness::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // checked here before going on.
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        GameObjectManager* objects = GAMEOBJECTMANAGER();
        objects->AddIndexFlag(ANIMAL);
        objects->AddIndexFlag(STAFF);
        ScreensHooks hooks;
        AddStatisticScreensHooks(hooks);
        hooks.getFocusedObjectId = [] { return g_frontMenuFocus; };
        hooks.isDisposalEnabled = [] { return true; };
        // Gives the staff ids 501, 502 and 503 different counts: 1, 2 and 3.
        hooks.countSkills = [](const GameObjectPtr& object) { return static_cast<std::int32_t>(object->GetId() % 4); };
        hooks.countCompletedSkills = [](const GameObjectPtr&) { return 1; };
        ScreensHooks::Install(hooks);
        // Set before the screens start, so the menu shows level 2 without any notification.
        STATISTIC()->m_parkLevel = 2;
        InitGuiScreens();
        menu = dynamic_cast<GuiFrontMenu*>(FindGuiScreen(L"frontmenu"));
        ASSERT_NE(menu, nullptr) << "the start-up enters the front menu in the registry";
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
            // The id is raised before use, so the first member gets 501.
            object->SetId(++id);
            object->AddBool("staff", true);
            object->AddBool("active", true);
            object->AddString("kind", s.kind);
            object->AddWString("objectname", s.name);
            object->AddLong("salary", s.salary);
            object->AddFloat("satwork", s.satisfaction);
            ASSERT_TRUE(objects->AddObject(object));
        }
        // The manager creates the lion and hands it back through the member, which the help test
        // uses to select it.
        ASSERT_TRUE(objects->CreateObject(lion, L"lion", L"animals", 600));
        // The help sheet is opened for this lion and compared with a picture, so changing these
        // values may call for a new reference.
        lion->AddBool("animal", true);
        lion->AddBool("active", true);
        lion->AddWString("objectname", L"Leo");
        lion->AddString("kind", "lion");
        lion->AddFloat("usewater", 12.0f);
        lion->AddFloat("useflesh", 7.0f);
        lion->AddFloat("needjump", 1.0f);
        lion->AddLong("agepubescence", 3);
        lion->AddLong("maxherdsize", 8);
        lion->AddLong("agedead", 20);
        lion->AddFloat("minplants", 0.3f);
        lion->AddFloat("maxtemperature", 42.0f);
        lion->AddString("relaxtype", "lie");
    }
    void TearDown() override
    {
        // The fixture lets go of the lion before the manager is deleted, and the hooks go before
        // the statistics. The code tables outlast the objects, and the harness is taken down last.
        lion = GameObjectPtr();
        ScreensHooks::Reset();
        g_frontMenuFocus = 0;
        DeleteSingleton<Statistic>();
        DeleteSingleton<GameObjectManager>();
        NeedCodes::ReleaseTables();
        AnimCodes::ReleaseTables();
        ScreenHarness::TearDown();
    }
    // Counts a screen that is still on its way in as open, so a check need not wait for the end of
    // the transition.
    static bool Open(const gui::Container* screen) { return screen->showing || screen->shown; }

    GuiFrontMenu* menu = nullptr;
    GameObjectPtr lion;
};
} // namespace

TEST_F(FrontMenuScreenTest, ClicksOnTheTogglesOpenAndCloseTheLists)
{
    menu->Show();
    Tick(30);
    ASSERT_TRUE(menu->loaded);
    EXPECT_EQ(menu->GetLevelText()->text, L"2");
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "frontmenu"));

    ClickOn(menu->GetToggle(3));
    Tick(30);
    GuiStaffList* staff = GUISTAFFLIST();
    ASSERT_TRUE(staff->loaded);
    EXPECT_TRUE(Open(staff));
    // The three staff members only: the lion carries the "animal" flag and not "staff".
    EXPECT_EQ(staff->GetEntries().size(), 3u);
    EXPECT_TRUE(menu->GetToggle(3)->IsChecked());

    ClickOn(menu->GetToggle(0));
    Tick(30);
    EXPECT_TRUE(Open(GUIANIMALLIST()));
    EXPECT_FALSE(Open(staff)) << "the exclusive set closes the staff list";
    EXPECT_FALSE(menu->GetToggle(3)->IsChecked());

    // A click on the checked toggle unchecks it, so the set can end with no list open.
    ClickOn(menu->GetToggle(0));
    Tick(30);
    EXPECT_FALSE(Open(GUIANIMALLIST()));
    EXPECT_FALSE(menu->GetToggle(0)->IsChecked());

    // A new park level reaches the menu through the statistics.
    STATISTIC()->m_parkLevel = 4;
    // Changing the field alone tells nobody; this call passes the level on. The text is checked
    // without a Tick, so it has to change during the call.
    STATISTIC()->NotifyParkLevelChanged();
    EXPECT_EQ(menu->GetLevelText()->text, L"4");
}

TEST_F(FrontMenuScreenTest, TheHelpSheetOpensForTheSelectedAnimal)
{
    menu->Show();
    // Selected before the sheet is shown, so the focus hook already names the lion when the sheet
    // asks.
    g_frontMenuFocus = lion->GetId();
    GuiAppContainer* help = FindGuiScreen(L"help");
    ASSERT_NE(help, nullptr);
    help->Show();
    Tick(30);
    ASSERT_TRUE(help->loaded);
    EXPECT_TRUE(Open(help));
    // Checked apart from the picture, so an empty food table fails under its own name.
    EXPECT_FALSE(GUIHELPMENU()->GetTable(GuiHelpMenu::kFoodTable).captions.empty());
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "help_lion"));
}
