// The build list: categories with and without their sub-folders, grouped variants, the category
// lists with their filter and hidden entries, the locks by attractiveness with their exemptions,
// the folder cache, choosing and activating items, and the item buttons' texts.
#include "ScreenTest.h"

#include "base/GameObject/GameObject.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiBuildData.h"
#include "game/screens/GuiBuildItem.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiOperatorsGuide.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <map>

namespace
{
// The park level the hook reports. The globals outlive a test, so SetUp puts all of them back to
// their starting values.
std::int32_t g_parkLevel = 3;
bool g_unlockedFacilities = false;
bool g_carrying = false;
// What the list asked the game to do, in order: "tool" with the folder, "create" with the object's
// name.
std::vector<std::wstring> g_calls;

// Lets a test open and close the editor dialog by a flag, without any dialog on the screen.
class CatalogueApplication : public TestApplication
{
public:
    bool IsEditorDialogOpen() override { return dialogOpen; }
    bool dialogOpen = false;
};

class GuiBuildDataTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The application of the base fixture goes before its replacement is created, so the two
        // never exist side by side.
        application.reset();
        editor = std::make_unique<CatalogueApplication>();
        g_parkLevel = 3;
        g_unlockedFacilities = false;
        g_carrying = false;
        g_calls.clear();
        ScreensHooks hooks;
        hooks.getParkLevel = [] { return g_parkLevel; };
        hooks.levelUnlocksFacilities = [] { return g_unlockedFacilities; };
        hooks.isCarryingObject = [] { return g_carrying; };
        hooks.setBuildTool = [](const std::wstring& folder) { g_calls.push_back(L"tool " + folder); };
        hooks.createBuildObject = [](const std::wstring& name)
        {
            g_calls.push_back(L"create " + name);
            return true;
        };
        // The shop catalogue's price: the entry's "price".
        hooks.getItemPrice = [](const std::wstring& name, const std::wstring& folder)
        {
            // The price is read only if the object exists, the reference can be set and "price" is
            // present as a long. The bench thus costs 40, and the lion, which has no price, costs
            // 0.
            DataObjectRef ref;
            const bool priced =
                DataObjectExists(name, folder) && ref.Set(name, folder) && Config::Has<VariableMap::Long>("price", ref);
            return priced ? Config::GetLong("price", ref, nullptr, 0) : 0;
        };
        ScreensHooks::Install(hooks);

