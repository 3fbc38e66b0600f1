// An obstacle group keeps, per moving shape, the corners of its members and what each corner sees,
// and mends that knowledge when members come, go and move. Paths over the mended knowledge must be
// as short as a brute-force search over the changed obstacles finds them, and what a corner or a
// point sees must be what every line tested one by one shows.
#include "PathTestWorld.h"

#include "platform/pathfinding/CornerGraph.h"
#include "platform/pathfinding/ObstacleGroupImpl.h"
#include "platform/pathfinding/ShapeImpl.h"
#include "platform/pathfinding/SightSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>

using namespace pathtest;
using pathfinding::CornerGraph;
using pathfinding::SightSweep;

namespace
{
constexpr int kGraphMeshSize = 2000;

// Rectangles in one obstacle group (and a few agents placed in the context directly) with a
// brute-force oracle over whatever they are now.
class GroupScene
{
public:
    GroupScene()
    {
        mesh = SquareMesh(kGraphMeshSize);
        moving = SquareShape(8);
        mesh->prepareCollision(moving, nullptr);
        mesh->preparePaths(moving, nullptr);
        context = mesh->newContext();
        group = mesh->createObstacleGroup();
        context->attachGroup(group);
        groups.push_back(group);
    }
    ~GroupScene() { Root()->releaseEverything(); }

    iAgent* Add(int x, int y, int hx, int hy, bool inGroup = true)
    {
        const std::int32_t outline[8] = {-hx, -hy, -hx, hy, hx, hy, hx, -hy};
        iAgentShape* shape = Root()->newShape(4, outline);
        iAgent* agent = mesh->placeAgent(shape, At(x, y));
        shape->release(); // the agent keeps it
        if (inGroup)
        {
            group->insertAgent(agent);
        }
        else
        {
            context->insertAgent(agent);
        }
        outlines.push_back({agent, {{-hx, -hy}, {-hx, hy}, {hx, hy}, {hx, -hy}}});
        return agent;
    }
    void Release(iAgent* agent)
    {
        std::erase_if(outlines, [&](const Outline& o) { return o.agent == agent; });
        agent->release();
    }
    cPosition At(int x, int y) const { return mesh->positionFor3DPoint(x, y, 1000); }

    Oracle MakeOracle() const
    {
        std::vector<PlacedObstacle> placed;
        for (const Outline& o : outlines)
        {
            const bool grouped = std::any_of(groups.begin(), groups.end(),
                                             [&](const iObstacleGroup* g) { return g->includes(o.agent); });
            if (grouped || context->includes(o.agent))
            {
                const cPosition at = o.agent->getPosition();
                placed.push_back({o.points, {at.x, at.y}});
            }
        }
        return Oracle(kGraphMeshSize, ShapePoints(moving), placed);
    }

    Vec FreePoint(std::mt19937& rng, const Oracle& oracle) const
    {
        std::uniform_int_distribution<int> coord(0, kGraphMeshSize);
        for (;;)
        {
            const Vec p{coord(rng), coord(rng)};
            if (oracle.PointFree(p))
            {
                return p;
            }
        }
    }

    // Trips between free points: those of the last check whose ends are still free (their
    // corners have looked already), and new ones.
    void ExpectShortest(std::mt19937& rng, const std::string& what)
    {
        const Oracle oracle = MakeOracle();
        std::erase_if(trips, [&](const auto& t) { return !oracle.PointFree(t.first) || !oracle.PointFree(t.second); });
        while (trips.size() < 14)
        {
            trips.emplace_back(FreePoint(rng, oracle), FreePoint(rng, oracle));
        }
        int reached = 0;
        for (const auto& [a, b] : trips)
        {
            const cPosition from = At(int(a.x), int(a.y));
            const cPosition to = At(int(b.x), int(b.y));
            iMeshPath* path = mesh->findShortestPath(moving, context, from, to, nullptr);
            ASSERT_NE(path, nullptr) << what;
            for (int i = 1; i < path->size(); ++i)
            {
                const cPosition p = path->pointAt(i - 1);
                const cPosition q = path->pointAt(i);
                ASSERT_TRUE(oracle.SegmentFree({p.x, p.y}, {q.x, q.y})) << what << ", segment " << i;
            }
            const double best = oracle.ShortestDistance(a, b);
            const cPosition end = path->pointAt(path->size() - 1);
            if (best >= 0.0)
            {
                ++reached;
                EXPECT_TRUE(end.x == to.x && end.y == to.y) << what;
                EXPECT_NEAR(PathLength(path), best, 1e-6)
                    << what << ": " << a.x << "," << a.y << " -> " << b.x << "," << b.y;
            }
            else
            {
                EXPECT_FALSE(end.x == to.x && end.y == to.y) << what;
            }
            path->release();
        }
        EXPECT_GT(reached, 8) << what;
    }

