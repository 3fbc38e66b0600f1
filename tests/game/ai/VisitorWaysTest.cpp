// The visitor's idling and wandering, its way back to the way side, following the ways, and the
// bridges, tunnels, catwalks and stairs it walks through, on the flat test mesh.
#include "VisitorWaysFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/time/AITime.h"
#include "base/utils/MTRand.h"
#include "game/ai/NavigationController.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Drives the visitor controller one call at a time on hand-placed visitors and reads the outcome
// from their target animation, position and heading. Random choices are made repeatable by seeding
// the shared generator before the call, and one test replays the same draws on a second generator
// to predict the result. The structure tests run tables of cases in which pieces are joined by id
// through their link lists. Targets persist on a visitor between calls, so loops that reuse one
// put them back first.
constexpr float kWaysTestPi = 3.14159265358979f;
constexpr NeedCode kWaysWatchNeed = 40;

class VisitorWaysTest : public VisitorWaysFixture
{
protected:
    static double Distance(const PathPosition& a, const PathPosition& b)
    {
        // The first operand is widened so that the difference and its square are computed in
        // double, whatever type the coordinates have.
        const double dx = static_cast<double>(a.x) - b.x;
        const double dy = static_cast<double>(a.y) - b.y;
        return std::sqrt(dx * dx + dy * dy);
    }
    // A wander planned a path: its target lies away from where the visitor stands.
    static bool Wandered(const GameObjectPtr& visitor)
    {
        // The limit of 100 lies well above rounding and well below the shortest wander of about
        // 400. It holds only if the target was set back to the start before the call; otherwise an
        // earlier wander would be counted again.
        return Distance(*visitor->PositionAt(TARGETPOS), PositionOf(visitor)) > 100.0;
    }
    GameObjectPtr Piece(std::uint32_t id, float x, float y, const char* kind)
    {
        // The kind is the name of the flag to set, so a kind that is no way structure, such as
        // "decoration", can be passed too.
        GameObjectPtr piece = MakeThing(id, x, y, 0.0f, Vec3f(60.0f, 60.0f, 20.0f));
        piece->AddBool(kind, true);
        piece->AddBool("interactorfront", true);
        return piece;
    }
    static void Link(const GameObjectPtr& from, const std::vector<std::uint32_t>& ids)
    {
        // Assigning the value replaces the whole list, so a second call does not add to the first.
        from->EmplaceVariable<VariableMap::ULongList>(LINKEDOBJECTS).first->value = ids;
    }
};
} // namespace

