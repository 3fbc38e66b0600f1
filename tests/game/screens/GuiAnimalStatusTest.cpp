// The animal status with its care and feats tabs over the bundled layouts and texts: the care bars
// and the health text, the tabs and their listeners, the feat tiles with their icons, bars and
// selection, the ways in (the animal list's double click, the start-up rows), and layouts or
// icons that are missing.
#include "game/screens/GuiAnimalStatus.h"
#include "ScreenTest.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiAnimalList.h"
#include "game/screens/GuiAnimalStatusCare.h"
#include "game/screens/GuiAnimalStatusFeat.h"
#include "game/screens/GuiAnimalStatusFeatEntry.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiObjectListEntry.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The suckling hook captures nothing and reads the running test's set through this pointer. SetUp
// points it at the fixture's member and TearDown sets it back to null.
std::set<std::uint32_t>* g_sucklings = nullptr;

// One animal: its need values by word ("water" becomes the variable "needwater").
struct StatusAnimal
{
    std::uint32_t id = 0;
    std::wstring name;
    std::map<std::string, float> needs;
    // Left unset, the object gets no disease variable at all; an empty string adds the variable
    // without naming a disease. The health text reads "Healthy" in both cases.
    std::optional<std::string> disease = std::nullopt;
};

// The fixture writes the bundled layouts and texts into the test's folders, then lets each test
// add animals, select one through the animal list and load the panels it needs. The panels take
// their animal from that list's selection, so an animal must be added and selected before values
// or feats are read.
class GuiAnimalStatusTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        g_sucklings = &sucklings;
        // The need tables and the animal index stand before any test adds an animal or asks for a
        // need's key; TearDown releases the tables only after the object manager is gone.
        NeedCodes::InitializeTables();
        GAMEOBJECTMANAGER()->AddIndexFlag(ANIMAL);
        for (const char* layer : {"animallist", "animallistentry", "animalstatus", "animalstatus_care",
                                  "animalstatus_feat", "animalstatus_feat_entry"})
        {
            WriteBundledLayer(layer);
        }
        WriteIconSizes();
        ASSERT_TRUE(GuiLoadGameIcons());
        // Of the feats in the tile test, only these two get a picture here. The walk on the hind
        // legs has none, which is how that test reaches the tile without an icon.
        for (const char* icon : {"trainpesade", "trainrun"})
        {
            AddPicture(std::string("cast/menu/icon/item/train/") + icon + ".tga");
        }
        LoadBundledEnglish();
        ScreensHooks hooks;
        // The answer comes from the set by id at the time of the call, so a test can make an
        // animal a suckling after the hook is installed.
        hooks.isAnimalSuckling = [](const GameObjectPtr& animal) { return g_sucklings->count(animal->GetId()) != 0; };
        ScreensHooks::Install(hooks);
    }
    void TearDown() override
    {
        // Taken down in reverse: the panels go first, then the list they read from, and only then
        // the icons, hooks, objects and need tables.
        DeleteSingleton<GuiAnimalStatusFeat>();
        DeleteSingleton<GuiAnimalStatusCare>();
        DeleteSingleton<GuiAnimalStatus>();
        DeleteSingleton<GuiAnimalList>();
        GuiReleaseGameIcons();
        ScreensHooks::Reset();
        DeleteSingleton<GameObjectManager>();
        NeedCodes::ReleaseTables();
        g_sucklings = nullptr;
        ScreenTest::TearDown();
    }

    // The bundled table of the layer (leaving out the rows of a named part) with a picture for
    // every texture it names.
    void WriteBundledLayer(const std::string& layer, const std::string& skipped = "")
    {
        std::istringstream table(BundledMenuTable(layer));
        std::string written;
        std::string line;
        // The column is found by its heading, so the helper works for layers whose tables are laid
        // out differently. With a heading row of "A|Texture|B" it becomes 1.
        std::size_t textureColumn = 0;
        bool header = true;
        while (std::getline(table, line))
        {
            std::vector<std::string> cells;
            std::istringstream row(line);
            // An empty cell in the middle is kept but one at the end is not: "a||b" gives three
            // cells, "a|b|" only two. A row that ends before the texture column therefore counts
            // as having no texture and is copied unchanged.
            for (std::string cell; std::getline(row, cell, '|');)
            {
                cells.push_back(cell);
            }
            if (header)
            {
                for (std::size_t i = 0; i < cells.size(); ++i)
                {
                    textureColumn = cells[i] == "Texture" ? i : textureColumn;
                }
                header = false;
            }
            else if (cells.size() > textureColumn)
            {
                // The second cell is compared with the part to leave out. With the default empty
                // name nothing is skipped and the whole table is written.
                if (!skipped.empty() && cells[1] == skipped)
                {
                    // Going on here passes over both the picture and the line that copies the row,
                    // so the layout reads as if the part had never been in it.
                    continue;
                }
                if (!cells[textureColumn].empty())
                {
                    // Each layer's textures are looked for in a folder of the layer's own name. A
                    // row with an empty texture cell needs no picture.
                    AddPicture("cast/menu/" + layer + "/" + cells[textureColumn] + ".tga");
                }
            }
            written += line + "\n";
        }
        WriteTable("menu/" + layer + ".txt", written);
    }

    // Puts an animal into the object manager and returns its id. Each id may be used once per
    // test, as the helper expects the manager to accept the object.
    static std::uint32_t Animal(const StatusAnimal& animal)
    {
        GameObjectPtr object = new GameObject(L"horse", L"animals");
        object->SetId(animal.id);
        object->AddBool("animal", true);
        object->AddBool("active", true);
        object->AddWString("objectname", animal.name);
        // Only the needs given become variables. A need left out is absent, not zero, and the care
        // bars tell the two apart: a missing "needwater" hides the water bar.
        for (const auto& [need, value] : animal.needs)
        {
            object->AddFloat(("need" + need).c_str(), value);
        }
        if (animal.disease)
        {
            object->AddString("disease", *animal.disease);
        }
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns one; LoadedCare and LoadedFeats do the same.
        EXPECT_TRUE(GAMEOBJECTMANAGER()->AddObject(object));
        return animal.id;
    }

    // The animal list loaded, rebuilt and with the animal's row selected (quietly).
    static void SelectInList(std::uint32_t id)
    {
        GuiAnimalList* list = GUIANIMALLIST();
        ASSERT_TRUE(list->Init(false));
        // The list is rebuilt on every call so that animals added since the last one have a row to
        // select.
        list->Rebuild();
        list->SelectObject(id, false);
        // A failure here leaves only this helper, not the calling test, which then goes on without
        // a selected row.
        ASSERT_NE(list->GetSelectedEntry(), nullptr);
    }

    static GuiAnimalStatusCare* LoadedCare()
    {
        GuiAnimalStatusCare* care = GUIANIMALSTATUSCARE();
        EXPECT_TRUE(care->Init(false));
        return care;
    }

    static GuiAnimalStatusFeat* LoadedFeats()
    {
        GuiAnimalStatusFeat* feats = GUIANIMALSTATUSFEAT();
        EXPECT_TRUE(feats->Init(false));
        return feats;
    }

    // Gives null when the layout had no such bar. The tests dereference the result at once, so
    // they ask only for bars they know to be loaded.
    static const gui::LifeBar* Bar(const GuiAnimalStatusCare* care, NeedCode need)
    {
        const auto found = care->GetCareEntries().find(need);
        return found != care->GetCareEntries().end() ? found->second.bar : nullptr;
    }

    // Counts the timer listeners of that name instead of only looking for one, so a tab that
    // registered twice would show as 2.
    static std::size_t Listeners(const char* name)
    {
        std::size_t count = 0;
        for (const EventListener* listener : EVENTSYSTEM()->GetListeners(evtTimer))
        {
            count += listener->name == name ? 1 : 0;
        }
        return count;
    }

    // The show and hide animations run to their end, as the frames between two presses do.
    static void Settle()
    {
        // The three screens have different types, so each is cast to their common base to stand in
        // one list.
        for (gui::Container* screen :
             {static_cast<gui::Container*>(GUIANIMALSTATUS()), static_cast<gui::Container*>(GUIANIMALSTATUSCARE()),
              static_cast<gui::Container*>(GUIANIMALSTATUSFEAT())})
        {
            // A screen at rest is left alone; only an animation under way is finished. Both checks
            // run in turn, so a screen that is hiding once its show has finished is brought to its
            // end as well.
            if (screen->IsShowing())
            {
                screen->FinishShow();
            }
            if (screen->IsHiding())
            {
                screen->FinishHide();
            }
        }
    }

    // A new fixture is made for each test, so every test starts with no sucklings.
    std::set<std::uint32_t> sucklings;
};
} // namespace

