/*
 * Puts actors, obstacles and one bare agent at known places and checks what the collision queries
 * report about them: overlaps, first hits, free places, interaction spots, nearby objects, way
 * cells and objects in view. Most tests share one pattern of a walker near the left side and a
 * post of radius 20 at (400, 400), so that expected results follow from simple distances. Queries
 * read agents through a context chosen by shape name, while the radius, box and nearest-object
 * queries answer with ids. Many rows pass null, NaN or off-mesh input and expect a plain refusal.
 */
#include "CollisionFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"
#include "platform/pathfinding/ContextImpl.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace
{
constexpr float kQueriesPi = std::numbers::pi_v<float>;

// Starts the system for every test and adds actors that both the object manager and the collision
// system know. The search budget is left as Start gives it, so a test that needs paths sets it
// itself.
class CollisionQueriesTest : public CollisionFixture
{
protected:
    CollisionSystemImpl* system = nullptr;

    void SetUp() override
    {
        CollisionFixture::SetUp();
        // The index has to exist before objects are entered; the helper below enters each actor so
        // that it is filed there.
        GAMEOBJECTMANAGER()->AddIndexFlag(ACTOR);
        system = Start();
    }

    // A placed actor of the given collision radius.
    GameObjectPtr Actor(float x, float y, float radius, std::uint32_t id = 0)
    {
        CollisionThing thing;
        thing.x = x;
        thing.y = y;
        thing.radius = radius;
        thing.actor = true;
        thing.id = id;
        GameObjectPtr object = Make(thing);
        // Entered again so that the manager's actor index holds it.
        GAMEOBJECTMANAGER()->RemoveObject(object->GetId());
        // The local pointer keeps the object alive between its removal from the manager and this
        // second entry.
        GAMEOBJECTMANAGER()->AddObject(object);
        EXPECT_TRUE(system->AddGameObject(object));
        EXPECT_NE(AgentOf(object), nullptr);
        return object;
    }

    cPosition At(std::int32_t x, std::int32_t y) const { return system->MeshPositionAt(x, y); }
};

const pathfinding::ContextImpl& Impl(iQueryContext* context)
{
    // The context must be a ContextImpl: the cast gives null for any other class, and its result
    // is dereferenced at once.
    return *dynamic_cast<pathfinding::ContextImpl*>(context);
}
} // namespace

TEST_F(CollisionQueriesTest, QueryBoundsLimitOrClearTheContext)
{
    iQueryContext* context = system->GetShapeContext("visitor", nullptr, true);
    // An empty centre means that the query's own position is used: 1000 and 2000 less and plus 500
    // give the square below.
    system->SetQueryBounds(500.0f, cPosition{});
    system->ApplyQueryBounds(context, cPosition{1000, 2000, 3});
    ASSERT_TRUE(Impl(context).HasArea());
    EXPECT_EQ(Impl(context).Area().minX, 500);
    EXPECT_EQ(Impl(context).Area().minY, 1500);
    EXPECT_EQ(Impl(context).Area().maxX, 1500);
    EXPECT_EQ(Impl(context).Area().maxY, 2500);

    // A centre on the mesh wins over the query's own position; the radius is truncated.
    system->SetQueryBounds(100.9f, At(400, 400));
    system->ApplyQueryBounds(context, At(100, 100));
    EXPECT_EQ(Impl(context).Area().minX, 300);
    EXPECT_EQ(Impl(context).Area().maxY, 500);

    // Queries apply the bounds themselves, at the agent's position when no centre is set.
    GameObjectPtr walker = Actor(200.0f, 600.0f, 10.0f);
    system->SetQueryBounds(50.0f, cPosition{});
    // The result of the query is not needed, just the area it leaves on the shared context. It
    // lies around the walker at (200, 600), giving 150 and 550, and not around the target.
    system->TestAgentCollisionTo("visitor", walker, At(300, 600), true);
    EXPECT_EQ(Impl(context).Area().minX, 150);
    EXPECT_EQ(Impl(context).Area().minY, 550);

    // 0.5 is cut to 0, and negative or NaN sizes count as 0 too. A half side of 0 removes the area
    // left by the query before, which leaves the context unbounded.
    for (float none : {0.0f, 0.5f, -20.0f, std::nanf("")})
    {
        system->SetQueryBounds(none, At(400, 400));
        EXPECT_EQ(system->GetQueryHalfSide(), 0) << none;
        system->TestAgentCollisionTo("visitor", walker, At(300, 600), true);
        EXPECT_FALSE(Impl(context).HasArea()) << none;
    }
}

