// The park train of the bundled types in the free-play park, run headless with the game's AI
// systems started as in a run: the park's loop of track pieces through its station (as the level
// places them), the station puts its train with two cars on the track, the train leaves, runs
// the loop, brakes back into its station, carries a seated rider, and is taken off once the station
// closes and the train is empty. A rider shaken too hard on it falls ill (seeded generator).
#include "BundledAIParkFixture.h"

#include "base/GameObject/ObjectLinks.h"
#include "base/utils/MTRand.h"
#include "game/ai/RailAIController.h"
#include "game/ai/RailHomeController.h"
#include "game/ai/RailTrack.h"
#include "game/objects/AppGameObjectNeeds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace bundledrail
{
class BundledRailRide : public BundledAIPark
{
protected:
    // The park's train station and its loop of track pieces, in the order a train runs them from
    // the station's own piece.
    bool FindRide(GameObjectPtr& station, std::vector<GameObjectPtr>& loop)
    {
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
        {
            if (object->GetName() == L"trainstation")
            {
                station = object;
            }
        }
        if (!station)
        {
            return false;
        }
        GameObjectPtr piece = Of(RailHomeController::GetTrackPiece(station));
        while (piece && loop.size() <= static_cast<std::size_t>(FreePlayRailLoopPieces))
        {
            loop.push_back(piece);
            piece = Of(railtrack::NextPiece(piece, true));
            if (piece == loop.front())
            {
                return true;
            }
        }
        return false;
    }
    static GameObjectPtr Of(std::uint32_t id) { return GAMEOBJECTMANAGER()->ObjectOrNull(id); }
    static std::int32_t State(const GameObjectPtr& train) { return RailAIController::GetMoveState(train); }
};

TEST_F(BundledRailRide, TrainLeavesRunsTheLoopBrakesBackInAndIsTakenOffWhenClosed)
{
    // The park holds the ride as its level places it: a closed loop through the station.
    GameObjectPtr station;
    std::vector<GameObjectPtr> loop;
    ASSERT_TRUE(FindRide(station, loop)) << loop.size() << " pieces";
    ASSERT_EQ(loop.size(), static_cast<std::size_t>(FreePlayRailLoopPieces));
    EXPECT_EQ(RailHomeController::FindOpenTrackEnd(loop.front(), true), 0u);
    ASSERT_TRUE(station->HasULongList(INVENTORYLIST));
    ASSERT_EQ(station->ULongListAt(INVENTORYLIST)->size(), 1u) << "the station owns its train";
    GameObjectPtr train = Of(station->ULongListAt(INVENTORYLIST)->front());
    ASSERT_TRUE(train);
    // The station wears by the day, and the headless calendar has one tick a day: it would break
    // down within a few updates and hold its train.
    ASSERT_TRUE(station->HasFloat(DECAYSPEED));
    *station->FloatAt(DECAYSPEED) = 0.0f;

    // Placed and charged, it departs.
    const bool departed = RunUntilTrue([&] { return AppGameObject::IsActive(train) && State(train) >= 1; }, 200);
    ASSERT_TRUE(departed);
    EXPECT_TRUE(AISYSTEM()->GetController("railai")->IsAttached(train->GetId()));
    std::vector<std::uint32_t> cars;
    CollectLinkedObjectsWithFlag(train, TRAILER, cars);
    ASSERT_EQ(cars.size(), 2u);
    EXPECT_EQ(*Of(cars[0])->ULongAt(TRACTORID), train->GetId());
    EXPECT_EQ(*Of(cars[1])->ULongAt(TRACTORID), cars[0]);
    EXPECT_TRUE(AISYSTEM()->GetController("trailerai")->IsAttached(cars[1]));
    // A rider sits in the engine; the ride used up its charge, so back in the station it recharges
    // (and stays: nothing recharges it here).
    *train->LongListAt(MOUNTNODECOUNTLIST) = {1, 0};
    train->EmplaceVariable<VariableMap::Float>(NeedParameterKey(31)).first->value = 0.5f;

    // Round the loop and back into the station.
    std::set<std::uint32_t> pieces;
    std::set<std::int32_t> states;
    ASSERT_TRUE(RunUntilTrue(
        [&]
        {
            pieces.insert(*train->ULongAt(FRONTINTERACTOR));
            states.insert(State(train));
            return pieces.size() == loop.size() && State(train) == 0;
        },
        4000))
        << pieces.size() << " pieces, state " << State(train) << ", speed " << train->Vec3At(MOVETRANSLATION)->x
        << ", front " << *train->ULongAt(FRONTINTERACTOR) << ", target " << *train->AnimCodeAt(TARGETANIM) << ", free "
        << RailAIController::IsTrackAheadFree(train, true);
    EXPECT_TRUE(states.contains(2));
    EXPECT_TRUE(states.contains(3));
    EXPECT_EQ(*train->AnimCodeAt(TARGETANIM), 198);
    EXPECT_EQ(RailHomeController::GetStationLink(train), station->GetId());
    // The cars followed it round: the last one stands behind the engine on the track.
    EXPECT_NE(*Of(cars[1])->ULongAt(BACKINTERACTOR), 0u);
    EXPECT_GT(*station->FloatAt(MAXMOUNTEDVELOCITY), 0.0f);
    // The station shows no problem: its loop is closed and long enough.
    EXPECT_TRUE(station->StringListAt(BLOGTEXTLABELLIST)->empty());

    // Closed with the rider on board, the train keeps running; empty, it is taken off.
    AppGameObject::SetOpen(station, false);
    RunUntil([&] { return !AppGameObject::IsActive(train); }, 100);
    EXPECT_TRUE(AppGameObject::IsActive(train));
    *train->LongListAt(MOUNTNODECOUNTLIST) = {0, 0};
    ASSERT_TRUE(RunUntilTrue([&] { return !AppGameObject::IsActive(train); }, 200));
    EXPECT_FALSE(Of(cars[0]));
    for (const GameObjectPtr& piece : loop)
    {
        EXPECT_EQ(*piece->ULongAt(RAILVEHICLEID), 0u);
    }
}

TEST_F(BundledRailRide, RiderShakenTooHardFallsIll)
{
    GameObjectPtr station;
    std::vector<GameObjectPtr> loop;
    ASSERT_TRUE(FindRide(station, loop));
    ASSERT_TRUE(station->HasULongList(INVENTORYLIST));
    ASSERT_FALSE(station->ULongListAt(INVENTORYLIST)->empty());
    GameObjectPtr train = Of(station->ULongListAt(INVENTORYLIST)->front());
    ASSERT_TRUE(train);
    GameObjectPtr visitor = Create(L"visitor", L"visitor", 2500.0f, -2200.0f);
    ASSERT_TRUE(visitor);
    // The guest type brings what ride sickness needs; only the chance is raised here.
    AIController* sickness = AISYSTEM()->GetController("visitordisease");
    ASSERT_NE(sickness, nullptr);
    EXPECT_TRUE(sickness->IsAttached(visitor->GetId()));
    ASSERT_TRUE(visitor->HasStringList(DISEASELIST));
    EXPECT_EQ(*visitor->StringListAt(DISEASELIST), (std::vector<std::string>{"ridesickness", "ridecollapse"}));
    ASSERT_TRUE(visitor->HasFloat(MAXACCELERATION));
    const float limit = *visitor->FloatAt(MAXACCELERATION);
    ASSERT_GT(limit, 0.0f);
    visitor->EmplaceVariable<VariableMap::Float>(CHANCEDISEASE).first->value = 0.5f;
    visitor->EmplaceVariable<VariableMap::String>(DISEASE).first->value.clear();
    visitor->EmplaceVariable<VariableMap::ULong>(INTERACTORID).first->value = train->GetId();
    train->EmplaceVariable<VariableMap::ULong>(HOMEID).first->value = station->GetId();
    MTRAND()->Seed(156);
    std::set<std::string> caught;
    for (int update = 0; update < 40; ++update)
    {
        // Just over the limit: light; far over it: severe (and then it stays).
        visitor->EmplaceVariable<VariableMap::Float>(MOUNTEDACCELERATION).first->value =
            update < 20 ? 1.2f * limit : 3.0f * limit;
        sickness->UpdateObject(visitor);
        caught.insert(*visitor->StringAt(DISEASE));
    }
    EXPECT_TRUE(caught.contains("ridesickness"));
    EXPECT_EQ(*visitor->StringAt(DISEASE), "ridecollapse");
    const std::vector<std::string>& book = *station->StringListAt(BLOGTEXTLABELLIST);
    EXPECT_EQ(std::count(book.begin(), book.end(), "ridecollapse"), 1);
}
} // namespace bundledrail
