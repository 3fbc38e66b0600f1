// How an animal rates its enclosure: the settings, the plants around it, the ground it stands on
// dry with its neighbours, its herd and the crowding of its kind, the temperature with its reliefs,
// the hilliness, the free space, and the heat drift with its death-risk warnings.
#include "EnvironmentFixture.h"

#include "base/time/AITime.h"
#include "game/ai/AnimalEnvironmentController.h"
#include "game/ai/StaffEnvironmentController.h"
#include "game/services/MessageSystem.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Checks the controller's ratings one animal at a time: a test gives the animal the outputs a step
// writes and the limits it reads, runs the step and compares what was written. The surroundings
// are shared state: g_environmentWorld supplies survey figures and ground hardness, while
// TERRAIN(), AIWEATHERSYSTEM(), AITIME() and the object manager supply water, temperature, the AI
// step and the other animals. A table row therefore has to set, or undo, whatever an earlier row
// may have changed there. Tests that check survey ranges call Configure first, since the ranges
// come from the settings file.
class AnimalEnvironmentControllerTest : public EnvironmentFixture
{
protected:
    // An animal with the outputs named (floats at 0.5, flags at false before an update).
    GameObjectPtr Animal(std::initializer_list<const char*> floats, std::initializer_list<const char*> flags = {},
                         float x = 450.0f, float y = 450.0f)
    {
        // The default place (450, 450) falls in cell 4 * 9 + 4 = 40, which the ground test asserts
        // before it relies on it.
        GameObjectPtr animal = Subject("animal", x, y);
        for (const char* output : floats)
        {
            // Starting at 0.5 exposes a step that writes nothing, as long as the row expects some
            // other value.
            animal->AddFloat(output, 0.5f);
        }
        for (const char* flag : flags)
        {
            animal->AddBool(flag, false);
        }
        // The name comes back as the single parameter of the heat warning, so changing it breaks
        // that test.
        animal->AddWString("objectname", L"Leo");
        return animal;
    }
    // Animals of the kind, active or not, with nothing to rate.
    void Populate(const char* kind, int count, bool active)
    {
        for (int i = 0; i < count; ++i)
        {
            GameObjectPtr other = Subject("animal");
            other->AddString("kind", kind);
            // Both the kind and the flag must be on the object before Reenter, because entering it
            // again is what refreshes the index.
            other->AddBool("active", active);
            Reenter(other);
        }
    }
    // Entered again, so that the manager's animal index holds it with its flag.
    static void Reenter(const GameObjectPtr& object)
    {
        // Removing first is what makes this a new entry: the object was entered by Subject before
        // the caller added its flags.
        GAMEOBJECTMANAGER()->RemoveObject(object->GetId());
        GAMEOBJECTMANAGER()->AddObject(object);
    }
    // Writes the type declarations and the settings, starts the store on them and then reads them
    // into the controller. The ASSERT lines end only this helper when they fail, not the test that
    // called it, so a failed read shows up as a failure here followed by further ones in the test.
    void Configure(const std::string& settings)
    {
        // Declares the type of each settings key; a new key used in a test's settings text needs
        // its entry here as well.
        WriteData("datatypes.ini", "controller = string_vector\ninterval = long\nweightcleanness = float\n"
                                   "weightplants = float\nweighthillyness = float\nrangecleanness = float\n"
                                   "rangeplants = float\nrangehillyness = float\n");
        WriteData("controller/animalenvironment.ini", settings);
        StartStore();
        // The name matches the settings file written above and is set before either read.
        controller.SetName("animalenvironment");
        ASSERT_TRUE(controller.ReadBaseSettings());
        ASSERT_TRUE(controller.ReadSettings());
    }
    // Gives the labels in the order of the log, which is newest first: the heat test expects the
    // later freeze warning ahead of the earlier sunstroke one.
    static std::vector<std::wstring> Warnings()
    {
        std::vector<std::wstring> labels;
        for (const MessageSystem::tMessage& message : MESSAGESYSTEM()->GetLog())
        {
            labels.push_back(message.label);
        }
        return labels;
    }

    // GoogleTest builds a new fixture object for each test, so settings read by one test do not
    // reach the next through this member.
    AnimalEnvironmentController controller;
};

