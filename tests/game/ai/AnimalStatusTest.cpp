// The animal's status: the one care indication over its head and the local messages of its
// information panel, from the same tests in the same order (threats before disease, disease
// before needs, needs before surroundings, "happy" for a content animal), with the forms of
// their parameters and the bad values an animal may carry.
#include "ActorFixture.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "game/ai/AnimalAIController.h"
#include "game/services/MessageSystem.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr NeedCode kStatusRestNeed = 10;
constexpr NeedCode kStatusWaterNeed = 16;
constexpr NeedCode kStatusFleshNeed = 21;
constexpr NeedCode kStatusCopulateNeed = 34;
constexpr NeedCode kStatusRelaxNeed = 38;
constexpr float kStatusNaN = std::numeric_limits<float>::quiet_NaN();

// Assigns through the entry EmplaceVariable returns, so that a key which is already there takes
// the new value too. The prepare functions rely on this when they overwrite what Animal() has set,
// such as ACTIVE.
template <VariableMap M> void StatusPut(GameObject& object, KeyId key, const VariableValue<M>& value)
{
    object.EmplaceVariable<M>(key).first->value = value;
}

void StatusPutSat(GameObject& object, NeedCode need, float value)
{
    StatusPut<VariableMap::Float>(object, NeedCodes::GetKey(NeedKey::Sat, need), value);
}

// A label with its parameters, as the panel lists it.
struct Listed
{
    std::wstring label;
    std::vector<std::wstring> parameters;
    bool operator==(const Listed&) const = default;
};

// GoogleTest prints a failed comparison with this operator, for example "water(0.2;)". Copying
// wide characters one by one into a narrow string suits the plain ASCII labels and parameters used
// here.
std::ostream& operator<<(std::ostream& out, const Listed& listed)
{
    out << std::string(listed.label.begin(), listed.label.end()) << "(";
    for (const std::wstring& parameter : listed.parameters)
    {
        out << std::string(parameter.begin(), parameter.end()) << ";";
    }
    return out << ")";
}

// Messages and indications live in systems shared by the whole program, so both are set up and
// cleared around each test. Animal() builds a content animal, the test spoils it, and Indication()
// and Messages() read the two outputs of UpdateStatusMessages.
class AnimalStatusTest : public ActorFixture<AnimalAIController>
{
protected:
    void SetUp() override
    {
        ActorFixture::SetUp();
        MESSAGESYSTEM()->Clear();
        GRAPHICSYSTEM()->indications = std::make_unique<IndicationSystem>();
        // Overlay entries: a change is never pending, and the value is kept beside the label.
        for (const wchar_t* label : {L"threat", L"disease", L"trapped", L"highheat", L"lowheat", L"badweather",
                                     L"water", L"flesh", L"rest", L"lowherdsize", L"highherdsize", L"cleanness",
                                     L"lowfreespace", L"deadofsunstroke", L"deadofdebility", L"missrelaxcellwater"})
        {
            // An indication label used by a test needs its entry here. The labels "copulate",
            // "relax" and "happy" have none; the tests expect them in the panel's list and not
            // over the animal's head.
            GRAPHICSYSTEM()->indications->AddIndicationEntry(label, true);
        }
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the indications and messages go first, and the
        // base fixture last.
        GRAPHICSYSTEM()->indications.reset();
        MESSAGESYSTEM()->Clear();
        ActorFixture::TearDown();
    }

