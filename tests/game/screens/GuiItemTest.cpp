// The item button: its values read from a live object first and its catalogue entry second, the
// attractiveness bar, the stage text, Reset, and the hover, press and fade-in animation of Setup
// and of the inventory and customisation grids, followed over GUI updates.
#include "ScreenTest.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiBuildItem.h"
#include "game/screens/GuiCustomizeItem.h"
#include "game/screens/GuiInventoryItem.h"
#include "game/screens/ScreensHooks.h"

#include <cmath>
#include <memory>

namespace
{
// What the economy and the AI answer for live objects.
struct ItemWorld
{
    // The defaults differ from the numbers in the catalogue entries written by SetUp, so a result
    // tells its source: 77 is a live object's sell value where the lion's entry says 40, and 2.5
    // is its attractiveness where the entry says 7.
    std::int32_t sellValue = 77;
    float attractiveness = 2.5f;
    std::int32_t skills = 0;
    std::int32_t completedSkills = 0;
};
// The hooks are lambdas without captures, so they reach the running test's values through this
// pointer. It is set before the hooks are installed and has to stay valid for as long as they are.
ItemWorld* g_itemWorld = nullptr;

class GuiItemTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_itemWorld = &world;
        ScreensHooks hooks;
        hooks.getSellValue = [](const GameObjectPtr&) { return g_itemWorld->sellValue; };
        // Answers from the catalogue and not from ItemWorld: the entry must exist and hold "price"
        // as a Long, else the price is 0. So lion costs 40, while plain, which has no price, and a
        // name without an entry both cost 0.
        hooks.getItemPrice = [](const std::wstring& name, const std::wstring& folder)
        {
            DataObjectRef ref;
            const bool priced =
                DataObjectExists(name, folder) && ref.Set(name, folder) && Config::Has<VariableMap::Long>("price", ref);
            return priced ? Config::GetLong("price", ref, nullptr, 0) : 0;
        };
        hooks.computeAttractiveness = [](const GameObjectPtr&) { return g_itemWorld->attractiveness; };
        hooks.countSkills = [](const GameObjectPtr&) { return g_itemWorld->skills; };
        hooks.countCompletedSkills = [](const GameObjectPtr&) { return g_itemWorld->completedSkills; };
        ScreensHooks::Install(hooks);

        // Gives each variable name its type for the entries below. The price hook asks for a Long,
        // so "price" has to stay a long here or the lion's 40 would no longer be found.
        temp.Write("init/datatypes.ini", "attractiveness = float\nbuildindex = ulong\nprice = long\n"
                                         "unique = bool\nnotcustomizeable = bool\nstagelist = string_vector\n");
        Entry("animals/lion", "attractiveness = 7\nbuildindex = 5\nprice = 40\nunique = 1\n");
        // No price and no build index on purpose: the getters have to fall back to 0 for this
        // entry, while its negative attractiveness is still a present value.
        Entry("animals/mole", "attractiveness = -1\nnotcustomizeable = 1\n");
        Entry("animals/plain", "");
        // Two stages, one stage and no stage list at all, the inputs for the stage text test. Its
        // fourth input, a list that is present but empty, is added to the store further down.
        Entry("shows/parade", "stagelist = dance, juggle\n");
        Entry("shows/quiet", "stagelist = dance\n");
        Entry("shows/empty", "");
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        // Init comes after the files are written and both folders are registered, and everything
        // below that touches an entry needs it to have succeeded, hence the ASSERT.
        ASSERT_TRUE(store->Init());
        DataObjectRef empty;
        ASSERT_TRUE(empty.Set(L"empty", L"shows"));
        // The list is put straight into the loaded entry, which gives a "stagelist" that exists
        // but has no elements. The stage text must then leave out its heading as well.
        empty.GetObject()->AddStringList("stagelist", {});