TEST_F(CollisionQueriesTest, CollisionTestsSeeOtherAgentsButNeverTheirOwn)
{
    GameObjectPtr walker = Actor(100.0f, 400.0f, 10.0f);
    GameObjectPtr post = Actor(400.0f, 400.0f, 20.0f);
    EXPECT_FALSE(system->TestAgentCollisionHere("visitor", walker, true));
    // Walker and post reach 10 and 20, so they overlap below a distance of 30. At x 410 they are
    // 10 apart and at x 460 they are 60 apart.
    EXPECT_TRUE(system->TestAgentCollisionAt("visitor", walker, At(410, 400), true));
    EXPECT_FALSE(system->TestAgentCollisionAt("visitor", walker, At(460, 400), true));
    // The way along y 400 runs through the post, while the way up along x 100 stays clear of it.
    EXPECT_TRUE(system->TestAgentCollisionTo("visitor", walker, At(700, 400), true));
    EXPECT_FALSE(system->TestAgentCollisionTo("visitor", walker, At(100, 700), true));
    // Names without a context, an object without agent and a position off the mesh: no collision.
    EXPECT_FALSE(system->TestAgentCollisionAt("boat", walker, At(410, 400), true));
    EXPECT_FALSE(system->TestAgentCollisionAt("visitor", walker, cPosition{410, 400, -1}, true));
    EXPECT_FALSE(system->TestAgentCollisionAt("visitor", Make(CollisionThing{}), At(410, 400), true));

    // Looks at where both objects stand: 300 units apart at first, then 20 for the touching pair,
    // which must collide in either order.
    EXPECT_FALSE(system->TestObjectsCollide(walker, post));
    GameObjectPtr touching = Actor(420.0f, 400.0f, 10.0f);
    EXPECT_TRUE(system->TestObjectsCollide(touching, post));
    EXPECT_TRUE(system->TestObjectsCollide(post, touching));
    EXPECT_FALSE(system->TestObjectsCollide(post, nullptr));
}

TEST_F(CollisionQueriesTest, FirstHitGivesManagedObjectsOnly)
{
    GameObjectPtr walker = Actor(100.0f, 400.0f, 10.0f);
    GameObjectPtr post = Actor(400.0f, 400.0f, 20.0f);
    // Three ways to ask the same question: with the object's own shape, with a probe of a given
    // size, and with such a probe from another start. The refusals below cover an off-mesh target,
    // an empty start and a NaN size.
    EXPECT_EQ(system->FirstObjectHitTo("visitor", walker, At(700, 400), true), post);
    EXPECT_EQ(system->FirstObjectHitBySize("visitor", walker, At(700, 400), 20.0f, true), post);
    EXPECT_EQ(system->FirstObjectHitBySizeFrom("visitor", walker, At(100, 420), At(700, 400), 20.0f, true), post);
    EXPECT_EQ(system->FirstObjectHitTo("visitor", walker, At(100, 700), true), nullptr);
    EXPECT_EQ(system->FirstObjectHitTo("visitor", walker, cPosition{700, 400, -1}, true), nullptr);
    EXPECT_EQ(system->FirstObjectHitBySizeFrom("visitor", walker, cPosition{}, At(700, 400), 20.0f, true), nullptr);
    EXPECT_EQ(system->FirstObjectHitBySize("visitor", walker, At(700, 400), std::nanf(""), true), nullptr);

    // An environment agent (negative user data) in the way is a hit on no object.
    iMesh* mesh = system->GetGroundMesh();
    iAgentShape* square = system->CreateSquareShape(50.0f);
    iAgent* shore = mesh->placeAgent(square, At(250, 400));
    ASSERT_NE(shore, nullptr);
    // Object ids are not negative, so a negative number marks an agent that belongs to no object.
    // Read as an unsigned id, -3 is 4294967293.
    shore->setUserData(-3);
    iQueryContext* context = system->GetShapeContext("visitor", nullptr, true);
    // Placing the agent on the mesh is not enough here; it is entered in the visitor context so
    // that visitor queries meet it.
    context->insertAgent(shore);
    EXPECT_TRUE(system->TestAgentCollisionTo("visitor", walker, At(700, 400), true));
    // The shore at x 250 stands before the post at x 400. The first hit ends the search, so the
    // answer is null and the post behind is not named.
    EXPECT_EQ(system->FirstObjectHitTo("visitor", walker, At(700, 400), true), nullptr);

    // Overlaps report every agent's user data but the object's own, pseudo-objects included.
    GameObjectPtr wader = Actor(260.0f, 440.0f, 10.0f);
    GameObjectPtr neighbour = Actor(275.0f, 450.0f, 10.0f);
    // Starts with a foreign id to show that the call replaces the set's content and does not add
    // to it.
    CollisionSystemImpl::IdSet ids{12345u};
    EXPECT_TRUE(system->CollectOverlappingAgents("visitor", wader, ids, true));
    EXPECT_EQ(ids, (CollisionSystemImpl::IdSet{neighbour->GetId(), static_cast<std::uint32_t>(-3)}));
    EXPECT_FALSE(system->CollectOverlappingAgents("visitor", post, ids, true));
    EXPECT_TRUE(ids.empty());
    // The agent leaves the context before it is released, and its shape is released after it.
    context->eraseAgent(shore);
    shore->release();
    square->release();
}

