// How a visitor rates its surroundings: the settings and what a missing one is worth, ride and
// species diversity against the visit's progress, the survey figures against the visitor's minima
// through the band, and the temperature with the snow, wading, open heaters and coolers and the
// warming or cooling items that relieve it. The terrain layer's survey is a stand-in here that
// answers fixed figures and records what it was asked.
#include "FixtureTerrain.h"
#include "HubFixture.h"
#include "TemperatureSourceMaker.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/EnvironmentSurvey.h"
#include "game/ai/VisitorEnvironmentController.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The stand-in survey: the figures it answers (false: nothing to survey) and each request it got.
struct SurveyRequest
{
    float radius = 0.0f;
    std::string figure;
};
struct FakeVisitorSurvey
{
    EnvironmentSurvey figures;
    bool answers = true;
    std::vector<SurveyRequest> requests;
};
FakeVisitorSurvey g_fakeVisitorSurvey;

bool AnswerVisitorSurvey(const GameObjectPtr&, float radius, EnvironmentSurvey& survey)
{
    FakeVisitorSurvey& fake = g_fakeVisitorSurvey;
    std::string figures;
    for (const auto& [wanted, name] :
         {std::pair{survey.wantAnimals, "animals"}, std::pair{survey.wantDecorations, "decorations"},
          std::pair{survey.wantDirt, "dirt"}, std::pair{survey.wantPlants, "plants"},
          std::pair{survey.wantUnevenness || survey.wantFreeRatio, "other"}})
    {
        if (wanted)
        {
            figures += figures.empty() ? name : std::string("+") + name;
        }
    }
    fake.requests.push_back({radius, figures});
    if (!fake.answers)
    {
        return false;
    }
    survey.animals = survey.wantAnimals ? fake.figures.animals : 0.0f;
    survey.decorations = survey.wantDecorations ? fake.figures.decorations : 0.0f;
    survey.dirt = survey.wantDirt ? fake.figures.dirt : 0.0f;
    survey.plants = survey.wantPlants ? fake.figures.plants : 0.0f;
    return true;
}

constexpr const char* kVisitorEnvironmentTypes =
    "controller = string_vector\ninterval = long\nmultiplicator = long\n"
    "weightanimalworld = float\nweightdecoration = float\nweightplants = float\nweightcleanness = float\n"
    "rangeanimalworld = float\nrangedecoration = float\nrangeplants = float\nrangecleanness = float\n";

