// Animals and plants falling ill: the causes in their order with one draw, the diseases an
// animal can have (duplicates weighted), gangrene from a cut, the plants' chance, and a contagious
// disease passed on through the herd within reach. Draws are scripted.
#include "HubFixture.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/AppAI.h"
#include "game/ai/DiseaseController.h"
#include "game/services/MessageSystem.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace diseasecases
{
// Schema lines in "key = type" form, appended to datatypes.ini by WriteTypes. The test settings
// are read through these types, so a chance, threshold or list used in a Settings text needs its
// entry here. The pieces join into one string, so a piece that ends a line must keep its newline.
constexpr const char* kDiseaseTypes = "chanceinfection = float\nchanceinfectioncorpse = float\n"
                                      "infectiondistance = float\nhungerthreshold = float\nchancehunger = float\n"
                                      "coldthreshold = float\nchancecold = float\nheatthreshold = float\n"
                                      "chanceheat = float\nparchingthreshold = float\ncleannessthreshold = float\n"
                                      "chancecleanness = float\nsympathythreshold = float\nchancesympathy = float\n"
                                      "randomthreshold = float\nrandomthresholdplants = float\n"
                                      "chancegangrene = float\nchanceparching = float\n"
                                      "coldanimals = string_vector\nheatanimals = string_vector\n"
                                      "hungeranimals = string_vector\nwateranimals = string_vector\n"
                                      "sympathyanimals = string_vector\ncleananimals = string_vector\n"
                                      "randomanimals = string_vector\nrandomplants = string_vector\n";

// The controller with its draws taken from queues (an empty queue draws 1 and index 0).
class ScriptedDisease : public DiseaseController
{
public:
    // Taken from the front, one per DrawChance call. What a check leaves over stays for the next
    // one, so the tests assign a whole new queue before the step they script.
    std::deque<float> chances;
    std::deque<std::uint32_t> indices;
    // Counts calls even when the queue is empty, so a test can tell "drew and missed" from "did
    // not draw". It is not reset here; the test sets it to 0 first.
    int chanceDraws = 0;

protected:
    float DrawChance() override
    {
        ++chanceDraws;
        if (chances.empty())
        {
            // A chance triggers when the draw lies below it, so 1 misses even against a chance of
            // 1. A draw the test did not script therefore makes no one ill.
            return 1.0f;
        }
        const float r = chances.front();
        chances.pop_front();
        return r;
    }
    // The bound is ignored on purpose: a scripted index may lie beyond the matches, which lets a
    // test check how the controller handles one that is too high.
    std::uint32_t DrawIndex(std::uint32_t) override
    {
        if (indices.empty())
        {
            return 0;
        }
        const std::uint32_t i = indices.front();
        indices.pop_front();
        return i;
    }
};

class DiseaseControllerTest : public HubFixture
{
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        // The types and the disease files have to be on disk before Settings, which starts the
        // store and loads the disease table from them.
        WriteTypes();
        WriteData("disease/flu.ini", "diseasecure = medicine\ncontagious = 1\n");
        WriteData("disease/sunburn.ini", "diseasecure = ointment\n");
        Settings("");
    }

    void WriteTypes()
    {
        WriteData("datatypes.ini", "controller = string_vector\ninterval = long\ndiseasecure = string\n"
                                   "scaleneedrest = float\ncontagious = bool\n" +
                                       std::string(kDiseaseTypes));
    }

    // Reads the settings object from the text, with the hub's disease table.
    void Settings(const std::string& text)
    {
        // A test may call this again to swap its settings. The file is written before the store
        // starts, and the name set below matches controller/disease.ini, so it precedes both
        // reads. A failed ASSERT leaves just this helper, not the calling test.
        WriteData("controller/disease.ini", text);
        StartStore();
        APPAI()->LoadDiseaseTable();
        disease.SetName("disease");
        ASSERT_TRUE(disease.ReadBaseSettings());
        ASSERT_TRUE(disease.ReadSettings());
    }

    // `possible` becomes DISEASELIST, the diseases this animal can catch. DISEASE itself is left
    // out: the controller adds it, and the tests that need an animal already sick add it by hand.
    GameObjectPtr Animal(const std::vector<std::string>& possible)
    {
        GameObjectPtr animal = MakeObject(m_nextId++);
        animal->AddBool("animal", true);
        animal->AddStringList("diseaselist", possible);
        animal->AddWString("objectname", L"Leo");
        return animal;
    }
    GameObjectPtr Plant(const std::vector<std::string>& possible)
    {
        GameObjectPtr plant = MakeObject(m_nextId++);
        plant->AddBool("plant", true);
        plant->AddStringList("diseaselist", possible);
        return plant;
    }
    static void SetFloat(GameObject& object, KeyId key, float value)
    {
        // Sets the value whether the variable was just created or already there. It takes a KeyId
        // because the need keys are computed from a need code and have no literal name here.
        object.EmplaceVariable<VariableMap::Float>(key).first->value = value;
    }
    // Dereferences without a check, so the object must already have DISEASE, either added by the
    // test or by a controller step. Ask HasString first where it may be absent.
    static std::string Disease(const GameObjectPtr& object) { return *object->StringAt(DISEASE); }
    static std::size_t Messages() { return MESSAGESYSTEM()->GetLogCount(); }

    ScriptedDisease disease;
    std::uint32_t m_nextId = 1;
};

