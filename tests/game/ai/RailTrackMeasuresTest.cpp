// The rail station's track measurements and problem labels: walks over open tracks, loops and
// broken links, the length trains need, open ends, and the labels a station shows.
#include "RailTrackFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/ai/RailAIController.h"
#include "game/ai/RailHomeController.h"
#include "game/ai/RailTrack.h"

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace railmeasures
{
using Track = std::vector<GameObjectPtr>;

class RailTrackMeasuresTest : public RailTrackFixture
{
protected:
    static std::vector<std::string> Labels(const GameObjectPtr& station)
    {
        return *station->StringListAt(BLOGTEXTLABELLIST);
    }
    static std::wstring Shown(const GameObjectPtr& station)
    {
        return *station->WStringAt(INDICATIONOBJECTVISUALISATION);
    }
    // An active vehicle of the station whose axles lie the span apart.
    GameObjectPtr RunningVehicle(std::uint32_t id, const GameObjectPtr& station, const GameObjectPtr& piece, float span)
    {
        GameObjectPtr vehicle = Vehicle(id, piece, *piece->Vec3At(TRANSLATION), span * 0.5f, 2, 0.0f);
        station->ULongListAt(INVENTORYLIST)->push_back(id);
        return vehicle;
    }
};

TEST_F(RailTrackMeasuresTest, WalkCountsEveryPieceOnceAndFindsTheStations)
{
    // An open line walked from its middle, and a loop walked from any piece.
    const Track line = Line(10, 5, 100.0f);
    GameObjectPtr station = Station(90, line[1]);
    std::set<std::uint32_t> pieces;
    std::set<std::uint32_t> stations;
    float length = -1.0f;
    RailHomeController::WalkTrack(line[2], pieces, stations, length);
    EXPECT_FLOAT_EQ(length, 500.0f);
    EXPECT_EQ(pieces, (std::set<std::uint32_t>{10, 11, 12, 13, 14}));
    EXPECT_EQ(stations, std::set<std::uint32_t>{90});

    const Track loop = Loop(20, 8, 500.0f);
    pieces.clear();
    stations.clear();
    RailHomeController::WalkTrack(loop[5], pieces, stations, length);
    EXPECT_EQ(pieces.size(), 8u);
    EXPECT_NEAR(length, 8.0f * 2.0f * 500.0f * std::sin(std::numbers::pi_v<float> / 8.0f), 0.1f);
    EXPECT_TRUE(stations.empty());
    std::set<std::uint32_t> measured;
    EXPECT_FLOAT_EQ(RailHomeController::GetTrackLengthFromPiece(20, measured), length);
    EXPECT_FLOAT_EQ(RailHomeController::GetTrackLength(90), 500.0f);
    EXPECT_FLOAT_EQ(RailHomeController::GetTrackLength(12345), 0.0f);
}

TEST_F(RailTrackMeasuresTest, BrokenTracksEndTheWalksInsteadOfCycling)
{
    // A -> B -> C -> B: C's link to B says forwards on C's side, so the walk cycles back into the
    // track and never reaches the start.
    const Track line = Line(30, 3, 100.0f);
    line[2]->BoolListAt(LINKEDDIRECTIONS)->at(0) = true;
    // A loop of pieces without length, and a lone piece linked to itself.
    GameObjectPtr a = Piece(40, Vec3f(0, 0, 0), Vec3f(0, 0, 0));
    GameObjectPtr b = Piece(41, Vec3f(0, 0, 0), Vec3f(0, 0, 0));
    Chain(a, b);
    Chain(b, a);
    GameObjectPtr vehicle = Vehicle(50, a, Vec3f(0, 0, 0), 10.0f, 2, 100.0f);

    std::set<std::uint32_t> pieces;
    std::set<std::uint32_t> stations;
    float length = 0.0f;
    RailHomeController::WalkTrack(line[0], pieces, stations, length);
    EXPECT_EQ(pieces.size(), 3u);
    EXPECT_FLOAT_EQ(length, 300.0f);
    pieces.clear();
    RailHomeController::WalkTrack(a, pieces, stations, length);
    EXPECT_EQ(pieces.size(), 2u);
    EXPECT_EQ(length, 0.0f);
    // The distance ahead is never used up: the vehicle stops, and the axle walk ends.
    EXPECT_FALSE(RailAIController::IsTrackAheadFree(vehicle, true));
    Vec3f point(0, 0, 0);
    EXPECT_EQ(railtrack::MoveAlongLinkedRail(40, 5.0f, point), 0u);
    std::vector<std::uint32_t> vehicles;
    RailHomeController::CollectVehiclesOnTrack(40, vehicles);
    EXPECT_TRUE(vehicles.empty());
    EXPECT_EQ(RailHomeController::FindOpenTrackEnd(line[0], true), 0u);
}

TEST_F(RailTrackMeasuresTest, NeededLengthFollowsTheRunningTrains)
{
    const Track loop = Loop(10, 12, 600.0f);
    GameObjectPtr first = Station(90, loop[0]);
    GameObjectPtr second = Station(91, loop[6]);
    float needed = -1.0f;
    // Nothing running: any track with length is long enough, and any number may be added.
    EXPECT_TRUE(RailHomeController::IsTrackLongEnough(first, 0, needed));
    EXPECT_EQ(needed, 0.0f);
    EXPECT_TRUE(RailHomeController::CanTrackTakeVehicles(first, {true, true}, {false, false}, {}));

    GameObjectPtr one = RunningVehicle(60, first, loop[0], 400.0f);
    EXPECT_FLOAT_EQ(RailHomeController::GetTrainLength(one), 1500.0f);
    EXPECT_FLOAT_EQ(RailHomeController::GetNeededTrackLength({90}, 0), 1500.0f);
    // A train of the second station on the same track counts too: two trains need 3000 here.
    RunningVehicle(61, second, loop[6], 400.0f);
    EXPECT_FLOAT_EQ(RailHomeController::GetNeededTrackLength({90, 91}, 0), 3000.0f);
    const float track = RailHomeController::GetTrackLength(loop[0]->GetId());
    ASSERT_GT(track, 3000.0f);
    EXPECT_TRUE(RailHomeController::IsTrackLongEnough(first, 0, needed));
    EXPECT_FLOAT_EQ(needed, 3000.0f);
    // Opening two more vehicles needs 4 x 1500.
    GameObjectPtr spare = MakeObject(62);
    spare->AddBool("vehicle", true);
    GameObjectPtr spare2 = MakeObject(63);
    spare2->AddBool("vehicle", true);
    EXPECT_FALSE(RailHomeController::CanTrackTakeVehicles(first, {false, false}, {true, true}, {62, 63}));
    EXPECT_TRUE(RailHomeController::CanTrackTakeVehicles(first, {true, true}, {true, true}, {62, 63}));
    // A long train counts three times its length; trailers lengthen it to the last car's back.
    *one->Vec3At(FRONTTRANSLATION) = Vec3f(0, 0, 0);
    *one->Vec3At(BACKTRANSLATION) = Vec3f(-600, 0, 0);
    EXPECT_FLOAT_EQ(RailHomeController::GetTrainLength(one), 1800.0f);
    GameObjectPtr car = MakeObject(64);
    car->AddBool("trailer", true);
    car->AddVec3("backtranslation", Vec3f(-1000, 0, 0));
    Linkable(car);
    LinkObjectPtrs(one, car);
    EXPECT_FLOAT_EQ(RailHomeController::GetTrainLength(one), 3000.0f);
}

TEST_F(RailTrackMeasuresTest, ProblemLabelsByTrackAndStation)
{
    struct Case
    {
        const char* name;
        int pieces;
        bool loop;
        bool open;
        bool vehicle;
        std::vector<std::string> labels;
    };
    const std::vector<Case> cases = {
        {"single piece", 1, false, true, true, {"norailtrack"}},
        {"open line", 3, false, true, true, {"brokenrailtrack"}},
        {"loop without a vehicle", 8, true, true, false, {"novehicle"}},
        {"closed loop station", 8, true, false, false, {}},
        {"closed broken station", 3, false, false, false, {"brokenrailtrack"}},
        {"loop with a vehicle", 8, true, true, true, {}},
    };
    std::uint32_t base = 100;
    for (const Case& c : cases)
    {
        const Track track = c.loop ? Loop(base, c.pieces, 1000.0f) : Line(base, c.pieces, 100.0f);
        GameObjectPtr station = Station(base + 50, track[0]);
        *station->BoolAt(OPEN) = c.open;
        if (c.vehicle)
        {
            GameObjectPtr vehicle = MakeObject(base + 60);
            vehicle->AddBool("vehicle", true);
            vehicle->AddBool("open", true);
            station->ULongListAt(INVENTORYLIST)->push_back(base + 60);
        }
        RailHomeController::UpdateStatus(station);
        EXPECT_EQ(Labels(station), c.labels) << c.name;
        // Once more: each label stays once.
        RailHomeController::UpdateStatus(station);
        EXPECT_EQ(Labels(station), c.labels) << c.name;
        base += 100;
    }
}

TEST_F(RailTrackMeasuresTest, MendedTrackClearsItsLabelAndStationWithoutTrackIsLeftAlone)
{
    const Track line = Line(10, 3, 100.0f);
    GameObjectPtr station = Station(90, line[0]);
    GameObjectPtr vehicle = MakeObject(60);
    vehicle->AddBool("vehicle", true);
    vehicle->AddBool("open", true);
    station->ULongListAt(INVENTORYLIST)->push_back(60);
    RailHomeController::UpdateStatus(station);
    EXPECT_EQ(Labels(station), std::vector<std::string>{"brokenrailtrack"});
    // The indication shows it (the graphic has taken it); once the loop is closed it goes.
    *station->WStringAt(INDICATIONOBJECTVISUALISATION) = L"brokenrailtrack";
    station->AddBool("indicationobjectchange", false);
    Chain(line[2], line[0]);
    RailHomeController::UpdateStatus(station);
    EXPECT_EQ(Shown(station), L"");
    EXPECT_TRUE(Labels(station).empty());

    // A station without track changes nothing; its vehicles are not placed.
    GameObjectPtr lonely = MakeObject(91);
    lonely->AddBool("building", true);
    lonely->AddWString("indicationobjectvisualisation", L"railtracktooshort");
    RailHomeController::UpdateStatus(lonely);
    EXPECT_EQ(*lonely->WStringAt(INDICATIONOBJECTVISUALISATION), L"railtracktooshort");
    EXPECT_EQ(RailHomeController::FindOpenTrackEnd(GameObjectPtr(), true), 0u);
}

TEST_F(RailTrackMeasuresTest, StopPointLiesAheadOnTheStationPiece)
{
    const Track line = Line(10, 3, 1000.0f);
    GameObjectPtr station = Station(90, line[1], 300.0f);
    GameObjectPtr vehicle = Vehicle(60, line[1], Vec3f(1500, 0, 0), 100.0f, 0, 0.0f);
    Vec3f point;
    float heading = -1.0f;
    ASSERT_TRUE(RailHomeController::GetStopPoint(station, vehicle, point, heading));
    // 300 - (100 + 60) ahead of the piece's middle.
    EXPECT_FLOAT_EQ(point.x, 1640.0f);
    EXPECT_FLOAT_EQ(heading, 0.0f);
    // A vehicle longer than the station stops at the middle; a piece without length gives no
    // direction and a point off the numbers never.
    *vehicle->Vec3At(DIMENSION) = Vec3f(500, 20, 20);
    ASSERT_TRUE(RailHomeController::GetStopPoint(station, vehicle, point, heading));
    EXPECT_FLOAT_EQ(point.x, 1500.0f);
    GameObjectPtr flat = Piece(40, Vec3f(7, 7, 0), Vec3f(7, 7, 0));
    GameObjectPtr stop = Station(91, flat, 300.0f);
    ASSERT_TRUE(RailHomeController::GetStopPoint(stop, vehicle, point, heading));
    EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
    EXPECT_FLOAT_EQ(point.x, 7.0f);
    EXPECT_FALSE(RailHomeController::GetStopPoint(MakeObject(92), vehicle, point, heading));
}
} // namespace railmeasures
