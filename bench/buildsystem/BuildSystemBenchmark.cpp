// The build system on a 129 x 129 terrain (8 x 8 tiles of 17 points, cells of 200) with the flat
// 800 x 800 ground mesh of the path-finding library and 50,000 placed obstacles: a preview bench
// following the pointer with grid snap (MoveBuildObject with its placement check; the pick is the
// caller's), and the placement of a kiosk with its default child and three attachments.
#include "CollisionWorld.h"
#include "TempFolder.h"
#include "bench/support/BuildBenchPark.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildSystemImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/objects/AppGameObject.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <vector>

namespace
{
// Laid out 250 to a row at steps of 100 by 120, the 50,000 objects fill 200 rows: x runs from 100
// to 25,000 and y from 100 to 23,980, which stays inside the 25,600 units a side of the terrain.
constexpr int kPlacedObjects = 50000;

class BenchBuild
{
public:
    // The first string gives a type to the variables the templates below use, so a template with a
    // new variable needs its line here too. The templates are written before Load, and objects are
    // created from them only afterwards.
    BenchBuild()
        : m_park("obstacle = bool\nbuilding = bool\n"
                 "dimension = vec3float\nprice = long\ndefaultchild = string\n"
                 "defaultattachmentlist = string_vector\nparentnodename = string\ngridsnap = bool\n"
                 "colorfortexset0 = color4\n",
                 {"construction", "plant", "animal", "salary"})
    {
        m_park.Folder().Write("init/test/bench.ini", "obstacle = 1\ndimension = 40, 20, 30\nprice = 100\n"
                                                     "colorfortexset0 = 1, 1, 1, 1\n");
        // One placement of this template stands for five objects: the kiosk itself, the sign as
        // its child, and the awning and two lamps as attachments.
        m_park.Folder().Write("init/test/kiosk.ini", "obstacle = 1\nbuilding = 1\ndimension = 60, 20, 50\nprice = 300\n"
                                                     "defaultchild = test\\sign\n"
                                                     "defaultattachmentlist = test\\awning, test\\lamp, test\\lamp2\n");
        m_park.Folder().Write("init/test/sign.ini", "obstacle = 0\n");
        for (const char* name : {"awning", "lamp", "lamp2"})
        {
            m_park.Folder().Write(std::string("init/test/") + name + ".ini", "obstacle = 0\nparentnodename = roof\n");
        }
        m_park.Load(8, 17);
        GameObjectManager* manager = GAMEOBJECTMANAGER();
        for (int i = 0; i < kPlacedObjects; ++i)
        {
            GameObjectPtr placed;
            manager->CreateObject(placed, L"bench", L"test", 0);
            // The position is set before the object is added, so it enters the collision system at
            // its final place.
            COLLISIONSYSTEM()->SetObjectTranslation(placed,
                                                    NiPoint3(100.0f + static_cast<float>(i % 250) * 100.0f,
                                                             100.0f + static_cast<float>(i / 250) * 120.0f, 0.0f));
            COLLISIONSYSTEM()->AddGameObject(placed);
        }
        // Tool, grid snap and pointer are set before the preview is made; its id is then read back
        // from buildObjectId by the benchmarks.
        BuildSystemImpl* build = BUILDSYSTEM();
        build->gridSnapActive = true;
        build->SetTool(L"test");
        GRAPHICSYSTEM()->mouseOnGround = true;
        GRAPHICSYSTEM()->mouseWorldPosition = NiPoint3(400.0f, 400.0f, 0.0f);
        build->CreateObjectFromData(L"bench", 0);
    }

private:
    benchsupport::BuildBenchPark m_park;
};

// Built on the first call and shared by both benchmarks, so the 50,000 objects are placed once and
// outside the timed loops. Tool and build object carry over from one benchmark to the next.
BenchBuild& Build()
{
    static BenchBuild build;
    return build;
}

void BM_MoveBuildObjectAmong50000(benchmark::State& state)
{
    Build();
    BuildSystemImpl* build = BUILDSYSTEM();
    // Looked up once, so the lookup is no part of the timing. This is the bench made by the
    // constructor, as long as the kiosk benchmark has not chosen its own build object before.
    const GameObjectPtr preview = GAMEOBJECTMANAGER()->ObjectOrNull(build->buildObjectId);
    int frame = 0;
    bool placeable = false;
    for (auto _ : state)
    {
        // The pointer wanders over the ground mesh.
        const float x = 150.0f + static_cast<float>(frame % 50) * 11.0f;
        // x takes 50 values from 150 to 689 and y takes 37 from 150 to 618, all on the 800 x 800
        // mesh. As 50 and 37 share no factor, a position comes back only after 1,850 frames.
        const float y = 150.0f + static_cast<float>(frame % 37) * 13.0f;
        placeable = build->MoveBuildObject(preview, NiPoint3(x, y, 0.0f));
        ++frame;
    }
    state.counters["objects"] = static_cast<double>(GAMEOBJECTMANAGER()->GetObjectCount());
    // Tells only whether the last position of the run was placeable.
    state.counters["placeable"] = placeable ? 1.0 : 0.0;
}
BENCHMARK(BM_MoveBuildObjectAmong50000)->Unit(benchmark::kMicrosecond);

void BM_PlaceBuildingWithChildAndAttachments(benchmark::State& state)
{
    Build();
    BuildSystemImpl* build = BUILDSYSTEM();
    build->SetTool(L"test");
    build->CreateObjectFromData(L"kiosk", 0);
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    // Counted once the kiosk preview exists, so the preview is not part of the difference reported
    // at the end.
    const std::size_t before = manager->GetObjectCount();
    bool placed = true;
    for (auto _ : state)
    {
        // The call stands left of the && so that it runs in every iteration; the other way round,
        // one failure would skip all later placements.
        placed = build->PlaceObject(GameObjectPtr()) && placed;
        state.PauseTiming();
        // The placed kiosk and what came with it go again.
        std::vector<std::uint32_t> kiosks;
        // The ids are gathered first and the objects destroyed afterwards, so nothing is removed
        // during the search.
        manager->CollectObjectIds(kiosks, L"kiosk", L"test");
        for (const std::uint32_t id : kiosks)
        {
            // The current build object is a kiosk from the same template and turns up in the list
            // as well; it has to stay for the next placement.
            if (id != build->buildObjectId)
            {
                AppGameObject::DestroyObject(id, false, false, false);
            }
        }
        state.ResumeTiming();
    }
    // Objects left over after the removals; above zero, parts of the placed kiosks have outlived
    // them.
    state.counters["objects"] = static_cast<double>(manager->GetObjectCount() - before);
    state.counters["placed"] = placed ? 1.0 : 0.0;
}
BENCHMARK(BM_PlaceBuildingWithChildAndAttachments)->Unit(benchmark::kMicrosecond);
} // namespace