TEST_F(GuiAnimalStatusTest, CareBarsShowTheMeansOfTheAnimalsNeeds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The last four numbers are the expected fills. Food and grooming are means over the needs the
    // animal has: 0.2, 0.6, 1.0 and 0.2 add up to 2.0, and over four needs that is 0.5; cleanfur
    // 0.2 and cleanteeth 0.6 give 0.4. A suckling is the exception, as its milk of 0.6 counts
    // alone and the fruit of 0.2 does not pull it down to 0.4.
    const struct
    {
        const char* what;
        std::map<std::string, float> needs;
        bool suckling;
        float eat;
        float water;
        float sympathy;
        float grooming;
    } cases[] = {
        {"a suckling without milk has an empty food bar, whatever else it eats",
         {{"fruit", 0.8f}, {"water", 0.5f}, {"sympathy", 0.5f}},
         true,
         0.0f,
         0.5f,
         0.5f,
         0.0f},
        {"a suckling shows its milk", {{"milk", 0.6f}, {"fruit", 0.2f}}, true, 0.6f, 0.0f, 0.0f, 0.0f},
        {"no food need at all: an empty bar", {{"water", 1.0f}}, false, 0.0f, 1.0f, 0.0f, 0.0f},
        {"the food needs it has, milk among them",
         {{"fruit", 0.2f}, {"flesh", 0.6f}, {"milk", 1.0f}, {"insect", 0.2f}},
         false,
         0.5f,
         0.0f,
         0.0f,
         0.0f},
        {"the grooming needs it has", {{"cleanfur", 0.2f}, {"cleanteeth", 0.6f}}, false, 0.0f, 0.0f, 0.0f, 0.4f},
        {"values beyond the bar are cut to it, one that is no number is empty",
         {{"water", 1.5f}, {"sympathy", -0.5f}, {"fruit", nan}, {"cleanhooves", 2.0f}},
         false,
         0.0f,
         1.0f,
         0.0f,
         1.0f},
    };
    GuiAnimalStatusCare* care = LoadedCare();
    // The four are food, water, sympathy and grooming. The exact count matters because the loop
    // below would check nothing if no bar had loaded.
    ASSERT_EQ(care->GetCareEntries().size(), 4u);
    for (const auto& [need, entry] : care->GetCareEntries())
    {
        // The green fill is drawn over the red background, the bar over the panel.
        EXPECT_EQ(entry.bar->children.front(), entry.bar->fillPicture) << need;
        const std::vector<gui::Component*>& parts = care->children;
        const auto at = [&parts](const gui::Component* part)
        { return std::find(parts.begin(), parts.end(), part) - parts.begin(); };
        // A child nearer the front of the list is drawn over those behind it, so the bar needs the
        // smaller index.
        EXPECT_LT(at(entry.bar), at(care->FindChild(L"background", gui::GuiTypePicture, false, false))) << need;
    }
    // Every case gets an animal with an id of its own; the earlier ones stay in the manager, and
    // only the selection moves on.
    std::uint32_t id = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Animal({.id = id, .name = L"Ann", .needs = c.needs});
        if (c.suckling)
        {
            // Marked before the update, because the food bar is worked out differently for a
            // suckling.
            sucklings.insert(id);
        }
        SelectInList(id);
        // The refresh is called directly with an empty event, so the test does not depend on the
        // timer.
        care->UpdateValues(EventData{});
        EXPECT_FLOAT_EQ(Bar(care, GuiAnimalStatusCare::kNeedEat)->fillFraction, c.eat);
        EXPECT_FLOAT_EQ(Bar(care, GuiAnimalStatusCare::kNeedWater)->fillFraction, c.water);
        EXPECT_FLOAT_EQ(Bar(care, GuiAnimalStatusCare::kNeedSympathy)->fillFraction, c.sympathy);
        // The grooming bar is filed under the clean fur need but shows the mean of all grooming
        // needs, so hooves or teeth alone fill it too.
        EXPECT_FLOAT_EQ(Bar(care, GuiAnimalStatusCare::kNeedCleanFur)->fillFraction, c.grooming);
        ++id;
    }
}

