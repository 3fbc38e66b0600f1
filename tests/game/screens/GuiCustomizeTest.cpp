// The customisation screen over a small layout and test hooks: initialisation from the layout,
// the entries of each mode, the buttons, the selection across rebuilds, attaching, detaching and
// walking the object hierarchy, and the pooled entries.
#include "ScreenTest.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/data/DataImpl.h"
#include "base/gui/controls/Animation.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Singleton.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/GuiColorSetting.h"
#include "game/screens/GuiCustomize.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SelectGameObject.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
// What the users and the inventory answer in these tests.
struct World
{
    // Zero means that there is no avatar, which is the state until a test calls MakeAvatar.
    std::uint32_t avatar = 0;
    std::uint32_t activeActor = 0;
    std::set<std::uint32_t> ownedActors;
    // Item ids by owner. Asking for an owner without an entry gives an empty list.
    std::map<std::uint32_t, std::vector<std::uint32_t>> inventory;
    // Items that fit only the active actor.
    std::set<std::uint32_t> actorOnly;
    // The definitions offered in object mode, each written as folder, backslash and name.
    std::vector<std::wstring> options;
    // Paths the isDefaultAttachment hook says yes to; the screen does not offer such items.
    std::vector<std::wstring> avatarBase;
    // Counts the calls to stopAvatar, so a test can tell a refused attachment from a completed
    // one.
    int stops = 0;
    int textureCalls = 0;
};
// The hook lambdas capture nothing and reach the running test's world through this pointer. It has
// to be set for as long as a hook may be called.
World* g_world = nullptr;

// One row for each part, so that a test can leave parts out by name. The Picture_Vector rows
// repeat their picture over four columns and two rows, 0.12 apart, as cells named item_0_0 and so
// on.
const char* const kRequiredRows[] = {
    "Text|itemname|||0.2|0.15|0.3|0.04\n",
    "Text|caption|||0.2|0.1|0.3|0.04\n",
    "Button|attach||button|0.2|0.8|0.08|0.04\n",
    "Button|dettach||button|0.3|0.8|0.08|0.04\n",
    "Button|back||button|0.4|0.8|0.08|0.04\n",
    "Button|exitcustomize||button|0.5|0.8|0.08|0.04\n",
    "Button|customize_big||button|0.6|0.8|0.08|0.04\n",
    "ScrollableContainer|item|||0.2|0.2|0.5|0.5\n",
    "Picture_Vector|item||cell|0.2|0.2|0.1|0.1|4|2|0.12|0.12\n",
    "Picture_Vector|selecteditem||select|0.2|0.2|0.1|0.1|4|2|0.12|0.12\n",
    "Picture_Vector|attacheditem||attached|0.21|0.21|0.03|0.03|4|2|0.12|0.12\n",
    "Picture|scrollitem_top||arrow|0.72|0.2|0.02|0.02\n",
    "Picture|scrollitem_bottom||arrow|0.72|0.68|0.02|0.02\n",
    "Picture|scrollitem_back||track|0.72|0.22|0.02|0.46\n",
    "Picture|scrollitem_thumb||thumb|0.72|0.22|0.02|0.05\n",
};
// Kept apart from the required rows because the screen also loads without it.
const char* const kSmallButtonRow = "Button_Vector|customize||small|0.27|0.27|0.03|0.03|4|2|0.12|0.12\n";