    // A living, active animal with the needs at these satisfactions (NEEDLIST in order).
    GameObjectPtr Animal(std::uint32_t id, const std::vector<std::pair<NeedCode, float>>& needs)
    {
        GameObjectPtr animal = Actor(id, 2);
        GameObject& a = *animal;
        a.AddBool("animal", true);
        StatusPut<VariableMap::Bool>(a, ACTIVE, true);
        std::vector<NeedCode> list;
        for (const auto& [need, satisfaction] : needs)
        {
            list.push_back(need);
            StatusPut<VariableMap::Float>(a, NeedCodes::GetKey(NeedKey::Need, need), 1.0f);
            StatusPutSat(a, need, satisfaction);
        }
        StatusPut<VariableMap::NeedCodeList>(a, NEEDLIST, list);
        // The indication variables exist before the first update so that the tests can dereference
        // them. The amount starts at -1, which no row expects as a written value, so an untouched
        // amount differs from a written 0 such as that of a disease without a vet.
        StatusPut<VariableMap::WString>(a, INDICATIONOBJECTVISUALISATION, L"");
        StatusPut<VariableMap::Bool>(a, INDICATIONOBJECTCHANGE, false);
        StatusPut<VariableMap::Float>(a, INDICATIONOVERLAYAMOUNT, -1.0f);
        return animal;
    }

    static std::wstring Indication(const GameObjectPtr& animal)
    {
        return *animal->WStringAt(INDICATIONOBJECTVISUALISATION);
    }
    // An object without messages may have no list at all, and the null pointer then becomes an
    // empty vector. That lets a test compare with {} without telling the two apart. Only label and
    // parameters are kept, because the running number depends on earlier messages.
    static std::vector<Listed> Messages(const GameObjectPtr& animal)
    {
        std::vector<Listed> listed;
        if (const MessageSystem::ObjectMessageList* list = MESSAGESYSTEM()->GetObjectMessageList(animal->GetId()))
        {
            for (const MessageSystem::tMessageLocal& message : *list)
            {
                listed.push_back({message.label, message.parameters});
            }
        }
        return listed;
    }
};

