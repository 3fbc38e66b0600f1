// One judgement of an interactor by a visitor (VisitorAIController::CanSatisfyNeed): a toilet
// block with a fee, a room limit, some wear and two visitors inside, judged by a grown-up visitor
// that holds a drink, has money and has used rides before; every test of the judgement runs.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "game/ai/VisitorAIController.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace
{
// Measures a single yes-or-no judgement that also returns an amount. World() builds the visitor,
// its drink, the toilet and the controller on first use and keeps them for the whole process, so
// the timed loop holds nothing but the call. The codes below are turned into variable names by
// MakeKeyName with the prefixes "need", "sat" and "offer", which ties a visitor's need to the
// object that offers it.
constexpr NeedCode kBenchToilet = 35;
constexpr NeedCode kBenchDrink = 37;
constexpr NeedCode kBenchRide = 39;

struct VisitorNeedsWorld
{
    VisitorNeedsWorld()
    {
        // The tables are filled first, before the objects get variables named after need codes.
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        GameObjectManager* manager = GAMEOBJECTMANAGER();
        manager->CreateObject(visitor, L"visitor", L"visitor", 0);
        visitor->AddBool("visitor", true);
        visitor->AddBool("actor", true);
        visitor->AddBool("indoor", false);
        visitor->AddVec3("translation", Vec3f(100.0f, 100.0f, 0.0f));
        visitor->AddULong("interactorid", 0);
        visitor->AddAnimCode("animation", kAnimStand);
        visitor->AddULong("attractivenesslevel", 1);
        visitor->AddLong("defaultage", 30);
        visitor->AddLong("money", 50);
        visitor->AddStringList("usedridelist", {"wheel", "coaster"});
        visitor->AddStringList("watchedspecieslist", {"lion", "zebra"});
        for (const NeedCode need : {kBenchToilet, kBenchDrink, kBenchRide})
        {
            // All three needs get the same pair of values, though the toilet offers only the first
            // of them.
            visitor->AddFloat(NeedCodes::MakeKeyName("need", need).c_str(), 1.0f);
            visitor->AddFloat(NeedCodes::MakeKeyName("sat", need).c_str(), 0.4f);
        }
        manager->CreateObject(drink, L"cola", L"item", 0);
        drink->AddBool("active", true);
        // The carrying is recorded on both sides: the drink names its parent here, and the
        // visitor's inventory list takes the drink's id below. Both ids must exist by then, hence
        // the order of creation.
        drink->AddULong("parentid", visitor->GetId());
        drink->AddStringList("parentslotlist", {"rightgrip"});
        drink->AddFloat(NeedCodes::MakeKeyName("offer", kBenchDrink).c_str(), 1.0f);
        drink->AddFloat("decay", 0.5f);
        visitor->AddULongList("inventorylist", {drink->GetId()});

        manager->CreateObject(toilet, L"toiletblock", L"building", 0);
        toilet->AddBool("active", true);
        toilet->AddBool("building", true);
        toilet->AddBool("service", true);
        toilet->AddBool("open", true);
        toilet->AddVec3("translation", Vec3f(400.0f, 300.0f, 0.0f));
        toilet->AddFloat(NeedCodes::MakeKeyName("offer", kBenchToilet).c_str(), 1.0f);
        toilet->AddFloat("decay", 0.2f);
        // Two of eight places are taken, which leaves six, and the fee of 1 is well within the
        // visitor's money of 50.
        toilet->AddLong("maxinteractorcount", 8);
        toilet->AddLong("interactorcount", 2);
        toilet->AddLong("fee", 1);
        toilet->AddLong("defaultage", 99);
    }

    GameObjectPtr visitor;
    GameObjectPtr drink;
    GameObjectPtr toilet;
    VisitorAIController controller;
};

VisitorNeedsWorld& World()
{
    // Constructed on the first call only; repeated runs of the benchmark reuse the same objects
    // instead of creating more.
    static VisitorNeedsWorld world;
    return world;
}

// Goal: 1 us per judgement.
void BM_VisitorCanSatisfyNeed(benchmark::State& state)
{
    VisitorNeedsWorld& world = World();
    // Filled by the judgement through its last parameter. It isn't reset between iterations, so
    // the check after the loop sees the last value written.
    float amount = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(world.controller.CanSatisfyNeed(world.visitor, world.toilet, kBenchToilet, amount));
        benchmark::DoNotOptimize(amount);
    }
    // Written as a negated comparison so that NaN counts as a failure too; amount <= 0 would let
    // it pass.
    if (!(amount > 0.0f))
    {
        state.SkipWithError("the toilet offered nothing");
    }
}
BENCHMARK(BM_VisitorCanSatisfyNeed)->Unit(benchmark::kNanosecond);
} // namespace
