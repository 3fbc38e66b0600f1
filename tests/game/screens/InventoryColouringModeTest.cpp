// The inventory's colouring mode (category 7) and the screens around it: selecting and deselecting
// an object refill it only in that mode, and hiding the colour-setting screen shown beside it
// takes the inventory along.
#include "ScreenTest.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/data/DataImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/GuiColorSetting.h"
#include "game/screens/GuiInventory.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SelectGameObject.h"

#include <map>
#include <string>
#include <vector>

namespace
{
// The avatar and its inventory as these tests have them.
struct ColouringWorld
{
    std::uint32_t avatar = 0;
    std::map<std::uint32_t, std::vector<std::uint32_t>> inventory;
};
// The hook lambdas capture nothing, so they reach the running test's world through this pointer.
// SetUp points it at the fixture's member before the hooks are installed.
ColouringWorld* g_colouring = nullptr;

class InventoryColouringModeTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_colouring = &world;
        // In the park every object may be selected.
        application->RequestState("ingame", true);
        // The qualified call runs the state machine's own update, whatever the application class
        // overrides, so the requested state is taken up here before the objects and screens are
        // made.
        application->StringStateMachine::Update();
        ScreensHooks hooks;
        hooks.getAvatarId = [] { return g_colouring->avatar; };
        // The avatar id is read when the hook is called, not when it is installed, so the avatar
        // can be made as the last step of SetUp.
        hooks.getUserAvatar = [](GameObjectPtr& out) { out = GAMEOBJECTMANAGER()->ObjectOrNull(g_colouring->avatar); };
        // Indexing creates an empty list for an owner that has none yet, so an unknown owner has
        // no items instead of failing.
        hooks.getInventoryItems = [](std::uint32_t owner) { return g_colouring->inventory[owner]; };
        hooks.canEquipOn = [](std::uint32_t, std::uint32_t) { return true; };
        // The focused object is whatever is selected. This ties the colouring mode's list to
        // SelectGameObject and DeselectGameObject.
        hooks.getFocusedObjectId = [] { return GetSelectedObjectId(); };
        ScreensHooks::Install(hooks);
        temp.Write("init/datatypes.ini", "guimaxcolor = float\nguimincolor = float\n");
        temp.Write("init/menucontrollers/colorsetting.ini", BundledDataFile("init/menucontrollers/colorsetting.ini"));
        DataImpl* store = DATA();
        // The type file and the controller file are written above, before the store gets its
        // folders, and Init comes last so that it finds both.
        store->SetProgramFolder(temp.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
        WriteIconSizes();
        WriteBundledLayout("inventory");
        WriteBundledLayout("colorsetting");
        ASSERT_TRUE(GUICOLORSETTING()->Init(false));
        inventory = GUIINVENTORY();
        ASSERT_TRUE(inventory->Init(false));
        world.avatar = Make(L"keeper", {});
    }
    void TearDown() override
    {
        // The hooks use g_colouring without a null check, so they must be gone before it is
        // cleared.
        ScreensHooks::Reset();
        g_colouring = nullptr;
        ScreenTest::TearDown();
    }

    // An object with these textures.
    static std::uint32_t Make(const wchar_t* name, const std::vector<std::string>& textures)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, L"zoo", 0);
        object->AddULong("parentid", 0);
        object->AddULongList("childidlist", {});
        object->AddStringList("texturelist", textures);
        // The object is created with id 0, so callers must use the id read back from the object.
        return object->GetId();
    }
    std::vector<std::wstring> Listed() const
    {
        std::vector<std::wstring> names;
        for (const GuiInventoryItem* item : inventory->GetShownItems())
        {
            names.push_back(item->objectName);
        }
        return names;
    }
    // A screen still on its way in counts as up, so the checks do not depend on how far its
    // opening has come.
    static bool Up(const gui::Container* screen) { return screen->IsShown() || screen->IsShowing(); }

    ColouringWorld world;
    GuiInventory* inventory = nullptr;
};
} // namespace

TEST_F(InventoryColouringModeTest, SelectingAndDeselectingRefillOnlyTheColouringMode)
{
    const std::uint32_t horse = Make(L"horse", {"brown", "white"});
    const std::uint32_t goat = Make(L"goat", {"spotted"});
    SelectGameObject(horse, false);
    inventory->ShowCategory(GuiInventory::kCategoryCustomize);
    ASSERT_EQ(Listed(), (std::vector<std::wstring>{L"brown", L"white"}));

    SelectGameObject(goat, false);
    EXPECT_EQ(Listed(), std::vector<std::wstring>{L"spotted"}) << "the new object's textures";
    DeselectGameObject(false);
    EXPECT_TRUE(Listed().empty()) << "nothing focused, nothing to colour";

    // The avatar's items: a selection changes nothing there, so it does not refill.
    const std::uint32_t rake = Make(L"rake", {});
    world.inventory[world.avatar] = {rake};
    inventory->ShowCategory(GuiInventory::kCategoryAll);
    ASSERT_EQ(Listed(), std::vector<std::wstring>{L"rake"});
    // The items are emptied without telling the inventory. A refill would now list nothing, so the
    // rake still being listed at the end proves that neither the selection nor the deselection
    // refilled it.
    world.inventory[world.avatar].clear();
    SelectGameObject(horse, false);
    DeselectGameObject(false);
    EXPECT_EQ(Listed(), std::vector<std::wstring>{L"rake"});
}

TEST_F(InventoryColouringModeTest, HidingTheColourSettingHidesTheColouringModeOnly)
{
    GuiColorSetting* colours = GUICOLORSETTING();
    const std::uint32_t horse = Make(L"horse", {"brown"});
    SelectGameObject(horse, false);
    // The customisation tells it the object to colour.
    colours->objectId = horse;
    struct Case
    {
        std::int32_t category;
        bool inventoryHidden;
    };
    // Only the first row is the colouring mode. The other two are controls, in which the inventory
    // must outlast the colour setting.
    const Case cases[] = {{GuiInventory::kCategoryCustomize, true}, {4, false}, {GuiInventory::kCategoryAll, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.category);
        inventory->ShowCategory(c.category);
        colours->Show();
        // The inventory must be up with the colour setting open, or its absence after the Hide
        // below would prove nothing.
        ASSERT_TRUE(Up(inventory));
        colours->Hide();
        EXPECT_FALSE(Up(colours));
        EXPECT_EQ(inventory->IsScreenShown(), !c.inventoryHidden);
        EXPECT_EQ(Up(inventory), !c.inventoryHidden);
        // In the two control rows the inventory is still up here. Hiding it lets the next category
        // start from a closed screen.
        inventory->Hide();
    }

    // Hiding the inventory in its colouring mode hides both, once round.
    inventory->ShowCategory(GuiInventory::kCategoryCustomize);
    // Nothing in this part calls Show on the colour setting, so ShowCategory in the colouring mode
    // must have opened it.
    ASSERT_TRUE(Up(colours));
    inventory->Hide();
    EXPECT_FALSE(Up(inventory));
    EXPECT_FALSE(Up(colours));
}
