// The visitor's threats and flight, its rest when exhausted and its riots at fences, on the flat
// test mesh.
#include "VisitorWaysFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/utils/MTRand.h"
#include "game/ai/CandidateLists.h"
#include "game/ai/NavigationController.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Nav = NavigationController;

class VisitorFlightTest : public VisitorWaysFixture
{
protected:
    // A visitor at (400, 400) who flees within 5 and is of strength 2.
    GameObjectPtr Wary(std::uint32_t id = 10)
    {
        GameObjectPtr visitor = Visitor(id, 400.5f, 400.5f);
        visitor->AddFloat("escapedistance", 5.0f);
        visitor->AddFloat("strength", 2.0f);
        return visitor;
    }
    static double DistanceSquared(const PathPosition& a, const PathPosition& b)
    {
        const double dx = static_cast<double>(a.x) - b.x;
        const double dy = static_cast<double>(a.y) - b.y;
        return dx * dx + dy * dy;
    }
};
} // namespace

TEST_F(VisitorFlightTest, OnlyHatchedLivingMeatEatersStrongerThanTheVisitorThreatenIt)
{
    GameObjectPtr visitor = Wary();
    struct Case
    {
        const char* what;
        float strength;
        bool eatsMeat;
        bool animal;
        std::int32_t stateTarget;
        std::int64_t age;
        bool threatens;
    };
    const Case cases[] = {
        {"stronger meat eater", 3.0f, true, true, 2, 100000, true},
        {"equal strength", 2.0f, true, true, 2, 100000, false},
        {"stronger without the meat need", 3.0f, false, true, 2, 100000, false},
        {"dying", 3.0f, true, true, 18, 100000, false},
        {"still an egg", 3.0f, true, true, 2, 0, false},
        {"no animal", 3.0f, true, false, 2, 100000, false},
    };
    std::uint32_t id = 20;
    for (const Case& c : cases)
    {
        GameObjectPtr animal = Animal(id++, 420.0f, 400.0f, c.strength, c.eatsMeat);
        *animal->BoolAt(ANIMAL) = c.animal;
        animal->AddLong("aistatetarget", c.stateTarget);
        animal->AddLong("durationhatch", 1);
        animal->AddInt64("lifecount", c.age);
        EXPECT_EQ(visitors->IsThreatenedBy(visitor, animal), c.threatens) << c.what;
    }
    GameObjectPtr lion = Animal(id++, 420.0f, 400.0f, 3.0f);
    EXPECT_TRUE(visitors->IsThreatenedBy(visitor, lion)) << "no hatching, no state: a grown, living animal";
    GameObjectPtr fearless = Visitor(id++, 300.0f, 300.0f);
    EXPECT_FALSE(visitors->IsThreatenedBy(fearless, lion)) << "without ESCAPEDISTANCE";
    EXPECT_FALSE(visitors->IsThreatenedBy(visitor, GameObjectPtr()));
    EXPECT_FALSE(visitors->IsThreatenedBy(GameObjectPtr(), lion));
}

TEST_F(VisitorFlightTest, TheEscapeTargetIsTheFirstRatedThreatWithinTheEscapeDistance)
{
    GameObjectPtr visitor = Wary();
    const PathPosition here = PositionOf(visitor);
    const auto threatAt = [&](std::uint32_t id, std::int32_t dx, std::int32_t dy)
    {
        GameObjectPtr lion = Animal(id, 100.0f, 100.0f, 3.0f);
        *lion->PositionAt(POSITION) = At(here.x + dx, here.y + dy);
        return lion;
    };
    threatAt(20, 3, 4);  // exactly at the distance, but unrated
    threatAt(21, 3, 5);  // beyond it
    threatAt(22, -4, 3); // exactly at it
    threatAt(23, 1, 1);
    Escape(visitor, {20, 21, 99, 22, 23}, {0.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(visitors->FindEscapeTarget(visitor), 22u);

    *visitor->BoolAt(INDOOR) = true;
    EXPECT_EQ(visitors->FindEscapeTarget(visitor), 0u) << "indoors";
    *visitor->BoolAt(INDOOR) = false;
    Escape(visitor, {21, 22}, {1.0f});
    EXPECT_EQ(visitors->FindEscapeTarget(visitor), 0u) << "the lists are read as far as both go";
    EXPECT_EQ(visitors->FindEscapeTarget(GameObjectPtr()), 0u);
}

TEST_F(VisitorFlightTest, AFleeingVisitorRunsTwiceTheEscapeDistanceAndTheRunDistance)
{
    struct Case
    {
        const char* what;
        bool hasRun;
        double flight;
    };
    // Units of the mesh: an escape distance of 50 flees 100, with a run distance of 30 it flees
    // 110.
    const Case cases[] = {{"twice the escape distance", false, 100.0}, {"plus twice the run", true, 110.0}};
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Visitor(id++, 400.5f, 400.5f);
        visitor->AddFloat("escapedistance", 50.0f);
        if (c.hasRun)
        {
            visitor->AddFloat("distancerun", 30.0f);
        }
        GameObjectPtr lion = Animal(id++, 100.0f, 100.0f, 3.0f);
        const PathPosition from = At(PositionOf(visitor).x + 20, PositionOf(visitor).y);
        *lion->PositionAt(POSITION) = from;
        Escape(visitor, {lion->GetId()}, {1.0f});
        ASSERT_TRUE(visitors->FleeFromThreat(visitor)) << c.what;
        EXPECT_EQ(*visitor->AnimCodeAt(TARGETANIM), 110) << c.what;
        // The path away ends at the flight distance from the threat.
        EXPECT_NEAR(std::sqrt(DistanceSquared(*visitor->PositionAt(TARGETPOS), from)), c.flight, 0.5) << c.what;
        collision->RemoveGameObject(visitor->GetId());
    }
}
