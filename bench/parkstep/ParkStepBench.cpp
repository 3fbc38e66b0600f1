// One AI step of a whole park, both passes as the AI system runs them, on the collision system's
// benchmark location (257 x 257 points): 5,000 visitors ("visitorai" at interval 20 and
// "lastwaycelllist" at 10, as in the visitor controller's benchmark), 500 lions drinking at 100
// troughs ("animalai" at 2) and 100 staff, 25 of each kind at 1 ("cleanerai" emptying waste bins,
// "gardenerai" watering plants, "mechanicai" repairing rides, "veterinaryai" healing sick lions),
// every actor walked by "navigation" in pass 1. The staff start at work; every 50 steps the jobs
// come back (the bins fill, the rides wear, the plants dry, the lions fall ill) with the timer
// paused, so members keep finishing jobs, deciding and walking to the next.
// The AI system's own statistics give each controller's share: its mean and longest update over
// the measured steps are the benchmark's counters ("<name> ms" and "<name> max ms").
#include "bench/animalcontroller/BenchAnimals.h"
#include "bench/staffcontroller/BenchStaff.h"
#include "bench/visitorcontroller/BenchVisitors.h"

#include "base/ai/AISystemImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/MTRand.h"
#include "game/ai/AnimalAIController.h"
#include "game/ai/CleanerAIController.h"
#include "game/ai/GardenerAIController.h"
#include "game/ai/LastWayCellListController.h"
#include "game/ai/MechanicAIController.h"
#include "game/ai/NavigationController.h"
#include "game/ai/VeterinaryAIController.h"
#include "game/ai/VisitorAIController.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kParkVisitors = 5000;
constexpr int kParkAnimals = 500;
constexpr int kParkTroughs = 100;
constexpr int kParkStaffPerKind = 25;
constexpr int kJobsReturnEvery = 50;

struct Kind
{
    const char* controllerName;
    const char* kind;
    AnimCode work;
    std::vector<std::string> skills;
};

struct ParkWorld
{
    ParkWorld()
    {
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        GLOBALDATE()->m_TicksPerDay = 500;
        MTRAND()->Seed(168);
        // The location first: its data store and terrain come before any object.
        collisionbench::World();
        for (const KeyId flag : {VISITOR, ANIMAL, STAFF, PLANT})
        {
            GAMEOBJECTMANAGER()->AddIndexFlag(flag);
        }
        AISystemImpl* system = AISYSTEM();
        // Registered as the game registers them, in pass 0 and the navigation in pass 1; the AI
        // system holds them.
        visitors = Register<VisitorAIController>("visitorai", 0, 20);
        wayCells = Register<LastWayCellListController>("lastwaycelllist", 0, 10);
        wayCells->SetMaxListSize(12);
        animals = Register<AnimalAIController>("animalai", 0, 2);
        const Kind kinds[] = {
            {"cleanerai", "cleaner", CleanerAIController::kAnimEmpty, {}},
            {"gardenerai", "gardener", GardenerAIController::kAnimIrrigate, {"irrigateplant"}},
            {"mechanicai", "mechanic", MechanicAIController::kAnimRepair, {}},
            {"veterinaryai", "veterinarian", StaffAIController::kAnimHeal, {"medicine"}},
        };
        std::vector<AIController*> staff;
        staff.push_back(Register<CleanerAIController>(kinds[0].controllerName, 0, 1));
        staff.push_back(Register<GardenerAIController>(kinds[1].controllerName, 0, 1));
        staff.push_back(Register<MechanicAIController>(kinds[2].controllerName, 0, 1));
        staff.push_back(Register<VeterinaryAIController>(kinds[3].controllerName, 0, 1));
        navigation = Register<NavigationController>("navigation", 1, 1);

        std::mt19937 random(168);
        for (int i = 0; i < kParkVisitors; ++i)
        {
            bool walking = false;
            const GameObjectPtr visitor = benchvisitors::MakeVisitor(i, random, walking);
            visitors->AddGameObject(visitor->GetId());
            wayCells->AddGameObject(visitor->GetId());
            navigation->AddGameObject(visitor->GetId());
        }
        std::vector<GameObjectPtr> troughs;
        for (int i = 0; i < kParkTroughs; ++i)
        {
            troughs.push_back(benchanimals::MakeTrough(random));
        }
        for (int i = 0; i < kParkAnimals; ++i)
        {
            const GameObjectPtr animal =
                benchanimals::MakeAnimal(random, troughs[static_cast<std::size_t>(i % kParkTroughs)]);
            animal->AddString("disease", "");
            lions.push_back(animal);
            animals->AddGameObject(animal->GetId());
            navigation->AddGameObject(animal->GetId());
        }

        std::uniform_real_distribution<float> place(2000.0f, 48000.0f);
        for (std::size_t k = 0; k < std::size(kinds); ++k)
        {
            for (int i = 0; i < kParkStaffPerKind; ++i)
            {
                const GameObjectPtr job = MakeJob(k, i, place(random), place(random));
                const Vec3f at = *job->Vec3At(TRANSLATION);
                benchstaff::Member description;
                description.x = at.x - 300.0f;
                description.y = at.y;
                description.kind = kinds[k].kind;
                description.controllerName = kinds[k].controllerName;
                description.jobs = {job->GetId()};
                description.values = {1.0f};
                description.working = true;
                description.animation = kinds[k].work;
                description.interactor = job->GetId();
                description.skills = kinds[k].skills;
                const GameObjectPtr member = benchstaff::MakeMember(description);
                // The gardeners' watering speed.
                member->AddFloat("speedwater", 0.5f);
                staff[k]->AddGameObject(member->GetId());
                navigation->AddGameObject(member->GetId());
            }
        }
        system->ResetControllerStatistics();
    }

