// The satisfaction and need objectives on a hand-made park: the park figures and averages of
// "satisfactionreached" with its percent text, NaN and huge satisfactions, the need objectives'
// counts, special words and unknown needs, their texts, and a park of 40,000 plants.
#include "ParkObjectiveFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "game/economy/Statistic.h"
#include "game/quests/AnimalNeedSatisfaction.h"
#include "game/quests/PlantNeedSatisfaction.h"
#include "game/quests/SatisfactionReached.h"
#include "game/quests/VisitorNeedSatisfaction.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using SatisfactionObjectives = ParkObjectiveFixture;

// Sets the fields directly instead of loading keys, so the checks made on loading do not apply.
// They are set after InitParameters, so that no default can overwrite them. The object name and
// the marker stay unset unless a test fills them in.
std::unique_ptr<SatisfactionReached> Satisfaction(const std::string& type, const std::string& kind, float value)
{
    auto objective = std::make_unique<SatisfactionReached>();
    objective->InitParameters();
    objective->m_specialType = type;
    objective->m_objectKind = kind;
    objective->m_value = value;
    return objective;
}

TEST_F(SatisfactionObjectives, ParkFiguresAndPercentText)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float park;
        float value;
        bool negation;
        bool fullfilled;
        std::wstring text;
    };
    // Equality reaches the target: 0.75 against 0.75 is fulfilled, and negated it is not, because
    // negation asks for less than the target. NaN reaches nothing and reads 0%. A figure of 1e30
    // does not fit an integer as a percentage, so the text stops at the largest 32-bit value, and
    // at the smallest for -1e30.
    const Case cases[] = {
        {0.75f, 0.75f, false, true, L"75%"},
        {0.74f, 0.75f, false, false, L"74%"},
        {0.75f, 0.75f, true, false, L"75%"},
        {0.5f, 0.75f, true, true, L"50%"},
        {nan, 0.5f, false, false, L"0%"},
        {1e30f, 0.5f, false, true, L"2147483647%"},
        {-1e30f, 0.5f, false, false, L"-2147483648%"},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.park);
        // The kind "all" for visitors reads this park figure, so the test needs no visitor
        // objects.
        STATISTIC()->m_visitorSatisfaction = entry.park;
        auto objective = Satisfaction("visitor", "all", entry.value);
        objective->m_negation = entry.negation;
        EXPECT_EQ(objective->IsFullfilled(), entry.fullfilled);
        EXPECT_EQ(objective->GetValueText(), entry.text);
    }
    STATISTIC()->m_plantSatisfaction = 0.9f;
    EXPECT_TRUE(Satisfaction("plant", "all", 0.9f)->IsFullfilled());
    // Animals of every kind have no park figure: never evaluated.
    auto animals = Satisfaction("animal", "all", 0.0f);
    // The target is 0, which even a figure of 0 would reach. False therefore means that nothing
    // was measured, and the value text is empty rather than "0%".
    EXPECT_FALSE(animals->IsFullfilled());
    EXPECT_EQ(animals->GetValueText(), L"");
}

TEST_F(SatisfactionObjectives, AveragesOfAKindOrName)
{
    Make("animal", L"leo",
         [](GameObject& o)
         {
             o.AddString("kind", "lion");
             o.AddFloat("satisfaction", 1.0f);
         });
    Make("animal", L"nala", [](GameObject& o) { o.AddString("kind", "lion"); });
    // This inactive lion and the decaying one below are left out. If both counted with their 0.0,
    // the average would be 1.0 / 4 = 0.25 and miss the target of 0.5.
    Make("animal", L"sleepy",
         [](GameObject& o)
         {
             o.AddString("kind", "lion");
             o.AddFloat("satisfaction", 0.0f);
             *o.BoolAt(ACTIVE) = false;
         });
    Make("animal", L"gone",
         [](GameObject& o)
         {
             o.AddString("kind", "lion");
             o.AddFloat("satisfaction", 0.0f);
             MakeDecaying(o);
         });
    auto lions = Satisfaction("animal", "lion", 0.5f);
    EXPECT_TRUE(lions->IsFullfilled()) << "(1.0 + 0) / 2: the one without a satisfaction lowers the average";
    EXPECT_EQ(lions->GetValueText(), L"50%");
    lions->m_negation = true;
    EXPECT_FALSE(lions->IsFullfilled()) << "negation at equality";

    // The average of the lions is 0.5, so a target of 1.0 can be reached only if the name narrows
    // the selection to leo.
    auto leo = Satisfaction("animal", "lion", 1.0f);
    leo->m_objectName = L"leo";
    leo->m_objectNameGiven = true;
    EXPECT_TRUE(leo->IsFullfilled());
    // The flag m_objectNameGiven stays true, so the empty name still filters. With no object left
    // the measured value is 0.
    leo->m_objectName.clear();
    EXPECT_FALSE(leo->IsFullfilled()) << "an empty name matches no object";
    EXPECT_EQ(leo->GetValueText(), L"0%");

    // The target below is 0.0, the easiest there is here, and a comparison with NaN still fails.
    // The text falls back to 0%.
    Make("animal", L"odd",
         [](GameObject& o)
         {
             o.AddString("kind", "odd");
             o.AddFloat("satisfaction", std::numeric_limits<float>::quiet_NaN());
         });
    auto odd = Satisfaction("animal", "odd", 0.0f);
    EXPECT_FALSE(odd->IsFullfilled()) << "a NaN satisfaction reaches no target";
    EXPECT_EQ(odd->GetValueText(), L"0%");
}

