// The avatar's inventory screen over its bundled layout and test hooks: the parts it needs, the
// items of each category and of the focused object, the selection across refills, the buttons
// and their state gate, selling with its question, and the earlier callers reaching it.
#include "ScreenTest.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/data/DataImpl.h"
#include "base/gui/controls/Animation.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiCategoryScreen.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiInventory.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SelectGameObject.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// What the users, the inventory and the rules answer in these tests.
struct InventoryWorld
{
    // The test of the categories sets this to 0 to stand for a user without an avatar.
    std::uint32_t avatar = 0;
    std::uint32_t activeActor = 0;
    // Item ids by owner. Their order matters, since the tests expect the grid to show them in the
    // same order.
    std::map<std::uint32_t, std::vector<std::uint32_t>> inventory;
    // Items that fit nothing but the active actor; whatever is not in this set fits on every
    // target.
    std::set<std::uint32_t> actorOnly;
    // Types that count as part of the object itself, written as folder, backslash and name, such
    // as "zoo\shirt".
    std::set<std::wstring> defaults;
    std::vector<std::wstring> options;
    // The ids in the order of their sale, so a test sees both whether and what was sold.
    std::vector<std::uint32_t> sold;
    bool disposal = true;
};
// The hooks capture nothing and read the fixture's world through this pointer, which TearDown
// clears after the hooks are reset.
InventoryWorld* g_inventory = nullptr;

class GuiInventoryTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_inventory = &world;
        // "outdoor" is one of the states that the clothes list below allows, so clothes can be
        // attached unless a test changes the state.
        application->RequestState("outdoor", true);
        application->StringStateMachine::Update();
        ScreensHooks hooks;
        hooks.getAvatarId = [] { return g_inventory->avatar; };
        hooks.getUserAvatar = [](GameObjectPtr& out) { out = GAMEOBJECTMANAGER()->ObjectOrNull(g_inventory->avatar); };
        hooks.ownsActor = [](std::uint32_t owner, std::uint32_t actor)
        { return owner == g_inventory->avatar && actor == g_inventory->activeActor; };
        hooks.getActiveActorId = [] { return g_inventory->activeActor; };
        // An owner without an entry gets an empty list, since the map's operator creates one.
        hooks.getInventoryItems = [](std::uint32_t owner) { return g_inventory->inventory[owner]; };
        hooks.canEquipOn = [](std::uint32_t target, std::uint32_t item)
        { return g_inventory->actorOnly.contains(item) ? target == g_inventory->activeActor : true; };
        // Derives the equipped items from the real attachment tree: those items of the owner that
        // are children of the target. Tests equip by attaching and need no second list.
        hooks.getEquippedItems = [](std::uint32_t owner, std::uint32_t target)
        {
            std::vector<std::uint32_t> equipped;
            for (std::uint32_t item : g_inventory->inventory[owner])
            {
                if (OBJECTSUBORDINATOR()->IsChildOf(target, item))
                {
                    equipped.push_back(item);
                }
            }
            return equipped;
        };
        hooks.isDefaultAttachment = [](std::uint32_t, const std::wstring& path)
        { return g_inventory->defaults.contains(path); };
        // Adds to the caller's list and reports whether it holds anything afterwards.
        hooks.collectAttachmentOptions = [](const GameObjectPtr&, std::vector<std::wstring>& out)
        {
            out.insert(out.end(), g_inventory->options.begin(), g_inventory->options.end());
            return !out.empty();
        };
        // The id leaves the inventories before the object is removed, so a refill after the sale
        // finds no id without an object.
        hooks.destroyObjectSold = [](std::uint32_t id)
        {
            g_inventory->sold.push_back(id);
            for (auto& [owner, items] : g_inventory->inventory)
            {
                std::erase(items, id);
            }
            GAMEOBJECTMANAGER()->RemoveObject(id);
        };
        hooks.isDisposalEnabled = [] { return g_inventory->disposal; };
        ScreensHooks::Install(hooks);

        // Declares the value type of the keys that the following files use, and so has to be there
        // when the store is initialised.
        temp.Write("init/datatypes.ini", "price = long\nnotcustomizeable = bool\nfruit = bool\n"
                                         "equippablestates_clothes = string_vector\n");
        // Clothes may be used in these two states. Categories without such a list are not
        // restricted.
        temp.Write("init/menucontrollers/inventory.ini", "equippablestates_clothes = outdoor, room\n");
        temp.Write("init/zoo/hat.ini", "price = 12\n");
        temp.Write("init/zoo/apple.ini", "fruit = 1\n");
        temp.Write("init/zoo/plaid.ini", "notcustomizeable = 1\n");
        // An empty file is enough to make the type known, which is what sets the bell apart from
        // "other\cap".
        temp.Write("init/zoo/bell.ini", "");
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
        // The two # marks of the selling question are filled in order, with the item's name and
        // then its price.
        temp.WriteUtf16("text/en.txt", L"label\tfolder\ttextual\ttextualplural\thint\taudio\tdescription\n"
                                       L"noitem\tinventory\tNothing chosen\n"
                                       L"hat\tzoo\tStraw hat\n"
                                       L"captionsell\tmessagebox\tSell item\n"
                                       L"textsell\tmessagebox\tSell # for #?\n");
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
        WriteIconSizes();
        WriteBundledLayout("inventory");
        // The avatar is a game object too, and its id becomes the owner key of the inventory.
        world.avatar = Make(L"keeper", L"user");
    }
    void TearDown() override
    {
        ScreensHooks::Reset();
        g_inventory = nullptr;
        ScreenTest::TearDown();
    }

    // Creates an object with parent 0 and empty limb, child and layer lists, so it starts out
    // attached to nothing. The optional key puts it into a category, and a value of false makes an
    // object that has the key but should not count.
    static std::uint32_t Make(const wchar_t* name, const wchar_t* folder = L"zoo", const char* key = nullptr,
                              bool value = true)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, folder, 0);
        object->AddULong("parentid", 0);
        object->AddULongList("limbidlist", {});
        object->AddULongList("childidlist", {});
        object->AddULongList("layeridlist", {});
        if (key)
        {
            object->AddBool(key, value);
        }
        return object->GetId();
    }
    // Checks that the screen is loaded after ShowCategory, since loading may be put off until the
    // first showing. The checks are not fatal ones because those can't be used in a function that
    // returns a value.
    GuiInventory* Open(std::int32_t category)
    {
        GuiInventory* screen = GUIINVENTORY();
        EXPECT_TRUE(screen->Init(true));
        screen->ShowCategory(category);
        EXPECT_TRUE(screen->loaded);
        return screen;
    }
    // Writes each shown item as type name, equals sign and id. A type or texture without an object
    // of its own shows 0, as in "bell=0".
    static std::vector<std::wstring> Names(const GuiInventory* screen)
    {
        std::vector<std::wstring> names;
        for (const GuiInventoryItem* item : screen->GetShownItems())
        {
            names.push_back(item->objectName + L"=" + item->name);
        }
        return names;
    }
    // Drops the line breaks, so a comparison doesn't depend on where the text was wrapped.
    static std::wstring TextOf(const gui::Text* text)
    {
        std::wstring value = text->GetText();
        std::erase(value, L'\n');
        return value;
    }
    static std::wstring Id(std::uint32_t id) { return std::to_wstring(id); }
    static bool AllButtonsDisabled(const GuiInventory* screen)
    {
        return !screen->GetButton(L"sell")->enabled && !screen->GetButton(L"attach")->enabled &&
               !screen->GetButton(L"dettach")->enabled && !screen->GetButton(L"customize")->enabled;
    }

    InventoryWorld world;
};
} // namespace

// Leaves one part at a time out of the layout. Init must fail for each, and the calls that follow
// must neither crash nor bring the screen up.
TEST_F(GuiInventoryTest, InitialisationNeedsEveryNamedPart)
{
    for (const char* part :
         {"itemname", "value", "attach", "dettach", "sell", "exit", "exitinventory", "customize", "inventoryitem",
          "selecteditem", "attacheditem", "description", "item", "scrollitem_thumb"})
    {
        SCOPED_TRACE(part);
        WriteTable("menu/inventory.txt", BundledMenuTableWithout("inventory", part));
        EXPECT_FALSE(GUIINVENTORY()->Init(false));
        GUIINVENTORY()->ShowCategory(1);
        GUIINVENTORY()->Refresh();
        EXPECT_FALSE(GUIINVENTORY()->IsShown() || GUIINVENTORY()->IsShowing());
        // The failed screen is a singleton, so it has to go before the next layout can be tried on
        // a new one.
        DestroySingletons();
        ScreensHooks::Install(ScreensHooks::Get());
    }
}