TEST_F(AnimalEnvironmentControllerTest, SettingsAndTheCleannessRuleOfTheStaff)
{
    // Leaves out rangehillyness on purpose; the check below expects an absent key to read as 0.
    Configure("weightcleanness = 2\nrangecleanness = 300\nweightplants = 3\nrangeplants = 400\n"
              "weighthillyness = 4\n");
    const AnimalEnvironmentController::Settings& read = controller.GetSettings();
    EXPECT_EQ(read.weightCleanness, 2.0f);
    EXPECT_EQ(read.weightPlants, 3.0f);
    EXPECT_EQ(read.weightHillyness, 4.0f);
    EXPECT_EQ(read.rangeCleanness, 300.0f);
    EXPECT_EQ(read.rangePlants, 400.0f);
    EXPECT_EQ(read.rangeHillyness, 0.0f);

    // The expected 0.5 fits a cleanness of 1 - 2 * 0.15 = 0.7 with the configured weight of 2.
    // That equals the animal's minimum of 0.7, and a value exactly at its minimum rates one half.
    g_environmentWorld.figures.dirt = 0.15f;
    GameObjectPtr animal = Animal({"satcleanness"});
    animal->AddFloat("mincleanness", 0.7f);
    controller.UpdateCleanness(animal);
    EXPECT_NEAR(*animal->FloatAt(SATCLEANNESS), 0.5f, 1e-5f);
    // One update makes one survey, and it uses the configured cleanness range rather than the
    // plant range of 400.
    ASSERT_EQ(g_environmentWorld.surveyRanges.size(), 1u);
    EXPECT_EQ(g_environmentWorld.surveyRanges[0], 300.0f);
    // When the survey has no answer the rating drops to 0; the 0.5 from the update before must not
    // survive.
    g_environmentWorld.surveyAnswers = false;
    controller.UpdateCleanness(animal);
    EXPECT_EQ(*animal->FloatAt(SATCLEANNESS), 0.0f);
}

TEST_F(AnimalEnvironmentControllerTest, PlantsAndHillynessAgainstTheirRanges)
{
    Configure("");
    struct Case
    {
        const char* what;
        const char* rating;
        // Null for the plant rows, which have no low flag to create or to compare.
        const char* lowFlag;
        const char* minimumName;
        const char* maximumName;
        float minimum;
        // Rows without an upper bound hold 2e6, which is above the limit tested below, so the
        // variable is left off the animal altogether.
        float maximum; // none above 1e6
        float figure;
        bool answers;
        float expected;
        bool low;
    };
    // With a minimum of 2 and no maximum the ratings fit figure / (2 * minimum), capped at 1: 1
    // gives 0.25, 2 gives 0.5, and both 4 and 9 give 1. With a maximum of 5, plants at 5 fall back
    // to 0.5, hills of 3 rate 1 and hills of 5.1 rate 0. A survey without an answer rates plants 0
    // but hilliness 1.
    const Case cases[] = {
        {"plants 1 of 2", "satplants", nullptr, "minplants", "maxplants", 2.0f, 2e6f, 1.0f, true, 0.25f, false},
        {"plants 2 of 2", "satplants", nullptr, "minplants", "maxplants", 2.0f, 2e6f, 2.0f, true, 0.5f, false},
        {"plants 4 of 2", "satplants", nullptr, "minplants", "maxplants", 2.0f, 2e6f, 4.0f, true, 1.0f, false},
        {"plants 9 of 2", "satplants", nullptr, "minplants", "maxplants", 2.0f, 2e6f, 9.0f, true, 1.0f, false},
        {"plants at a maximum of 5", "satplants", nullptr, "minplants", "maxplants", 2.0f, 5.0f, 5.0f, true, 0.5f,
         false},
        {"plants, nothing to survey", "satplants", nullptr, "minplants", "maxplants", 2.0f, 2e6f, 9.0f, false, 0.0f,
         false},
        // Without an upper bound the hilliness is flagged low whatever its value.
        {"hills 1 of 2", "sathillyness", "lowhillyness", "minhillyness", "maxhillyness", 2.0f, 2e6f, 1.0f, true, 0.25f,
         true},
        {"hills 4 of 2", "sathillyness", "lowhillyness", "minhillyness", "maxhillyness", 2.0f, 2e6f, 4.0f, true, 1.0f,
         true},
        {"hills within 2..5", "sathillyness", "lowhillyness", "minhillyness", "maxhillyness", 2.0f, 5.0f, 3.0f, true,
         1.0f, false},
        {"hills above 5", "sathillyness", "lowhillyness", "minhillyness", "maxhillyness", 2.0f, 5.0f, 5.1f, true, 0.0f,
         false},
        {"hills, nothing to survey", "sathillyness", "lowhillyness", "minhillyness", "maxhillyness", 2.0f, 2e6f, 0.0f,
         false, 1.0f, false},
    };
    for (const Case& c : cases)
    {
        // Both figures get the same value, so one table serves both steps and the row's rating
        // name decides which result is checked.
        g_environmentWorld.figures.plants = c.figure;
        g_environmentWorld.figures.unevenness = c.figure;
        g_environmentWorld.surveyAnswers = c.answers;
        // Both branches spell out the list type because a bare braced list cannot be an operand of
        // the conditional operator.
        GameObjectPtr animal = Animal({c.rating}, c.lowFlag ? std::initializer_list<const char*>{c.lowFlag}
                                                            : std::initializer_list<const char*>{});
        animal->AddFloat(c.minimumName, c.minimum);
        if (c.maximum < 1e6f)
        {
            animal->AddFloat(c.maximumName, c.maximum);
        }
        // Both steps run for every row although the animal carries the output of just one, so the
        // other step also has to cope with an animal that lacks its rating.
        controller.UpdatePlants(animal);
        controller.UpdateHillyness(animal);
        EXPECT_NEAR(*animal->FloatAtByName(c.rating), c.expected, 1e-5f) << c.what;
        if (c.lowFlag)
        {
            EXPECT_EQ(*animal->BoolAtByName(c.lowFlag), c.low) << c.what;
        }
    }
    // Plants without a minimum are no concern.
    GameObjectPtr carefree = Animal({"satplants"});
    // The last row left the survey without an answer. With a minimum that would rate 0, as the
    // table shows, so the 1 here comes from the missing minimum alone.
    controller.UpdatePlants(carefree);
    EXPECT_EQ(*carefree->FloatAt(SATPLANTS), 1.0f);
}