        // Gives each catalogue key its type. The type decides whether a typed lookup finds a
        // value, which the last test uses by declaring other types for the same keys.
        temp.Write("init/datatypes.ini", "animal = bool\nstaff = bool\nattractiveness = float\n"
                                         "buildindex = ulong\ncategorylist = string_vector\n"
                                         "notbuildable = bool\nimport = string\nparentnodename = string\n"
                                         "iconname = string\nprice = long\n");
        // A category with two sub-folders and a deeper one.
        Entry("animals/lion", "animal = 1\nattractiveness = 3\nbuildindex = 5\ncategorylist = big, cat\n");
        Entry("animals/tiger", "animal = 1\nattractiveness = 4\ncategorylist = big, hidden\n");
        // The three build indices are chosen for the grouping rule: 30 first, then a smaller one,
        // then an equal one.
        Entry("animals/cats/a", "animal = 1\nbuildindex = 30\n");
        Entry("animals/cats/b", "animal = 1\nbuildindex = 10\n");
        Entry("animals/cats/c", "animal = 1\nbuildindex = 10\n");
        // A folder with the same name as the entry "b", which makes "b" an object with variants
        // even without grouping.
        Entry("animals/cats/b/spotted", "animal = 1\n");
        Entry("animals/dogs/rex", "animal = 1\n");
        // A category of its own whose name a folder of the first holds after its start.
        Entry("cats/kitty", "animal = 1\n");
        Entry("dogs/stray", "animal = 1\n");
        // Mixed objects for the locks and the filters.
        Entry("park/keeper", "staff = 1\nattractiveness = 5\n");
        Entry("park/bench", "attractiveness = 5\ncategorylist = seat\nprice = 40\n");
        Entry("park/bear", "animal = 1\nattractiveness = 5\n");
        // An entry without values shows what the list does when all of them are missing.
        Entry("park/plain", "");
        Entry("park/broken", "notbuildable = 1\n");
        Entry("park/part", "parentnodename = head\n");
        // Sub-folders whose first entry the list leaves out, the others without a build index.
        Entry("zoo/birds/a", "categorylist = hidden\n");
        Entry("zoo/birds/b", "");
        Entry("zoo/birds/c", "");
        // An entry with an import is left out of the list, so "b" is the first one that can stand
        // for the folder.
        Entry("zoo/fish/a", "import = b\n");
        Entry("zoo/fish/b", "");
        Entry("all/animals", "");
        Entry("all/park", "");
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        // The store reads the files here. An entry written later stays unknown until Init runs
        // again.
        ASSERT_TRUE(store->Init());
    }
    void TearDown() override
    {
        // The preview object is let go while the hooks and the application still exist.
        data.ReleaseSelectedObject();
        ScreensHooks::Reset();
        editor.reset();
        ScreenTest::TearDown();
    }

    // Writes only the file; the store does not notice it before its next Init.
    void Entry(const std::string& path, const std::string& body) { temp.Write("init/" + path + ".ini", body); }

    // The listed records by path.
    std::map<std::wstring, GuiBuildoptionsItemRecord> Collect(const std::string& filter = {},
                                                              const std::vector<std::string>& hidden = {})
    {
        std::vector<GuiBuildoptionsItemRecord> items;
        data.CollectItems(items, categories, filter, hidden);
        // The map orders the records by path, so the tests can compare fixed lists whatever order
        // the items are collected in. A path that comes twice fails the check in the loop.
        std::map<std::wstring, GuiBuildoptionsItemRecord> byPath;
        for (const GuiBuildoptionsItemRecord& item : items)
        {
            EXPECT_TRUE(byPath.emplace(item.path, item).second) << "listed twice";
        }
        return byPath;
    }
    static std::vector<std::wstring> PathsOf(const std::map<std::wstring, GuiBuildoptionsItemRecord>& items)
    {
        std::vector<std::wstring> paths;
        for (const auto& [path, item] : items)
        {
            paths.push_back(path);
        }
        return paths;
    }

    // Takes the place of the base fixture's application for the whole test.
    std::unique_ptr<CatalogueApplication> editor;
    GuiBuildData data;
    // Filled anew by each CollectItems: a later call with a narrower result does not keep names
    // from an earlier one.
    std::set<std::wstring> categories;
};

using PathList = std::vector<std::wstring>;
} // namespace

