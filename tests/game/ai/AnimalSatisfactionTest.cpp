// The animal's contentment: which low needs and surroundings weigh how much, what sets it to 0,
// values that are no numbers; the training level and the food and care means; and the update
// that refreshes them.
#include "ActorFixture.h"
#include "PutVariable.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/time/CDateImpl.h"
#include "game/ai/AnimalAIController.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A quiet NaN makes every ordered comparison false, so a test such as "below 0.5" does not catch
// it. The rows below put it into needs, surroundings and HEAT and expect it to count as absent.
constexpr float kNoNumber = std::numeric_limits<float>::quiet_NaN();

using testvars::Put;
using testvars::PutFloat;

// The tests write their input as named variables on an animal, call the fixture's controller once
// or twice and read the result back from the animal; contentment and training level are stored
// there, while the food and care means are plain return values.
class AnimalSatisfactionTest : public ActorFixture<AnimalAIController>
{
protected:
    // A content animal on the flat ground with the needs at these satisfactions (NEEDLIST in
    // order) and SATISFACTION 0, so that a write shows.
    GameObjectPtr Animal(std::uint32_t id, const std::vector<std::pair<NeedCode, float>>& needs = {})
    {
        GameObjectPtr animal = Actor(id, 2);
        Put<VariableMap::Bool>(*animal, "animal", true);
        Put<VariableMap::String>(*animal, "kind", "lion");
        SetNeeds(animal, needs);
        PutFloat(*animal, "satisfaction", 0.0f);
        Put<VariableMap::Bool>(*animal, "gravitymode", true);
        return animal;
    }
    // A need takes part through three variables: its code in NEEDLIST, an amount under "need" (1
    // here) and its satisfaction under "sat". Without needs an empty list is still written, so the
    // surroundings can be tested alone.
    static void SetNeeds(const GameObjectPtr& animal, const std::vector<std::pair<NeedCode, float>>& needs)
    {
        std::vector<NeedCode> list;
        for (const auto& [need, satisfaction] : needs)
        {
            list.push_back(need);
            PutFloat(*animal, NeedCodes::MakeKeyName("need", need), 1.0f);
            PutFloat(*animal, NeedCodes::MakeKeyName("sat", need), satisfaction);
        }
        Put<VariableMap::NeedCodeList>(*animal, "needlist", list);
    }
    // Dereferences without a check, so SATISFACTION must exist; Animal() puts it. A test whose
    // animal lacks it has to ask HasFloat instead.
    static float Satisfaction(const GameObjectPtr& animal) { return *animal->FloatAt(SATISFACTION); }
};

