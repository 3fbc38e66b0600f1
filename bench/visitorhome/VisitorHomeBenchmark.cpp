// One update of the bundled park's entrance that lets nobody in: the campaign's turn, its
// progress, the park's draw, the entrance-fee verdict and the target's step, with the default
// campaign running in a park whose figures justify the fee.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/ai/VisitorHomeController.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/MarketingSystem.h"
#include "game/economy/Statistic.h"
#include "game/objects/AppGameObject.h"
#include "tests/support/BundledDataFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
void BM_VisitorHomeUpdateWithoutSpawn(benchmark::State& state)
{
    setenv("MENAGERIE_TEST_SOURCE", MENAGERIE_BENCH_SOURCE, 0);
    ERROR()->consoleEnabled = false;
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    GameObjectHooks hooks;
    AddDataStoreHooks(hooks);
    hooks.registerVariables = &AppGameObject::RegisterVariablesHook;
    GameObjectHooks::Install(hooks);
    {
        DataImpl* store = DATA();
        store->SetProgramFolder(BundledDataFolder());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        if (!store->Init() || !ECOSIM()->Init() || !STATISTIC()->Init())
        {
            std::abort();
        }
        for (const KeyId flag : {OPEN, VISITOR, ANIMAL})
        {
            GAMEOBJECTMANAGER()->AddIndexFlag(flag);
        }
        ECOSIM()->SetDeposit(100000);
        Statistic* park = STATISTIC();
        park->m_visitors = 30;
        park->m_visitorSatisfaction = 1.0f;
        MARKETINGSYSTEM()->StartCampaign(L"default_level1");
        // A campaign that names no visitor type: the update runs to its end and lets nobody in.
        const GameObjectPtr campaign = MARKETINGSYSTEM()->GetCampaigns().front();
        campaign->StringListAt(MARKETINGTARGET)->clear();
        GameObjectPtr entrance;
        GAMEOBJECTMANAGER()->CreateObject(entrance, L"entrance", L"special", 0);
        if (!entrance || !entrance->HasLong(FEE))
        {
            std::abort();
        }
        *entrance->BoolAt(OPEN) = true;
        *entrance->LongAt(FEE) = 20;
        VisitorHomeController home;
        home.SetName("visitorhome");
        home.SetUpdateInterval(10);
        for (auto _ : state)
        {
            home.Update(entrance);
        }
        // The target the updates reached (15 here): the verdict let the group in every time.
        state.counters["target"] = static_cast<double>(*entrance->LongAt(NUMVISITORTARGET));
    }
    GAMEOBJECTMANAGER()->Clear();
    DestroySingletons();
    GameObjectHooks::Reset();
    NeedCodes::ReleaseTables();
    AnimCodes::ReleaseTables();
}
BENCHMARK(BM_VisitorHomeUpdateWithoutSpawn);
} // namespace