// The 800 x 800 fixture terrain (9 x 9 grid points, cells of 100), the cell partition with its
// heater and cooler groups, and the controller with the settings below (each range its own).
class VisitorEnvironmentControllerTest : public HubFixture
{
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        ASSERT_NE(testsupport::MakeFixtureTerrain(1, 9, 100.0f), nullptr);
        ASSERT_TRUE(CELLPARTITIONSYSTEM()->Initialize({HEATRADIATOR, COOLINGUNIT}));
        g_fakeVisitorSurvey = FakeVisitorSurvey{};
        AppAIHooks hooks;
        hooks.surveyEnvironment = &AnswerVisitorSurvey;
        AppAIHooks::Install(hooks);
        WriteData("datatypes.ini", kVisitorEnvironmentTypes);
        WriteData("controller/visitorenvironment.ini",
                  "interval = 5\nweightanimalworld = 0.5\nweightdecoration = 2\nweightplants = 4\n"
                  "weightcleanness = 1\nrangeanimalworld = 300\nrangedecoration = 400\nrangeplants = 600\n"
                  "rangecleanness = 700\n");
        StartStore();
        controller.SetName("visitorenvironment");
        ASSERT_TRUE(controller.ReadBaseSettings());
        ASSERT_TRUE(controller.ReadSettings());
        AIWEATHERSYSTEM()->m_Temperature = 15.0f;
    }
    void TearDown() override
    {
        GAMEOBJECTMANAGER()->Clear();
        AppAIHooks::Reset();
        TERRAIN()->m_WaterEnabled = false;
        testsupport::DropFixtureTerrain();
        HubFixture::TearDown();
    }

    // A visitor at (x, y) in its cell, 40 high, with the ratings named (each at 0.5 before an
    // update) and nothing else.
    GameObjectPtr Visitor(const std::vector<const char*>& ratings, float x = 450.0f, float y = 450.0f)
    {
        GameObjectPtr visitor;
        GAMEOBJECTMANAGER()->CreateObject(visitor, L"visitor", L"test", m_nextId++);
        visitor->AddBool("visitor", true);
        visitor->AddVec3("translation", Vec3f(x, y, 0.0f));
        visitor->AddVec3("dimension", Vec3f(10.0f, 10.0f, 40.0f));
        visitor->AddInt("cell", CELLPARTITIONSYSTEM()->GetCellIndex(x, y));
        for (const char* rating : ratings)
        {
            visitor->AddFloat(rating, 0.5f);
        }
        return visitor;
    }
    // Half of the longest stay is over.
    static void HalfwayThrough(GameObject& visitor)
    {
        visitor.AddLong("maxdurationvisit", 2);
        visitor.AddInt64("visittime", 500);
    }
    // A heater or cooler at (x, y) with that influence radius, filed by the cell partition.
    GameObjectPtr Source(const char* kind, float x, float y, float radius, bool open)
    {
        return PlaceTemperatureSource(m_nextId++, kind, x, y, radius, open);
    }
    // An item with the flag in the visitor's inventory.
    void GiveItem(GameObject& visitor, const char* flag)
    {
        GameObjectPtr item;
        const std::uint32_t id = m_nextId++;
        GAMEOBJECTMANAGER()->CreateObject(item, L"item", L"test", id);
        item->AddBool(flag, true);
        visitor.AddULongList("inventorylist", {id});
    }

    VisitorEnvironmentController controller;
    std::uint32_t m_nextId = 10;
};

TEST_F(VisitorEnvironmentControllerTest, SettingsComeFromTheSettingsObjectAndMissingOnesCountAsZeroOnce)
{
    const VisitorEnvironmentController::SurveySettings& read = controller.GetSettings();
    EXPECT_FLOAT_EQ(read.weightAnimalWorld, 0.5f);
    EXPECT_FLOAT_EQ(read.weightDecoration, 2.0f);
    EXPECT_FLOAT_EQ(read.weightPlants, 4.0f);
    EXPECT_FLOAT_EQ(read.weightCleanness, 1.0f);
    EXPECT_FLOAT_EQ(read.rangeAnimalWorld, 300.0f);
    EXPECT_FLOAT_EQ(read.rangeDecoration, 400.0f);
    EXPECT_FLOAT_EQ(read.rangePlants, 600.0f);
    EXPECT_FLOAT_EQ(read.rangeCleanness, 700.0f);
    EXPECT_EQ(controller.GetUpdateInterval(), 5);
    EXPECT_EQ(CountDebug(L"visitorenvironment") + Count(console, L"visitorenvironment: setting"), 0);

    // Only the interval and a weight that is no number: the seven without a value of their own
    // count as 0, each logged once; the cleanness weight keeps its 1; a weight that is no number
    // is logged and counts as its fallback.
    WriteData("controller/visitorenvironment.ini", "interval = 5\nweightcleanness = 1\n");
    StartStore();
    GameObjectPtr stored;
    ASSERT_TRUE(DATA()->GetObject(stored, L"visitorenvironment", L"controller"));
    *stored->FloatAtByName("weightcleanness") = std::numeric_limits<float>::quiet_NaN();
    VisitorEnvironmentController sparse;
    sparse.SetName("visitorenvironment");
    ASSERT_TRUE(sparse.ReadBaseSettings());
    console.clear();
    ASSERT_TRUE(sparse.ReadSettings());
    const VisitorEnvironmentController::SurveySettings& fallback = sparse.GetSettings();
    EXPECT_EQ(fallback.weightAnimalWorld, 0.0f);
    EXPECT_EQ(fallback.rangePlants, 0.0f);
    EXPECT_FLOAT_EQ(fallback.weightCleanness, 1.0f);
    EXPECT_EQ(Count(console, L"is missing; it counts as 0"), 7);
    for (const wchar_t* name : {L"weightanimalworld", L"weightdecoration", L"weightplants", L"rangeanimalworld",
                                L"rangedecoration", L"rangeplants", L"rangecleanness"})
    {
        EXPECT_EQ(Count(console, std::wstring(L"setting ") + name + L" is missing"), 1) << name;
    }
    EXPECT_EQ(Count(console, L"setting weightcleanness is no number; it counts as 1"), 1);
    // Without any settings object every one is missing.
    VisitorEnvironmentController bare;
    bare.SetName("nosuchcontroller");
    ASSERT_TRUE(bare.ReadBaseSettings());
    console.clear();
    ASSERT_TRUE(bare.ReadSettings());
    EXPECT_EQ(Count(console, L"is missing"), 7);
}

