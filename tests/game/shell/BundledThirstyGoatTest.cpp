// A thirsty goat of the bundled types in the free-play park, run headless with the game's AI
// systems started as in a run. It learns of two drinking troughs through the object scan, its
// interactor lists rate them (the nearer best), and once thirsty it heads for the one its list
// rated best. Given a fountain in its water list, its own controllers walk it there, let it drink
// until it is no longer thirsty and decide anew. With debug lines on, none is written.
#include "BundledAIParkFixture.h"

namespace thirstygoat
{
constexpr NeedCode kWaterNeed = 16;
constexpr AnimCode kDrinking = 204;

class BundledThirstyGoat : public BundledAIPark
{
};

TEST_F(BundledThirstyGoat, WalksToTheFountainItsListNamesDrinksUntilSatisfiedAndDecidesAnew)
{
    // From here the park's own lines count: creating the two writes none either.
    log->Clear();
    GameObjectPtr fountain = Create(L"fountain", L"building", 400.0f, 0.0f);
    ASSERT_TRUE(fountain);
    GameObjectPtr goat = Create(L"goat", L"actor", -400.0f, 0.0f);
    ASSERT_TRUE(goat);
    ASSERT_EQ(goat->controllerName, "actor");
    // Set down on the ground, as the build system sets down an actor it places.
    NavigationController::SetGravityMode(goat, true);

    const KeyId sat = NeedCodes::GetKey(NeedKey::Sat, kWaterNeed);
    ASSERT_NE(goat->FloatAt(sat), nullptr) << "the goat has no water need";
    *goat->FloatAt(sat) = 0.1f;
    // The water list, as the candidate lists will fill it: the fountain, rated best.
    ASSERT_TRUE(goat->HasULongList(NeedCodes::GetKey(NeedKey::List, kWaterNeed)));
    *goat->ULongListAt(NeedCodes::GetKey(NeedKey::List, kWaterNeed)) = {fountain->GetId()};
    *goat->FloatListAt(NeedCodes::GetKey(NeedKey::ListValue, kWaterNeed)) = {1.0f};
    const float start = Distance2D(goat, fountain);

    // It chooses the fountain and walks up to it: at the rim it plays the drinking animation.
    RunUntil([&] { return *goat->ULongAt(INTERACTORID) == fountain->GetId(); }, 600);
    ASSERT_EQ(*goat->ULongAt(INTERACTORID), fountain->GetId());
    RunUntil([&] { return *goat->AnimCodeAt(ANIMATION) == kDrinking; }, 3000);
    ASSERT_EQ(*goat->AnimCodeAt(ANIMATION), kDrinking) << "it never reached the fountain";
    // At the rim: the fountain's half width (300) out from its middle, and little more.
    EXPECT_LT(Distance2D(goat, fountain), fountain->Vec3At(DIMENSION)->x + 100.0f);
    EXPECT_GT(start, 600.0f);

    // It drinks until it is no longer thirsty (its decisions may send it back to the rim while it
    // still is), then leaves the fountain to decide anew.
    const float threshold = NeedCodes::GetThreshold(kWaterNeed);
    RunUntil([&] { return *goat->FloatAt(sat) > threshold && *goat->AnimCodeAt(ANIMATION) != kDrinking; }, 6000);
    EXPECT_GT(*goat->FloatAt(sat), threshold);
    EXPECT_NE(*goat->AnimCodeAt(ANIMATION), kDrinking);
    EXPECT_NE(*goat->ULongAt(INTERACTORID), fountain->GetId());

    EXPECT_EQ(log->Debug(L""), 0) << log->DebugText();
    EXPECT_EQ(log->Errors(L""), 0);
}

TEST_F(BundledThirstyGoat, FillsItsListsFromTheScanAndHeadsForTheWaterItsListRatedBest)
{
    GameObjectPtr goat = Create(L"goat", L"actor", 0.0f, 0.0f);
    ASSERT_TRUE(goat);
    for (const char* controller : {"objectscan", "interactorlist", "celllist", "needposition"})
    {
        EXPECT_TRUE(AISYSTEM()->GetController(controller)->IsAttached(goat->GetId())) << controller;
    }
    // Content, and not yet on its feet (it decides nothing) while its lists fill.
    for (const NeedCode need : *goat->NeedCodeListAt(NEEDLIST))
    {
        Satisfaction(goat, need) = 1.0f;
    }
    GameObjectPtr far = Create(L"drinkingtrough", L"special", -1200.0f, 900.0f);
    GameObjectPtr near = Create(L"drinkingtrough", L"special", 500.0f, -100.0f);
    ASSERT_TRUE(far);
    ASSERT_TRUE(near);

    const KeyId list = NeedCodes::GetKey(NeedKey::List, kWaterNeed);
    const KeyId ratings = NeedCodes::GetKey(NeedKey::ListValue, kWaterNeed);
    const KeyId cursor = NeedCodes::GetKey(NeedKey::ListPos, kWaterNeed);
    const auto rated = [&]
    {
        const std::vector<std::uint32_t>& ids = *goat->ULongListAt(list);
        return ids.size() == 2 && *goat->ULongAt(cursor) >= 2;
    };
    ASSERT_TRUE(RunUntilTrue(rated, 400)) << "both troughs listed and rated";
    const std::vector<std::uint32_t> ids = *goat->ULongListAt(list);
    const std::vector<float> values = *goat->FloatListAt(ratings);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{near->GetId(), far->GetId()}));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_GT(values[0], values[1]);
    EXPECT_GT(values[1], 0.0f);

    // Thirsty, and put on its feet as the build system puts an actor down: it seeks water and
    // takes the best-rated trough of its list.
    Satisfaction(goat, kWaterNeed) = 0.1f;
    NavigationController::SetGravityMode(goat, true);
    std::uint32_t best = 0;
    const auto setsOff = [&]
    {
        const std::vector<std::uint32_t>& listed = *goat->ULongListAt(list);
        const std::vector<float>& rating = *goat->FloatListAt(ratings);
        if (*goat->ULongAt(INTERACTORID) == 0 || listed.size() != 2 || rating.size() != 2)
        {
            return false;
        }
        best = rating[0] >= rating[1] ? listed[0] : listed[1];
        return true;
    };
    ASSERT_TRUE(RunUntilTrue(setsOff, 200)) << "it sets off for a trough";
    EXPECT_EQ(*goat->ULongAt(INTERACTORID), best);
    EXPECT_EQ(best, near->GetId());
    EXPECT_EQ(log->Errors(L""), 0);
}
} // namespace thirstygoat
