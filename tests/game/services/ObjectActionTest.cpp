// The object actions over the collision world: the probe directions around an object and the
// first object in the way, and the controller helpers without a controller.
#include "CollisionWorld.h"
#include "FixtureTerrain.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/ActorController.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"
#include "game/services/ObjectAction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace
{
// Radians in one degree, so 10 * kActionDegree is about 0.1745.
constexpr float kActionDegree = std::numbers::pi_v<float> / 180.0f;

// A staff controller that names its member for every job and records who was asked.
class NamingStaffController : public ActorController
{
public:
    // The list is held by reference: it belongs to the test, and the controller must not be asked
    // once that list is gone.
    NamingStaffController(GameObjectPtr member, std::vector<std::string>& asked) : m_member(member), m_asked(asked) {}
    void FindJobTarget(GameObjectPtr& staff, const GameObjectPtr& job, AnimCode animation) override
    {
        // An entry reads name, job id, animation code, for example "keeperai 12 7". It is written
        // before the answer, so a controller that names nobody still shows up in the order.
        m_asked.push_back(GetName() + " " + std::to_string(job->GetId()) + " " + std::to_string(animation));
        staff = m_member;
    }

private:
    GameObjectPtr m_member;
    std::vector<std::string>& m_asked;
};

// The fixture sets up a terrain, a collision world on it and an index of actors. Tests place
// actors with Actor or ActorToward and then call the object actions, which find them through the
// collision system.
class ObjectActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(testsupport::MakeFixtureTerrain(1, 9, 100.0f), nullptr);
        ASSERT_TRUE(testsupport::StartCollisionWorld());
        // Set before any object is made, so that actors are indexed as they are added.
        GAMEOBJECTMANAGER()->AddIndexFlag(ACTOR);
    }
    void TearDown() override
    {
        // The objects go first, while the collision world and the terrain they were placed on
        // still exist.
        GAMEOBJECTMANAGER()->Clear();
        DestroySingletons();
        testsupport::DropFixtureTerrain();
        testsupport::StopCollisionWorld();
    }
    // A placed actor of the collision radius at (x, y) facing the heading.
    GameObjectPtr Actor(float x, float y, float radius, float heading = 0.0f)
    {
        // The object is created from a plain type and gets its placement and collision values by
        // hand, so a test doesn't depend on what a real animal or staff type defines.
        GameObjectPtr object;
        EXPECT_TRUE(GAMEOBJECTMANAGER()->CreateObject(object, L"post", L"animal", 0));
        object->AddBool("actor", true);
        object->AddVec3("translation", Vec3f(x, y, 0.0f));
        object->AddVec3("rotation", Vec3f(0.0f, 0.0f, heading));
        object->AddVec3("dimension", Vec3f(radius * 2.0f, radius, 50.0f));
        object->AddFloat("collisionradius", radius);
        object->AddPosition("position", COLLISIONSYSTEM()->MeshPositionAtFloat(x, y));
        object->AddFloat("fineposx", 0.0f);
        object->AddFloat("fineposy", 0.0f);
        object->AddInt("cell", -1);
        object->AddStringList("collisioncontextadd", {"standard", "animal", "visitor"});
        // This is the type FindBlockingObjectAround falls back to when it is called with an empty
        // one.
        object->AddString("collisiontype", std::string("visitor"));
        object->AddULongList("colliderlist", {});
        // The object was added to the manager before it had its "actor" value. Taking it out and
        // adding it again lets the manager index it with the values it has now.
        GAMEOBJECTMANAGER()->RemoveObject(object->GetId());
        GAMEOBJECTMANAGER()->AddObject(object);
        // Comes last, since the collision system needs the position, radius and contexts set
        // above.
        EXPECT_TRUE(COLLISIONSYSTEM()->AddGameObject(object));
        return object;
    }
    // An actor on the probe line at the angle, `distance` from (x, y).
    GameObjectPtr ActorToward(float x, float y, float angle, float distance)
    {
        // The angle is negated to match the direction of the probes. At 10 degrees and distance
        // 150 the actor stands about 147.7 further along x and 26.0 lower in y.
        return Actor(x + distance * std::cos(-angle), y + distance * std::sin(-angle), 15.0f);
    }
};
} // namespace

TEST_F(ObjectActionTest, ProbesTurnAlternatelyAwayFromTheHeading)
{
    // A heading other than 0 shows that the offsets are added to it and aren't absolute angles.
    const float heading = 0.5f;
    // Odd probes turn to the negative side and even ones to the positive, 10 degrees wider with
    // each pair: probe 3 gives -20, probe 4 gives 20.
    const float expected[] = {0.0f, -10.0f, 10.0f, -20.0f, 20.0f, -30.0f};
    for (std::uint32_t probe = 0; probe < 6; ++probe)
    {
        EXPECT_NEAR(BlockingProbeAngle(heading, probe), heading + expected[probe] * kActionDegree, 1e-5f) << probe;
    }
}