// Puts the customisation screen into a world the test controls. The hooks answer questions about
// the avatar, the inventory and the offered definitions from `world`, while attaching and
// detaching go through the real OBJECTSUBORDINATOR. A test usually makes its objects, fills
// `world`, selects an object and then opens the screen, which builds its entries from those
// answers.
class GuiCustomizeTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_world = &world;
        // Objects are customised in the park, where every object may be selected.
        application->RequestState("ingame", true);
        // The state machine is updated right after the request, so that the state has changed
        // before a screen is made.
        application->StringStateMachine::Update();
        for (const char* picture : {"button", "cell", "select", "attached", "arrow", "track", "thumb", "small"})
        {
            AddPicture(std::string("cast/menu/customize/") + picture + ".tga");
        }
        WriteIconSizes();
        ScreensHooks hooks;
        hooks.getAvatarId = [] { return g_world->avatar; };
        // The result is null when no object has the avatar's id; this is how a test gets by
        // without an avatar.
        hooks.getUserAvatar = [](GameObjectPtr& out) { out = GAMEOBJECTMANAGER()->ObjectOrNull(g_world->avatar); };
        hooks.ownsActor = [](std::uint32_t owner, std::uint32_t actor)
        { return owner == g_world->avatar && g_world->ownedActors.contains(actor); };
        hooks.getActiveActorId = [] { return g_world->activeActor; };
        hooks.getInventoryItems = [](std::uint32_t owner) { return g_world->inventory[owner]; };
        // An item listed in actorOnly fits the active actor alone, any other item fits every
        // target.
        hooks.canEquipOn = [](std::uint32_t target, std::uint32_t item)
        { return g_world->actorOnly.contains(item) ? target == g_world->activeActor : true; };
        // Attach wants the target before the item, the reverse of the order in which this hook
        // receives them.
        hooks.equipItem = [](std::uint32_t, std::uint32_t item, std::uint32_t target)
        { return OBJECTSUBORDINATOR()->Attach(target, item); };
        hooks.unequipItem = [](std::uint32_t, std::uint32_t item, std::uint32_t)
        { return OBJECTSUBORDINATOR()->Detach(item); };
        hooks.isItemEquipped = [](std::uint32_t, std::uint32_t item, std::uint32_t target)
        { return OBJECTSUBORDINATOR()->IsChildOf(target, item); };
        // Filters the owner's inventory down to what hangs below the target and keeps the
        // inventory's order.
        hooks.getEquippedItems = [](std::uint32_t owner, std::uint32_t target)
        {
            std::vector<std::uint32_t> equipped;
            for (std::uint32_t item : g_world->inventory[owner])
            {
                if (OBJECTSUBORDINATOR()->IsChildOf(target, item))
                {
                    equipped.push_back(item);
                }
            }
            return equipped;
        };
        // Compares the whole path, folder included, so "zoo\\shirt" does not match a shirt from
        // another folder.
        hooks.isDefaultAttachment = [](std::uint32_t, const std::wstring& path) {
            return std::find(g_world->avatarBase.begin(), g_world->avatarBase.end(), path) != g_world->avatarBase.end();
        };
        // Appends to the list it is given. The answer tells whether the list holds anything at
        // all, entries from before the call included.
        hooks.collectAttachmentOptions = [](const GameObjectPtr&, std::vector<std::wstring>& out)
        {
            out.insert(out.end(), g_world->options.begin(), g_world->options.end());
            return !out.empty();
        };
        // Detaches first and deletes the object only if that worked; an object that hangs nowhere
        // stays alive and the answer is false.
        hooks.removeAttachment = [](std::uint32_t id)
        {
            if (!OBJECTSUBORDINATOR()->Detach(id))
            {
                return false;
            }
            GAMEOBJECTMANAGER()->RemoveObject(id);
            return true;
        };
        hooks.createAttachedObject =
            [](const GameObjectPtr& container, const std::wstring& name, const std::wstring& folder)
        {
            // The id is handed out only when the new object could be attached to the container;
            // otherwise the caller gets 0, the value for no object.
            const std::uint32_t id = Make(name.c_str(), folder.c_str());
            return OBJECTSUBORDINATOR()->Attach(container->GetId(), id) ? id : 0u;
        };
        // Writes the index into the fur variable or the plain texture variable. The variable is
        // dereferenced unasked, so only objects to which a test has added these longs may reach
        // this hook.
        hooks.setTextureChoice = [](const GameObjectPtr& object, std::int32_t index, bool fur)
        {
            ++g_world->textureCalls;
            *object->LongAt(fur ? FURTEXTUREINDEX : TEXTUREINDEX) = index;
            return true;
        };
        hooks.stopAvatar = [](const GameObjectPtr&) { ++g_world->stops; };
        ScreensHooks::Install(hooks);
    }
    void TearDown() override
    {
        // The hooks are reset before the pointer is cleared, because they dereference it.
        ScreensHooks::Reset();
        g_world = nullptr;
        ScreenTest::TearDown();
    }

    // An object with the hierarchy variables; items hang at a node.
    static std::uint32_t Make(const wchar_t* name, const wchar_t* folder = L"zoo", bool item = true)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, folder, 0);
        // A parent id of 0 means that the object hangs nowhere; the child lists start empty and
        // are filled by attaching.
        object->AddULong("parentid", 0);
        object->AddULongList("limbidlist", {});
        object->AddULongList("childidlist", {});
        object->AddULongList("layeridlist", {});
        if (item)
        {
            // The node at which the object is mounted. The tests pass false for objects they never
            // attach to anything, such as the avatar.
            object->AddString("sourcenodename", "head");
        }
        return object->GetId();
    }
    // Null when the id is unknown or its object has been removed, which the tests use to check for
    // a deletion.
    static GameObjectPtr Object(std::uint32_t id) { return GAMEOBJECTMANAGER()->ObjectOrNull(id); }

    // Writes the table without the rows named in `skipped`, adds the small button if wanted and
    // puts the extra rows last. Extra rows have to bring their own newline.
    void WriteLayout(const std::vector<std::string>& skipped = {}, bool smallButton = true,
                     const std::string& extraRows = "")
    {
        std::string table = "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY|VecNumX|VecNumY|"
                            "VecUVOffsetX|VecUVOffsetY\n";
        for (const char* row : kRequiredRows)
        {
            const std::string text(row);
            // A part has to stand between two bars to match. So "item" does not touch
            // "selecteditem", but it drops both rows of that name, the scrollable container and
            // the cells.
            const bool skip = std::any_of(skipped.begin(), skipped.end(),
                                          [&text](const std::string& part)
                                          { return text.find("|" + part + "|") != std::string::npos; });
            if (!skip)
            {
                table += text;
            }
        }
        if (smallButton)
        {
            table += kSmallButtonRow;
        }
        WriteTable("menu/customize.txt", table + extraRows);
    }
    // Loads the screen without showing it. A test then calls Show for the avatar's inventory or
    // OpenForFocusedObject for the selected object.
    GuiCustomize* OpenScreen()
    {
        WriteLayout();
        GuiCustomize* screen = GUICUSTOMIZE();
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(screen->Init(false));
        return screen;
    }
    // An avatar with a focused pony (owned) carrying nothing yet.
    void MakeAvatar()
    {
        world.avatar = Make(L"keeper", L"user", false);
        // The caption of the inventory modes shows this name.
        Object(world.avatar)->AddWString("objectname", L"Kim");
    }
    // The screen opened on a horse (not the avatar's) offering these definitions.
    GuiCustomize* OpenForHorseOffering(std::vector<std::wstring> options)
    {
        MakeAvatar();
        const std::uint32_t horse = Make(L"horse", L"zoo", false);
        world.options = std::move(options);
        // The horse has to be selected before the screen opens, since OpenForFocusedObject works
        // on the selected object.
        SelectGameObject(horse, false);
        GuiCustomize* screen = OpenScreen();
        screen->OpenForFocusedObject();
        return screen;
    }
    // Keeps the order of the entries, so comparing the result checks the order as well as the
    // content.
    std::vector<std::wstring> Names(const GuiCustomize* screen) const
    {
        std::vector<std::wstring> names;
        for (const GuiCustomizeItem* entry : screen->GetEntries())
        {
            names.push_back(entry->objectName);
        }
        return names;
    }
    // Gives the first entry of that name, or null. Rebuilds fill pooled entries anew, so look an
    // entry up again after one instead of keeping the pointer.
    GuiCustomizeItem* EntryNamed(const GuiCustomize* screen, const std::wstring& name) const
    {
        for (GuiCustomizeItem* entry : screen->GetEntries())
        {
            if (entry->objectName == name)
            {
                return entry;
            }
        }
        return nullptr;
    }

    // Fresh for each test, because the test framework makes a new fixture every time.
    World world;
};
} // namespace

