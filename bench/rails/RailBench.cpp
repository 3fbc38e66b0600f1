// Rail rides on the collision system's benchmark location: a closed track of 2,000 pieces (100
// units each) with 50 trains of three cars (an engine and two trailers) running on it, 4,000 units
// apart. One AI step of the rail vehicles and their cars, the free-track test of one train, and a
// walk over the whole track.
#include "bench/collisionsystem/CollisionBenchScene.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "game/ai/RailAIController.h"
#include "game/ai/RailHomeController.h"
#include "game/ai/TrailerAiController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>
#include <vector>

namespace
{
using namespace collisionbench;

// RailWorld builds a ring of straight rail pieces, puts trains on it at even distances and hangs a
// chain of cars on each train. Rails() builds this world once, and all three benchmarks share it,
// so the steps run by one benchmark decide where the trains stand in the next. Step moves the
// trains first and the cars after them. The counters report whether the scene was in the intended
// state while it was timed.
constexpr int kPieces = 2000;
constexpr int kTrains = 50;
constexpr int kCarsBehind = 2;
constexpr float kPieceLength = 100.0f;

GameObjectPtr MakeRailObject(const wchar_t* name)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, name, L"bench", 0);
    // Both lists are added empty before the object is first passed to LinkObjectPtrs.
    object->AddULongList("linkedobjects", {});
    object->AddBoolList("linkeddirections", {});
    return object;
}

struct RailWorld
{
    RailWorld()
    {
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        World();
        // The radius follows from the circumference: 2,000 pieces of 100 units make 200,000, so it
        // is about 31,831.
        const float radius = kPieceLength * kPieces / (2.0f * std::numbers::pi_v<float>);
        const auto at = [radius](int i)
        {
            const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kPieces;
            return Vec3f(radius * std::cos(angle), radius * std::sin(angle), 0.0f);
        };
        for (int i = 0; i < kPieces; ++i)
        {
            GameObjectPtr piece = MakeRailObject(L"rail");
            const Vec3f back = at(i);
            // For the last piece this is at(2000), a full turn, which falls on at(0) but for float
            // rounding, so the ring closes.
            const Vec3f front = at(i + 1);
            const Vec3f along = front - back;
            piece->AddBool("jamblessrail", true);
            piece->AddVec3("backtranslation", back);
            piece->AddVec3("fronttranslation", front);
            piece->AddVec3("translation", (front + back) * 0.5f);
            // The heading is counted against the usual sense of rotation: heading h points along
            // (cos h, -sin h). A piece running along +y gets -pi/2, and -sin(-pi/2) gives +1
            // again. The offset of the trains below uses the same rule.
            piece->AddVec3("rotation", Vec3f(0.0f, 0.0f, std::atan2(-along.y, along.x)));
            // The dimension holds half extents: a piece about 100 long gets about 50.
            piece->AddVec3("dimension", Vec3f(along.Length() * 0.5f, 10.0f, 5.0f));
            piece->AddULong("railvehicleid", 0);
            if (!pieces.empty())
            {
                LinkObjectPtrs(piece, pieces.back());
            }
            pieces.push_back(piece);
        }
        // The loop links each piece to the one before it; this last link joins both ends, so the
        // track has no open end.
        LinkObjectPtrs(pieces.front(), pieces.back());
        for (int t = 0; t < kTrains; ++t)
        {
            // 2000 / 50 gives 40 pieces between trains, so they start on pieces 10, 50, 90 and so
            // on up to 1970, within the vector.
            const GameObjectPtr& piece = pieces[static_cast<std::size_t>(t * (kPieces / kTrains) + 10)];
            const Vec3f middle = *piece->Vec3At(TRANSLATION);
            const float heading = piece->Vec3At(ROTATION)->z;
            // 40 units is the train's half length. Its ends lie 40 from the middle of a piece that
            // reaches 50 each way, so front and back stand on the same piece and both interactors
            // get its id.
            const Vec3f offset = Vec3f(std::cos(heading), -std::sin(heading), 0.0f) * 40.0f;
            GameObjectPtr train = MakeRailObject(L"train");
            train->AddBool("vehicle", true);
            train->AddBool("railvehicle", true);
            train->AddBool("active", true);
            train->AddVec3("translation", middle);
            train->AddVec3("rotation", Vec3f(0.0f, 0.0f, heading));
            train->AddVec3("dimension", Vec3f(40.0f, 15.0f, 20.0f));
            train->AddVec3("standspace", Vec3f(80.0f, 0.0f, 0.0f));
            train->AddVec3("fronttranslation", middle + offset);
            train->AddVec3("backtranslation", middle - offset);
            train->AddULong("frontinteractor", piece->GetId());
            train->AddULong("backinteractor", piece->GetId());
            train->AddULong("railvehicleid", 0);
            train->AddLong("movestate", 2);
            train->AddVec3("movetranslation", Vec3f(300.0f, 0.0f, 0.0f));
            train->AddFloat("movetime", 0.0f);
            train->AddAnimCode("animation", 114);
            train->AddAnimCode("targetanim", 114);
            for (const char* name :
                 {"mountedvelocity", "mountedacceleration", "maxmountedvelocity", "maxmountedacceleration"})
            {
                train->AddFloat(name, 0.0f);
            }
            trains.push_back(train);
            // The tractor id moves down the chain: the first car gets the train's id, the second
            // the first car's. The object links differ, as each car is linked to the train itself.
            std::uint32_t tractor = train->GetId();
            for (int c = 0; c < kCarsBehind; ++c)
            {
                GameObjectPtr car = MakeRailObject(L"car");
                car->AddBool("trailer", true);
                car->AddULong("tractorid", tractor);
                car->AddVec3("dimension", Vec3f(40.0f, 15.0f, 20.0f));
                // The cars start in the middle of their train and are not yet in line behind it;
                // the step at the end of the constructor is there to place them.
                car->AddVec3("translation", middle);
                car->AddVec3("rotation", Vec3f());
                car->AddFloat("mountedvelocity", 0.0f);
                car->AddAnimCode("animation", 114);
                LinkObjectPtrs(train, car);
                tractor = car->GetId();
                cars.push_back(car);
            }
        }
        // Settle: every car finds its place once.
        Step();
    }
    void Step()
    {
        // The trains move before the cars, so a car is updated after the train that pulls it. The
        // cars vector keeps the order of each chain, so the first car also comes before the
        // second.
        for (const GameObjectPtr& train : trains)
        {
            rail.UpdateObject(train);
        }
        for (const GameObjectPtr& car : cars)
        {
            trailers.UpdateObject(car);
        }
    }
    std::vector<GameObjectPtr> pieces;
    std::vector<GameObjectPtr> trains;
    std::vector<GameObjectPtr> cars;
    RailAIController rail;
    TrailerAiController trailers;
};