TEST_F(SatisfactionObjectives, AMarkedObject)
{
    // The marker takes precedence over the kind "all": the objective measures the marked object
    // instead of the park figure.
    auto marked = Satisfaction("visitor", "all", 0.5f);
    marked->m_objectMarker = L"vip";
    EXPECT_FALSE(marked->IsFullfilled()) << "no marked object measures 0";
    // A value of 0 lies below 0.5, so the negated objective is fulfilled while no object carries
    // the marker.
    marked->m_negation = true;
    EXPECT_TRUE(marked->IsFullfilled());
    // Created after the objective has been evaluated twice, and still found: the marker is looked
    // up at each evaluation rather than once.
    Make("visitor", L"guest",
         [](GameObject& o)
         {
             o.AddWString("objectmarker", L"vip");
             o.AddWString("objectname", L"Ada");
             o.AddFloat("satisfaction", 0.8f);
         });
    marked->m_negation = false;
    EXPECT_TRUE(marked->IsFullfilled());
    EXPECT_EQ(marked->GetValueText(), L"80%");
    marked->SetText(L"sat");
    // The text gives the target, 0.5 as 50%, while GetValueText above gives the measured 80%. The
    // name comes from the object's "objectname" entry, not from the name "guest" it was made with.
    EXPECT_EQ(marked->GetText(), L"50% for Ada");
}

TEST_F(SatisfactionObjectives, KeysLoadAndFail)
{
    // The target 0.25 appears as 25%, and the kind "child" as its display text.
    const std::unique_ptr<Objective> loaded =
        Load("<type.st>satisfactionreached</type.st><text.st>sat</text.st><value.f>0.25</value.f>"
             "<specialtype.st>visitor</specialtype.st><objectkind.st>child</objectkind.st>");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetText(), L"25% for Children");
    // Each of the three loads below leaves out one needed key and must fail with its own message,
    // counted once. The value and the special type are needed here, and a marker also needs its
    // folder.
    EXPECT_FALSE(Load("<type.st>satisfactionreached</type.st><specialtype.st>visitor</specialtype.st>"));
    EXPECT_EQ(CountConsole(L"Could not load c_sValue parameter"), 1);
    EXPECT_FALSE(Load("<type.st>satisfactionreached</type.st><value.f>1</value.f>"));
    EXPECT_EQ(CountConsole(L"Could not load c_sSpecialTypeTag parameter"), 1);
    EXPECT_FALSE(
        Load("<type.st>satisfactionreached</type.st><value.f>1</value.f><specialtype.st>visitor</specialtype.st>"
             "<objectmarker.st>vip</objectmarker.st>"));
    EXPECT_EQ(CountConsole(L"Could not load objectfolder"), 1);
}