// Six items are chosen so that each rule of the filter drops or keeps one of them.
TEST_F(GuiInventoryTest, EachCategoryListsTheAvatarsItemsWithItsKey)
{
    const std::uint32_t plain = Make(L"stone");
    const std::uint32_t rake = Make(L"rake", L"zoo", "tool");
    // Has the key, but with the value false: it is missing from category 3 and still listed in
    // category 0.
    const std::uint32_t oldRake = Make(L"oldrake", L"zoo", "tool", false);
    const std::uint32_t pill = Make(L"pill", L"zoo", "cure");
    const std::uint32_t saddle = Make(L"saddle", L"zoo", "tool");
    const std::uint32_t shirt = Make(L"shirt", L"zoo", "clothes");
    world.activeActor = Make(L"pony");
    // The saddle is a tool but fits only the pony. The avatar's lists leave it out, even category
    // 3.
    world.actorOnly = {saddle};
    // The shirt is a default attachment, so it is left out of category 0 and leaves category 4,
    // the one for clothes, empty.
    world.defaults = {L"zoo\\shirt"};
    world.inventory[world.avatar] = {plain, rake, oldRake, pill, saddle, shirt};
    struct Case
    {
        std::int32_t category;
        std::vector<std::wstring> names;
    };
    // Category 0 takes all that pass the filter, and the others ask for a key: 1 for the cure, 3
    // for the tool, 4 for clothes.
    const Case cases[] = {
        {0, {L"stone=" + Id(plain), L"rake=" + Id(rake), L"oldrake=" + Id(oldRake), L"pill=" + Id(pill)}},
        {1, {L"pill=" + Id(pill)}},
        {3, {L"rake=" + Id(rake)}},
        {4, {}},
    };
    GuiInventory* screen = Open(0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.category);
        screen->ShowCategory(c.category);
        EXPECT_EQ(screen->GetCategory(), c.category);
        EXPECT_EQ(Names(screen), c.names);
        for (const GuiInventoryItem* item : screen->GetShownItems())
        {
            EXPECT_EQ(item->alternativeIcon, L"zoo\\" + item->objectName);
            ASSERT_NE(item->attachedMarker, nullptr);
            EXPECT_FALSE(item->attachedMarker->visible);
            EXPECT_FALSE(item->overlay->visible);
        }
    }
    // The first fill alone has four buttons to report.
    EXPECT_GE(ConsoleLinesWith(L"Inventory button: "), 4u);
    // The pools handed the same buttons out again.
    EXPECT_EQ(screen->GetItemPool().GetBlockCount(), 1u);

    // Without an avatar the refill must empty the grid and log the reason once.
    world.avatar = 0;
    screen->Refresh();
    EXPECT_TRUE(screen->GetShownItems().empty());
    EXPECT_EQ(DebugLinesWith(L"Could not get avatar"), 1u);
}

