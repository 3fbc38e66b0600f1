// The bundled data of the plant, animal and staff environments: the design keys are typed and the
// ratings are not, the lions, plants and keeper carry their ranges and attach to their
// controllers, every ground surface has a hardness, the heat radiator and cooling unit are
// influence sources, and the three controllers find their settings.
#include "LogLines.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "game/ai/AnimalEnvironmentController.h"
#include "game/ai/PlantEnvironmentController.h"
#include "game/ai/StaffEnvironmentController.h"

#include "tests/support/BundledDataFolder.h"
#include "tests/support/BundledSchemaFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The bundled data folder on this machine (CTest sets the test's source folder).
std::filesystem::path BundledDataPath()
{
    // The variable may be unset, and getenv then returns null; the path is then taken from the
    // working directory instead. From tests/game/ai the three steps up lead to the folder that
    // holds tests, and the data folder is expected beside it.
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    return std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data";
}
std::filesystem::path BundledGroundFolder()
{
    return BundledDataPath() / "init" / "ground";
}

// Gives each test the bundled schema from its base, a log in a temporary folder, and two helpers:
// one makes an object from its data by name and folder, the other looks a controller up in the
// object's own list.
class EnvironmentBundledTest : public BundledSchemaFixture
{
protected:
    void SetUp() override
    {
        // The log is opened before the base sets up and closed after the base has torn down, so it
        // spans whatever the base does in both. Keep this nesting when adding steps.
        log.emplace(folder.ProgramPath() + L"\\log\\");
        BundledSchemaFixture::SetUp();
    }
    void TearDown() override
    {
        // The objects made by a test go first, while everything the base set up is still in place.
        GAMEOBJECTMANAGER()->Clear();
        BundledSchemaFixture::TearDown();
        log.reset();
    }
    // The pointer starts out empty and is returned as the manager left it, so callers assert on
    // the result before they use it.
    static GameObjectPtr Make(const wchar_t* name, const wchar_t* folder)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, folder, 0);
        return object;
    }
    // Tells whether the object's data lists the controller, not whether the object is attached to
    // one. An entry must match in full: "environment" would not find "plantenvironment". An object
    // without the list counts as not naming it, and the early return keeps the list from being
    // dereferenced.
    static bool NamesController(GameObject& object, const char* controller)
    {
        if (!object.HasStringList(CONTROLLER))
        {
            return false;
        }
        const std::vector<std::string>& names = *object.StringListAt(CONTROLLER);
        return std::find(names.begin(), names.end(), controller) != names.end();
    }
    // Declared before the log because members are destroyed in reverse order: the log, whose path
    // lies in this folder, is gone before the folder. The log is optional because it is built in
    // SetUp and not with the fixture.
    testsupport::TempFolder folder;
    std::optional<LogLines> log;
};

// Checks both directions: the design keys must have exactly the listed type, and the keys of the
// second list must have no declared type at all. A key added to the data with another type, say
// "long" for a temperature, fails here by name.
TEST_F(EnvironmentBundledTest, TheRangesAndSettingsAreTypedAndTheRatingsAreNot)
{
    DataImpl* store = DATA();
    const std::vector<std::pair<std::string, std::string>> typed = {
        {"mingroundhardness", "long"},
        {"maxgroundhardness", "long"},
        {"hardness", "long"},
        {"mintemperature", "float"},
        {"maxtemperature", "float"},
        {"minwaterdepth", "float"},
        {"maxwaterdepth", "float"},
        {"mincleanness", "float"},
        {"minplants", "float"},
        {"maxplants", "float"},
        {"minhillyness", "float"},
        {"maxhillyness", "float"},
        {"minfreespace", "float"},
        {"minherdsize", "long"},
        {"maxherdsize", "long"},
        {"maxamount", "ulong"},
        {"kind", "string"},
        {"weightcleanness", "float"},
        {"weightplants", "float"},
        {"weighthillyness", "float"},
        {"rangecleanness", "float"},
        {"rangeplants", "float"},
        {"rangehillyness", "float"},
        {"heatradiator", "bool"},
        {"coolingunit", "bool"},
        {"warming", "bool"},
        {"cooling", "bool"},
        {"roofing", "bool"},
        {"collisiontype", "string"},
    };
    // Expectations rather than assertions, so one run reports every key that is wrong; the key is
    // added to the message because the line number is the same for all of them.
    for (const auto& [key, type] : typed)
    {
        EXPECT_EQ(store->GetParameterType(key), type) << key;
    }
    for (const char* state :
         {"satground",     "softground",   "sattemperature", "lowtemperature", "satirrigation", "satwaterdepth",
          "lowwaterdepth", "satisfaction", "dehydration",    "satcleanness",   "satplants",     "satherdsize",
          "lowherdsize",   "sathillyness", "lowhillyness",   "satfreespace",   "heat",          "listherd",
          "open",          "cell",         "watermode",      "influenceradius"})
    {
        EXPECT_FALSE(store->HasParameterType(state)) << state;
    }
}