TEST_F(AnimalEnvironmentControllerTest, GroundUnderfootAndItsNeighbours)
{
    // The animal's cell is grid point (4, 4); hardness range 20..40, soft up to 25.
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::pair<int, int>, std::int32_t>> ground; // (dx, dy) -> hardness
        float expected;
        bool soft;
    };
    // The ratings fit a ramp of (hardness - 15) / 10 held within 0..1: 16 gives 0.1, 18 gives 0.3
    // and 19 gives 0.4. A better soft neighbour then pulls the rating halfway towards its own:
    // (0.1 + 0.3) / 2 = 0.2, then (0.2 + 0.4) / 2 = 0.3. A worse one, such as 14 beside 18,
    // changes nothing.
    const Case cases[] = {
        {"good ground", {{{0, 0}, 30}}, 1.0f, false},
        {"soft ground alone", {{{0, 0}, 16}}, 0.1f, true},
        // +x 18 pulls 0.1 to 0.2; +y 30 is not soft and stays out; -x 19 pulls 0.2 to 0.3.
        {"soft ground among softer and firmer", {{{0, 0}, 16}, {{1, 0}, 18}, {{0, 1}, 30}, {{-1, 0}, 19}}, 0.3f, true},
        // Worse ground around leaves the rating.
        {"among worse ground", {{{0, 0}, 18}, {{1, 1}, 16}, {{-1, -1}, 14}}, 0.3f, true},
        {"no cell object", {{{1, 0}, 30}}, 1.0f, false},
    };
    for (const Case& c : cases)
    {
        // Without this, cells of the row before would remain as neighbours and pull the new
        // rating.
        g_environmentWorld.hardness.clear();
        for (const auto& [at, hardness] : c.ground)
        {
            // Cells are numbered row by row, nine to a row, so the offset (-1, 0) becomes 4 * 9 +
            // 3 = 39 and (1, 1) becomes 5 * 9 + 5 = 50.
            g_environmentWorld.hardness[(4 + at.second) * 9 + 4 + at.first] = hardness;
        }
        GameObjectPtr animal = Animal({"satground"}, {"softground"});
        // The keys above are computed for cell 40; if the default place moved, the hardness would
        // lie elsewhere and the ratings below would mean nothing.
        ASSERT_EQ(*animal->IntAt(CELL), 4 * 9 + 4);
        animal->AddLong("mingroundhardness", 20);
        animal->AddLong("maxgroundhardness", 40);
        AnimalEnvironmentController::UpdateGround(animal);
        EXPECT_NEAR(*animal->FloatAt(SATGROUND), c.expected, 1e-5f) << c.what;
        EXPECT_EQ(*animal->BoolAt(SOFTGROUND), c.soft) << c.what;
    }

    // Indoors, on a bridge above the ground, in water, or without a minimum: no rating.
    g_environmentWorld.hardness = {{4 * 9 + 4, 14}};
    // Hardness 14 would rate 0, as the last check of this test shows, so a 1 proves that the
    // exemption took effect. Each of these animals has exactly one reason to be exempt.
    GameObjectPtr indoor = Animal({"satground"}, {"softground"});
    indoor->AddLong("mingroundhardness", 20);
    indoor->AddBool("indoor", true);
    GameObjectPtr bridge = Animal({"satground"}, {"softground"});
    bridge->AddLong("mingroundhardness", 20);
    bridge->Vec3At(TRANSLATION)->z = 10.0f;
    GameObjectPtr wading = Animal({"satground"}, {"softground"});
    wading->AddLong("mingroundhardness", 20);
    GameObjectPtr tolerant = Animal({"satground"}, {"softground"});
    // The level alone does nothing while water is switched off, so the three animals in the loop
    // are not exempted by it. The wading one is left out of the loop because it needs the switch.
    TERRAIN()->m_WaterLevel = 5.0f;
    for (const GameObjectPtr& animal : {indoor, bridge, tolerant})
    {
        AnimalEnvironmentController::UpdateGround(animal);
        EXPECT_EQ(*animal->FloatAt(SATGROUND), 1.0f) << animal->GetId();
        EXPECT_FALSE(*animal->BoolAt(SOFTGROUND)) << animal->GetId();
    }
    TERRAIN()->m_WaterEnabled = true;
    AnimalEnvironmentController::UpdateGround(wading);
    EXPECT_EQ(*wading->FloatAt(SATGROUND), 1.0f);
    TERRAIN()->m_WaterEnabled = false;
    // The same animal on the same ground now rates 0, which shows that the water, and nothing else
    // about it, gave the 1 before.
    AnimalEnvironmentController::UpdateGround(wading);
    EXPECT_EQ(*wading->FloatAt(SATGROUND), 0.0f);
}