TEST_F(VisitorWaysTest, AStandingVisitorWandersFromWhereItWouldLikeToGoAndAnOtherStanceNever)
{
    // From a corner of the mesh: a wander of 400 to 800 stays on it for some headings only.
    GameObjectPtr visitor = Visitor(10, 40.5f, 40.5f);
    const PathPosition start = PositionOf(visitor);
    int wanders = 0;
    for (std::uint32_t seed = 1; seed <= 200; ++seed)
    {
        MTRAND()->Seed(seed);
        *visitor->AnimCodeAt(TARGETANIM) = 110;
        *visitor->PositionAt(TARGETPOS) = start;
        ASSERT_TRUE(visitors->IdleOrWander(visitor)) << seed;
        if (Wandered(visitor))
        {
            ++wanders;
            const double away = Distance(*visitor->PositionAt(TARGETPOS), start);
            // The bounds leave two units on either side of 400 to 800 for the rounding of places
            // on the mesh.
            EXPECT_GE(away, 398.0) << seed;
            EXPECT_LE(away, 802.0) << seed;
        }
    }
    // Without this count the distance checks would also pass if no wander were ever planned.
    EXPECT_GT(wanders, 10);

    // Standing by (wstand): the actor's idle only, never the visitor's wander.
    for (std::uint32_t seed = 1; seed <= 200; ++seed)
    {
        MTRAND()->Seed(seed);
        *visitor->AnimCodeAt(TARGETANIM) = 130;
        *visitor->PositionAt(TARGETPOS) = start;
        visitors->IdleOrWander(visitor);
        EXPECT_FALSE(Wandered(visitor)) << seed;
    }

    // An idle goes on.
    for (const AnimCode idle : {440, 441, 442})
    {
        *visitor->AnimCodeAt(TARGETANIM) = idle;
        EXPECT_TRUE(visitors->IdleOrWander(visitor));
        EXPECT_EQ(*visitor->AnimCodeAt(TARGETANIM), idle);
    }

    // A thing to watch in the opposite corner that the visitor would use, within its influence:
    // the wanders set off from there, some ending nearer the visitor than a wander of its own could.
    GameObjectPtr show = MakeThing(20, 760.5f, 760.5f, 0.0f, Vec3f(20.0f, 20.0f, 20.0f));
    // The need has to be in the need list and its candidates in the list whose key is made from
    // the same code; here that list holds the show alone, rated 1.
    visitor->EmplaceVariable<VariableMap::NeedCodeList>(NEEDLIST).first->value = {8, kWaysWatchNeed};
    IdList(visitor, NeedCodes::MakeKeyName("list", kWaysWatchNeed), {show->GetId()}, {1.0f}, 0);
    visitors->scripted = true;
    visitors->animation = 414;
    // Returns how many seeds planned a wander, each checked to end 400 to 800 from the given
    // place, and counts in near those that end closer to the visitor than 398.
    const auto wandersFrom = [&](const PathPosition& from, int& near)
    {
        int planned = 0;
        near = 0;
        for (std::uint32_t seed = 1; seed <= 400; ++seed)
        {
            MTRAND()->Seed(seed);
            *visitor->AnimCodeAt(TARGETANIM) = 110;
            *visitor->PositionAt(TARGETPOS) = start;
            visitors->IdleOrWander(visitor);
            if (Wandered(visitor))
            {
                ++planned;
                const double away = Distance(*visitor->PositionAt(TARGETPOS), from);
                EXPECT_GE(away, 398.0) << seed;
                EXPECT_LE(away, 802.0) << seed;
                // The show is 720 units away on both axes, about 1018 in a straight line. A wander
                // of 800 from there back toward the visitor ends about 218 from it, which a wander
                // from its own place cannot do.
                near += Distance(*visitor->PositionAt(TARGETPOS), start) < 398.0 ? 1 : 0;
            }
        }
        return planned;
    };
    int near = 0;
    visitors->amount = 1.0f;
    EXPECT_GT(wandersFrom(PositionOf(show), near), 10);
    EXPECT_GT(near, 0);
    // Nothing the visitor would do there: from where it stands again.
    visitors->amount = 0.0f;
    // The scripted animation is still 414, so the amount of zero by itself makes the visitor
    // ignore the show.
    EXPECT_GT(wandersFrom(start, near), 10);
    EXPECT_EQ(near, 0);
    EXPECT_FALSE(visitors->IdleOrWander(GameObjectPtr()));
}

TEST_F(VisitorWaysTest, AStandingVisitorWandersWhenItsCoinFallsToZeroAndTheWanderFitsOnTheMesh)
{
    // Each decision replayed on a generator of its own: the coin of one in two first, then the
    // heading and the distance of the wander. From near a corner most wanders toward the far
    // side stay well inside the mesh; those near its edges are not judged.
    GameObjectPtr visitor = Visitor(10, 60.5f, 60.5f);
    const PathPosition start = PositionOf(visitor);
    constexpr double kUnit = 4294967295.0;
    constexpr std::int32_t kLow = 100;
    constexpr std::int32_t kHigh = 700;
    int heads = 0;
    int judgedWanders = 0;
    constexpr std::uint32_t kSeeds = 600;
    for (std::uint32_t seed = 1; seed <= kSeeds; ++seed)
    {
        MTRand replay;
        replay.Seed(seed);
        // The draws must come in the order in which the controller makes them. One more or one
        // fewer draw there shifts the rest, and the predicted goal no longer matches.
        const bool head = replay.RandomInt(1) == 0;
        const double u1 = replay.Next() / kUnit;
        const double u2 = replay.Next() / kUnit;
        // The first fraction gives the heading and the second the distance: 0.25 and 0.5 mean a
        // quarter turn and 600 units.
        const PathPosition goal = collision->MeshPositionAhead(start, static_cast<float>((u2 + 1.0) * 400.0),
                                                               static_cast<float>(2.0 * kWaysTestPi * u1));
        const bool wellInside =
            collision->IsPositionOnMesh(goal) && goal.x >= kLow && goal.x <= kHigh && goal.y >= kLow && goal.y <= kHigh;
        heads += head ? 1 : 0;

        MTRAND()->Seed(seed);
        *visitor->AnimCodeAt(TARGETANIM) = 110;
        *visitor->PositionAt(TARGETPOS) = start;
        ASSERT_TRUE(visitors->IdleOrWander(visitor)) << seed;
        if (!head)
        {
            EXPECT_FALSE(Wandered(visitor)) << "no wander on a coin of 1: " << seed;
        }
        else if (wellInside)
        {
            ++judgedWanders;
            ASSERT_TRUE(Wandered(visitor)) << seed;
            EXPECT_LE(Distance(*visitor->PositionAt(TARGETPOS), goal), 2.0) << seed;
        }
    }
    // For 600 seeds the zeros must number more than 240 and fewer than 360, which a coin of one in
    // two meets with ample room.
    EXPECT_GT(heads, static_cast<int>(kSeeds) * 2 / 5);
    EXPECT_LT(heads, static_cast<int>(kSeeds) * 3 / 5);
    EXPECT_GT(judgedWanders, 40);
}