        // Lion stands in two folders so that a lookup by folder can be told from the item's own.
        // Quiet has no description, which checks that no blank lines are left hanging after its
        // stage.
        temp.WriteUtf16("text/en.txt", L"label\tfolder\ttextual\ttextualplural\thint\taudio\tdescription\n"
                                       L"lion\tanimals\tLion\t\t\t\tA big cat\n"
                                       L"lion\tzoo\tZoo lion\n"
                                       L"parade\tshows\tParade\t\t\t\tA long parade\n"
                                       L"quiet\tshows\tQuiet\n"
                                       L"plain\tanimals\tPlain\t\t\t\tNothing special\n"
                                       L"fit_in_showthemes\tglobal\tFits:\n"
                                       L"dance\tstage\tDancing\n"
                                       L"juggle\tstage\tJuggling\n");
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
    }
    void TearDown() override
    {
        // The hooks go before the pointer they read through is cleared; in the other order an
        // installed hook could still be called and would follow a null pointer.
        ScreensHooks::Reset();
        g_itemWorld = nullptr;
        ScreenTest::TearDown();
    }

    void Entry(const std::string& path, const std::string& body) { temp.Write("init/" + path + ".ini", body); }

    // A live object of no catalogue entry, so its values come from itself and the hooks only.
    static std::uint32_t Live(bool staff = false, bool withBuildIndex = false)
    {
        // Returns the id and not the object, since the items under test refer to live objects by
        // id. The caller removes the object through the manager when it is done with it.
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"ghost", L"nowhere", 0);
        if (staff)
        {
            object->AddBool("staff", true);
            // The variable is added by its string name and read back by its vocabulary key, which
            // proves that both mean the same variable before a test relies on it.
            EXPECT_TRUE(object->TestBool(STAFF));
        }
        if (withBuildIndex)
        {
            // 9 differs from the 5 in the lion's entry, so the build index shows whether the
            // object's own variable or the entry was read.
            object->AddULong("buildindex", 9);
            EXPECT_TRUE(object->HasULong(BUILDINDEX));
        }
        // The opposite of the mole's entry, which says 1. GetBoolByName therefore has to change
        // from true to false once an item named mole gets this object.
        object->AddBool("notcustomizeable", false);
        return object->GetId();
    }

    // A member of the fixture, so each test starts with the default answers again and may change
    // them freely.
    ItemWorld world;
};

