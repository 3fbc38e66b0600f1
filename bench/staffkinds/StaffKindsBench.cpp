// One work update (ApplyWork) of each staff kind at its job, as the work cycle calls it on every
// update of a working member: the cleaner emptying a waste bin, the gardener watering the 3 x 3
// block around a lawn cell of a 257 x 257 terrain, the mechanic repairing a ride, the veterinarian
// healing an animal (its four low needs topped up, its disease looked up in the hub's disease
// table, which holds none here, so the update ends after the look-up). Each job is set back before
// it would end, so every measured update does the whole step; the gardener's block is dried again
// with the timer paused every 18 updates (the pause's own cost is part of its figure).
#include "FixtureTerrain.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/NeedCodes.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "game/ai/CleanerAIController.h"
#include "game/ai/GardenerAIController.h"
#include "game/ai/MechanicAIController.h"
#include "game/ai/VeterinaryAIController.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
GameObjectPtr BenchMember(std::uint32_t id, AnimCode animation, const std::vector<std::string>& skills)
{
    GameObjectPtr member;
    GAMEOBJECTMANAGER()->CreateObject(member, L"member", L"bench", id);
    member->AddBool("staff", true);
    member->AddAnimCode("animation", animation);
    member->AddFloat("movetime", 1.0f);
    member->AddStringList("skilllist", skills);
    member->AddFloatList("skillprogresslist", std::vector<float>(skills.size(), 1.0f));
    member->AddBoolList("skillactivelist", std::vector<bool>(skills.size(), true));
    member->AddFloat("speedwater", 0.5f);
    return member;
}

GameObjectPtr BenchJob(std::uint32_t id, const char* flag, float decay)
{
    GameObjectPtr job;
    GAMEOBJECTMANAGER()->CreateObject(job, L"job", L"bench", id);
    job->AddBool("active", true);
    job->AddBool(flag, true);
    job->AddFloat("decay", decay);
    return job;
}

struct StaffKindsWorld
{
    StaffKindsWorld()
    {
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
    }
    ~StaffKindsWorld()
    {
        DestroySingletons();
        AnimCodes::ReleaseTables();
        NeedCodes::ReleaseTables();
    }
};

void BM_CleanerEmptiesABin(benchmark::State& state)
{
    StaffKindsWorld world;
    CleanerAIController cleaner;
    const GameObjectPtr member = BenchMember(1, CleanerAIController::kAnimEmpty, {});
    const GameObjectPtr bin = BenchJob(2, "wastecontainer", 0.0f);
    float& decay = *bin->FloatAtByName("decay");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(cleaner.ApplyWork(member, bin));
        if (decay > 0.7f)
        {
            decay = 0.0f;
        }
    }
}
BENCHMARK(BM_CleanerEmptiesABin)->Unit(benchmark::kNanosecond);

void BM_GardenerWatersABlock(benchmark::State& state)
{
    StaffKindsWorld world;
    if (!testsupport::MakeFixtureTerrain(4, 65, 100.0f))
    {
        state.SkipWithError("no terrain");
        return;
    }
    GardenerAIController gardener;
    gardener.SetUpdateInterval(5);
    const GameObjectPtr member = BenchMember(1, GardenerAIController::kAnimIrrigate, {"irrigategras"});
    GameObjectPtr lawn;
    GAMEOBJECTMANAGER()->CreateObject(lawn, L"lawn", L"bench", GardenerAIController::kLawnObjectId);
    const std::int32_t width = TERRAIN()->GetGroundGrid().Surfaces().Map().m_Width;
    const std::int32_t cell = width * (width / 2) + width / 2;
    lawn->AddInt("cell", cell);
    float& water = *GardenerAIController::CellIrrigation(cell);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(gardener.ApplyWork(member, lawn));
        if (water > 0.9f)
        {
            state.PauseTiming();
            for (const std::int32_t dy : {-1, 0, 1})
            {
                for (const std::int32_t dx : {-1, 0, 1})
                {
                    *GardenerAIController::CellIrrigation(cell + dy * width + dx) = 0.0f;
                }
            }
            state.ResumeTiming();
        }
    }
    testsupport::DropFixtureTerrain();
}
BENCHMARK(BM_GardenerWatersABlock)->Unit(benchmark::kNanosecond);

void BM_MechanicRepairsARide(benchmark::State& state)
{
    StaffKindsWorld world;
    MechanicAIController mechanic;
    const GameObjectPtr member = BenchMember(1, MechanicAIController::kAnimRepair, {});
    const GameObjectPtr ride = BenchJob(2, "ride", 1.0f);
    float& decay = *ride->FloatAtByName("decay");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(mechanic.ApplyWork(member, ride));
        if (decay < 0.3f)
        {
            decay = 1.0f;
        }
    }
}
BENCHMARK(BM_MechanicRepairsARide)->Unit(benchmark::kNanosecond);

void BM_VeterinarianHeals(benchmark::State& state)
{
    StaffKindsWorld world;
    VeterinaryAIController vet;
    const GameObjectPtr member = BenchMember(1, StaffAIController::kAnimHeal, {"medicine"});
    const GameObjectPtr animal = BenchJob(2, "animal", 0.0f);
    animal->AddString("disease", "flu");
    bool added = false;
    std::vector<NeedCode>& needs = *animal->AddNeedList("needlist", &added);
    for (const NeedCode need : {10, 16, 21, 54})
    {
        needs.push_back(need);
        animal->AddFloat(NeedCodes::MakeKeyName("sat", need).c_str(), 0.0f);
    }
    float& rest = *animal->FloatAtByName("satrest");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(vet.ApplyWork(member, animal));
        if (rest > 0.4f)
        {
            for (const NeedCode need : {10, 16, 21, 54})
            {
                *animal->FloatAtByName(NeedCodes::MakeKeyName("sat", need).c_str()) = 0.0f;
            }
        }
    }
}
BENCHMARK(BM_VeterinarianHeals)->Unit(benchmark::kNanosecond);
} // namespace
