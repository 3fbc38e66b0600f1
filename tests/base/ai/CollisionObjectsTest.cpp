/*
 * Checks how game objects enter, change and leave the collision system, from the ladder of shapes
 * up to unloading with objects still alive. Most tests call Start, build objects with Make and
 * pass them to AddGameObject, which gives an object its agent and shape. The checks then look at
 * where that agent is held: directly in the full context of a name, or in the obstacle group of
 * that name once the object is fixed to the ground. Actors also have a context of their own, used
 * for paths and for pairs of colliding actors. Later steps in a test often rely on the state left
 * by earlier ones.
 */
#include "CollisionFixture.h"
#include "GroundMesh.h"

#include "base/Application/ApplicationHooks.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AIHooks.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectCollisionHandles.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/utils/Singleton.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
class CollisionObjectsTest : public CollisionFixture
{
};

// Flattens a shape into x, y, x, y and so on, so that two outlines can be compared as plain
// vectors. A rectangle gives 8 numbers and an octagon 16; a null shape gives an empty vector.
std::vector<std::int32_t> Outline(const iAgentShape* shape)
{
    std::vector<std::int32_t> points;
    for (int i = 0; shape && i < shape->size(); ++i)
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
        shape->vertex(i, x, y);
        points.push_back(x);
        points.push_back(y);
    }
    return points;
}

// Tells whether the agent is held directly by the full context. An agent that is only in the
// context's obstacle group does not count, which is why a fixed obstacle gives false here and true
// in InGroup. The name must be known and Start must have run, because the context is used without
// a null check.
bool InFullContext(CollisionSystemImpl* system, const std::string& name, const GameObjectPtr& object)
{
    return system->GetShapeContext(name, object, true)->includes(GetObjectAgent(*object));
}

// Looks in the group that the full context and the group context of a name share.
bool InGroup(CollisionSystemImpl* system, const std::string& name, const GameObjectPtr& object)
{
    return system->GetObstacleGroup(name)->includes(GetObjectAgent(*object));
}
} // namespace

TEST_F(CollisionObjectsTest, EveryMapKnowsTheNineNamesFromConstruction)
{
    // SetUp does not configure the system, so this first loop sees the state straight after
    // construction: the names give no context yet and zero heights.
    CollisionSystemImpl* system = COLLISIONSYSTEM();
    for (const char* name : CollisionSystemImpl::kShapeNames)
    {
        EXPECT_EQ(system->GetShapeContext(name, nullptr, true), nullptr) << name;
        EXPECT_EQ(system->GetPassUnderHeight(name), 0.0f) << name;
    }
    Start();
    for (const char* name : CollisionSystemImpl::kShapeNames)
    {
        // Names containing "animal" or "visitor", and the exact name "staff", belong to walkers.
        // Only these get the 200 pass-under and 5 step-over heights; the other names keep 0, which
        // the rail test uses to tell them apart.
        const bool walks = std::string(name).find("animal") != std::string::npos ||
                           std::string(name).find("visitor") != std::string::npos || std::string(name) == "staff";
        EXPECT_EQ(system->GetPassUnderHeight(name), walks ? 200.0f : 0.0f) << name;
        EXPECT_EQ(system->GetStepOverHeight(name), walks ? 5.0f : 0.0f) << name;
        iQueryContext* full = system->GetShapeContext(name, nullptr, true);
        iQueryContext* group = system->GetShapeContext(name, nullptr, false);
        ASSERT_NE(full, nullptr);
        ASSERT_NE(group, nullptr);
        // The two contexts are separate objects over one shared group. Putting an obstacle into
        // the group therefore reaches both, while an agent added directly to the full context does
        // not show in the other.
        EXPECT_NE(full, group);
        EXPECT_EQ(full->groupAt(0), system->GetObstacleGroup(name));
        EXPECT_EQ(group->groupAt(0), system->GetObstacleGroup(name));
    }
    EXPECT_EQ(system->GetShapeContext("", nullptr, true), nullptr);
    // An unknown name gives null and no context is made for it.
    EXPECT_EQ(system->GetShapeContext("boat", nullptr, true), nullptr);
    EXPECT_EQ(system->QueryCallBack().frequency, 5);
    EXPECT_EQ(system->QueryCallBack().budget, 10);
}

