// Where an actor remembers a cell for each need that cells serve: taken where it stands, kept
// while usable and reachable, given up otherwise, and never touched for needs objects serve.
#include "CandidateListsFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/CollisionSystemImpl.h"
#include "game/ai/NeedPositionController.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{
// These tests run one controller update on an actor and compare the place it remembers for a need
// before and after. Which cells serve is set by hand through the scripted cell list, while
// obstacles, the cell test and the query bounds shape what the collision system answers. A table
// covers taking, keeping and forgetting a place, and two further tests cover a stuck actor and a
// long need list. The need without a list flag is the one expected to change; the flagged one acts
// as a control.
constexpr NeedCode kPlaceRest = 10;
constexpr NeedCode kPlaceWater = 16;

class NeedPositionControllerTest : public CandidateListsFixture
{
protected:
    // Returns a copy, so a value read before an update stays comparable afterwards. The pointer is
    // not checked: the actor must already hold a place variable for the need.
    static PathPosition Remembered(const GameObjectPtr& actor, NeedCode need)
    {
        return *actor->PositionAt(NeedCodes::GetKey(NeedKey::Pos, need));
    }
    // Matches on x and y alone, without the cell index, and adds to the set until a test clears
    // it.
    void Serve(const PathPosition& cell) const { scripted->servingCells.insert({cell.x, cell.y}); }

    NeedPositionController controller;
};
} // namespace

TEST_F(NeedPositionControllerTest, ThePlaceOfANeedIsTakenKeptOrGivenUp)
{
    // The expectations below rest on this split: need 10 may change its place, need 16 must not.
    ASSERT_FALSE(NeedCodes::HasListFlag(kPlaceRest));
    ASSERT_TRUE(NeedCodes::HasListFlag(kPlaceWater));
    struct Case
    {
        const char* name;
        // Prepares the actor standing at `here`; the remembered place is `there`.
        std::function<void(const GameObjectPtr&, const PathPosition& here, const PathPosition& there)> prepare;
        // Expected: true the actor's own place, false the remembered one unchanged; forgotten
        // places are checked apart.
        enum
        {
            Here,
            Kept,
            Forgotten
        } result;
    };
    const std::vector<Case> cases = {
        {"standing on a cell that serves",
         [this](const GameObjectPtr&, const PathPosition& here, const PathPosition&) { Serve(here); }, Case::Here},
        {"a usable place within reach",
         [this](const GameObjectPtr&, const PathPosition&, const PathPosition& there) { Serve(there); }, Case::Kept},
        {"a place out of the influence area",
         [this](const GameObjectPtr& actor, const PathPosition&, const PathPosition& there)
         {
             // The cell still serves, so distance alone must decide: from x 100 to x 300 is 200
             // units, well past the radius of 50.
             Serve(there);
             *actor->FloatAt(INFLUENCERADIUS) = 50.0f;
         },
         Case::Forgotten},
        {"a place that no longer serves", [](const GameObjectPtr&, const PathPosition&, const PathPosition&) {},
         Case::Forgotten},
        {"a blocked place",
         [this](const GameObjectPtr&, const PathPosition&, const PathPosition& there)
         {
             Serve(there);
             // The obstacle's id comes from the row, here 900 + 460 = 1360, which keeps it apart
             // from the actor ids that start at 10.
             MakeObstacle(900 + static_cast<std::uint32_t>(there.y), static_cast<float>(there.x),
                          static_cast<float>(there.y), 40.0f, 40.0f);
         },
         Case::Forgotten},
        {"a place the cell test rejects",
         [this](const GameObjectPtr&, const PathPosition&, const PathPosition& there)
         { collision->cellTest = [there](const PathPosition& p) { return !(p == there); }; },
         Case::Kept},
        {"no place remembered",
         [](const GameObjectPtr& actor, const PathPosition&, const PathPosition&)
         { actor->PositionAt(NeedCodes::GetKey(NeedKey::Pos, kPlaceRest))->cell = -1; },
         Case::Kept},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        // Each case gets its own row, from 100 for id 10 to 640 for id 16, because earlier actors
        // and the obstacle are not removed between cases.
        const float y = 100.0f + 90.0f * static_cast<float>(id - 10);
        GameObjectPtr actor = ListActor(id, 100.0f, y, {kPlaceWater, kPlaceRest});
        const PathPosition here = *actor->PositionAt(POSITION);
        const PathPosition there = At(300, static_cast<std::int32_t>(y));
        Set<VariableMap::Position>(actor, NeedCodes::MakeKeyName("pos", kPlaceRest), there);
        Set<VariableMap::Position>(actor, NeedCodes::MakeKeyName("pos", kPlaceWater), there);
        scripted->servingCells.clear();
        c.prepare(actor, here, there);
        // Read after the preparation, which may itself change the place: in the last case "kept"
        // means the cell is still -1.
        const PathPosition before = Remembered(actor, kPlaceRest);
        controller.UpdateObject(actor);
        // The cell test would otherwise stay in force for the following cases.
        collision->cellTest = nullptr;
        const PathPosition after = Remembered(actor, kPlaceRest);
        switch (c.result)
        {
        case Case::Here:
            EXPECT_EQ(after, here) << c.name;
            break;
        case Case::Kept:
            EXPECT_EQ(after, before) << c.name;
            break;
        case Case::Forgotten:
            // Forgetting overwrites the coordinates with the actor's own and marks the cell -1, so
            // the old place does not survive in part.
            EXPECT_EQ(after, (PathPosition{here.x, here.y, -1})) << c.name;
            break;
        }
        EXPECT_EQ(Remembered(actor, kPlaceWater), there) << c.name << ": objects serve water";
        // An update must leave no search area behind in the collision system.
        EXPECT_EQ(collision->GetQueryHalfSide(), 0) << c.name;
        ++id;
    }
}