TEST_F(EnvironmentBundledTest, TheLionsCarryTheirRangesAndAttachToTheAnimalEnvironment)
{
    for (const wchar_t* name : {L"lion", L"lioness", L"lion_cub"})
    {
        GameObjectPtr lion = Make(name, L"animal");
        // Ends the whole test when an animal can't be made, since the lines below dereference it.
        ASSERT_TRUE(lion) << name;
        EXPECT_TRUE(NamesController(*lion, "animalenvironment")) << name;
        for (const KeyId range : {MINTEMPERATURE, MAXTEMPERATURE, MINCLEANNESS, MINPLANTS, MINFREESPACE})
        {
            EXPECT_TRUE(lion->HasFloat(range)) << name << " " << range;
        }
        // The room it needs is a fraction of the controller's run of 1000 world units: above 1 it
        // would ask for no more than 1.
        EXPECT_GT(*lion->FloatAt(MINFREESPACE), 0.0f) << name;
        EXPECT_LE(*lion->FloatAt(MINFREESPACE), 1.0f) << name;
        EXPECT_LT(*lion->FloatAt(MINTEMPERATURE), *lion->FloatAt(MAXTEMPERATURE)) << name;
        for (const KeyId range : {MINGROUNDHARDNESS, MAXGROUNDHARDNESS, MINHERDSIZE, MAXHERDSIZE})
        {
            EXPECT_TRUE(lion->HasLong(range)) << name << " " << range;
        }
        // Strictly less: a herd range of a single size, such as 4 to 4, would fail, as would equal
        // temperatures above.
        EXPECT_LT(*lion->LongAt(MINHERDSIZE), *lion->LongAt(MAXHERDSIZE)) << name;
        ASSERT_TRUE(lion->HasULong(MAXAMOUNT)) << name;
        // The unsigned amount is widened to a signed 64-bit number so that the comparison with the
        // signed herd size stays signed. Compared directly, a negative herd size could turn into a
        // huge unsigned one. The amount must exceed the largest herd, so equal values fail.
        EXPECT_GT(static_cast<std::int64_t>(*lion->ULongAt(MAXAMOUNT)), *lion->LongAt(MAXHERDSIZE)) << name;
        // All three animals share one kind, although their object names differ.
        EXPECT_EQ(*lion->StringAt(KIND), "lion") << name;
        // The schema gives it every rating the controller writes, satisfied until rated.
        for (const KeyId rating :
             {SATCLEANNESS, SATPLANTS, SATGROUND, SATHERDSIZE, SATTEMPERATURE, SATHILLYNESS, SATFREESPACE})
        {
            ASSERT_TRUE(lion->HasFloat(rating)) << name << " " << rating;
            EXPECT_EQ(*lion->FloatAt(rating), 1.0f) << name << " " << rating;
        }
        // For the heat and the flags below, being there is enough; unlike the ratings, their
        // starting values are not checked.
        EXPECT_TRUE(lion->HasFloat(HEAT)) << name;
        for (const KeyId flag : {SOFTGROUND, LOWHERDSIZE, LOWTEMPERATURE, LOWHILLYNESS})
        {
            EXPECT_TRUE(lion->HasBool(flag)) << name << " " << flag;
        }
    }
}