TEST_F(GuiItemTest, GettersReadTheLiveObjectFirstAndTheCatalogueEntrySecond)
{
    // The fields up to completed describe the item and its live object; those from price on are
    // what the getters and the bar must give for them.
    struct Case
    {
        const char* what;
        const wchar_t* name;
        bool live;
        bool staff;
        bool liveBuildIndex;
        bool owned;
        std::int32_t skills;
        std::int32_t completed;
        std::int32_t price;
        bool hasBuildIndex;
        std::uint32_t buildIndex;
        bool hasAttractiveness;
        float attractiveness;
        // The bar is full at an attractiveness of 5 and is held between 0 and 1: 2.5 gives 0.5, 1
        // gives 0.2, 7 gives 1 and -1 gives 0.
        float bar;
        const wchar_t* attractivenessText;
    };
    // An owned item costs 0 whatever its source. A live object without a build index of its own
    // falls back to the entry's 5. For staff with several skills the value is the number
    // completed, 5 of 6 giving 5. With a single skill the getter returns false and the text is
    // empty, yet the value is still 2.5 and the bar is half full.
    const Case cases[] = {
        {"catalogue entry", L"lion", false, false, false, false, 0, 0, 40, true, 5, true, 7.0f, 1.0f, L"7"},
        {"owned item", L"lion", false, false, false, true, 0, 0, 0, true, 5, true, 7.0f, 1.0f, L"7"},
        {"negative attractiveness", L"mole", false, false, false, false, 0, 0, 0, false, 0, true, -1.0f, 0.0f, L"-1"},
        {"entry without values", L"plain", false, false, false, false, 0, 0, 0, false, 0, false, 0.0f, 0.0f, L""},
        {"missing entry", L"nothing", false, false, false, false, 0, 0, 0, false, 0, false, 0.0f, 0.0f, L""},
        {"live object over its entry", L"lion", true, false, false, false, 0, 0, 77, true, 5, true, 2.5f, 0.5f, L"2.5"},
        {"live object with BUILDINDEX", L"lion", true, false, true, false, 0, 0, 77, true, 9, true, 2.5f, 0.5f, L"2.5"},
        {"owned live object", L"lion", true, false, false, true, 0, 0, 0, true, 5, true, 2.5f, 0.5f, L"2.5"},
        {"staff with one skill", L"plain", true, true, false, false, 1, 1, 77, false, 0, false, 2.5f, 0.5f, L""},
        {"staff with five completed", L"plain", true, true, false, false, 6, 5, 77, false, 0, true, 5.0f, 1.0f, L"5"},
        {"staff with two, one completed", L"plain", true, true, false, false, 2, 1, 77, false, 0, true, 1.0f, 0.2f,
         L"1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        world.skills = c.skills;
        world.completedSkills = c.completed;
        GuiBuildItem item;
        gui::LifeBar bar;
        // Both fractions start at a value that no row expects, so the update has to write them
        // both. The second one must end at 0 in every row.
        bar.fillFraction = 0.6f;
        bar.secondFraction = 0.6f;
        item.attractivenessBar = &bar;
        item.objectName = c.name;
        item.folder = L"animals";
        item.owned = c.owned;
        // Id 0 stands for no live object, which sends the getters to the catalogue entry.
        item.objectId = c.live ? Live(c.staff, c.liveBuildIndex) : 0;

        EXPECT_EQ(item.GetPrice(), c.price);
        EXPECT_EQ(item.GetPriceText(), std::to_wstring(c.price));
        // Starts at a value no row expects: where the getter returns false, the output must still
        // have been set to 0 and not left at 123. The same goes for the attractiveness below.
        std::uint32_t index = 123;
        EXPECT_EQ(item.GetBuildIndex(index), c.hasBuildIndex);
        EXPECT_EQ(index, c.buildIndex);
        float value = 123.0f;
        EXPECT_EQ(item.GetAttractiveness(value), c.hasAttractiveness);
        EXPECT_FLOAT_EQ(value, c.attractiveness);
        EXPECT_EQ(item.GetAttractivenessText(), c.attractivenessText);
        item.UpdateAttractivenessBar();
        EXPECT_FLOAT_EQ(bar.fillFraction, c.bar);
        EXPECT_FLOAT_EQ(bar.secondFraction, 0.0f);
        if (c.live)
        {
            // Each live row creates its own object, so it is removed here and the next row starts
            // without it.
            GAMEOBJECTMANAGER()->RemoveObject(item.objectId);
        }
    }
}

TEST_F(GuiItemTest, BoolsNamesAndUniquenessFollowTheirSources)
{
    GuiItem item;
    item.objectName = L"mole";
    item.folder = L"animals";
    EXPECT_TRUE(item.GetBoolByName("notcustomizeable"));
    EXPECT_FALSE(item.GetBoolByName("unique")) << "absent";
    EXPECT_FALSE(item.IsUnique());
    // Name and folder stay those of the mole, so any change in the answers from here on comes from
    // the live object alone.
    item.objectId = Live();
    EXPECT_FALSE(item.GetBoolByName("notcustomizeable")) << "the live object's variable wins";
    EXPECT_FALSE(item.GetBoolByName("missingflag")) << "a variable the live object lacks is false";
    // The live object is still set and has no "unique" variable; the true answer can come from
    // nowhere but the lion's entry.
    item.objectName = L"lion";
    EXPECT_TRUE(item.IsUnique()) << "uniqueness is the entry's only";

    LanguageImpl* language = LANGUAGE();
    // Selects a folder that is neither the item's nor zoo, so that a getter which forgot to
    // restore the selection would be noticed.
    language->SelectFolder(L"message");
    EXPECT_EQ(item.GetNameText(), L"Lion");
    EXPECT_EQ(item.GetNameTextInFolder(L"zoo"), L"Zoo lion");
    EXPECT_EQ(language->GetSelectedFolder(), L"message") << "the folder before is selected again";
    GAMEOBJECTMANAGER()->RemoveObject(item.objectId);
}

TEST_F(GuiItemTest, StageTextListsTheStagesAboveTheDescription)
{
    struct Case
    {
        const wchar_t* name;
        const wchar_t* folder;
        std::wstring text;
    };
    // The heading comes from the global folder and the stage names from the stage folder, one per
    // line. A blank line and the description follow if there is a description. Without stages the
    // heading goes too, so plain shows just its description, and empty, which has no text of its
    // own either, shows nothing.
    const Case cases[] = {
        {L"parade", L"shows", L"Fits:\nDancing\nJuggling\n\nA long parade"},
        {L"quiet", L"shows", L"Fits:\nDancing"},
        {L"empty", L"shows", L""},
        {L"plain", L"animals", L"Nothing special"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name);
        GuiItem item;
        item.objectName = c.name;
        item.folder = c.folder;
        LANGUAGE()->SelectFolder(L"message");
        EXPECT_EQ(item.GetStageText(), c.text);
        // Unlike the name getters, GetStageText leaves the item's folder selected. A caller that
        // needs its former folder has to select it again itself.
        EXPECT_EQ(LANGUAGE()->GetSelectedFolder(), c.folder);
    }
}

// An item in a container with its three pictures: background, state picture and overlay.
struct AnimatedItem
{
    explicit AnimatedItem(bool withOverlay = true)
    {
        item.SetPixelRect(100, 100, 80, 80, true);
        background = new gui::Picture();
        item.SetBackground(background);
        background->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
        picture = new gui::Picture();
        item.SetPicture(picture);
        // Inset by 0.1 on each side, which puts the centre at 0.5. The scaling checks rely on that
        // centre.
        picture->SetRelRect(0.1f, 0.1f, 0.8f, 0.8f, true);
        if (withOverlay)
        {
            overlay = new gui::Picture();
            item.AddChild(overlay, true, true);
            overlay->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
            // Hidden to begin with, because a visible overlay changes how a pressed item is
            // coloured. The tests show it when they want that case.
            overlay->SetVisible(false);
            item.overlay = overlay;
        }
        // The animation treats the item as linked when the linked component carries the same name,
        // so the tests switch the link by naming the selection text "lion" or something else.
        item.name = L"lion";
    }
    // Waits and animations advance by one step per Update, not by elapsed time, so the tests count
    // updates.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            item.Update();
        }
    }

    GuiBuildItem item;
    // Plain pointers for the checks. Reset removes the pictures from the item, so these must not
    // be followed after it.
    gui::Picture* background = nullptr;
    gui::Picture* picture = nullptr;
    gui::Picture* overlay = nullptr;
};