TEST_F(GuiCustomizeTest, InitialisationNeedsEveryRequiredElementButNotTheSmallButton)
{
    // One part at a time is left out of an otherwise complete layout, so each failure can be put
    // down to that single part.
    const std::vector<std::string> missing = {"itemname",     "caption",       "attach",          "dettach",
                                              "back",         "exitcustomize", "customize_big",   "item",
                                              "selecteditem", "attacheditem",  "scrollitem_thumb"};
    for (const std::string& part : missing)
    {
        SCOPED_TRACE(part);
        WriteLayout({part});
        EXPECT_FALSE(GUICUSTOMIZE()->Init(false));
        EXPECT_FALSE(GUICUSTOMIZE()->IsInitialized());
        // Drops the screen whose loading failed, so that the next layout is read by a newly made
        // one.
        DestroySingletons();
        ScreensHooks::Install(ScreensHooks::Get());
    }
    // "item_0_0" as a plain picture, not a cell of a repeated row.
    WriteLayout({"Picture_Vector|item"}, true, "Picture|item_0_0||cell|0.2|0.2|0.1|0.1\n");
    EXPECT_FALSE(GUICUSTOMIZE()->Init(false));
    DestroySingletons();
    ScreensHooks::Install(ScreensHooks::Get());

    // Without "customize_0_0": initialised, and attached entries get no small button.
    WriteLayout({}, false);
    GuiCustomize* screen = GUICUSTOMIZE();
    ASSERT_TRUE(screen->Init(false));
    EXPECT_FALSE(screen->HasSmallButtonTemplate());
    EXPECT_FALSE(screen->GetCustomizeButton()->visible);
    std::wstring shown = screen->GetItemNameText()->GetText();
    // Newlines are removed before comparing, so the check does not depend on how the text is
    // broken into lines.
    std::erase(shown, L'\n');
    EXPECT_EQ(shown, L"noitem");
    // The template cells are gone; the grid has the row's four columns.
    EXPECT_EQ(screen->FindChild(L"item_1_0", gui::GuiTypePicture, false, false), nullptr);
    EXPECT_EQ(screen->FindChild(L"selecteditem_0_0", gui::GuiTypePicture, false, false), nullptr);
    // Four is the number of columns given by VecNumX in the item row.
    EXPECT_EQ(screen->GetGrid()->columnCount, 4);
}

TEST_F(GuiCustomizeTest, AnUninitialisedScreenDoesNothing)
{
    GuiCustomize* screen = GUICUSTOMIZE();
    MakeAvatar();
    // There is something to show, so an empty entry list can only come from the missing
    // initialisation.
    world.inventory[world.avatar] = {Make(L"hat")};
    screen->FillItems();
    screen->Refresh();
    screen->OnAttachClicked();
    screen->OnDetachClicked();
    screen->OnBackClicked();
    screen->AttachEntry(world.inventory[world.avatar][0]);
    screen->OpenForFocusedObject();
    EXPECT_TRUE(screen->GetEntries().empty());
    EXPECT_EQ(world.stops, 0);
}

TEST_F(GuiCustomizeTest, InventoryModesOfferWhatFitsTheAvatarAndIsNoBaseAttachment)
{
    GuiCustomize* screen = OpenScreen();
    // Without an avatar the screen still opens; it stays empty and writes a single debug line.
    screen->Show();
    EXPECT_TRUE(screen->GetEntries().empty()) << "no avatar";
    EXPECT_EQ(DebugLinesWith(L"Could not get avatar"), 1u);

    MakeAvatar();
    world.activeActor = Make(L"pony", L"zoo", false);
    const std::uint32_t hat = Make(L"hat");
    const std::uint32_t saddle = Make(L"saddle");
    const std::uint32_t shirt = Make(L"shirt");
    const std::uint32_t medicine = Make(L"pill", L"item");
    Object(medicine)->AddBool("cure", true);
    // Four items, each for one rule: the hat fits, the saddle fits only the pony, the shirt is a
    // base attachment and the pill is a medicine. Hat and pill are what remains.
    world.actorOnly = {saddle};
    world.avatarBase = {L"zoo\\shirt"};
    world.inventory[world.avatar] = {hat, saddle, shirt, medicine};
    screen->Refresh();
    EXPECT_EQ(Names(screen), (std::vector<std::wstring>{L"hat", L"pill"}));
    EXPECT_EQ(screen->GetCaptionText()->GetText(), L"Kim");
    // The control's name is the object id written as text, the same form the selection key has.
    EXPECT_EQ(screen->GetEntries()[0]->name, std::to_wstring(hat));
}