TEST_F(CollisionObjectsTest, TheLadderGivesTheLargestRadiusNotAboveTheRequest)
{
    CollisionSystemImpl* system = Start();
    // Fifty rungs from 10 to 500 have 49 gaps, so even steps are 490 / 49 = 10 wide. A request of
    // 37.5 thus falls between 30 and 40 and takes 30.
    ASSERT_EQ(system->GetLadderRadii().size(), 50u);
    EXPECT_FLOAT_EQ(system->GetLadderRadii().front(), 10.0f);
    EXPECT_NEAR(system->GetLadderRadii().back(), 500.0f, 1e-3f);
    struct Case
    {
        float request;
        float radius;
        int q; // the octagon's scale: its vertex (4, 9) times q
    };
    // Requests outside the ladder are clamped to its ends: 5 and -3 give the 10 rung, and 1000
    // gives the 500 rung.
    for (const Case& c : {Case{37.5f, 30.0f, 3}, Case{5.0f, 10.0f, 1}, Case{1000.0f, 500.0f, 50}, Case{10.0f, 10.0f, 1},
                          Case{-3.0f, 10.0f, 1}})
    {
        // The search takes the radius by reference and overwrites it with the radius of the rung
        // it chose, so it works on a copy and the request stays intact for the messages.
        float radius = c.request;
        iAgentShape* shape = system->FindShapeForRadius(radius);
        ASSERT_NE(shape, nullptr) << c.request;
        EXPECT_NEAR(radius, c.radius, 1e-3f) << c.request;
        const std::vector<std::int32_t> outline = Outline(shape);
        ASSERT_EQ(outline.size(), 16u);
        // With q = 3 the first corner of the 30 rung is (12, 27).
        EXPECT_EQ(outline[0], 4 * c.q) << c.request;
        EXPECT_EQ(outline[1], 9 * c.q) << c.request;
    }

    // Ladders that cannot be built.
    system->SetLadder(1, 10.0f, 500.0f);
    // A single rung is refused, and so is a ladder whose smallest radius lies above its largest.
    EXPECT_FALSE(system->BuildShapeLadder());
    system->SetLadder(50, 500.0f, 10.0f);
    EXPECT_FALSE(system->BuildShapeLadder());
    float radius = 30.0f;
    // A radius of 30 was on the ladder that Start built, so null here shows that a failed build
    // leaves no old rungs to be found.
    EXPECT_EQ(system->FindShapeForRadius(radius), nullptr);
    system->SetLibrary(nullptr);
    EXPECT_FALSE(system->BuildShapeLadder());
    EXPECT_EQ(system->CreateOctagonShape(30.0f), nullptr);
}

TEST_F(CollisionObjectsTest, ABoundingShapeIsTheRectangleTurnedByTheHeading)
{
    CollisionSystemImpl* system = Start();
    const float heading = 0.6f;
    CollisionThing box;
    box.x = 400.0f;
    box.y = 400.0f;
    box.dimension = Vec3f(40.0f, 15.0f, 10.0f);
    box.heading = heading;
    box.obstacle = true;
    // A radius of zero selects the bounding box instead of a round ladder shape.
    box.radius = 0.0f;
    GameObjectPtr object = Make(box);
    ASSERT_TRUE(system->AddGameObject(object));

    // The corners (c, d), (c, -d), (-c, -d), (-c, d) turned by hand: x' = cos x + sin y,
    // y' = -sin x + cos y, truncated.
    std::vector<std::int32_t> expected;
    // These are half extents, so the box is 80 by 30. The order of the corners matters, because
    // the outlines are compared number by number.
    const float corners[4][2] = {{40, 15}, {40, -15}, {-40, -15}, {-40, 15}};
    for (const auto& corner : corners)
    {
        // For the corner (40, 15) at heading 0.6, x' is 33.01 + 8.47 = 41.48 and y' is -22.59 +
        // 12.38 = -10.21, which truncate toward zero to (41, -10).
        expected.push_back(static_cast<std::int32_t>(std::cos(heading) * corner[0] + std::sin(heading) * corner[1]));
        expected.push_back(static_cast<std::int32_t>(-std::sin(heading) * corner[0] + std::cos(heading) * corner[1]));
    }
    iAgentShape* own = GetObjectObstacleShape(*object);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Outline(own), expected);
    // The agent uses the object's own shape here, not one shared from the ladder.
    EXPECT_EQ(AgentOf(object)->shapeOf(), own);
    // The user data carries the object's id, which leads from an agent back to its game object.
    EXPECT_EQ(AgentOf(object)->getUserData(), static_cast<std::int32_t>(object->GetId()));
    EXPECT_EQ(object->agentReach, 0.0f);
}