TEST_F(AnimalStatusTest, TheIndicationShowsTheFirstProblemAndThePanelListsThemInOrder)
{
    // One row describes both outputs for the same animal: the single label and value over its
    // head, and the full list of the panel. They can differ, as for an animal that shows nothing
    // and still lists "happy".
    struct Case
    {
        const char* name;
        std::vector<std::pair<NeedCode, float>> needs;
        std::function<void(GameObject&)> prepare;
        std::wstring indication;
        float indicationValue;
        std::vector<Listed> listed;
    };
    // The order inside needs matters, because it becomes the order of NEEDLIST. With mating before
    // water the indication stops at mating and stays empty, although water at 0.25 is low as well;
    // the panel lists both.
    const std::vector<Case> cases = {
        {"a content animal shows nothing and is happy",
         {{kStatusWaterNeed, 0.9f}},
         [](GameObject&) {},
         L"",
         -1.0f,
         {{L"happy", {}}}},
        {"a low need to mate is listed, yet the animal is happy",
         {{kStatusCopulateNeed, 0.1f}, {kStatusWaterNeed, 0.9f}},
         [](GameObject&) {},
         L"",
         -1.0f,
         {{L"copulate", {L"0.1"}}, {L"happy", {}}}},
        {"the first low need ends the indication even when it is one not shown",
         {{kStatusCopulateNeed, 0.1f}, {kStatusWaterNeed, 0.25f}},
         [](GameObject&) {},
         L"",
         -1.0f,
         {{L"copulate", {L"0.1"}}, {L"water", {L"0.25"}}}},
        {"an eating animal shows the food it is busy with, with its satisfaction",
         {{kStatusWaterNeed, 0.2f}, {kStatusFleshNeed, 0.3f}},
         [](GameObject& a)
         { StatusPut<VariableMap::AnimCode>(a, ANIMATION, NeedCodes::GetAnimation(kStatusFleshNeed)); },
         L"flesh",
         0.3f,
         {{L"water", {L"0.2"}}, {L"flesh", {L"0.3"}}}},
        {"disease comes before the needs; without a vet its value is 0",
         {{kStatusWaterNeed, 0.2f}},
         [](GameObject& a) { StatusPut<VariableMap::String>(a, DISEASE, "cut"); },
         L"disease",
         0.0f,
         {{L"disease", {L"cut", L"0"}}}},
        {"heat and a poor herd: the needs wait while another problem is listed",
         {{kStatusWaterNeed, 0.2f}},
         [](GameObject& a)
         {
             // Heat comes first and fills the indication with the value 0. The herd counts the
             // animal itself: one id in LISTHERD makes 2, against a minimum of 4. Water at 0.2 is
             // low, yet it is missing from the list while these problems are there.
             StatusPut<VariableMap::Float>(a, HEAT, 0.8f);
             StatusPut<VariableMap::Float>(a, SATHERDSIZE, 0.2f);
             StatusPut<VariableMap::Bool>(a, LOWHERDSIZE, true);
             StatusPut<VariableMap::Long>(a, MINHERDSIZE, 4);
             StatusPut<VariableMap::ULongList>(a, LISTHERD, {77});
         },
         L"highheat",
         0.0f,
         {{L"highheat", {}}, {L"lowherdsize", {L"2", L"4"}}}},
        {"too large a herd without a maximum counts against 1000",
         {},
         [](GameObject& a)
         {
             // LOWHERDSIZE is not set, so a herd rating below 0.5 is read as too many. Three ids
             // and the animal itself make 4, and with no maximum given the text names 1000.
             StatusPut<VariableMap::Float>(a, SATHERDSIZE, 0.4f);
             StatusPut<VariableMap::ULongList>(a, LISTHERD, {5, 6, 7});
         },
         L"highherdsize",
         0.0f,
         {{L"highherdsize", {L"4", L"1000"}}}},
        {"a negative minimum herd counts as 0; no list counts 0",
         {},
         [](GameObject& a)
         {
             // Without LISTHERD the count is 0, not 1: the animal adds itself only to a list that
             // exists. The minimum of -3 appears as 0.
             StatusPut<VariableMap::Float>(a, SATHERDSIZE, 0.4f);
             StatusPut<VariableMap::Bool>(a, LOWHERDSIZE, true);
             StatusPut<VariableMap::Long>(a, MINHERDSIZE, -3);
         },
         L"lowherdsize",
         0.0f,
         {{L"lowherdsize", {L"0", L"0"}}}},
        {"surroundings are listed only for an active animal",
         {},
         [](GameObject& a)
         {
             // Overwrites the true that Animal() has set. Heat at 0.9 and cleanness at 0.1 would
             // both be problems for an active animal.
             StatusPut<VariableMap::Bool>(a, ACTIVE, false);
             StatusPut<VariableMap::Float>(a, HEAT, 0.9f);
             StatusPut<VariableMap::Float>(a, SATCLEANNESS, 0.1f);
         },
         L"",
         -1.0f,
         {{L"happy", {}}}},
        {"free space below 1 is a problem, cleanness at 0.5 is none",
         {},
         [](GameObject& a)
         {
             // The two limits differ: 0.5 is enough for cleanness, while free space at 0.75
             // already counts because it is below 1. Free space also passes its rating on as the
             // value of the indication.
             StatusPut<VariableMap::Float>(a, SATCLEANNESS, 0.5f);
             StatusPut<VariableMap::Float>(a, SATFREESPACE, 0.75f);
         },
         L"lowfreespace",
         0.75f,
         {{L"lowfreespace", {L"0.75"}}}},
        {"a water animal without water near to relax in misses it",
         {{kStatusRelaxNeed, 0.9f}},
         [](GameObject& a)
         {
             // Lowers the 0.9 given to Animal() to 0.3. The first water in the list is rated 0,
             // and the 0.8 behind it does not help the animal; in the next row a first rating of
             // 0.6 does.
             StatusPutSat(a, kStatusRelaxNeed, 0.3f);
             StatusPut<VariableMap::String>(a, RELAXTYPE, "cellwater");
             StatusPut<VariableMap::FloatList>(a, LISTSWIMWATERVALUE, {0.0f, 0.8f});
         },
         L"",
         -1.0f,
         {{L"relax", {L"0.3"}}, {L"missrelaxcellwater", {L"0.3"}}}},
        {"with water rated near it misses nothing",
         {{kStatusRelaxNeed, 0.9f}},
         [](GameObject& a)
         {
             // The low need to relax is still listed, but like mating it does not keep the animal
             // from being "happy". The missing water of the row before does.
             StatusPutSat(a, kStatusRelaxNeed, 0.3f);
             StatusPut<VariableMap::String>(a, RELAXTYPE, "cellwater");
             StatusPut<VariableMap::FloatList>(a, LISTSWIMWATERVALUE, {0.6f});
         },
         L"",
         -1.0f,
         {{L"relax", {L"0.3"}}, {L"happy", {}}}},
        {"values that are not numbers bother nobody",
         {{kStatusWaterNeed, kStatusNaN}},
         [](GameObject& a)
         {
             // Need and surroundings are all NaN. As none of them compares as below or above a
             // limit, the animal counts as content.
             StatusPut<VariableMap::Float>(a, HEAT, kStatusNaN);
             StatusPut<VariableMap::Float>(a, SATFREESPACE, kStatusNaN);
             StatusPut<VariableMap::Float>(a, SATHERDSIZE, kStatusNaN);
         },
         L"",
         -1.0f,
         {{L"happy", {}}}},
        {"a decorative animal shows and lists nothing",
         {{kStatusWaterNeed, 0.1f}},
         [](GameObject& a)
         {
             // Water at 0.1 and heat at 0.9 would both be shown for an ordinary animal. Here the
             // list lacks even "happy", so the status ends before its first entry.
             StatusPut<VariableMap::Bool>(a, ENVIRONMENTANIMAL, true);
             StatusPut<VariableMap::Float>(a, HEAT, 0.9f);
         },
         L"",
         -1.0f,
         {}},
        {"a dead animal names every cause, here the heat",
         {{kStatusRestNeed, 0.0f}, {kStatusWaterNeed, 0.0f}},
         [](GameObject& a)
         {
             // State 18 switches from problems to causes of death. Heat at 1 and water at 0 are
             // both named, but the rest need at 0 adds no "deadofdebility" beside them; the next
             // row, with rest alone at 0, gets it.
             StatusPut<VariableMap::Long>(a, AISTATE, 18);
             StatusPut<VariableMap::Float>(a, HEAT, 1.0f);
         },
         L"deadofsunstroke",
         0.0f,
         {{L"deadofsunstroke", {}}, {L"deadofthirst", {}}}},
        {"debility only when nothing else killed it",
         {{kStatusRestNeed, 0.0f}},
         [](GameObject& a) { StatusPut<VariableMap::Long>(a, AISTATE, 18); },
         L"deadofdebility",
         0.0f,
         {{L"deadofdebility", {}}}},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr animal = Animal(id++, c.needs);
        c.prepare(*animal);
        // A count of 0 refreshes the indication alone, and a count above 0 asks for the panel's
        // list with at most that many entries. The call with 0 has to come first, or the check for
        // an empty list would find the panel's messages.
        controller.UpdateStatusMessages(animal, 0);
        EXPECT_EQ(Indication(animal), c.indication) << c.name;
        EXPECT_FLOAT_EQ(*animal->FloatAt(INDICATIONOVERLAYAMOUNT), c.indicationValue) << c.name;
        EXPECT_TRUE(Messages(animal).empty()) << c.name << ": the indication posts no message";
        controller.UpdateStatusMessages(animal, 4);
        EXPECT_EQ(Messages(animal), c.listed) << c.name;
    }
}