    struct Outline
    {
        iAgent* agent;
        std::vector<Vec> points;
    };
    iMesh* mesh = nullptr;
    iAgentShape* moving = nullptr;
    iQueryContext* context = nullptr;
    iObstacleGroup* group = nullptr;
    std::vector<iObstacleGroup*> groups;
    std::vector<Outline> outlines;
    std::vector<std::pair<Vec, Vec>> trips;
};

// The corners the graph holds, the brute-force way: every live corner whose line from p touches
// both ends' obstacles without cutting into them and is free in the oracle.
std::set<std::uint32_t> SeenByHand(const CornerGraph& graph, const Oracle& oracle, Vec p, std::uint32_t own)
{
    const auto cuts = [](Vec d, Vec at, Vec prev, Vec next)
    {
        const std::int64_t a = Cross(d, prev - at);
        const std::int64_t b = Cross(d, next - at);
        return (a > 0 && b < 0) || (a < 0 && b > 0);
    };
    std::set<std::uint32_t> seen;
    for (std::uint32_t c = 0; c < graph.CornerCount(); ++c)
    {
        if (c == own || !graph.Live(c))
        {
            continue;
        }
        const pathfinding::GraphCorner& corner = graph.Corner(c);
        const Vec d = corner.p - p;
        if (own != CornerGraph::kNoCorner)
        {
            const pathfinding::GraphCorner& from = graph.Corner(own);
            if (cuts(d, p, from.prev, from.next))
            {
                continue;
            }
        }
        if (!cuts(d, corner.p, corner.prev, corner.next) && oracle.SegmentFree(p, corner.p))
        {
            seen.insert(c);
        }
    }
    return seen;
}
// The graph the scene's group holds for its moving shape (made or brought up to date on asking).
CornerGraph& GraphOf(GroupScene& scene)
{
    return pathfinding::AsGroup(scene.group)->GraphFor(*pathfinding::AsShape(scene.moving));
}

// The live corner at p, or kNoCorner.
std::uint32_t CornerAt(const CornerGraph& graph, Vec p)
{
    for (std::uint32_t c = 0; c < graph.CornerCount(); ++c)
    {
        if (graph.Live(c) && graph.Corner(c).p == p)
        {
            return c;
        }
    }
    return CornerGraph::kNoCorner;
}
} // namespace

TEST(CornerGraph, PathsStayShortestAsMembersComeGoAndMove)
{
    GroupScene scene;
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coord(150, kGraphMeshSize - 150);
    std::uniform_int_distribution<int> half(15, 90);
    std::vector<iAgent*> members;
    for (int i = 0; i < 36; ++i)
    {
        members.push_back(scene.Add(coord(rng), coord(rng), half(rng), half(rng)));
    }
    // Two agents straight in the context: the search learns them on its own.
    scene.Add(700, 1300, 40, 25, false);
    scene.Add(1300, 600, 25, 40, false);
    scene.ExpectShortest(rng, "first");

    // A wall across the middle with a gap, its pieces overlapping (corners covered).
    std::vector<iAgent*> wall;
    for (int x = 100; x <= 1900; x += 120)
    {
        if (x != 940)
        {
            wall.push_back(scene.Add(x, 1000, 75, 20));
        }
    }
    scene.ExpectShortest(rng, "wall inserted");

    // The gap closes: a member moves into it, onto the wall's pieces.
    scene.group->getAgent(0)->moveTo(scene.At(940, 1010));
    scene.ExpectShortest(rng, "gap closed by a move");

    // Pieces of the wall go: ways open where the graph saw none.
    for (std::size_t i = 2; i < wall.size(); i += 4)
    {
        scene.group->eraseAgent(wall[i]);
    }
    scene.ExpectShortest(rng, "pieces erased");

    // Members move away from where they covered others, some only a step, one back and forth.
    for (std::size_t i = 1; i < wall.size(); i += 3)
    {
        const cPosition at = wall[i]->getPosition();
        wall[i]->moveTo(scene.At(at.x + 7, at.y + 45));
    }
    const cPosition back = members[5]->getPosition();
    members[5]->moveTo(scene.At(back.x + 300, back.y));
    members[5]->moveTo(back);
    scene.ExpectShortest(rng, "members moved");

    // An erased piece comes back, another member goes for good (its shape goes with it).
    scene.group->insertAgent(wall[2]);
    scene.Release(members[7]);
    scene.ExpectShortest(rng, "piece back, member released");

    // Many changes at once.
    for (std::size_t i = 8; i < 20; ++i)
    {
        const cPosition at = members[i]->getPosition();
        members[i]->moveTo(scene.At(std::clamp(at.x + 61, 100, 1900), std::clamp(at.y - 37, 100, 1900)));
    }
    scene.ExpectShortest(rng, "many moved");
}