TEST_F(CollisionObjectsTest, ActorsTakeALadderShapeAndReachBeyondIt)
{
    CollisionSystemImpl* system = Start();
    CollisionThing keeper;
    keeper.x = 300.0f;
    keeper.y = 300.0f;
    keeper.actor = true;
    keeper.dimension = Vec3f(20.0f, 37.5f, 90.0f);
    GameObjectPtr actor = Make(keeper);
    ASSERT_TRUE(system->AddGameObject(actor));
    // The factor is 1 / cos(22.5 degrees), the ratio of an octagon's corner distance to its side
    // distance. The reach is 37.5 * 1.0823922 + 1.5, about 42.09. It starts from the full 37.5
    // taken from the dimension, although the shape itself comes from the 30 rung.
    EXPECT_NEAR(actor->agentReach, 37.5f * 1.0823922f + 1.5f, 1e-3f);
    float radius = 37.5f;
    // Comparing pointers shows that the actor borrows the ladder's shape and gets no copy.
    EXPECT_EQ(AgentOf(actor)->shapeOf(), system->FindShapeForRadius(radius));
    EXPECT_EQ(AgentOf(actor)->getPosition(), *actor->PositionAt(POSITION));
    EXPECT_TRUE(actor->placed);
    EXPECT_NE(GetObjectContext(*actor), nullptr);
    // Actors obstruct the full contexts of their names directly, not the groups.
    EXPECT_TRUE(InFullContext(system, "animal", actor));
    EXPECT_FALSE(InGroup(system, "animal", actor));
    // The default names of a CollisionThing are standard, animal and visitor, so the staff context
    // must stay free of this agent.
    EXPECT_FALSE(InFullContext(system, "staff", actor));

    EXPECT_FALSE(system->AddGameObject(actor)) << "already placed";
    EXPECT_TRUE(system->RemoveGameObject(actor->GetId()));
    EXPECT_FALSE(actor->placed);
    // Removal clears both handles on the object, the agent and the actor's own context, so nothing
    // is left pointing at what was taken away.
    EXPECT_EQ(AgentOf(actor), nullptr);
    EXPECT_EQ(GetObjectContext(*actor), nullptr);
    EXPECT_FALSE(system->RemoveGameObject(actor->GetId())) << "no longer placed";
    EXPECT_FALSE(system->RemoveGameObject(987654)) << "unknown id";
}