// The selection belongs to an object id and not to a button or a position, so it can be found
// again after the grid is rebuilt.
TEST_F(GuiInventoryTest, TheSelectionSurvivesARefillUntilItsItemGoes)
{
    const std::uint32_t hat = Make(L"hat");
    const std::uint32_t rake = Make(L"rake", L"zoo", "tool");
    world.inventory[world.avatar] = {hat, rake};
    GuiInventory* screen = Open(0);
    EXPECT_TRUE(AllButtonsDisabled(screen));
    // The grid follows the inventory, so index 0 is the hat.
    screen->OnItemClicked(screen->GetShownItems()[0]);
    EXPECT_EQ(screen->GetSelectionName(), Id(hat));
    EXPECT_EQ(TextOf(screen->GetItemNameText()), L"Straw hat");
    EXPECT_TRUE(screen->GetButton(L"sell")->enabled);
    EXPECT_TRUE(screen->GetButton(L"attach")->enabled);
    EXPECT_TRUE(screen->GetShownItems()[0]->overlay->visible);

    // An item added: refilled, the hat still chosen.
    world.inventory[world.avatar].insert(world.inventory[world.avatar].begin(), Make(L"bell"));
    // The bell went in at the front and moved the hat from index 0 to 1. A selection kept by
    // position would now be the bell.
    screen->Refresh();
    ASSERT_EQ(screen->GetShownItems().size(), 3u);
    ASSERT_NE(screen->GetSelected(), nullptr);
    EXPECT_EQ(screen->GetSelected()->objectId, hat);
    EXPECT_TRUE(screen->GetSelected()->overlay->visible);

    // Gone from the inventory: nothing chosen, every button disabled.
    std::erase(world.inventory[world.avatar], hat);
    // The hat is no longer listed, so the refill can't find the chosen id and falls back to no
    // selection.
    screen->Refresh();
    EXPECT_EQ(screen->GetSelected(), nullptr);
    EXPECT_EQ(TextOf(screen->GetItemNameText()), L"Nothing chosen");
    EXPECT_TRUE(AllButtonsDisabled(screen));

    // Another category while shown: refilled and cleared; hidden, a refresh does nothing.
    screen->OnItemClicked(screen->GetShownItems()[0]);
    // Bell and rake are left and the bell was chosen. Category 3 lists just the rake, and the
    // choice is not carried over.
    screen->ShowCategory(3);
    EXPECT_EQ(screen->GetSelected(), nullptr);
    EXPECT_EQ(screen->GetShownItems().size(), 1u);
    screen->Hide();
    world.inventory[world.avatar].clear();
    screen->Refresh();
    // The inventory is empty by now, so the one item still listed proves that the refresh did
    // nothing.
    EXPECT_EQ(screen->GetShownItems().size(), 1u);
}

// Goes through a refused sale, an accepted one and two that must not happen. The list of sold ids
// still has one entry at the end.
TEST_F(GuiInventoryTest, SellingAsksFirstAndTrainingToolsAreNeverSold)
{
    const std::uint32_t hat = Make(L"hat");
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    objects->ObjectOrNull(hat)->AddLong("price", 12);
    const std::uint32_t whistle = Make(L"whistle", L"zoo", "traintool");
    world.inventory[world.avatar] = {hat, whistle};
    GuiInventory* screen = Open(0);
    std::vector<std::wstring> asked;
    int answer = gui::kMessageBoxNo;
    // Replaces the message box, so no modal loop runs. The answer is captured by reference, so
    // changing the variable changes the reply to the next question.
    screen->askQuestion = [&](const std::wstring& caption, const std::wstring& text)
    {
        asked.push_back(caption + L": " + text);
        return answer;
    };
    screen->OnItemClicked(screen->GetShownItems()[0]);
    screen->OnSell();
    // "Sell # for #?" has become "Sell Straw hat for 12?".
    EXPECT_EQ(asked, std::vector<std::wstring>{L"Sell item: Sell Straw hat for 12?"});
    EXPECT_TRUE(world.sold.empty());
    // After No the item is still chosen, so the next OnSell asks about the same hat.
    EXPECT_EQ(screen->GetSelected()->objectId, hat);

    answer = gui::kMessageBoxYes;
    screen->OnSell();
    EXPECT_EQ(world.sold, std::vector<std::uint32_t>{hat});
    EXPECT_EQ(screen->GetSelected(), nullptr);
    // The whistle remains.
    EXPECT_EQ(screen->GetShownItems().size(), 1u);

    // Category 6 never sells; neither does a level without disposal.
    screen->ShowCategory(6);
    screen->OnItemClicked(screen->GetShownItems()[0]);
    EXPECT_FALSE(screen->GetButton(L"sell")->enabled);
    // Called although the button is disabled: the handler has to refuse by itself and may not rely
    // on the button.
    screen->OnSell();
    // Changed before the category is shown and the item clicked, so that the buttons are worked
    // out with the new rule.
    world.disposal = false;
    screen->ShowCategory(0);
    screen->OnItemClicked(screen->GetShownItems()[0]);
    EXPECT_FALSE(screen->GetButton(L"sell")->enabled);
    screen->OnSell();
    EXPECT_EQ(world.sold.size(), 1u);
}