TEST_F(GuiItemTest, SetupWithoutLinkedComponentAddsNothing)
{
    AnimatedItem animated;
    // A null linked component makes Setup return without adding any controller. With no wait
    // controller to finish, the item does not become ready however often it is updated.
    animated.item.Setup(nullptr, 0, 1.2f, 0.9f, 4, 10);
    EXPECT_TRUE(animated.item.controllers.empty());
    EXPECT_TRUE(animated.picture->controllers.empty());
    animated.Steps(3);
    EXPECT_FALSE(animated.item.IsStepDone());
}

TEST_F(GuiItemTest, SetupWaitsItsDelayBeforeTheItemIsReady)
{
    struct Case
    {
        std::int32_t delay;
        int updatesUntilReady;
    };
    // The wait lasts at least one update: delays 0 and 1 both become ready after the first, and
    // delay 4 after the fourth.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{4, 4}})
    {
        SCOPED_TRACE(c.delay);
        AnimatedItem animated;
        gui::Text selection;
        animated.item.Setup(&selection, c.delay, 1.2f, 0.9f, 4, 10);
        EXPECT_EQ(animated.item.controllers.size(), 6u) << "wait and five colours";
        EXPECT_EQ(animated.picture->controllers.size(), 4u);
        EXPECT_EQ(animated.background->controllers.size(), 4u);
        EXPECT_EQ(animated.overlay->controllers.size(), 4u);
        EXPECT_EQ(animated.item.linked, &selection);
        // Stops one update short of ready. For delays 0 and 1 that is no update at all, which
        // checks that Setup by itself does not mark the item ready.
        animated.Steps(c.updatesUntilReady - 1);
        EXPECT_FALSE(animated.item.IsStepDone());
        animated.Steps(1);
        EXPECT_TRUE(animated.item.IsStepDone());
        if (c.delay == 0)
        {
            EXPECT_FLOAT_EQ(animated.item.ownColor.a, 1.0f) << "the transparent fade never showed";
        }
    }
}