TEST_F(CollisionObjectsTest, RefusalsSayWhyAndLeaveTheObjectPlaced)
{
    CollisionSystemImpl* system = Start();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // This is still a finite float, the largest being about 3.4e38, so a test for NaN or infinity
    // alone would let it through.
    const float huge = 3.0e38f;
    struct Case
    {
        const char* what;
        Vec3f dimension;
        std::optional<float> radius;
        const wchar_t* line;
    };
    // A radius of 0 sends a row down the bounding box path. In the thin box the half extent 0.5
    // truncates to 0, so its corners fall on one line and enclose no area, while the flat box is
    // already zero before any truncation.
    const Case cases[] = {
        {"flat box", Vec3f(40, 0, 10), 0.0f, L"dimension ob bounding box is zero for gameobject (test/thing)"},
        {"thin box", Vec3f(40, 0.5f, 10), 0.0f, L"gameobject (test/thing) got no bounding volume"},
        {"negative box", Vec3f(-40, 20, 10), std::nullopt, L"dimension of gameobject (test/thing) is out of range"},
        {"box not a number", Vec3f(nan, 20, 10), std::nullopt, L"dimension of gameobject (test/thing) is out of range"},
        {"huge box", Vec3f(huge, 20, 10), std::nullopt, L"dimension of gameobject (test/thing) is out of range"},
        {"radius not a number", Vec3f(40, 20, 10), nan, L"collision radius of gameobject (test/thing) is out of range"},
        {"huge radius", Vec3f(40, 20, 10), huge, L"collision radius of gameobject (test/thing) is out of range"},
    };
    for (const Case& c : cases)
    {
        // Several rows expect the same line, so the console is emptied first and the count of 1
        // belongs to this row alone.
        console.clear();
        CollisionThing thing;
        thing.x = 200.0f;
        thing.y = 200.0f;
        thing.dimension = c.dimension;
        thing.radius = c.radius;
        GameObjectPtr object = Make(thing);
        EXPECT_FALSE(system->AddGameObject(object)) << c.what;
        EXPECT_EQ(CountConsole(std::wstring(L"collision system add failed: ") + c.line), 1) << c.what << Lines(console);
        // A refusal still marks the object as placed, so the placed flag alone does not prove that
        // an agent exists. Code that needs the agent has to check for null.
        EXPECT_TRUE(object->placed) << c.what;
        EXPECT_EQ(AgentOf(object), nullptr) << c.what;
    }

    // Without a ladder no radius finds a shape.
    console.clear();
    // Zero rungs cannot form a ladder, so the result of the build is ignored and only the empty
    // ladder it leaves is of interest.
    system->SetLadder(0, 10.0f, 500.0f);
    system->BuildShapeLadder();
    CollisionThing round;
    round.radius = 30.0f;
    EXPECT_FALSE(system->AddGameObject(Make(round)));
    EXPECT_EQ(CountConsole(L"collision system add failed: no symmetric shape found for gameobject (test/thing)"), 1);

    // Silent answers: nothing to collide with is fine, anything else needs the mesh.
    CollisionThing ghost;
    ghost.collisionType = false;
    EXPECT_TRUE(system->AddGameObject(Make(ghost)));
    system->SetGroundMesh(nullptr);
    EXPECT_FALSE(system->AddGameObject(Make(CollisionThing{})));
}

TEST_F(CollisionObjectsTest, AnObjectOffTheMeshGetsItsAgentAtOneOneAndKeepsItsPosition)
{
    CollisionSystemImpl* system = Start();
    CollisionThing lost;
    lost.x = -500.0f;
    lost.y = 2000.0f;
    lost.radius = 20.0f;
    GameObjectPtr object = Make(lost);
    // The mesh covers 0 to 800 on both axes, so this point has no cell. The rest of the test
    // depends on that.
    ASSERT_EQ(object->PositionAt(POSITION)->cell, -1);
    ASSERT_TRUE(system->AddGameObject(object));
    const cPosition agentAt = AgentOf(object)->getPosition();
    EXPECT_EQ(agentAt.x, 1);
    EXPECT_EQ(agentAt.y, 1);
    EXPECT_NE(agentAt.cell, -1);
    // The agent's position and the object's position now differ on purpose: the agent needs a real
    // cell, while the object keeps the coordinates it was given and the cell -1.
    EXPECT_EQ(*object->PositionAt(POSITION), (cPosition{-500, 2000, -1}));
}

TEST_F(CollisionObjectsTest, JamblessRailsLetWalkersPassUnderAndStepOver)
{
    CollisionSystemImpl* system = Start();
    const std::vector<std::string> all(CollisionSystemImpl::kShapeNames.begin(),
                                       CollisionSystemImpl::kShapeNames.end());
    struct Case
    {
        const char* what;
        float z;
        float halfHeight;
        bool rail;
        bool walkersBlocked;
    };
    // The ground is flat at 0.
    for (const Case& c :
         {Case{"waist-high rail", 20.0f, 20.0f, true, true}, Case{"rail high above", 250.0f, 20.0f, true, false},
          Case{"rail at 200 exactly", 200.0f, 20.0f, true, true}, Case{"rail lying low", 0.0f, 2.0f, true, false},
          Case{"top at 5 exactly", 0.0f, 2.5f, true, true}, Case{"high fence, not a rail", 250.0f, 20.0f, false, true}})
    {
        CollisionThing thing;
        thing.x = 400.0f;
        thing.y = 400.0f;
        thing.z = c.z;
        thing.dimension = Vec3f(50.0f, 5.0f, c.halfHeight);
        thing.obstacle = true;
        thing.rail = c.rail;
        thing.radius = 0.0f;
        thing.names = all;
        GameObjectPtr object = Make(thing);
        ASSERT_TRUE(system->AddGameObject(object)) << c.what;
        // The heights decide which groups the obstacle joins, and that happens at this step and
        // not in AddGameObject.
        system->FixObstacleToGround(object);
        for (const std::string& name : all)
        {
            const bool walker = system->GetPassUnderHeight(name) > 0.0f;
            EXPECT_EQ(InGroup(system, name, object), walker ? c.walkersBlocked : true) << c.what << " " << name;
            // After fixing, the full contexts no longer hold the agent directly. For walkers who
            // may pass a rail it is therefore in neither place.
            EXPECT_FALSE(InFullContext(system, name, object)) << c.what << " " << name;
        }
        // The next case starts from empty groups, so a leftover agent would show up in the counts
        // below.
        system->RemoveGameObject(object->GetId());
        for (const std::string& name : all)
        {
            EXPECT_EQ(system->GetObstacleGroup(name)->getNumberOfAgents(), 0) << c.what << " " << name;
        }
    }
}