TEST_F(CollisionQueriesTest, FreePositionSearchStaysWithinTheTruncatedDistance)
{
    GameObjectPtr walker = Actor(100.0f, 100.0f, 10.0f);
    Actor(400.0f, 400.0f, 20.0f);
    // Distance 0 only tests the place itself.
    cPosition free = At(600, 600);
    EXPECT_TRUE(system->FindFreePositionNear("visitor", walker, free, 0.0f, true));
    EXPECT_EQ(free, At(600, 600));
    cPosition blocked = At(420, 400);
    EXPECT_FALSE(system->FindFreePositionNear("visitor", walker, blocked, 0.0f, true));
    EXPECT_EQ(blocked, At(420, 400));

    // 10.9 searches within 10: a place 7 into the post is freed, one 17 into it is not.
    cPosition shallow = At(420, 400);
    ASSERT_TRUE(system->FindFreePositionNear("visitor", walker, shallow, 10.9f, true));
    // The moved distance is held against 10, not the 10.9 asked for, because the search distance
    // is cut to whole units.
    EXPECT_LE(std::hypot(shallow.x - 420.0, shallow.y - 400.0), 10.0);
    EXPECT_FALSE(system->TestAgentCollisionAt("visitor", walker, shallow, true));
    cPosition deep = At(410, 400);
    EXPECT_FALSE(system->FindFreePositionNear("visitor", walker, deep, 10.9f, true));
    // The walker itself is back in its context afterwards.
    EXPECT_TRUE(system->GetShapeContext("visitor", nullptr, true)->includes(AgentOf(walker)));

    // A negative, NaN or infinite distance is refused before it can serve as a search range.
    for (float bad : {-1.0f, std::nanf(""), INFINITY})
    {
        cPosition place = At(420, 400);
        EXPECT_FALSE(system->FindFreePositionNear("visitor", walker, place, bad, true)) << bad;
    }
    cPosition off{420, 400, -1};
    EXPECT_FALSE(system->FindFreePositionNear("visitor", walker, off, 10.0f, true));
}

TEST_F(CollisionQueriesTest, AnIndoorRequestWithoutAShapeFindsItsPlaceWhereANamedShapeIsBlocked)
{
    // Indoors an actor's requests name no shape: the post does not stand in its way, only the
    // mesh's edge does, and so for a name that has no context. With its own shape the same actor
    // is still kept off the post.
    GameObjectPtr walker = Actor(100.0f, 100.0f, 10.0f);
    Actor(400.0f, 400.0f, 20.0f);
    struct Case
    {
        const char* what;
        const char* shape;
        cPosition start;
        float distance;
        bool found;
        // Whether the found place equals the start. It is read for rows that find a place, so its
        // value in the other rows has no effect.
        bool kept;
    };
    const Case cases[] = {
        {"no shape: a place in the post is kept", "", At(410, 400), 10.9f, true, true},
        {"no shape: a wide search keeps the place too", "", At(410, 400), 500.0f, true, true},
        {"no shape: distance 0 tests the place alone", "", At(410, 400), 0.0f, true, true},
        {"no shape: off the mesh there is none", "", cPosition{410, 400, -1}, 10.0f, false, true},
        {"visitor: the place in the post is refused", "visitor", At(410, 400), 10.9f, false, false},
        {"visitor: a wide search moves off the post", "visitor", At(410, 400), 500.0f, true, false},
        {"a shape without a context: as with no shape", "boat", At(410, 400), 10.9f, true, true},
    };
    for (const Case& c : cases)
    {
        cPosition place = c.start;
        EXPECT_EQ(system->FindFreePositionNear(c.shape, walker, place, c.distance, true), c.found) << c.what;
        if (c.found)
        {
            EXPECT_EQ(place == c.start, c.kept) << c.what;
            EXPECT_LE(std::hypot(place.x - c.start.x, place.y - c.start.y), c.distance) << c.what;
            // The kept places lie inside the post, so the visitor shape must still collide there;
            // a place that was moved must be clear of it.
            EXPECT_EQ(system->TestAgentCollisionAt("visitor", walker, place, true), c.kept) << c.what;
        }
    }
    // At the mesh's edge even the shapeless place moves in until the actor fits.
    cPosition edge = At(799, 600);
    // An actor of radius 10 does not fit at x 799, next to the mesh's end. With a distance of 50
    // the result may lie no lower than 749.
    ASSERT_TRUE(system->FindFreePositionNear("", walker, edge, 50.0f, true));
    EXPECT_LT(edge.x, 799);
    EXPECT_GE(edge.x, 749);
    cPosition named = At(799, 600);
    ASSERT_TRUE(system->FindFreePositionNear("visitor", walker, named, 50.0f, true));
    // The post is far from this edge, so the shape makes no difference and both searches must
    // agree.
    EXPECT_EQ(edge, named);
    EXPECT_TRUE(system->GetShapeContext("visitor", nullptr, true)->includes(AgentOf(walker)));
}