TEST_F(VisitorEnvironmentControllerTest, ASettingOfAnotherTypeIsNotRead)
{
    // The plants' range typed long: the settings object holds it, but not as a float.
    std::string types = kVisitorEnvironmentTypes;
    types.replace(types.find("rangeplants = float"), std::string("rangeplants = float").size(), "rangeplants = long");
    WriteData("datatypes.ini", types);
    WriteData("controller/visitorenvironment.ini", "weightplants = 4\nrangeplants = 600\nrangedecoration = 400\n");
    StartStore();
    GameObjectPtr stored;
    ASSERT_TRUE(DATA()->GetObject(stored, L"visitorenvironment", L"controller"));
    ASSERT_TRUE(stored->HasLongByName("rangeplants"));
    VisitorEnvironmentController typed;
    typed.SetName("visitorenvironment");
    ASSERT_TRUE(typed.ReadBaseSettings());
    console.clear();
    ASSERT_TRUE(typed.ReadSettings());
    EXPECT_EQ(typed.GetSettings().rangePlants, 0.0f);
    EXPECT_FLOAT_EQ(typed.GetSettings().rangeDecoration, 400.0f);
    EXPECT_EQ(Count(console, L"setting rangeplants is missing; it counts as 0"), 1);
}

TEST_F(VisitorEnvironmentControllerTest, OnlyTheRatingsAVisitorCarriesAreComputedAndSurveyed)
{
    GameObjectPtr plain = Visitor({});
    controller.Update(plain);
    EXPECT_TRUE(g_fakeVisitorSurvey.requests.empty());
    for (const KeyId rating :
         {SATDIVERSITYRIDE, ANIMALWORLD, SATANIMALDIVERSITY, SATDECORATION, SATCLEANNESS, SATPLANTS, SATTEMPERATURE})
    {
        EXPECT_FALSE(plain->HasFloat(rating)) << rating;
    }
    EXPECT_FALSE(plain->HasBool(LOWTEMPERATURE));

    // Ratings without their minima start at 1 on every update and stay there; the animal world
    // has a minimum of 1 of its own and is always surveyed.
    GameObjectPtr carefree = Visitor(
        {"satdiversityride", "satanimaldiversity", "satdecoration", "satcleanness", "satplants", "sattemperature"});
    controller.Update(carefree);
    for (const KeyId rating :
         {SATDIVERSITYRIDE, SATANIMALDIVERSITY, SATDECORATION, SATCLEANNESS, SATPLANTS, SATTEMPERATURE})
    {
        EXPECT_EQ(*carefree->FloatAt(rating), 1.0f) << rating;
    }
    EXPECT_TRUE(g_fakeVisitorSurvey.requests.empty());
    EXPECT_EQ(CountDebug(L"does not exist"), 0);

    // With every minimum, one survey per figure, in order, each with its own range.
    GameObjectPtr demanding = Visitor({"animalworld", "satdecoration", "satcleanness", "satplants"});
    demanding->AddFloat("mindecoration", 1.0f);
    demanding->AddFloat("mincleanness", 0.5f);
    demanding->AddFloat("minplants", 1.0f);
    controller.Update(demanding);
    const std::vector<SurveyRequest>& asked = g_fakeVisitorSurvey.requests;
    ASSERT_EQ(asked.size(), 4u);
    const std::vector<std::pair<std::string, float>> expected = {
        {"animals", 300.0f}, {"decorations", 400.0f}, {"dirt", 700.0f}, {"plants", 600.0f}};
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(asked[i].figure, expected[i].first) << i;
        EXPECT_EQ(asked[i].radius, expected[i].second) << i;
    }

    // Figures of one range come from one survey; the others keep theirs.
    WriteData("controller/visitorenvironment.ini",
              "rangeanimalworld = 500\nrangedecoration = 500\nrangeplants = 500\nrangecleanness = 200\n");
    StartStore();
    VisitorEnvironmentController shared;
    shared.SetName("visitorenvironment");
    ASSERT_TRUE(shared.ReadBaseSettings());
    ASSERT_TRUE(shared.ReadSettings());
    g_fakeVisitorSurvey.requests.clear();
    shared.Update(demanding);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].figure, "animals+decorations+plants");
    EXPECT_EQ(asked[0].radius, 500.0f);
    EXPECT_EQ(asked[1].figure, "dirt");
    EXPECT_EQ(asked[1].radius, 200.0f);
}