TEST_F(SatisfactionObjectives, VisitorNeeds)
{
    // The need is not set at first, so this key, built from the name of code 40, is the one the
    // default need reads.
    const std::string watch = "sat" + NeedCodes::GetName(40);
    VisitorNeedSatisfaction objective;
    objective.InitParameters();
    objective.m_value = 0.5f;
    // An empty park does not pass by default: 0 of 0 is not fulfilled.
    EXPECT_FALSE(objective.IsFullfilled()) << "no visitors";
    EXPECT_EQ(objective.GetValueText(), L"0/0");
    // Exactly the target value, which counts as satisfied.
    Make("visitor", L"happy", [&](GameObject& o) { o.AddFloat(watch.c_str(), 0.5f); });
    Make("visitor", L"without");
    Make("visitor", L"away",
         [&](GameObject& o)
         {
             o.AddFloat(watch.c_str(), 0.0f);
             *o.BoolAt(ACTIVE) = false;
         });
    // All three are counted. The inactive visitor passes in spite of its 0.0, and the one without
    // the variable passes too, hence 3/3.
    EXPECT_TRUE(objective.IsFullfilled()) << "inactive visitors and visitors without the variable never prevent it";
    EXPECT_EQ(objective.GetValueText(), L"3/3");
    // 0.2 lies below 0.5, so three of four are satisfied. One unsatisfied visitor is enough to
    // prevent the objective.
    Make("visitor", L"bored", [&](GameObject& o) { o.AddFloat(watch.c_str(), 0.2f); });
    EXPECT_FALSE(objective.IsFullfilled());
    EXPECT_EQ(objective.GetValueText(), L"3/4");
    // A special word reads its own key; an unknown word the key of need code 0.
    objective.m_need = "cleanness";
    // None of the four visitors carries the cleanness variable yet, so all of them count as
    // satisfied until "dirty" arrives with 0.1.
    EXPECT_TRUE(objective.IsFullfilled());
    Make("visitor", L"dirty", [](GameObject& o) { o.AddFloat("satcleanness", 0.1f); });
    EXPECT_FALSE(objective.IsFullfilled());
    objective.m_need = "nosuchneed";
    // True for the same reason: no visitor has the key of code 0 until the next line adds one with
    // 0.0.
    EXPECT_TRUE(objective.IsFullfilled());
    Make("visitor", L"code0", [](GameObject& o) { o.AddFloat(NeedCodes::MakeKeyName("sat", 0).c_str(), 0.0f); });
    EXPECT_FALSE(objective.IsFullfilled()) << "the unknown need reads the key of code 0";

    objective.m_need = "watch";
    objective.m_value = 0.75f;
    objective.SetText(L"sat");
    // The text "sat" has a first place followed by a percent sign and a second after "for", as in
    // "50% for Ada". This class fills the first with the need and the second with the figure,
    // which is why the percent sign follows "Watching".
    EXPECT_EQ(objective.GetText(), L"Watching% for 75") << "need text first, then the figure";
    // The editor's need options are sorted by label and hold the special words.
    const ObjectiveParameter* need = objective.FindParameter("need");
    ASSERT_TRUE(need);
    EXPECT_EQ(need->options.size(), 23u);
    for (std::size_t i = 1; i < need->options.size(); ++i)
    {
        // Neighbours are compared, and equal labels are allowed.
        EXPECT_LE(need->options[i - 1].label, need->options[i].label);
    }
}

TEST_F(SatisfactionObjectives, AnimalNeeds)
{
    const std::unique_ptr<Objective> loaded =
        Load("<type.st>animalneedsatisfaction</type.st><text.st>need</text.st><need.st>herdsize</need.st>"
             "<value.f>0.5</value.f><objectkind.st>all</objectkind.st>");
    ASSERT_TRUE(loaded);
    // The cast is unchecked and relies on the keyword "animalneedsatisfaction" creating this
    // class; the assertion above covers just the null case.
    auto* animals = static_cast<AnimalNeedSatisfaction*>(loaded.get());
    Make("animal", L"ok",
         [](GameObject& o)
         {
             o.AddString("kind", "lion");
             o.AddFloat("satherdsize", 0.6f);
         });
    // Carries no herd size variable. It is left out under "all" but counts as satisfied under its
    // kind, which explains 1/1 and then 2/2 below.
    Make("animal", L"without", [](GameObject& o) { o.AddString("kind", "lion"); });
    Make("animal", L"inactive",
         [](GameObject& o)
         {
             o.AddString("kind", "lion");
             o.AddFloat("satherdsize", 0.0f);
             *o.BoolAt(ACTIVE) = false;
         });
    Make("animal", L"dying",
         [](GameObject& o)
         {
             o.AddString("kind", "lion");
             o.AddFloat("satherdsize", 0.0f);
             MakeDecaying(o);
         });
    EXPECT_TRUE(animals->IsFullfilled());
    EXPECT_EQ(animals->GetValueText(), L"1/1") << "all: only active, living animals with the variable";
    animals->m_objectKind = "lion";
    EXPECT_TRUE(animals->IsFullfilled());
    EXPECT_EQ(animals->GetValueText(), L"2/2") << "a kind: the one without the variable counts as satisfied";
    animals->m_objectKind = "zebra";
    // No zebra exists, and as with the visitors 0/0 is not fulfilled.
    EXPECT_FALSE(animals->IsFullfilled());
    EXPECT_EQ(animals->GetValueText(), L"0/0");
    animals->m_objectKind = "lion";
    // This class fills the text in the order need, kind, target, and shows the target 0.5 as 50.
    EXPECT_EQ(animals->GetText(), L"Herd size / Lions / 50");
    EXPECT_FALSE(Load("<type.st>animalneedsatisfaction</type.st><need.st>herdsize</need.st><value.f>0.5</value.f>"));
    // The message is matched letter for letter, "ObjectKindparameter" in one word included.
    EXPECT_EQ(CountConsole(L"Could not load ObjectKindparameter"), 1);
}