TEST_F(EnvironmentBundledTest, PlantsCarryTheirRangesAndPassTheAttachCheckSilently)
{
    // A controller of the test's own, not registered with the AI system; the plants are handed to
    // it directly below.
    PlantEnvironmentController controller;
    const std::vector<std::pair<const wchar_t*, const wchar_t*>> plants = {{L"tree", L"plant"},
                                                                           {L"oak", L"plant"},
                                                                           {L"rose", L"plant\\flowers"},
                                                                           {L"tulip", L"plant\\flowers"},
                                                                           {L"waterlily", L"plant"}};
    for (const auto& [name, plantFolder] : plants)
    {
        GameObjectPtr plant = Make(name, plantFolder);
        ASSERT_TRUE(plant) << name;
        EXPECT_TRUE(NamesController(*plant, "plantenvironment")) << name;
        EXPECT_TRUE(plant->HasLong(MINGROUNDHARDNESS)) << name;
        EXPECT_TRUE(plant->HasLong(MAXGROUNDHARDNESS)) << name;
        EXPECT_TRUE(plant->HasFloat(MINTEMPERATURE)) << name;
        EXPECT_TRUE(plant->HasFloat(MAXTEMPERATURE)) << name;
        EXPECT_TRUE(plant->HasFloat(MAXWATERDEPTH)) << name;
        EXPECT_TRUE(plant->HasFloat(SATWATERDEPTH)) << name;
        EXPECT_TRUE(plant->HasBool(LOWWATERDEPTH)) << name;
        for (const KeyId rating : {SATGROUND, SATTEMPERATURE, SATIRRIGATION, SATISFACTION})
        {
            EXPECT_TRUE(plant->HasFloat(rating)) << name << " " << rating;
        }
        // The return value covers half of the attach check; the other half is the log, searched
        // for missing keys at the end of the test.
        EXPECT_TRUE(controller.AttachObject(plant));
    }
    // The water plant lives only in water: its lower bound makes the attach check look for both
    // ratings, which the schema gives every plant.
    GameObjectPtr lily = Make(L"waterlily", L"plant");
    ASSERT_TRUE(lily);
    // An assertion, because the next line dereferences the value. The other plants are not
    // required to have a lower bound.
    ASSERT_TRUE(lily->HasFloat(MINWATERDEPTH));
    EXPECT_GT(*lily->FloatAt(MINWATERDEPTH), 0.0f);
    EXPECT_LT(*lily->FloatAt(MINWATERDEPTH), *lily->FloatAt(MAXWATERDEPTH));
    // Covers the whole test, so a complaint about any of the five plants attached above fails it;
    // the log's text is added to show which one.
    EXPECT_EQ(log->Debug(L"missing hashkey"), 0) << log->DebugText();
}