// Follows one animal through several refreshes to tell what is decided once, a bar's visibility,
// from what is read anew each time, its fill and the health text.
TEST_F(GuiAnimalStatusTest, ABarWithoutItsNeedIsHiddenForGoodAndTheHealthTextFollowsTheDisease)
{
    GuiAnimalStatusCare* care = LoadedCare();
    // Loading alone writes no health text; it appears with the first refresh that finds an animal.
    EXPECT_TRUE(care->GetHealthText()->text.empty());
    Animal({.id = 1, .name = L"Ann", .needs = {{"sympathy", 0.5f}}});
    GameObjectPtr ann = GAMEOBJECTMANAGER()->ObjectOrNull(1);
    SelectInList(1);
    care->UpdateValues(EventData{});
    EXPECT_FALSE(Bar(care, GuiAnimalStatusCare::kNeedWater)->visible);
    EXPECT_TRUE(Bar(care, GuiAnimalStatusCare::kNeedSympathy)->visible);
    // Food and grooming stand for several needs: an animal without them shows empty bars.
    EXPECT_TRUE(Bar(care, GuiAnimalStatusCare::kNeedEat)->visible);
    EXPECT_TRUE(Bar(care, GuiAnimalStatusCare::kNeedCleanFur)->visible);
    EXPECT_EQ(care->GetHealthText()->text, L"Healthy");

    // The need now exists and the fill follows it to 0.7, yet the bar stays hidden: a refresh
    // hides a bar but does not bring it back.
    ann->AddFloat("needwater", 0.7f);
    ann->AddString("disease", "");
    care->UpdateValues(EventData{});
    EXPECT_FALSE(Bar(care, GuiAnimalStatusCare::kNeedWater)->visible);
    EXPECT_FLOAT_EQ(Bar(care, GuiAnimalStatusCare::kNeedWater)->fillFraction, 0.7f);
    EXPECT_EQ(care->GetHealthText()->text, L"Healthy");
    *ann->StringAt(DISEASE) = "cold";
    // The disease variable was already there and only its value changed, so the text depends on
    // what it holds and not on its being present.
    care->UpdateValues(EventData{});
    EXPECT_EQ(care->GetHealthText()->text, L"Ill");

    // Once the animal is gone the bars and the text stay as they were.
    GAMEOBJECTMANAGER()->RemoveObject(1);
    care->UpdateValues(EventData{});
    EXPECT_FLOAT_EQ(Bar(care, GuiAnimalStatusCare::kNeedSympathy)->fillFraction, 0.5f);
    EXPECT_EQ(care->GetHealthText()->text, L"Ill");
}