TEST_F(AnimalStatusTest, ThePanelStopsAtItsCountAndEachRequestReplacesTheList)
{
    GameObjectPtr animal = Animal(1, {{kStatusWaterNeed, 0.9f}});
    GameObject& a = *animal;
    // Four surroundings below 0.5, in the order in which the panel reports them. SOFTGROUND
    // chooses the label "softground"; the temperature has no such flag set and is reported as
    // "hightemperature".
    StatusPut<VariableMap::Float>(a, SATCLEANNESS, 0.1f);
    StatusPut<VariableMap::Float>(a, SATPLANTS, 0.2f);
    StatusPut<VariableMap::Float>(a, SATGROUND, 0.3f);
    StatusPut<VariableMap::Bool>(a, SOFTGROUND, true);
    StatusPut<VariableMap::Float>(a, SATTEMPERATURE, 0.4f);
    controller.UpdateStatusMessages(animal, 2);
    EXPECT_EQ(Messages(animal), (std::vector<Listed>{{L"cleanness", {L"0.1"}}, {L"satplants", {L"0.2"}}}));
    // The list now holds four entries and not the two from before plus four more, so a request
    // replaces what the last one left.
    controller.UpdateStatusMessages(animal, 4);
    EXPECT_EQ(Messages(animal), (std::vector<Listed>{{L"cleanness", {L"0.1"}},
                                                     {L"satplants", {L"0.2"}},
                                                     {L"softground", {L"0.3"}},
                                                     {L"hightemperature", {L"0.4"}}}));

    // Only the indication changes every update: the panel's list stays as it was asked for.
    controller.UpdateStatusMessages(animal, 0);
    EXPECT_EQ(Indication(animal), L"cleanness");
    EXPECT_FLOAT_EQ(*animal->FloatAt(INDICATIONOVERLAYAMOUNT), 0.1f);
    EXPECT_EQ(Messages(animal).size(), 4u);
    // Passes if the empty pointer is turned away; there is no result to compare.
    controller.UpdateStatusMessages(GameObjectPtr(), 4);
}