// Members that step 40 units at a time and stay (the old and the new place overlapping): one out
// of a gap in a wall and on (a shorter way opens), one into the opening of a pen around the goal
// and back out (the goal is cut off and reachable again).
TEST(CornerGraph, PathsStayShortestAsMembersStepThroughGaps)
{
    GroupScene scene;
    for (int x = 100; x <= 1900; x += 120)
    {
        if (x != 940)
        {
            scene.Add(x, 1000, 75, 20);
        }
    }
    iAgent* plug = scene.Add(940, 1000, 40, 40);
    scene.Add(250, 1500, 20, 150);
    scene.Add(550, 1500, 20, 150);
    scene.Add(400, 1650, 170, 20);
    scene.Add(300, 1350, 70, 20);
    scene.Add(500, 1350, 70, 20);
    iAgent* gate = scene.Add(400, 1170, 30, 20);
    std::mt19937 rng(29);
    const Vec start{1700, 300};
    const Vec goal{400, 1500};
    bool cutOff = false;
    const int gateSteps[] = {40, 40, 40, 40, -40, -40, -40};
    for (const int step : gateSteps)
    {
        const cPosition p = plug->getPosition();
        plug->moveTo(scene.At(p.x + 40, p.y));
        const cPosition g = gate->getPosition();
        gate->moveTo(scene.At(g.x, g.y + step));
        const std::string what = "gate at " + std::to_string(g.y + step);
        scene.ExpectShortest(rng, what);

        const Oracle oracle = scene.MakeOracle();
        iMeshPath* path = scene.mesh->findShortestPath(scene.moving, scene.context, scene.At(1700, 300),
                                                       scene.At(400, 1500), nullptr);
        ASSERT_NE(path, nullptr) << what;
        const cPosition end = path->pointAt(path->size() - 1);
        const double best = oracle.ShortestDistance(start, goal);
        if (best >= 0.0)
        {
            EXPECT_TRUE(end.x == goal.x && end.y == goal.y) << what;
            EXPECT_NEAR(PathLength(path), best, 1e-6) << what;
        }
        else
        {
            cutOff = true;
            EXPECT_FALSE(end.x == goal.x && end.y == goal.y) << what;
            EXPECT_TRUE(oracle.PointFree({end.x, end.y})) << what;
        }
        path->release();
    }
    EXPECT_TRUE(cutOff);
    EXPECT_GE(scene.MakeOracle().ShortestDistance(start, goal), 0.0);
}