TEST_F(ObjectActionTest, TheFirstProbeThatMeetsAnObjectNamesIt)
{
    const GameObjectPtr keeper = Actor(400.0f, 400.0f, 10.0f);
    // Nothing straight ahead; one object on each side, the side probed first wins.
    const GameObjectPtr right = ActorToward(400.0f, 400.0f, -10.0f * kActionDegree, 150.0f);
    // Reached by the third probe, at +10 degrees, while the object on the other side is already
    // met by the second, at -10.
    const GameObjectPtr left = ActorToward(400.0f, 400.0f, 10.0f * kActionDegree, 150.0f);
    EXPECT_EQ(FindBlockingObjectAround(keeper, 3, true, "visitor", 200.0f), right);
    // A single probe goes straight ahead. Both objects stand about 26 to the side of that line
    // with a radius of 15, so it passes them.
    EXPECT_EQ(FindBlockingObjectAround(keeper, 1, true, "visitor", 200.0f), nullptr) << "ahead only";
    EXPECT_EQ(FindBlockingObjectAround(keeper, 0, true, "visitor", 200.0f), nullptr) << "no probe";

    // Bad input: no object, no usable radius, probes far off the mesh.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The last radius is finite but far too large for the terrain, so a test for NaN and infinity
    // alone wouldn't catch it.
    for (float radius : {0.0f, -5.0f, nan, std::numeric_limits<float>::infinity(), 1.0e30f})
    {
        EXPECT_EQ(FindBlockingObjectAround(keeper, 3, true, "visitor", radius), nullptr) << radius;
    }
    EXPECT_EQ(FindBlockingObjectAround(GameObjectPtr(), 3, true, "visitor", 200.0f), nullptr);

    // The object's own collision type ("visitor") stands in for an empty one.
    EXPECT_EQ(FindBlockingObjectAround(keeper, 3, true, "", 200.0f), right);

    // The area in front: a rectangle moved ahead of the object holds both, one behind neither.
    std::set<std::uint32_t> ids;
    // With heading 0 the offset moves the area to around (550, 400). The two objects stand near
    // (547.7, 426) and (547.7, 374).
    EXPECT_TRUE(CollectObjectsInArea(keeper, 120.0f, 120.0f, NiPoint3(150.0f, 0.0f, 0.0f), ids, true, true));
    EXPECT_TRUE(ids.contains(right->GetId()) && ids.contains(left->GetId()));
    ids.clear();
    // The answer is still true: it tells that the area could be examined, not that something was
    // found in it.
    EXPECT_TRUE(CollectObjectsInArea(keeper, 120.0f, 120.0f, NiPoint3(-250.0f, 0.0f, 0.0f), ids, true, true));
    EXPECT_FALSE(ids.contains(right->GetId()) || ids.contains(left->GetId()));
    EXPECT_FALSE(CollectObjectsInArea(keeper, 120.0f, 120.0f, NiPoint3(5000.0f, 0.0f, 0.0f), ids, true, true))
        << "off the terrain";
    EXPECT_FALSE(CollectObjectsInArea(GameObjectPtr(), 120.0f, 120.0f, NiPoint3(0.0f, 0.0f, 0.0f), ids, true, true));
}

TEST_F(ObjectActionTest, WithoutAControllerTheActorHelpersAnswerNothing)
{
    const GameObjectPtr animal = Actor(200.0f, 200.0f, 10.0f);
    // No controller is registered under this name, so the helpers find none to pass the call to.
    animal->controllerName = "nosuchcontroller";
    // Starts at 5 so that the 0 expected below proves the helper writes the amount even when it
    // has no need to report.
    float amount = 5.0f;
    EXPECT_FALSE(ActorGoToPoint(animal, NiPoint3(300.0f, 300.0f, 0.0f)));
    EXPECT_EQ(ActorBestNeedForInteractor(animal, animal, amount), 0);
    EXPECT_EQ(amount, 0.0f);
    EXPECT_FALSE(StartActorAction(animal, animal, 3));
    // Unlike its neighbours, this helper answers true when there is no controller.
    EXPECT_TRUE(UpdateObjectStatusMessages(animal, 2));
    EXPECT_FALSE(ActorGoToPoint(GameObjectPtr(), NiPoint3(0.0f, 0.0f, 0.0f)));
}

TEST_F(ObjectActionTest, TheStaffControllersAreAskedForAMemberInTheirOrder)
{
    const GameObjectPtr job = Actor(200.0f, 200.0f, 10.0f);
    const GameObjectPtr gardener = Actor(400.0f, 200.0f, 10.0f);
    const GameObjectPtr cleaner = Actor(600.0f, 200.0f, 10.0f);
    std::vector<std::string> asked;
    EXPECT_EQ(FindStaffForTarget(job, 7), nullptr) << "no staff controllers";

    // Registered in another order than they are asked; the keeper and the vet name nobody.
    AISYSTEM()->RegisterController("cleanerai", new NamingStaffController(cleaner, asked), 0);
    AISYSTEM()->RegisterController("veterinaryai", new NamingStaffController(GameObjectPtr(), asked), 0);
    // This one would name the gardener, but its name isn't among those asked, so it must not
    // appear in the list.
    AISYSTEM()->RegisterController("otherai", new NamingStaffController(gardener, asked), 0);
    AISYSTEM()->RegisterController("keeperai", new NamingStaffController(GameObjectPtr(), asked), 0);
    const std::string id = std::to_string(job->GetId());
    // The search goes on past controllers that name nobody and stops at the first member.
    // "gardenerai" isn't registered yet and is skipped without ending the search.
    EXPECT_EQ(FindStaffForTarget(job, 7), cleaner);
    EXPECT_EQ(asked, (std::vector<std::string>{"keeperai " + id + " 7", "veterinaryai " + id + " 7",
                                               "cleanerai " + id + " 7"}));

    asked.clear();
    AISYSTEM()->RegisterController("gardenerai", new NamingStaffController(gardener, asked), 0);
    EXPECT_EQ(FindStaffForTarget(job, 3), gardener) << "the gardener comes before the cleaner";
    // The veterinary isn't asked this time, because the gardener already gave a member. Together
    // with the first run this fixes the order: keeper, gardener, veterinary, cleaner.
    EXPECT_EQ(asked, (std::vector<std::string>{"keeperai " + id + " 3", "gardenerai " + id + " 3"}));
    EXPECT_EQ(FindStaffForTarget(GameObjectPtr(), 3), nullptr);
}