TEST_F(AnimalSatisfactionTest, LowNeedsAndSurroundingsWeighByTheirGroup)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<NeedCode, float>> needs;
        // Runs after Animal() has set its defaults and before the update, so it can add variables
        // or overwrite the defaults.
        std::function<void(GameObject&)> prepare;
        float expected;
    };
    // Fills the rows that need no preparation. Calling an empty std::function would throw, and
    // this spares the loop a test for it.
    const auto none = [](GameObject&) {};
    // The inner lambda captures by copy because it outlives the call that made it. Copying the key
    // copies just the pointer, which holds because the keys passed are string literals.
    const auto floatOf = [](const char* key, float value) { return [=](GameObject& a) { PutFloat(a, key, value); }; };
    // Contentment starts at 1 and the problems multiply: need 16 at 0.25 gives 0.5, need 24 at
    // 0.25 gives 0.875, and needs 10 and 40 together 0.5 x 0.875 = 0.4375. The rows for herd size,
    // temperature and need 24 follow 0.75 + 0.5 x value, so 0.2 gives 0.85; free space follows 0.5
    // + 0.5 x value and counts up to 1.
    const std::vector<Case> cases = {
        {"content", {{16, 0.9f}, {24, 0.5f}}, none, 1.0f},
        {"mating alone low is ignored", {{34, 0.0f}}, none, 1.0f},
        {"so are perform and relax", {{9, 0.0f}, {38, 0.0f}}, none, 1.0f},
        {"a vital need at 0.25 halves it", {{16, 0.25f}}, none, 0.5f},
        {"another need at 0.25 gives 0.875", {{24, 0.25f}}, none, 0.875f},
        {"both", {{10, 0.25f}, {40, 0.25f}}, none, 0.4375f},
        {"milk and the codes up to 68 are vital", {{54, 0.25f}, {68, 0.25f}}, none, 0.25f},
        {"a need the decisions look at later weighs nothing", {{1, 0.0f}, {250, 0.0f}}, none, 1.0f},
        {"need code 0 is passed over", {{0, 0.0f}}, none, 1.0f},
        {"a need without satisfaction weighs nothing",
         {},
         [](GameObject& a) { Put<VariableMap::NeedCodeList>(a, "needlist", {16}); },
         1.0f},
        {"a need that is no number weighs nothing", {{16, kNoNumber}}, none, 1.0f},
        {"free space 0.5", {}, floatOf("satfreespace", 0.5f), 0.75f},
        {"free space 1.0", {}, floatOf("satfreespace", 1.0f), 1.0f},
        {"free space 0", {}, floatOf("satfreespace", 0.0f), 0.5f},
        {"herd size 0.2", {}, floatOf("satherdsize", 0.2f), 0.85f},
        {"cleanness at 0.5 is enough", {}, floatOf("satcleanness", 0.5f), 1.0f},
        {"temperature 0", {}, floatOf("sattemperature", 0.0f), 0.75f},
        {"plants that are no number", {}, floatOf("satplants", kNoNumber), 1.0f},
        {"HEAT 0.8", {}, floatOf("heat", 0.8f), 0.8f},
        {"HEAT -0.8", {}, floatOf("heat", -0.8f), 0.8f},
        {"HEAT 0.4", {}, floatOf("heat", 0.4f), 1.0f},
        {"HEAT 1.5 is a plain factor", {}, floatOf("heat", 1.5f), 1.5f},
        {"HEAT that is no number", {}, floatOf("heat", kNoNumber), 1.0f},
        {"an endless HEAT", {}, floatOf("heat", std::numeric_limits<float>::infinity()), 1.0f},
        {"sick", {{16, 0.9f}}, [](GameObject& a) { Put<VariableMap::String>(a, "disease", "cut"); }, 0.0f},
        {"an empty disease is none", {}, [](GameObject& a) { Put<VariableMap::String>(a, "disease", ""); }, 1.0f},
        {"dying", {}, [](GameObject& a) { *a.LongAt(AISTATETARGET) = 18; }, 0.0f},
        {"dying and hot stays 0",
         {},
         [](GameObject& a)
         {
             *a.LongAt(AISTATETARGET) = 18;
             // HEAT acts as a factor, so 0 x 0.9 must stay 0. The row would fail if heat replaced
             // the 0 of a dying animal instead of multiplying it.
             PutFloat(a, "heat", 0.9f);
         },
         0.0f},
    };
    // A new animal under its own id for each row keeps what one prepare function wrote from
    // reaching the next row.
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr animal = Animal(id++, c.needs);
        c.prepare(*animal);
        controller.UpdateSatisfaction(animal);
        EXPECT_FLOAT_EQ(Satisfaction(animal), c.expected) << c.name;
    }
}

TEST_F(AnimalSatisfactionTest, AWaterAnimalOnLandOutdoorsAndAThreatInSight)
{
    // The flat test ground has no water: a swimmer stands on land.
    GameObjectPtr stranded = Animal(1);
    Put<VariableMap::Bool>(*stranded, "waternavigator", true);
    controller.UpdateSatisfaction(stranded);
    EXPECT_EQ(Satisfaction(stranded), 0.0f);
    *stranded->BoolAt(INDOOR) = true;
    // The same animal goes from 0 to 1, which shows that contentment is worked out afresh at each
    // update and not multiplied onto its last value.
    controller.UpdateSatisfaction(stranded);
    EXPECT_EQ(Satisfaction(stranded), 1.0f) << "indoors it is kept in its pool";

    // A threat needs several things at once: prey that is active and has an escape distance, and a
    // hunter of another kind with strength and a need for 21. Animal() makes both of them lions,
    // hence the new kind for the tiger. It stands 3 cells away, within the distance of 5.
    GameObjectPtr prey = Animal(2);
    PutFloat(*prey, "escapedistance", 5.0f);
    Put<VariableMap::Bool>(*prey, "active", true);
    GameObjectPtr tiger = Animal(3);
    Put<VariableMap::String>(*tiger, "kind", "tiger");
    PutFloat(*tiger, "strength", 3.0f);
    PutFloat(*tiger, NeedCodes::MakeKeyName("need", 21), 1.0f);
    *tiger->PositionAt(POSITION) = At(PositionOf(prey).x + 3, PositionOf(prey).y);
    // The two lists belong together by index: the tiger's id at 0 has its rating at 0. A threat
    // without a rating above 0 is not seen.
    Put<VariableMap::ULongList>(*prey, "listescape", {tiger->GetId()});
    Put<VariableMap::FloatList>(*prey, "listescapevalue", {1.0f});
    controller.UpdateSatisfaction(prey);
    // The prey has no other problem, so the threat alone accounts for the factor 0.5.
    EXPECT_EQ(Satisfaction(prey), 0.5f);
}