TEST(CornerGraph, CornersAndPointsSeeWhatEveryLineShows)
{
    GroupScene scene;
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> coord(150, kGraphMeshSize - 150);
    std::uniform_int_distribution<int> half(10, 70);
    for (int i = 0; i < 45; ++i)
    {
        scene.Add(coord(rng), coord(rng), half(rng), half(rng));
    }
    CornerGraph& graph = GraphOf(scene);
    const Oracle oracle = scene.MakeOracle();
    SightSweep sweep;
    int corners = 0;
    for (std::uint32_t c = 0; c < graph.CornerCount(); c += 3)
    {
        if (!graph.Live(c))
        {
            continue;
        }
        ++corners;
        const Vec p = graph.Corner(c).p;
        const std::set<std::uint32_t> expected = SeenByHand(graph, oracle, p, c);
        sweep.Start(graph, p, c);
        sweep.Finish();
        EXPECT_EQ(std::set<std::uint32_t>(sweep.Seen().begin(), sweep.Seen().end()), expected) << "corner " << c;
        const auto& neighbours = graph.Neighbours(c);
        std::set<std::uint32_t> live;
        for (const std::uint32_t n : neighbours)
        {
            if (graph.Live(n))
            {
                live.insert(n);
            }
        }
        EXPECT_EQ(live, expected) << "neighbours of corner " << c;
    }
    EXPECT_GT(corners, 20);
    // From bare points, walked only as far as a bound: every corner within the bound is seen.
    for (int k = 0; k < 25; ++k)
    {
        const Vec p = scene.FreePoint(rng, oracle);
        const Vec focus = scene.FreePoint(rng, oracle);
        const double limit = Length(focus - p) * 1.2;
        sweep.Start(graph, p, CornerGraph::kNoCorner);
        sweep.SetFocus({focus, 0.0, 1.0, 1.0});
        sweep.Advance(limit);
        const std::set<std::uint32_t> seen(sweep.Seen().begin(), sweep.Seen().end());
        for (const std::uint32_t c : SeenByHand(graph, oracle, p, CornerGraph::kNoCorner))
        {
            const Vec q = graph.Corner(c).p;
            if (Length(q - p) + Length(focus - q) <= limit)
            {
                EXPECT_TRUE(seen.count(c)) << "point " << p.x << "," << p.y << " corner " << c;
            }
        }
        sweep.Finish();
        EXPECT_EQ(std::set<std::uint32_t>(sweep.Seen().begin(), sweep.Seen().end()),
                  SeenByHand(graph, oracle, p, CornerGraph::kNoCorner));
    }
}

// Sights mend lazily, when a search next asks for them: corners a few changes behind and
// corners many changes behind must both hold exactly what every line tested one by one shows, as
// members step aside (old and new place overlapping), come across lines, go from in front of
// corners and move far and back.
TEST(CornerGraph, MendedSightsSeeWhatEveryLineShows)
{
    GroupScene scene;
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> coord(150, kGraphMeshSize - 150);
    std::uniform_int_distribution<int> half(12, 60);
    std::vector<iAgent*> members;
    for (int i = 0; i < 40; ++i)
    {
        members.push_back(scene.Add(coord(rng), coord(rng), half(rng), half(rng)));
    }
    CornerGraph& graph = GraphOf(scene);
    for (std::uint32_t c = 0; c < graph.CornerCount(); ++c)
    {
        if (graph.Live(c))
        {
            graph.Neighbours(c);
        }
    }
    // Each check asks a third of the corners (`phase` picks which), so the others fall further
    // behind; `step` 1 asks them all.
    const auto check = [&](const std::string& what, std::uint32_t phase, std::uint32_t step)
    {
        CornerGraph& g = GraphOf(scene);
        const Oracle oracle = scene.MakeOracle();
        int checked = 0;
        for (std::uint32_t c = phase; c < g.CornerCount(); c += step)
        {
            if (!g.Live(c))
            {
                continue;
            }
            ++checked;
            std::set<std::uint32_t> live;
            for (const std::uint32_t n : g.Neighbours(c))
            {
                if (g.Live(n))
                {
                    live.insert(n);
                }
            }
            EXPECT_EQ(live, SeenByHand(g, oracle, g.Corner(c).p, c)) << what << ": corner " << c;
        }
        EXPECT_GT(checked, 20) << what;
    };
    const auto stepAside = [&](std::size_t from, std::size_t to, int dx, int dy)
    {
        for (std::size_t i = from; i < to; ++i)
        {
            const cPosition at = members[i]->getPosition();
            members[i]->moveTo(scene.At(std::clamp(at.x + dx, 100, 1900), std::clamp(at.y + dy, 100, 1900)));
        }
    };

    stepAside(0, 10, 40, 0);
    check("stepped aside", 0, 3);
    for (int i = 0; i < 6; ++i)
    {
        members.push_back(scene.Add(coord(rng), coord(rng), half(rng), half(rng)));
    }
    check("inserted", 1, 3);
    for (std::size_t i = 10; i < 15; ++i)
    {
        scene.group->eraseAgent(members[i]);
    }
    check("erased", 2, 3);
    // One member far away and back over two changes, others aside again from their new places.
    const cPosition back = members[20]->getPosition();
    members[20]->moveTo(scene.At(back.x > 1000 ? back.x - 600 : back.x + 600, back.y));
    stepAside(0, 10, 0, -40);
    check("moved far", 0, 3);
    members[20]->moveTo(back);
    stepAside(25, 35, -40, 40);
    check("moved back", 1, 3);
    // Erased members come back where others stand now.
    for (std::size_t i = 10; i < 15; ++i)
    {
        scene.group->insertAgent(members[i]);
    }
    check("every corner", 0, 1);
}