TEST_F(AnimalStatusTest, AThreatInSightComesBeforeDiseaseAndAVanishedOneIsNone)
{
    GameObjectPtr zebra = Animal(1, {{kStatusWaterNeed, 0.1f}});
    StatusPut<VariableMap::String>(*zebra, KIND, "zebra");
    StatusPut<VariableMap::String>(*zebra, DISEASE, "cut");
    // Far larger than the distance between the two animals, so that sight does not decide the
    // outcome and their places need no care.
    StatusPut<VariableMap::Float>(*zebra, ESCAPEDISTANCE, 1.0e6f);
    GameObjectPtr lion = Animal(2, {});
    StatusPut<VariableMap::String>(*lion, KIND, "lion");
    StatusPut<VariableMap::Float>(*lion, STRENGTH, 5.0f);
    StatusPut<VariableMap::Float>(*lion, NeedCodes::GetKey(NeedKey::Need, kStatusFleshNeed), 1.0f);
    StatusPut<VariableMap::WString>(*lion, OBJECTNAME, L"Leo");
    // No object has the id 999. The search must pass over it and go on to the lion, whose name
    // then becomes the parameter of "threat".
    StatusPut<VariableMap::ULongList>(*zebra, LISTESCAPE, {999, lion->GetId()});
    StatusPut<VariableMap::FloatList>(*zebra, LISTESCAPEVALUE, {1.0f, 1.0f});
    controller.UpdateStatusMessages(zebra, 0);
    EXPECT_EQ(Indication(zebra), L"threat");
    controller.UpdateStatusMessages(zebra, 4);
    EXPECT_EQ(Messages(zebra), (std::vector<Listed>{{L"threat", {L"Leo"}}, {L"disease", {L"cut", L"0"}}}));

    // The zebra's escape list still holds the lion's id, but the id no longer leads to an object.
    // The next problem in order, the disease, takes over the indication.
    GAMEOBJECTMANAGER()->RemoveObject(lion->GetId());
    controller.UpdateStatusMessages(zebra, 0);
    EXPECT_EQ(Indication(zebra), L"disease");
}

