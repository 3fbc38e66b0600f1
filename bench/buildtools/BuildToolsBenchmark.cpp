// The build tools on the flat 800 x 800 ground mesh of a 1,600-unit terrain.
// - A bulldozer step with a 1,000-unit brush over 2,000 fixed obstacles, all in reach: once with a
//   target list none of them has (each is found, checked and spared: the step every mouse move
//   repeats while the button is held), once taking them all (each sold and removed; the objects
//   are placed again outside the timing).
// - A fence tool's jamb following the pointer with grid snap among 200 placed jambs it may snap
//   to (snap to the border, catch by an object nearby, placement marks).
#include "CollisionWorld.h"
#include "TempFolder.h"
#include "bench/support/BuildBenchPark.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/objects/AppGameObject.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
constexpr int kCrowd = 2000;

class BenchPark
{
public:
    BenchPark()
        : m_park("obstacle = bool\njamb = bool\n"
                 "dimension = vec3float\nprice = long\nbuildtool = string\ngridsnap = bool\n"
                 "collisiontype = string\ncollisioncontextadd = string_vector\nmaxradius = float\n"
                 "tooltargetlist = string_vector\n",
                 {"construction", "facilitysale"})
    {
        m_park.Folder().Write("init/test/crate.ini", "obstacle = 1\ndimension = 4, 4, 5\nprice = 20\n"
                                                     "collisiontype = standard\ncollisioncontextadd = standard\n");
        m_park.Folder().Write("init/test/fence.ini", "buildtool = fencetool\n");
        m_park.Folder().Write("init/test/fence_j.ini", "obstacle = 1\njamb = 1\ngridsnap = 1\ndimension = 5, 5, 20\n"
                                                       "collisiontype = standard\ncollisioncontextadd = standard\n");
        m_park.Folder().Write("init/bulldozer/bulldozer.ini", "buildtool = bulldozertool\n");
        m_park.Folder().Write("init/bulldozer/spare.ini", "buildtool = bulldozertool\ntooltargetlist = fence\n");
        m_park.Load(1, 9);
        CELLPARTITIONSYSTEM();
        BUILDTOOLS()->Initialize();
        ECOSIM()->SetDeposit(1000000);
    }

    static GameObjectPtr Place(const wchar_t* name, float x, float y)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, L"test", 0);
        COLLISIONSYSTEM()->SetObjectTranslation(object, NiPoint3(x, y, 0.0f));
        COLLISIONSYSTEM()->AddGameObject(object);
        COLLISIONSYSTEM()->FixObstacleToGround(object);
        return object;
    }

    // 2,000 crates on a 50 x 40 grid around the middle of the mesh.
    static void PlaceCrowd()
    {
        for (int i = 0; i < kCrowd; ++i)
        {
            Place(L"crate", 100.0f + static_cast<float>(i % 50) * 12.0f, 160.0f + static_cast<float>(i / 50) * 12.0f);
        }
    }

    // The bulldozer of the key with a 1,000-unit brush over the middle of the mesh.
    static void ChooseBulldozer(const wchar_t* key)
    {
        CBuildToolsImpl* tools = BUILDTOOLS();
        tools->terrainToolSize = {1000.0f, 1000.0f};
        GRAPHICSYSTEM()->mouseOnGround = true;
        GRAPHICSYSTEM()->mouseWorldPosition = NiPoint3(400.0f, 400.0f, 0.0f);
        tools->SelectTool(L"bulldozertool", L"bulldozer", key);
        TERRAIN()->m_Brush.m_CenterX = 400.0f;
        TERRAIN()->m_Brush.m_CenterY = 400.0f;
    }

private:
    benchsupport::BuildBenchPark m_park;
};

BenchPark& Park()
{
    static BenchPark park;
    return park;
}

void BM_ApplyBulldozerSparingAll(benchmark::State& state)
{
    Park();
    GAMEOBJECTMANAGER()->Clear();
    BenchPark::PlaceCrowd();
    BenchPark::ChooseBulldozer(L"spare");
    CBuildToolsImpl* tools = BUILDTOOLS();
    for (auto _ : state)
    {
        tools->ApplyBulldozer();
    }
    state.counters["objects"] = static_cast<double>(GAMEOBJECTMANAGER()->GetObjectCount());
    tools->EndTool();
}
BENCHMARK(BM_ApplyBulldozerSparingAll)->Unit(benchmark::kMillisecond);

void BM_ApplyBulldozerTakingAll(benchmark::State& state)
{
    Park();
    BenchPark::ChooseBulldozer(L"bulldozer");
    CBuildToolsImpl* tools = BUILDTOOLS();
    std::size_t left = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        GAMEOBJECTMANAGER()->Clear();
        BenchPark::PlaceCrowd();
        state.ResumeTiming();
        tools->ApplyBulldozer();
        state.PauseTiming();
        left = GAMEOBJECTMANAGER()->GetObjectCount();
        state.ResumeTiming();
    }
    state.counters["left"] = static_cast<double>(left);
    tools->EndTool();
}
BENCHMARK(BM_ApplyBulldozerTakingAll)->Unit(benchmark::kMillisecond);

void BM_FenceToolOnMouseMove(benchmark::State& state)
{
    Park();
    GAMEOBJECTMANAGER()->Clear();
    for (int i = 0; i < 200; ++i)
    {
        BenchPark::Place(L"fence_j", 100.0f + static_cast<float>(i % 20) * 30.0f,
                         100.0f + static_cast<float>(i / 20) * 60.0f);
    }
    BUILDSYSTEM()->gridSnapActive = true;
    GRAPHICSYSTEM()->mouseOnGround = true;
    GRAPHICSYSTEM()->mouseWorldPosition = NiPoint3(400.0f, 400.0f, 0.0f);
    CBuildToolsImpl* tools = BUILDTOOLS();
    const std::uint32_t entry = tools->SelectTool(L"fencetool", L"test", L"fence");
    int step = 0;
    for (auto _ : state)
    {
        const float t = static_cast<float>(step++ % 400);
        tools->OnMouseMove(entry, NiPoint3(150.0f + t, 130.0f + t * 0.9f, 0.0f), GameObjectPtr());
    }
    state.counters["toolobject"] = tools->toolObjectId != 0 ? 1.0 : 0.0;
    tools->EndTool();
    BUILDSYSTEM()->gridSnapActive = false;
}
BENCHMARK(BM_FenceToolOnMouseMove)->Unit(benchmark::kMicrosecond);
} // namespace