// A line one corner gains while looking behind a member that went is in the other corner's sight
// too, though that corner has not mended yet: a member that then comes across the line near the
// far end must cut it from both.
TEST(CornerGraph, ALineGainedFromTheFarEndIsCutWhenAMemberComesAcrossIt)
{
    GroupScene scene;
    scene.Add(450, 1000, 42, 92);                    // its corner a at (500, 1100)
    scene.Add(1550, 1000, 42, 42);                   // its corner b at (1500, 950)
    iAgent* between = scene.Add(1400, 1000, 10, 80); // hides a from b
    CornerGraph& graph = GraphOf(scene);
    const std::uint32_t a = CornerAt(graph, {500, 1100});
    const std::uint32_t b = CornerAt(graph, {1500, 950});
    ASSERT_NE(a, CornerGraph::kNoCorner);
    ASSERT_NE(b, CornerGraph::kNoCorner);
    for (std::uint32_t c = 0; c < graph.CornerCount(); ++c)
    {
        graph.Neighbours(c);
    }
    const auto sees = [&](std::uint32_t from, std::uint32_t to)
    {
        const auto& seen = GraphOf(scene).Neighbours(from);
        return std::find(seen.begin(), seen.end(), to) != seen.end();
    };
    ASSERT_FALSE(sees(a, b));

    scene.group->eraseAgent(between);
    ASSERT_TRUE(sees(a, b)); // b has not looked again
    scene.Add(600, 1085, 5, 5);
    const Oracle oracle = scene.MakeOracle();
    ASSERT_FALSE(oracle.SegmentFree({500, 1100}, {1500, 950}));
    EXPECT_FALSE(sees(b, a));
    EXPECT_FALSE(sees(a, b));
}

// A member comes across the line between corners a and b and goes again. The end that takes the
// member in first cuts the line from both ends, by mending or by looking afresh; the other end,
// asked only after the member went, must hold the line again, and a trip that needs it, expanding
// that end first, must stay shortest.
TEST(CornerGraph, ALineCutFromOneEndComesBackAtTheOtherWhenTheMemberGoes)
{
    const Vec aAt{500, 1100}; // top right of the member at (450, 1000)
    const Vec bAt{1500, 950}; // bottom left of the member at (1550, 1000)
    // Left of a's member and right of b's: the only shortest way between them runs along a-b.
    const Vec left{300, 1050};
    const Vec right{1700, 940};
    struct Case
    {
        const char* what;
        bool aCutsFirst;
        // Every corner looked before the member came; otherwise only the end asked later did.
        bool allLooked;
    };
    const Case cases[] = {
        {"b mends first", false, true},
        {"a mends first", true, true},
        {"b looks afresh", false, false},
        {"a looks afresh", true, false},
    };
    for (const Case& k : cases)
    {
        GroupScene scene;
        scene.Add(450, 1000, 42, 92);
        scene.Add(1550, 1000, 42, 42);
        CornerGraph& graph = GraphOf(scene);
        const std::uint32_t a = CornerAt(graph, aAt);
        const std::uint32_t b = CornerAt(graph, bAt);
        ASSERT_NE(a, CornerGraph::kNoCorner);
        ASSERT_NE(b, CornerGraph::kNoCorner);
        const std::uint32_t first = k.aCutsFirst ? a : b;
        const std::uint32_t later = k.aCutsFirst ? b : a;
        for (std::uint32_t c = 0; c < graph.CornerCount(); ++c)
        {
            if (k.allLooked || c == later)
            {
                graph.Neighbours(c);
            }
        }

        iAgent* across = scene.Add(1000, 1025, 5, 5);
        ASSERT_FALSE(scene.MakeOracle().SegmentFree(aAt, bAt));
        const auto& cut = GraphOf(scene).Neighbours(first);
        ASSERT_EQ(std::find(cut.begin(), cut.end(), later), cut.end()) << k.what;
        scene.group->eraseAgent(across);

        CornerGraph& g = GraphOf(scene);
        const Oracle oracle = scene.MakeOracle();
        std::set<std::uint32_t> live;
        for (const std::uint32_t n : g.Neighbours(later))
        {
            if (g.Live(n))
            {
                live.insert(n);
            }
        }
        EXPECT_EQ(live, SeenByHand(g, oracle, g.Corner(later).p, later)) << k.what;

        const Vec from = k.aCutsFirst ? right : left;
        const Vec to = k.aCutsFirst ? left : right;
        iMeshPath* path = scene.mesh->findShortestPath(scene.moving, scene.context, scene.At(int(from.x), int(from.y)),
                                                       scene.At(int(to.x), int(to.y)), nullptr);
        ASSERT_NE(path, nullptr) << k.what;
        EXPECT_NEAR(PathLength(path), oracle.ShortestDistance(from, to), 1e-6) << k.what;
        path->release();
    }
}