TEST_F(DiseaseControllerTest, SettingsAndListsAreReadByTypeAndMissingOnesNeverTrigger)
{
    EXPECT_EQ(disease.GetSettings().chanceCold, 0.0f);
    // A list missing from the settings comes back as null, not as an empty list. The second
    // argument selects the plants' list instead of the animals'.
    EXPECT_EQ(disease.GetCauseList(kDiseaseCauseCold, false), nullptr);
    Settings("chancecold = 0.25\ncoldthreshold = -0.5\ncoldanimals = flu, sunburn\nrandomplants = blight\n");
    EXPECT_EQ(disease.GetSettings().chanceCold, 0.25f);
    EXPECT_EQ(disease.GetSettings().coldThreshold, -0.5f);
    EXPECT_EQ(*disease.GetCauseList(kDiseaseCauseCold, false), (std::vector<std::string>{"flu", "sunburn"}));
    EXPECT_EQ(*disease.GetCauseList(kDiseaseCauseRandom, true), (std::vector<std::string>{"blight"}));
    EXPECT_EQ(disease.GetCauseList(kDiseaseCauseRandom, false), nullptr);

    // With every chance 0 no draw of 0 makes anyone ill, and nothing spreads.
    Settings("coldanimals = flu\nrandomanimals = flu\nrandomplants = flu\n");
    // The settings just read no longer name chancecold, so the earlier 0.25 must have fallen back
    // to 0. Were it kept, a heat of -5 and a draw of 0 would give this animal flu.
    GameObjectPtr animal = Animal({"flu"});
    animal->AddFloat("heat", -5.0f);
    GameObjectPtr plant = Plant({"flu"});
    for (int i = 0; i < 3; ++i)
    {
        // Zeros are the lowest draws and the hardest test of a chance of 0. The queue is refilled
        // in each round because an empty one draws 1, which would hide a wrong comparison.
        disease.chances = {0.0f, 0.0f, 0.0f, 0.0f};
        disease.UpdateObject(animal);
        disease.UpdateObject(plant);
    }
    EXPECT_EQ(Disease(animal), "");
    EXPECT_EQ(Disease(plant), "");
    EXPECT_EQ(Messages(), 0u);
}

