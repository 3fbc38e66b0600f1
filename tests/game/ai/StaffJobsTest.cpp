// Who goes when the player sends staff to a job (the best-rated member whose work area holds the
// job, if it can get there), and when a colleague already has a job among its own.
#include "ActorFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "game/ai/StaffAIController.h"
#include "game/services/ObjectAction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr AnimCode kJobsTestFill = 300;

// A staff kind whose ratings and work areas the test sets: a member without a rating is not of
// this kind (RateJobTarget false), a member listed as outside has the job outside its area.
class RatedStaffController : public StaffAIController
{
public:
    bool RateJobTarget(const GameObjectPtr& object, const GameObjectPtr&, float value, float& score) override
    {
        asked.push_back(value);
        const auto rating = ratings.find(object->GetId());
        score = rating == ratings.end() ? 0.0f : rating->second;
        return rating != ratings.end();
    }
    bool IsCellInInfluence(const GameObjectPtr& object, const PathPosition&) override
    {
        return !outside.contains(object->GetId());
    }

    std::map<std::uint32_t, float> ratings;
    std::set<std::uint32_t> outside;
    std::vector<float> asked;
};

class StaffJobsTest : public ActorFixture<RatedStaffController>
{
protected:
    // A member at (x, y) attached to the controller.
    GameObjectPtr Member(std::uint32_t id, float x, float y)
    {
        GameObjectPtr member = MakeActor(id, x, y, 0.0f, "staff");
        member->controllerName = controller.GetName();
        controller.AddGameObject(id);
        return member;
    }
    // A job that can be worked from its front.
    GameObjectPtr Job(std::uint32_t id, float x, float y)
    {
        GameObjectPtr job = MakeThing(id, x, y, 0.0f, Vec3f(20.0f, 20.0f, 20.0f));
        job->AddBool("interactorfront", true);
        return job;
    }
    // Four walls around (x, y): whoever stands inside reaches nothing outside.
    void WallIn(std::uint32_t firstId, float x, float y)
    {
        MakeObstacle(firstId, x - 50.0f, y, 10.0f, 60.0f);
        MakeObstacle(firstId + 1, x + 50.0f, y, 10.0f, 60.0f);
        MakeObstacle(firstId + 2, x, y - 50.0f, 60.0f, 10.0f);
        MakeObstacle(firstId + 3, x, y + 50.0f, 60.0f, 10.0f);
    }
    GameObjectPtr Chosen(const GameObjectPtr& job, AnimCode animation = kJobsTestFill)
    {
        // Overwritten: the answer never keeps what the caller held.
        GameObjectPtr staff(new GameObject(L"stale", L"test"));
        controller.FindJobTarget(staff, job, animation);
        return staff;
    }
};

TEST_F(StaffJobsTest, TheBestRatedMemberWhoseAreaHoldsTheJobGoes)
{
    const GameObjectPtr job = Job(50, 400.0f, 400.0f);
    // Attached out of id order: "earlier" is the order of attachment.
    const GameObjectPtr first = Member(3, 300.0f, 300.0f);
    const GameObjectPtr second = Member(2, 500.0f, 300.0f);
    const GameObjectPtr third = Member(4, 300.0f, 500.0f);
    struct Case
    {
        const char* what;
        std::map<std::uint32_t, float> ratings;
        std::set<std::uint32_t> outside;
        std::uint32_t chosen;
    };
    const Case cases[] = {
        {"two members rated 0.7: the one attached earlier", {{3, 0.7f}, {2, 0.7f}}, {}, 3},
        {"a later member rated higher", {{3, 0.2f}, {2, 0.7f}, {4, 0.9f}}, {}, 4},
        {"a rating of -1.0 or less is never chosen", {{3, -1.0f}, {2, -3.0f}}, {}, 0},
        {"a negative rating above -1.0 still is", {{3, -1.0f}, {2, -0.5f}}, {}, 2},
        {"members of other kinds are not rated", {{4, 0.1f}}, {}, 4},
        {"nobody of this kind", {}, {}, 0},
        {"the best member's area does not hold the job", {{3, 0.2f}, {2, 0.9f}}, {2}, 3},
        {"no area holds the job", {{3, 0.2f}, {2, 0.9f}}, {2, 3}, 0},
    };
    for (const Case& c : cases)
    {
        controller.ratings = c.ratings;
        controller.outside = c.outside;
        const GameObjectPtr staff = Chosen(job);
        EXPECT_EQ(staff ? staff->GetId() : 0u, c.chosen) << c.what;
    }
    // Every member is asked about the animation the player chose.
    controller.asked.clear();
    controller.ratings = {{3, 0.5f}};
    controller.outside.clear();
    Chosen(job, 301);
    EXPECT_EQ(controller.asked, (std::vector<float>{301.0f, 301.0f, 301.0f}));
}