TEST_F(GuiItemTest, SetupAnimatesHoverPressOverlayLockAndLink)
{
    struct Case
    {
        const char* what;
        bool over;
        bool pressed;
        bool overlayShown;
        bool selectable;
        bool linked;
        gui::GuiColor color;
        gui::GuiColor addColor;
        float pictureWidth;
    };
    // Taken from the standard values at run time, so the table holds whatever colour is configured
    // there.
    const gui::GuiColor disabled = gui::STDVALUES()->disabledColor;
    // Setup gets 1.25 for hover and 0.5 for press, so the 0.8 wide picture becomes 1.0 or 0.4. A
    // shown overlay stops the press from darkening the item but not from shrinking it. An item
    // that is not selectable takes the disabled colour yet still grows. A linked item brightens
    // under the mouse but keeps its size.
    const Case cases[] = {
        {"at rest", false, false, false, true, false, {1, 1, 1, 1}, {0, 0, 0, 0}, 0.8f},
        {"hovered", true, false, false, true, false, {1, 1, 1, 1}, {0.1f, 0.1f, 0.1f, 0}, 0.8f * 1.25f},
        {"pressed", true, true, false, true, false, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 0}, 0.8f * 0.5f},
        {"pressed with the overlay shown",
         true,
         true,
         true,
         true,
         false,
         {1, 1, 1, 1},
         {0.1f, 0.1f, 0.1f, 0},
         0.8f * 0.5f},
        {"not selectable", true, false, false, false, false, disabled, {0, 0, 0, 0}, 0.8f * 1.25f},
        {"linked and hovered", true, false, false, true, true, {1, 1, 1, 1}, {0.1f, 0.1f, 0.1f, 0}, 0.8f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AnimatedItem animated;
        gui::Text selection;
        selection.name = c.linked ? L"lion" : L"other";
        animated.item.selectable = c.selectable;
        animated.item.Setup(&selection, 0, 1.25f, 0.5f, 4, 10);
        // Lets the wait and the fade-in finish first; otherwise the fade would still be mixed into
        // the colours measured below. The second run of 12 lets the new state settle.
        animated.Steps(12);
        ASSERT_TRUE(animated.item.IsStepDone());
        animated.item.mouseOver = c.over;
        animated.item.pressedLeft = c.pressed;
        animated.overlay->SetVisible(c.overlayShown);
        animated.Steps(12);
        for (int channel = 0; channel < 4; ++channel)
        {
            // Walks the channels from r onwards, so r, g, b and a must stay four consecutive
            // floats in GuiColor.
            EXPECT_NEAR((&animated.item.ownColor.r)[channel], (&c.color.r)[channel], 1e-4f) << channel;
            EXPECT_NEAR((&animated.item.ownAddColor.r)[channel], (&c.addColor.r)[channel], 1e-4f) << channel;
        }
        // Width and position belong together: at 1.0 wide the left edge has to be at 0, at 0.4
        // wide it has to be at 0.3.
        EXPECT_NEAR(animated.picture->relWidth, c.pictureWidth, 1e-4f);
        // Scaled about its centre.
        EXPECT_NEAR(animated.picture->relX + animated.picture->relWidth / 2.0f, 0.5f, 1e-4f);
    }
}

TEST_F(GuiItemTest, ResetEmptiesTheItemForReuse)
{
    gui::Container grid(nullptr, gui::GuiTypeContainer);
    AnimatedItem animated(false);
    // The item is part of a local variable, so the grid must not delete it. Reset has to leave
    // this flag as it is, which is checked further down.
    animated.item.ownedByParent = false;
    grid.AddChild(&animated.item, true, false);
    gui::Picture attachment;
    animated.item.attachment = &attachment;
    gui::LifeBar bar;
    animated.item.attractivenessBar = &bar;
    // From here on the fields get values other than the ones Reset must leave behind, so a field
    // that Reset skipped would show.
    animated.item.objectName = L"lion";
    animated.item.folder = L"animals";
    animated.item.iconPath = L"icon";
    animated.item.objectId = 4;
    animated.item.owned = true;
    animated.item.buildIndex = 3;
    animated.item.selectable = false;
    animated.item.hasVariants = true;
    animated.item.animateNormal = true;
    animated.item.animateMouseOver = false;
    gui::Text selection;
    animated.item.Setup(&selection, 0, 1.2f, 0.9f, 4, 10);
    animated.Steps(2);
    // Counted after Setup and compared after Reset: the count must stay the same, or a reused item
    // would answer an event twice or not at all.
    const std::int32_t handlers = animated.item.CountEventHandlers();

    animated.item.Reset();
    // Removes the grid's entry for the item. The grid is declared first and so outlives the item;
    // an entry left in it would point to a destroyed object.
    grid.RemoveChildEntries(&animated.item);
    EXPECT_TRUE(animated.item.controllers.empty());
    EXPECT_TRUE(animated.item.children.empty());
    EXPECT_EQ(animated.item.background, nullptr) << "no pointer to a deleted picture stays";
    EXPECT_EQ(animated.item.GetPicture(0), nullptr);
    EXPECT_EQ(animated.item.parent, nullptr);
    EXPECT_FALSE(animated.item.ownedByParent);
    // The attachment is hidden and let go, not deleted; here it is a local variable that the item
    // does not own.
    EXPECT_FALSE(attachment.visible);
    EXPECT_EQ(animated.item.attachment, nullptr);
    EXPECT_TRUE(animated.item.objectName.empty() && animated.item.folder.empty() && animated.item.iconPath.empty());
    EXPECT_EQ(animated.item.objectId, 0u);
    EXPECT_FALSE(animated.item.owned);
    EXPECT_EQ(animated.item.buildIndex, -1);
    EXPECT_TRUE(animated.item.IsSelectable());
    EXPECT_FALSE(animated.item.IsHighlighted());
    // Compared with a newly made button instead of fixed values, so the test follows when the
    // defaults of AnimButton change.
    const gui::AnimButton fresh;
    EXPECT_EQ(animated.item.animateNormal, fresh.animateNormal);
    EXPECT_EQ(animated.item.animateMouseOver, fresh.animateMouseOver);
    EXPECT_EQ(animated.item.animatePressed, fresh.animatePressed);
    EXPECT_EQ(animated.item.attractivenessBar, &bar) << "the bar stays";
    EXPECT_TRUE(animated.item.IsStepDone()) << "the ready flag stays";
    EXPECT_EQ(animated.item.CountEventHandlers(), handlers) << "handlers are attached once";
    // Updating the emptied item must work too: no controller may be left that still follows one of
    // the removed pictures.
    animated.Steps(2);
}