    template <class Controller> Controller* Register(const char* name, std::int32_t pass, std::int32_t interval)
    {
        auto* controller = new Controller;
        AISYSTEM()->RegisterController(name, controller, pass);
        controller->SetName(name);
        controller->SetUpdateInterval(interval);
        return controller;
    }

    // The job of the k-th kind's i-th member near (x, y): a full waste bin, a dry plant, a worn
    // ride or a sick lion (every tenth of the park's lions, moved there).
    GameObjectPtr MakeJob(std::size_t kind, int i, float x, float y)
    {
        collisionbench::BenchWorld& world = collisionbench::World();
        if (kind == 3)
        {
            const GameObjectPtr& lion = lions[static_cast<std::size_t>(i) * 10u];
            world.collision->SetObjectTranslation(lion, NiPoint3(x, y, 0.0f));
            sickLions.push_back(lion);
            return lion;
        }
        GameObjectPtr job = world.MakeActor(x, y);
        *job->BoolAt(collisionbench::Scene::KeyOf("actor")) = false;
        job->AddBool("active", true);
        job->AddBool("interactorfront", true);
        switch (kind)
        {
        case 0:
            job->AddBool("wastecontainer", true);
            job->AddBool("service", true);
            job->AddFloat("decay", 0.0f);
            bins.push_back(job);
            break;
        case 1:
            job->AddBool("plant", true);
            job->AddFloat("dehydration", 0.3f);
            *job->IntAt(CELL) = world.collision->CellAtPoint(x, y);
            plants.push_back(job);
            break;
        default:
            job->AddBool("ride", true);
            job->AddFloat("decay", 1.0f);
            rides.push_back(job);
            break;
        }
        world.collision->AddGameObject(job);
        world.collision->FixObstacleToGround(job);
        return job;
    }

    // The jobs come back: the bins full, the rides worn, the plants' blocks dry, the lions ill
    // and low on food, drink and rest.
    void ReturnJobs()
    {
        for (const GameObjectPtr& bin : bins)
        {
            *bin->FloatAtByName("decay") = 0.0f;
        }
        for (const GameObjectPtr& ride : rides)
        {
            *ride->FloatAtByName("decay") = 1.0f;
        }
        for (const GameObjectPtr& plant : plants)
        {
            const std::int32_t cell = *plant->IntAt(CELL);
            for (const std::int32_t dy : {-1, 0, 1})
            {
                for (const std::int32_t dx : {-1, 0, 1})
                {
                    if (float* water = GardenerAIController::CellIrrigation(cell + dy * 257 + dx))
                    {
                        *water = 0.0f;
                    }
                }
            }
        }
        for (const GameObjectPtr& lion : sickLions)
        {
            *lion->StringAtByName("disease") = "flu";
            *lion->FloatAtByName(NeedCodes::MakeKeyName("sat", benchanimals::kDrink).c_str()) = 0.2f;
            *lion->FloatAtByName(NeedCodes::MakeKeyName("sat", benchanimals::kRest).c_str()) = 0.2f;
        }
    }

    VisitorAIController* visitors = nullptr;
    LastWayCellListController* wayCells = nullptr;
    AnimalAIController* animals = nullptr;
    NavigationController* navigation = nullptr;
    std::vector<GameObjectPtr> lions;
    std::vector<GameObjectPtr> sickLions;
    std::vector<GameObjectPtr> bins;
    std::vector<GameObjectPtr> plants;
    std::vector<GameObjectPtr> rides;
};

ParkWorld& Park()
{
    static ParkWorld park;
    return park;
}

// Goal: 5 ms per step on one core.
void BM_ParkAIStep(benchmark::State& state)
{
    ParkWorld& park = Park();
    AISystemImpl* system = AISYSTEM();
    AITime* time = AITIME();
    park.ReturnJobs();
    system->ResetControllerStatistics();
    std::int64_t steps = 0;
    for (auto _ : state)
    {
        ++time->m_Count;
        system->UpdateControllers();
        if (++steps % kJobsReturnEvery == 0)
        {
            state.PauseTiming();
            park.ReturnJobs();
            state.ResumeTiming();
        }
    }
    // Each controller's mean and longest update from the AI system's statistics.
    for (const char* name : {"visitorai", "lastwaycelllist", "animalai", "cleanerai", "gardenerai", "mechanicai",
                             "veterinaryai", "navigation"})
    {
        const AIController* controller = system->GetController(name);
        const AIController::UpdateStatistics& record = controller->UpdateStatisticsRecord();
        const double mean =
            record.sampleCount != 0 ? record.totalSeconds / static_cast<double>(record.sampleCount) : 0.0;
        state.counters[std::string(name) + " ms"] = mean * 1000.0;
        state.counters[std::string(name) + " max ms"] = record.maxSeconds * 1000.0;
    }
    std::int32_t working = 0;
    for (const auto& [id, member] : GAMEOBJECTMANAGER()->GetFlaggedObjects(STAFF))
    {
        working += member && *member->LongAt(AISTATE) == 16 ? 1 : 0;
    }
    state.counters["staff at work"] = static_cast<double>(working);
}
BENCHMARK(BM_ParkAIStep)->Unit(benchmark::kMillisecond);
} // namespace