TEST_F(CollisionObjectsTest, FixingAndUnfixingTwiceChangesNothingTheSecondTime)
{
    CollisionSystemImpl* system = Start();
    CollisionThing wall;
    wall.x = 500.0f;
    wall.y = 500.0f;
    wall.obstacle = true;
    wall.radius = 0.0f;
    GameObjectPtr object = Make(wall);
    ASSERT_TRUE(system->AddGameObject(object));
    // The tuple holds the fixed flag, membership in the group, membership in the full context,
    // then the number of agents in the full context and in the group. The counts are needed
    // because an agent entered twice would still pass the membership checks.
    auto state = [&]
    {
        return std::make_tuple(object->TestBool(GROUNDFIXED), InGroup(system, "visitor", object),
                               InFullContext(system, "visitor", object),
                               system->GetShapeContext("visitor", object, true)->getNumberOfAgents(),
                               system->GetObstacleGroup("visitor")->getNumberOfAgents());
    };
    // A new obstacle counts as movable: it sits directly in the full context and its group is
    // empty. Fixing moves it across and unfixing moves it back, so the two counts swap between 1
    // and 0.
    EXPECT_EQ(state(), std::make_tuple(false, false, true, 1, 0));
    system->FixObstacleToGround(object);
    EXPECT_EQ(state(), std::make_tuple(true, true, false, 0, 1));
    system->FixObstacleToGround(object);
    EXPECT_EQ(state(), std::make_tuple(true, true, false, 0, 1));
    system->UnfixObstacle(object);
    EXPECT_EQ(state(), std::make_tuple(false, false, true, 1, 0));
    system->UnfixObstacle(object);
    EXPECT_EQ(state(), std::make_tuple(false, false, true, 1, 0));

    // Only obstacles are fixed.
    GameObjectPtr walker = Make(CollisionThing{.x = 100.0f, .y = 100.0f, .actor = true});
    ASSERT_TRUE(system->AddGameObject(walker));
    system->FixObstacleToGround(walker);
    EXPECT_FALSE(walker->TestBool(GROUNDFIXED));
    // The walker stays directly in the full context, so it does not disturb the group count
    // checked at the end.
    EXPECT_TRUE(InFullContext(system, "visitor", walker));

    // A fixed obstacle leaves its groups when it goes.
    system->FixObstacleToGround(object);
    EXPECT_TRUE(system->RemoveGameObject(object->GetId()));
    EXPECT_EQ(system->GetObstacleGroup("visitor")->getNumberOfAgents(), 0);
}

