// A lioness gives birth to three cubs: the count draw, three passes of mutation, type, texture and
// placement, three objects created with the game's variable schema and activated, their names,
// the statistics and the messages, then the end of the pregnancy. The cubs are removed outside
// the timing.
#include "TempFolder.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/time/CDateImpl.h"
#include "base/utils/MTRand.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/AnimalAIController.h"
#include "game/objects/AppGameObject.h"
#include "game/services/MessageSystem.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
// Times GiveBirth on one mother that is used again in each pass. The setup writes a small data
// folder, loads it through the store and creates the mother from it. Each timed pass renews her
// pregnancy and calls the controller; with the timer paused, the new objects are then counted and
// destroyed and the messages cleared, so the next pass meets the same world. The teardown runs
// after the inner block has released its objects.
void BM_BirthOfThreeYoung(benchmark::State& state)
{
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    {
        // The inner block makes the folder, the controller and the mother go away while the
        // singletons and code tables still exist.
        testsupport::TempFolder folder;
        GameObjectHooks hooks;
        AddDataStoreHooks(hooks);
        AddAppGameObjectHooks(hooks);
        hooks.registerVariables = &AppGameObject::RegisterVariablesHook;
        GameObjectHooks::Install(hooks);
        // Gives the type of each key that the two object files below use, so a key added there
        // needs an entry here.
        folder.Write("init/datatypes.ini",
                     "animal = bool\nactor = bool\nkind = string\nmale = bool\nsuccessorlist = string_vector\n"
                     "minbirth = long\nmaxbirth = long\ndurationgestation = long\ndurationlactation = long\n"
                     "chancemutation = float\ntexturelist = string_vector\nneedrest = float\nneedwater = float\n"
                     "needflesh = float\nneedmilk = float\nneedplay = float\nagepubescence = long\n");
        // The smallest and largest litter are both 3, so the draw can only give three; the check
        // in the loop relies on this.
        folder.Write("init/animal/lioness.ini",
                     "animal = 1\nactor = 1\nkind = lion\nsuccessorlist = lion_cub\nminbirth = 3\nmaxbirth = 3\n"
                     "durationgestation = 4\nchancemutation = 0.02\ntexturelist = lion_tan\nneedrest = 0.001\n");
        folder.Write("init/animal/lion_cub.ini",
                     "animal = 1\nactor = 1\nkind = lion\nsuccessorlist = lioness\nagepubescence = 3\n"
                     "durationlactation = 6\ntexturelist = lion_tan\nneedrest = 0.001\nneedwater = 0.002\n"
                     "needflesh = 0.003\nneedmilk = 0.004\nneedplay = 0.002\n");
        DataImpl* store = DATA();
        store->SetProgramFolder(folder.ProgramPath());
        // Both folders are named before Init; the type file lies in the same folder as the
        // objects.
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        store->Init();
        GLOBALDATE()->m_TicksPerDay = 500;
        // A fixed seed gives each run the same sequence of draws.
        MTRAND()->Seed(5);
        AnimalAIController controller;
        controller.SetUpdateInterval(2);
        GameObjectPtr mother;
        AppGameObject::CreateObject(mother, L"lioness", L"animal", NiPoint3(1000.0f, 1000.0f, 0.0f), 0.0f, true, 0, 0,
                                    0);
        std::vector<std::uint32_t> young;
        for (auto _ : state)
        {
            *mother->Int64At(GESTATIONCOUNT) = 4 * 30 * 500;
            // The count is set to 4 * 30 * 500 = 60,000 before each call, because a birth ends the
            // pregnancy.
            controller.GiveBirth(mother);
            state.PauseTiming();
            young.clear();
            // IDs are gathered first and destroyed in a second loop, so that no object is removed
            // while the manager's objects are being walked. Whatever is not the mother counts as
            // young.
            for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
            {
                if (object != mother)
                {
                    young.push_back(id);
                }
            }
            if (young.size() != 3)
            {
                state.SkipWithError("a birth of three young expected");
            }
            for (std::uint32_t id : young)
            {
                AppGameObject::DestroyObject(id, false, false, false);
            }
            // Each birth leaves messages, which would otherwise pile up from pass to pass.
            MESSAGESYSTEM()->Clear();
            state.ResumeTiming();
        }
    }
    DestroySingletons();
    GameObjectHooks::Reset();
    NeedCodes::ReleaseTables();
    AnimCodes::ReleaseTables();
}
BENCHMARK(BM_BirthOfThreeYoung)->Unit(benchmark::kMicrosecond);
} // namespace