TEST_F(SatisfactionObjectives, PlantNeedsByNameAndAtScale)
{
    PlantNeedSatisfaction plants;
    plants.InitParameters();
    plants.m_need = "irrigation";
    plants.m_value = 0.5f;
    // Inactive and thirsty at 0.1. Selected by name it is left out, but under "all" it is counted
    // as satisfied.
    Make("plant", L"palm",
         [](GameObject& o)
         {
             o.AddString("kind", "tree");
             o.AddFloat("satirrigation", 0.1f);
             *o.BoolAt(ACTIVE) = false;
         });
    Make("plant", L"palm",
         [](GameObject& o)
         {
             o.AddString("kind", "tree");
             o.AddFloat("satirrigation", 0.9f);
         });
    // Named fern but of kind "palm". If the objective compared the kind, this plant would be the
    // one counted for "palm", and its 0.1 would fail the target.
    Make("plant", L"fern",
         [](GameObject& o)
         {
             o.AddString("kind", "palm");
             o.AddFloat("satirrigation", 0.1f);
         });
    plants.m_objectKind = "palm";
    EXPECT_TRUE(plants.IsFullfilled()) << "the kind matches the plants' names, not KIND";
    EXPECT_EQ(plants.GetValueText(), L"1/1");
    plants.m_objectKind = "all";
    EXPECT_FALSE(plants.IsFullfilled()) << "the fern is thirsty; the inactive palm counts as satisfied";
    // Three plants count: the active palm with 0.9 and the inactive one are satisfied, the fern is
    // not.
    EXPECT_EQ(plants.GetValueText(), L"2/3");
    plants.SetText(L"need");
    // The order differs from the animals' text: need, target, kind. The target also stays 0.5 here
    // instead of becoming 50.
    EXPECT_EQ(plants.GetText(), L"Waterings / 0.5 / All plants");
}

TEST_F(SatisfactionObjectives, FortyThousandPlantsCountBeyondSixteenBits)
{
    PlantNeedSatisfaction plants;
    plants.InitParameters();
    plants.m_need = "irrigation";
    plants.m_value = 0.5f;
    for (int i = 0; i < 40000; ++i)
    {
        // The first 30,000 plants are satisfied and the rest are not. The satisfied count still
        // fits a signed 16-bit number, but the total of 40,000 would turn into -25,536.
        const float satisfaction = i < 30000 ? 1.0f : 0.0f;
        Make("plant", L"palm", [&](GameObject& o) { o.AddFloat("satirrigation", satisfaction); });
    }
    EXPECT_FALSE(plants.IsFullfilled());
    EXPECT_EQ(plants.GetValueText(), L"30000/40000");
    // Satisfaction 0.0 reaches a target of 0.0, so now the satisfied count passes 32,767 as well.
    plants.m_value = 0.0f;
    EXPECT_TRUE(plants.IsFullfilled()) << "a park of more than 32,767 plants can pass";
    EXPECT_EQ(plants.GetValueText(), L"40000/40000");
}
} // namespace