TEST_F(VisitorEnvironmentControllerTest, RideAndSpeciesDiversityFollowTheVisitsProgress)
{
    struct Case
    {
        const char* what;
        bool halfway;
        std::uint32_t wanted;
        std::size_t seen;
        float expected;
    };
    // Rides: 1 - progress + used / wanted, at most 1.
    const Case rides[] = {
        {"no minimum", true, 0, 0, 1.0f},
        {"one of four halfway", true, 4, 1, 0.75f},
        {"three of four halfway", true, 4, 3, 1.0f},
        {"none at the start", false, 4, 0, 1.0f},
    };
    for (const Case& c : rides)
    {
        GameObjectPtr visitor = Visitor({"satdiversityride"});
        if (c.halfway)
        {
            HalfwayThrough(*visitor);
        }
        visitor->AddULong("minnumusedrides", c.wanted);
        visitor->AddStringList("usedridelist", std::vector<std::string>(c.seen, "ride"));
        controller.Update(visitor);
        EXPECT_FLOAT_EQ(*visitor->FloatAt(SATDIVERSITYRIDE), c.expected) << c.what;
    }
    // Species: expected = truncate(progress x 100) / (100 / (wanted + 1)); seen / expected, at most 1.
    const Case species[] = {
        {"four wanted, two seen halfway", true, 4, 2, 1.0f},
        {"four wanted, one seen halfway", true, 4, 1, 0.5f},
        {"one wanted, none seen halfway", true, 1, 0, 0.0f},
        {"none expected yet at the start", false, 4, 0, 1.0f},
        {"no minimum", true, 0, 0, 1.0f},
        // From 100 species on the share of the stay would be 0: one per percent, 50 halfway.
        {"a hundred wanted", true, 100, 2, 0.04f},
        {"the most there can be", true, std::numeric_limits<std::uint32_t>::max(), 5, 0.1f},
    };
    for (const Case& c : species)
    {
        GameObjectPtr visitor = Visitor({"satanimaldiversity"});
        if (c.halfway)
        {
            HalfwayThrough(*visitor);
        }
        visitor->AddULong("minnumwatchedspecies", c.wanted);
        visitor->AddStringList("watchedspecieslist", std::vector<std::string>(c.seen, "kind"));
        controller.Update(visitor);
        EXPECT_FLOAT_EQ(*visitor->FloatAt(SATANIMALDIVERSITY), c.expected) << c.what;
    }
}

