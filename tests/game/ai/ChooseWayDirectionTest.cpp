// The heading a strolling visitor takes along the ways: turns by eighths until an unvisited way
// cell lies ahead, the first visited one kept when none does, the random first side and the
// occasional random turn within the eighth.
#include "WayCellsFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/MTRand.h"
#include "game/ai/ChooseWayDirection.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr float kWayPi = 3.14159265358979f;
constexpr float kEighth = kWayPi / 4.0f;

// The angular distance between two headings.
float HeadingGap(float a, float b)
{
    const float gap = std::fmod(std::fabs(a - b), 2.0f * kWayPi);
    return gap > kWayPi ? 2.0f * kWayPi - gap : gap;
}

class ChooseWayDirectionTest : public WayCellsFixture
{
protected:
    void SetUp() override
    {
        WayCellsFixture::SetUp();
        Way({here});
    }
    GameObjectPtr Stroller(float preferred, float heading, const std::vector<std::int32_t>& visited = {})
    {
        GameObjectPtr walker = WayWalker(10, here, heading);
        *walker->FloatAt(PREFERREDDIRECTION) = preferred;
        *walker->IntListAt(LASTWAYCELLLIST) = visited;
        return walker;
    }
    static float Preferred(const GameObjectPtr& walker) { return *walker->FloatAt(PREFERREDDIRECTION); }

    const std::int32_t here = GridPoint(4, 4);
    const std::int32_t east = GridPoint(5, 4);
    const std::int32_t north = GridPoint(4, 3);
    const std::int32_t west = GridPoint(3, 4);
    const std::int32_t south = GridPoint(4, 5);
};
} // namespace

TEST_F(ChooseWayDirectionTest, ADeadEndKeepsTheFirstHeadingThatLedToAVisitedCell)
{
    Way({east, west});
    GameObjectPtr walker = Stroller(0.0f, 0.0f, {east, west});
    for (std::uint32_t seed = 1; seed <= 40; ++seed)
    {
        MTRAND()->Seed(seed);
        *walker->FloatAt(PREFERREDDIRECTION) = 0.0f;
        EXPECT_FALSE(ChooseWayDirection(walker)) << seed;
        // The first candidate, east (perhaps turned within its eighth), not the later west.
        EXPECT_LE(HeadingGap(Preferred(walker), 0.0f), kEighth / 2.0f) << seed;
    }
}

TEST_F(ChooseWayDirectionTest, NoWayCellAroundLeavesNoPreference)
{
    GameObjectPtr walker = Stroller(1.0f, 0.0f);
    MTRAND()->Seed(7);
    EXPECT_FALSE(ChooseWayDirection(walker));
    EXPECT_EQ(Preferred(walker), -1.0f);
    EXPECT_FALSE(ChooseWayDirection(GameObjectPtr()));
}

TEST_F(ChooseWayDirectionTest, WithoutAPreferenceTheSearchStartsFromTheHeading)
{
    Way({north, south});
    for (const float missing : {-1.0f, -0.25f, std::nanf("")})
    {
        for (std::uint32_t seed = 1; seed <= 20; ++seed)
        {
            MTRAND()->Seed(seed);
            GameObjectPtr walker = Stroller(missing, kWayPi / 2.0f);
            EXPECT_TRUE(ChooseWayDirection(walker)) << seed;
            EXPECT_LE(HeadingGap(Preferred(walker), kWayPi / 2.0f), kEighth / 2.0f) << missing << " " << seed;
            collision->RemoveGameObject(walker->GetId());

            // North visited: the turns count from the heading too, so the half turn finds south
            // exactly (turns counted from the missing value would end up beside it).
            MTRAND()->Seed(seed);
            GameObjectPtr back = Stroller(missing, kWayPi / 2.0f, {north});
            EXPECT_TRUE(ChooseWayDirection(back)) << seed;
            EXPECT_NEAR(Preferred(back), 1.5f * kWayPi, 1e-5f) << missing << " " << seed;
            collision->RemoveGameObject(back->GetId());
        }
    }
}