TEST_F(StaffJobsTest, OnlyTheBestMemberIsAskedToReachTheJob)
{
    const GameObjectPtr job = Job(50, 600.0f, 400.0f);
    const GameObjectPtr walledIn = Member(1, 200.0f, 200.0f);
    WallIn(60, 200.0f, 200.0f);
    const GameObjectPtr free = Member(2, 300.0f, 600.0f);

    controller.ratings = {{1, 0.9f}, {2, 0.4f}};
    EXPECT_EQ(Chosen(job), nullptr) << "the best cannot get there; the worse one is not sent instead";
    controller.ratings = {{1, 0.3f}, {2, 0.4f}};
    EXPECT_EQ(Chosen(job), free);
}

// The same kind with the work areas of the members' area objects.
class AreaRatedStaffController : public StaffAIController
{
public:
    bool RateJobTarget(const GameObjectPtr& object, const GameObjectPtr&, float, float& score) override
    {
        score = object->GetId() == 2 ? 0.9f : 0.5f;
        return true;
    }
};

TEST_F(StaffJobsTest, TheMembersWorkAreaObjectDecidesWhoseJobItIs)
{
    collision->SetGrid(9, 100);
    collision->MakeCellPositions();
    AreaRatedStaffController areas;
    areas.SetName("areas");
    const auto member = [&](std::uint32_t id, float x, float y, bool withArea)
    {
        GameObjectPtr staff = MakeActor(id, x, y, 0.0f, "staff");
        if (withArea)
        {
            GameObjectPtr area = MakeThing(id + 10, x, y, 0.0f, Vec3f(10.0f, 10.0f, 5.0f));
            area->AddFloat("influenceradius", 150.0f);
            Link(staff, area);
        }
        areas.AddGameObject(id);
        return staff;
    };
    const GameObjectPtr near = member(1, 250.0f, 250.0f, true);
    member(2, 650.0f, 650.0f, true);  // rated higher, its area far from the job
    member(3, 260.0f, 350.0f, false); // rated like the first, without an area object
    const GameObjectPtr job = Job(50, 300.0f, 250.0f);
    GameObjectPtr staff;
    areas.FindJobTarget(staff, job, kJobsTestFill);
    EXPECT_EQ(staff, near);
    const GameObjectPtr farJob = Job(51, 450.0f, 80.0f);
    areas.FindJobTarget(staff, farJob, kJobsTestFill);
    EXPECT_EQ(staff, nullptr) << "in nobody's area";
}

TEST_F(StaffJobsTest, NoMemberForAJobThatIsNotThere)
{
    Member(1, 200.0f, 200.0f);
    controller.ratings = {{1, 0.9f}};
    EXPECT_EQ(Chosen(GameObjectPtr()), nullptr);
    // A job without a place on the mesh lies in no area.
    GameObjectPtr placeless = MakeObject(70);
    EXPECT_EQ(Chosen(placeless), nullptr);
    EXPECT_TRUE(controller.asked.empty());
}

TEST_F(StaffJobsTest, TheObjectActionServiceGetsTheControllersMember)
{
    // The service asks the controllers by their registered names; the first member found goes.
    auto* keepers = new RatedStaffController;
    keepers->SetName("keeperai");
    AISYSTEM()->RegisterController("keeperai", keepers, 0);
    const GameObjectPtr job = Job(50, 400.0f, 400.0f);
    GameObjectPtr keeper = MakeActor(5, 300.0f, 400.0f, 0.0f, "staff");
    keeper->controllerName = "keeperai";
    keepers->AddGameObject(5);

    EXPECT_EQ(FindStaffForTarget(job, kJobsTestFill), nullptr) << "not rated for this job";
    keepers->ratings = {{5, 0.5f}};
    EXPECT_EQ(FindStaffForTarget(job, kJobsTestFill), keeper);
    EXPECT_EQ(keepers->asked.back(), static_cast<float>(kJobsTestFill));
}

// The kinds read the value of a job in their own lists.
class StaffListReader : public StaffAIController
{
public:
    using StaffAIController::JobListValue;
};

class StaffColleagueTest : public ActorFixture<StaffAIController>
{
protected:
    void SetUp() override
    {
        ActorFixture::SetUp();
        GAMEOBJECTMANAGER()->AddIndexFlag(STAFF);
    }

    struct Lists
    {
        std::vector<std::uint32_t> ids;
        std::vector<float> values;
    };
    // A staff member of the kind, filed in the manager's staff index as a placed one is.
    GameObjectPtr Staff(std::uint32_t id, const std::string& kind, bool active, const Lists& objects,
                        const Lists& animals, bool staff = true)
    {
        GameObjectPtr member = MakeObject(id);
        member->AddBool("staff", staff);
        member->AddString("kind", kind);
        member->AddBool("active", active);
        member->AddULongList("listwork", objects.ids);
        member->AddFloatList("listworkvalue", objects.values);
        member->AddULongList("listworkactor", animals.ids);
        member->AddFloatList("listworkactorvalue", animals.values);
        GAMEOBJECTMANAGER()->RemoveObject(id);
        GAMEOBJECTMANAGER()->AddObject(member);
        return member;
    }
};