TEST_F(VisitorEnvironmentControllerTest, SurveyFiguresAreRatedAgainstTheMinimaThroughTheBand)
{
    struct Case
    {
        const char* what;
        const char* rating;
        const char* minimumName;
        float minimum; // < 0: the visitor has none
        float figure;
        bool answers;
        float expected;
    };
    // Weights: animal world 0.5, decoration 2, plants 4, dirt 1.
    const Case cases[] = {
        {"no decoration wanted", "satdecoration", "mindecoration", -1.0f, 0.0f, true, 1.0f},
        {"no decoration around", "satdecoration", "mindecoration", 10.0f, 0.0f, true, 0.0f},
        {"weighted 20 against 10", "satdecoration", "mindecoration", 10.0f, 10.0f, true, 1.0f},
        {"weighted 15 against 10", "satdecoration", "mindecoration", 10.0f, 7.5f, true, 0.75f},
        {"weighted 10 against 10", "satdecoration", "mindecoration", 10.0f, 5.0f, true, 0.5f},
        {"decoration, nothing to survey", "satdecoration", "mindecoration", 10.0f, 10.0f, false, 0.0f},
        // Capped at 1000, the top of the band: its upper shoulder halves the rating there.
        {"decoration beyond the cap", "satdecoration", "mindecoration", 10.0f, 5000.0f, true, 0.5f},
        {"plants weighted 6 against 4", "satplants", "minplants", 4.0f, 1.5f, true, 0.75f},
        {"plants weighted 400 against 4", "satplants", "minplants", 4.0f, 100.0f, true, 1.0f},
        {"a clean park", "satcleanness", "mincleanness", 0.9f, 0.0f, true, 1.0f},
        {"dirt on the minimum", "satcleanness", "mincleanness", 0.9f, 0.1f, true, 0.5f},
        {"much dirt", "satcleanness", "mincleanness", 0.9f, 5.0f, true, 0.0f},
        {"cleanness, nothing to survey", "satcleanness", "mincleanness", 0.9f, 0.0f, false, 0.0f},
        {"no cleanness wanted", "satcleanness", "mincleanness", -1.0f, 5.0f, true, 1.0f},
        // The animal world: weight x sum at most 1, against the minimum (1 without one).
        {"animals, default minimum", "animalworld", "minanimalworld", -1.0f, 1.0f, true, 0.25f},
        {"animals beyond the cap", "animalworld", "minanimalworld", -1.0f, 10.0f, true, 0.5f},
        {"animals against 0.5", "animalworld", "minanimalworld", 0.5f, 10.0f, true, 1.0f},
        {"animals against 0.5, few", "animalworld", "minanimalworld", 0.5f, 0.5f, true, 0.25f},
        // A failed survey leaves the value at its start of 1 ...
        {"animals, nothing to survey", "animalworld", "minanimalworld", 0.5f, 0.0f, false, 1.0f},
        // That start still goes through the band: against the default minimum of 1 it is half.
        {"animals, nothing to survey, default minimum", "animalworld", "minanimalworld", -1.0f, 0.0f, false, 0.5f},
    };
    for (const Case& c : cases)
    {
        g_fakeVisitorSurvey.answers = c.answers;
        g_fakeVisitorSurvey.figures = EnvironmentSurvey{};
        g_fakeVisitorSurvey.figures.animals = c.figure;
        g_fakeVisitorSurvey.figures.decorations = c.figure;
        g_fakeVisitorSurvey.figures.plants = c.figure;
        g_fakeVisitorSurvey.figures.dirt = c.figure;
        GameObjectPtr visitor = Visitor({c.rating});
        if (c.minimum >= 0.0f)
        {
            visitor->AddFloat(c.minimumName, c.minimum);
        }
        controller.Update(visitor);
        EXPECT_NEAR(*visitor->FloatAtByName(c.rating), c.expected, 1e-5f) << c.what;
    }
}