// The clothes list names outdoor and room, so category 4 must allow attaching in "outdoor" and
// refuse it in "airport".
TEST_F(GuiInventoryTest, EquippableStatesGateTheButtonsOfTheirCategory)
{
    world.inventory[world.avatar] = {Make(L"shirt", L"zoo", "clothes")};
    GuiInventory* screen = Open(4);
    for (const char* state : {"outdoor", "airport"})
    {
        SCOPED_TRACE(state);
        application->RequestState(state, true);
        application->StringStateMachine::Update();
        // Clicked again after the change of state, so that the buttons are set for the new one.
        screen->OnItemClicked(screen->GetShownItems()[0]);
        const bool allowed = std::string(state) == "outdoor";
        EXPECT_EQ(screen->GetButton(L"attach")->enabled, allowed);
        EXPECT_EQ(screen->GetButton(L"customize")->enabled, allowed);
        // "attach" only refreshes the buttons and hides the markers.
        screen->OnAttach();
        EXPECT_FALSE(screen->GetShownItems()[0]->attachedMarker->visible);
    }
    // Category 0 has no list: the same state lets it attach.
    screen->ShowCategory(0);
    // The state is still "airport" from the last pass and the item is the same shirt, so only the
    // category makes the difference.
    screen->OnItemClicked(screen->GetShownItems()[0]);
    EXPECT_TRUE(screen->GetButton(L"attach")->enabled);
}

// Category 7 works on the selected object and not on the avatar's items. It lists what is
// attached, then the types that could be, then the textures.
TEST_F(GuiInventoryTest, TheFocusedObjectListsItsTypesTexturesAndTheAvatarsFoods)
{
    const std::uint32_t horse = Make(L"horse");
    const std::uint32_t hat = Make(L"hat");
    // Names the node the hat is attached by, and is set before Attach is called.
    GAMEOBJECTMANAGER()->ObjectOrNull(hat)->AddString("sourcenodename", "head");
    ASSERT_TRUE(OBJECTSUBORDINATOR()->Attach(horse, hat));
    GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(horse);
    object->AddStringList("texturelist", {"brown", "white"});
    object->AddStringList("furtexturelist", {"short"});
    // Two of the six reach the grid: the hat, shown once under the id of the attached object, and
    // the bell. The apple is marked as fruit, the plaid as not customizable, the cap has no type
    // file and the saddle is a default.
    world.options = {L"zoo\\hat", L"zoo\\bell", L"zoo\\apple", L"zoo\\plaid", L"other\\cap", L"zoo\\saddle"};
    world.defaults = {L"zoo\\saddle"};
    // In the park every object may be selected.
    application->RequestState("ingame", true);
    application->StringStateMachine::Update();
    SelectGameObject(horse, false);
    // Fatal, because without a selected horse the expectations below would say nothing about the
    // grid.
    ASSERT_EQ(GetSelectedObjectId(), horse);
    GuiInventory* screen = Open(7);
    EXPECT_EQ(Names(screen),
              (std::vector<std::wstring>{L"hat=" + Id(hat), L"bell=0", L"brown=0", L"white=0", L"short=0"}));
    // The index counts within the texture list from 0: brown is 0 and white is 1. The fur textures
    // have their own index, which starts again at 0.
    EXPECT_EQ(screen->GetShownItems()[2]->textureIndex, 0);
    EXPECT_EQ(screen->GetShownItems()[3]->textureIndex, 1);
    EXPECT_EQ(screen->GetShownItems()[4]->furTextureIndex, 0);
    // With an object in focus, items go onto the horse and not onto the avatar.
    EXPECT_EQ(screen->GetEquipTarget(hat), horse);

    // The focused object gone: an empty grid, no crash.
    SelectGameObject(0, false);
    GAMEOBJECTMANAGER()->RemoveObject(horse);
    // Offers an id whose object no longer exists, so Fill must cope with a lookup that finds
    // nothing.
    SelectGameObject(horse, false);
    screen->Fill();
    EXPECT_TRUE(screen->GetShownItems().empty());
}