TEST_F(AnimalEnvironmentControllerTest, HerdSizeAndCrowding)
{
    struct Case
    {
        const char* what;
        // The animal counts itself too, so 2 members make a herd of 3.
        int members;  // existing herd members
        int vanished; // ids in LISTHERD that name no object
        std::int32_t minimum;
        std::int32_t maximum; // none at 0
        float expected;
        bool low;
    };
    // Inside the range the rating is 1, at either bound 0.5 and one past the maximum 0. The low
    // flag is a separate matter: 3 in 2..6 rates 1 and is still low, while 5 is not, which fits a
    // flag for the lower half of the range. The huge minimum is the largest 32-bit value, where
    // even adding 1 in that type would overflow.
    const Case cases[] = {
        {"a herd of 3 in 2..6", 2, 0, 2, 6, 1.0f, true},
        {"a herd of 3 for a minimum of 3", 2, 0, 3, 6, 0.5f, true},
        {"a herd of 5 in 2..6", 4, 0, 2, 6, 1.0f, false},
        {"a herd of 6 at a maximum of 6", 5, 0, 2, 6, 0.5f, false},
        {"a herd of 7 for a maximum of 6", 6, 0, 2, 6, 0.0f, false},
        {"vanished members are no company", 2, 3, 3, 6, 0.5f, true},
        {"a huge minimum", 2, 0, std::numeric_limits<std::int32_t>::max(), 0, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        GameObjectPtr animal = Animal({"satherdsize"}, {"lowherdsize"});
        std::vector<std::uint32_t> herd;
        for (int i = 0; i < c.members; ++i)
        {
            herd.push_back(Subject("animal")->GetId());
        }
        for (int i = 0; i < c.vanished; ++i)
        {
            // Ids from 90000 up lie beyond those the test creates, so looking them up finds
            // nothing; they must not add to the herd's size.
            herd.push_back(90000u + static_cast<std::uint32_t>(i));
        }
        animal->AddULongList("listherd", herd);
        animal->AddLong("minherdsize", c.minimum);
        if (c.maximum != 0)
        {
            animal->AddLong("maxherdsize", c.maximum);
        }
        controller.UpdateHerdSize(animal);
        EXPECT_FLOAT_EQ(*animal->FloatAt(SATHERDSIZE), c.expected) << c.what;
        EXPECT_EQ(*animal->BoolAt(LOWHERDSIZE), c.low) << c.what;
    }

    // Twelve active lions (two more resting inactive) in a park that allows ten.
    GAMEOBJECTMANAGER()->Clear();
    // The park's animals are listed under their flag, as the game sets up at start.
    GAMEOBJECTMANAGER()->AddIndexFlag(ANIMAL);
    // Fixes the AI step, because the count of a kind is kept for the length of one step and the
    // end of this test depends on when it changes.
    AITIME()->m_Count = 100;
    // Eleven here and the rated lion below make twelve. The inactive lions and the zebras are
    // there to be left out of the count.
    Populate("lion", 11, true);
    Populate("lion", 2, false);
    Populate("zebra", 30, true);
    GameObjectPtr lion = Animal({"satherdsize"}, {"lowherdsize"});
    lion->AddString("kind", "lion");
    lion->AddBool("active", true);
    lion->AddULong("maxamount", 10);
    // A herd of one lies well inside -1000..6 and in its upper half, so the herd rule itself gives
    // 1 without a low flag, and the missing 0.05 comes from crowding.
    lion->AddLong("minherdsize", -1000);
    lion->AddLong("maxherdsize", 6);
    // Entered again only now that its kind and flag are set; otherwise it would be missing from
    // the twelve.
    Reenter(lion);
    controller.UpdateHerdSize(lion);
    EXPECT_FLOAT_EQ(*lion->FloatAt(SATHERDSIZE), 0.95f);
    EXPECT_FALSE(*lion->BoolAt(LOWHERDSIZE));
    // Without a herd maximum the limit is 1001: the same park is no crowd.
    GameObjectPtr loner = Animal({"satherdsize"}, {"lowherdsize"});
    loner->AddString("kind", "lion");
    loner->AddULong("maxamount", 10);
    controller.UpdateHerdSize(loner);
    EXPECT_FLOAT_EQ(*loner->FloatAt(SATHERDSIZE), 1.0f);
    // A herd maximum above the park's amount lifts the limit past it.
    *lion->LongAt(MAXHERDSIZE) = 11;
    controller.UpdateHerdSize(lion);
    EXPECT_FLOAT_EQ(*lion->FloatAt(SATHERDSIZE), 1.0f);
    // The kind is counted once per AI step: lions that leave in the step count until the next.
    *lion->LongAt(MAXHERDSIZE) = 6;
    for (GameObject* other : GAMEOBJECTMANAGER()->GetFlaggedObjectList(ANIMAL))
    {
        // HasString comes first so that an object without a kind is not dereferenced. The rated
        // lion is skipped and stays active, leaving one lion to be counted in the next step.
        if (other->HasString(KIND) && *other->StringAt(KIND) == "lion" && other != lion.Get())
        {
            *other->BoolAt(ACTIVE) = false;
        }
    }
    controller.UpdateHerdSize(lion);
    EXPECT_FLOAT_EQ(*lion->FloatAt(SATHERDSIZE), 0.95f);
    ++AITIME()->m_Count;
    // In step 101 the count is taken anew and finds the one lion left, far below the ten allowed.
    controller.UpdateHerdSize(lion);
    EXPECT_FLOAT_EQ(*lion->FloatAt(SATHERDSIZE), 1.0f);
}

TEST_F(AnimalEnvironmentControllerTest, TemperatureAndItsReliefs)
{
    // The water is 40 deep for the whole test; a row switches it on or off rather than changing
    // the level.
    TERRAIN()->m_WaterLevel = 40.0f;
    struct Case
    {
        const char* what;
        float temperature;
        float snow;
        bool water;         // 40 deep
        float height;       // DIMENSION z
        const char* source; // open, over the animal's cell
        const char* item;   // carried
        float expected;
        bool cold;
    };
    // Range 0..30, margin 10.
    const Case cases[] = {
        {"mild", 15.0f, 0.0f, false, 40.0f, nullptr, nullptr, 1.0f, false},
        {"hot", 29.0f, 0.0f, false, 40.0f, nullptr, nullptr, 0.6f, false},
        {"hot: snow 0.3", 29.0f, 0.3f, false, 40.0f, nullptr, nullptr, 0.9f, false},
        {"hot: snow 0.5", 29.0f, 0.5f, false, 40.0f, nullptr, nullptr, 1.0f, false},
        {"hot: water as deep as it is high", 33.0f, 0.0f, true, 40.0f, nullptr, nullptr, 0.7f, false},
        {"hot: water twice its height", 33.0f, 0.0f, true, 20.0f, nullptr, nullptr, 1.0f, false},
        {"hot: water and no height", 33.0f, 0.0f, true, 0.0f, nullptr, nullptr, 0.2f, false},
        {"hot: a cooler", 33.0f, 0.0f, false, 40.0f, "coolingunit", nullptr, 1.0f, false},
        {"hot: a heater", 33.0f, 0.0f, false, 40.0f, "heatradiator", nullptr, 0.2f, false},
        {"hot: a cooling item", 33.0f, 0.0f, false, 40.0f, nullptr, "cooling", 1.0f, false},
        {"hot: a warming item", 33.0f, 0.0f, false, 40.0f, nullptr, "warming", 0.2f, false},
        {"cold", 3.0f, 0.0f, false, 40.0f, nullptr, nullptr, 0.8f, true},
        {"cold: snow and water do not warm", 3.0f, 0.5f, true, 40.0f, nullptr, nullptr, 0.8f, true},
        // An open heater lifts the cold flag too.
        {"cold: a heater", 3.0f, 0.0f, false, 40.0f, "heatradiator", nullptr, 1.0f, false},
        {"cold: a warming item", 3.0f, 0.0f, false, 40.0f, nullptr, "warming", 1.0f, true},
    };
    for (const Case& c : cases)
    {
        // Weather and water are shared objects, so each row sets both, also when it wants the
        // plain case.
        AIWEATHERSYSTEM()->m_Temperature = c.temperature;
        TERRAIN()->m_WaterEnabled = c.water;
        GameObjectPtr animal = Animal({"sattemperature"}, {"lowtemperature"});
        animal->AddFloat("mintemperature", 0.0f);
        animal->AddFloat("maxtemperature", 30.0f);
        // Water relief depends on depth compared with height: 40 deep at height 40 lifts 0.2 to
        // 0.7, at height 20 it reaches the cap of 1, and a height of 0 gives no relief instead of
        // a division by zero.
        animal->Vec3At(DIMENSION)->z = c.height;
        const std::int32_t cell = *animal->IntAt(CELL);
        // Snow adds its own amount on the hot side: 0.6 + 0.3 = 0.9, and 0.6 + 0.5 is capped at 1.
        // The base of 0.6 is one half plus a tenth for the one degree left below the maximum of
        // 30; at 33 it is 0.5 - 0.3 = 0.2.
        SurfaceOf(cell).snow = c.snow;
        GameObjectPtr source;
        if (c.source)
        {
            // Kept in a variable outside this block so that the end of the row can take it out
            // again.
            source = Source(c.source, 450.0f, 450.0f, 100.0f, true);
        }
        if (c.item)
        {
            GameObjectPtr item = Subject(c.item);
            // The animal carries the item by listing its id. A warming item lifts the rating to 1
            // but leaves the cold flag up, unlike the open heater.
            animal->AddULongList("inventorylist", {item->GetId()});
        }
        AnimalEnvironmentController::UpdateTemperature(animal);
        EXPECT_NEAR(*animal->FloatAt(SATTEMPERATURE), c.expected, 1e-5f) << c.what;
        EXPECT_EQ(*animal->BoolAt(LOWTEMPERATURE), c.cold) << c.what;
        if (source)
        {
            // A source left in the partition would still stand over the same cell in the next row
            // and change its rating.
            CELLPARTITIONSYSTEM()->RemoveObject(source->GetId());
        }
        SurfaceOf(cell).snow = 0.0f;
    }
}

TEST_F(AnimalEnvironmentControllerTest, FreeSpaceNeedsAPathAway)
{
    struct Case
    {
        const char* what;
        float minimum; // none below -1e6
        float expected;
    };
    // No collision world here: every path query comes back empty.
    const Case cases[] = {
        {"no minimum", -2e6f, 1.0f},
        {"a minimum of 0 asks for nothing and finds it not", 0.0f, 0.0f},
        {"a minimum that is no number", std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {"no way away", 2.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        GameObjectPtr animal = Animal({"satfreespace"});
        animal->AddString("collisiontype", "animal");
        // Written as a negated comparison for the sake of the NaN row: any comparison with NaN is
        // false, so the negation is true and the variable is attached. Turning it into >= would
        // skip that row's minimum and test the first case twice.
        if (!(c.minimum < -1e6f))
        {
            animal->AddFloat("minfreespace", c.minimum);
        }
        AnimalEnvironmentController::UpdateFreeSpace(animal);
        EXPECT_EQ(*animal->FloatAt(SATFREESPACE), c.expected) << c.what;
    }
}

TEST_F(AnimalEnvironmentControllerTest, HeatDriftsAndWarnsOncePerCrossing)
{
    // A satisfaction of 0.3 lies 0.2 below one half and moves the heat by 0.002 per update, a
    // hundredth of that gap, so 0.497 needs two updates to pass 0.5.
    GameObjectPtr animal = Animal({"sattemperature", "heat"}, {"lowtemperature"});
    *animal->FloatAt(SATTEMPERATURE) = 0.3f;
    *animal->FloatAt(HEAT) = 0.497f;
    AnimalEnvironmentController::UpdateHeat(animal);
    EXPECT_NEAR(*animal->FloatAt(HEAT), 0.499f, 1e-6f);
    EXPECT_TRUE(Warnings().empty());
    AnimalEnvironmentController::UpdateHeat(animal);
    EXPECT_NEAR(*animal->FloatAt(HEAT), 0.501f, 1e-6f);
    // The third update starts above 0.5 already; the log must still hold a single warning, since
    // only the crossing counts.
    AnimalEnvironmentController::UpdateHeat(animal);
    ASSERT_EQ(Warnings(), std::vector<std::wstring>{L"riskdieofsunstroke"});
    const MessageSystem::tMessage& warning = MESSAGESYSTEM()->GetLog().front();
    EXPECT_EQ(warning.objectId, animal->GetId());
    EXPECT_TRUE(warning.cameraJump);
    EXPECT_EQ(warning.parameters, std::vector<std::wstring>{L"Leo"});
    // Capped at 1; a temperature satisfaction of one half or more resets it.
    *animal->FloatAt(HEAT) = 0.999f;
    // 0.999 + 0.002 would be 1.001, hence the cap. No new warning comes, because the heat was
    // beyond the threshold before the update.
    AnimalEnvironmentController::UpdateHeat(animal);
    EXPECT_EQ(*animal->FloatAt(HEAT), 1.0f);
    EXPECT_EQ(Warnings().size(), 1u);
    *animal->FloatAt(SATTEMPERATURE) = 0.5f;
    AnimalEnvironmentController::UpdateHeat(animal);
    EXPECT_EQ(*animal->FloatAt(HEAT), 0.0f);

    // Too cold: the drift goes down, and the freeze warning comes once below -0.5.
    *animal->FloatAt(SATTEMPERATURE) = 0.0f;
    *animal->BoolAt(LOWTEMPERATURE) = true;
    *animal->FloatAt(HEAT) = -0.498f;
    // The full gap of 0.5 gives 0.005 per update: -0.503, -0.508, -0.513. The first of these
    // crosses -0.5, the other two must stay silent.
    for (int i = 0; i < 3; ++i)
    {
        AnimalEnvironmentController::UpdateHeat(animal);
    }
    EXPECT_NEAR(*animal->FloatAt(HEAT), -0.513f, 1e-6f);
    EXPECT_EQ(Warnings(), (std::vector<std::wstring>{L"riskdieoffreeze", L"riskdieofsunstroke"}));

    // A heat that is no number counts as none.
    *animal->FloatAt(HEAT) = std::numeric_limits<float>::quiet_NaN();
    *animal->BoolAt(LOWTEMPERATURE) = false;
    *animal->FloatAt(SATTEMPERATURE) = 0.3f;
    // The drift starts from 0 and adds 0.002. Plain arithmetic would keep the value NaN in every
    // later update.
    AnimalEnvironmentController::UpdateHeat(animal);
    EXPECT_NEAR(*animal->FloatAt(HEAT), 0.002f, 1e-6f);
}

TEST_F(AnimalEnvironmentControllerTest, WaterAndRoofsCoolAWarmAnimal)
{
    // Three roofs over the animal and one object that is no roof.
    for (const bool roof : {true, true, true, false})
    {
        GameObjectPtr shelter = Subject("obstacle");
        // The fourth object carries the flag with the value false, so having the variable is not
        // enough to count as a roof.
        shelter->AddBool("roofing", roof);
        shelter->AddVec3("rotation", Vec3f(0.0f, 0.0f, 0.0f));
        ASSERT_TRUE(CELLPARTITIONSYSTEM()->AddObject(shelter));
    }
    // Without a temperature rating there is no drift, which leaves the cooling by itself: three
    // roofs at 0.01 each take 0.2 to 0.17.
    GameObjectPtr sheltered = Animal({"heat"});
    *sheltered->FloatAt(HEAT) = 0.2f;
    AnimalEnvironmentController::UpdateHeat(sheltered);
    EXPECT_NEAR(*sheltered->FloatAt(HEAT), 0.17f, 1e-6f);
    // Never below 0, and nothing for an animal that is not warm.
    *sheltered->FloatAt(HEAT) = 0.02f;
    // 0.02 - 0.03 would be negative; cooling stops at 0 and does not turn a warm animal into a
    // cold one.
    AnimalEnvironmentController::UpdateHeat(sheltered);
    EXPECT_EQ(*sheltered->FloatAt(HEAT), 0.0f);
    *sheltered->FloatAt(HEAT) = -0.2f;
    AnimalEnvironmentController::UpdateHeat(sheltered);
    EXPECT_EQ(*sheltered->FloatAt(HEAT), -0.2f);

    // In water 4 deep at a height of 40: 0.03 less per update; without a height nothing.
    TERRAIN()->m_WaterLevel = 4.0f;
    TERRAIN()->m_WaterEnabled = true;
    // Placed away from (450, 450), so the roofs there do not add to the effect of the water.
    GameObjectPtr bather = Animal({"heat"}, {}, 150.0f, 150.0f);
    *bather->FloatAt(HEAT) = 0.5f;
    AnimalEnvironmentController::UpdateHeat(bather);
    EXPECT_NEAR(*bather->FloatAt(HEAT), 0.47f, 1e-6f);
    bather->Vec3At(DIMENSION)->z = 0.0f;
    AnimalEnvironmentController::UpdateHeat(bather);
    EXPECT_NEAR(*bather->FloatAt(HEAT), 0.47f, 1e-6f);
    // Dividing the depth by a negative height would turn the relief into heating, so such a height
    // has to count as none.
    bather->Vec3At(DIMENSION)->z = -5.0f;
    AnimalEnvironmentController::UpdateHeat(bather);
    EXPECT_NEAR(*bather->FloatAt(HEAT), 0.47f, 1e-6f);
}

TEST_F(AnimalEnvironmentControllerTest, AnUpdateRunsEveryStepTheAnimalCarries)
{
    Configure("rangeplants = 200\nrangehillyness = 300\n");
    AIWEATHERSYSTEM()->m_Temperature = 29.0f;
    g_environmentWorld.figures.plants = 1.0f;
    g_environmentWorld.figures.unevenness = 8.0f;
    g_environmentWorld.hardness[4 * 9 + 4] = 30;
    GameObjectPtr animal = Animal({"satcleanness", "satplants", "satground", "satherdsize", "sattemperature",
                                   "sathillyness", "satfreespace", "heat"},
                                  {"softground", "lowherdsize", "lowtemperature", "lowhillyness"});
    animal->AddFloat("mincleanness", 0.5f);
    animal->AddFloat("minplants", 2.0f);
    animal->AddLong("mingroundhardness", 20);
    animal->AddFloat("maxtemperature", 30.0f);
    animal->AddFloat("minhillyness", 2.0f);
    // Each rating starts at 0.5 and ends at another value, which shows that its step ran. The heat
    // also starts at 0.5 and is reset, since the temperature rates 0.6 and so is not below one
    // half.
    controller.UpdateObject(animal);
    EXPECT_EQ(*animal->FloatAt(SATCLEANNESS), 1.0f);
    EXPECT_FLOAT_EQ(*animal->FloatAt(SATPLANTS), 0.25f);
    EXPECT_EQ(*animal->FloatAt(SATGROUND), 1.0f);
    EXPECT_EQ(*animal->FloatAt(SATHERDSIZE), 1.0f);
    EXPECT_NEAR(*animal->FloatAt(SATTEMPERATURE), 0.6f, 1e-5f);
    EXPECT_EQ(*animal->FloatAt(SATHILLYNESS), 1.0f);
    EXPECT_EQ(*animal->FloatAt(SATFREESPACE), 1.0f);
    EXPECT_EQ(*animal->FloatAt(HEAT), 0.0f);
    // Cleanness, plants and hilliness each surveyed with their own range.
    EXPECT_EQ(g_environmentWorld.surveyRanges, (std::vector<float>{0.0f, 200.0f, 300.0f}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(AnimalEnvironmentControllerTest, EveryStepLeavesAMissingAnimalAlone)
{
    // A default-constructed pointer holds no object, so each step has to test it before touching
    // any variable.
    const GameObjectPtr missing;
    controller.UpdateCleanness(missing);
    controller.UpdatePlants(missing);
    AnimalEnvironmentController::UpdateGround(missing);
    controller.UpdateHerdSize(missing);
    AnimalEnvironmentController::UpdateTemperature(missing);
    controller.UpdateHillyness(missing);
    AnimalEnvironmentController::UpdateFreeSpace(missing);
    AnimalEnvironmentController::UpdateHeat(missing);
    controller.UpdateObject(missing);
    StaffEnvironmentController::UpdateCleanness(missing, 1.0f, 1.0f);
    // An empty list means that the steps returned before surveying anything, rather than surveying
    // and then dropping the result.
    EXPECT_TRUE(g_environmentWorld.surveyRanges.empty());
}
} // namespace