// Walks through the tab buttons and checks two things after each press: which panel is up, and
// that only the open one has a timer listener. A closed tab that kept its listener would go on
// refreshing unseen.
TEST_F(GuiAnimalStatusTest, TheTabsAreExclusiveAndRefreshOnlyWhileShown)
{
    Animal({.id = 4, .name = L"Bess", .needs = {{"pesade", 0.5f}}});
    // Selected before the status is shown, because its caption takes the name of the selected
    // animal.
    SelectInList(4);
    GuiAnimalStatus* status = GUIANIMALSTATUS();
    ASSERT_TRUE(status->Init(false));
    GuiAnimalStatusCare* care = LoadedCare();
    GuiAnimalStatusFeat* feats = LoadedFeats();

    // Showing the status opens the care tab with it; the feats tab stays down until its button is
    // pressed.
    status->Show();
    Settle();
    EXPECT_TRUE(status->IsShown());
    EXPECT_EQ(status->GetCaption()->text, L"Bess");
    EXPECT_TRUE(care->IsShown());
    EXPECT_TRUE(feats->IsHidden());
    EXPECT_EQ(Listeners(GuiAnimalStatusCare::kListenerName), 1u);
    EXPECT_EQ(Listeners(GuiAnimalStatusFeat::kListenerName), 0u);
    // Every refresh is ten ticks apart.
    for (const EventListener* listener : EVENTSYSTEM()->GetListeners(evtTimer))
    {
        if (listener->name == GuiAnimalStatusCare::kListenerName)
        {
            EXPECT_EQ(listener->interval, 10u);
        }
    }

    // One press does two things: it opens the feats and closes the care tab, whose listener must
    // go with it.
    status->ToggleFeats();
    Settle();
    EXPECT_TRUE(feats->IsShown());
    EXPECT_TRUE(care->IsHidden());
    EXPECT_EQ(Listeners(GuiAnimalStatusCare::kListenerName), 0u);
    EXPECT_EQ(Listeners(GuiAnimalStatusFeat::kListenerName), 1u);
    // Pressing the open tab's button closes it.
    status->ToggleFeats();
    Settle();
    EXPECT_TRUE(feats->IsHidden());
    EXPECT_EQ(Listeners(GuiAnimalStatusFeat::kListenerName), 0u);

    status->ToggleCare();
    Settle();
    EXPECT_TRUE(care->IsShown());
    EXPECT_EQ(Listeners(GuiAnimalStatusCare::kListenerName), 1u);
    status->ToggleCare();
    Settle();
    EXPECT_TRUE(care->IsHidden());
    EXPECT_EQ(Listeners(GuiAnimalStatusCare::kListenerName), 0u);
    // No settling between these two calls: the status is hidden while the care tab is still on its
    // way up. The tab must end hidden all the same, with its listener removed.
    status->ToggleCare();
    status->Hide();
    Settle();
    EXPECT_TRUE(care->IsHidden());
    EXPECT_EQ(Listeners(GuiAnimalStatusCare::kListenerName), 0u);
    EXPECT_EQ(Listeners(GuiAnimalStatusFeat::kListenerName), 0u);
}