// One animal or plant at a time, through every mix of the flags the counts look at: each class
// keeps its own rule for who counts and who is satisfied, whatever the order of the tests.
TEST_F(SatisfactionObjectives, NeedCountsOverMixesOfFlagsAndFigures)
{
    // Marks a case whose object gets no satisfaction variable at all. NaN cannot serve for this,
    // since it is a case of its own, where the variable exists but reaches no target.
    constexpr float kNoVariable = -1.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        bool active;
        bool decaying;
        bool kindMatches; // the animal's KIND, the plant's name
        float satisfaction;
        const wchar_t* animalAll;
        const wchar_t* animalKind;
        const wchar_t* plantAll;
        const wchar_t* plantName;
    };
    // Animals that are inactive or decaying are left out of both counts. Such plants are left out
    // by name but count as satisfied under "all", so row five gives 0/0 for the animals and 1/1
    // for all plants. The fourth row shows the effect of an absent variable: the animal is left
    // out under "all" and satisfied under its kind, and the plant is satisfied both ways.
    const Case cases[] = {
        {true, false, true, 0.9f, L"1/1", L"1/1", L"1/1", L"1/1"},
        {true, false, true, 0.1f, L"0/1", L"0/1", L"0/1", L"0/1"},
        {true, false, true, nan, L"0/1", L"0/1", L"0/1", L"0/1"},
        {true, false, true, kNoVariable, L"0/0", L"1/1", L"1/1", L"1/1"},
        {false, false, true, 0.1f, L"0/0", L"0/0", L"1/1", L"0/0"},
        {false, false, true, kNoVariable, L"0/0", L"0/0", L"1/1", L"0/0"},
        {true, true, true, 0.1f, L"0/0", L"0/0", L"1/1", L"0/0"},
        {true, true, true, 0.9f, L"0/0", L"0/0", L"1/1", L"0/0"},
        {false, true, true, 0.1f, L"0/0", L"0/0", L"1/1", L"0/0"},
        {true, false, false, 0.1f, L"0/1", L"0/0", L"0/1", L"0/0"},
        {true, false, false, kNoVariable, L"0/0", L"0/0", L"1/1", L"0/0"},
        {false, true, false, 0.9f, L"0/0", L"0/0", L"1/1", L"0/0"},
    };
    // One objective of each class serves all the cases and changes just its kind, so a count
    // carried over from an earlier evaluation would show up as a wrong figure.
    AnimalNeedSatisfaction animals;
    animals.InitParameters();
    animals.m_need = "herdsize";
    animals.m_value = 0.5f;
    PlantNeedSatisfaction plants;
    plants.InitParameters();
    plants.m_need = "irrigation";
    plants.m_value = 0.5f;
    // A generic lambda, because it takes both the animal and the plant objective and uses members
    // that the two have in common.
    const auto check = [](auto& objective, const std::string& kind, const wchar_t* expected)
    {
        objective.m_objectKind = kind;
        // At most one object is counted at a time, so fulfilled is the same as "1/1": "0/1" has an
        // unsatisfied object and "0/0" has none.
        EXPECT_EQ(objective.IsFullfilled(), std::wstring(expected) == L"1/1") << kind;
        EXPECT_EQ(objective.GetValueText(), expected) << kind;
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        const auto fill = [&](const char* key)
        {
            // The key is captured by value, since the parameter of the outer lambda is gone when
            // the returned one runs. The case is captured by reference and lives through the whole
            // loop.
            return [&c, key](GameObject& o)
            {
                // Decides the match for the animal. The plant gets the same entry, but its match
                // depends on the name chosen below, palm or fern.
                o.AddString("kind", c.kindMatches ? "lion" : "zebra");
                // NaN differs from the marker value -1, so a NaN case does add the variable.
                if (c.satisfaction != kNoVariable)
                {
                    o.AddFloat(key, c.satisfaction);
                }
                *o.BoolAt(ACTIVE) = c.active;
                if (c.decaying)
                {
                    MakeDecaying(o);
                }
            };
        };
        const GameObjectPtr animal = Make("animal", L"leo", fill("satherdsize"));
        check(animals, "all", c.animalAll);
        check(animals, "lion", c.animalKind);
        // Removed before the next case, so that each count sees a single object.
        GAMEOBJECTMANAGER()->RemoveObject(animal->GetId());
        const GameObjectPtr plant = Make("plant", c.kindMatches ? L"palm" : L"fern", fill("satirrigation"));
        check(plants, "all", c.plantAll);
        check(plants, "palm", c.plantName);
        GAMEOBJECTMANAGER()->RemoveObject(plant->GetId());
    }
}