TEST_F(GuiCustomizeTest, EquippableStatesGateTheButtonsOfTheirMode)
{
    temp.Write("init/datatypes.ini", "equippablestates_ = string_vector\n");
    // Two states are listed. The loop below tries mainmenu, which is not among them, and ingame,
    // which is.
    temp.Write("init/menucontrollers/customize.ini", "equippablestates_ = ingame, outdoor\n");
    DataImpl* store = DATA();
    store->SetProgramFolder(temp.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    // The configuration is loaded before the screen is opened, so that the screen finds the listed
    // states.
    ASSERT_TRUE(store->Init());
    MakeAvatar();
    const std::uint32_t hat = Make(L"hat");
    world.inventory[world.avatar] = {hat};
    GuiCustomize* screen = OpenScreen();
    screen->Show();
    ASSERT_EQ(screen->GetEntries().size(), 1u);
    for (const char* state : {"mainmenu", "ingame"})
    {
        SCOPED_TRACE(state);
        application->RequestState(state, true);
        application->StringStateMachine::Update();
        // The entry is selected again after each change of state, so the button states checked
        // below belong to the state just entered.
        screen->SelectEntry(screen->GetEntries()[0]);
        const bool allowed = std::string(state) == "ingame";
        EXPECT_EQ(screen->GetAttachButton()->IsDisabled(), !allowed);
        // Stays disabled in both states: the hat is not attached, so there is nothing to detach
        // even where the state allows it.
        EXPECT_TRUE(screen->GetDetachButton()->IsDisabled()) << "not attached";
        EXPECT_EQ(screen->GetCustomizeButton()->IsDisabled(), !allowed);
    }
}

TEST_F(GuiCustomizeTest, TheButtonsFollowTheSelectedEntryAndTheFocusedObjectsHolder)
{
    MakeAvatar();
    const std::uint32_t pen = Make(L"pen", L"zoo", false);
    // Made as an item, unlike the horses of other tests, because it is hung into the pen further
    // down.
    const std::uint32_t horse = Make(L"horse");
    // Makes the saddle a default attachment of this horse, while the hat is an ordinary one.
    Object(horse)->AddWStringList("defaultbaseattachmentlist", {L"zoo\\horse_saddle"});
    const std::uint32_t saddle = Make(L"horse_saddle");
    const std::uint32_t hat = Make(L"horse_hat");
    ASSERT_TRUE(OBJECTSUBORDINATOR()->Attach(horse, saddle));
    ASSERT_TRUE(OBJECTSUBORDINATOR()->Attach(horse, hat));
    world.options = {L"zoo\\horse_bow", L"zoo\\horse_hat", L"zoo\\horse_saddle"};
    SelectGameObject(horse, false);
    GuiCustomize* screen = OpenScreen();
    screen->OpenForFocusedObject();
    ASSERT_EQ(screen->GetMode(), kCustomizeModeObject);
    ASSERT_EQ(Names(screen), (std::vector<std::wstring>{L"horse_bow", L"horse_hat", L"horse_saddle"}));

    const struct
    {
        const wchar_t* entry;
        bool attachVisible;
        bool detachVisible;
        bool detachEnabled;
        bool customizeVisible;
    } cases[] = {
        {L"horse_bow", true, false, false, false},   // not attached
        {L"horse_hat", false, true, true, true},     // attached
        {L"horse_saddle", false, false, false, true} // a default attachment never offers detach
    };
    // Attach shows only for the bow, which is not attached. Detach shows only for the hat, the one
    // attached entry that is no default. Customise shows for both attached entries.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.entry)));
        screen->SelectEntry(EntryNamed(screen, c.entry));
        EXPECT_EQ(screen->GetAttachButton()->visible, c.attachVisible);
        EXPECT_EQ(screen->GetDetachButton()->visible, c.detachVisible);
        EXPECT_EQ(!screen->GetDetachButton()->IsDisabled(), c.detachEnabled);
        EXPECT_EQ(screen->GetCustomizeButton()->visible, c.customizeVisible);
    }
    EXPECT_EQ(EntryNamed(screen, L"horse_saddle")->objectId, saddle) << "found below the horse and kept";

    // The attached hat has its small customise button, which walks down to the hat.
    GuiCustomizeItem* hatEntry = EntryNamed(screen, L"horse_hat");
    // The children are plain components, so the small button is recognised by its type.
    const auto small = std::find_if(hatEntry->children.begin(), hatEntry->children.end(),
                                    [](gui::Component* child) { return dynamic_cast<gui::Button*>(child) != nullptr; });
    ASSERT_NE(small, hatEntry->children.end());
    EXPECT_EQ(std::count_if(EntryNamed(screen, L"horse_bow")->children.begin(),
                            EntryNamed(screen, L"horse_bow")->children.end(),
                            [](gui::Component* child) { return dynamic_cast<gui::Button*>(child) != nullptr; }),
              0)
        << "not attached: no small button";
    (*small)->FireEvent(gui::GuiEventClicked);
    // The small button moves the focus from the horse down to the attached hat.
    EXPECT_EQ(GetSelectedObjectId(), hat);
    // The focus goes back to the horse, which hangs nowhere yet. There is no holder to return to,
    // so the exit button shows and the back button does not.
    SelectGameObject(horse, false);
    EXPECT_TRUE(screen->GetExitButton()->visible);
    EXPECT_FALSE(screen->GetBackButton()->visible);

    // The horse in its pen: "back" instead of "exitcustomize", and back walks up.
    ASSERT_TRUE(OBJECTSUBORDINATOR()->Attach(pen, horse));
    // The horse was attached directly through the subordinator and not by the screen, so the
    // buttons are updated by hand.
    screen->UpdateButtons();
    EXPECT_FALSE(screen->GetExitButton()->visible);
    EXPECT_TRUE(screen->GetBackButton()->visible);
    screen->OnBackClicked();
    EXPECT_EQ(GetSelectedObjectId(), pen);
    // The selected entry belonged to the horse's list and is let go when the focus moves to the
    // pen.
    EXPECT_EQ(screen->GetSelectedEntry(), nullptr);
}

TEST_F(GuiCustomizeTest, DoubleClickingAnAttachedDefaultAttachmentCustomisesItUnlessItRefuses)
{
    MakeAvatar();
    const std::uint32_t horse = Make(L"horse", L"zoo", false);
    // Both are default attachments, so a double click cannot detach them; it can only customise
    // them or do nothing.
    Object(horse)->AddWStringList("defaultbaseattachmentlist", {L"zoo\\horse_saddle", L"zoo\\horse_bell"});
    const std::uint32_t saddle = Make(L"horse_saddle");
    const std::uint32_t bell = Make(L"horse_bell");
    // Makes the bell refuse to be customised. The saddle lacks this variable, and that is the only
    // difference that matters below.
    Object(bell)->AddBool("notcustomizeable", true);
    ASSERT_TRUE(OBJECTSUBORDINATOR()->Attach(horse, saddle));
    ASSERT_TRUE(OBJECTSUBORDINATOR()->Attach(horse, bell));
    world.options = {L"zoo\\horse_bell", L"zoo\\horse_saddle"};
    SelectGameObject(horse, false);
    GuiCustomize* screen = OpenScreen();
    screen->OpenForFocusedObject();

    screen->OnItemDoubleClicked(EntryNamed(screen, L"horse_bell"));
    EXPECT_EQ(GetSelectedObjectId(), horse) << "the bell refuses";
    EXPECT_NE(GAMEOBJECTMANAGER()->ObjectOrNull(bell), nullptr) << "a default attachment is never detached";

    screen->OnItemDoubleClicked(EntryNamed(screen, L"horse_saddle"));
    EXPECT_EQ(GetSelectedObjectId(), saddle) << "walked down to the saddle";
}