// Other code finds the screen by its registered name or as the current category screen, and both
// ways must lead to the same object.
TEST_F(GuiInventoryTest, TheRoleAndTheRegistryReachTheScreen)
{
    world.inventory[world.avatar] = {Make(L"hat")};
    GuiInventory* screen = GUIINVENTORY();
    ASSERT_TRUE(screen->Init(true));
    EXPECT_EQ(FindGuiScreen(L"inventory"), screen);
    // The front menu's bar and the room open it by its role, deferred loading included.
    GuiCategoryScreen* role = GuiCategoryScreen::Current();
    ASSERT_EQ(role, screen);
    // Called through the base type, without a call to the inventory's own interface. Init(true)
    // came before it, so this first showing also has to load the screen.
    role->ShowCategory(0);
    EXPECT_TRUE(screen->IsShown() || screen->IsShowing());
    EXPECT_EQ(screen->GetShownItems().size(), 1u);
    HideGuiScreenByName(L"inventory");
    EXPECT_FALSE(screen->IsShown() || screen->IsShowing());
}

// Buttons are reused between fills, so each fill must give a button the icon of its new item and
// leave nothing of the old one.
TEST_F(GuiInventoryTest, ButtonsShowTheirTypesIconsInEveryFill)
{
    // Two hats animated in numbered frames, a bell with a still icon, a stone without one.
    AddPicture("cast/menu/icon/zoo/hat/hat_0001.tga");
    // The numbered files in a folder named after the type are the frames of one animation. The
    // bell has a single file next to that folder.
    AddPicture("cast/menu/icon/zoo/hat/hat_0002.tga");
    const std::wstring bellIcon = AddPicture("cast/menu/icon/zoo/bell.tga");
    const std::uint32_t hat = Make(L"hat");
    const std::uint32_t otherHat = Make(L"hat");
    const std::uint32_t bell = Make(L"bell");
    const std::uint32_t stone = Make(L"stone");
    world.inventory[world.avatar] = {hat, bell, otherHat, stone};
    // Called once the pictures exist, so that they are found.
    ASSERT_TRUE(GuiLoadGameIcons());
    GuiInventory* screen = Open(0);
    std::wstring cellTexture;
    // Pass 0 checks the fill from Open, pass 1 a refill while shown, and pass 2 a new showing.
    for (int fill = 0; fill < 3; ++fill)
    {
        SCOPED_TRACE(fill);
        if (fill == 2)
        {
            // A new showing looks the icons up again.
            screen->Hide();
            screen->ShowCategory(0);
        }
        else if (fill == 1)
        {
            screen->Fill();
        }
        ASSERT_EQ(screen->GetShownItems().size(), 4u);
        for (const GuiInventoryItem* item : screen->GetShownItems())
        {
            SCOPED_TRACE(item->name);
            EXPECT_EQ(item->alternativeIcon, L"zoo\\" + item->objectName);
            ASSERT_NE(item->background, nullptr);
            // The cast gives null for a still picture, so it tells the animated hats from the bell
            // and the stone.
            const auto* frames = dynamic_cast<const gui::Animation*>(item->GetPicture(0));
            if (item->objectName == L"hat")
            {
                ASSERT_NE(frames, nullptr);
                EXPECT_EQ(frames->frames.size(), 2u);
                // Both hats use the same frames, but each button must hold an animation of its
                // own, with that button as its parent.
                EXPECT_EQ(frames->parent, item);
            }
            else
            {
                EXPECT_EQ(frames, nullptr);
            }
            if (item->objectName == L"bell")
            {
                EXPECT_EQ(TextureOf(item->background), bellIcon);
            }
            if (item->objectName == L"stone")
            {
                // Without an icon the stone shows the layout's cell picture: a texture that is
                // neither empty nor the bell's.
                EXPECT_NE(TextureOf(item->background), bellIcon);
                EXPECT_FALSE(TextureOf(item->background).empty());
                // Kept for the comparison after the loop, where the first hat's background must
                // show the same picture behind its animation.
                cellTexture = TextureOf(item->background);
            }
        }
        // The hats and the stone's cell background share the cell picture of the layout.
        EXPECT_EQ(TextureOf(screen->GetShownItems()[0]->background), cellTexture);
    }
}