TEST_F(StaffColleagueTest, AJobIsCoveredByAnActiveColleagueOfTheSameKindThatCanServeIt)
{
    constexpr std::uint32_t kJob = 500;
    const GameObjectPtr keeper = Staff(1, "keeper", true, {{kJob}, {0.0f}}, {{kJob}, {0.0f}});
    struct Case
    {
        const char* what;
        std::string kind;
        bool active;
        Lists objects;
        Lists animals;
        bool staffFlag;
        bool coveredObject;
        bool coveredAnimal;
    };
    const Case cases[] = {
        {"an active keeper lists the feeder with a value",
         "keeper",
         true,
         {{7, kJob}, {0.2f, 0.5f}},
         {},
         true,
         true,
         false},
        {"an active keeper lists the animal with a value", "keeper", true, {}, {{kJob}, {0.5f}}, true, false, true},
        {"listed with value 0: it cannot serve it either",
         "keeper",
         true,
         {{kJob}, {0.0f}},
         {{kJob}, {0.0f}},
         true,
         false,
         false},
        {"listed twice, the second entry with a value",
         "keeper",
         true,
         {{kJob, kJob}, {0.0f, 0.3f}},
         {},
         true,
         true,
         false},
        {"an inactive keeper", "keeper", false, {{kJob}, {0.5f}}, {{kJob}, {0.5f}}, true, false, false},
        {"a gardener", "gardener", true, {{kJob}, {0.5f}}, {{kJob}, {0.5f}}, true, false, false},
        {"a value list shorter than the ids",
         "keeper",
         true,
         {{3, kJob}, {0.5f}},
         {{3, kJob}, {0.5f}},
         true,
         false,
         false},
        {"not filed as staff", "keeper", true, {{kJob}, {0.5f}}, {{kJob}, {0.5f}}, false, false, false},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        Staff(id, c.kind, c.active, c.objects, c.animals, c.staffFlag);
        EXPECT_EQ(StaffAIController::IsJobCoveredByColleague(keeper, kJob, StaffJobList::Objects), c.coveredObject)
            << c.what;
        EXPECT_EQ(StaffAIController::IsJobCoveredByColleague(keeper, kJob, StaffJobList::Animals), c.coveredAnimal)
            << c.what;
        GAMEOBJECTMANAGER()->RemoveObject(id++);
    }

    // The member's own lists never count; without a kind nobody is its colleague.
    const GameObjectPtr covering = Staff(30, "keeper", true, {{kJob}, {0.5f}}, {});
    *keeper->ULongListAt(LISTWORKACTOR) = {kJob};
    *keeper->FloatListAt(LISTWORKACTORVALUE) = {0.9f};
    EXPECT_FALSE(StaffAIController::IsJobCoveredByColleague(keeper, kJob, StaffJobList::Animals));
    EXPECT_TRUE(StaffAIController::IsJobCoveredByColleague(keeper, kJob, StaffJobList::Objects));
    const GameObjectPtr kindless = Staff(31, "", true, {}, {});
    EXPECT_FALSE(StaffAIController::IsJobCoveredByColleague(kindless, kJob, StaffJobList::Objects));
    const GameObjectPtr noKind = MakeObject(32);
    EXPECT_FALSE(StaffAIController::IsJobCoveredByColleague(noKind, kJob, StaffJobList::Objects));
    EXPECT_FALSE(StaffAIController::IsJobCoveredByColleague(GameObjectPtr(), kJob, StaffJobList::Objects));
}

TEST_F(StaffColleagueTest, TheValueOfAJobIsTheOneBesideItsFirstEntry)
{
    const GameObjectPtr keeper = Staff(1, "keeper", true, {{4, 5, 4, 6}, {0.1f, 0.2f, 0.3f}}, {{5}, {0.7f}});
    struct Case
    {
        std::uint32_t job;
        StaffJobList list;
        float value;
    };
    const Case cases[] = {
        {4, StaffJobList::Objects, 0.1f}, {5, StaffJobList::Objects, 0.2f},
        {5, StaffJobList::Animals, 0.7f}, {6, StaffJobList::Objects, 0.0f}, // beyond the shorter value list
        {7, StaffJobList::Objects, 0.0f}, {4, StaffJobList::Animals, 0.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(StaffListReader::JobListValue(keeper, c.job, c.list), c.value) << c.job;
    }
    EXPECT_EQ(StaffListReader::JobListValue(MakeObject(2), 4, StaffJobList::Objects), 0.0f) << "no lists";
}
} // namespace
