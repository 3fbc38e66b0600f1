// The staff controller on the collision system's benchmark location: 100 staff members, each with
// its work-area object (linked object 0, a square of five cells) and a job object in it, listed
// with the rating the candidate-list controller gives it (0 when the member cannot reach it: the
// search then passes it over, where a hand-set rating had the member search for it on every
// decision).
// - Pass 0 of one AI tick with every member updated (interval 1, as the staff kinds have no
//   interval of their own): the satisfaction, the status indicator of the global state and the
//   member's state; most members work at their job (the work animation runs, the kind's work step
//   goes on), one in five starts deciding at its post. Once with jobs that last, once with jobs of
//   40 updates; the navigation pass carries the walks out between the measured passes.
// - FindJobTarget: the player sends staff to a job; all 100 members are rated, the job lies in the
//   areas of a few, and the best of those is asked whether it can walk there. Once with only the
//   job's own member rating it, once with every member rating it and every work area tested.
// - IsJobCoveredByColleague: a keeper asks whether one of 100 active colleagues of its kind lists a
//   job, each with ten jobs of its own; nobody does (the whole index is read).
#include "bench/staffcontroller/BenchStaff.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/AISystemImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "game/ai/InfluenceSearchScope.h"
#include "game/ai/NavigationController.h"
#include "game/ai/StaffAIController.h"
#include "game/objects/AppGameObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <unordered_map>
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
        if (rateEveryMember)
        {
            // Rising with the order of attachment: every member beats the best so far, so every
            // member's work area is tested.
            score = 1e-6f * static_cast<float>(object->GetId());
            return true;
        }
        score = JobListValue(object, target->GetId(), StaffJobList::Objects);
        return score > 0.0f;
    }
    // A job lasts jobLength updates (0: for good); then the member decides again.
    bool ApplyWork(const GameObjectPtr& object, const GameObjectPtr&) override
    {
        return jobLength == 0 || ++steps[object->GetId()] % jobLength != 0;
    }

    std::uint32_t jobLength = 0;
    bool rateEveryMember = false;
    std::unordered_map<std::uint32_t, std::uint32_t> steps;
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
        // Registered, so that the navigation's calls back (the start of a job) reach it.
        AISYSTEM()->RegisterController("staffai", controller, 0);
        controller->SetName("staffai");
        controller->SetUpdateInterval(1);
        navigation.SetName("navigation");
        navigation.SetUpdateInterval(1);
        std::mt19937 random(154);
        std::uniform_real_distribution<float> place(2000.0f, 48000.0f);
        for (int i = 0; i < kBenchStaff; ++i)
        {
            const float x = place(random);
            const float y = place(random);
            GameObjectPtr job = world.MakeActor(x + 300.0f, y);
            *job->BoolAt(KeyOf("actor")) = false;
            job->AddBool("interactorfront", true);
            job->AddWString("objectname", L"feeder");
            world.collision->AddGameObject(job);
            world.collision->FixObstacleToGround(job);

            benchstaff::Member description;
            description.x = x;
            description.y = y;
            for (int j = 0; j < kBenchJobsPerMember; ++j)
            {
                description.jobs.push_back(job->GetId() + 100000u + static_cast<std::uint32_t>(j));
                description.values.push_back(0.5f);
            }
            description.jobs.back() = job->GetId();
            description.values.back() = 0.2f + 0.005f * static_cast<float>(i);
            description.working = i % 5 != 0;
            description.animation = description.working ? kBenchFill : kBenchStand;
            description.interactor = description.working ? job->GetId() : 0u;
            GameObjectPtr member = benchstaff::MakeMember(description);
            controller->AddGameObject(member->GetId());
            navigation.AddGameObject(member->GetId());
            members.push_back(member);
            jobsOfMembers.push_back(job);
        }
        RateJobsByPath();
    }

    // The candidate-list controller rates a listed job by its path: a job the member cannot reach
    // from its place in its work area rates 0, and the need search then passes it over without a
    // path search. Rated once here, as the members stand at their posts; some random jobs land in
    // the location's obstacles.
    void RateJobsByPath()
    {
        for (std::size_t i = 0; i < members.size(); ++i)
        {
            const GameObjectPtr& member = members[i];
            InfluenceSearchScope scope(*controller, member);
            float length = 0.0f;
            if (!NavigationController::CanReachInteractor(member, jobsOfMembers[i], kBenchFill, length, false))
            {
                member->FloatListAt(KeyOf("listworkvalue"))->back() = 0.0f;
                ++unreachableJobs;
            }
        }
    }

    static KeyId KeyOf(const char* name) { return Scene::KeyOf(name); }

    std::vector<GameObjectPtr> members;
    std::vector<GameObjectPtr> jobsOfMembers;
    std::int32_t unreachableJobs = 0;
    BenchStaffController* controller = new BenchStaffController; // owned by the AI system
    NavigationController navigation;
};

StaffWorld& Staff()
{
    static StaffWorld staff;
    return staff;
}

void RunStaffPass0(benchmark::State& state, std::uint32_t jobLength)
{
    StaffWorld& staff = Staff();
    staff.controller->jobLength = jobLength;
    AITime* time = AITIME();
    for (auto _ : state)
    {
        ++time->m_Count;
        staff.controller->UpdateObjects();
        // The navigation carries the decisions out between the measured passes.
        state.PauseTiming();
        staff.navigation.UpdateObjects();
        state.ResumeTiming();
    }
    std::int32_t working = 0;
    std::int32_t walking = 0;
    for (const GameObjectPtr& member : staff.members)
    {
        working += *member->LongAt(AISTATE) == 16 ? 1 : 0;
        walking += *member->LongAt(AISTATE) == 5 ? 1 : 0;
    }
    state.counters["working"] = static_cast<double>(working);
    state.counters["walking"] = static_cast<double>(walking);
    state.counters["unreachable"] = static_cast<double>(staff.unreachableJobs);
}

// Goal: 0.2 ms per tick. Runs first: the members that start deciding walk to their jobs, and then
// every member stays at work (the frame's own cost per update: satisfaction, indicator, state 16).
void BM_StaffControllerPass0(benchmark::State& state)
{
    RunStaffPass0(state, 0);
}
BENCHMARK(BM_StaffControllerPass0)->Unit(benchmark::kMillisecond);

// The same members with jobs of 40 updates: a member that finishes decides again, walks back or
// wanders while content with its work, and looks for a job on the way.
void BM_StaffControllerPass0JobTurnover(benchmark::State& state)
{
    RunStaffPass0(state, 40);
}
BENCHMARK(BM_StaffControllerPass0JobTurnover)->Unit(benchmark::kMillisecond);

// Goal: 20 us per request. Rated: only the member that lists the job rates it, or (the worst
// case) every member rates it higher than the one before, so that every work area is tested.
void BM_StaffFindJobTarget(benchmark::State& state)
{
    StaffWorld& staff = Staff();
    staff.controller->rateEveryMember = state.range(0) != 0;
    const GameObjectPtr& job = staff.jobsOfMembers[kBenchStaff / 2];
    GameObjectPtr chosen;
    for (auto _ : state)
    {
        staff.controller->FindJobTarget(chosen, job, kBenchFill);
        benchmark::DoNotOptimize(chosen);
    }
    staff.controller->rateEveryMember = false;
    if (!chosen)
    {
        state.SkipWithError("nobody was sent to the job");
    }
}
BENCHMARK(BM_StaffFindJobTarget)->ArgName("everyMemberRated")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