RailWorld& Rails()
{
    // Built on the first call and kept until the program ends. The benchmarks call Rails() ahead
    // of their loops, so the building is not timed.
    static RailWorld world;
    return world;
}

void BM_RailStepFiftyTrains(benchmark::State& state)
{
    RailWorld& world = Rails();
    for (auto _ : state)
    {
        world.Step();
    }
    benchmark::DoNotOptimize(world.trains.front()->Vec3At(TRANSLATION));
    // Counts the trains that still have a forward speed after the last step; a value below 50
    // means that part of the trains stood still.
    state.counters["running"] =
        static_cast<double>(std::count_if(world.trains.begin(), world.trains.end(),
                                          [](const GameObjectPtr& t) { return t->Vec3At(MOVETRANSLATION)->x > 0.0f; }));
}
BENCHMARK(BM_RailStepFiftyTrains)->Unit(benchmark::kMillisecond);

void BM_IsTrackAheadFree(benchmark::State& state)
{
    RailWorld& world = Rails();
    const GameObjectPtr& train = world.trains.front();
    bool free = false;
    for (auto _ : state)
    {
        free = RailAIController::IsTrackAheadFree(train, true);
        benchmark::DoNotOptimize(free);
    }
    state.counters["free"] = free ? 1.0 : 0.0;
}
BENCHMARK(BM_IsTrackAheadFree)->Unit(benchmark::kMicrosecond);

void BM_WalkTrackTwoThousandPieces(benchmark::State& state)
{
    RailWorld& world = Rails();
    std::set<std::uint32_t> pieces;
    std::set<std::uint32_t> stations;
    float length = 0.0f;
    for (auto _ : state)
    {
        // Both sets are emptied each round, so that every walk starts with no piece recorded.
        // Filling them again is part of the time.
        pieces.clear();
        stations.clear();
        RailHomeController::WalkTrack(world.pieces.front(), pieces, stations, length);
        benchmark::DoNotOptimize(length);
    }
    // The size after the last walk, 2,000 when it went right round the ring.
    state.counters["pieces"] = static_cast<double>(pieces.size());
}
BENCHMARK(BM_WalkTrackTwoThousandPieces)->Unit(benchmark::kMillisecond);
} // namespace
