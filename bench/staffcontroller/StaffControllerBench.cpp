// The staff controller on the collision system's benchmark location: 100 staff members, each with
// its work-area object (linked object 0, a square of five cells) and a job object in it.
// - Pass 0 of one AI tick with every member updated (interval 1): the satisfaction, the status
//   indicator of the global state and the member's state; most members work at their job (the work
//   animation runs, the kind's work step goes on), one in five stands at its post deciding.
// - FindJobTarget: the player sends staff to a job; all 100 members are rated, the job lies in the
//   areas of a few, and the best of those is asked whether it can walk there.
// - IsJobCoveredByColleague: a keeper asks whether one of 100 active colleagues of its kind lists a
//   job, each with ten jobs of its own; nobody does (the whole index is read).
#include "bench/collisionsystem/CollisionBenchScene.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "game/ai/StaffAIController.h"
#include "game/objects/AppGameObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
using namespace collisionbench;

constexpr int kBenchStaff = 100;
constexpr int kBenchJobsPerMember = 10;
constexpr AnimCode kBenchFill = 300;
constexpr AnimCode kBenchStand = 110;

// A staff kind whose jobs are the objects it lists with a value: the player's request is rated by
// that value, and a job's work goes on for as long as the benchmark runs.
class BenchStaffController : public StaffAIController
{
public:
    AnimCode CanSatisfyNeed(const GameObjectPtr& object, const GameObjectPtr& interactor, NeedCode need,
                            float& amount) override
    {
        amount = need == kNeedWork ? JobListValue(object, interactor->GetId(), StaffJobList::Objects) : 0.0f;
        return amount > 0.0f ? kBenchFill : 0;
    }
    bool RateJobTarget(const GameObjectPtr& object, const GameObjectPtr& target, float, float& score) override
    {
        score = JobListValue(object, target->GetId(), StaffJobList::Objects);
        return score > 0.0f;
    }
    bool ApplyWork(const GameObjectPtr&, const GameObjectPtr&) override { return true; }
};

struct StaffWorld
{
    StaffWorld()
    {
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        GLOBALDATE()->m_TicksPerDay = 500;
        BenchWorld& world = World();
        GAMEOBJECTMANAGER()->AddIndexFlag(STAFF);
        controller.SetName("staffai");
        controller.SetUpdateInterval(1);
        std::mt19937 random(154);
        std::uniform_real_distribution<float> place(2000.0f, 48000.0f);
        for (int i = 0; i < kBenchStaff; ++i)
        {
            const float x = place(random);
            const float y = place(random);
            GameObjectPtr area = world.MakeActor(x, y);
            *area->BoolAt(KeyOf("actor")) = false;
            area->AddFloat("influenceradius", 5.0f * kCellSize);
            area->AddFloat("maxinfluenceradius", 10.0f * kCellSize);
            area->AddVec3("influenceoffset", Vec3f());
            GameObjectPtr job = world.MakeActor(x + 300.0f, y);
            *job->BoolAt(KeyOf("actor")) = false;
            job->AddBool("interactorfront", true);
            job->AddWString("objectname", L"feeder");
            world.collision->AddGameObject(job);
            world.collision->FixObstacleToGround(job);

            GameObjectPtr member = world.MakeActor(x, y);
            *member->StringAt(KeyOf("collisiontype")) = "staff";
            member->AddBool("staff", true);
            member->AddString("kind", "keeper");
            member->AddBool("active", true);
            member->AddFloat("satisfaction", 1.0f);
            member->AddFloat(NeedCodes::MakeKeyName("need", StaffAIController::kNeedWork).c_str(), 1.0f);
            member->AddFloat(NeedCodes::MakeKeyName("sat", StaffAIController::kNeedWork).c_str(), 0.3f);
            std::vector<std::uint32_t> jobs;
            std::vector<float> values;
            for (int j = 0; j < kBenchJobsPerMember; ++j)
            {
                jobs.push_back(job->GetId() + 100000u + static_cast<std::uint32_t>(j));
                values.push_back(0.5f);
            }
            jobs.back() = job->GetId();
            values.back() = 0.2f + 0.005f * static_cast<float>(i);
            member->AddULongList("listwork", jobs);
            member->AddFloatList("listworkvalue", values);
            member->AddULongList("listworkactor", {});
            member->AddFloatList("listworkactorvalue", {});
            member->AddLong("aistate", i % 5 == 0 ? 2 : 16);
            member->AddLong("aistatetarget", i % 5 == 0 ? 2 : 16);
            member->AddBool("aistatechange", false);
            AppGameObject::RegisterVariables(member.Get());
            *member->AnimCodeAt(TARGETANIM) = i % 5 == 0 ? kBenchStand : kBenchFill;
            *member->AnimCodeAt(ANIMATION) = i % 5 == 0 ? kBenchStand : kBenchFill;
            *member->FloatAt(ANIMTIME) = 2.0f;
            *member->BoolAt(GRAVITYMODE) = true;
            *member->ULongAt(INTERACTORID) = i % 5 == 0 ? 0u : job->GetId();
            member->AddULongList("linkedobjects", {});
            member->AddBoolList("linkeddirections", {});
            area->AddULongList("linkedobjects", {});
            area->AddBoolList("linkeddirections", {});
            LinkObjectPtrs(member, area);
            member->controllerName = "staffai";
            world.collision->AddGameObject(member);
            // Entered again so that the manager's staff index holds it.
            world.collision->UnregisterObject(member);
            GAMEOBJECTMANAGER()->RemoveObject(member->GetId());
            GAMEOBJECTMANAGER()->AddObject(member);
            world.collision->AddGameObject(member);
            controller.AddGameObject(member->GetId());
            members.push_back(member);
            jobsOfMembers.push_back(job);
        }
    }