TEST_F(GuiAnimalStatusTest, FeatTilesFollowTheFeatsTheAnimalHas)
{
    GuiAnimalStatusFeat* feats = LoadedFeats();
    // Listed in the feats' order; a feat named "train..." is its icon's name as it is.
    Animal({.id = 7,
            .name = L"Cleo",
            .needs = {{"trainrun", 1.5f}, {"walkhindlegs", -1.0f}, {"pesade", 0.5f}, {"piaffepirouetteleft", 1.0f}}});
    SelectInList(7);
    // The tiles can be collected without showing the tab, as long as the list has a selected
    // animal.
    feats->CollectFeats();
    const std::vector<GuiAnimalStatusFeatEntry*>& tiles = feats->GetTiles();
    // Four needs go in and three tiles come out: piaffepirouetteleft gets no tile of its own.
    ASSERT_EQ(tiles.size(), 3u);
    // The tiles stand by ascending need code, which is neither the order the needs were given in
    // nor the alphabetical order of the map. The fills are cut to the bar: 1.5 for running becomes
    // 1 and -1 for the hind legs becomes 0. A null icon marks the feat without a picture.
    const struct
    {
        NeedCode need;
        float bar;
        const wchar_t* icon;
        const wchar_t* tip;
    } expected[] = {{250, 0.5f, L"trainpesade", L"Pesade"},
                    {266, 0.0f, nullptr, L"Walk on the hind legs"},
                    {271, 1.0f, L"trainrun", L"Running"}};
    for (std::size_t i = 0; i < tiles.size(); ++i)
    {
        SCOPED_TRACE(i);
        const GuiAnimalStatusFeatEntry* tile = tiles[i];
        ASSERT_TRUE(tile->loaded);
        EXPECT_EQ(tile->GetNeed(), expected[i].need);
        EXPECT_EQ(tile->parent, static_cast<gui::Container*>(feats->GetGrid()));
        EXPECT_FLOAT_EQ(tile->GetBar()->fillFraction, expected[i].bar);
        EXPECT_EQ(tile->GetBar()->children.front(), tile->GetBar()->fillPicture);
        EXPECT_FALSE(tile->GetHighlight()->visible);
        EXPECT_EQ(tile->GetButton()->toolTip, expected[i].tip);
        if (expected[i].icon)
        {
            ASSERT_NE(tile->GetIcon(), nullptr);
            // Only part of the texture's name is compared, so the folder and the ending do not
            // matter.
            EXPECT_NE(TextureOf(tile->GetIcon()).find(expected[i].icon), std::wstring::npos);
            // The button stays over the icon, so presses reach it.
            EXPECT_EQ(tile->children.front(), tile->GetButton());
        }
        else
        {
            // A missing icon costs the tile only its picture; its bar, button and tip were checked
            // above like the others'.
            EXPECT_EQ(tile->GetIcon(), nullptr);
        }
    }
    // One warning for the one tile without a picture. It names the animal, not the feat.
    EXPECT_EQ(ConsoleLinesWith(L"GUI Warning: Icon for Animallist (Cleo) not found"), 1u);
    // The tiles are laid out one per cell, row by row.
    EXPECT_EQ(tiles[0]->pixelY, tiles[1]->pixelY);
    EXPECT_LT(tiles[0]->pixelX, tiles[1]->pixelX);

    // The bars follow the values while the tab is up.
    feats->Show();
    *GAMEOBJECTMANAGER()->ObjectOrNull(7)->FloatAt(NeedCodes::GetKey(NeedKey::Need, 250)) = 0.25f;
    // The value was changed in the object itself, so the bar can only reach 0.25 if the refresh
    // reads the animal again.
    feats->UpdateValues(EventData{});
    EXPECT_FLOAT_EQ(tiles[0]->GetBar()->fillFraction, 0.25f);
}