TEST_F(GuiBuildDataTest, CategoriesListTheirFoldersAsTheFlagsSay)
{
    const struct
    {
        const wchar_t* name;
        const wchar_t* category;
        bool include;
        bool group;
        // The expected paths of all items, and below them those whose hasVariants is set. Both are
        // in sorted order, as the collected ones are sorted before the comparison.
        PathList paths;
        PathList withVariants;
    } cases[] = {
        {L"include and group",
         L"animals",
         true,
         true,
         {L"animals\\cats\\b", L"animals\\cats\\b\\spotted", L"animals\\dogs\\rex", L"animals\\lion",
          L"animals\\tiger"},
         {L"animals\\cats\\b"}},
        {L"include only",
         L"animals",
         true,
         false,
         {L"animals\\cats\\a", L"animals\\cats\\b", L"animals\\cats\\b\\spotted", L"animals\\cats\\c",
          L"animals\\dogs\\rex", L"animals\\lion", L"animals\\tiger"},
         {L"animals\\cats\\b"}},
        {L"own folder only",
         L"animals",
         false,
         true,
         {L"animals\\lion", L"animals\\tiger"},
         {L"animals\\lion", L"animals\\tiger"}},
        // "animals\cats" holds "cats" but is no sub-folder of the category "cats".
        {L"a folder of another category", L"cats", true, false, {L"cats\\kitty"}, {}},
        {L"no such folder", L"fish", true, false, {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new object for each case, so neither the category nor the folder cache of the case
        // before can play a part.
        GuiBuildData fresh;
        fresh.SetCategory(c.category, c.include, c.group);
        std::vector<GuiBuildoptionsItemRecord> items;
        fresh.CollectItems(items, categories, {}, {});
        PathList paths;
        PathList withVariants;
        for (const GuiBuildoptionsItemRecord& item : items)
        {
            paths.push_back(item.path);
            if (item.hasVariants)
            {
                withVariants.push_back(item.path);
            }
            // The same for every catalogue item: no object id, the sex value 2, and a path made of
            // folder, backslash and name, such as "animals\lion".
            EXPECT_EQ(item.objectId, 0u);
            EXPECT_EQ(item.sex, 2);
            EXPECT_EQ(item.path, item.folder + L"\\" + item.objectName);
        }
        // The order of the collected items is no part of this test.
        std::sort(paths.begin(), paths.end());
        std::sort(withVariants.begin(), withVariants.end());
        EXPECT_EQ(paths, c.paths);
        EXPECT_EQ(withVariants, c.withVariants);
    }
}

TEST_F(GuiBuildDataTest, AGroupedSubFolderShowsItsFirstEntryUnlessALaterOneSortsStrictlyBefore)
{
    // The second flag takes in the sub-folders and the third reduces each of them to one entry.
    // The category's own folder is not reduced, so lion and tiger both stay.
    data.SetCategory(L"animals", true, true);
    const auto items = Collect();
    // a (30), then b (10) replaces it, c (10) does not.
    ASSERT_EQ(items.count(L"animals\\cats\\b"), 1u);
    EXPECT_EQ(items.at(L"animals\\cats\\b").buildIndex, 10u);
    EXPECT_TRUE(items.at(L"animals\\cats\\b").hasVariants);
    // One entry alone stands for no variants.
    EXPECT_FALSE(items.at(L"animals\\dogs\\rex").hasVariants);
    EXPECT_FALSE(items.at(L"animals\\lion").hasVariants);
    // Missing values: the largest build index and an attractiveness of 1.
    EXPECT_EQ(items.at(L"animals\\dogs\\rex").buildIndex, 4294967295u);
    // These are only the values stored in the record. A missing attractiveness does not lock, even
    // at a park level of 0, as the lock test shows.
    EXPECT_EQ(items.at(L"animals\\dogs\\rex").attractiveness, 1.0f);
    // A missing index counts as 4294967295, the largest 32-bit value, so such an entry never sorts
    // before one that has an index, like the 5 here.
    EXPECT_EQ(items.at(L"animals\\lion").buildIndex, 5u);
    EXPECT_EQ(items.at(L"animals\\lion").attractiveness, 3.0f);
}

TEST_F(GuiBuildDataTest, AGroupedSubFolderWhoseFirstEntryIsLeftOutShowsItsNextOne)
{
    data.SetCategory(L"zoo", true, true);
    // In "birds" the hidden "a" is skipped and "b" stands for the folder. "c" has no index either,
    // so it does not sort strictly before "b" and cannot replace it. In "fish" the import drops
    // "a".
    const auto items = Collect("", {"hidden"});
    EXPECT_EQ(PathsOf(items), PathList({L"zoo\\birds\\b", L"zoo\\fish\\b"}));
}

TEST_F(GuiBuildDataTest, FiltersAndHiddenCategoriesDropItemsButTheFilterKeepsTheirCategories)
{
    data.SetCategory(L"animals", true, false);
    // Only the lion is in "cat". The tiger is filtered out, yet its names "big" and "hidden" still
    // reach the category set, so the choice of filters does not shrink with the filter in use.
    auto items = Collect("cat");
    EXPECT_EQ(PathsOf(items), PathList({L"animals\\lion"}));
    EXPECT_EQ(categories, std::set<std::wstring>({L"big", L"cat", L"hidden"}));

    // A hidden category works the other way round: the tiger is dropped together with its names,
    // and "big" remains only because the lion has it too.
    items = Collect("", {"hidden"});
    EXPECT_EQ(items.count(L"animals\\tiger"), 0u);
    EXPECT_EQ(items.count(L"animals\\lion"), 1u);
    EXPECT_EQ(categories, std::set<std::wstring>({L"big", L"cat"}));

    // Nothing to filter by: objects without a category list go too.
    items = Collect("seat");
    EXPECT_TRUE(items.empty());
}

TEST_F(GuiBuildDataTest, AttractivenessAboveTheParkLevelLocksExceptWhereExempt)
{
    enum Branch
    {
        kSubfolders,
        kFlat
    };
    const struct
    {
        const char* name;
        // Chooses the flag for sub-folders. It matters for staff, who are exempt from the lock
        // with sub-folders but not in the flat list.
        Branch branch;
        const wchar_t* path;
        std::int32_t parkLevel;
        bool editorState;
        bool editorDialog;
        bool unlockedFacilities;
        bool locked;
    } cases[] = {
        {"equal to the level", kSubfolders, L"animals\\lion", 3, false, false, false, false},
        {"above the level", kSubfolders, L"animals\\lion", 2, false, false, false, true},
        {"editor state", kSubfolders, L"animals\\lion", 2, true, false, false, false},
        {"editor dialog", kSubfolders, L"animals\\lion", 2, false, true, false, false},
        {"staff in sub-folders", kSubfolders, L"park\\keeper", 1, false, false, false, false},
        {"staff flat", kFlat, L"park\\keeper", 1, false, false, false, true},
        {"non-animal, facilities unlocked", kFlat, L"park\\bench", 1, false, false, true, false},
        {"animal, facilities unlocked", kFlat, L"park\\bear", 1, false, false, true, true},
        {"no attractiveness", kFlat, L"park\\plain", 0, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All inputs of the lock are set again for each case, so no exemption carries over from
        // the one before.
        g_parkLevel = c.parkLevel;
        g_unlockedFacilities = c.unlockedFacilities;
        editor->dialogOpen = c.editorDialog;
        // Both states are requested explicitly, so a case after the editor one is back in the
        // game. The change takes effect in the Update below.
        editor->RequestState(c.editorState ? "editor" : "ingame", true);
        editor->StringStateMachine::Update();
        const std::wstring path = c.path;
        GuiBuildData fresh;
        // The category is the part before the first backslash: "park\keeper" gives "park".
        fresh.SetCategory(path.substr(0, path.find(L'\\')), c.branch == kSubfolders, false);
        std::vector<GuiBuildoptionsItemRecord> items;
        fresh.CollectItems(items, categories, {}, {});
        const auto found =
            std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.path == path; });
        // Guards the access below, and also states that a locked item is still listed and not
        // dropped.
        ASSERT_NE(found, items.end());
        EXPECT_EQ(found->locked, c.locked);
    }
}

TEST_F(GuiBuildDataTest, NotBuildableAndPartObjectsStayOutUnlessAnEditorDialogIsOpen)
{
    data.SetCategory(L"park", false, false);
    EXPECT_EQ(PathsOf(Collect()), PathList({L"park\\bear", L"park\\bench", L"park\\keeper", L"park\\plain"}));
    // An open dialog lets in "broken", which is not buildable. "part" has a parentnodename and
    // stays out in both lists.
    editor->dialogOpen = true;
    EXPECT_EQ(PathsOf(Collect()),
              PathList({L"park\\bear", L"park\\bench", L"park\\broken", L"park\\keeper", L"park\\plain"}));
}

TEST_F(GuiBuildDataTest, SetCategoryAnswersWhetherTheListMustBeRebuilt)
{
    EXPECT_FALSE(data.SetCategory(L"", true, true)) << "an empty category lists nothing";
    EXPECT_TRUE(data.SetCategory(L"animals", true, true));
    // False tells the caller that the present list is still right. It does not mean that the
    // category was refused.
    EXPECT_FALSE(data.SetCategory(L"animals", true, true)) << "same category and flags";
    EXPECT_TRUE(data.SetCategory(L"animals", true, false)) << "other flags reload";
    EXPECT_FALSE(data.GetGroupSubfolders());
    // Grouping is asked for without sub-folders, so the getter has to answer false although true
    // was passed.
    data.SetCategory(L"animals", false, true);
    EXPECT_FALSE(data.GetGroupSubfolders()) << "grouping needs the sub-folders";
    EXPECT_FALSE(data.SetCategory(L"fish", false, false)) << "a folder without objects";
    EXPECT_TRUE(Collect().empty());
    // A category never set has no cache entry: nothing listed.
    GuiBuildData unset;
    // Starts with one record to show that CollectItems empties the vector even if it has nothing
    // to add.
    std::vector<GuiBuildoptionsItemRecord> items(1);
    unset.CollectItems(items, categories, {}, {});
    EXPECT_TRUE(items.empty());
}

TEST_F(GuiBuildDataTest, TheCacheStaysUntilTheCategoryIsSetWithOtherFlags)
{
    data.SetCategory(L"dogs", false, false);
    EXPECT_EQ(PathsOf(Collect()), PathList({L"dogs\\stray"}));
    // The new entry is on disk and known to the store after Init, so only the list's own cache can
    // hide it.
    Entry("dogs/pug", "animal = 1\n");
    ASSERT_TRUE(DATA()->Init());
    // Leaving the category and coming back makes SetCategory do more than notice an unchanged
    // category. The flags for "dogs" are the same as before, so its stored listing is used again.
    data.SetCategory(L"cats", false, false);
    data.SetCategory(L"dogs", false, false);
    EXPECT_EQ(PathsOf(Collect()), PathList({L"dogs\\stray"})) << "served from the cache";
    // Now the sub-folder flag differs from the stored one, the folder is read again and "pug"
    // appears.
    data.SetCategory(L"dogs", true, false);
    EXPECT_EQ(PathsOf(Collect()), PathList({L"dogs\\pug", L"dogs\\stray"}));
}

TEST_F(GuiBuildDataTest, SelectingGivesThePreviewToTheGuideAndActivatingBuildsIt)
{
    // The layout has to be written before the guide's Init reads it.
    WriteOperatorsGuideLayout();
    GuiOperatorsGuide* guide = GUIOPERATORSGUIDE();
    ASSERT_TRUE(guide->Init(false));
    // The guide must be closed at the start, or its being open later would not prove that the
    // selection opened it.
    ASSERT_FALSE(guide->IsShown() || guide->IsShowing());
    data.SetCategory(L"park", false, false);
    GuiBuildoptionsItemRecord bench;
    bench.objectName = L"bench";
    bench.folder = L"park";
    bench.path = L"park\\bench";
    // The expected calls show the order: the build tool gets the folder first, then the object is
    // created.
    data.OnItemSelected(bench);
    GameObjectPtr selected;
    ASSERT_TRUE(data.GetSelectedObject(selected));
    EXPECT_EQ(selected->GetName(), L"bench");
    EXPECT_EQ(g_calls, std::vector<std::wstring>({L"tool park", L"create bench"}));
    // The guide shows the preview with its price.
    EXPECT_EQ(guide->GetObject().Get(), selected.Get());
    EXPECT_TRUE(guide->GetShowValue());
    EXPECT_TRUE(guide->IsShown() || guide->IsShowing());

    // Locked: the selection stays empty and nothing is built.
    g_calls.clear();
    bench.locked = true;
    // The bench is still selected from before. A locked item clears that selection, and
    // GetSelectedObject also empties the handle passed in.
    data.OnItemSelected(bench);
    EXPECT_FALSE(data.GetSelectedObject(selected));
    EXPECT_FALSE(selected);
    EXPECT_TRUE(g_calls.empty());

    // Unknown: logged, nothing selected.
    GuiBuildoptionsItemRecord ghost = bench;
    ghost.objectName = L"ghost";
    // The record was copied from the locked bench. Without this line the lock would stop the
    // selection before the object is looked up.
    ghost.locked = false;
    data.OnItemSelected(ghost);
    EXPECT_EQ(DebugLinesWith(L"object ghost not found"), 1u);
    EXPECT_FALSE(data.GetSelectedObject(selected));
}

TEST_F(GuiBuildDataTest, ACarriedObjectRefusesTheActionAndAnEntryOfAllOpensItsCategory)
{
    // Entries of "all" stand for categories and not for objects to build. Activating one switches
    // the list to the category of that name.
    data.allCategoryNames = {L"animals", L"park"};
    ASSERT_TRUE(data.SetCategory(L"all", false, false));
    // A copy of the records, so they can still be activated after the category has changed.
    const auto entries = Collect();
    EXPECT_EQ(PathsOf(entries), PathList({L"all\\animals", L"all\\park"}));

    bool refresh = false;
    g_carrying = true;
    // While an object is carried the action ends in a message box, and the category stays as it
    // was.
    data.OnItemActivated(entries.at(L"all\\park"), &refresh);
    EXPECT_EQ(data.GetCategory(), L"all") << "refused while carrying";
    // The put-down box answers instead, with its single button.
    const auto& boxes = gui::GUIMANAGER()->messageBoxPool;
    // Exactly one box in the pool, which also makes the accesses to boxes[0] valid.
    ASSERT_EQ(boxes.size(), 1u);
    // The box wraps its texts to its width: compared without the line breaks.
    auto unwrapped = [](const gui::Text* text)
    {
        std::wstring plain = text->GetText();
        std::erase(plain, L'\n');
        return plain;
    };
    EXPECT_EQ(unwrapped(boxes[0]->captionText), L"captionputdownobject");
    EXPECT_EQ(unwrapped(boxes[0]->text), L"textputdownobject");
    EXPECT_FALSE(boxes[0]->button1->visible);
    EXPECT_TRUE(boxes[0]->button2->visible);
    EXPECT_FALSE(boxes[0]->button3->visible);
    g_carrying = false;
    // The same item again without a carried object. The list changes to "park" and the flag tells
    // the caller to rebuild its buttons.
    data.OnItemActivated(entries.at(L"all\\park"), &refresh);
    EXPECT_EQ(data.GetCategory(), L"park");
    EXPECT_TRUE(refresh) << "the entries of \"all\" are no longer the list";
    // Opening a category builds nothing, so neither the tool nor the create hook was called.
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(PathsOf(Collect()), PathList({L"park\\bear", L"park\\bench", L"park\\keeper", L"park\\plain"}));
}

TEST_F(GuiBuildDataTest, ItemButtonsReadTheirCatalogueEntry)
{
    GuiBuildItem item;
    item.objectName = L"lion";
    item.folder = L"animals";
    // The value is the float 3, and the text shows it without decimals.
    EXPECT_EQ(item.GetAttractivenessText(), L"3");
    EXPECT_EQ(item.GetPriceText(), L"0");
    item.objectName = L"bench";
    item.folder = L"park";
    EXPECT_EQ(item.GetPriceText(), L"40");
    // An owned item costs nothing, though the catalogue still lists the bench at 40.
    item.owned = true;
    EXPECT_EQ(item.GetPriceText(), L"0");
    item.objectName = L"plain";
    // A missing attractiveness gives an empty text, not the 1 that the list records use.
    EXPECT_EQ(item.GetAttractivenessText(), L"");

    item.selectable = false;
    // Variants alone make the button count as highlighted, even though it is not selectable at
    // this point.
    item.hasVariants = true;
    EXPECT_FALSE(item.IsSelectable());
    EXPECT_TRUE(item.IsHighlighted());
    item.Reset();
    EXPECT_TRUE(item.IsSelectable());
    EXPECT_FALSE(item.IsHighlighted());
    EXPECT_TRUE(item.objectName.empty());
    // An item button uses -1 for no build index, unlike the list records with their largest
    // unsigned value.
    EXPECT_EQ(item.buildIndex, -1);
}

TEST_F(GuiBuildDataTest, MistypedOrMissingCatalogueValuesCountAsAbsentAndAddNothing)
{
    // The catalogue's values typed otherwise: none of them may be read as the list expects.
    temp.Write("init/datatypes.ini", "animal = bool\nstaff = bool\nattractiveness = string\n"
                                     "buildindex = string\ncategorylist = string\n"
                                     "notbuildable = bool\nimport = string\nparentnodename = string\n"
                                     "iconname = string\nprice = long\n");
    // Each of these values would have an effect if it were read with its usual type: an index, a
    // lock and a category.
    Entry("odd/typed", "buildindex = 7\nattractiveness = 9\ncategorylist = big\n");
    Entry("odd/bare", "");
    // Reads both the changed types and the new entries; before it the store still holds the old
    // types.
    ASSERT_TRUE(DATA()->Init());
    g_parkLevel = 0; // an attractiveness of 9 read as a number would lock
    // Runs both ways of collecting, flat and with sub-folders, as each has to treat a value of the
    // wrong type as missing.
    for (const bool include : {false, true})
    {
        SCOPED_TRACE(include ? "sub-folder branch" : "flat branch");
        GuiBuildData fresh;
        fresh.SetCategory(L"odd", include, false);
        std::vector<GuiBuildoptionsItemRecord> items;
        fresh.CollectItems(items, categories, {}, {});
        ASSERT_EQ(items.size(), 2u);
        for (const GuiBuildoptionsItemRecord& item : items)
        {
            SCOPED_TRACE(testing::PrintToString(item.objectName));
            EXPECT_EQ(item.buildIndex, 4294967295u);
            EXPECT_EQ(item.attractiveness, 1.0f);
            EXPECT_FALSE(item.locked);
        }
        EXPECT_TRUE(categories.empty()) << "a category list that is no string list counts as absent";
        // "typed" does hold the text "big", but not as a string list, so the filter finds no
        // category and drops both entries.
        fresh.CollectItems(items, categories, "big", {});
        EXPECT_TRUE(items.empty());
    }
    for (const wchar_t* name : {L"typed", L"bare"})
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        DataObjectRef ref;
        ASSERT_TRUE(ref.Set(name, L"odd"));
        // The lookups are false for both names for different reasons: "typed" has the keys with
        // another type, "bare" does not have them at all.
        EXPECT_FALSE(Config::Has<VariableMap::ULong>("buildindex", ref));
        EXPECT_FALSE(Config::HasFloat("attractiveness", ref));
        EXPECT_FALSE(Config::Has<VariableMap::StringList>("categorylist", ref));
    }
}
