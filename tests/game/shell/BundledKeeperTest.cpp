// The bundled keeper at an empty meat feeder of the free-play park, its work applied update by
// update: the first filling makes the feeder's food object in "animaldevice", the following ones
// fill it a fifth of a load at a time from the butchery's stock, with the meat in the keeper's hand;
// full, the "feeder" achievement is unlocked, stored by the platform at the next timed update, and
// the hand put away. With debug lines on, none is written. Then the keeper on its own, driven by
// its controllers: it fills an empty feeder, walks back to its post, cleans the dung dropped in its
// area and walks back again. Last the keeper the park comes with, in its enclosure: it fills the
// enclosure's empty meat feeder from the butchery whose stock grows back by itself, cleans the dung
// and walks back to its post. And the enclosure's lion, hungry, eats the meat the keeper hung up.
#include "BundledAIParkFixture.h"

#include "base/Application/EventData.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/utils/Singleton.h"
#include "game/ai/KeeperAIController.h"
#include "game/ai/StaffWorkArea.h"
#include "game/economy/Achievement.h"
#include "game/economy/Inventory.h"
#include "platform/steam/SteamApi.h"
#include "platform/steam/SteamUserStatsFile.h"

#include "ScopedEnv.h"
#include "TempFolder.h"

#include <algorithm>
#include <filesystem>

namespace bundledkeeper
{
class BundledKeeper : public BundledAIPark
{
protected:
    // The level's object of the type under the index flag; none when it has none.
    static GameObjectPtr LevelObject(KeyId flag, const wchar_t* name)
    {
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFlaggedObjects(flag))
        {
            if (object && object->GetName() == name)
            {
                return object;
            }
        }
        return GameObjectPtr();
    }
};

TEST_F(BundledKeeper, FillsAnEmptyFeederFromTheButcheryAndEarnsTheFeederAchievement)
{
    testsupport::TempFolder platform;
    const std::filesystem::path statsFile = platform.Path() / "userstats.txt";
    testsupport::ScopedEnv statsEnv("MENAGERIE_USERSTATS_FILE", statsFile.string());
    ASSERT_TRUE(SteamAPI_Init());
    // Made with the platform up, so that it knows the game's id.
    DeleteSingleton<Achievement>();
    Achievement* achievements = ACHIEVEMENT();
    ASSERT_TRUE(achievements->Init());
    // The first timed update asks for the user's stats, the second receives them.
    achievements->Update(EventData{});
    achievements->Update(EventData{});
    ASSERT_TRUE(achievements->AreStatsValid());
    ASSERT_FALSE(achievements->IsUserAchievementUnlocked("feeder"));
    log->Clear();
    // The producers are found through the manager's index, as the game keeps it.
    GAMEOBJECTMANAGER()->AddIndexFlag(FOODPRODUCTION);
    const GameObjectPtr keeper = Create(L"keeper", L"staff", 0.0f, 0.0f);
    const GameObjectPtr feeder = Create(L"fleshfeeder", L"animaldevice", 150.0f, 0.0f);
    const GameObjectPtr butchery = Create(L"butchery", L"foodproduction", -1500.0f, 1500.0f);
    ASSERT_TRUE(keeper && feeder && butchery);
    // Its stock is full (the schema makes a producer empty until it produces).
    *butchery->FloatAt(DECAY) = 0.0f;
    // A new keeper can fill feeders and clean; it holds its tools and foods.
    KeeperAIController keeperAI;
    float amount = 0.0f;
    EXPECT_EQ(keeperAI.CanSatisfyNeed(keeper, feeder, 53, amount), 300);
    EXPECT_EQ(amount, 1.0f) << "the food object is still to be made";
    const std::uint32_t meat = Inventory::FindItem(keeper->GetId(), L"flesh", L"item");
    ASSERT_NE(meat, 0u);
    for (const wchar_t* tool : {L"rucksack_shit", L"vacuum", L"rucksack_milk", L"milkbottle", L"rucksack_flesh"})
    {
        EXPECT_NE(Inventory::FindItem(keeper->GetId(), tool, L"item"), 0u) << tool;
    }

    *keeper->AnimCodeAt(ANIMATION) = KeeperAIController::kAnimFill;
    ASSERT_TRUE(keeperAI.ApplyWork(keeper, feeder));
    const GameObjectPtr food = GAMEOBJECTMANAGER()->ObjectOrNull(FindLinkedObjectWithFlag(feeder, ACTOR, 0));
    ASSERT_TRUE(food) << "no food object linked with the feeder";
    EXPECT_EQ(food->GetName(), L"fleshfeeder_food");
    EXPECT_EQ(food->GetFolder(), L"animaldevice");
    EXPECT_EQ(*food->FloatAt(DECAY), 1.0f);
    EXPECT_EQ(*food->ULongAt(INTERACTORID), feeder->GetId());
    EXPECT_EQ(GetLinkedObjectId(food, 0), feeder->GetId());
    EXPECT_NEAR(food->Vec3At(TRANSLATION)->x, feeder->Vec3At(TRANSLATION)->x, 1.0f);
    EXPECT_EQ(keeperAI.CanSatisfyNeed(keeper, feeder, 53, amount), 300);
    EXPECT_EQ(amount, 5.0f);

    // A fifth of a load per update, each charged to the butchery; the meat goes into the hand.
    std::vector<float> filled;
    while (keeperAI.ApplyWork(keeper, feeder) && filled.size() < 10)
    {
        filled.push_back(*food->FloatAt(DECAY));
        EXPECT_TRUE(Inventory::IsItemEquipped(keeper->GetId(), meat, 0));
    }
    ASSERT_EQ(filled.size(), 5u);
    EXPECT_NEAR(filled[0], 0.8f, 1e-5f);
    EXPECT_EQ(filled.back(), 0.0f);
    EXPECT_NEAR(*butchery->FloatAt(DECAY), 0.1f, 1e-5f) << "a load of 10 from a stock of 100";
    EXPECT_TRUE(achievements->IsUserAchievementUnlocked("feeder"));
    achievements->Update(EventData{});
    steam::UserStatsData stored;
    ASSERT_TRUE(steam::ParseUserStats(testsupport::ReadFile(statsFile), stored));
    EXPECT_TRUE(stored.achievements["feeder"]);
    DeleteSingleton<Achievement>();
    SteamAPI_Shutdown();
    EXPECT_FALSE(Inventory::IsItemEquipped(keeper->GetId(), meat, 0)) << "the hand is put away when full";
    EXPECT_EQ(OBJECTSUBORDINATOR()->FindChildInSlot(keeper->GetId(), "rightgrip"), 0u);

    EXPECT_EQ(log->Debug(L""), 0) << log->DebugText();
    EXPECT_EQ(log->Errors(L""), 0);
}