TEST_F(CollisionObjectsTest, ActorContextsPairBothWaysAndPartOnDestruction)
{
    CollisionSystemImpl* system = Start();
    GameObjectPtr rock = Make(CollisionThing{.x = 600.0f, .y = 600.0f, .obstacle = true});
    ASSERT_TRUE(system->AddGameObject(rock));
    // The ids are fixed by hand so that a collider list can name an object, even itself, before it
    // exists.
    GameObjectPtr first = Make(CollisionThing{.x = 200.0f, .y = 200.0f, .actor = true, .id = 11});
    ASSERT_TRUE(system->AddGameObject(first));
    GameObjectPtr unplaced = Make(CollisionThing{.x = 250.0f, .y = 200.0f, .actor = true, .id = 12});
    // The second lists the first, itself, an unknown id, a non-actor and an actor that is not placed.
    GameObjectPtr second = Make(CollisionThing{
        .x = 300.0f, .y = 200.0f, .actor = true, .colliders = {11, 13, 404, rock->GetId(), 12}, .id = 13});
    ASSERT_TRUE(system->AddGameObject(second));

    // Adding the second actor filters its list in place. Of the five entries only 11 is another
    // actor that has been placed, and the pairing also writes 13 into the first actor's list.
    EXPECT_EQ(*second->ULongListAt(COLLIDERLIST), (std::vector<std::uint32_t>{11}));
    EXPECT_EQ(*first->ULongListAt(COLLIDERLIST), (std::vector<std::uint32_t>{13}));
    EXPECT_TRUE(system->ContextIncludes(first, second));
    EXPECT_TRUE(system->ContextIncludes(second, first));
    EXPECT_FALSE(system->ContextIncludes(first, unplaced));

    system->RemoveFromEachOthersContext(first, second);
    EXPECT_FALSE(system->ContextIncludes(first, second));
    EXPECT_FALSE(system->ContextIncludes(second, first));
    system->AddToEachOthersContext(first, second);
    EXPECT_TRUE(system->ContextIncludes(second, first));

    // The second goes: its agent leaves the first's context and its id the first's list.
    ASSERT_TRUE(system->RemoveGameObject(13));
    // The removed actor is still alive through its pointer, so the check can pass it in, but its
    // agent is gone from the first actor's context.
    EXPECT_FALSE(system->ContextIncludes(first, second));
    EXPECT_TRUE(first->ULongListAt(COLLIDERLIST)->empty());
    EXPECT_TRUE(second->ULongListAt(COLLIDERLIST)->empty());
    EXPECT_EQ(GetObjectContext(*first)->getNumberOfAgents(), 0);
}

TEST_F(CollisionObjectsTest, AnOwnPathContextHoldsExactlyTheNamedGroup)
{
    CollisionSystemImpl* system = Start();
    GameObjectPtr actor = Make(CollisionThing{.x = 200.0f, .y = 200.0f, .actor = true});
    ASSERT_TRUE(system->AddGameObject(actor));
    iQueryContext* own = GetObjectContext(*actor);
    // An actor's own context starts without a group; asking for a path context fills it in.
    EXPECT_EQ(own->groupCount(), 0);
    EXPECT_EQ(system->GetPathContext("animal", actor, true), own);
    EXPECT_EQ(own->groupCount(), 1);
    EXPECT_EQ(own->groupAt(0), system->GetObstacleGroup("animal"));
    // The same context comes back with its group replaced, not added to. A result obtained for one
    // name therefore changes as soon as another name is asked for the same actor.
    EXPECT_EQ(system->GetPathContext("visitor", actor, true), own);
    EXPECT_EQ(own->groupCount(), 1);
    EXPECT_EQ(own->groupAt(0), system->GetObstacleGroup("visitor"));
    // With false the shared context of the name is returned and the actor's own one is left alone.
    EXPECT_EQ(system->GetPathContext("visitor", actor, false), system->GetShapeContext("visitor", actor, false));
    EXPECT_EQ(system->GetPathContext("", actor, true), nullptr);
    EXPECT_EQ(system->GetPathContext("boat", actor, true), nullptr);
    GameObjectPtr wall = Make(CollisionThing{.obstacle = true});
    EXPECT_EQ(system->GetPathContext("visitor", wall, true), nullptr) << "no own context";
}

TEST_F(CollisionObjectsTest, TurningAnObstacleRebuildsItsShapeWhereItWas)
{
    CollisionSystemImpl* system = Start();
    GameObjectPtr wall = Make(CollisionThing{
        .x = 400.0f, .y = 400.0f, .dimension = Vec3f(60.0f, 10.0f, 20.0f), .radius = 0.0f, .obstacle = true});
    ASSERT_TRUE(system->AddGameObject(wall));
    system->FixObstacleToGround(wall);
    // The outline is copied as numbers because turning builds a new shape, and the old one should
    // not be read afterwards.
    const std::vector<std::int32_t> before = Outline(GetObjectObstacleShape(*wall));
    system->SetObjectRotation(wall, std::numbers::pi_v<float> / 2.0f);
    const std::vector<std::int32_t> after = Outline(GetObjectObstacleShape(*wall));
    ASSERT_EQ(after.size(), 8u);
    EXPECT_NE(before, after);
    // The long side now runs along y (a float quarter turn is not exact: truncation may lose one).
    EXPECT_NEAR(after[0], 10, 1);
    EXPECT_NEAR(after[1], -60, 1);
    EXPECT_TRUE(wall->TestBool(GROUNDFIXED));
    EXPECT_TRUE(InGroup(system, "visitor", wall));
    // A count of exactly 1 shows that the rebuilt obstacle replaced its old entry in the group and
    // was not added beside it.
    EXPECT_EQ(system->GetObstacleGroup("visitor")->getNumberOfAgents(), 1);
}