TEST(CornerGraph, TheLargestGroupCarriesTheGraphAndTheOthersAreLearnt)
{
    GroupScene scene;
    iObstacleGroup* second = scene.mesh->createObstacleGroup();
    scene.context->attachGroup(second);
    scene.groups.push_back(second);
    std::mt19937 rng(23);
    std::uniform_int_distribution<int> coord(150, kGraphMeshSize - 150);
    std::uniform_int_distribution<int> half(15, 80);
    for (int i = 0; i < 30; ++i)
    {
        iAgent* agent = scene.Add(coord(rng), coord(rng), half(rng), half(rng));
        if (i % 3 == 0)
        {
            scene.group->eraseAgent(agent);
            second->insertAgent(agent);
        }
    }
    scene.ExpectShortest(rng, "two groups");
    // The smaller group changes: nothing the graph holds, but paths follow.
    second->getAgent(0)->moveTo(scene.At(1000, 1000));
    scene.ExpectShortest(rng, "second group moved");
}

// Walls of overlapping pieces across the mesh, open at alternate ends: most trips wind through
// them, long enough for the searches to take landmark estimates.
std::vector<iAgent*> AddMaze(GroupScene& scene)
{
    std::vector<iAgent*> pieces;
    for (int row = 0; row < 5; ++row)
    {
        const int y = 330 + row * 330;
        const int skip = row % 2 == 0 ? 1800 : 200;
        for (int x = 100; x <= 1900; x += 100)
        {
            if (std::abs(x - skip) > 150)
            {
                pieces.push_back(scene.Add(x, y + (x / 100) % 3 * 4, 60, 18));
            }
        }
    }
    return pieces;
}

// Long trips through a maze switch to landmark estimates once the group has been quiet for a
// while. Their bounds never exceed the true distance, the paths stay shortest, and the landmarks
// follow the group when members come, go and move (they are worked out again once it is quiet).
TEST(CornerGraph, LandmarkBoundsHoldAndLongTripsStayShortest)
{
    GroupScene scene;
    std::mt19937 rng(31);
    const std::vector<iAgent*> pieces = AddMaze(scene);
    std::uniform_int_distribution<int> coord(100, kGraphMeshSize - 100);
    std::uniform_int_distribution<int> half(8, 30);
    for (int i = 0; i < 40; ++i)
    {
        scene.Add(coord(rng), coord(rng), half(rng), half(rng));
    }
    CornerGraph& graph = GraphOf(scene);
    const auto checkBounds = [&](const std::string& what)
    {
        const pathfinding::LandmarkTable* table = graph.Landmarks(false);
        ASSERT_NE(table, nullptr) << what << ": no long trip used landmarks";
        const Oracle oracle = scene.MakeOracle();
        SightSweep sweep;
        int bounded = 0;
        for (int k = 0; k < 4; ++k)
        {
            const Vec goal = scene.FreePoint(rng, oracle);
            sweep.Start(graph, goal, CornerGraph::kNoCorner);
            sweep.Finish();
            pathfinding::LandmarkTable::Goal distances{};
            if (!table->DistancesTo(goal, graph, sweep.Seen(), distances))
            {
                continue;
            }
            for (std::uint32_t c = 0; c < graph.CornerCount(); c += 13)
            {
                const double best = graph.Live(c) ? oracle.ShortestDistance(graph.Corner(c).p, goal) : -1.0;
                if (best >= 0.0)
                {
                    ++bounded;
                    EXPECT_LE(table->Bound(c, distances), best + 1e-6) << what << ": corner " << c;
                }
            }
        }
        EXPECT_GT(bounded, 20) << what;
    };
    // Quiet queries first, so that the long trips after them find the landmarks.
    for (int pass = 0; pass < 2; ++pass)
    {
        scene.ExpectShortest(rng, "maze");
    }
    checkBounds("maze");

    // Changes make the landmarks stale: the next trips go without them, and once the group is
    // quiet again they are worked out afresh.
    scene.group->eraseAgent(pieces[3]);
    pieces[20]->moveTo(scene.At(1800, 700));
    scene.Add(1000, 1500, 40, 40);
    for (int pass = 0; pass < 2; ++pass)
    {
        scene.ExpectShortest(rng, "maze changed");
    }
    checkBounds("maze changed");
}