TEST_F(GuiItemTest, InventoryAndCustomizeItemsAnimateTheirMarker)
{
    GuiInventoryItem inventory;
    GuiCustomizeItem customize;
    gui::Text selection;
    // Without an item or without a linked component the call does nothing, so grids may pass
    // either as null.
    GuiSetupItemAnimation(nullptr, &selection, 1.2f, 0.9f, 4, 10);
    GuiSetupItemAnimation(&inventory, nullptr, 1.2f, 0.9f, 4, 10);
    EXPECT_TRUE(inventory.controllers.empty());

    // Both kinds run through the same checks; they differ just in the field that holds the marker,
    // which the cast below picks.
    for (GuiItem* item : {static_cast<GuiItem*>(&inventory), static_cast<GuiItem*>(&customize)})
    {
        item->name = L"hat";
        auto* marker = new gui::Picture();
        item->AddChild(marker, true, true);
        marker->SetRelRect(0.25f, 0.25f, 0.5f, 0.5f, true);
        if (auto* asInventory = dynamic_cast<GuiInventoryItem*>(item))
        {
            asInventory->attachedMarker = marker;
        }
        else
        {
            static_cast<GuiCustomizeItem*>(item)->attachedOverlay = marker;
        }
        // The hover scale of 1.5 takes the 0.5 wide marker to 0.75. There is no delay argument
        // here, and the wait is five updates for both kinds.
        GuiSetupItemAnimation(item, &selection, 1.5f, 0.5f, 2, 4);
        EXPECT_EQ(item->controllers.size(), 6u) << "disabled, wait, faded, pressed, hovered, shown";
        EXPECT_EQ(marker->controllers.size(), 4u);
        item->Update();
        item->Update();
        item->Update();
        item->Update();
        EXPECT_FALSE(item->IsStepDone()) << "a fixed wait of five";
        item->Update();
        EXPECT_TRUE(item->IsStepDone());
        item->mouseOver = true;
        for (int i = 0; i < 10; ++i)
        {
            item->Update();
        }
        EXPECT_NEAR(marker->relWidth, 0.75f, 1e-4f);
        EXPECT_NEAR(item->ownAddColor.r, 0.1f, 1e-4f);
        item->mouseOver = false;
        // Leaves hover and disables the item in one go. Both have to take effect: the colour fades
        // to the disabled alpha and the marker returns to its 0.5.
        item->SetEnabled(false);
        for (int i = 0; i < 10; ++i)
        {
            item->Update();
        }
        EXPECT_NEAR(item->ownColor.a, gui::STDVALUES()->disabledColor.a, 1e-4f) << "disabled follows the flag";
        EXPECT_NEAR(marker->relWidth, 0.5f, 1e-4f);
    }
    // The marker is a child that Reset removes, so the derived class has to clear its own pointer
    // to it as well, or a reused item would animate a picture that is gone.
    customize.Reset();
    EXPECT_EQ(customize.attachedOverlay, nullptr);
    inventory.Reset();
    EXPECT_EQ(inventory.attachedMarker, nullptr);
    EXPECT_EQ(inventory.furTextureIndex, -1);
    EXPECT_EQ(inventory.textureIndex, -1);
}
} // namespace