TEST_F(CollisionObjectsTest, ObjectsStillHoldingHandlesSurviveAnUnloadAndAReload)
{
    CollisionSystemImpl* system = Start();
    GameObjectPtr actor = Make(CollisionThing{.x = 200.0f, .y = 200.0f, .actor = true});
    GameObjectPtr wall = Make(CollisionThing{.x = 500.0f, .y = 500.0f, .radius = 0.0f, .obstacle = true});
    ASSERT_TRUE(system->AddGameObject(actor));
    ASSERT_TRUE(system->AddGameObject(wall));
    // The path gives the actor one more handle tied to the mesh, next to its agent and its
    // context, before the mesh is unloaded.
    SetObjectMeshPath(*actor, testsupport::FindGroundPath(system->GetGroundMesh(), 200, 200, 700, 700));
    ASSERT_NE(GetObjectMeshPath(*actor), nullptr);

    system->Unload();
    EXPECT_FALSE(system->HasGroundMesh());
    EXPECT_EQ(system->GetShapeContext("visitor", nullptr, true), nullptr);
    // A new location while the objects keep their stale agents, shapes, contexts and paths.
    Start();
    // Moving and turning must cope with handles from before the unload, whose agents and shapes
    // belong to the old mesh.
    system->SetObjectTranslation(actor, NiPoint3(300.0f, 300.0f, 0.0f));
    system->SetObjectRotation(wall, 1.0f);
    // The actor still counts as placed after the unload, so removal succeeds and clears the stale
    // agent. Only then can it be added again with a new one.
    EXPECT_TRUE(system->RemoveGameObject(actor->GetId()));
    EXPECT_EQ(AgentOf(actor), nullptr);
    EXPECT_TRUE(system->AddGameObject(actor));
    EXPECT_TRUE(InFullContext(system, "visitor", actor));
    system->Unload();
    // The objects are cleared after the second unload, so letting go of their handles must also
    // work when the mesh and contexts are already gone.
    GAMEOBJECTMANAGER()->Clear();
}

TEST_F(CollisionObjectsTest, MemoryUseCoversTheTables)
{
    CollisionSystemImpl* system = COLLISIONSYSTEM();
    // Measured before Start, as the baseline for the lower bound further down.
    const std::uint32_t empty = system->GetMemoryUse();
    EXPECT_GE(empty, sizeof(CollisionSystemImpl));
    Start();
    system->SetGrid(9, 100);
    system->MakeCellPositions();
    system->ResetEnvironmentTables();
    // A grid of 9 points a side has 81 entries, and each adds at least one position, four pointers
    // and six floats to the baseline.
    EXPECT_GE(system->GetMemoryUse(), empty + 81 * (sizeof(cPosition) + 4 * sizeof(void*) + 6 * sizeof(float)));

    // The program's memory report and the game objects' placement reach the system.
    MemoryReportSources sources;
    AddCollisionReportSources(sources);
    EXPECT_EQ(sources.collisionSystemMemory(), system->GetMemoryUse());
    GameObjectHooks hooks;
    AddCollisionSystemHooks(hooks);
    EXPECT_EQ(hooks.place, &PlaceThroughCollisionSystem);
    EXPECT_EQ(hooks.placeXY, &PlaceXYThroughCollisionSystem);
    // The report function outlives the system it reports on. It has to look whether the system
    // exists before asking it, because a plain access could create a new one. From here on the
    // local pointer must not be used.
    DeleteSingleton<CollisionSystemImpl>();
    EXPECT_EQ(sources.collisionSystemMemory(), 0u) << "no system, no figure (and none made)";
    EXPECT_FALSE(SingletonExists<CollisionSystemImpl>());
}
