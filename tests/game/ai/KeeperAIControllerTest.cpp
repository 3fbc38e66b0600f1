// The keeper: which feeders, dung and animals are its jobs and how much they matter, its rating of
// a job the player asks for, the work it applies each update, filling a feeder from the park's food
// production and the "feeder" achievement, and the best food offer.
#include "HubFixture.h"
#include "NotANumber.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "game/ai/KeeperAIController.h"
#include "game/economy/Achievement.h"
#include "game/services/MessageSystem.h"

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
using testsupport::kNaN;

class KeeperAIControllerTest : public HubFixture
{
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        GAMEOBJECTMANAGER()->AddIndexFlag(FOODPRODUCTION);
        ACHIEVEMENT()->ApplyNames({{"feeder"}, {}, {}});
    }

    // A keeper whose learned and switched-on skills are those named.
    GameObjectPtr Keeper(const std::vector<std::string>& skills)
    {
        GameObjectPtr keeper = MakeObject(m_nextId++);
        keeper->AddBool("staff", true);
        keeper->AddString("kind", "keeper");
        keeper->AddStringList("skilllist", skills);
        keeper->AddFloatList("skillprogresslist", std::vector<float>(skills.size(), 1.0f));
        keeper->AddBoolList("skillactivelist", std::vector<bool>(skills.size(), true));
        keeper->AddAnimCode("animation", 0);
        keeper->AddFloat("movetime", 0.0f);
        return keeper;
    }
    GameObjectPtr AllSkills() { return Keeper({"fodder", "cleanshit", "feedmilk", "sympathy"}); }

    // An active object with the bool flag (none when empty); DECAY when decay is a number.
    GameObjectPtr Thing(const char* flag, std::optional<float> decay)
    {
        GameObjectPtr thing = MakeObject(m_nextId++);
        thing->AddBool("active", true);
        if (*flag)
        {
            thing->AddBool(flag, true);
        }
        if (decay)
        {
            thing->AddFloat("decay", *decay);
        }
        return thing;
    }
    // A feeder (or the food object of one) of the food need word with a load of `load`.
    GameObjectPtr Feeder(const char* food, float load, float decay)
    {
        GameObjectPtr feeder = Thing("feeder", decay);
        feeder->AddFloat(("need" + std::string(food)).c_str(), 1.0f);
        feeder->AddFloat(("offer" + std::string(food)).c_str(), load);
        return feeder;
    }
    // A feeder whose food lives in a food object of its own (EMITTERTARGET).
    GameObjectPtr EmitterFeeder()
    {
        GameObjectPtr feeder = Thing("feeder", 1.0f);
        feeder->AddStringList("emittertarget", {"fleshfeeder_food"});
        feeder->AddULongList("linkedobjects", {});
        feeder->AddBoolList("linkeddirections", {});
        return feeder;
    }
    GameObjectPtr FoodObject(const GameObjectPtr& feeder, float decay)
    {
        GameObjectPtr food = Feeder("flesh", 10.0f, decay);
        food->AddBool("actor", true);
        food->AddULongList("linkedobjects", {});
        food->AddBoolList("linkeddirections", {});
        LinkObjectPtrs(feeder, food);
        return food;
    }
    // A food production building entered into the manager's index of producers.
    GameObjectPtr Producer(const char* food, float offer, float decay)
    {
        GameObjectPtr producer(new GameObject(L"butchery", L"test"));
        producer->SetId(m_nextId++);
        producer->AddBool("foodproduction", true);
        producer->AddFloat(("offer" + std::string(food)).c_str(), offer);
        producer->AddFloat("decay", decay);
        GAMEOBJECTMANAGER()->AddObject(producer);
        return producer;
    }
    GameObjectPtr Animal(std::optional<float> milk, std::optional<float> sympathy)
    {
        GameObjectPtr animal = Thing("animal", std::nullopt);
        if (milk)
        {
            animal->AddFloat("satmilk", *milk);
        }
        if (sympathy)
        {
            animal->AddFloat("satsympathy", *sympathy);
        }
        animal->AddAnimCode("targetanim", 110);
        return animal;
    }
    static float Decay(const GameObjectPtr& object) { return *object->FloatAt(DECAY); }
    static bool FeederUnlocked() { return ACHIEVEMENT()->IsUserAchievementUnlocked("feeder"); }

    KeeperAIController keeperAI;
    std::uint32_t m_nextId = 1;
};