// Each row builds a fresh pair, sets the switches as variables and compares spot and heading with
// sums done by hand.
TEST_F(CollisionQueriesTest, InteractionPositionsByHand)
{
    // The interactor: 100 x 50 half extents, facing 0, at (400, 400); the actor 20 x 30.
    struct Case
    {
        const char* what;
        std::int32_t side;
        std::int32_t slot;
        std::int32_t closeness;
        bool flank;
        bool reverse;
        bool any;
        // Also decides whether the interactor is made as an actor at all. Its sides then have
        // slots at half the reach: 40 gives x 380 for slot 0 and 420 for slot 2.
        float interactorReach; // > 0: the interactor is an actor with this reach
        std::int32_t x;
        std::int32_t y;
        float heading;
    };
    const float h = kQueriesPi;
    // In front the spot is 400 + 100 + 20 = 520, and slots 0 and 2 move it by half of the
    // interactor's 50 to 375 and 425. At side 1 it is 400 - 50 - 20 = 330. The flank row uses the
    // actor's 30 in place of 20 and gives 530. Without a special switch the actor faces the
    // interactor; a heading of -1 stands for any direction.
    const Case cases[] = {
        {"front, middle", 0, 1, 0, false, false, false, 0.0f, 520, 400, h},
        {"front, slot 0", 0, 0, 0, false, false, false, 0.0f, 520, 375, h},
        {"front, slot 2", 0, 2, 0, false, false, false, 0.0f, 520, 425, h},
        {"front, close", 0, 1, 1, false, false, false, 0.0f, 500, 400, h},
        {"side 1 (slots by reach: none)", 1, 0, 0, false, false, false, 0.0f, 400, 330, 1.5f * kQueriesPi},
        {"side 1 of an actor", 1, 0, 0, false, false, false, 40.0f, 380, 330, 1.5f * kQueriesPi},
        {"side 1 of an actor, slot 2", 1, 2, 0, false, false, false, 40.0f, 420, 330, 1.5f * kQueriesPi},
        {"back, slot 0", 2, 0, 0, false, false, false, 0.0f, 280, 375, 0.0f},
        {"back, slot 2", 2, 2, 0, false, false, false, 0.0f, 280, 425, 0.0f},
        {"side 3 of an actor, slot 0", 3, 0, 0, false, false, false, 40.0f, 380, 470, 0.5f * kQueriesPi},
        {"flank", 0, 1, 0, true, false, false, 0.0f, 530, 400, 0.5f * kQueriesPi},
        {"reverse", 0, 1, 0, false, true, false, 0.0f, 520, 400, 0.0f},
        {"any direction", 0, 1, 0, false, false, true, 0.0f, 520, 400, -1.0f},
        {"side 5 keeps the plain offset", 5, 1, 0, false, false, false, 0.0f, 400, 380, 1.5f * kQueriesPi},
    };
    for (const Case& c : cases)
    {
        CollisionThing actorThing;
        actorThing.dimension = Vec3f(20.0f, 30.0f, 10.0f);
        GameObjectPtr actor = Make(actorThing);
        CollisionThing interactorThing;
        interactorThing.x = 400.0f;
        interactorThing.y = 400.0f;
        interactorThing.dimension = Vec3f(100.0f, 50.0f, 10.0f);
        interactorThing.actor = c.interactorReach > 0.0f;
        GameObjectPtr interactor = Make(interactorThing);
        interactor->agentReach = c.interactorReach;
        interactor->AddBool("interactorflank", c.flank);
        interactor->AddBool("interactorreverse", c.reverse);
        interactor->AddBool("interactoranydirection", c.any);

        cPosition out;
        // 99 is outside every expected result, so a heading that was not written fails its row.
        float heading = 99.0f;
        ASSERT_TRUE(system->ComputeInteractionPosition(out, heading, actor, interactor, c.side, c.slot, c.closeness))
            << c.what;
        EXPECT_EQ(out.x, c.x) << c.what;
        EXPECT_EQ(out.y, c.y) << c.what;
        EXPECT_NEAR(heading, c.heading, 1e-5f) << c.what;
    }
}

TEST_F(CollisionQueriesTest, InteractionVariablesScaleAndTheActorsReachWins)
{
    CollisionThing actorThing;
    actorThing.dimension = Vec3f(20.0f, 20.0f, 10.0f);
    GameObjectPtr actor = Make(actorThing);
    actor->AddFloat("interactdistance", 10.0f);
    actor->AddFloat("interactsideway", 2.0f);
    actor->AddFloat("morphscale", 2.0f);
    CollisionThing interactorThing;
    interactorThing.x = 400.0f;
    interactorThing.y = 400.0f;
    interactorThing.dimension = Vec3f(100.0f, 50.0f, 10.0f);
    interactorThing.heading = 0.5f * kQueriesPi;
    GameObjectPtr interactor = Make(interactorThing);
    interactor->AddFloat("interactordistance", 5.0f);
    interactor->AddFloat("interactorsideway", 3.0f);
    interactor->AddFloat("morphscale", 3.0f);

    // dist 20 + 20 + 5 = 45, x 145, y 4 + 9 = 13, turned a quarter: (13, -145).
    cPosition out;
    float heading = 0.0f;
    // The actor's scale 2 turns its distance 10 into 20 and its sideway 2 into 4. The interactor's
    // scale 3 turns its sideway 3 into 9, while its distance goes in as 5. With the half extent
    // 100 the offset is (145, 13), which a quarter turn makes (13, -145), hence (413, 255).
    ASSERT_TRUE(system->ComputeInteractionPosition(out, heading, actor, interactor, 0, 1, 0));
    EXPECT_EQ(out.x, 413);
    EXPECT_EQ(out.y, 255);
    EXPECT_NEAR(heading, 1.5f * kQueriesPi, 1e-5f);

    // An actor whose reach is larger stands at its reach.
    *actor->BoolAt(ACTOR) = true;
    // The reach of 80 is larger than the summed distance of 45 and takes its place: 100 + 80 =
    // 180. The scale is not applied to it.
    actor->agentReach = 80.0f;
    ASSERT_TRUE(system->ComputeInteractionPosition(out, heading, actor, interactor, 0, 1, 0));
    EXPECT_EQ(out.y, 400 - 180);

    // Off the mesh: false.
    *interactor->Vec3At(DIMENSION) = Vec3f(1000.0f, 50.0f, 10.0f);
    // The long interactor pushes the spot to y 400 - 1000 - 80 = -680, which has no mesh under it.
    EXPECT_FALSE(system->ComputeInteractionPosition(out, heading, actor, interactor, 0, 1, 0));
}