TEST_F(BundledKeeper, FillsTheFeederWalksBackToItsPostAndCleansTheDung)
{
    Achievement* achievements = ACHIEVEMENT();
    ASSERT_TRUE(achievements->Init());
    GAMEOBJECTMANAGER()->AddIndexFlag(FOODPRODUCTION);
    GAMEOBJECTMANAGER()->AddIndexFlag(STAFF);
    log->Clear();
    const GameObjectPtr keeper = Create(L"keeper", L"staff", 0.0f, 0.0f);
    ASSERT_TRUE(keeper);
    ASSERT_EQ(keeper->controllerName, "keeperai");
    // Placed as the build system places a keeper: its work area around it, set down on the ground.
    CreateEmitterTargetObject(keeper);
    const GameObjectPtr area = GAMEOBJECTMANAGER()->ObjectOrNull(GetLinkedObjectId(keeper, 0));
    ASSERT_TRUE(area) << "no work area";
    NavigationController::SetGravityMode(keeper, true);
    const GameObjectPtr feeder = Create(L"fleshfeeder", L"animaldevice", 400.0f, 0.0f);
    const GameObjectPtr butchery = Create(L"butchery", L"foodproduction", -1500.0f, 1500.0f);
    ASSERT_TRUE(feeder && butchery);
    *butchery->FloatAt(DECAY) = 0.0f;
    // It wants work, and its list names the feeder as the candidate lists will.
    Satisfaction(keeper, 53) = 0.0f;
    const KeyId jobs = NeedCodes::GetKey(NeedKey::List, 53);
    const KeyId values = NeedCodes::GetKey(NeedKey::ListValue, 53);
    ASSERT_TRUE(keeper->HasULongList(jobs));
    *keeper->ULongListAt(jobs) = {feeder->GetId()};
    *keeper->FloatListAt(values) = {1.0f};

    const auto food = [&] { return GAMEOBJECTMANAGER()->ObjectOrNull(FindLinkedObjectWithFlag(feeder, ACTOR, 0)); };
    ASSERT_TRUE(RunUntilTrue([&] { return food() && *food()->FloatAt(DECAY) == 0.0f; }, 6000))
        << "the feeder was not filled";
    EXPECT_TRUE(achievements->IsUserAchievementUnlocked("feeder"));
    EXPECT_LT(*butchery->FloatAt(DECAY), 1.0f);
    const auto atPost = [&]
    {
        const PathPosition own = *keeper->PositionAt(POSITION);
        const PathPosition post = *area->PositionAt(POSITION);
        return own.x == post.x && own.y == post.y && own.cell == post.cell;
    };
    EXPECT_TRUE(RunUntilTrue(atPost, 6000)) << "it did not walk back to its post";

    // Dung dropped in its area is its next job.
    const GameObjectPtr dung = Create(L"dung", L"special", -300.0f, 200.0f);
    ASSERT_TRUE(dung);
    *keeper->ULongListAt(jobs) = {feeder->GetId(), dung->GetId()};
    *keeper->FloatListAt(values) = {0.0f, 0.5f};
    EXPECT_TRUE(RunUntilTrue([&] { return *dung->FloatAt(DECAY) >= 1.0f; }, 6000)) << "the dung was not cleaned";
    // Cleaned, nothing is left to do: it walks back to its post.
    EXPECT_TRUE(RunUntilTrue(atPost, 6000)) << "it did not walk back after cleaning: state " << *keeper->LongAt(AISTATE)
                                            << ", animation " << *keeper->AnimCodeAt(ANIMATION);
    EXPECT_EQ(log->Errors(L""), 0);
}