    static KeyId KeyOf(const char* name) { return Scene::KeyOf(name); }

    std::vector<GameObjectPtr> members;
    std::vector<GameObjectPtr> jobsOfMembers;
    BenchStaffController controller;
};

StaffWorld& Staff()
{
    static StaffWorld staff;
    return staff;
}

// Goal: 0.2 ms per tick.
void BM_StaffControllerPass0(benchmark::State& state)
{
    StaffWorld& staff = Staff();
    AITime* time = AITIME();
    for (auto _ : state)
    {
        ++time->m_Count;
        staff.controller.UpdateObjects();
    }
    std::int32_t working = 0;
    for (const GameObjectPtr& member : staff.members)
    {
        working += *member->LongAt(AISTATE) == 16 ? 1 : 0;
    }
    state.counters["working"] = static_cast<double>(working);
}
BENCHMARK(BM_StaffControllerPass0)->Unit(benchmark::kMillisecond);

// Goal: 20 us per request.
void BM_StaffFindJobTarget(benchmark::State& state)
{
    StaffWorld& staff = Staff();
    const GameObjectPtr& job = staff.jobsOfMembers[kBenchStaff / 2];
    GameObjectPtr chosen;
    for (auto _ : state)
    {
        staff.controller.FindJobTarget(chosen, job, kBenchFill);
        benchmark::DoNotOptimize(chosen);
    }
    if (!chosen)
    {
        state.SkipWithError("nobody was sent to the job");
    }
}
BENCHMARK(BM_StaffFindJobTarget)->Unit(benchmark::kMicrosecond);

// Goal: 10 us per check.
void BM_StaffIsJobCoveredByColleague(benchmark::State& state)
{
    StaffWorld& staff = Staff();
    const GameObjectPtr& keeper = staff.members.front();
    bool covered = false;
    for (auto _ : state)
    {
        covered = StaffAIController::IsJobCoveredByColleague(keeper, 1u, StaffJobList::Objects);
        benchmark::DoNotOptimize(covered);
    }
    if (covered)
    {
        state.SkipWithError("a colleague covered a job nobody lists");
    }
}
BENCHMARK(BM_StaffIsJobCoveredByColleague)->Unit(benchmark::kMicrosecond);
} // namespace