TEST_F(CollisionQueriesTest, ObjectsInRadiusFootprintAndTheNearestOne)
{
    // The ids are picked for the tie below: the first actor has the larger id, so it must lose at
    // equal distance even though it was added first.
    GameObjectPtr a = Actor(100.0f, 100.0f, 10.0f, 7);
    GameObjectPtr b = Actor(300.0f, 100.0f, 10.0f, 5);
    GameObjectPtr far = Actor(700.0f, 700.0f, 10.0f, 9);
    float radius = 10.0f;
    iAgentShape* shape = system->FindShapeForRadius(radius);
    const float here[2] = {100.0f, 100.0f};

    // Without the overlap test every object filed within radius + 250 counts.
    CollisionSystemImpl::IdSet ids;
    // The second actor is 200 away, inside 10 + 250 = 260, while the third is about 850 away.
    EXPECT_TRUE(system->FindObjectsInRadius(10.0f, shape, here, ids, true, false));
    EXPECT_EQ(ids, (CollisionSystemImpl::IdSet{5, 7}));
    ids.clear();
    // With the overlap test the second actor drops out, since 200 units are far more than the two
    // radii together.
    EXPECT_TRUE(system->FindObjectsInRadius(10.0f, shape, here, ids, true, true));
    EXPECT_EQ(ids, (CollisionSystemImpl::IdSet{7}));
    ids.clear();
    // The shape is required even when the overlap test is off.
    EXPECT_FALSE(system->FindObjectsInRadius(10.0f, nullptr, here, ids, true, false));
    EXPECT_FALSE(system->FindObjectsInRadius(std::nanf(""), shape, here, ids, true, false));
    const float off[2] = {-5000.0f, 100.0f};
    EXPECT_FALSE(system->FindObjectsInRadius(10.0f, shape, off, ids, true, true));

    // Ties go to the smaller id; the nearer one wins otherwise.
    const float middle[2] = {200.0f, 100.0f};
    // Both actors are 100 units from x 200, so id 5 wins over id 7. At x 180 the distances are 80
    // and 120 and the ids no longer matter.
    EXPECT_FALSE(system->IsNearestAt(a, middle, true, false));
    EXPECT_TRUE(system->IsNearestAt(b, middle, true, false));
    const float nearA[2] = {180.0f, 100.0f};
    EXPECT_TRUE(system->IsNearestAt(a, nearA, true, false));
    EXPECT_FALSE(system->IsNearestAt(b, nearA, true, false));
    const float alone[2] = {700.0f, 700.0f};
    EXPECT_TRUE(system->IsNearestAt(far, alone, true, false));

    // The overlap query leaves the object itself out; a newcomer nearer to the spot wins it.
    GameObjectPtr touching = Actor(115.0f, 100.0f, 10.0f, 11);
    ids.clear();
    EXPECT_TRUE(system->FindOverlappingObjects(a, ids, true, true));
    EXPECT_EQ(ids, (CollisionSystemImpl::IdSet{11}));
    // The newcomer at x 115 is 65 from the spot, closer than the 80 of the first actor, which
    // therefore loses the place it won before.
    EXPECT_FALSE(system->IsNearestAt(a, nearA, true, false));
}

