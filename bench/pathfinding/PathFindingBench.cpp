// A ground of 16 x 16 tiles (the level mesh: 160 x 160 squares of 160 units), about 3000 small
// environment agents along rivers and the border, 500 rotated obstacles and 300 moving agents;
// shortest paths, point and line collision tests and agent moves.
#include "base/collision/cPartitionedSquare.h"
#include "base/collision/cPathQueryCallBack.h"
#include "platform/pathfinding/PathFindingModule.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <set>
#include <time.h>
#include <vector>

namespace
{
// Times path searches, collision tests and agent moves against one large world that is built on
// first use and then shared by all the benchmarks. Building goes in a fixed order: mesh, shapes,
// environment agents, obstacles, movers and last the free spots, since the later steps test
// against what the earlier ones placed. Environment and obstacles reach the searches through a
// group attached to the query context, while movers sit in the context itself. As the world
// outlives each run, a benchmark that moves agents changes what later ones measure unless it puts
// them back.
constexpr int kExtent = 25600;
constexpr int kGridCell = 200;

// The corners lie at 4 and 9 tenths of the radius: radius 20 gives q = 2 and a first corner (8,
// 18), about 19.7 from the centre. The division drops the remainder, so radius 25 would give the
// same shape as 20, and one below 10 would collapse to a point.
iAgentShape* Octagon(iPathLibrary* root, int radius)
{
    const int q = radius / 10;
    const std::int32_t outline[16] = {4 * q,  9 * q,  9 * q,  4 * q,  9 * q,  -4 * q, 4 * q,  -9 * q,
                                      -4 * q, -9 * q, -9 * q, -4 * q, -9 * q, 4 * q,  -4 * q, 9 * q};
    return root->newShape(8, outline);
}

// Turns a rectangle of half sizes c and d and cuts the corners to whole units: c = 100, d = 50 and
// angle 0.5 take the corner (100, 50) to (111, -4). Cutting can spoil the outline, so it is
// checked first and the result may be null, which the caller has to handle.
iAgentShape* Box(iPathLibrary* root, int c, int d, double angle)
{
    const double cs = std::cos(angle);
    const double sn = std::sin(angle);
    const int corners[4][2] = {{c, d}, {c, -d}, {-c, -d}, {-c, d}};
    std::int32_t outline[8];
    for (int i = 0; i < 4; ++i)
    {
        outline[2 * i] = std::int32_t(cs * corners[i][0] + sn * corners[i][1]);
        outline[2 * i + 1] = std::int32_t(-sn * corners[i][0] + cs * corners[i][1]);
    }
    return root->isValidOutline(4, outline) ? root->newShape(4, outline) : nullptr;
}

struct World
{
    World()
    {
        RegisterPathFindingModule();
        root = PathFindingEntryPoint(nullptr);
        root->releaseEverything();
        const cPartitionedSquare square(0, 0, 160, 160);
        const iFaceVertexMesh* meshes[] = {&square};
        // Name and value pairs, ended by a null pointer.
        const char* const options[] = {"allowCollisionWithoutPreprocess", "true", "useIdentityMapping", "true",
                                       nullptr};
        mesh = root->buildMeshFromFaces(meshes, 1, options);
        walker = Octagon(root, 20);
        mover = Octagon(root, 30);
        // Preprocessing is done for the walker, which the path searches use, and the mover, which
        // the collision tests use; the other shapes are only placed as things in the way.
        for (iAgentShape* s : {walker, mover})
        {
            mesh->prepareCollision(s, nullptr);
            mesh->preparePaths(s, nullptr);
        }
        // 200 / 2 - 1 = 99, so a square is 198 wide on a grid of 200 and neighbouring agents keep
        // a gap of 2 units.
        const std::int32_t h = kGridCell / 2 - 1;
        const std::int32_t cellSquare[8] = {h, h, h, -h, -h, -h, -h, h};
        environment = root->newShape(4, cellSquare);
        group = mesh->createObstacleGroup();
        context = mesh->newContext();
        // Group members come into play through this attachment, so agents inserted into the group
        // further down need no insertion into the context.
        context->attachGroup(group);
        // The fixed seed repeats the layout from run to run with the same build. The standard
        // leaves the distributions' algorithms open, so another standard library may lay out a
        // different world.
        std::mt19937 rng(2024);
        // The border and winding rivers of environment agents on grid points.
        std::set<std::pair<int, int>> cells;
        const int n = kExtent / kGridCell; // 128 cells per side
        for (int i = 0; i < n; ++i)
        {
            // The four sides share their corners, which makes 4 * 128 - 4 = 508 distinct border
            // cells; the rivers supply the other 2,492.
            cells.insert({i, 0});
            cells.insert({i, n - 1});
            cells.insert({0, i});
            cells.insert({n - 1, i});
        }
        std::uniform_int_distribution<int> cell(4, n - 5);
        std::uniform_int_distribution<int> turn(0, 3);
        while (cells.size() < 3000)
        {
            int c = cell(rng);
            int r = cell(rng);
            int dir = turn(rng);
            for (int step = 0; step < 40 && cells.size() < 3000; ++step)
            {
                cells.insert({c, r});
                // One step in four draws a direction anew, and the draw may repeat the old one, so
                // rivers run mostly straight.
                if (turn(rng) == 0)
                {
                    dir = turn(rng);
                }
                // Directions 0 and 1 step along c, 2 and 3 along r. The clamp to 1 to 126 keeps
                // rivers off the border cells 0 and 127.
                c = std::clamp(c + (dir == 0) - (dir == 1), 1, n - 2);
                r = std::clamp(r + (dir == 2) - (dir == 3), 1, n - 2);
            }
        }
        for (const auto& [c, r] : cells)
        {
            // The 100 added is half a cell and puts the agent in the middle: cell 3 is centred on
            // 700.
            const cPosition at = mesh->positionFor3DPoint(c * kGridCell + 100, r * kGridCell + 100, 10000000);
            group->insertAgent(mesh->placeAgent(environment, at));
        }
        std::uniform_int_distribution<int> coord(300, kExtent - 300);
        std::uniform_int_distribution<int> half(20, 120);
        std::uniform_real_distribution<double> angle(0.0, 6.283);
        while (obstacles.size() < 500)
        {
            iAgentShape* shape = Box(root, half(rng), half(rng), angle(rng));
            // An outline that was turned down is simply drawn again, so the loop still ends with
            // exactly 500 boxes.
            if (!shape)
            {
                continue;
            }
            iAgent* agent = mesh->placeAgent(shape, mesh->positionFor3DPoint(coord(rng), coord(rng), 10000000));
            shape->release();
            group->insertAgent(agent);
            obstacles.push_back(agent);
        }
        while (movers.size() < 300)
        {
            const cPosition at = mesh->positionFor3DPoint(coord(rng), coord(rng), 10000000);
            // Each mover is inserted as soon as it is placed, so this test keeps it clear of
            // earlier movers as well as of the group. The boxes above are placed without such a
            // test and may overlap.
            if (mesh->testPointCollision(mover, context, at))
            {
                continue;
            }
            iAgent* agent = mesh->placeAgent(mover, at);
            context->insertAgent(agent);
            movers.push_back(agent);
        }
        // Free spots to walk between.
        while (spots.size() < 400)
        {
            const cPosition at = mesh->positionFor3DPoint(coord(rng), coord(rng), 10000000);
            // Tested with the walker's shape after everything else stands, so both ends of every
            // trip are free for the agent that walks it.
            if (!mesh->testPointCollision(walker, context, at))
            {
                spots.push_back(at);
            }
        }
    }