TEST_F(VisitorWaysTest, ReturnToWaysideGoesToTheFirstRatedWaySideCellWithinTheInfluence)
{
    // The file is written before the store starts, so that the store can read it, and the
    // environment tables and objects are then built anew from that data.
    WriteData("environment/cellwayside.ini", "cellwayside = 1\n");
    StartStore();
    collision->SetGrid(kWaySide, 100);
    collision->ResetEnvironmentTables();
    collision->MakeCellPositions();
    collision->CreateEnvironmentObjects();
    const GameObjectPtr& wayside = collision->GetEnvironmentObject(4);
    ASSERT_TRUE(wayside);
    wayside->EmplaceVariable<VariableMap::Vec3>(DIMENSION).first->value = Vec3f(50.0f, 50.0f, 0.0f);
    wayside->EmplaceVariable<VariableMap::Bool>(KEYREGISTRY()->GetKeyId("interactoranydirection")).first->value = true;

    const PathPosition home = PlaceOf(GridPoint(1, 1));
    GameObjectPtr visitor = Visitor(10, static_cast<float>(home.x) + 0.5f, static_cast<float>(home.y) + 0.5f);
    *visitor->FloatAt(INFLUENCERADIUS) = 250.0f;
    // From cell (1, 1), with cells of 100 units and a radius of 250, the unrated cell is nearest
    // at 100 but has rating 0, the far one is about 707 away, and the near one, two across and one
    // down, is about 224 away. The near cell comes last in the list, so taking the first entry, or
    // the first rated one, would fail.
    const std::int32_t unrated = GridPoint(2, 1);
    const std::int32_t far = GridPoint(6, 6);
    const std::int32_t near = GridPoint(3, 2);
    // Each beside a way cell.
    Way({GridPoint(2, 0), GridPoint(6, 7), GridPoint(3, 3)});
    collision->MakeEnvironmentShapes();
    collision->UpdateEnvironmentCellsIn(4, {unrated, far, near});
    CellList(visitor, "listwayside", {unrated, far, near}, {0.0f, 1.0f, 1.0f}, 0);
    ASSERT_TRUE(visitors->ReturnToWayside(visitor));
    EXPECT_EQ(*visitor->AnimCodeAt(TARGETANIM), 110);
    EXPECT_LE(Distance(*visitor->PositionAt(TARGETPOS), PlaceOf(near)), 100.0) << "beside the near cell";

    CellList(visitor, "listwayside", {unrated, far}, {0.0f, 1.0f}, 0);
    *visitor->PositionAt(TARGETPOS) = PositionOf(visitor);
    // What is left is one cell without a rating and one beyond the radius, so a list with entries
    // still gives no goal.
    EXPECT_FALSE(visitors->ReturnToWayside(visitor));
    EXPECT_FALSE(visitors->ReturnToWayside(GameObjectPtr()));
}

