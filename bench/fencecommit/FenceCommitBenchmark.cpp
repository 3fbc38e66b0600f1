// The fence controller's commit of a straight 40-post preview (39 parts, 100 apart) on the flat
// ground of a 4,800-unit terrain: the plant scan under every part and jamb, the activation and
// booking of all 79 objects and the links. The preview is made and the built fence removed
// outside the timing.
#include "bench/support/BuildBenchPark.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CFenceBuildController.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/objects/AppGameObjectHooks.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// The last post stands at x = 100 + 39 * 100 = 4,000, so a larger count must still end inside the
// 4,800-unit ground.
constexpr int kPosts = 40;

// Holds the park, the installed object hooks and the rail object every commit builds from. The
// hooks are global, so two of these must not live at once: the first to go would reset them for
// both.
class CommitPark
{
public:
    CommitPark()
        : m_park("obstacle = bool\njamb = bool\nfence = bool\nplant = bool\nsize = vec3float\nprice = long\n"
                 "buildtool = string\ncollisiontype = string\ncollisioncontextadd = string_vector\n",
                 {"construction", "facilitysale"})
    {
        const std::string solid = "obstacle = 1\ncollisiontype = fencetool\ncollisioncontextadd = fencetool\n";
        m_park.Folder().Write("init/test/rail.ini", "buildtool = fencetool\n");
        m_park.Folder().Write("init/test/rail_j.ini", "jamb = 1\n" + solid + "size = 10, 10, 100\nprice = 10\n");
        m_park.Folder().Write("init/test/rail_f.ini", "fence = 1\n" + solid + "size = 100, 10, 80\nprice = 50\n");
        m_park.Load(1, 24);
        // Installed before the first CreateObject, so that the rail is already made under these
        // hooks.
        AppGameObjectHooks objectLayer;
        AddBuildSystemObjectLayerHooks(objectLayer);
        AppGameObjectHooks::Install(objectLayer);
        GAMEOBJECTMANAGER()->CreateObject(m_build, L"rail", L"test", 0);
    }
    // The body runs before the members are destroyed, so the hooks are reset while the park and
    // the rail still exist.
    ~CommitPark() { AppGameObjectHooks::Reset(); }

    const GameObjectPtr& Build() const { return m_build; }

private:
    benchsupport::BuildBenchPark m_park;
    // Declared after m_park, so that this handle is released before the park goes.
    GameObjectPtr m_build;
};

void BM_FenceCommit40Posts(benchmark::State& state)
{
    CommitPark park;
    std::vector<NiPoint3> points;
    for (int i = 0; i < kPosts; ++i)
    {
        points.emplace_back(100.0f + 100.0f * static_cast<float>(i), 400.0f, 0.0f);
    }
    std::size_t built = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // By the ini prices a row comes to 40 * 10 + 39 * 50 = 2,350; setting the deposit anew
        // gives every commit the same balance.
        ECOSIM()->SetDeposit(10000000);
        CFenceBuildController fence;
        // The order matters: the sync fills the id lists, then the jambs are placed, then the
        // parts that run between them.
        fence.SyncPreviewObjects(points, park.Build());
        fence.PlaceJambs(fence.jambIds, points);
        fence.PlaceParts(fence.partIds, fence.jambIds, points);
        // Cleared so that no snapped start or end object carries over from an earlier round.
        SNAPSYSTEM()->startObjectId = 0;
        SNAPSYSTEM()->endObjectId = 0;
        state.ResumeTiming();
        fence.Commit(park.Build());
        state.PauseTiming();
        // Counted before the removal below; the one taken off is the rail object, which stays for
        // the next round.
        built = GAMEOBJECTMANAGER()->GetObjectCount() - 1;
        // The ids are collected first, so the manager is not searched while objects are being
        // removed from it.
        std::vector<std::uint32_t> ids;
        GAMEOBJECTMANAGER()->CollectObjectIds(ids, L"rail_j", L"test");
        GAMEOBJECTMANAGER()->CollectObjectIds(ids, L"rail_f", L"test");
        for (const std::uint32_t id : ids)
        {
            GAMEOBJECTMANAGER()->RemoveObject(id);
        }
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(built);
}
BENCHMARK(BM_FenceCommit40Posts)->Unit(benchmark::kMillisecond);
} // namespace
