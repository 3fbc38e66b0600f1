// The navigation's requests and queries on the collision system's benchmark location (500
// obstacles, 300 scanning actors): a path request to random places, going to a bench usable from
// four sides, the animation test at random places, the quick reachability test, and the
// synchronisation of one changed heading while a recording runs.
#include "bench/collisionsystem/CollisionBenchScene.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/NetStream.h"
#include "base/Network/RecordSystem.h"
#include "base/utils/BitStream.h"
#include "game/ai/NavigationController.h"
#include "game/objects/AppGameObject.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
using namespace collisionbench;
using Nav = NavigationController;

// Walkers with the game's navigation variables among the scene's actors, and a bench.
struct Walkers
{
    // The scene and the animation code tables are set up before the first actor is made, because
    // the loop below already draws places from the scene and gives its walkers an animation code.
    Walkers()
    {
        TheScene();
        AnimCodes::InitializeTables();
        BenchWorld& world = World();
        // One fixed seed serves both the walkers and the search for the bench's seat. Changing the
        // number of walkers therefore also changes which seats are tried.
        std::mt19937 random(31);
        for (int i = 0; i < 64; ++i)
        {
            GameObjectPtr walker = world.MakeActor(0.0f, 0.0f);
            // The drawn place is stored twice, as position and as translation with the same x and
            // y, and before the walker is handed to the collision system.
            const cPosition at = TheScene().RandomTarget(random);
            *walker->PositionAt(Scene::KeyOf("position")) = at;
            *walker->Vec3At(Scene::KeyOf("translation")) =
                Vec3f(static_cast<float>(at.x), static_cast<float>(at.y), 0.0f);
            *walker->StringAt(Scene::KeyOf("collisiontype")) = "visitor";
            walker->AddAnimCode("animation", 110);
            AppGameObject::RegisterVariables(walker.Get());
            world.collision->AddGameObject(walker);
            walkers.push_back(walker);
        }
        bench = world.MakeActor(0.0f, 0.0f);
        *bench->BoolAt(Scene::KeyOf("actor")) = false;
        *bench->Vec3At(Scene::KeyOf("dimension")) = Vec3f(40.0f, 120.0f, 50.0f);
        // One flag for each of the four sides that AllSidesFree then tries by the numbers 0 to 3.
        for (const char* side : {"interactorfront", "interactorright", "interactorback", "interactorleft"})
        {
            bench->AddBool(side, true);
        }
        // This changes the shared collision system rather than the crowd, so the setting outlasts
        // the constructor and holds for the benchmarks that follow.
        world.collision->QueryCallBack().budget = -1;
        // A place where all four sides are free and reachable (not at a shore or a rock face).
        for (int attempt = 0; attempt < 200; ++attempt)
        {
            // The seat is written into the bench before it is tested, because AllSidesFree and
            // NearBench read the place from there. If none of the 200 seats passes, the bench
            // stays at the last one tried.
            const cPosition seat = TheScene().RandomTarget(random);
            *bench->PositionAt(POSITION) = seat;
            *bench->Vec3At(TRANSLATION) = Vec3f(static_cast<float>(seat.x), static_cast<float>(seat.y), 0.0f);
            if (AllSidesFree())
            {
                break;
            }
        }
    }

    // A side counts as free when the nearest walker gets a place and heading for it, can play the
    // animation there and has a path to it. The first side that fails ends the test.
    bool AllSidesFree() const
    {
        CollisionSystemImpl* collision = World().collision;
        // The walker is looked up again on each call, since the bench has moved since the last
        // one.
        const GameObjectPtr& walker = NearBench();
        for (std::int32_t side = 0; side < 4; ++side)
        {
            cPosition place;
            float heading = 0.0f;
            float length = 0.0f;
            // The order of the three tests matters: the first fills in place and heading, which
            // the other two take as input.
            if (!collision->ComputeInteractionPosition(place, heading, walker, bench, side, 1, 0) ||
                !Nav::CanPlayAnimationAt(walker, place, bench, 129, true, heading) ||
                !collision->GetPathLengthTo("visitor", place, walker, length))
            {
                return false;
            }
        }
        return true;
    }

    // A walker within reach of the bench (the nearest of the walkers).
    const GameObjectPtr& NearBench() const
    {
        // Needs the bench and at least one walker to exist; the constructor makes both before its
        // first call. Index 0 is the answer until a nearer walker is found.
        std::size_t best = 0;
        double bestDistance = 1e30;
        const cPosition seat = *bench->PositionAt(POSITION);
        for (std::size_t i = 0; i < walkers.size(); ++i)
        {
            const cPosition at = *walkers[i]->PositionAt(POSITION);
            const double dx = at.x - seat.x;
            const double dy = at.y - seat.y;
            // Squared distances are compared, which gives the same order without a root: offsets
            // of 3 and 4 count as 25. With equal distances the earlier walker stays chosen.
            if (dx * dx + dy * dy < bestDistance)
            {
                bestDistance = dx * dx + dy * dy;
                best = i;
            }
        }
        // The reference points into the vector, so it holds as long as no walker is added or
        // removed. After the constructor nothing here does either.
        return walkers[best];
    }