TEST_F(CollisionQueriesTest, WayStepsFollowTheEightSectors)
{
    // The fixture terrain: 9 x 9 points, cell 100. Way everywhere but the blocked cells.
    constexpr std::int32_t n = 9;
    // The grid size comes first, as the cell positions are made for it.
    system->SetGrid(n, 100);
    system->MakeCellPositions();
    auto& surfaces = TERRAIN()->GetGroundGrid().Surfaces();
    // Cells are numbered row by row, nine to a row, so (4, 4) is 40.
    const auto index = [](std::int32_t c, std::int32_t r) { return c + r * n; };
    // Puts every cell back to the same surface and clears its exterior flag, so that each block
    // below depends on just the cells it changes.
    const auto reset = [&]()
    {
        for (std::int32_t i = 0; i < n * n; ++i)
        {
            surfaces[i].currentSurface = 8;
            surfaces[i].flags &= ~SurfaceData::exterior;
        }
    };
    reset();
    GameObjectPtr walker = Make(CollisionThing{});
    *walker->IntAt(CELL) = index(4, 4);

    struct Case
    {
        float heading;
        std::int32_t c;
        std::int32_t r;
    };
    const float q = kQueriesPi / 4.0f;
    // The heading is rounded to the nearest eighth of a turn: 0.3 is under pi/8 and stays with
    // sector 0, while 1.1 is 1.4 eighths and falls to the first diagonal. Rows get smaller as the
    // heading grows. A diagonal with all cells free steps to an orthogonal neighbour, (4, 3) for
    // the first one, and headings below 0 or over a turn wrap round.
    const Case cases[] = {
        {0.0f, 5, 4},      {0.3f, 5, 4},
        {q, 4, 3},         {1.1f, 4, 3},
        {2.0f * q, 4, 3},  {2.5f * q, 4, 3},
        {3.0f * q, 4, 3},  {4.0f * q, 3, 4},
        {4.4f * q, 3, 4},  {5.0f * q, 4, 5},
        {6.0f * q, 4, 5},  {6.6f * q, 4, 5},
        {7.0f * q, 4, 5},  {7.0f * q + 2.0f * kQueriesPi, 4, 5},
        {-0.5f * q, 5, 4}, {7.6f * q, 5, 4},
    };
    for (const Case& c : cases)
    {
        // Neither a success nor a failure gives -2, so a value left unwritten would show up.
        std::int32_t cell = -2;
        float heading = -2.0f;
        ASSERT_TRUE(system->FindWayStepInDirection("visitor", walker, c.heading, 0, cell, heading, true)) << c.heading;
        EXPECT_EQ(cell, index(c.c, c.r)) << c.heading;
        EXPECT_GE(heading, 0.0f);
    }

    // A diagonal needs the diagonal cell; then it falls back to the second orthogonal cell.
    std::int32_t cell = 0;
    float heading = 0.0f;
    surfaces[index(5, 3)].currentSurface = 5;
    // Both orthogonal neighbours are still free here. The blocked diagonal cell alone makes the
    // step fail, and a failure sets cell and heading to -1.
    EXPECT_FALSE(system->FindWayStepInDirection("visitor", walker, q, 0, cell, heading, true));
    EXPECT_EQ(cell, -1);
    EXPECT_EQ(heading, -1.0f);
    reset();
    // Here the exterior flag blocks the first orthogonal cell and not the surface; either is
    // enough to rule a cell out.
    surfaces[index(4, 3)].flags |= SurfaceData::exterior;
    ASSERT_TRUE(system->FindWayStepInDirection("visitor", walker, q, 0, cell, heading, true));
    EXPECT_EQ(cell, index(5, 4));
    surfaces[index(5, 4)].currentSurface = 5;
    // The diagonal cell is free again, but with both orthogonal neighbours blocked there is no
    // step to take.
    EXPECT_FALSE(system->FindWayStepInDirection("visitor", walker, q, 0, cell, heading, true));
    EXPECT_EQ(cell, -1);
    reset();

    // The grid's edge and bad headings fail.
    *walker->IntAt(CELL) = index(0, 4);
    // Column 0 heading pi leads off the grid. By index alone the step would land on 35, the last
    // cell of the row before, so the edge has to be tested by column.
    EXPECT_FALSE(system->FindWayStepInDirection("visitor", walker, kQueriesPi, 0, cell, heading, true));
    EXPECT_FALSE(system->FindWayStepInDirection("visitor", walker, std::nanf(""), 0, cell, heading, true));
    *walker->IntAt(CELL) = -1;
    EXPECT_FALSE(system->FindWayStepInDirection("visitor", walker, 0.0f, 0, cell, heading, true));
}

TEST_F(CollisionQueriesTest, FindObjectAtNamesWhatAProbeThereWouldOverlap)
{
    GameObjectPtr asker = Actor(100.0f, 100.0f, 10.0f);
    GameObjectPtr other = Actor(400.0f, 400.0f, 20.0f);
    struct Row
    {
        const char* what;
        cPosition at;
        float size;
        GameObjectPtr expected;
    };
    // The other actor ends at x 420. A probe of 20 at 425 reaches it and one at 450 does not,
    // while a probe of 80 at 450 does. The asker is left out, and an off-mesh position or a NaN
    // size gives null.
    const Row rows[] = {
        {"on the other", At(400, 400), 20.0f, other},
        {"touching its edge", At(425, 400), 20.0f, other},
        {"clear of it", At(450, 400), 20.0f, nullptr},
        {"a larger probe reaches it", At(450, 400), 80.0f, other},
        {"the asker itself does not count", At(100, 100), 20.0f, nullptr},
        {"off the mesh", cPosition{400, 400, -1}, 20.0f, nullptr},
        {"a size that is not a number", At(400, 400), NAN, nullptr},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(system->FindObjectAt("visitor", asker, row.at, row.size, true).Get(), row.expected.Get()) << row.what;
    }
    EXPECT_EQ(system->FindObjectAt("visitor", nullptr, At(400, 400), 20.0f, true).Get(), nullptr);

    // The terrain cell of a point; none off the terrain. Paths are released once.
    EXPECT_EQ(system->CellAtPoint(50.0f, 50.0f), CELLPARTITIONSYSTEM()->GetCellIndex(50.0f, 50.0f));
    // A point inside the last column still has a cell, while one below 0 or far beyond the terrain
    // gives -1.
    EXPECT_GE(system->CellAtPoint(750.0f, 50.0f), 0);
    EXPECT_EQ(system->CellAtPoint(-1.0f, 50.0f), -1);
    EXPECT_EQ(system->CellAtPoint(50.0f, 90000.0f), -1);
    // The path search below needs an open budget, which this fixture does not set.
    system->QueryCallBack().budget = -1;
    SetObjectMeshPath(*asker, system->FindPath("visitor", At(700, 700), asker, false));
    ASSERT_NE(GetObjectMeshPath(*asker), nullptr);
    // Releasing clears the object's path, so the second call finds nothing left to release. A null
    // object is accepted as well.
    system->ReleasePath(asker);
    EXPECT_EQ(GetObjectMeshPath(*asker), nullptr);
    system->ReleasePath(asker);
    system->ReleasePath(nullptr);
}