TEST_F(GuiCustomizeTest, AttachingAndDetachingInObjectModeKeepTheSelectionAndTheScrollPosition)
{
    MakeAvatar();
    const std::uint32_t horse = Make(L"horse", L"zoo", false);
    // Forty entries in four columns make ten rows. With cells 0.1 high they need about twice the
    // grid's height of 0.5, so there is something to scroll.
    for (int i = 0; i < 40; ++i)
    {
        world.options.push_back(L"zoo\\horse_item" + std::to_wstring(i));
    }
    SelectGameObject(horse, false);
    GuiCustomize* screen = OpenScreen();
    screen->OpenForFocusedObject();
    screen->GetGrid()->SetScrollPosition(0.5f);
    // Read back instead of assumed to be 0.5, in case the grid adjusts the value it is given.
    const float before = screen->GetGrid()->GetScrollPosition();

    // The entry is not attached yet, so the double click creates the object and hangs it below the
    // horse.
    screen->OnItemDoubleClicked(EntryNamed(screen, L"horse_item30"));
    // Looked up again, because attaching rebuilds the entries.
    GuiCustomizeItem* made = EntryNamed(screen, L"horse_item30");
    ASSERT_NE(made->objectId, 0u);
    EXPECT_EQ(OBJECTSUBORDINATOR()->GetParentId(made->objectId), horse);
    EXPECT_EQ(screen->GetSelectedEntry(), made);
    // The key is now the id of the new object, which did not exist before the double click.
    EXPECT_EQ(screen->GetSelectionKey(), std::to_wstring(made->objectId));
    EXPECT_FLOAT_EQ(screen->GetGrid()->GetScrollPosition(), before);
    EXPECT_TRUE(made->attachedOverlay->visible);

    // Saved before detaching, since the entry stops standing for this object.
    const std::uint32_t id = made->objectId;
    screen->OnDetachClicked();
    // In object mode detaching also removes the object, through the removeAttachment hook. The key
    // is empty afterwards because the object it named no longer exists.
    EXPECT_EQ(GAMEOBJECTMANAGER()->ObjectOrNull(id), nullptr);
    EXPECT_TRUE(screen->GetSelectionKey().empty());
    EXPECT_FLOAT_EQ(screen->GetGrid()->GetScrollPosition(), before);
}

TEST_F(GuiCustomizeTest, UnloadingTheLayoutLeavesNothingPointingAtItsParts)
{
    MakeAvatar();
    world.inventory[world.avatar] = {Make(L"hat"), Make(L"cap")};
    GuiCustomize* screen = OpenScreen();
    screen->Show();
    ASSERT_EQ(screen->GetEntries().size(), 2u);
    screen->Unload();
    EXPECT_FALSE(screen->IsInitialized());
    // After unloading, refreshing and attaching must behave as before the first Init and touch
    // none of the parts that are gone.
    screen->Refresh();
    screen->OnAttachClicked();
    ASSERT_TRUE(screen->Init(false)) << "the table is read again";
    screen->Show();
    // Two again and not four: nothing from before the unloading is listed a second time.
    EXPECT_EQ(screen->GetEntries().size(), 2u);
}

TEST_F(GuiCustomizeTest, TheSelectionSurvivesShowingAgainAndCategoryRefreshesOnly)
{
    MakeAvatar();
    const std::uint32_t pill = Make(L"pill", L"item");
    Object(pill)->AddBool("cure", true);
    world.inventory[world.avatar] = {pill};
    GuiCustomize* screen = OpenScreen();
    screen->Show();
    screen->SelectEntry(screen->GetEntries()[0]);
    // Hiding and showing fills the list anew. The selection is remembered by its key, the object
    // id as text, so it finds the entry that now stands for the pill.
    screen->Hide();
    screen->Show();
    ASSERT_NE(screen->GetSelectedEntry(), nullptr) << "the same key is displayed again";
    EXPECT_EQ(screen->GetSelectedEntry()->objectId, pill);
    EXPECT_TRUE(screen->GetSelectedEntry()->selectionPicture->visible);

    screen->Refresh();
    EXPECT_EQ(screen->GetSelectedEntry(), nullptr) << "mode 0 keeps no selection on refresh";
}