TEST_F(VisitorEnvironmentControllerTest, TemperatureAndItsReliefs)
{
    TERRAIN()->m_WaterLevel = 40.0f;
    struct Case
    {
        const char* what;
        float temperature;
        bool limits;          // MINTEMPERATURE 0 and MAXTEMPERATURE 30
        float snow;           // on the visitor's cell
        bool water;           // wading 40 deep at a height of 40
        const char* source;   // an open heater or cooler covering the cell
        bool closed;          // that source is shut
        float sourceX;        // where it stands (radius 100 around (x, 450))
        const char* itemFlag; // an item in the inventory
        float expected;
        bool cold;
    };
    const Case cases[] = {
        {"no limits", -50.0f, false, 0.0f, false, nullptr, false, 0.0f, nullptr, 1.0f, false},
        {"mild", 15.0f, true, 0.0f, false, nullptr, false, 0.0f, nullptr, 1.0f, false},
        {"3 degrees is cold", 3.0f, true, 0.0f, false, nullptr, false, 0.0f, nullptr, 0.8f, true},
        {"cold: snow and water do not warm", 3.0f, true, 0.5f, true, nullptr, false, 0.0f, nullptr, 0.8f, true},
        // Radius 100 around x = 450 spans the columns 3 to 5: the visitor's cell is its last.
        {"cold: an open heater", 3.0f, true, 0.0f, false, "heatradiator", false, 450.0f, nullptr, 1.0f, true},
        {"cold: a heater one column short", 3.0f, true, 0.0f, false, "heatradiator", false, 350.0f, nullptr, 0.8f,
         true},
        {"cold: a shut heater", 3.0f, true, 0.0f, false, "heatradiator", true, 450.0f, nullptr, 0.8f, true},
        {"cold: a cooler", 3.0f, true, 0.0f, false, "coolingunit", false, 450.0f, nullptr, 0.8f, true},
        {"cold: a warming item", 3.0f, true, 0.0f, false, nullptr, false, 0.0f, "warming", 1.0f, true},
        {"cold: a cooling item", 3.0f, true, 0.0f, false, nullptr, false, 0.0f, "cooling", 0.8f, true},
        {"hot", 33.0f, true, 0.0f, false, nullptr, false, 0.0f, nullptr, 0.2f, false},
        {"hot: snow cools", 33.0f, true, 0.3f, false, nullptr, false, 0.0f, nullptr, 0.5f, false},
        {"hot: snow and wading", 33.0f, true, 0.3f, true, nullptr, false, 0.0f, nullptr, 1.0f, false},
        {"hot: wading", 33.0f, true, 0.0f, true, nullptr, false, 0.0f, nullptr, 0.7f, false},
        {"hot: an open cooler", 33.0f, true, 0.0f, false, "coolingunit", false, 450.0f, nullptr, 1.0f, false},
        {"hot: a heater", 33.0f, true, 0.0f, false, "heatradiator", false, 450.0f, nullptr, 0.2f, false},
        {"hot: a cooling item", 33.0f, true, 0.0f, false, nullptr, false, 0.0f, "cooling", 1.0f, false},
        {"hot: a warming item", 33.0f, true, 0.0f, false, nullptr, false, 0.0f, "warming", 0.2f, false},
    };
    Grid<SurfaceData>& surfaces = TERRAIN()->GetGroundGrid().Surfaces();
    for (const Case& c : cases)
    {
        AIWEATHERSYSTEM()->m_Temperature = c.temperature;
        TERRAIN()->m_WaterEnabled = c.water;
        // (550, 450): the cell of grid point (5, 4).
        GameObjectPtr visitor = Visitor({"sattemperature"}, 550.0f, 450.0f);
        visitor->AddBool("lowtemperature", !c.cold);
        const std::int32_t cell = *visitor->IntAt(CELL);
        ASSERT_TRUE(surfaces.Contains(cell));
        surfaces[cell].snow = c.snow;
        if (c.limits)
        {
            visitor->AddFloat("mintemperature", 0.0f);
            visitor->AddFloat("maxtemperature", 30.0f);
        }
        GameObjectPtr source;
        if (c.source)
        {
            source = Source(c.source, c.sourceX, 450.0f, 100.0f, !c.closed);
        }
        if (c.itemFlag)
        {
            GiveItem(*visitor, c.itemFlag);
        }
        controller.Update(visitor);
        EXPECT_NEAR(*visitor->FloatAt(SATTEMPERATURE), c.expected, 1e-5f) << c.what;
        EXPECT_EQ(*visitor->BoolAt(LOWTEMPERATURE), c.cold) << c.what;
        if (source)
        {
            CELLPARTITIONSYSTEM()->RemoveObject(source->GetId());
        }
    }
}