TEST_F(GuiAnimalStatusTest, WithoutFeatsTheGridIsEmptyAndTwoPressesLeaveOneHighlight)
{
    GuiAnimalStatusFeat* feats = LoadedFeats();
    // Water is a need but not a feat, so this animal has something to show in the care tab and
    // nothing here.
    Animal({.id = 1, .name = L"Dot", .needs = {{"water", 1.0f}}});
    Animal({.id = 2, .name = L"Eve", .needs = {{"pesade", 0.5f}, {"compliment", 0.5f}, {"trainfly", 0.5f}}});
    SelectInList(1);
    feats->Show();
    EXPECT_TRUE(feats->GetTiles().empty());
    // With no feat chosen the name field holds the prompt and the description stays empty.
    EXPECT_EQ(feats->GetFeatName()->text, L"Choose a feat");
    EXPECT_TRUE(feats->GetDescriptionText()->text.empty());

    GUIANIMALLIST()->SelectObject(2, false);
    // The selection was changed quietly, so the tab is told to collect the feats of the new
    // animal.
    feats->CollectFeats();
    const std::vector<GuiAnimalStatusFeatEntry*>& tiles = feats->GetTiles();
    ASSERT_EQ(tiles.size(), 3u);
    feats->SelectFeat(tiles[0]);
    feats->SelectFeat(tiles[2]);
    // The lit tiles are counted, as looking at the last one alone would not show that the first
    // had gone dark.
    std::size_t lit = 0;
    for (const GuiAnimalStatusFeatEntry* tile : tiles)
    {
        lit += tile->GetHighlight()->visible ? 1 : 0;
    }
    EXPECT_EQ(lit, 1u);
    EXPECT_TRUE(tiles[2]->GetHighlight()->visible);
    // Tile 2 is trainfly, the last of the three feats, so the name and the description belong to
    // the second choice.
    EXPECT_EQ(feats->GetFeatName()->text, L"Flying");
    EXPECT_EQ(feats->GetDescriptionText()->text, L"Training in flight and landing.");
    // A press goes through the tile's own button.
    tiles[1]->GetButton()->FireEvent(gui::GuiEventMousePressL);
    EXPECT_TRUE(tiles[1]->GetHighlight()->visible);
    EXPECT_FALSE(tiles[2]->GetHighlight()->visible);

    // Every show starts without a chosen feat.
    feats->Hide();
    feats->Show();
    // Tile 1 was chosen before the hide; neither its name nor its highlight may survive into the
    // next show.
    EXPECT_EQ(feats->GetFeatName()->text, L"Choose a feat");
    for (const GuiAnimalStatusFeatEntry* tile : feats->GetTiles())
    {
        EXPECT_FALSE(tile->GetHighlight()->visible);
    }
}

