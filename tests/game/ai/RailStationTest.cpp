// The rail station's vehicles (holding when broken, closing with riders, ride statistics, trailers),
// the cars that follow their engine, and the rail ends and pillars at the track's open ends.
#include "LogLines.h"
#include "RailTrackFixture.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "game/ai/RailAIController.h"
#include "game/ai/RailHomeController.h"
#include "game/ai/RailTrackEnds.h"
#include "game/ai/TrailerAiController.h"

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace railstation
{
using Track = std::vector<GameObjectPtr>;

class RailStationTest : public RailTrackFixture
{
protected:
    void SetUp() override
    {
        RailTrackFixture::SetUp();
        WriteData("datatypes.ini",
                  "controller = string_vector\nbasicupdateinterval = long\ninterval = long\n"
                  "multiplicator = long\ndiseasecure = string\ntrailer = bool\nrailend = bool\npillar = bool\n"
                  "deepness = float\n");
        WriteData("test/car.ini", "trailer = 1\nsize = 400, 20, 20\n");
        WriteData("special/railendback.ini", "railend = 1\nsize = 10, 10, 10\n");
        WriteData("special/railendfront.ini", "railend = 1\nsize = 10, 10, 10\n");
        WriteData("test/pillar.ini", "pillar = 1\ndeepness = 5\nsize = 10, 10, 10\n");
        StartStore();
    }
    static std::int32_t State(const GameObjectPtr& vehicle) { return *vehicle->LongAt(MOVESTATE); }
    static GameObjectPtr Of(std::uint32_t id) { return GAMEOBJECTMANAGER()->ObjectOrNull(id); }
    // A vehicle of the station, placed on its piece and running.
    GameObjectPtr OwnVehicle(std::uint32_t id, const GameObjectPtr& station, const GameObjectPtr& piece,
                             std::int32_t state)
    {
        GameObjectPtr vehicle = Vehicle(id, piece, *piece->Vec3At(TRANSLATION), 20.0f, state, 0.0f);
        station->ULongListAt(INVENTORYLIST)->push_back(id);
        LinkObjectPtrs(vehicle, station);
        RailAIController::HoldTrackUnderVehicle(vehicle);
        return vehicle;
    }
    std::uint32_t RailEnd(const GameObjectPtr& piece, int side) { return railends::FindCompanion(piece, false, side); }
    std::uint32_t Pillar(const GameObjectPtr& piece, int side) { return railends::FindCompanion(piece, true, side); }
    RailHomeController home;
};

TEST_F(RailStationTest, BrokenStationHoldsItsVehiclesAndRepairedOneReleasesThem)
{
    struct Case
    {
        float decay;
        bool open;
        std::int32_t state;
    };
    // Exactly 1 holds, open or not; below it an open station releases; a closed one leaves them held.
    const std::vector<Case> cases = {{1.0f, true, 4}, {1.0f, false, 4}, {0.99f, true, 1}, {0.99f, false, 4}};
    std::uint32_t base = 100;
    for (const Case& c : cases)
    {
        const Track loop = Loop(base, 8, 1500.0f);
        GameObjectPtr station = Station(base + 50, loop[0]);
        station->AddFloat("decay", c.decay);
        *station->BoolAt(OPEN) = c.open;
        GameObjectPtr vehicle = OwnVehicle(base + 60, station, loop[3], 4);
        // Riders keep a closed station's vehicle on the track.
        vehicle->AddLongList("mountnodecountlist", {1});
        vehicle->AddStringList("mountnodenamelist", {"seat"});
        home.UpdateObject(station);
        EXPECT_EQ(State(vehicle), c.state) << c.decay << " " << c.open;
        EXPECT_TRUE(vehicle->TestBool(ACTIVE));
        base += 100;
    }
}

TEST_F(RailStationTest, ClosedStationTakesTrainsOffOnceTheirRidersLeft)
{
    const Track loop = Loop(10, 8, 1500.0f);
    GameObjectPtr station = Station(90, loop[0]);
    GameObjectPtr vehicle = OwnVehicle(60, station, loop[3], 2);
    vehicle->AddLongList("mountnodecountlist", {0, 2});
    vehicle->AddStringList("mountnodenamelist", {"seat1", "seat2"});
    *station->BoolAt(OPEN) = false;
    home.UpdateObject(station);
    EXPECT_TRUE(vehicle->TestBool(ACTIVE));
    // A rider on a car counts as well.
    *vehicle->LongListAt(MOUNTNODECOUNTLIST) = {0, 0};
    GameObjectPtr car = MakeObject(61);
    car->AddBool("trailer", true);
    car->AddLongList("mountnodecountlist", {1});
    Linkable(car);
    LinkObjectPtrs(vehicle, car);
    EXPECT_TRUE(RailHomeController::HasPassengers(vehicle));
    home.UpdateObject(station);
    EXPECT_TRUE(vehicle->TestBool(ACTIVE));
    *car->LongListAt(MOUNTNODECOUNTLIST) = {0};
    home.UpdateObject(station);
    EXPECT_FALSE(vehicle->TestBool(ACTIVE));
    EXPECT_EQ(*loop[3]->ULongAt(RAILVEHICLEID), 0u);
    EXPECT_EQ(RailHomeController::GetStationLink(vehicle), 0u);
    // The car went with the train.
    EXPECT_FALSE(Of(61));
}

TEST_F(RailStationTest, VehicleWhosePieceVanishedIsTakenOff)
{
    const Track loop = Loop(10, 8, 1500.0f);
    GameObjectPtr station = Station(90, loop[0]);
    GameObjectPtr vehicle = OwnVehicle(60, station, loop[3], 2);
    *vehicle->ULongAt(FRONTINTERACTOR) = 4321;
    home.UpdateObject(station);
    EXPECT_FALSE(vehicle->TestBool(ACTIVE));
    EXPECT_EQ(*vehicle->ULongAt(FRONTINTERACTOR), 0u);
}

TEST_F(RailStationTest, RideStatisticsDrivenAtAnotherScaleAreDropped)
{
    struct Case
    {
        std::optional<float> vehicleScale;
        float stationScale;
        float speedPeak;
        float accelerationPeak;
    };
    // Station peaks start at 500 / 50, the vehicle's at 300 / 80.
    const std::vector<Case> cases = {
        {1.0f, 1.0f, 500.0f, 80.0f},
        {{}, 0.5f, 500.0f, 80.0f},
        {0.5f, 1.0f, 0.0f, 0.0f},
    };
    std::uint32_t id = 60;
    for (const Case& c : cases)
    {
        GameObjectPtr vehicle = MakeObject(id++);
        vehicle->AddFloat("maxmountedvelocity", 300.0f);
        vehicle->AddFloat("maxmountedacceleration", 80.0f);
        if (c.vehicleScale)
        {
            vehicle->AddFloat("scaleminspeed", *c.vehicleScale);
        }
        float speed = 500.0f;
        float acceleration = 50.0f;
        RailHomeController::ExchangeRideStatistics(vehicle, c.stationScale, speed, acceleration);
        if (c.vehicleScale && *c.vehicleScale != c.stationScale)
        {
            // The vehicle's peaks went too, and it runs at the station's scale from now on.
            EXPECT_EQ(*vehicle->FloatAt(MAXMOUNTEDVELOCITY), 0.0f);
            EXPECT_EQ(*vehicle->FloatAt(SCALEMINSPEED), c.stationScale);
        }
        EXPECT_EQ(speed, c.speedPeak);
        EXPECT_EQ(acceleration, c.accelerationPeak);
    }
}

TEST_F(RailStationTest, TrailersFormAChainBehindTheirVehicle)
{
    const Track line = Line(1000, 60, 100.0f);
    GameObjectPtr vehicle = Vehicle(960, line[55], Vec3f(5550, 0, 0), 50.0f, 0, 0.0f);
    vehicle->AddString("trailerobjectname", "car");
    vehicle->AddLong("trailercount", 3);
    RailHomeController::CreateTrailers(vehicle);
    std::vector<std::uint32_t> cars;
    CollectLinkedObjectsWithFlag(vehicle, TRAILER, cars);
    ASSERT_EQ(cars.size(), 3u);
    std::uint32_t tractor = 960;
    for (const std::uint32_t id : cars)
    {
        EXPECT_EQ(*Of(id)->ULongAt(TRACTORID), tractor);
        tractor = id;
        // The cars have no shape of their own here: 400 long each.
        *Of(id)->Vec3At(DIMENSION) = Vec3f(200, 20, 20);
    }
    // The cars follow; the train reaches from the engine's front to the last car's back.
    vehicle->AddBool("railvehicle", true);
    TrailerAiController trailers;
    for (const std::uint32_t id : cars)
    {
        trailers.UpdateObject(Of(id));
    }
    const float back = Of(cars.back())->Vec3At(BACKTRANSLATION)->x;
    // Three cars of 800 behind a vehicle of 100: well above the least length.
    EXPECT_NEAR(RailHomeController::GetTrainLength(vehicle), 3.0f * (5600.0f - back), 0.05f);
    EXPECT_GT(5600.0f - back, 1200.0f);
    // The rear piece the train holds is the last car's.
    EXPECT_EQ(RailAIController::GetRearTrackPiece(vehicle), *Of(cars.back())->ULongAt(BACKINTERACTOR));
    // Made again, the old cars go first.
    RailHomeController::CreateTrailers(vehicle);
    cars.clear();
    CollectLinkedObjectsWithFlag(vehicle, TRAILER, cars);
    EXPECT_EQ(cars.size(), 3u);
    RailHomeController::DestroyTrailers(vehicle);
    for (const std::uint32_t id : cars)
    {
        EXPECT_FALSE(Of(id));
    }
    // A damaged count makes no more than 32 cars, and says so.
    {
        testsupport::TempFolder folder;
        const LogLines log(folder.ProgramPath() + L"\\log\\");
        *vehicle->LongAt(TRAILERCOUNT) = 100000;
        RailHomeController::CreateTrailers(vehicle);
        cars.clear();
        CollectLinkedObjectsWithFlag(vehicle, TRAILER, cars);
        EXPECT_EQ(cars.size(), 32u);
        EXPECT_EQ(log.Console(L"RailHome: train 960 asks for 100000 trailers, 32 are made"), 1);
        RailHomeController::DestroyTrailers(vehicle);
    }
    // A type that cannot be made ends the making.
    *vehicle->StringAt(TRAILEROBJECTNAME) = "nosuchcar";
    RailHomeController::CreateTrailers(vehicle);
    cars.clear();
    CollectLinkedObjectsWithFlag(vehicle, TRAILER, cars);
    EXPECT_TRUE(cars.empty());
}

TEST_F(RailStationTest, CarsStandBehindTheirEngineAlongTheTrack)
{
    const Track line = Line(10, 20, 100.0f);
    GameObjectPtr station = Station(90, line[8]);
    // Engine: half length 50, stand space 60, so its couplings lie 20 behind its rear axle.
    GameObjectPtr engine = Vehicle(60, line[10], Vec3f(1050, 0, 0), 50.0f, 2, 100.0f);
    engine->AddBool("railvehicle", true);
    *engine->Vec3At(STANDSPACE) = Vec3f(60, 0, 0);
    *engine->Vec3At(BACKTRANSLATION) = Vec3f(1000, 0, 0);
    const auto car = [&](std::uint32_t id, std::uint32_t tractor)
    {
        GameObjectPtr object = MakeObject(id);
        object->AddBool("trailer", true);
        object->AddULong("tractorid", tractor);
        object->AddVec3("dimension", Vec3f(40, 20, 20));
        object->AddVec3("translation", Vec3f(0, 0, 0));
        object->AddVec3("rotation", Vec3f(0, 0, 0));
        object->AddFloat("mountedvelocity", 0.0f);
        object->AddAnimCode("animation", 110);
        Linkable(object);
        return object;
    };
    GameObjectPtr first = car(61, 60);
    GameObjectPtr second = car(62, 61);
    engine->AddFloat("mountedvelocity", 12.0f);
    *engine->AnimCodeAt(ANIMATION) = 114;
    TrailerAiController trailers;
    trailers.UpdateObject(first);
    trailers.UpdateObject(second);
    // First car: gap 30 + lead 20 behind the engine, 80 long; the second one gap further.
    EXPECT_NEAR(first->Vec3At(FRONTTRANSLATION)->x, 950.0f, 1e-3f);
    EXPECT_NEAR(first->Vec3At(BACKTRANSLATION)->x, 870.0f, 1e-3f);
    EXPECT_NEAR(first->Vec3At(TRANSLATION)->x, 910.0f, 1e-3f);
    EXPECT_NEAR(second->Vec3At(FRONTTRANSLATION)->x, 840.0f, 1e-3f);
    EXPECT_EQ(*second->ULongAt(FRONTINTERACTOR), line[8]->GetId());
    EXPECT_EQ(*second->AnimCodeAt(ANIMATION), 114);
    EXPECT_EQ(*second->FloatAt(MOUNTEDVELOCITY), 12.0f);
    EXPECT_NEAR(first->Vec3At(ROTATION)->z, 0.0f, 1e-5f);
    // Standing on the station's piece links the car to the station; moving on unlinks it.
    EXPECT_EQ(FindLinkedObjectWithFlag(second, BUILDING, 0), 90u);
    EXPECT_EQ(FindLinkedObjectWithFlag(first, BUILDING, 0), 0u);
    *engine->Vec3At(BACKTRANSLATION) = Vec3f(1500, 0, 0);
    *engine->ULongAt(BACKINTERACTOR) = line[15]->GetId();
    trailers.UpdateObject(second);
    EXPECT_EQ(FindLinkedObjectWithFlag(second, BUILDING, 0), 0u);

    // Running off the start of the track keeps the car where it was.
    *engine->Vec3At(BACKTRANSLATION) = Vec3f(60, 0, 0);
    *engine->ULongAt(BACKINTERACTOR) = line[0]->GetId();
    const Vec3f before = *second->Vec3At(TRANSLATION);
    trailers.UpdateObject(second);
    EXPECT_EQ(*second->Vec3At(TRANSLATION), before);

    // A road train's cars are left alone.
    *engine->BoolAt(RAILVEHICLE) = false;
    *engine->Vec3At(BACKTRANSLATION) = Vec3f(1000, 0, 0);
    *engine->ULongAt(BACKINTERACTOR) = line[10]->GetId();
    trailers.UpdateObject(first);
    EXPECT_NEAR(first->Vec3At(TRANSLATION)->x, 910.0f, 1e-3f);
    *engine->BoolAt(RAILVEHICLE) = true;

    // Tractors that run in a circle end the search.
    *first->ULongAt(TRACTORID) = 62;
    std::int32_t between = -1;
    EXPECT_FALSE(TrailerAiController::FindEngine(second, between));
    trailers.UpdateObject(second);
    EXPECT_NEAR(ArcCosF(2.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(ArcCosF(0.0f), std::acos(0.0f), 1e-6f);
}

TEST_F(RailStationTest, RailEndsAndPillarsFollowTheTrackEnds)
{
    // Every piece is made first: the companions made on the way take the next free ids.
    GameObjectPtr single = Piece(1010, Vec3f(0, 0, 100), Vec3f(100, 0, 100));
    GameObjectPtr next = Piece(1011, Vec3f(100, 0, 100), Vec3f(200, 0, 100));
    const Track line = Line(1020, 3, 100.0f);
    GameObjectPtr fixedPiece = Piece(1030, Vec3f(0, 50, 0), Vec3f(100, 50, 0));
    GameObjectPtr loosePiece = Piece(1031, Vec3f(0, 50, 0), Vec3f(100, 50, 0));

    // A single piece built alone: a rail end and a pillar at its front, nothing at its back.
    single->AddString("railpillarname", "pillar");
    railends::UpdateRailEndsOfChain({1010});
    ASSERT_NE(RailEnd(single, 1), 0u);
    ASSERT_NE(Pillar(single, 1), 0u);
    EXPECT_EQ(RailEnd(single, 0), 0u);
    EXPECT_EQ(*Of(RailEnd(single, 1))->Vec3At(TRANSLATION), Vec3f(100, 0, 100));
    EXPECT_EQ(*Of(Pillar(single, 1))->Vec3At(TRANSLATION), Vec3f(100, 0, 95));

    // Joined at the front: the old front rail end moves to the new piece.
    const std::uint32_t oldEnd = RailEnd(single, 1);
    Chain(single, next);
    railends::ConnectRails(single, next);
    EXPECT_EQ(RailEnd(single, 1), 0u);
    EXPECT_EQ(RailEnd(next, 1), oldEnd);
    EXPECT_EQ(*Of(oldEnd)->Vec3At(TRANSLATION), Vec3f(200, 0, 100));

    // Destroying a middle piece gives both neighbours a rail end on the side that lost its link.
    for (const GameObjectPtr& piece : line)
    {
        railends::UpdateRailEndsFromLinks(piece);
    }
    EXPECT_NE(RailEnd(line[0], 0), 0u);
    EXPECT_EQ(RailEnd(line[0], 1), 0u);
    EXPECT_EQ(RailEnd(line[2], 0), 0u);
    railends::DetachRailPiece(line[1]);
    EXPECT_NE(RailEnd(line[0], 1), 0u);
    EXPECT_NE(RailEnd(line[2], 0), 0u);

    // A pillar at a connected front survives only on a ground-fixed piece.
    for (const bool fixed : {true, false})
    {
        GameObjectPtr piece = fixed ? fixedPiece : loosePiece;
        piece->AddString("railpillarname", "pillar");
        piece->AddBool("groundfixed", fixed);
        railends::UpdateRailEnds(piece, false, true);
        ASSERT_NE(Pillar(piece, 1), 0u);
        railends::UpdateRailEnds(piece, true, true);
        EXPECT_EQ(Pillar(piece, 1) != 0, fixed);
        EXPECT_EQ(RailEnd(piece, 1), 0u);
    }
}
} // namespace railstation