TEST_F(VisitorEnvironmentControllerTest, AnOpenHeatersSquareCoversTheCellsItReaches)
{
    // A cold visitor (0.8) in the corner cell (0, 0), and one open heater at a time.
    AIWEATHERSYSTEM()->m_Temperature = 3.0f;
    struct Case
    {
        const char* what;
        float x, y, radius;
        bool covers;
    };
    const Case cases[] = {
        {"on the visitor's cell", 20.0f, 20.0f, 50.0f, true},
        {"left edge on the cell's right border", 150.0f, 50.0f, 50.0f, false},
        {"left edge just inside the cell", 150.0f, 50.0f, 50.5f, true},
        {"lower edge on the cell's upper border", 50.0f, 250.0f, 150.0f, false},
        {"lower edge just inside the cell", 50.0f, 250.0f, 151.0f, true},
        // The square of a negative half-side is empty; its far edges lie below 0, and taking them
        // toward 0 would cover the first column and row.
        {"a negative radius", 20.0f, 20.0f, -50.0f, false},
        {"a radius that is no number", 20.0f, 20.0f, std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Visitor({"sattemperature"}, 50.0f, 50.0f);
        visitor->AddFloat("mintemperature", 0.0f);
        ASSERT_EQ(*visitor->IntAt(CELL), 0);
        GameObjectPtr source = Source("heatradiator", c.x, c.y, c.radius, true);
        ASSERT_EQ(CELLPARTITIONSYSTEM()->GetInfluenceGroup(HEATRADIATOR).size(), 1u) << c.what;
        controller.Update(visitor);
        EXPECT_NEAR(*visitor->FloatAt(SATTEMPERATURE), c.covers ? 1.0f : 0.8f, 1e-5f) << c.what;
        CELLPARTITIONSYSTEM()->RemoveObject(source->GetId());
    }
}

TEST_F(VisitorEnvironmentControllerTest, ATemperatureThatIsNoNumberIsBorneAndReportedOnce)
{
    GameObjectPtr visitor = Visitor({"sattemperature"});
    visitor->AddBool("lowtemperature", true);
    visitor->AddFloat("mintemperature", 0.0f);
    AIWEATHERSYSTEM()->m_Temperature = std::numeric_limits<float>::quiet_NaN();
    controller.Update(visitor);
    controller.Update(visitor);
    EXPECT_EQ(*visitor->FloatAt(SATTEMPERATURE), 1.0f);
    EXPECT_FALSE(*visitor->BoolAt(LOWTEMPERATURE));
    EXPECT_EQ(Count(console, L"the temperature is no number"), 1);
    // A reading again, then none again: reported anew.
    AIWEATHERSYSTEM()->m_Temperature = -20.0f;
    controller.Update(visitor);
    EXPECT_EQ(*visitor->FloatAt(SATTEMPERATURE), 0.0f);
    EXPECT_TRUE(*visitor->BoolAt(LOWTEMPERATURE));
    AIWEATHERSYSTEM()->m_Temperature = std::numeric_limits<float>::quiet_NaN();
    controller.Update(visitor);
    EXPECT_EQ(Count(console, L"the temperature is no number"), 2);
}
} // namespace