TEST_F(DiseaseControllerTest, CausesComeInTheirOrderWithOneDraw)
{
    // Both causes hold for the animals below: cleanness 0.1 is under 0.2 and heat -1 is under 0.
    // The outcome then rests on the draw: 0.3 is below dirt's 0.4, 0.5 passes it but is below
    // cold's 0.9, and 0.95 is above both.
    Settings("chancecleanness = 0.4\ncleannessthreshold = 0.2\nchancecold = 0.9\ncoldthreshold = 0\n"
             "cleananimals = sunburn\ncoldanimals = flu\n");
    struct Case
    {
        const char* what;
        float draw;
        std::vector<std::string> possible;
        const char* caught;
    };
    const Case cases[] = {
        {"dirt first with the same draw", 0.3f, {"flu", "sunburn"}, "sunburn"},
        {"too high a draw for dirt: cold", 0.5f, {"flu", "sunburn"}, "flu"},
        {"dirt it cannot have: the cold after it still runs", 0.3f, {"flu"}, "flu"},
        {"above both chances: healthy", 0.95f, {"flu", "sunburn"}, ""},
    };
    for (const Case& c : cases)
    {
        GameObjectPtr animal = Animal(c.possible);
        animal->AddFloat("satcleanness", 0.1f);
        animal->AddFloat("heat", -1.0f);
        // A single value proves that the causes share one draw. If cold drew anew it would get 1
        // from the empty queue, miss its 0.9, and the two flu cases would fail.
        disease.chances = {c.draw};
        disease.CheckDiseaseCauses(animal);
        EXPECT_EQ(Disease(animal), c.caught) << c.what;
    }
    // A catch posts "disease" with the name and the disease's text, the camera jump on.
    ASSERT_EQ(Messages(), 3u);
    const MessageSystem::tMessage& last = MESSAGESYSTEM()->GetLog().front();
    EXPECT_EQ(last.label, L"disease");
    ASSERT_EQ(last.parameters.size(), 2u);
    EXPECT_EQ(last.parameters[0], L"Leo");
}

TEST_F(DiseaseControllerTest, HeatHungerThirstSympathyAndChance)
{
    // Chances of 1 let a draw of 0.5 trigger whichever cause holds. Cold and dirt are not set, so
    // their chance is 0 and a heat of 0 does no harm. The random cause has no threshold of its own
    // to meet: its draw must lie below 0.5.
    Settings("chanceheat = 1\nheatthreshold = 1\nchancehunger = 1\nhungerthreshold = 0.2\nchanceparching = 1\n"
             "parchingthreshold = 0.1\nchancesympathy = 1\nsympathythreshold = 0.3\nrandomthreshold = 0.5\n"
             "heatanimals = heat\nhungeranimals = hunger\nwateranimals = thirst\nsympathyanimals = lonely\n"
             "randomanimals = chance\n");
    // The animal can have all five diseases, so the one it catches shows which cause fired.
    const std::vector<std::string> all = {"heat", "hunger", "thirst", "lonely", "chance"};
    const KeyId sympathy = NeedCodes::GetKey(NeedKey::Sat, 400);
    struct Case
    {
        const char* what;
        float heat;
        float foodSat;
        float water;
        float sympathy; // below 0: the animal has no sympathy value
        std::deque<float> draws;
        const char* caught;
    };
    // The first four rows put one value exactly on its threshold, such as food 0.2 against 0.2, so
    // equality must count. In the last two the second draw decides: 0.6 misses the random
    // threshold of 0.5, 0.4 meets it.
    const Case cases[] = {
        {"hot", 1.0f, 1.0f, 1.0f, 1.0f, {0.5f}, "heat"},
        {"hungry", 0.0f, 0.2f, 1.0f, 1.0f, {0.5f}, "hunger"},
        {"parched", 0.0f, 1.0f, 0.1f, 1.0f, {0.5f}, "thirst"},
        {"lonely", 0.0f, 1.0f, 1.0f, 0.3f, {0.5f}, "lonely"},
        {"without a sympathy value it counts as 1", 0.0f, 1.0f, 1.0f, -1.0f, {0.5f, 0.6f}, ""},
        {"the random cause draws again", 0.0f, 1.0f, 1.0f, 1.0f, {0.99f, 0.4f}, "chance"},
    };
    for (const Case& c : cases)
    {
        GameObjectPtr animal = Animal(all);
        animal->AddFloat("heat", c.heat);
        // Codes 17 and 16 hold the food and water values set below. Code 400, the sympathy need,
        // is not listed, yet the "lonely" row expects its value to be read.
        animal->AddNeedCodeList("needlist", {17, 16});
        SetFloat(*animal, NeedCodes::GetKey(NeedKey::Sat, 17), c.foodSat);
        SetFloat(*animal, NeedCodes::GetKey(NeedKey::Sat, 16), c.water);
        if (c.sympathy >= 0.0f)
        {
            SetFloat(*animal, sympathy, c.sympathy);
        }
        disease.chances = c.draws;
        disease.CheckDiseaseCauses(animal);
        EXPECT_EQ(Disease(animal), c.caught) << c.what;
    }
    // Without a sympathy value only a threshold of 1 or more makes it lonely.
    Settings("chancesympathy = 1\nsympathythreshold = 1\nsympathyanimals = lonely\n");
    GameObjectPtr animal = Animal(all);
    disease.chances = {0.5f};
    disease.CheckDiseaseCauses(animal);
    EXPECT_EQ(Disease(animal), "lonely");
}