TEST_F(BundledKeeper, TheParksKeeperFillsItsFeederFromTheButcheryCleansAndWalksBack)
{
    EXPECT_EQ(log->Errors(L""), 0) << "loading the park";
    Achievement* achievements = ACHIEVEMENT();
    ASSERT_TRUE(achievements->Init());
    const GameObjectPtr keeper = LevelObject(STAFF, L"keeper");
    const GameObjectPtr butchery = LevelObject(FOODPRODUCTION, L"butchery");
    const GameObjectPtr lion = LevelObject(ANIMAL, L"lion");
    ASSERT_TRUE(keeper && butchery && lion) << "the park has no enclosure";
    const GameObjectPtr area = GAMEOBJECTMANAGER()->ObjectOrNull(GetLinkedObjectId(keeper, 0));
    ASSERT_TRUE(area) << "the keeper has no work area";
    EXPECT_EQ(area->GetName(), L"keeperhome");
    GameObjectPtr feeder;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->FindObject(feeder, L"fleshfeeder", L"animaldevice"));
    EXPECT_EQ(*feeder->FloatAt(DECAY), 1.0f) << "the feeder starts empty";
    KeeperAIController keeperAI;
    EXPECT_TRUE(keeperAI.IsObjectInInfluence(keeper, feeder)) << "the feeder lies in the keeper's area";
    EXPECT_TRUE(keeperAI.IsObjectInInfluence(keeper, lion));
    // The park's butchery opens empty and its stock grows back while it is open; the keeper, who
    // looks for work on its own from the start, would take the first crumbs, fill two fifths of
    // a load and leave the feeder more than half full, which no keeper is sent to again until the
    // lion has eaten. Here the butchery has stocked up, as after the park's first minutes.
    *butchery->FloatAt(DECAY) = 0.0f;

    // It wants work, and its list names the feeder as the candidate lists will.
    Satisfaction(keeper, 53) = 0.0f;
    const KeyId jobs = NeedCodes::GetKey(NeedKey::List, 53);
    const KeyId values = NeedCodes::GetKey(NeedKey::ListValue, 53);
    ASSERT_TRUE(keeper->HasULongList(jobs));
    *keeper->ULongListAt(jobs) = {feeder->GetId()};
    *keeper->FloatListAt(values) = {1.0f};

    // The keeper fills the feeder from the butchery, a fifth of a load at a time.
    const auto food = [&] { return GAMEOBJECTMANAGER()->ObjectOrNull(FindLinkedObjectWithFlag(feeder, ACTOR, 0)); };
    ASSERT_TRUE(RunUntilTrue([&] { return food() && *food()->FloatAt(DECAY) == 0.0f; }, 20000))
        << "the feeder was not filled; the butchery's emptiness " << *butchery->FloatAt(DECAY) << ", food object "
        << (food() ? *food()->FloatAt(DECAY) : -1.0f) << "; the keeper in state " << *keeper->LongAt(AISTATE)
        << ", animation " << *keeper->AnimCodeAt(ANIMATION) << ", " << Distance2D(keeper, feeder) << " from the feeder";
    EXPECT_TRUE(achievements->IsUserAchievementUnlocked("feeder"));
    const auto atPost = [&]
    {
        const PathPosition own = *keeper->PositionAt(POSITION);
        const PathPosition post = *area->PositionAt(POSITION);
        return own.x == post.x && own.y == post.y && own.cell == post.cell;
    };
    EXPECT_TRUE(RunUntilTrue(atPost, 6000)) << "it did not walk back to its post";

    // Dung dropped in the enclosure is its next job.
    const Vec3f post = *area->Vec3At(TRANSLATION);
    GameObjectPtr dung;
    AppGameObject::CreateObject(dung, L"dung", L"special", NiPoint3(post.x - 300.0f, post.y + 500.0f, 0.0f), 0.0f, true,
                                0, 0, 0);
    ASSERT_TRUE(dung);
    *keeper->ULongListAt(jobs) = {feeder->GetId(), dung->GetId()};
    *keeper->FloatListAt(values) = {0.0f, 0.5f};
    EXPECT_TRUE(RunUntilTrue([&] { return *dung->FloatAt(DECAY) >= 1.0f; }, 6000)) << "the dung was not cleaned";
    EXPECT_TRUE(RunUntilTrue(atPost, 6000)) << "it did not walk back after cleaning: state " << *keeper->LongAt(AISTATE)
                                            << ", animation " << *keeper->AnimCodeAt(ANIMATION);
    EXPECT_EQ(log->Errors(L""), 0);
}
// The meat names its feeder as its interactor: the lion must still find it free to eat from.
TEST_F(BundledKeeper, TheParksHungryLionEatsTheMeatTheKeeperHungUp)
{
    const GameObjectPtr keeper = LevelObject(STAFF, L"keeper");
    const GameObjectPtr butchery = LevelObject(FOODPRODUCTION, L"butchery");
    const GameObjectPtr lion = LevelObject(ANIMAL, L"lion");
    GameObjectPtr feeder;
    ASSERT_TRUE(keeper && butchery && lion && GAMEOBJECTMANAGER()->FindObject(feeder, L"fleshfeeder", L"animaldevice"));
    *butchery->FloatAt(DECAY) = 0.0f;
    // The meat is hung up while the lion stands still: it has to learn of it without moving.
    KeeperAIController keeperAI;
    *keeper->AnimCodeAt(ANIMATION) = KeeperAIController::kAnimFill;
    for (int step = 0; step < 10 && keeperAI.ApplyWork(keeper, feeder); ++step)
    {
    }
    const GameObjectPtr food = GAMEOBJECTMANAGER()->ObjectOrNull(FindLinkedObjectWithFlag(feeder, ACTOR, 0));
    ASSERT_TRUE(food);
    ASSERT_EQ(*food->FloatAt(DECAY), 0.0f) << "the feeder is full";

    Satisfaction(lion, 21) = 0.0f;
    EXPECT_TRUE(RunUntilTrue([&] { return *food->FloatAt(DECAY) > 0.0f; }, 6000))
        << "the lion did not eat: its hunger " << Satisfaction(lion, 21) << ", state " << *lion->LongAt(AISTATE) << ", "
        << Distance2D(lion, food) << " from the meat; the meat "
        << (lion->HasULongList(LISTFLESHACTOR) &&
                    std::count(lion->ULongListAt(LISTFLESHACTOR)->begin(), lion->ULongListAt(LISTFLESHACTOR)->end(),
                               food->GetId()) > 0
                ? "is"
                : "is not")
        << " in its list of meat";
    EXPECT_GT(Satisfaction(lion, 21), 0.0f);
    EXPECT_EQ(log->Errors(L""), 0);
}
} // namespace bundledkeeper