TEST_F(VisitorWaysTest, FollowingTheWayTurnsAheadGoesOnToAnUnvisitedCellOrTurnsByTimeAndPlace)
{
    const std::int32_t here = GridPoint(4, 4);
    const std::int32_t east = GridPoint(5, 4);
    const std::int32_t farEast = GridPoint(6, 4);
    MTRAND()->Seed(5);

    // Turning on the spot already: nothing new.
    Way({here, east});
    GameObjectPtr turning = WayWalker(10, here, 0.0f);
    *turning->AnimCodeAt(ANIMATION) = 111;
    *turning->AnimCodeAt(TARGETANIM) = 110;
    // The answer is true although nothing is changed: a turn under way counts as handled.
    EXPECT_TRUE(visitors->FollowWay(turning));
    EXPECT_EQ(*turning->AnimCodeAt(TARGETANIM), 110);
    // The next walker starts on this same cell, so the one before it is taken away first.
    collision->RemoveGameObject(turning->GetId());

    // An unvisited way cell ahead: the visitor walks that way.
    GameObjectPtr ahead = WayWalker(11, here, 0.0f);
    *ahead->FloatAt(PREFERREDDIRECTION) = 0.0f;
    EXPECT_TRUE(visitors->FollowWay(ahead));
    EXPECT_EQ(*ahead->AnimCodeAt(TARGETANIM), 114);
    // The preferred direction is updated together with the target heading. The east cell lies at
    // heading 0, and up to an eighth of pi, 22.5 degrees, to either side is accepted.
    EXPECT_NEAR(*ahead->FloatAt(TARGETDIR), *ahead->FloatAt(PREFERREDDIRECTION), 1e-6f);
    EXPECT_LE(std::fabs(*ahead->FloatAt(TARGETDIR) - 0.0f), kWaysTestPi / 8.0f);
    collision->RemoveGameObject(ahead->GetId());

    // Every way cell around walked lately, one two cells on not: the visitor goes there and drops
    // its preference.
    Way({farEast});
    // Laying way adds to what is there, so three cells in a row are way now. The first two are
    // remembered as walked, which leaves the third, 200 units on, as the one to go to.
    GameObjectPtr onward = WayWalker(12, here, 0.0f);
    *onward->IntListAt(LASTWAYCELLLIST) = {here, east};
    *onward->FloatAt(PREFERREDDIRECTION) = 0.0f;
    EXPECT_TRUE(visitors->FollowWay(onward));
    EXPECT_EQ(*onward->PositionAt(TARGETPOS), PlaceOf(farEast));
    EXPECT_EQ(*onward->AnimCodeAt(TARGETANIM), 110);
    EXPECT_EQ(*onward->FloatAt(PREFERREDDIRECTION), -1.0f);
    collision->RemoveGameObject(onward->GetId());

    // No way cell within reach: a heading from the tick count and the place.
    GrassEverywhere();
    // The way laid earlier is cleared first; the one cell left is the walker's own and is already
    // remembered.
    Way({here});
    GameObjectPtr lost = WayWalker(13, here, 1.0f);
    *lost->IntListAt(LASTWAYCELLLIST) = {here};
    AITIME()->m_Count = 7;
    const Vec3f at = *lost->Vec3At(TRANSLATION);
    const double spread = 7.0 * at.x * at.y * 0.01;
    // The remainder lies between 0 and 1.5 pi, so the new heading is at most 0.75 pi, or 135
    // degrees, to either side of the old one. Negative results get a full turn: a remainder of 0
    // gives 1 - 2.356 = -1.356, which becomes 4.927.
    double expected = 1.0 - 0.75 * kWaysTestPi + std::fmod(spread, 1.5 * kWaysTestPi);
    expected = expected < 0.0 ? expected + 2.0 * kWaysTestPi : expected;
    EXPECT_TRUE(visitors->FollowWay(lost));
    EXPECT_EQ(*lost->FloatAt(PREFERREDDIRECTION), -1.0f);
    EXPECT_EQ(*lost->AnimCodeAt(TARGETANIM), 114);
    EXPECT_NEAR(*lost->FloatAt(TARGETDIR), expected, 1e-4);
    // Without a visitor this answers true, while idling, returning to the way side and leaving by
    // stairs answer false.
    EXPECT_TRUE(visitors->FollowWay(GameObjectPtr()));
}

TEST_F(VisitorWaysTest, AVisitorWalksIntoATunnelBridgeOrCatwalkThroughItsEntryPiece)
{
    struct Case
    {
        const char* what;
        const char* kind;
        bool linked;
        bool entered;
        float height;
    };
    // The entry piece stands at 30 with an entrance height of 15, so a bridge lifts the visitor to
    // 45. Tunnels and catwalks get the same two values but leave it at 0, so the kind of structure
    // decides.
    const Case cases[] = {
        {"bridge: up to the deck", "bridge", true, true, 45.0f},
        {"tunnel", "tunnel", true, true, 0.0f},
        {"catwalk", "catwalk", true, true, 0.0f},
        {"no entry piece", "bridge", false, false, 0.0f},
        {"no way structure", "decoration", true, false, 0.0f},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Visitor(id++, 200.5f, 400.5f);
        GameObjectPtr structure = Piece(id++, 500.0f, 400.0f, c.kind);
        GameObjectPtr entry = Piece(id++, 400.0f, 400.0f, c.kind);
        entry->Vec3At(TRANSLATION)->z = 30.0f;
        entry->AddFloat("entranceheight", 15.0f);
        // The unlinked case still has one entry in its list, the id 0, which belongs to no piece
        // made here.
        Link(structure, {c.linked ? entry->GetId() : 0u});
        EXPECT_EQ(visitors->EnterWayStructure(visitor, structure), c.entered) << c.what;
        EXPECT_EQ(*visitor->AnimCodeAt(TARGETANIM), c.entered ? 100 : 110) << c.what;
        if (c.entered)
        {
            // The visitor heads for the entry piece, not for the structure it was asked to enter.
            EXPECT_EQ(*visitor->ULongAt(INTERACTORID), entry->GetId()) << c.what;
        }
        EXPECT_FLOAT_EQ(visitor->Vec3At(TRANSLATION)->z, c.height) << c.what;
        // The pieces of earlier cases stay where they are; the ids keep counting up, so each case
        // finds its own entry through its link.
        collision->RemoveGameObject(visitor->GetId());
    }
}