TEST_F(DiseaseControllerTest, DuplicatesWeighTheDrawAndASickAnimalOnlyTurnsACutToGangrene)
{
    Settings("chancecold = 1\ncoldthreshold = 0\ncoldanimals = bee, ant\nchancegangrene = 0.5\n");
    // Matches in cause-list order, each as often as DISEASELIST names it: bee, ant, ant (a draw
    // beyond them takes the last).
    const std::pair<std::uint32_t, const char*> picks[] = {{0, "bee"}, {1, "ant"}, {2, "ant"}, {7, "ant"}};
    // Repeats in DISEASELIST act as weights: with one bee and two ants, two of the three valid
    // indices give ant.
    for (const auto& [index, expected] : picks)
    {
        GameObjectPtr animal = Animal({"ant", "bee", "ant"});
        animal->AddFloat("heat", -1.0f);
        disease.chances = {0.0f};
        disease.indices = {index};
        disease.CheckDiseaseCauses(animal);
        EXPECT_EQ(Disease(animal), expected) << index;
    }

    struct Case
    {
        const char* had;
        float draw;
        const char* after;
    };
    // Cold holds here with a chance of 1, so a healthy animal would catch something; a sick one
    // must not. A cut turns at 0.4 but not at 0.5, since the draw must lie below the chance of
    // 0.5. Gangrene needs no entry in DISEASELIST.
    const Case cases[] = {{"cut", 0.4f, "gangrene"}, {"cut", 0.5f, "cut"}, {"flu", 0.0f, "flu"}};
    for (const Case& c : cases)
    {
        GameObjectPtr animal = Animal({"ant", "bee"});
        animal->AddFloat("heat", -1.0f);
        animal->AddString("disease", c.had);
        disease.chances = {c.draw};
        // The catches in the first half have already posted messages, so the count is compared
        // with its value before this step. Turning to gangrene posts none.
        const std::size_t before = Messages();
        disease.CheckDiseaseCauses(animal);
        EXPECT_EQ(Disease(animal), c.after) << c.had << " " << c.draw;
        EXPECT_EQ(Messages(), before);
    }
}

TEST_F(DiseaseControllerTest, PlantsFallIllByChanceOnlyAndNeverGetGangrene)
{
    // The plant could have flu too, but flu stands in the animals' random list alone, so catching
    // blight shows that the plants' list was used.
    Settings("randomthresholdplants = 0.5\nrandomplants = blight\nrandomanimals = flu\nchancegangrene = 1\n");
    GameObjectPtr plant = Plant({"blight", "flu"});
    disease.chances = {0.6f};
    disease.UpdateObject(plant);
    EXPECT_EQ(Disease(plant), "");
    disease.chances = {0.4f};
    disease.UpdateObject(plant);
    EXPECT_EQ(Disease(plant), "blight");

    GameObjectPtr cut = Plant({"blight"});
    cut->AddString("disease", "cut");
    // With chancegangrene at 1, a draw of 0 would turn an animal's cut to gangrene; the plant must
    // keep its cut.
    disease.chances = {0.0f, 0.0f};
    disease.UpdateObject(cut);
    EXPECT_EQ(Disease(cut), "cut");

    // Neither animal nor plant: DISEASE is added, nothing drawn.
    GameObjectPtr stone = MakeObject(m_nextId++);
    disease.chanceDraws = 0;
    disease.UpdateObject(stone);
    EXPECT_TRUE(stone->HasString(DISEASE));
    EXPECT_EQ(disease.chanceDraws, 0);
    // An empty pointer must be accepted and ignored; the check is that the call returns.
    disease.UpdateObject(GameObjectPtr());
}