TEST_F(KeeperAIControllerTest, JobsAndWhatTheyMatter)
{
    Producer("flesh", 100.0f, 0.0f);
    const GameObjectPtr keeper = AllSkills();
    const GameObjectPtr gone = EmitterFeeder();
    GAMEOBJECTMANAGER()->RemoveObject(FoodObject(gone, 1.0f)->GetId());
    const GameObjectPtr withFood = EmitterFeeder();
    FoodObject(withFood, 0.8f);
    GameObjectPtr inactive = Feeder("flesh", 10.0f, 1.0f);
    *inactive->BoolAt(ACTIVE) = false;
    GameObjectPtr indoor = Animal(0.2f, 0.1f);
    indoor->AddBool("indoor", true);
    GameObjectPtr dying = Animal(0.2f, 0.1f);
    dying->AddLong("aistate", 2);
    dying->AddLong("aistatetarget", 18);

    struct Case
    {
        const char* what;
        GameObjectPtr keeper;
        GameObjectPtr job;
        AnimCode animation;
        float amount;
    };
    const Case cases[] = {
        {"a feeder half empty does not count yet", keeper, Feeder("flesh", 10.0f, 0.5f), 300, 0.0f},
        {"a feeder more than half empty counts five times", keeper, Feeder("flesh", 10.0f, 0.6f), 300, 3.0f},
        {"without the skill a feeder is nobody's job", Keeper({"cleanshit"}), Feeder("flesh", 10.0f, 1.0f), 300, 0.0f},
        {"a feeder without its food object: the object is to be made", keeper, EmitterFeeder(), 300, 1.0f},
        {"a destroyed food object is made anew", keeper, gone, 300, 1.0f},
        {"the food object's emptiness counts, not the post's", keeper, withFood, 300, 4.0f},
        {"an inactive feeder is no job", keeper, inactive, 0, 0.0f},
        {"dung still fresh", keeper, Thing("shit", 0.2f), 301, 0.24f},
        {"dung without DECAY counts whole", keeper, Thing("shit", std::nullopt), 301, 0.3f},
        {"dung without the skill", Keeper({"fodder"}), Thing("shit", 0.0f), 301, 0.0f},
        {"a thirsty young animal", keeper, Animal(0.5f, std::nullopt), 424, 0.5f},
        {"milk above the threshold and no lack of sympathy", keeper, Animal(0.8f, 0.9f), 424, 0.0f},
        {"milk comes before sympathy", keeper, Animal(0.5f, 0.1f), 424, 0.5f},
        {"stroking without the milk skill, milk low", Keeper({"sympathy"}), Animal(0.1f, 0.4f), 412, 0.6f},
        {"sympathy 0.5 is not lacking", keeper, Animal(std::nullopt, 0.5f), 424, 0.0f},
        {"an animal indoors", keeper, indoor, 0, 0.0f},
        {"an animal being removed", keeper, dying, 0, 0.0f},
        {"anything else", keeper, Thing("", 0.5f), 0, 0.0f},
        {"no object", keeper, GameObjectPtr(), 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        float amount = -1.0f;
        EXPECT_EQ(keeperAI.CanSatisfyNeed(c.keeper, c.job, 53, amount), c.animation) << c.what;
        EXPECT_NEAR(amount, c.amount, 1e-5f) << c.what;
    }
}

TEST_F(KeeperAIControllerTest, FeedersWithoutProductionCountOnlyForWaterAndMilk)
{
    const GameObjectPtr keeper = AllSkills();
    Producer("flesh", 100.0f, 1.0f);
    struct Case
    {
        const char* food;
        float amount;
    };
    for (const Case c : {Case{"flesh", 0.0f}, Case{"fruit", 0.0f}, Case{"water", 5.0f}, Case{"milk", 5.0f}})
    {
        float amount = -1.0f;
        EXPECT_EQ(keeperAI.CanSatisfyNeed(keeper, Feeder(c.food, 10.0f, 1.0f), 53, amount), 300) << c.food;
        EXPECT_EQ(amount, c.amount) << c.food;
    }
}

TEST_F(KeeperAIControllerTest, RatingOfARequestedJob)
{
    const GameObjectPtr keeper = AllSkills();
    const GameObjectPtr feeder = Feeder("flesh", 10.0f, 0.3f);
    const GameObjectPtr fullFeeder = Feeder("flesh", 10.0f, 0.0f);
    const GameObjectPtr dung = Thing("shit", 0.0f);
    const GameObjectPtr lamb = Animal(0.9f, 0.2f);
    const GameObjectPtr fed = Animal(1.0f, 1.0f);
    keeper->AddULongList("listwork", {dung->GetId(), feeder->GetId(), fullFeeder->GetId()});
    keeper->AddFloatList("listworkvalue", {0.25f, 0.75f, 0.5f});
    keeper->AddULongList("listworkactor", {lamb->GetId()});
    keeper->AddFloatList("listworkactorvalue", {0.4f});

    struct Case
    {
        const char* what;
        GameObjectPtr keeper;
        GameObjectPtr job;
        AnimCode animation;
        bool rated;
        float score;
    };
    const Case cases[] = {
        {"a feeder that is not full", keeper, feeder, 300, true, 0.75f},
        {"a full feeder", keeper, fullFeeder, 300, false, 0.0f},
        {"a feeder without the skill", Keeper({"cleanshit"}), feeder, 300, false, 0.0f},
        {"dung", keeper, dung, 301, true, 0.25f},
        {"dung asked to be filled", keeper, dung, 300, false, 0.0f},
        {"milk for an animal", keeper, lamb, 424, true, 0.4f},
        {"stroking an animal", keeper, lamb, 412, true, 0.4f},
        {"an animal not in the lists rates 0", keeper, Animal(0.1f, 0.1f), 424, true, 0.0f},
        {"an animal that lacks nothing", keeper, fed, 424, false, 0.0f},
        {"an animal that lacks no sympathy", keeper, fed, 412, false, 0.0f},
        {"another animation", keeper, feeder, 305, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        float score = -1.0f;
        EXPECT_EQ(keeperAI.RateJobTarget(c.keeper, c.job, static_cast<float>(c.animation), score), c.rated) << c.what;
        EXPECT_EQ(score, c.score) << c.what;
    }
    float score = -1.0f;
    EXPECT_FALSE(keeperAI.RateJobTarget(keeper, feeder, kNaN, score));
}

TEST_F(KeeperAIControllerTest, WorkAppliedEachUpdate)
{
    const GameObjectPtr keeper = AllSkills();
    const auto work = [&](AnimCode animation, const GameObjectPtr& job, float moveTime = 0.0f)
    {
        *keeper->AnimCodeAt(ANIMATION) = animation;
        *keeper->FloatAt(MOVETIME) = moveTime;
        return keeperAI.ApplyWork(keeper, job);
    };
    // Waiting lasts 20 time units, on land and in water.
    EXPECT_TRUE(work(113, GameObjectPtr(), 19.9f));
    EXPECT_FALSE(work(113, GameObjectPtr(), 20.0f));
    EXPECT_TRUE(work(139, GameObjectPtr(), 19.9f));
    EXPECT_FALSE(work(139, GameObjectPtr(), 20.0f));

    // Dung goes in steps of 0.3: four updates from fresh, one from 0.8.
    const GameObjectPtr fresh = Thing("shit", 0.0f);
    std::vector<float> steps;
    while (work(301, fresh))
    {
        steps.push_back(Decay(fresh));
    }
    EXPECT_EQ(steps.size(), 3u);
    EXPECT_EQ(Decay(fresh), 1.0f);
    const GameObjectPtr old = Thing("shit", 0.8f);
    EXPECT_FALSE(work(301, old));
    EXPECT_EQ(Decay(old), 1.0f);
    const GameObjectPtr broken = Thing("shit", kNaN);
    EXPECT_FALSE(work(301, broken));
    EXPECT_EQ(Decay(broken), 1.0f);
    // Dung without DECAY is removed at once.
    const GameObjectPtr bare = Thing("shit", std::nullopt);
    const std::uint32_t bareId = bare->GetId();
    EXPECT_FALSE(work(301, bare));
    EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(bareId));
    EXPECT_FALSE(keeperAI.ApplyWork(Keeper({"fodder"}), Thing("shit", 0.0f))) << "cleaning without the skill";

    // Milk feeding lasts while the animal drinks, stroking while it is amused and lacks sympathy.
    const GameObjectPtr animal = Animal(0.2f, 0.5f);
    for (const AnimCode drinking : {166, 168, 169})
    {
        *animal->AnimCodeAt(TARGETANIM) = drinking;
        EXPECT_TRUE(work(424, animal)) << drinking;
        EXPECT_TRUE(work(325, animal)) << drinking;
    }
    *animal->AnimCodeAt(TARGETANIM) = 110;
    EXPECT_FALSE(work(424, animal));
    EXPECT_FALSE(work(424, GameObjectPtr()));
    *animal->AnimCodeAt(TARGETANIM) = 209;
    EXPECT_TRUE(work(412, animal));
    *animal->FloatAtByName("satsympathy") = 1.0f;
    EXPECT_FALSE(work(412, animal));
    EXPECT_FALSE(work(110, animal)) << "no work in another animation";
}

TEST_F(KeeperAIControllerTest, FillingAFeederAFifthOfALoadAtATime)
{
    const GameObjectPtr keeper = AllSkills();
    // Water is free: a fifth of a load per update.
    const GameObjectPtr trough = Feeder("water", 10.0f, 1.0f);
    EXPECT_TRUE(keeperAI.FillFeederStep(keeper, trough));
    EXPECT_FLOAT_EQ(Decay(trough), 0.8f);
    EXPECT_FALSE(FeederUnlocked());
    // What is missing fits into one update: exactly full, and the achievement comes.
    const GameObjectPtr almost = Feeder("water", 10.0f, 0.2f);
    EXPECT_TRUE(keeperAI.FillFeederStep(keeper, almost));
    EXPECT_EQ(Decay(almost), 0.0f);
    EXPECT_TRUE(FeederUnlocked());
    // The next update finds it full and ends the work.
    EXPECT_FALSE(keeperAI.FillFeederStep(keeper, almost));
    // Five fifths fill an empty trough: the float rounding of the earlier steps leaves no sliver
    // for a sixth update to charge.
    for (const float load : {10.0f, 3.0f, 7.0f})
    {
        const GameObjectPtr fresh = Feeder("water", load, 1.0f);
        int updates = 0;
        while (updates < 10 && keeperAI.FillFeederStep(keeper, fresh))
        {
            ++updates;
        }
        EXPECT_EQ(updates, 5) << load;
        EXPECT_EQ(Decay(fresh), 0.0f) << load;
    }

    // Feeders of other food are charged to the producer, which gives only what the feeder takes.
    const GameObjectPtr butchery = Producer("flesh", 100.0f, 0.0f);
    const GameObjectPtr post = Feeder("flesh", 10.0f, 1.0f);
    EXPECT_TRUE(keeperAI.FillFeederStep(keeper, post));
    EXPECT_FLOAT_EQ(Decay(post), 0.8f);
    EXPECT_FLOAT_EQ(Decay(butchery), 0.02f);
    // A producer with little left gives what it has.
    *butchery->FloatAt(DECAY) = 0.99f;
    EXPECT_TRUE(keeperAI.FillFeederStep(keeper, post));
    EXPECT_NEAR(Decay(post), 0.7f, 1e-5f);
    EXPECT_FLOAT_EQ(Decay(butchery), 1.0f);
    // Nothing left: the work stops at once, the feeder as it was.
    EXPECT_FALSE(keeperAI.FillFeederStep(keeper, post));
    EXPECT_NEAR(Decay(post), 0.7f, 1e-5f);
    EXPECT_FALSE(keeperAI.FillFeederStep(keeper, Feeder("fruit", 10.0f, 1.0f))) << "no fruit producer";

    // Bad values end the filling without touching anything.
    struct Case
    {
        const char* what;
        GameObjectPtr food;
    };
    GameObjectPtr noNeed = Thing("feeder", 1.0f);
    noNeed->AddFloat("offerflesh", 10.0f);
    const Case bad[] = {
        {"a negative load", Feeder("water", -10.0f, 1.0f)},
        {"a load that is not a number", Feeder("water", kNaN, 1.0f)},
        {"an emptiness that is not a number", Feeder("water", 10.0f, kNaN)},
        {"a full feeder", Feeder("water", 10.0f, 0.0f)},
        {"no food need", noNeed},
        {"no DECAY", Thing("feeder", std::nullopt)},
    };
    for (const Case& c : bad)
    {
        EXPECT_FALSE(keeperAI.FillFeederStep(keeper, c.food)) << c.what;
    }
}

TEST_F(KeeperAIControllerTest, FillWorkUsesTheFeedersFoodObject)
{
    const GameObjectPtr keeper = AllSkills();
    *keeper->AnimCodeAt(ANIMATION) = 300;
    Producer("flesh", 100.0f, 0.0f);
    const GameObjectPtr feeder = EmitterFeeder();
    const GameObjectPtr food = FoodObject(feeder, 1.0f);
    EXPECT_TRUE(keeperAI.ApplyWork(keeper, feeder));
    EXPECT_FLOAT_EQ(Decay(food), 0.8f);
    EXPECT_EQ(Decay(feeder), 1.0f) << "the post itself is not filled";
    *food->FloatAt(DECAY) = 0.0f;
    EXPECT_FALSE(keeperAI.ApplyWork(keeper, feeder)) << "a full food object ends the work";
    // The water form of filling is the same work; without the skill there is none.
    *keeper->AnimCodeAt(ANIMATION) = 324;
    *food->FloatAt(DECAY) = 0.5f;
    EXPECT_TRUE(keeperAI.ApplyWork(keeper, feeder));
    GameObjectPtr novice = Keeper({"cleanshit"});
    *novice->AnimCodeAt(ANIMATION) = 300;
    EXPECT_FALSE(keeperAI.ApplyWork(novice, feeder));
}

TEST_F(KeeperAIControllerTest, BestFoodOffer)
{
    GameObjectPtr producer;
    EXPECT_EQ(KeeperAIController::FindBestFoodOffer(21, producer), 0.0f);
    EXPECT_FALSE(producer);
    Producer("flesh", -50.0f, 0.0f);
    Producer("flesh", 100.0f, kNaN);
    Producer("fruit", 500.0f, 0.0f);
    EXPECT_EQ(KeeperAIController::FindBestFoodOffer(21, producer), 0.0f) << "negative and broken offers give nothing";
    EXPECT_FALSE(producer);
    const GameObjectPtr first = Producer("flesh", 100.0f, 0.5f);
    const GameObjectPtr second = Producer("flesh", 50.0f, 0.0f);
    const GameObjectPtr better = Producer("flesh", 80.0f, 0.25f);
    EXPECT_EQ(KeeperAIController::FindBestFoodOffer(21, producer), 60.0f);
    EXPECT_EQ(producer, better);
    *better->FloatAt(DECAY) = 1.0f;
    EXPECT_EQ(KeeperAIController::FindBestFoodOffer(21, producer), 50.0f);
    EXPECT_EQ(producer, first) << "of equal offers the one with the lower id";
    EXPECT_NE(producer, second);
}

// A keeper without the items: every tool the table names is logged by name, so the lines show the
// table; grips without a tool are emptied without a word.
TEST_F(KeeperAIControllerTest, ToolsOfEachJob)
{
    const GameObjectPtr keeper = AllSkills();
    const GameObjectPtr feeder = Feeder("flesh", 10.0f, 1.0f);
    const GameObjectPtr dung = Thing("shit", 0.0f);
    keeper->AddULong("interactorid", 0);
    struct Case
    {
        const char* what;
        AnimCode animation;
        GameObjectPtr interactor;
        std::vector<std::wstring> missing;
    };
    const Case cases[] = {
        {"filling a meat feeder", 300, feeder, {L"rucksack_flesh"}},
        {"filling, but the interactor is dung", 300, dung, {}},
        {"cleaning", 301, dung, {L"rucksack_shit", L"vacuum"}},
        {"milk feeding", 424, GameObjectPtr(), {L"rucksack_milk", L"milkbottle"}},
        {"the water form of milk feeding carries nothing", 325, GameObjectPtr(), {}},
        {"stroking", 412, GameObjectPtr(), {}},
        {"walking", 114, GameObjectPtr(), {}},
    };
    for (const Case& c : cases)
    {
        console.clear();
        *keeper->ULongAt(INTERACTORID) = c.interactor ? c.interactor->GetId() : 0;
        keeperAI.EquipItems(keeper, c.animation);
        ASSERT_EQ(console.size(), c.missing.size()) << c.what;
        for (std::size_t i = 0; i < c.missing.size(); ++i)
        {
            EXPECT_NE(
                console[i].find(L"KeeperAI: could not equip item (" + c.missing[i] + L"), item is not in inventory"),
                std::wstring::npos)
                << c.what << ": " << i;
        }
    }
}

// The keeper's status rules, with the work area answered by the test: everything lies inside
// unless listed as outside.
class AreaKeeperAI : public KeeperAIController
{
public:
    bool IsObjectInInfluence(const GameObjectPtr&, const GameObjectPtr& other) override
    {
        return !outside.contains(other->GetId());
    }
    std::set<std::uint32_t> outside;
};

TEST_F(KeeperAIControllerTest, StatusMessagesOfAnimalsAndFeeders)
{
    AreaKeeperAI areaAI;
    const GameObjectPtr keeper = AllSkills();
    keeper->AddULongList("listwork", {});
    keeper->AddFloatList("listworkvalue", {});
    keeper->AddULongList("listworkactor", {});
    keeper->AddFloatList("listworkactorvalue", {});
    const auto messages = [&](std::int32_t maximum)
    {
        areaAI.UpdateStatusMessages(keeper, maximum);
        std::vector<std::wstring> labels;
        if (const auto* list = MESSAGESYSTEM()->GetObjectMessageList(keeper->GetId()))
        {
            for (const auto& message : *list)
            {
                labels.push_back(message.label);
            }
        }
        return labels;
    };
    const auto list =
        [&](const char* ids, const char* values, const std::vector<GameObjectPtr>& objects, std::vector<float> ratings)
    {
        std::vector<std::uint32_t>& idList = *keeper->ULongListAtByName(ids);
        idList.clear();
        for (const GameObjectPtr& object : objects)
        {
            idList.push_back(object ? object->GetId() : 999u);
        }
        *keeper->FloatListAtByName(values) = std::move(ratings);
    };
    using Labels = std::vector<std::wstring>;
    EXPECT_EQ(messages(4), Labels{L"happy"}) << "nothing listed";

    // An animal that wants sympathy most of all and cannot be reached (the stroke serves need 41,
    // which stands for the animal's sympathy, 400).
    GameObjectPtr lonely = Animal(std::nullopt, 0.1f);
    lonely->AddNeedCodeList("needlist", {400, 16});
    list("listworkactor", "listworkactorvalue", {GameObjectPtr(), lonely}, {0.0f, 0.0f});
    EXPECT_EQ(messages(4), (Labels{L"blockedanimal", L"happy"}));
    // Reachable, outside the area, or wanting water first: no problem.
    list("listworkactor", "listworkactorvalue", {lonely}, {0.5f});
    EXPECT_EQ(messages(4), Labels{L"happy"});
    list("listworkactor", "listworkactorvalue", {lonely}, {0.0f});
    areaAI.outside.insert(lonely->GetId());
    EXPECT_EQ(messages(4), Labels{L"happy"});
    areaAI.outside.clear();
    *lonely->NeedCodeListAt(NEEDLIST) = {16, 400};
    EXPECT_EQ(messages(4), Labels{L"happy"});
    *lonely->NeedCodeListAt(NEEDLIST) = {400};
    EXPECT_EQ(messages(4), (Labels{L"blockedanimal", L"happy"}));
    // Milk feeding serves no need of the animation table: a calf is never reported blocked.
    GameObjectPtr calf = Animal(0.2f, std::nullopt);
    calf->AddNeedCodeList("needlist", {54});
    list("listworkactor", "listworkactorvalue", {calf, lonely}, {0.0f, 0.0f});
    EXPECT_EQ(messages(1), Labels{L"blockedanimal"}) << "the lonely animal, second in the list";
    // A colleague who can serve it takes the problem away.
    GameObjectPtr colleague = AllSkills();
    colleague->AddBool("active", true);
    colleague->AddULongList("listworkactor", {lonely->GetId()});
    colleague->AddFloatList("listworkactorvalue", {0.3f});
    GAMEOBJECTMANAGER()->RemoveObject(colleague->GetId());
    colleague->SetId(m_nextId++);
    GAMEOBJECTMANAGER()->AddIndexFlag(STAFF);
    GAMEOBJECTMANAGER()->AddObject(colleague);
    EXPECT_EQ(messages(4), Labels{L"happy"});
    list("listworkactor", "listworkactorvalue", {}, {});

    // An empty meat feeder without a butchery, and one nobody can reach.
    const GameObjectPtr hungryPost = Feeder("flesh", 10.0f, 1.0f);
    const GameObjectPtr trough = Feeder("water", 10.0f, 1.0f);
    list("listwork", "listworkvalue", {hungryPost, trough}, {0.0f, 0.0f});
    EXPECT_EQ(messages(4), (Labels{L"emptyflesh", L"blockedfeeder"})) << "no happy after a lacking food";
    EXPECT_EQ(messages(1), Labels{L"emptyflesh"}) << "the first problem only";
    // With a butchery the meat feeder is a job like the trough.
    const GameObjectPtr butchery = Producer("flesh", 100.0f, 0.0f);
    EXPECT_EQ(messages(4), (Labels{L"blockedfeeder", L"blockedfeeder", L"happy"}));
    EXPECT_EQ(messages(2), (Labels{L"blockedfeeder", L"blockedfeeder"}));
    // A feeder that can be reached or is not empty, or an entry without a value, is no problem.
    list("listwork", "listworkvalue", {hungryPost, trough}, {0.5f});
    *trough->FloatAt(DECAY) = 0.9f;
    EXPECT_EQ(messages(4), Labels{L"happy"});
}
} // namespace