// The two ways of updating differ once the animal is gone: a refresh of the tab leaves the tiles
// as they were, while a tile updating itself makes the tab collect again and so empties it.
TEST_F(GuiAnimalStatusTest, AVanishedAnimalKeepsTheBarsUntilTheNextCollection)
{
    GuiAnimalStatusFeat* feats = LoadedFeats();
    Animal({.id = 3, .name = L"Fay", .needs = {{"pesade", 0.5f}, {"trainswim", 0.75f}}});
    SelectInList(3);
    feats->Show();
    ASSERT_EQ(feats->GetTiles().size(), 2u);
    GAMEOBJECTMANAGER()->RemoveObject(3);
    feats->UpdateValues(EventData{});
    // One line for each of the two tiles: both were asked, and both kept their bars.
    EXPECT_EQ(DebugLinesWith(L"Can't update empty animal entry!"), 2u);
    EXPECT_FLOAT_EQ(feats->GetTiles()[1]->GetBar()->fillFraction, 0.75f);
    // A tile asked to update itself then collects the feats anew: nothing is left to show.
    feats->GetTiles()[0]->UpdateEntry();
    // The tiles are fetched from the tab again after the call, since the tile that was updated is
    // itself no longer among them.
    EXPECT_TRUE(feats->GetTiles().empty());
    // At least one line, as the number of attempts to collect does not matter here.
    EXPECT_GE(DebugLinesWith(L"Can't collect feats from empty animal!"), 1u);
}

TEST_F(GuiAnimalStatusTest, TheListsDoubleClickOpensTheStatusOfItsAnimal)
{
    // The start state and mode flags are set before the screens are initialised, so that
    // InitGuiScreens already finds them.
    application->SetStartStateName("mainmenu");
    application->SetAppModeFlags(0x1);
    InitGuiScreens();
    // The three panels wait for their first show.
    for (const wchar_t* layer : {L"animalstatus", L"animalstatus_care", L"animalstatus_feat"})
    {
        GuiAppContainer* screen = FindGuiScreen(layer);
        ASSERT_NE(screen, nullptr) << layer;
        // Deferred and not yet loaded: the screen is registered, but its layout is read only when
        // it is first shown. The checks after the double click show that this has then happened.
        EXPECT_TRUE(screen->deferred) << layer;
        EXPECT_FALSE(screen->loaded) << layer;
    }
    Animal({.id = 5, .name = L"Gus", .needs = {{"water", 0.5f}}});
    Animal({.id = 6, .name = L"Hal", .needs = {{"water", 0.5f}}});
    GuiAnimalList* list = GUIANIMALLIST();
    list->Show();
    // The second animal is chosen so that a status falling back on the first row would show "Gus"
    // and fail.
    list->SelectObject(6, false);
    ASSERT_NE(list->GetSelectedEntry(), nullptr);
    // Activating the row stands for the double click.
    list->GetSelectedEntry()->OnActivated();

    GuiAnimalStatus* status = GUIANIMALSTATUS();
    EXPECT_TRUE(status->loaded);
    // The animations are not run to their end in this test, so on the way up counts as well as up;
    // the checks for going down allow the same.
    EXPECT_TRUE(status->IsShowing() || status->IsShown());
    EXPECT_EQ(status->GetCaption()->text, L"Hal");
    EXPECT_TRUE(GUIANIMALSTATUSCARE()->loaded);
    EXPECT_FALSE(GUIANIMALSTATUSCARE()->IsHidden());
    // The list went down but keeps naming the animal shown.
    EXPECT_TRUE(list->IsHiding() || list->IsHidden());
    ASSERT_NE(list->GetSelectedEntry(), nullptr);
    EXPECT_EQ(list->GetSelectedEntry()->GetObjectId(), 6u);
    // The status has no animal of its own to name: it asks the list, which is why the list must
    // keep its selection while hidden.
    EXPECT_EQ(GuiAnimalStatus::GetSelectedAnimal()->GetId(), 6u);

    // Hiding everything must also stop the care tab's refresh, not just take the status down.
    HideAllGuiScreens();
    EXPECT_TRUE(status->IsHiding() || status->IsHidden());
    EXPECT_EQ(Listeners(GuiAnimalStatusCare::kListenerName), 0u);
}