TEST_F(DiseaseControllerTest, AContagiousDiseaseSpreadsThroughTheHerdWithinReach)
{
    Settings("chanceinfection = 0.5\nchanceinfectioncorpse = 0.9\ninfectiondistance = 10\n");
    // Builds a herd with the sick leader at index 0 and the members after it in the order given.
    // Each pair is a member's distance along x and whether it has DISEASE.
    const auto herdOf = [this](const char* sick, std::vector<std::pair<float, bool>> members)
    {
        GameObjectPtr leader = Animal({});
        leader->AddString("disease", sick);
        leader->AddVec3("translation", Vec3f(0.0f, 0.0f, 0.0f));
        leader->AddVec3("dimension", Vec3f(4.0f, 2.0f, 9.0f));
        std::vector<std::uint32_t> ids;
        std::vector<GameObjectPtr> herd;
        for (const auto& [distance, hasDisease] : members)
        {
            // The empty DISEASELIST is deliberate: infection reaches a member without asking
            // whether the list names the disease.
            GameObjectPtr member = Animal({});
            member->AddVec3("translation", Vec3f(distance, 0.0f, 0.0f));
            if (hasDisease)
            {
                member->AddString("disease", "sunburn");
            }
            ids.push_back(member->GetId());
            herd.push_back(member);
        }
        // An id with no object behind it stands for a member that has left; the spread must step
        // over it.
        ids.push_back(999); // gone
        leader->AddULongList("listherd", ids);
        herd.insert(herd.begin(), leader);
        return herd;
    };

    // 100 >= 10.2^2 - 4 - 2 = 98.04: infected, whatever it had; 10.6^2 - 6 = 106.36: out of reach.
    std::vector<GameObjectPtr> herd = herdOf("flu", {{10.2f, true}, {10.6f, true}, {1.0f, false}});
    // Reach compares squares: the distance squared, less the first two parts of the leader's
    // dimension (4 and 2), against 10 squared. The third part, 9, does not count; with it 10.6
    // would give 97.36 and be in reach.
    disease.chances = {0.4f, 0.4f};
    disease.SpreadInfection(herd[0]);
    EXPECT_EQ(Disease(herd[1]), "flu");
    EXPECT_EQ(Disease(herd[2]), "sunburn");
    EXPECT_FALSE(herd[3]->HasString(DISEASE)) << "a member without DISEASE is skipped";
    ASSERT_EQ(Messages(), 1u);
    EXPECT_EQ(MESSAGESYSTEM()->GetLog().front().label, L"infection");
    EXPECT_EQ(MESSAGESYSTEM()->GetLog().front().objectId, herd[1]->GetId());

    // The draw must lie below the chance: 0.6 against 0.5 infects no one alive...
    herd = herdOf("flu", {{1.0f, true}});
    disease.chances = {0.6f};
    disease.SpreadInfection(herd[0]);
    EXPECT_EQ(Disease(herd[1]), "sunburn");
    // ...but a corpse (target state 18) infects with its own chance.
    herd[0]->AddLong("aistate", 18);
    herd[0]->AddLong("aistatetarget", 18);
    // The same draw that just failed against 0.5 now lies below the corpse chance of 0.9.
    disease.chances = {0.6f};
    disease.SpreadInfection(herd[0]);
    EXPECT_EQ(Disease(herd[1]), "flu");

    // A disease that is not contagious stays with its animal.
    herd = herdOf("sunburn", {{1.0f, true}});
    *herd[1]->StringAt(DISEASE) = "";
    // The member was cleared first because it starts with sunburn itself, which would hide a wrong
    // infection. The draw of 0 rules out chance as the reason it stays healthy.
    disease.chances = {0.0f};
    disease.SpreadInfection(herd[0]);
    EXPECT_EQ(Disease(herd[1]), "");
}
} // namespace diseasecases
