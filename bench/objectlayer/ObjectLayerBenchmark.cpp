// The game object layer on a mixed park of 50,000 objects, with the game's variable schema:
// creating and activating it (goal under 1 s) and destroying it (goal under 0.5 s). Animals come with a default
// attachment, fences are linked in rows of ten, visitors, benches and rocks stand alone. No ground mesh.
#include "TempFolder.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"
#include "game/objects/AppGameObject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// ParkData prepares what the objects need: hooks, code tables and a data store filled from small
// ini files in a temporary folder. BuildPark creates the objects through AppGameObject and returns
// their ids, and DestroyPark takes those ids to remove them. The two benchmarks mirror each other:
// both build and destroy a whole park in each iteration, and each pauses the timer for the half it
// does not measure. ParkData has to exist before the first park is built and outlive the last.
constexpr int kParkSize = 50000;

class ParkData
{
public:
    ParkData()
    {
        ERROR()->consoleEnabled = false;
        SetLogFolder(m_folder.ProgramPath() + L"\\log\\");
        GameObjectHooks hooks;
        AddDataStoreHooks(hooks);
        AddAppGameObjectHooks(hooks);
        // Installed before the store loads and before any object exists, so that the whole park is
        // created with both sets of hooks in place.
        GameObjectHooks::Install(hooks);
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        // Gives the type of each variable that the ini files below set, so that "price = 500" is
        // read as a number and "defaultattachmentlist = collar" as a list of names. A new variable
        // in those files needs an entry here.
        m_folder.Write("init/datatypes.ini", "animal = bool\nvisitor = bool\nfence = bool\nprice = long\n"
                                             "minnumlinks = ulong\n"
                                             "defaultattachmentlist = string_vector\ndefaultdirection = float\n"
                                             "sourcenodename = string\n");
        // The attachment refers by name to collar.ini below, so each of the 10,000 lions brings a
        // second object with it.
        m_folder.Write("init/park/lion.ini", "animal = 1\nprice = 500\ndefaultattachmentlist = collar\n");
        m_folder.Write("init/park/collar.ini", "price = 10\nsourcenodename = neck\n");
        m_folder.Write("init/park/guest.ini", "visitor = 1\n");
        m_folder.Write("init/park/bench.ini", "price = 100\ndefaultdirection = 90\n");
        m_folder.Write("init/park/rock.ini", "price = 5\n");
        m_folder.Write("init/park/fence.ini", "fence = 1\nminnumlinks = 0\n");
        DataImpl* store = DATA();
        store->SetProgramFolder(m_folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        // Comes last, as it needs the files written and the folders named.
        store->Init();
    }
    ~ParkData()
    {
        NeedCodes::ReleaseTables();
        AnimCodes::ReleaseTables();
        // The singletons go while the hooks are still installed; the hooks are reset only
        // afterwards.
        DestroySingletons();
        GameObjectHooks::Reset();
    }

private:
    testsupport::TempFolder m_folder;
};

// The park's ids; every fifth object is an animal, whose collar makes the count a little larger.
std::vector<std::uint32_t> BuildPark()
{
    static const wchar_t* const kTypes[] = {L"lion", L"guest", L"bench", L"rock", L"fence"};
    std::vector<std::uint32_t> ids;
    // Keeps the growth of the vector out of the measured time.
    ids.reserve(kParkSize);
    GameObjectPtr previousFence;
    for (int i = 0; i < kParkSize; ++i)
    {
        const wchar_t* type = kTypes[i % 5];
        GameObjectPtr object;
        // Lays the park out in 200 rows of 250 with 40 units between neighbours: i = 251 stands at
        // (40, 40). The row is an integer division, made before the cast.
        const NiPoint3 at(static_cast<float>(i % 250) * 40.0f, static_cast<float>(i / 250) * 40.0f, 0.0f);
        AppGameObject::CreateObject(object, type, L"park", at, -1.0f, true, 1, 0, 0);
        if (object->TestBool(FENCE))
        {
            // i / 5 is the fence's own number, as each group of five holds one. Fence 0 (i = 4)
            // starts a row and fences 1 to 9 link to the one before; fence 10 (i = 54) is not
            // linked and starts the next row.
            if (previousFence && (i / 5) % 10 != 0)
            {
                LinkObjectPtrs(previousFence, object);
            }
            // Also set for a fence that was not linked, since the next one has to link to it.
            previousFence = object;
        }
        ids.push_back(object->GetId());
    }
    return ids;
}

void DestroyPark(const std::vector<std::uint32_t>& ids)
{
    for (std::uint32_t id : ids)
    {
        // The collars are not among the ids; the "left" counter of BM_DestroyPark shows how many
        // objects remain after these calls.
        AppGameObject::DestroyObject(id, false, false, false);
    }
}

void BM_CreateAndActivatePark(benchmark::State& state)
{
    ParkData data;
    for (auto _ : state)
    {
        const std::vector<std::uint32_t> ids = BuildPark();
        benchmark::DoNotOptimize(ids.data());
        state.PauseTiming();
        // Read before the park is destroyed and with the timer paused; it includes the collars.
        state.counters["objects"] = static_cast<double>(GAMEOBJECTMANAGER()->GetObjectCount());
        DestroyPark(ids);
        state.ResumeTiming();
    }
}
// The count is fixed because the library would otherwise choose it from the measured time alone
// and repeat the unmeasured half just as often.
BENCHMARK(BM_CreateAndActivatePark)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DestroyPark(benchmark::State& state)
{
    ParkData data;
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::vector<std::uint32_t> ids = BuildPark();
        state.ResumeTiming();
        DestroyPark(ids);
    }
    state.counters["left"] = static_cast<double>(GAMEOBJECTMANAGER()->GetObjectCount());
}
BENCHMARK(BM_DestroyPark)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