TEST_F(EnvironmentBundledTest, TheKeeperMindsItsSurroundingsAndTheGroundHasItsHardness)
{
    GameObjectPtr keeper = Make(L"keeper", L"staff");
    ASSERT_TRUE(keeper);
    EXPECT_TRUE(NamesController(*keeper, "staffenvironment"));
    EXPECT_TRUE(keeper->HasFloat(MINCLEANNESS));
    EXPECT_TRUE(keeper->HasFloat(SATCLEANNESS));

    // Every ground surface says how firm it is, rock firmer than mud.
    int surfaces = 0;
    // Takes the object names from the folder itself, so a surface added later is checked without a
    // change here. "mud.ini", for example, gives the name "mud". A folder that doesn't exist makes
    // the iterator throw, which fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(BundledGroundFolder()))
    {
        const std::wstring name = entry.path().stem().wstring();
        GameObjectPtr ground = Make(name.c_str(), L"ground");
        ASSERT_TRUE(ground) << entry.path();
        EXPECT_TRUE(ground->HasLong(HARDNESS)) << entry.path();
        ++surfaces;
    }
    // An empty folder would run the loop zero times and pass without having checked a surface.
    EXPECT_GT(surfaces, 0);
    EXPECT_GT(*Make(L"rock", L"ground")->LongAt(HARDNESS), *Make(L"mud", L"ground")->LongAt(HARDNESS));

    // The heat radiator and the cooling unit are influence sources of their groups.
    for (const auto& [name, flag] : {std::pair{L"heatradiator", HEATRADIATOR}, std::pair{L"coolingunit", COOLINGUNIT}})
    {
        GameObjectPtr source = Make(name, L"building");
        ASSERT_TRUE(source);
        // Tests the flag's value, not merely its presence: a source with the flag set to false
        // fails.
        EXPECT_TRUE(source->TestBool(flag));
        EXPECT_TRUE(source->HasFloat(MAXINFLUENCERADIUS));
    }
}

TEST_F(EnvironmentBundledTest, TheControllersFindTheirSettings)
{
    AnimalEnvironmentController animals;
    // The name comes before the reads, as for the two controllers below, and each read must
    // succeed before its values are compared.
    animals.SetName("animalenvironment");
    ASSERT_TRUE(animals.ReadBaseSettings());
    ASSERT_TRUE(animals.ReadSettings());
    const AnimalEnvironmentController::Settings& read = animals.GetSettings();
    // 0.2 and 0.1 have no exact binary form, hence the tolerant comparison; the ranges are whole
    // numbers and are compared exactly.
    EXPECT_FLOAT_EQ(read.weightCleanness, 0.2f);
    EXPECT_FLOAT_EQ(read.weightPlants, 0.1f);
    EXPECT_FLOAT_EQ(read.weightHillyness, 1.0f);
    EXPECT_EQ(read.rangeCleanness, 300.0f);
    EXPECT_EQ(read.rangePlants, 600.0f);
    EXPECT_EQ(read.rangeHillyness, 300.0f);
    EXPECT_EQ(animals.GetUpdateInterval(), 25);

    StaffEnvironmentController staff;
    staff.SetName("staffenvironment");
    ASSERT_TRUE(staff.ReadBaseSettings());
    ASSERT_TRUE(staff.ReadSettings());
    EXPECT_FLOAT_EQ(staff.GetWeightCleanness(), 0.2f);
    EXPECT_EQ(staff.GetRangeCleanness(), 200.0f);
    EXPECT_EQ(staff.GetUpdateInterval(), 25);

    PlantEnvironmentController plants;
    plants.SetName("plantenvironment");
    ASSERT_TRUE(plants.ReadBaseSettings());
    EXPECT_EQ(plants.GetUpdateInterval(), 50);
}
TEST_F(EnvironmentBundledTest, TheDeathRiskWarningsHaveTheirEnglishTexts)
{
    std::ifstream texts(BundledDataPath() / "text" / "en.txt.utf8");
    ASSERT_TRUE(texts);
    int found = 0;
    for (std::string line; std::getline(texts, line);)
    {
        // The tabs are part of the match: the closing one ends the key, so a longer key that
        // merely begins the same way is not counted.
        for (const char* label : {"message\triskdieoffreeze\t", "message\triskdieofsunstroke\t"})
        {
            if (line.starts_with(label))
            {
                ++found;
                // The text must keep its placeholder; a translation that drops it fails with the
                // whole line shown.
                EXPECT_NE(line.find("<value>"), std::string::npos) << line;
            }
        }
    }
    // One line for each of the two labels: a missing one would give 1, a repeated one 3.
    EXPECT_EQ(found, 2);
}
} // namespace