TEST_F(AnimalStatusTest, AVetsTreatmentShowsItsProgress)
{
    GameObjectPtr animal = Animal(1, {});
    GameObjectPtr vet = Actor(2, 16);
    StatusPut<VariableMap::String>(*vet, KIND, "veterinary");
    // The length of the treatment is read from the vet under a key built from the animation
    // "heal". Progress is the animal's MOVETIME divided by it: 2 / 8 = 0.25.
    const KeyId healTime = AnimCodes::GetParameterKey(AnimParameterKey::Time, AnimCodes::GetCode("heal"));
    StatusPut<VariableMap::Float>(*vet, healTime, 8.0f);
    StatusPut<VariableMap::String>(*animal, DISEASE, "flu");
    StatusPut<VariableMap::Float>(*animal, MOVETIME, 2.0f);
    // This link is how the update gets from the sick animal to its vet; a sick animal without it
    // shows the value 0.
    StatusPut<VariableMap::ULong>(*animal, INTERACTORID, vet->GetId());
    // Even an animal busy with a low need shows the treatment.
    StatusPutSat(*animal, kStatusFleshNeed, 0.1f);
    StatusPut<VariableMap::AnimCode>(*animal, ANIMATION, NeedCodes::GetAnimation(kStatusFleshNeed));
    controller.UpdateStatusMessages(animal, 0);
    EXPECT_EQ(Indication(animal), L"disease");
    EXPECT_FLOAT_EQ(*animal->FloatAt(INDICATIONOVERLAYAMOUNT), 0.25f);

    // A heal time that is not above 0 shows no progress rather than a division by it; the vet is
    // still there, so the treatment is what the animal shows.
    *vet->FloatAt(healTime) = 0.0f;
    controller.UpdateStatusMessages(animal, 0);
    EXPECT_EQ(Indication(animal), L"disease");
    EXPECT_FLOAT_EQ(*animal->FloatAt(INDICATIONOVERLAYAMOUNT), 0.0f);
    controller.UpdateStatusMessages(animal, 4);
    EXPECT_EQ(Messages(animal), (std::vector<Listed>{{L"disease", {L"flu", L"0"}}}));
}

TEST_F(AnimalStatusTest, LocalMessagesCarryTheirValuesAsDecimalTexts)
{
    MessageSystem* messages = MESSAGESYSTEM();
    // The arguments after the system are label, object id and values. 0.125 is exact in binary, so
    // its text has no rounding tail.
    AnimalAIController::AddLocalMessageWithValue(messages, L"cleanness", 9, 0.125f);
    AnimalAIController::AddLocalMessageWithText(messages, L"disease", 9, L"Flu", 1.5f);
    // 4000000000 lies above the largest signed 32-bit number, 2147483647, so the text shows that
    // the count is written as unsigned.
    AnimalAIController::AddLocalMessageWithCounts(messages, L"lowherdsize", 9, 2, 4000000000u);
    // Object id 0 and a missing message system are both ignored. The list of object 9 therefore
    // ends with three messages, and object 0 has no list.
    AnimalAIController::AddLocalMessageWithValue(messages, L"cleanness", 0, 0.5f);
    AnimalAIController::AddLocalMessageWithValue(nullptr, L"cleanness", 9, 0.5f);
    const MessageSystem::ObjectMessageList* list = messages->GetObjectMessageList(9);
    // Both assertions end the test before the indexing below could reach through a null pointer or
    // past the end.
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0].parameters, (std::vector<std::wstring>{L"0.125"}));
    EXPECT_EQ((*list)[1].parameters, (std::vector<std::wstring>{L"Flu", L"1.5"}));
    EXPECT_EQ((*list)[2].parameters, (std::vector<std::wstring>{L"2", L"4000000000"}));
    EXPECT_LT((*list)[0].number, (*list)[2].number) << "numbered in order";
    EXPECT_EQ(messages->GetObjectMessageList(0), nullptr);
}
} // namespace