// On a graph no search has walked, the sights the landmarks need are worked out a share per
// query: no single query pays for a look at every corner, and the table comes once all are done.
TEST(CornerGraph, LandmarksOfAFreshGraphComeAfterTheSightsInShares)
{
    GroupScene scene;
    AddMaze(scene);
    std::mt19937 rng(37);
    std::uniform_int_distribution<int> coord(100, kGraphMeshSize - 100);
    for (int i = 0; i < 60; ++i)
    {
        scene.Add(coord(rng), coord(rng), 10, 10);
    }
    for (int query = 0; query < 5; ++query)
    {
        GraphOf(scene);
    }
    CornerGraph& graph = GraphOf(scene);
    // A whole look counts 100 expansions; a share is about 128 of them.
    constexpr std::uint64_t kMostPerQuery = (128 + 1) * 100;
    int queries = 0;
    const pathfinding::LandmarkTable* table = nullptr;
    while (!table && queries < 100)
    {
        const std::uint64_t before = graph.Effort();
        table = graph.Landmarks(true);
        ++queries;
        if (!table)
        {
            EXPECT_LE(graph.Effort() - before, kMostPerQuery) << "query " << queries;
        }
    }
    ASSERT_NE(table, nullptr);
    EXPECT_GT(queries, 1);
    EXPECT_EQ(graph.Landmarks(false), table);
    // A change drops it.
    scene.group->getAgent(0)->moveTo(scene.At(1000, 150));
    EXPECT_EQ(GraphOf(scene).Landmarks(false), nullptr);
}

// Trips that end where nothing leads, on a corner of a member, or where they begin, with the
// landmarks in use.
TEST(CornerGraph, LandmarkTripsToEnclosedGoalsCornersAndTheStart)
{
    GroupScene scene;
    // A closed ring of members around (1000, 1155), between two walls of a maze.
    for (const int x : {950, 1050})
    {
        scene.Add(x, 1080, 60, 18);
        scene.Add(x, 1230, 60, 18);
    }
    for (const int y : {1105, 1155, 1205})
    {
        scene.Add(900, y, 18, 40);
        scene.Add(1100, y, 18, 40);
    }
    AddMaze(scene);
    std::mt19937 rng(7);
    for (int pass = 0; pass < 2; ++pass)
    {
        scene.ExpectShortest(rng, "warm up");
    }
    CornerGraph& graph = GraphOf(scene);
    ASSERT_NE(graph.Landmarks(false), nullptr);
    const Oracle oracle = scene.MakeOracle();
    const auto trip = [&](Vec a, Vec b)
    {
        return scene.mesh->findShortestPath(scene.moving, scene.context, scene.At(int(a.x), int(a.y)),
                                            scene.At(int(b.x), int(b.y)), nullptr);
    };

    // Enclosed: the path ends short of the goal, on free ground. The ring holds no corner, so
    // no landmark reaches the goal and the search keeps its straight-line estimates (a pen that
    // holds a landmark is the next test's).
    const Vec inside{1000, 1155};
    ASSERT_LT(oracle.ShortestDistance({150, 150}, inside), 0.0);
    iMeshPath* path = trip({150, 150}, inside);
    ASSERT_NE(path, nullptr);
    const cPosition end = path->pointAt(path->size() - 1);
    EXPECT_FALSE(end.x == inside.x && end.y == inside.y);
    EXPECT_TRUE(oracle.PointFree({end.x, end.y}));
    path->release();

    // The start itself: answered by the straight line before any estimate is taken.
    path = trip({150, 150}, {150, 150});
    ASSERT_NE(path, nullptr);
    EXPECT_NEAR(PathLength(path), 0.0, 1e-9);
    path->release();

    // Goals on corners of members far through the maze.
    int corners = 0;
    for (std::uint32_t c = 0; c < graph.CornerCount() && corners < 6; c += 11)
    {
        if (!graph.Live(c) || graph.Corner(c).p.y < 1400)
        {
            continue;
        }
        const Vec goal = graph.Corner(c).p;
        const double best = oracle.ShortestDistance({150, 150}, goal);
        if (best < 0.0)
        {
            continue;
        }
        ++corners;
        path = trip({150, 150}, goal);
        ASSERT_NE(path, nullptr);
        const cPosition last = path->pointAt(path->size() - 1);
        EXPECT_TRUE(last.x == goal.x && last.y == goal.y) << "corner " << c;
        EXPECT_NEAR(PathLength(path), best, 1e-6) << "corner " << c;
        path->release();
    }
    EXPECT_GT(corners, 2);
}