TEST_F(GuiAnimalStatusTest, LayoutsWithoutTheirPartsLoadNothingAndNeverCrash)
{
    Animal({.id = 8, .name = L"Ivy", .needs = {{"water", 0.5f}, {"pesade", 0.5f}}});
    SelectInList(8);
    // A care bar without its parts is left out; the others stay.
    WriteBundledLayer("animalstatus_care", "barred_1_0");
    GuiAnimalStatusCare* care = LoadedCare();
    // One of the four bars is missing, which leaves three. The panel itself still loads, unlike
    // with the parts in the table below.
    EXPECT_EQ(care->GetCareEntries().size(), 3u);
    EXPECT_EQ(care->GetCareEntries().count(GuiAnimalStatusCare::kNeedWater), 0u);
    EXPECT_EQ(DebugLinesWith(L"Care entry not found!"), 1u);
    care->UpdateValues(EventData{});
    // The panel is deleted so that the next use makes a new one, which reads the layout written by
    // then.
    DeleteSingleton<GuiAnimalStatusCare>();

    // Each row takes one part out of one layer. Without it at least one of the three panels must
    // refuse to load.
    const struct
    {
        const char* layer;
        const char* part;
    } missing[] = {{"animalstatus", "feats"},
                   {"animalstatus", "captionname"},
                   {"animalstatus_care", "health"},
                   {"animalstatus_care", "exitanimalstatuscare"},
                   {"animalstatus_feat", "featlistentry"},
                   {"animalstatus_feat", "scrolldescription_thumb"},
                   {"animalstatus_feat", "description"}};
    for (const auto& m : missing)
    {
        SCOPED_TRACE(std::string(m.layer) + " without " + m.part);
        WriteBundledLayer(m.layer, m.part);
        GuiAnimalStatus* status = GUIANIMALSTATUS();
        GuiAnimalStatusCare* brokenCare = GUIANIMALSTATUSCARE();
        GuiAnimalStatusFeat* feats = GUIANIMALSTATUSFEAT();
        // The three are loaded in separate statements; joined by && in the check, the first
        // failure would keep the others from being tried.
        const bool statusLoads = status->Init(false);
        const bool careLoads = brokenCare->Init(false);
        const bool featsLoad = feats->Init(false);
        EXPECT_FALSE(statusLoads && careLoads && featsLoad);
        // The calls are made on purpose although a panel has failed to load. Nothing is checked
        // after them: coming through is the result.
        status->Show();
        status->ToggleFeats();
        feats->CollectFeats();
        brokenCare->UpdateValues(EventData{});
        feats->UpdateValues(EventData{});
        status->Hide();
        // The panels go before the next round, so that each case starts from new ones and not from
        // those that failed here.
        DeleteSingleton<GuiAnimalStatusFeat>();
        DeleteSingleton<GuiAnimalStatusCare>();
        DeleteSingleton<GuiAnimalStatus>();
        // The whole table is put back, so the next case lacks only its own part.
        WriteBundledLayer(m.layer);
    }

    // A tile layout without its bar pictures leaves the tiles unloaded: they show nothing.
    WriteBundledLayer("animalstatus_feat_entry", "barred");
    GuiAnimalStatusFeat* feats = LoadedFeats();
    feats->CollectFeats();
    // The animal's one feat still gets its tile in the list; it is only not loaded, so choosing
    // and refreshing it must cope without its parts.
    ASSERT_EQ(feats->GetTiles().size(), 1u);
    EXPECT_FALSE(feats->GetTiles()[0]->loaded);
    feats->SelectFeat(feats->GetTiles()[0]);
    feats->UpdateValues(EventData{});
}
