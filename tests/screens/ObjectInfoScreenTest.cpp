// The object information panel as the player meets it, started as the program starts its
// screens: a click on a row of the animal list selects the lion, whose environment and social
// pages are compared with their references; a click on a row of the visitor list (which takes
// the animal list's place) selects a visitor, whose watched species are compared likewise. The lion and the visitor
// carry the bundled lion's and an adult visitor's values.
#include "ScreenHarness.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/time/CDateImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiAnimalList.h"
#include "game/screens/GuiFrontMenu.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/GuiObjectListEntry.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/GuiVisitorList.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SelectGameObject.h"

namespace
{
constexpr std::int64_t kObjectInfoScreenTicksPerDay = 500;

class ObjectInfoScreenTest : public ScreenHarness
{
protected:
    void SetUp() override
    {
        ScreenHarness::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        GLOBALDATE()->m_TicksPerDay = kObjectInfoScreenTicksPerDay;
        GameObjectManager* objects = GAMEOBJECTMANAGER();
        objects->AddIndexFlag(ANIMAL);
        objects->AddIndexFlag(VISITOR);
        ScreensHooks hooks;
        // The build system's part of a selection: the object becomes the focused one.
        hooks.selectAndFocusObject = [](const GameObjectPtr& object)
        {
            FOCUSSYSTEM()->ClearFocus();
            FOCUSSYSTEM()->AddFocusObject(object->GetId(), CFocusSystemImpl::kMainList, 0);
        };
        hooks.getFocusedObjectId = [] { return FOCUSSYSTEM()->GetFirstFocusObject(); };
        hooks.isDisposalEnabled = [] { return true; };
        hooks.getHerdSize = [](const GameObjectPtr&) { return 5; };
        ScreensHooks::Install(hooks);
        // Objects are selected in a running park only.
        application->RequestState("ingame", true);
        application->StringStateMachine::Update();
        InitGuiScreens();
        menu = dynamic_cast<GuiFrontMenu*>(FindGuiScreen(L"frontmenu"));
        ASSERT_NE(menu, nullptr);

        // The bundled lion: a warm savanna, a pride of two to eight.
        lion = new GameObject(L"lion", L"animal");
        lion->SetId(600);
        lion->AddBool("animal", true);
        lion->AddBool("active", true);
        lion->AddWString("objectname", L"Leo");
        lion->AddString("kind", "lion");
        lion->AddShort("sex", 1);
        lion->AddInt64("lifecount", 400 * kObjectInfoScreenTicksPerDay);
        lion->AddFloat("satcleanness", 0.9f);
        lion->AddFloat("satground", 0.7f);
        lion->AddFloat("sattemperature", 0.8f);
        lion->AddFloat("mintemperature", 5.0f);
        lion->AddFloat("maxtemperature", 42.0f);
        lion->AddFloat("minplants", 1.0f);
        lion->AddFloat("satplants", 0.5f);
        lion->AddFloat("satherdsize", 0.6f);
        lion->AddLong("minherdsize", 2);
        lion->AddLong("maxherdsize", 8);
        lion->AddFloat("needcopulate", 0.4f);
        lion->AddFloat("needwater", 0.3f);
        lion->AddFloat("needflesh", 0.6f);
        ASSERT_TRUE(objects->AddObject(lion));

        visitor = new GameObject(L"adult", L"visitor");
        visitor->SetId(700);
        visitor->AddBool("visitor", true);
        visitor->AddBool("active", true);
        visitor->AddWString("objectname", L"Vera");
        visitor->AddShort("sex", 0);
        visitor->AddLong("money", 120);
        visitor->AddStringList("watchedspecieslist", {"lion", "seal"});
        visitor->AddFloat("needeat", 0.4f);
        visitor->AddFloat("needdrink", 0.8f);
        ASSERT_TRUE(objects->AddObject(visitor));
    }
    void TearDown() override
    {
        lion = GameObjectPtr();
        visitor = GameObjectPtr();
        ScreensHooks::Reset();
        GuiObjectInfo::pageFillers = {};
        DeleteSingleton<CDateImpl>();
        DeleteSingleton<CFocusSystemImpl>();
        DeleteSingleton<GameObjectManager>();
        NeedCodes::ReleaseTables();
        AnimCodes::ReleaseTables();
        ScreenHarness::TearDown();
    }
    static bool Open(const gui::Container* screen) { return screen->showing || screen->shown; }
    // Opens the list by its toggle and clicks the object's row. The list stays open: closing it
    // lets go of its object, and the panel with it.
    void SelectFromList(std::int32_t toggle, GuiObjectList* list, std::uint32_t id)
    {
        ClickOn(menu->GetToggle(toggle));
        Tick(30);
        ASSERT_TRUE(Open(list));
        GuiObjectListEntry* row = nullptr;
        for (GuiObjectListEntry* entry : list->GetEntries())
        {
            if (entry->GetObjectId() == id)
            {
                row = entry;
            }
        }
        ASSERT_NE(row, nullptr);
        // On the row, where the player clicks.
        ClickOn(row);
        Tick(30);
        EXPECT_EQ(GetSelectedObjectId(), id);
    }
    void ClickTab(gui::Radiobutton* tab)
    {
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(tab->IsVisible());
        ClickOn(tab);
        // One refresh of the panel's own listener after the click.
        Tick(60);
    }

    GuiFrontMenu* menu = nullptr;
    GameObjectPtr lion;
    GameObjectPtr visitor;
};
} // namespace

TEST_F(ObjectInfoScreenTest, ClickedLionAndVisitorShowTheirPages)
{
    menu->Show();
    Tick(30);
    ASSERT_TRUE(menu->loaded);

    SelectFromList(0, GUIANIMALLIST(), 600);
    GuiObjectInfo* info = GUIOBJECTINFO();
    ASSERT_TRUE(Open(info));
    EXPECT_EQ(info->focusedObjectId, 600u);
    EXPECT_EQ(info->objectNameText->GetText(), L"Leo");
    ClickTab(info->environmentTab);
    EXPECT_EQ(info->selectedPage, PageEnvironment);
    EXPECT_TRUE(info->ageText->IsVisible());
    EXPECT_EQ(info->indicationCells[2].messageName, L"temperature");
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "objectinfo_lion_environment"));
    ClickTab(info->socialBehaviourTab);
    EXPECT_EQ(info->selectedPage, PageSocialBehaviour);
    EXPECT_EQ(info->indicationCells[0].messageName, L"herdsize");
    EXPECT_EQ(info->indicationCells[1].messageName, L"mate");
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "objectinfo_lion_social"));

    SelectFromList(4, GUIVISITORLIST(), 700);
    ASSERT_TRUE(Open(info));
    EXPECT_EQ(info->focusedObjectId, 700u);
    EXPECT_EQ(info->cashValueText->GetText(), L"120");
    ClickTab(info->animalsTab);
    EXPECT_EQ(info->selectedPage, PageAnimals);
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "objectinfo_visitor_species"));
}