TEST_F(CollisionQueriesTest, ObjectsInTheCellsOfABoxAroundAnObject)
{
    GameObjectPtr a = Actor(100.0f, 100.0f, 10.0f, 7);
    Actor(300.0f, 100.0f, 10.0f, 5);
    Actor(700.0f, 700.0f, 10.0f, 9);
    struct Case
    {
        const char* name;
        Vec3f size;
        Vec3f offset;
        // Tells the query whether to turn the box with the object's heading; when false the
        // heading must make no difference.
        bool turned;
        float heading;
        CollisionSystemImpl::IdSet ids;
    };
    // In the first row 500 reaches 250 each way, so the box covers x -150 to 350 and takes in the
    // actor at x 300. Turned a quarter, the same box covers x 50 to 150 and misses it. An offset
    // of (600, 600) puts the centre at (700, 700), on the third actor.
    const std::vector<Case> cases = {
        {"along x, the object itself left out", Vec3f(500.0f, 100.0f, 10.0f), Vec3f(), false, 0.0f, {5}},
        {"the size is the whole box: 80 reaches 40 each way, short of 700",
         Vec3f(80.0f, 100.0f, 10.0f),
         Vec3f(580.0f, 600.0f, 0.0f),
         false,
         0.0f,
         {}},
        {"the heading ignored", Vec3f(500.0f, 100.0f, 10.0f), Vec3f(), false, 0.5f * kQueriesPi, {5}},
        {"turned a quarter: along y", Vec3f(500.0f, 100.0f, 10.0f), Vec3f(), true, 0.5f * kQueriesPi, {}},
        {"moved by the offset", Vec3f(100.0f, 100.0f, 10.0f), Vec3f(600.0f, 600.0f, 0.0f), false, 0.0f, {9}},
    };
    for (const Case& c : cases)
    {
        a->Vec3At(ROTATION)->z = c.heading;
        CollisionSystemImpl::IdSet ids;
        // The return value must say whether the set has any ids, so it is derived from the
        // expected set.
        EXPECT_EQ(system->CollectObjectsInBox(a, c.size, c.offset, ids, c.turned), !c.ids.empty()) << c.name;
        EXPECT_EQ(ids, c.ids) << c.name;
    }
    CollisionSystemImpl::IdSet ids;
    // A null object and a NaN size are refused, and the set stays empty.
    EXPECT_FALSE(system->CollectObjectsInBox(GameObjectPtr(), Vec3f(50.0f, 50.0f, 1.0f), Vec3f(), ids, false));
    EXPECT_FALSE(system->CollectObjectsInBox(a, Vec3f(std::nanf(""), 50.0f, 1.0f), Vec3f(), ids, false));
    EXPECT_TRUE(ids.empty());
}

