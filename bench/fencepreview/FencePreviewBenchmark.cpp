// One update of a fence drag on the flat 800 x 800 ground mesh of a 1,600-unit terrain: the end
// the pointer picked is routed, the posts are computed on a grid of 18 with a post at every grid
// point (MAXDISTANCE 18), the 40 jambs and 39 parts of the preview are kept in line, placed and
// stretched, and the preview is checked against the park: 60 plants stand on the fence's line and
// 300 crates around it.
// - Steady: the pointer rests on the same end (40 posts every update).
// - Moving: the end moves one grid step back and forth (40 and 39 posts: a jamb and a part are
//   made or dropped on every update).
#include "CollisionWorld.h"
#include "bench/support/BuildBenchPark.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CFenceBuildController.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr float kGrid = 18.0f;
constexpr float kLineY = 400.0f;
constexpr float kStartX = 40.0f;
// 39 grid steps: 40 posts.
constexpr float kEndX = kStartX + 39.0f * kGrid;

class FenceBenchPark
{
public:
    FenceBenchPark()
        : m_park("obstacle = bool\njamb = bool\nfence = bool\nplant = bool\ndimension = vec3float\n"
                 "size = vec3float\nbuildtool = string\ncollisiontype = string\ncollisionradius = float\n"
                 "colorfortexset0 = color4\nconnectiondistance = float\nmaxdistance = float\n")
    {
        const std::string solid = "obstacle = 1\ncollisiontype = obstacle\ncolorfortexset0 = 1, 1, 1, 1\n";
        m_park.Folder().Write("init/test/rail.ini", "buildtool = fencetool\ndimension = 5, 5, 50\nsize = 10, 10, 2\n"
                                                    "maxdistance = 18\ncollisiontype = standard\n"
                                                    "collisionradius = 5\n");
        m_park.Folder().Write("init/test/rail_j.ini", "jamb = 1\n" + solid + "dimension = 3, 3, 60\n");
        m_park.Folder().Write("init/test/rail_f.ini", "fence = 1\n" + solid +
                                                          "dimension = 9, 2, 40\nsize = 18, 4, 80\n"
                                                          "connectiondistance = 1\n");
        m_park.Folder().Write("init/test/shrub.ini", "plant = 1\n" + solid + "dimension = 4, 4, 30\n");
        m_park.Folder().Write("init/test/crate.ini", solid + "dimension = 6, 6, 10\n");
        m_park.Load(1, 9);
        CELLPARTITIONSYSTEM();
        BUILDSYSTEM()->gridSnapInterval = kGrid;
        for (int i = 0; i < 60; ++i)
        {
            Place(L"shrub", kStartX + 10.0f + static_cast<float>(i) * 11.5f, kLineY);
        }
        for (int i = 0; i < 300; ++i)
        {
            Place(L"crate", 60.0f + static_cast<float>(i % 30) * 22.0f,
                  (i < 150 ? 120.0f : 480.0f) + static_cast<float>(i / 30 % 5) * 40.0f);
        }
        m_build = Place(L"rail", kStartX, kLineY);
    }

    static GameObjectPtr Place(const wchar_t* name, float x, float y)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, L"test", 0);
        COLLISIONSYSTEM()->SetObjectTranslation(object, NiPoint3(x, y, 0.0f));
        COLLISIONSYSTEM()->AddGameObject(object);
        return object;
    }

    // A drag started at the fence's start, as the click before the first update leaves it.
    void BeginDrag(CFenceBuildController& fence) const
    {
        fence.startPosition = CFenceBuildController::GridMeshPosition(NiPoint3(kStartX, kLineY, 0.0f));
        fence.dragStarted = true;
        BUILDSYSTEM()->pathBuilding = true;
    }

    const GameObjectPtr& Build() const { return m_build; }

private:
    benchsupport::BuildBenchPark m_park;
    GameObjectPtr m_build;
};

FenceBenchPark& Park()
{
    static FenceBenchPark park;
    return park;
}

void RunDrag(benchmark::State& state, bool moving)
{
    FenceBenchPark& park = Park();
    CFenceBuildController fence;
    park.BeginDrag(fence);
    int step = 0;
    bool routed = true;
    for (auto _ : state)
    {
        const float end = moving && (step++ % 2) != 0 ? kEndX - kGrid : kEndX;
        fence.lastEndPoint = NiPoint3(end, kLineY, 0.0f);
        routed = fence.UpdateEndPoint(park.Build(), false) && routed;
    }
    state.counters["jambs"] = static_cast<double>(fence.jambIds.size());
    state.counters["parts"] = static_cast<double>(fence.partIds.size());
    state.counters["blocked"] = fence.previewBlocked ? 1.0 : 0.0;
    state.counters["routed"] = routed ? 1.0 : 0.0;
    fence.Cancel();
}

void BM_FenceDragUpdateSteady(benchmark::State& state)
{
    RunDrag(state, false);
}
BENCHMARK(BM_FenceDragUpdateSteady)->Unit(benchmark::kMillisecond);

void BM_FenceDragUpdateMoving(benchmark::State& state)
{
    RunDrag(state, true);
}
BENCHMARK(BM_FenceDragUpdateMoving)->Unit(benchmark::kMillisecond);
} // namespace