    iPathLibrary* root = nullptr;
    iMesh* mesh = nullptr;
    iAgentShape* walker = nullptr;
    iAgentShape* mover = nullptr;
    iAgentShape* environment = nullptr;
    iObstacleGroup* group = nullptr;
    iQueryContext* context = nullptr;
    // The 500 boxes only, without the environment agents; RunPaths picks the member it shifts from
    // here.
    std::vector<iAgent*> obstacles;
    std::vector<iAgent*> movers;
    std::vector<cPosition> spots;
};

// The thread's own processor time: on a shared machine the wall clock of one short trip mostly
// measures how long the thread waited for a core.
double ThreadMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

World& TheWorld()
{
    // Built on the first call. The benchmarks call this ahead of their timed loop, so the building
    // does not count in their times.
    static World world;
    return world;
}

// Pairs of spots no further apart than maxDistance (0: any).
std::vector<std::pair<cPosition, cPosition>> Trips(const World& world, double maxDistance)
{
    std::vector<std::pair<cPosition, cPosition>> trips;
    // Each spot is paired with the first later one in range, and a spot without one is skipped.
    // Without a limit the pairs are 0-1, 1-2 and so on up to 200; with a limit there may be fewer.
    // The distance is the straight line, so the path itself can be longer.
    for (std::size_t i = 0; i < world.spots.size() && trips.size() < 200; ++i)
    {
        for (std::size_t j = i + 1; j < world.spots.size(); ++j)
        {
            const cPosition a = world.spots[i];
            const cPosition b = world.spots[j];
            if (maxDistance <= 0 || std::hypot(a.x - b.x, a.y - b.y) <= maxDistance)
            {
                trips.emplace_back(a, b);
                break;
            }
        }
    }
    return trips;
}

// `changeGroup`: before each search one obstacle of the group steps aside and stays there, so every
// search meets a member moved since the last one, and what the group keeps for its searches has to
// follow. (A member that stepped aside and back between two searches would leave nothing to
// follow.) They all step back when the run is over.
void RunPaths(benchmark::State& state, double maxDistance, bool gameCallback, bool changeGroup = false)
{
    World& world = TheWorld();
    const auto trips = Trips(world, maxDistance);
    std::vector<std::pair<iAgent*, cPosition>> moved;
    std::vector<double> times;
    std::vector<double> cpuTimes;
    std::size_t i = 0;
    double points = 0;
    // The summed length shows at a glance whether a change altered any path.
    double length = 0;
    cPathQueryCallBack callback;
    callback.frequency = 5;
    for (auto _ : state)
    {
        // The remainder needs at least one trip, so a distance limit that no pair meets must not
        // be used.
        const auto& [from, to] = trips[i++ % trips.size()];
        // Set anew for each search, because one callback object serves the whole run.
        callback.countdown = 10;
        if (changeGroup)
        {
            // The index has just been advanced, so the first search shifts obstacle 1. With 200
            // iterations and 500 obstacles no box moves twice.
            iAgent* agent = world.obstacles[i % world.obstacles.size()];
            const cPosition at = agent->getPosition();
            moved.emplace_back(agent, at);
            agent->moveTo(world.mesh->positionFor3DPoint(at.x + 40, at.y, 10000000));
        }
        // The clocks start after the obstacle has moved, so the median and p90 figures cover the
        // search alone, while the benchmark's own time includes the move.
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadMicroseconds();
        iMeshPath* path =
            world.mesh->findShortestPath(world.walker, world.context, from, to, gameCallback ? &callback : nullptr);
        cpuTimes.push_back(ThreadMicroseconds() - cpuStart);
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        // A search can return no path; it then adds nothing to points and length but its time
        // still counts.
        points += path ? path->size() : 0;
        length += path ? path->pathLength() : 0;
        benchmark::DoNotOptimize(path);
        if (path)
        {
            path->release();
        }
    }
    // Undone from the last move to the first: a box shifted twice, from x to x + 40 to x + 80, is
    // set to x + 40 and then to x, where it began.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
    {
        it->first->moveTo(it->second);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_us"] = times[times.size() / 2];
    // With 200 sorted samples the median is entry 100 and this is entry 180.
    state.counters["p90_us"] = times[times.size() * 9 / 10];
    std::sort(cpuTimes.begin(), cpuTimes.end());
    state.counters["cpu_median_us"] = cpuTimes[cpuTimes.size() / 2];
    state.counters["cpu_p90_us"] = cpuTimes[cpuTimes.size() * 9 / 10];
    state.counters["points"] = benchmark::Counter(points, benchmark::Counter::kAvgIterations);
    state.counters["length"] = benchmark::Counter(length, benchmark::Counter::kAvgIterations);
}

void BM_ShortestPathLocal(benchmark::State& state)
{
    RunPaths(state, 2000.0, false);
}
// A fixed iteration count makes the runs cover the same trips each time, which keeps the averaged
// points and length comparable.
BENCHMARK(BM_ShortestPathLocal)->Unit(benchmark::kMicrosecond)->Iterations(400);

void BM_ShortestPathAnywhere(benchmark::State& state)
{
    RunPaths(state, 0.0, false);
}
BENCHMARK(BM_ShortestPathAnywhere)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_ShortestPathAnywhereAfterGroupChange(benchmark::State& state)
{
    RunPaths(state, 0.0, false, true);
}
BENCHMARK(BM_ShortestPathAnywhereAfterGroupChange)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_ShortestPathGameBudget(benchmark::State& state)
{
    RunPaths(state, 0.0, true);
}
// 400 iterations go through the 200 unlimited trips twice, the same trips as in
// BM_ShortestPathAnywhere but with the callback passed in.
BENCHMARK(BM_ShortestPathGameBudget)->Unit(benchmark::kMicrosecond)->Iterations(400);

void BM_PointCollision(benchmark::State& state)
{
    World& world = TheWorld();
    std::size_t i = 0;
    for (auto _ : state)
    {
        iAgent* agent = world.movers[i % world.movers.size()];
        // The spots were found free for the walker of radius 20, while the movers have radius 30,
        // so a test here may well report a collision. With 300 movers and 400 spots the pairs
        // repeat after 1,200 iterations.
        benchmark::DoNotOptimize(agent->testCollisionAt(world.context, world.spots[i++ % world.spots.size()]));
    }
}
BENCHMARK(BM_PointCollision);

void BM_LineCollision(benchmark::State& state)
{
    World& world = TheWorld();
    std::size_t i = 0;
    for (auto _ : state)
    {
        iAgent* agent = world.movers[i++ % world.movers.size()];
        const cPosition at = agent->getPosition();
        // A short move of about 47 units; finding the target position on the mesh is part of the
        // measured time.
        const cPosition to = world.mesh->positionFor3DPoint(at.x + 40, at.y - 25, 10000000);
        benchmark::DoNotOptimize(agent->testCollisionTo(world.context, to));
    }
}
BENCHMARK(BM_LineCollision);

void BM_FirstCollision(benchmark::State& state)
{
    World& world = TheWorld();
    std::size_t i = 0;
    std::int32_t cell = 0;
    for (auto _ : state)
    {
        iAgent* agent = world.movers[i++ % world.movers.size()];
        const cPosition at = agent->getPosition();
        iCollisionHit* hit = agent->firstCollisionTo(world.context, at.x - 30, at.y + 35, cell);
        // No hit object comes back when the way is free; one that does must be released here.
        if (hit)
        {
            hit->release();
        }
    }
}
BENCHMARK(BM_FirstCollision);

// A move aimed far off the mesh (a broken move target): the line runs to the coordinate limit, and
// its cost must stay that of the agents near it, not of every cell it crosses.
void BM_FirstCollisionFarOff(benchmark::State& state)
{
    World& world = TheWorld();
    std::size_t i = 0;
    std::int32_t cell = 0;
    for (auto _ : state)
    {
        iAgent* agent = world.movers[i++ % world.movers.size()];
        // Both signs fit in 32 bits, whose limit is 2,147,483,647. Successive calls alternate
        // between two opposite far corners.
        const std::int32_t far = (i & 1) ? 2000000000 : -2000000000;
        iCollisionHit* hit = agent->firstCollisionTo(world.context, far, -far, cell);
        if (hit)
        {
            hit->release();
        }
    }
}
BENCHMARK(BM_FirstCollisionFarOff)->Unit(benchmark::kMicrosecond);

// The moves are not taken back. Being registered last, this benchmark leaves the earlier ones to
// run with the movers where the world placed them.
void BM_MoveAgent(benchmark::State& state)
{
    World& world = TheWorld();
    std::size_t i = 0;
    for (auto _ : state)
    {
        iAgent* agent = world.movers[i++ % world.movers.size()];
        cPosition at = agent->getPosition();
        const int step = (i & 1) ? 3 : -3;
        at = world.mesh->positionFor3DPoint(at.x + step, at.y + step, 10000000);
        agent->moveTo(at);
    }
}
BENCHMARK(BM_MoveAgent);
} // namespace