TEST_F(GuiCustomizeTest, ObjectModeListsAttachmentsTexturesFurAndTheAvatarsFood)
{
    temp.Write("init/datatypes.ini", "sourcenodename = string\nnotcustomizeable = bool\n");
    temp.Write("init/item/food/apple.ini", "sourcenodename = hand\n");
    // The bread is refused although the value is 0: having the key counts, not what it holds.
    temp.Write("init/item/food/bread.ini", "sourcenodename = hand\nnotcustomizeable = 0\n");
    // No sourcenodename, so the soup has no mount and is not offered.
    temp.Write("init/item/food/soup.ini", "size = 1\n");
    DataImpl* store = DATA();
    store->SetProgramFolder(temp.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->Init());
    MakeAvatar();
    const std::uint32_t horse = Make(L"horse", L"zoo", false);
    GameObjectPtr object = Object(horse);
    object->AddStringList("texturelist", {"brown", "white", "spotted"});
    // Only two icon names for three textures, so the third entry is left with an empty icon path.
    object->AddStringList("texturelisticonnames", {"zoo\\brownicon", "zoo\\whiteicon"});
    object->AddString("defaulttexture", "white");
    // Texture 2, "spotted", is the one in use, while "white" is the default; the two marks are
    // therefore checked on different entries. For the fur, -1 means that none is chosen.
    object->AddLong("textureindex", 2);
    object->AddStringList("furtexturelist", {"short"});
    object->AddLong("furtextureindex", -1);
    // Two hats of one definition: the lower id represents the entry.
    const std::uint32_t firstHat = Make(L"horse_hat");
    const std::uint32_t secondHat = Make(L"horse_hat");
    // The second hat is attached first, so taking the first child found would not give the lower
    // id by accident.
    ASSERT_TRUE(OBJECTSUBORDINATOR()->Attach(horse, secondHat));
    ASSERT_TRUE(OBJECTSUBORDINATOR()->Attach(horse, firstHat));
    world.options = {L"zoo\\horse_hat"};
    SelectGameObject(horse, false);
    GuiCustomize* screen = OpenScreen();
    screen->OpenForFocusedObject();

    // Attachments come first, then the textures in list order, then the fur textures.
    ASSERT_EQ(Names(screen), (std::vector<std::wstring>{L"horse_hat", L"brown", L"white", L"spotted", L"short"}));
    const std::vector<GuiCustomizeItem*>& entries = screen->GetEntries();
    EXPECT_EQ(entries[0]->objectId, std::min(firstHat, secondHat));
    EXPECT_EQ(entries[1]->iconPath, L"zoo\\brownicon");
    EXPECT_EQ(entries[3]->iconPath, L"") << "the third shows its texture's own icon";
    EXPECT_TRUE(entries[2]->isDefault);
    EXPECT_FALSE(entries[1]->isDefault);
    EXPECT_EQ(entries[3]->textureIndex, 2);
    EXPECT_EQ(entries[4]->furTextureIndex, 0);
    EXPECT_TRUE(entries[3]->attachedOverlay->visible) << "the chosen texture";
    EXPECT_FALSE(entries[4]->attachedOverlay->visible);

    // Choosing a texture and taking it back go through the texture choice.
    screen->SelectEntry(entries[1]);
    screen->OnAttachClicked();
    EXPECT_EQ(*object->LongAt(TEXTUREINDEX), 0);
    // The entries were rebuilt by the choice, and the selection has to be found again on the
    // chosen texture.
    ASSERT_NE(screen->GetSelectedEntry(), nullptr);
    EXPECT_EQ(screen->GetSelectedEntry()->textureIndex, 0);
    screen->DetachEntry(screen->GetSelectedEntry());
    // Taking a texture back stores -1, the value for no choice.
    EXPECT_EQ(*object->LongAt(TEXTUREINDEX), -1);

    // The avatar: its food, not the refused bread nor the soup without a mount.
    SelectGameObject(world.avatar, false);
    // Selecting the avatar is enough to refill the open screen. The options hook answers the same
    // for every object, which is why the horse's hat is listed here too.
    EXPECT_EQ(Names(screen), (std::vector<std::wstring>{L"horse_hat", L"apple"}));
}

TEST_F(GuiCustomizeTest, EntriesComeFromPoolsThatRebuildsReuse)
{
    MakeAvatar();
    const std::uint32_t horse = Make(L"horse", L"zoo", false);
    // More entries than one block of the pool holds, so that a second block is needed.
    for (int i = 0; i < 150; ++i)
    {
        world.options.push_back(L"zoo\\horse_item" + std::to_wstring(i));
    }
    SelectGameObject(horse, false);
    GuiCustomize* screen = OpenScreen();
    screen->OpenForFocusedObject();
    ASSERT_EQ(screen->GetEntries().size(), 150u);
    EXPECT_EQ(screen->GetEntryPool().GetBlockCount(), 2u);
    // Kept only to recognise the entry by its address after the rebuilds.
    const GuiCustomizeItem* first = screen->GetEntries()[0];

    // Far fewer entries than before. The rebuilds must start again with the first block and
    // neither add blocks nor give the second one back.
    world.options.resize(20);
    for (int i = 0; i < 10; ++i)
    {
        screen->Refresh();
    }
    ASSERT_EQ(screen->GetEntries().size(), 20u);
    EXPECT_EQ(screen->GetEntries()[0], first) << "the first block again";
    EXPECT_EQ(screen->GetEntryPool().GetBlockCount(), 2u);
    // The click and the double click, once per pooled entry however often it was reused, besides
    // what every button has of its own.
    const std::size_t own = GuiCustomizeItem().senderEventHandlers.size();
    // Covers the whole pool, entries out of use included. Handlers added at each reuse instead of
    // once would show as a number above two.
    screen->GetEntryPool().ForEach([own](const GuiCustomizeItem& entry)
                                   { EXPECT_EQ(entry.senderEventHandlers.size(), own + 2); });
    // Counts the entries in the grid itself, since the entry list alone could not show old ones
    // left behind there.
    const auto shown = std::count_if(screen->GetGrid()->children.begin(), screen->GetGrid()->children.end(),
                                     [](gui::Component* child) { return dynamic_cast<GuiCustomizeItem*>(child); });
    EXPECT_EQ(shown, 20) << "the earlier entries left the grid";
}

// A pooled entry's background covers its entry on every rebuild, however often it was reused.
TEST_F(GuiCustomizeTest, RebuiltEntriesKeepTheirBackgroundsInTheirCells)
{
    GuiCustomize* screen = OpenForHorseOffering({L"zoo\\horse_hat", L"zoo\\horse_saddle", L"zoo\\horse_bell"});
    // The refresh stands at the end of the loop, so the first pass checks the first fill and each
    // later pass checks a rebuild.
    for (int rebuild = 0; rebuild < 12; ++rebuild)
    {
        ASSERT_EQ(screen->GetEntries().size(), 3u);
        for (const GuiCustomizeItem* entry : screen->GetEntries())
        {
            ASSERT_NE(entry->background, nullptr);
            const gui::Component& back = *entry->background;
            // Comparing tuples puts all four numbers of both rectangles into one failure message.
            EXPECT_EQ(std::make_tuple(back.pixelX, back.pixelY, back.pixelWidth, back.pixelHeight),
                      std::make_tuple(entry->pixelX, entry->pixelY, entry->pixelWidth, entry->pixelHeight))
                << "rebuild " << rebuild << ", " << entry->objectName;
        }
        screen->Refresh();
    }
}