// A pen in the top left corner of the mesh, closed against its borders, with a member inside:
// the corner's landmark lies in the pen and reaches a goal there, the other landmarks reach the
// start but not the goal. A trip into the pen must still search all it can reach and end as
// near the goal as it does without landmarks.
TEST(CornerGraph, TripsIntoAPenHoldingALandmarkEndAsNearWithLandmarks)
{
    const Vec start{1800, 150};
    const Vec goal{300, 1870};
    const auto build = [](GroupScene& scene)
    {
        scene.Add(205, 1750, 195, 18); // gaps of 10 to the borders: too narrow to pass
        scene.Add(400, 1865, 18, 125);
        scene.Add(150, 1900, 20, 20);
        AddMaze(scene);
    };
    const auto endOfTrip = [&](GroupScene& scene)
    {
        iMeshPath* path =
            scene.mesh->findShortestPath(scene.moving, scene.context, scene.At(int(start.x), int(start.y)),
                                         scene.At(int(goal.x), int(goal.y)), nullptr);
        EXPECT_NE(path, nullptr);
        if (!path)
        {
            return Vec{-1, -1};
        }
        const cPosition end = path->pointAt(path->size() - 1);
        path->release();
        return Vec{end.x, end.y};
    };

    // A fresh group has had no quiet queries: this trip goes without landmarks.
    Vec expected;
    {
        GroupScene plain;
        build(plain);
        CornerGraph& graph = pathfinding::AsGroup(plain.group)->GraphFor(*pathfinding::AsShape(plain.moving));
        expected = endOfTrip(plain);
        ASSERT_EQ(graph.Landmarks(false), nullptr);
        const Oracle oracle = plain.MakeOracle();
        ASSERT_LT(oracle.ShortestDistance(start, goal), 0.0);
        ASSERT_TRUE(oracle.PointFree(expected));
        // Just beyond the pen's walls.
        EXPECT_LT(Length(expected - goal), 200.0);
    }

    GroupScene scene;
    build(scene);
    // Quiet queries first: the trip works the landmarks out once it has closed enough nodes
    // and goes on with them.
    std::mt19937 rng(3);
    scene.ExpectShortest(rng, "warm up");
    CornerGraph& graph = GraphOf(scene);
    const Vec end = endOfTrip(scene);
    EXPECT_EQ(end.x, expected.x);
    EXPECT_EQ(end.y, expected.y);

    // The goal is reached by some landmarks (so the search took their estimates) and not by
    // others.
    const pathfinding::LandmarkTable* table = graph.Landmarks(false);
    ASSERT_NE(table, nullptr);
    SightSweep sweep;
    sweep.Start(graph, goal, CornerGraph::kNoCorner);
    sweep.Finish();
    pathfinding::LandmarkTable::Goal distances{};
    EXPECT_TRUE(table->DistancesTo(goal, graph, sweep.Seen(), distances));
    EXPECT_TRUE(std::any_of(distances.begin(), distances.end(), [](double d) { return std::isinf(d); }));
}