TEST_F(NeedPositionControllerTest, AnActorStuckWhereItStandsChangesNothing)
{
    GameObjectPtr actor = ListActor(10, 300.0f, 300.0f, {kPlaceRest});
    MakeObstacle(90, 300.0f, 300.0f, 60.0f, 60.0f);
    const PathPosition there = At(600, 600);
    Set<VariableMap::Position>(actor, NeedCodes::MakeKeyName("pos", kPlaceRest), there);
    // The actor's own cell serves, so only the obstacle around it keeps this place from being
    // taken, as it is in the table's first case.
    Serve(*actor->PositionAt(POSITION));
    // A recognisable value: an ordinary update ends with a half side of 0, so finding 500
    // afterwards shows the search was never set up.
    collision->SetQueryBounds(500.0f, At(100, 100));
    controller.UpdateObject(actor);
    EXPECT_EQ(Remembered(actor, kPlaceRest), there);
    EXPECT_EQ(collision->GetQueryHalfSide(), 500) << "the search area is not touched";
    collision->SetQueryBounds(0.0f, PathPosition{});
}

// The need list is copied before its needs are worked through, in place up to a few needs and in
// a list past them: the last of a long list is reached as the only need of a short one is.
TEST_F(NeedPositionControllerTest, TheLastNeedOfALongNeedListIsServedToo)
{
    for (const std::size_t before : {std::size_t{0}, std::size_t{30}})
    {
        // The filler needs are served by objects and leave the place alone, so only the final need
        // can change it, in a list of 1 or of 31.
        std::vector<NeedCode> needs(before, kPlaceWater);
        needs.push_back(kPlaceRest);
        GameObjectPtr actor = ListActor(static_cast<std::uint32_t>(10 + before), 100.0f, 100.0f + before, needs);
        // Differs from both standing points, (100, 100) and (100, 130), so a skipped last need
        // would show up as an unchanged place.
        Set<VariableMap::Position>(actor, NeedCodes::MakeKeyName("pos", kPlaceRest), At(300, 100));
        scripted->servingCells.clear();
        Serve(*actor->PositionAt(POSITION));
        controller.UpdateObject(actor);
        EXPECT_EQ(Remembered(actor, kPlaceRest), *actor->PositionAt(POSITION)) << before << " needs before it";
    }
}
