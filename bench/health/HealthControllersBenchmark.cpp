// One AI step of the wear and health controllers over a large park: 5,000 open facilities under
// the decay and decay morph state controllers (three variants each) and 500 animals under the
// disease controller, every cause's test running (settings with every chance set, animals that
// can catch nothing, so that no message is posted). Interval 1: every object every step (the
// most one step can do); the bundled intervals: 125 for the facilities, 250 for the animals.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/NeedCodes.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/MTRand.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/DecayController.h"
#include "game/ai/DecayMorphStateController.h"
#include "game/ai/DiseaseController.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr std::uint32_t kFacilities = 5000;
constexpr std::uint32_t kAnimals = 500;

// The bundled chances, set without a data store.
class BenchDisease : public DiseaseController
{
public:
    BenchDisease()
    {
        m_settings.chanceInfection = 0.1f;
        m_settings.infectionDistance = 400.0f;
        m_settings.hungerThreshold = 0.1f;
        m_settings.chanceHunger = 0.05f;
        m_settings.parchingThreshold = 0.05f;
        m_settings.chanceParching = 0.05f;
        m_settings.coldThreshold = -0.6f;
        m_settings.chanceCold = 0.04f;
        m_settings.heatThreshold = 0.6f;
        m_settings.chanceHeat = 0.04f;
        m_settings.cleannessThreshold = 0.2f;
        m_settings.chanceCleanness = 0.03f;
        m_settings.sympathyThreshold = 0.1f;
        m_settings.chanceSympathy = 0.02f;
        m_settings.randomThreshold = 0.002f;
        m_settings.chanceGangrene = 0.1f;
        m_animalDiseases[kDiseaseCauseCold] = {"flu"};
        m_animalDiseases[kDiseaseCauseRandom] = {"worms", "flu"};
    }
};

void BM_HealthControllersStep(benchmark::State& state)
{
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    MTRAND()->Seed(105);
    GLOBALDATE()->m_TicksPerDay = 500;
    const bool bundled = state.range(0) != 0;
    DecayController decay;
    DecayMorphStateController morph;
    BenchDisease disease;
    decay.SetUpdateInterval(bundled ? 125 : 1);
    morph.SetUpdateInterval(bundled ? 125 : 1);
    disease.SetUpdateInterval(bundled ? 250 : 1);
    std::vector<GameObjectPtr> objects;
    objects.reserve(kFacilities + kAnimals);
    for (std::uint32_t id = 1; id <= kFacilities; ++id)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"facility", L"bench", id);
        object->AddBool("open", true);
        object->AddFloat("decayspeed", 0.05f);
        object->AddFloat("decay", static_cast<float>(id % 100) / 100.0f);
        object->AddStringList("graphicarray", {"new_0", "used_50", "old_100"});
        object->AddString("morphstate", "default");
        decay.AddGameObject(id);
        morph.AddGameObject(id);
        objects.push_back(object);
    }
    for (std::uint32_t id = kFacilities + 1; id <= kFacilities + kAnimals; ++id)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"animal", L"bench", id);
        object->AddBool("animal", true);
        object->AddString("disease", "");
        object->AddStringList("diseaselist", {});
        object->AddFloat("satcleanness", 0.1f);
        object->AddFloat("heat", -0.8f);
        bool added = false;
        std::vector<NeedCode>& needs = *object->AddNeedList("needlist", &added);
        for (const NeedCode need : {16, 17, 21, 54})
        {
            needs.push_back(need);
            object->AddFloat(NeedCodes::MakeKeyName("sat", need).c_str(), 0.05f);
        }
        object->AddVec3("translation", NiPoint3(static_cast<float>(id % 50) * 100.0f, 0.0f, 0.0f));
        disease.AddGameObject(id);
        objects.push_back(object);
    }
    AITime* time = AITIME();
    for (auto _ : state)
    {
        time->IncCount();
        decay.UpdateObjects();
        morph.UpdateObjects();
        disease.UpdateObjects();
    }
    benchmark::DoNotOptimize(*objects.front()->FloatAtByName("decay"));
    objects.clear();
    DestroySingletons();
    AnimCodes::ReleaseTables();
    NeedCodes::ReleaseTables();
}
BENCHMARK(BM_HealthControllersStep)->ArgName("bundled")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