TEST_F(ChooseWayDirectionTest, TheFirstSideAndTheSmallTurnAreRandom)
{
    // East is grass: the quarter turns to north and south come first, in random order.
    Way({north, south});
    GameObjectPtr walker = Stroller(0.0f, 0.0f);
    MTRAND()->Seed(2024);
    int northFirst = 0;
    constexpr int kSideCalls = 400;
    for (int call = 0; call < kSideCalls; ++call)
    {
        *walker->FloatAt(PREFERREDDIRECTION) = 0.0f;
        ASSERT_TRUE(ChooseWayDirection(walker));
        const bool toNorth = HeadingGap(Preferred(walker), kWayPi / 2.0f) < 1e-5f;
        ASSERT_TRUE(toNorth || HeadingGap(Preferred(walker), 1.5f * kWayPi) < 1e-5f) << Preferred(walker);
        northFirst += toNorth ? 1 : 0;
    }
    EXPECT_GT(northFirst, kSideCalls * 3 / 8);
    EXPECT_LT(northFirst, kSideCalls * 5 / 8);

    // Straight on is open: about one call in eight turns a little within the eighth first.
    Way({east});
    constexpr float kStraight = 0.3f;
    constexpr int kJitterCalls = 1600;
    int turned = 0;
    for (int call = 0; call < kJitterCalls; ++call)
    {
        *walker->FloatAt(PREFERREDDIRECTION) = kStraight;
        ASSERT_TRUE(ChooseWayDirection(walker));
        const float chosen = Preferred(walker);
        ASSERT_LE(HeadingGap(chosen, 0.0f), kEighth / 2.0f) << chosen;
        turned += chosen != kStraight ? 1 : 0;
    }
    EXPECT_GT(turned, kJitterCalls / 8 - 60);
    EXPECT_LT(turned, kJitterCalls / 8 + 60);
}

TEST_F(ChooseWayDirectionTest, ABlockedMoveAheadAimsHalfwayToTheWay)
{
    // The visitor stands 45 off the middle line of its cell facing east along it; a post just
    // ahead on its left blocks the straight step of 10, not the walk to the middle of the east
    // cell.
    Way({east});
    const PathPosition middle = PlaceOf(here);
    const PathPosition next = PlaceOf(east);
    const float x = static_cast<float>(middle.x) + 0.5f;
    const float y = static_cast<float>(middle.y) + 45.5f;
    const float wayHeading =
        HeadingAngle(NiPoint3(static_cast<float>(next.x), static_cast<float>(next.y), 0.0f), NiPoint3(x, y, 0.0f));
    std::vector<float> free;
    std::vector<float> blocked;
    for (const bool post : {false, true})
    {
        if (post)
        {
            MakeObstacle(40, x + 10.0f, y + 10.0f, 2.0f, 2.0f);
        }
        GameObjectPtr walker = WayWalker(post ? 12 : 11, here, 0.0f);
        ASSERT_TRUE(collision->SetObjectTranslation(walker, NiPoint3(x, y, 0.0f)));
        // Still counted on its cell, whatever the partition says of the point.
        *walker->IntAt(CELL) = here;
        for (std::uint32_t seed = 1; seed <= 16; ++seed)
        {
            MTRAND()->Seed(seed);
            *walker->FloatAt(PREFERREDDIRECTION) = 0.0f;
            ASSERT_TRUE(ChooseWayDirection(walker)) << seed;
            (post ? blocked : free).push_back(Preferred(walker));
        }
        collision->RemoveGameObject(walker->GetId());
    }
    int straight = 0;
    for (std::size_t i = 0; i < free.size(); ++i)
    {
        // Calls that kept the heading (no small random turn) compare.
        if (free[i] == 0.0f)
        {
            ++straight;
            EXPECT_NEAR(blocked[i], wayHeading / 2.0f, 1e-4f) << i;
        }
    }
    EXPECT_GT(straight, 8);
}