// A rebuild keeps each pooled entry's animation: the entry and its pictures carry as many
// controllers after ten rebuilds as after one (a set more per rebuild once piled up on the pooled
// pictures), and the kept controllers show the entry after each rebuild as after the first.
TEST_F(GuiCustomizeTest, RebuildsKeepEachEntrysAnimationAndPlayItAgain)
{
    GuiCustomize* screen = OpenForHorseOffering({L"zoo\\horse_hat", L"zoo\\horse_saddle", L"zoo\\horse_bell"});
    // Lists the controller counts of each entry followed by those of its children. A change in the
    // number of children is noticed too, since the list would change its length.
    const auto counts = [screen]
    {
        std::vector<std::size_t> result;
        for (const GuiCustomizeItem* entry : screen->GetEntries())
        {
            result.push_back(entry->controllers.size());
            for (const gui::Component* child : entry->children)
            {
                result.push_back(child->controllers.size());
            }
        }
        return result;
    };
    // The entry's colour over the first GUI steps after a fill.
    const auto fadeIn = [screen]
    {
        GuiCustomizeItem* entry = screen->GetEntries().at(1);
        std::vector<gui::GuiColor> colors;
        for (int step = 0; step < 12; ++step)
        {
            // Only this entry is stepped, by hand, so the recorded colours depend on its own
            // animation alone.
            entry->Update();
            colors.push_back(entry->ownColor);
        }
        return colors;
    };
    ASSERT_EQ(screen->GetEntries().size(), 3u);
    // Measured from a rebuild once the entry has been ready (the ready flag stays with a pooled
    // entry, so only its first use waits and fades out first).
    fadeIn();
    // Starts the animation again on an entry that has been ready before; counts and colours from
    // here are the measure for the later rebuilds.
    screen->Refresh();
    const std::vector<std::size_t> first = counts();
    // Without a controller on the first entry the comparison below would prove nothing.
    ASSERT_GT(first.at(0), 0u);
    const std::vector<gui::GuiColor> firstFade = fadeIn();
    for (int rebuild = 0; rebuild < 10; ++rebuild)
    {
        screen->Refresh();
    }
    EXPECT_EQ(counts(), first);
    // The colours are compared exactly, step by step, so an animation left halfway or played twice
    // as fast would be noticed.
    EXPECT_EQ(fadeIn(), firstFade);
}

// An entry whose icon has numbered frames shows them as an animation over the cell picture, on
// the first fill and on every rebuild that reuses the pooled animation; one without keeps none.
TEST_F(GuiCustomizeTest, NumberedIconFramesAnimateEveryRebuiltEntry)
{
    // The application's init folders, reached through a member pointer (no cast of the object).
    struct Folders : TestApplication
    {
        using Application::m_initFolders;
    };
    Application& running = *application;
    // The using declaration in Folders makes the member accessible, yet its address still has the
    // type of a pointer to a member of Application, so it can be applied to the running
    // application directly.
    running.*(&Folders::m_initFolders) = {ProgramPathOf("data/init")};
    // Two files with numbers behind the name make two frames for the hat. The bell gets no file
    // and so no animation.
    AddPicture("data/init/menu/icon/horse_hat_0001.tga");
    AddPicture("data/init/menu/icon/horse_hat_0002.tga");
    GuiCustomize* screen = OpenForHorseOffering({L"zoo\\horse_bell", L"zoo\\horse_hat"});
    for (int rebuild = 0; rebuild < 3; ++rebuild)
    {
        ASSERT_EQ(screen->GetEntries().size(), 2u);
        const GuiCustomizeItem* bell = screen->GetEntries()[0];
        const GuiCustomizeItem* hat = screen->GetEntries()[1];
        EXPECT_EQ(bell->GetPicture(0), nullptr) << "rebuild " << rebuild;
        const auto* frames = dynamic_cast<const gui::Animation*>(hat->GetPicture(0));
        ASSERT_NE(frames, nullptr) << "rebuild " << rebuild;
        ASSERT_EQ(frames->frameCount, 2) << "rebuild " << rebuild;
        ASSERT_EQ(frames->frames.size(), 2u);
        // No step has been made since the fill, so the first frame is the one showing.
        EXPECT_EQ(frames->texture, frames->frames[0]);
        EXPECT_NE(frames->frames[0], frames->frames[1]);
        EXPECT_EQ(frames->parent, hat);
        const auto* cell = dynamic_cast<const gui::Picture*>(hat->background);
        ASSERT_NE(cell, nullptr);
        // The hat's frames are drawn over its background, which therefore stays the same cell
        // picture as the bell's.
        EXPECT_EQ(cell->texture, dynamic_cast<const gui::Picture*>(bell->background)->texture)
            << "both show the cell picture";
        screen->Refresh();
    }
}

// An entry with an icon file shows that icon as its background, one without shows the cell; when
// the order changes, the pooled picture that showed an icon shows the cell again, and the other way.
TEST_F(GuiCustomizeTest, IconPicturesFollowTheirEntriesThroughRebuilds)
{
    AddPicture("cast/menu/icon/zoo/horse_hat.tga");
    // The icons are loaded after the file has been written and before the first fill asks for
    // them.
    ASSERT_TRUE(GuiLoadGameIcons());
    GuiCustomize* screen = OpenForHorseOffering({L"zoo\\horse_hat", L"zoo\\horse_bell"});
    const auto backgroundOf = [screen](std::size_t index)
    { return dynamic_cast<const gui::Picture*>(screen->GetEntries().at(index)->background); };
    ASSERT_EQ(screen->GetEntries().size(), 2u);
    const gui::Picture* first = backgroundOf(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->texture, nullptr);
    const gui::GuiTexture* icon = first->texture;
    const gui::GuiTexture* cell = backgroundOf(1)->texture;
    // The two have to differ, or the checks after each swap could not tell the icon from the cell.
    EXPECT_NE(icon, cell);
    // Two rounds, so that each swap is also made with pictures that have already changed from icon
    // to cell and back.
    for (int rebuild = 0; rebuild < 2; ++rebuild)
    {
        world.options = {L"zoo\\horse_bell", L"zoo\\horse_hat"};
        screen->Refresh();
        ASSERT_EQ(screen->GetEntries().size(), 2u);
        // The pool hands out its pictures in the same order, so the first place gets the same
        // picture whichever entry stands there; only the texture has to change.
        EXPECT_EQ(backgroundOf(0), first) << "the same pooled picture, now the bell's";
        EXPECT_EQ(backgroundOf(0)->texture, cell);
        EXPECT_EQ(backgroundOf(1)->texture, icon);
        world.options = {L"zoo\\horse_hat", L"zoo\\horse_bell"};
        screen->Refresh();
        EXPECT_EQ(backgroundOf(0)->texture, icon);
        EXPECT_EQ(backgroundOf(1)->texture, cell);
    }
}