TEST_F(CollisionQueriesTest, OverlappingObstaclesFindEachOtherAcrossACellBorder)
{
    // Each pair overlaps across the border between two 100-unit cells, one on either side; each
    // must find the other whichever side it stands on. The terrain's current tool is one that
    // works on grid points, and the query must still cover the cells around the object.
    struct Case
    {
        const char* what;
        float ax;
        float ay;
        float bx;
        float by;
    };
    // The narrow rows meet by one unit: 171 + 40 = 211 against 250 - 40 = 210, and on y 571 + 40 =
    // 611 against 650 - 40 = 610.
    const std::vector<Case> cases = {
        {"across x, near the border", 95.0f, 150.0f, 130.0f, 150.0f},
        // Only 1 unit of overlap, the lower one filed in its own cell alone.
        {"across x, barely touching", 171.0f, 150.0f, 250.0f, 150.0f},
        {"across y, barely touching", 450.0f, 571.0f, 450.0f, 650.0f},
        {"inside one cell", 420.0f, 450.0f, 480.0f, 450.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Footprints of half extent 40 along the pair's axis: they overlap.
        const bool alongX = c.ay == c.by;
        // The long side of 40 lies along the axis on which the pair is apart; the other axis keeps
        // a half extent of 10.
        const Vec3f dimension = alongX ? Vec3f(40.0f, 10.0f, 40.0f) : Vec3f(10.0f, 40.0f, 40.0f);
        GameObjectPtr a = Make(CollisionThing{.x = c.ax, .y = c.ay, .dimension = dimension, .obstacle = true});
        GameObjectPtr b = Make(CollisionThing{.x = c.bx, .y = c.by, .dimension = dimension, .obstacle = true});
        ASSERT_TRUE(system->AddGameObject(a));
        ASSERT_TRUE(system->AddGameObject(b));
        CollisionSystemImpl::IdSet fromA;
        CollisionSystemImpl::IdSet fromB;
        EXPECT_TRUE(system->FindOverlappingObjects(a, fromA, false, false));
        EXPECT_TRUE(system->FindOverlappingObjects(b, fromB, false, false));
        // Each direction is asked on its own, because a query that covers too few cells could miss
        // the partner from one side alone.
        EXPECT_EQ(fromA.count(b->GetId()), 1u);
        EXPECT_EQ(fromB.count(a->GetId()), 1u);
        // Both go from the system and the manager before the next row. Otherwise the first pair
        // would mix with the second: 95 + 40 = 135 already passes 171 - 40 = 131 on the same y.
        system->RemoveGameObject(a->GetId());
        system->RemoveGameObject(b->GetId());
        GAMEOBJECTMANAGER()->RemoveObject(a->GetId());
        GAMEOBJECTMANAGER()->RemoveObject(b->GetId());
    }
}

TEST_F(CollisionQueriesTest, FindObjectInViewScansAheadThenToEitherSide)
{
    GameObjectPtr walker = Actor(100.0f, 400.0f, 10.0f);
    *walker->StringAt(COLLISIONTYPE) = "visitor";
    const GameObjectPtr ahead = Actor(400.0f, 400.0f, 20.0f);
    struct Case
    {
        const char* what;
        float length;
        float width;
        // The number of lines scanned. The first follows the heading, the second is ten degrees
        // less and the third ten degrees more; 0 scans nothing.
        std::uint16_t directions;
        const char* shape;
        bool found;
    };
    // The target's near edge is 280 units ahead, at x 380. A length of 400 reaches x 500 and finds
    // it, while 250 ends at x 350. An empty shape name falls back on the collision type stored on
    // the walker.
    const Case cases[] = {
        {"in range", 400.0f, 10.0f, 3, "visitor", true},
        {"short of it", 250.0f, 10.0f, 3, "visitor", false},
        {"the actor's own collision type", 400.0f, 10.0f, 3, "", true},
        {"no lines", 400.0f, 10.0f, 0, "visitor", false},
        {"no length", 0.0f, 10.0f, 3, "visitor", false},
        {"a width that is no number", 400.0f, std::nanf(""), 3, "visitor", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(system->FindObjectInView(walker, c.width, c.directions, true, c.shape, c.length),
                  c.found ? ahead : nullptr);
    }
    EXPECT_EQ(system->FindObjectInView(nullptr, 10.0f, 3, true, "visitor", 400.0f), nullptr);

    // Ten degrees off the heading only the side lines of a three-line scan meet it, and something
    // beside every line is never met.
    system->RemoveGameObject(ahead->GetId());
    GAMEOBJECTMANAGER()->RemoveObject(ahead->GetId());
    // 53 down over 300 across is about ten degrees, and smaller y means a larger heading, so the
    // third line is the one that meets it. Its edge at y 367 is clear of the middle line.
    const GameObjectPtr aside = Actor(400.0f, 347.0f, 20.0f);
    EXPECT_EQ(system->FindObjectInView(walker, 10.0f, 1, true, "visitor", 400.0f), nullptr);
    EXPECT_EQ(system->FindObjectInView(walker, 10.0f, 3, true, "visitor", 400.0f), aside);
    // One on either side: the line of the heading less ten degrees comes first.
    const GameObjectPtr otherSide = Actor(400.0f, 453.0f, 20.0f);
    EXPECT_EQ(system->FindObjectInView(walker, 10.0f, 3, true, "visitor", 400.0f), otherSide);
    // Two lines are enough for this one, as the heading less ten degrees is scanned second.
    EXPECT_EQ(system->FindObjectInView(walker, 10.0f, 2, true, "visitor", 400.0f), otherSide);
    for (const GameObjectPtr& gone : {aside, otherSide})
    {
        system->RemoveGameObject(gone->GetId());
        GAMEOBJECTMANAGER()->RemoveObject(gone->GetId());
    }
    // At (400, 540) the actor is about 25 degrees off the heading, beyond both side lines, which
    // pass x 400 at about y 347 and 453.
    Actor(400.0f, 540.0f, 20.0f);
    EXPECT_EQ(system->FindObjectInView(walker, 10.0f, 3, true, "visitor", 400.0f), nullptr);
}

TEST_F(CollisionQueriesTest, FindObjectInViewScansAnyPositiveRange)
{
    // Something right against the walker: a range below one unit still looks where it stands.
    GameObjectPtr walker = Actor(100.0f, 400.0f, 10.0f);
    // The centres are 18 apart where the two radii add up to 30, so the actor already overlaps the
    // walker's place.
    const GameObjectPtr against = Actor(118.0f, 400.0f, 20.0f);
    // 0.5 would become 0 if it were cut to whole units, yet it must still scan. Zero, negative and
    // infinite lengths scan nothing.
    const struct
    {
        float length;
        bool found;
    } cases[] = {{0.5f, true}, {0.0f, false}, {-0.5f, false}, {std::numeric_limits<float>::infinity(), false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(system->FindObjectInView(walker, 10.0f, 3, true, "visitor", c.length), c.found ? against : nullptr);
    }
}