    std::vector<GameObjectPtr> walkers;
    GameObjectPtr bench;
};

// The crowd is built on the first call and shared by the benchmarks in this file, so walkers keep
// the state an earlier benchmark left them in.
Walkers& TheWalkers()
{
    static Walkers walkers;
    return walkers;
}

void BM_GoTo(benchmark::State& state)
{
    Walkers& crowd = TheWalkers();
    // The seed is set anew on each run of the function, so repetitions draw the same sequence of
    // targets.
    std::mt19937 random(5);
    std::size_t index = 0;
    std::int64_t planned = 0;
    for (auto _ : state)
    {
        // Walkers take turns: with 64 of them, round 64 comes back to walker 0.
        const GameObjectPtr& walker = crowd.walkers[index++ % crowd.walkers.size()];
        planned += Nav::GoTo(walker, TheScene().RandomTarget(random), -1.0f, 110, nullptr, -1, false) ? 1 : 0;
    }
    // Averaged over the iterations, the counter is the share of requests that were accepted: 3 out
    // of 4 shows as 0.75.
    state.counters["planned"] = benchmark::Counter(static_cast<double>(planned), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GoTo)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GoToInteractor(benchmark::State& state)
{
    Walkers& crowd = TheWalkers();
    // Chosen once before the loop, so the search for the nearest walker is not part of the
    // measured time.
    const GameObjectPtr& walker = crowd.NearBench();
    std::int64_t chosen = 0;
    for (auto _ : state)
    {
        chosen += Nav::GoToInteractor(walker, crowd.bench, 129) ? 1 : 0;
    }
    state.counters["chosen"] = benchmark::Counter(static_cast<double>(chosen), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GoToInteractor)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CanPlayAnimationAt(benchmark::State& state)
{
    Walkers& crowd = TheWalkers();
    std::mt19937 random(6);
    std::vector<cPosition> places;
    std::vector<float> headings;
    std::uniform_real_distribution<float> heading(0.0f, 6.28f);
    // Places and headings are drawn beforehand to keep the random numbers out of the measured
    // loop.
    for (int i = 0; i < 256; ++i)
    {
        places.push_back(TheScene().RandomTarget(random));
        headings.push_back(heading(random));
    }
    std::size_t index = 0;
    for (auto _ : state)
    {
        // As 256 is a multiple of 64, a place always meets the same walker: place 70 goes with
        // walker 6.
        const std::size_t i = index++ % places.size();
        benchmark::DoNotOptimize(Nav::CanPlayAnimationAt(crowd.walkers[i % crowd.walkers.size()], places[i],
                                                         crowd.bench, 129, true, headings[i]));
    }
}
BENCHMARK(BM_CanPlayAnimationAt)->Unit(benchmark::kMicrosecond);

void BM_CanReachInteractorQuick(benchmark::State& state)
{
    Walkers& crowd = TheWalkers();
    std::size_t index = 0;
    float length = 0.0f;
    for (auto _ : state)
    {
        // The result is not needed, but it has to count as used or the compiler could drop work
        // whose outcome nobody reads.
        benchmark::DoNotOptimize(
            Nav::CanReachInteractor(crowd.walkers[index++ % crowd.walkers.size()], crowd.bench, 129, length, true));
    }
}
BENCHMARK(BM_CanReachInteractorQuick)->Unit(benchmark::kMicrosecond);

// One changed heading sends the actor's whole place into the recording.
void BM_SyncNavigationVariablesRecording(benchmark::State& state)
{
    Walkers& crowd = TheWalkers();
    NetStream recording(new BitStream(), false, false);
    // The record system is given the address of a local stream, so it must be taken away again
    // before this function returns.
    RECORDSYSTEM()->SetRecordStream(&recording);
    const GameObjectPtr& walker = crowd.walkers[3];
    std::int64_t count = 0;
    for (auto _ : state)
    {
        // The heading is marked as changed in each round, though its value stays the same, so the
        // call below finds a change every time.
        walker->SetVec3Changed(ROTATION);
        Nav::SyncNavigationVariables(walker);
        // Emptying the stream every 4096 rounds keeps its memory bounded however many iterations
        // the library chooses to run.
        if (++count % 4096 == 0)
        {
            recording.bitStream->Clear();
        }
    }
    // Without this the record system would keep a pointer to a stream that is gone once the
    // function ends.
    RECORDSYSTEM()->SetRecordStream(nullptr);
}
BENCHMARK(BM_SyncNavigationVariablesRecording);
} // namespace
