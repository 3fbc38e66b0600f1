// Deleting a rail of 1,000 jamb-less pieces, each an obstacle registered with the collision system
// and linked to its neighbours, on the flat 800 x 800 ground mesh: focusing a middle piece takes
// the whole chain into the focus, and DeleteFocusedObjects checks every piece (its chain inside
// the build area), sells and removes it, straightens the neighbours' ends and reselects. The rail
// is laid again outside the timing for every run.
#include "CollisionWorld.h"
#include "TempFolder.h"
#include "bench/support/BuildBenchPark.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildSystemImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/objects/AppGameObject.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <set>
#include <vector>

namespace
{
constexpr int kRailPieces = 1000;

class BenchRail
{
public:
    BenchRail()
        : m_park("obstacle = bool\n"
                 "jamblessrail = bool\ndimension = vec3float\nprice = long\nfrontrotation = float\n"
                 "backrotation = float\n",
                 {"construction", "facilitysale"})
    {
        m_park.Folder().Write("init/test/rail_f.ini",
                              "obstacle = 1\njamblessrail = 1\ndimension = 10, 4, 5\nprice = 20\n"
                              "frontrotation = 0.1\nbackrotation = 0.1\n");
        m_park.Load(1, 9);
        CELLPARTITIONSYSTEM();
    }

    // A rail winding over the mesh, each piece linked to the one before; the middle piece.
    static GameObjectPtr LayRail()
    {
        GameObjectManager* manager = GAMEOBJECTMANAGER();
        std::vector<GameObjectPtr> rail;
        rail.reserve(kRailPieces);
        for (int i = 0; i < kRailPieces; ++i)
        {
            GameObjectPtr piece;
            manager->CreateObject(piece, L"rail_f", L"test", 0);
            if (!FindValue<VariableMap::ULongList>(*piece, LINKEDOBJECTS))
            {
                piece->AddVariable<VariableMap::ULongList>("linkedobjects", {});
            }
            if (!FindValue<VariableMap::BoolList>(*piece, LINKEDDIRECTIONS))
            {
                piece->AddVariable<VariableMap::BoolList>("linkeddirections", {});
            }
            COLLISIONSYSTEM()->SetObjectTranslation(piece, NiPoint3(50.0f + static_cast<float>(i % 50) * 14.0f,
                                                                    50.0f + static_cast<float>(i / 50) * 30.0f, 0.0f));
            COLLISIONSYSTEM()->AddGameObject(piece);
            if (!rail.empty())
            {
                LinkObjectPtrs(rail.back(), piece);
            }
            rail.push_back(piece);
        }
        return rail[kRailPieces / 2];
    }

private:
    benchsupport::BuildBenchPark m_park;
};

BenchRail& Rail()
{
    static BenchRail rail;
    return rail;
}

void BM_DeleteFocusedRailOf1000(benchmark::State& state)
{
    Rail();
    BuildSystemImpl* build = BUILDSYSTEM();
    std::size_t focused = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const GameObjectPtr middle = BenchRail::LayRail();
        build->FocusObject(middle, false, true, false);
        std::set<std::uint32_t> ids;
        FOCUSSYSTEM()->CollectFocusObjects(ids);
        focused = ids.size();
        state.ResumeTiming();
        build->DeleteFocusedObjects();
    }
    state.counters["focused"] = static_cast<double>(focused);
    state.counters["left"] = static_cast<double>(GAMEOBJECTMANAGER()->GetObjectCount());
}
BENCHMARK(BM_DeleteFocusedRailOf1000)->Unit(benchmark::kMillisecond);
} // namespace