TEST_F(AnimalSatisfactionTest, AnAnimalWithoutSatisfactionGetsNone)
{
    // Built with Actor() and not Animal(), because Animal() would put the SATISFACTION whose
    // absence is tested. Need 16 at 0.1 gives the update something to weigh.
    GameObjectPtr animal = Actor(1, 2);
    Put<VariableMap::NeedCodeList>(*animal, "needlist", {16});
    PutFloat(*animal, NeedCodes::MakeKeyName("sat", 16), 0.1f);
    controller.UpdateSatisfaction(animal);
    EXPECT_FALSE(animal->HasFloat(SATISFACTION));
    // Has nothing to compare; the test passes if the empty pointer is turned away before it is
    // used.
    controller.UpdateSatisfaction(GameObjectPtr());
}

TEST_F(AnimalSatisfactionTest, TrainingFoodAndCareAreMeansOfTheNeedsTheAnimalHas)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<NeedCode, float>> needs;
        bool suckling;
        float training;
        float food;
        float care;
    };
    // Traced for the second row: needs 250 and 274 give a training of (0.4 + 0.8) / 2 = 0.6, need
    // 21 a food of 0.3 and need 201 a care of 0.6. A mean over no needs is 0. A NaN leaves the
    // divisor as well as the sum, so 250 at NaN and 251 at 0.5 give 0.5 and not 0.25.
    const std::vector<Case> cases = {
        {"none of them", {{16, 0.3f}}, false, 0.0f, 0.0f, 0.0f},
        {"two trainings, one food, one care",
         {{250, 0.4f}, {274, 0.8f}, {21, 0.3f}, {201, 0.6f}},
         false,
         0.6f,
         0.3f,
         0.6f},
        {"untrained needs between the ranges count not",
         {{261, 0.0f}, {270, 0.0f}, {265, 1.0f}},
         false,
         1.0f,
         0.0f,
         0.0f},
        {"food and care means",
         {{17, 0.2f}, {30, 0.4f}, {54, 0.9f}, {200, 0.1f}, {204, 0.5f}},
         false,
         0.0f,
         0.5f,
         0.3f},
        {"a suckling animal's food is its milk", {{17, 0.2f}, {54, 0.9f}}, true, 0.0f, 0.9f, 0.0f},
        {"a suckling animal without milk has no food", {{17, 0.2f}}, true, 0.0f, 0.0f, 0.0f},
        {"values that are no number are passed over",
         {{250, kNoNumber}, {251, 0.5f}, {18, kNoNumber}},
         false,
         0.5f,
         0.0f,
         0.0f},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr animal = Animal(id++, c.needs);
        if (c.suckling)
        {
            // A LIFECOUNT of 0 within a lactation of 1 makes the animal a suckling. Its food is
            // then need 54 alone: 0.9, although need 17 at 0.2 is in the list too.
            Put<VariableMap::Long>(*animal, "durationlactation", 1);
            Put<VariableMap::Int64>(*animal, "lifecount", 0);
        }
        controller.UpdateTrainLevel(animal);
        // An assertion that ends the test, because the next line dereferences the value.
        ASSERT_TRUE(animal->HasFloat(TRAINLEVEL)) << c.name;
        EXPECT_FLOAT_EQ(*animal->FloatAt(TRAINLEVEL), c.training) << c.name;
        EXPECT_FLOAT_EQ(AnimalAIController::GetFoodSatisfaction(animal), c.food) << c.name;
        EXPECT_FLOAT_EQ(AnimalAIController::GetCareSatisfaction(animal), c.care) << c.name;
    }
    EXPECT_EQ(AnimalAIController::GetFoodSatisfaction(GameObjectPtr()), 0.0f);
    EXPECT_EQ(AnimalAIController::GetCareSatisfaction(GameObjectPtr()), 0.0f);
}

TEST_F(AnimalSatisfactionTest, TheUpdateRefreshesSatisfactionAndTrainingEvenOnANetworkClient)
{
    for (const std::uint32_t flags : {kAppModeLocal, kAppModeClient})
    {
        application->SetAppModeFlags(flags);
        // Need 16 at 0.25 halves the contentment. Need 250 at 0.5 goes into the training level and
        // leaves the contentment alone, so both results are 0.5 for different reasons. The ids
        // differ because the first animal still exists in the second round.
        GameObjectPtr animal = Animal(flags == kAppModeLocal ? 1 : 2, {{16, 0.25f}, {250, 0.5f}});
        controller.UpdateObject(animal);
        EXPECT_FLOAT_EQ(Satisfaction(animal), 0.5f) << flags;
        EXPECT_FLOAT_EQ(*animal->FloatAt(TRAINLEVEL), 0.5f) << flags;
    }
}
} // namespace