TEST_F(VisitorWaysTest, ABuildingOnTheWayIsEnteredOnlyWhenTheVisitorNeedsWhatItOffers)
{
    const NeedCode need = NeedCodes::GetNeedOfAnimation(414);
    ASSERT_NE(need, 0);
    const float threshold = NeedCodes::GetThreshold(need);
    const std::string satisfaction = NeedCodes::MakeKeyName("sat", need);
    visitors->scripted = true;
    visitors->animation = 414;
    visitors->amount = 0.5f;
    struct Case
    {
        const char* what;
        float satisfied;
        bool entered;
    };
    // The comparison includes the threshold: a satisfaction equal to it still lets the visitor in,
    // and 0.01 more keeps it out.
    const Case cases[] = {{"satisfied above the threshold", threshold + 0.01f, false},
                          {"at the threshold", threshold, true},
                          {"below", threshold - 0.01f, true}};
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Visitor(id++, 200.5f, 400.5f);
        visitor->AddFloat(satisfaction.c_str(), c.satisfied);
        GameObjectPtr building = Piece(id++, 500.0f, 400.0f, "tunnel");
        // This flag brings in the question of need. The tunnel in the test before has no such flag
        // and is entered with no satisfaction set.
        building->AddBool("building", true);
        GameObjectPtr entry = Piece(id++, 400.0f, 400.0f, "tunnel");
        Link(building, {entry->GetId()});
        EXPECT_EQ(visitors->EnterWayStructure(visitor, building), c.entered) << c.what;
        collision->RemoveGameObject(visitor->GetId());
    }
}

TEST_F(VisitorWaysTest, StairsAreLeftDownwardExceptInTheMiddleOfABridge)
{
    struct Case
    {
        const char* what;
        int linkedBridges;
        bool stairs;
        bool leaves;
    };
    // The number of linked bridge pieces tells the place: two neighbours mean the middle, where
    // the visitor stays although the piece has a stair height. With one or none it leaves,
    // provided there is a stair height.
    const Case cases[] = {
        {"the bridge's end", 1, true, true},
        {"a stair on its own", 0, true, true},
        {"the middle of a bridge", 2, true, false},
        {"no stairs", 1, false, false},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Visitor(id++, 200.5f, 400.5f);
        GameObjectPtr stair = Piece(id++, 400.0f, 400.0f, "bridge");
        // Width and radius are the same in all cases, so the outcome depends on the links and the
        // stair height alone.
        stair->AddFloat("stairwidth", 60.0f);
        stair->AddFloat("stairradius", 20.0f);
        if (c.stairs)
        {
            stair->AddFloat("stairheight", 100.0f);
        }
        std::vector<std::uint32_t> links;
        for (int i = 0; i < c.linkedBridges; ++i)
        {
            // The neighbours stand well away from the stair, so it is the link that counts and not
            // the distance.
            links.push_back(Piece(id++, 600.0f, 100.0f + 100.0f * static_cast<float>(i), "bridge")->GetId());
        }
        Link(stair, links);
        EXPECT_EQ(visitors->LeaveByStairs(visitor, stair), c.leaves) << c.what;
        EXPECT_EQ(*visitor->AnimCodeAt(TARGETANIM), c.leaves ? 359 : 110) << c.what;
        collision->RemoveGameObject(visitor->GetId());
    }
    EXPECT_FALSE(visitors->LeaveByStairs(GameObjectPtr(), GameObjectPtr()));
}