TEST_F(GuiCustomizeTest, AttachingAnItemWithoutAvatarIsRefusedAndLogged)
{
    GuiCustomize* screen = OpenScreen();
    const std::uint32_t hat = Make(L"hat");
    // There is an item but no avatar to carry it, so it must stay without a parent and the avatar
    // must not be stopped.
    screen->AttachEntry(hat);
    EXPECT_EQ(OBJECTSUBORDINATOR()->GetParentId(hat), 0u);
    EXPECT_EQ(world.stops, 0);

    MakeAvatar();
    world.inventory[world.avatar] = {hat};
    // The same call as before, now with an avatar that holds the hat: it is attached to the
    // avatar, which is stopped once.
    screen->AttachEntry(hat);
    EXPECT_EQ(OBJECTSUBORDINATOR()->GetParentId(hat), world.avatar);
    EXPECT_EQ(world.stops, 1);
}

TEST_F(GuiCustomizeTest, TheBundledLayoutHoldsEveryPartTheScreenNeeds)
{
    // Uses the bundled table instead of the small rows of WriteLayout, so this fails as soon as
    // that table lacks a part the screen asks for.
    WriteTable("menu/customize.txt", BundledMenuTable("customize"));
    for (const char* picture :
         {"background", "listback", "selected", "scroll_back", "scroll_top", "scroll_bottom", "scroll_thumb"})
    {
        AddPicture(std::string("cast/menu/customize/") + picture + ".tga");
    }
    GuiCustomize* screen = GUICUSTOMIZE();
    ASSERT_TRUE(screen->Init(false));
    EXPECT_TRUE(screen->HasSmallButtonTemplate());
    EXPECT_EQ(screen->GetGrid()->columnCount, 4);
}

// A rebuild reuses the name texts it found while the screen shows; shown again, the screen asks
// the language anew, so a language loaded meanwhile names the entries.
TEST_F(GuiCustomizeTest, NamesAreLookedUpAgainWhenTheScreenIsShownAgain)
{
    MakeAvatar();
    const std::uint32_t horse = Make(L"horse", L"zoo", false);
    world.options = {L"zoo\\horse_hat"};
    // Rewrites the same language file with another name for the hat and loads it again. The
    // columns are label, folder and text, separated by tabs.
    const auto useLanguage = [this](const wchar_t* hatName)
    {
        temp.WriteUtf16("text/en.txt",
                        std::wstring(L"label\tfolder\ttextual\n") + L"horse_hat\tcustomize\t" + hatName + L"\n");
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
    };
    useLanguage(L"Straw hat");
    SelectGameObject(horse, false);
    GuiCustomize* screen = OpenScreen();
    screen->OpenForFocusedObject();
    ASSERT_EQ(screen->GetEntries().size(), 1u);
    EXPECT_EQ(screen->GetEntries()[0]->toolTip, L"Straw hat");
    // The language is unchanged here; the rebuild has to give the same tooltip as the first fill.
    screen->Refresh();
    EXPECT_EQ(screen->GetEntries()[0]->toolTip, L"Straw hat");

    // Hidden before the language changes, because names are looked up anew only when the screen is
    // shown again.
    screen->Hide();
    useLanguage(L"Sun hat");
    screen->OpenForFocusedObject();
    ASSERT_EQ(screen->GetEntries().size(), 1u);
    EXPECT_EQ(screen->GetEntries()[0]->toolTip, L"Sun hat");
}

// The colour screen the customisation opens is the real one: shown for a tinted attachment it
// holds, hidden for an untinted one, let go by a deselection.
TEST_F(GuiCustomizeTest, ATintedAttachmentOpensTheColourScreenForIt)
{
    // The colour screen is loaded from its own bundled table and pictures before the customisation
    // can open it.
    WriteTable("menu/colorsetting.txt", BundledMenuTable("colorsetting"));
    for (const char* picture : {"background", "bar_back", "thumb", "arrow", "button"})
    {
        AddPicture(std::string("cast/menu/colorsetting/") + picture + ".tga");
    }
    GuiColorSetting* colors = GUICOLORSETTING();
    ASSERT_TRUE(colors->Init(true));
    MakeAvatar();
    const std::uint32_t horse = Make(L"horse", L"zoo", false);
    const std::uint32_t hat = Make(L"horse_hat");
    const std::uint32_t bell = Make(L"horse_bell");
    // Only the hat carries a colour; the bell has none and is the counterexample below.
    Object(hat)->AddColor4("colorfortexset0", Color4f(0.2f, 0.3f, 0.4f, 1.0f));
    ASSERT_TRUE(OBJECTSUBORDINATOR()->Attach(horse, hat));
    ASSERT_TRUE(OBJECTSUBORDINATOR()->Attach(horse, bell));
    world.options = {L"zoo\\horse_hat", L"zoo\\horse_bell"};
    SelectGameObject(horse, false);
    GuiCustomize* screen = OpenScreen();
    screen->OpenForFocusedObject();

    screen->SelectEntry(EntryNamed(screen, L"horse_hat"));
    EXPECT_EQ(colors->objectId, hat);
    EXPECT_TRUE(colors->IsShowing() || colors->IsShown());
    // The bars take their positions from the stored colour, and 0.3 is its green part.
    EXPECT_FLOAT_EQ(colors->GetGreenBar()->GetPosition(), 0.3f);
    // Moving the selection to the untinted bell has to close the colour screen again.
    screen->SelectEntry(EntryNamed(screen, L"horse_bell"));
    EXPECT_FALSE(colors->IsShowing() || colors->IsShown());

    DeselectGameObject(false);
    // An object id of 0 means that the colour screen holds nothing any more, and its green bar is
    // disabled with it.
    EXPECT_EQ(colors->objectId, 0u);
    EXPECT_FALSE(colors->GetGreenBar()->enabled);
}
