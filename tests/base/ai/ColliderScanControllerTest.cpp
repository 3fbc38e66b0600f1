/*
 * Checks how the collider scan pairs actors that accept each other and how it lets them go again.
 * The fixture builds terrain, settings and path engine before the controller, which works on the
 * collision system's contexts and the objects' collider lists. An update drops partners that are
 * out of range, then scans the cells that have newly entered the square around the actor. The
 * tests read the pairs from both objects and use the scanned cell count to tell a full scan, a
 * partial one and none apart.
 */
#include "CollisionFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/ColliderScanController.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/LoadPathEngine.h"
#include "base/terrain/CCellPartitionSystemImpl.h"

#include <algorithm>
#include <memory>

namespace
{
// 6 tiles of 9 points: 49 x 49 points, 48 x 48 cells of 200, with its mesh.
constexpr std::int32_t kN = 49;
constexpr float kCell = 200.0f;

class ColliderScanControllerTest : public CollisionFixture
{
protected:
    std::unique_ptr<ColliderScanController> scan;

    void SetUp() override
    {
        CollisionFixture::SetUp();
        // Neighbouring tiles share their edge points, so 6 tiles of 9 points give 6 x 8 + 1 = 49
        // points a side. LoadPathEngine below must be given the same sizes.
        MakeTerrain(6, 9, kCell);
        Configure();
        ASSERT_TRUE(LoadPathEngine(6, *COLLISIONSYSTEM(), 9, 200));
        scan = std::make_unique<ColliderScanController>();
        scan->ReadSettings();
    }

    void TearDown() override
    {
        // The controller goes first, while the systems it works on still exist.
        scan.reset();
        CollisionFixture::TearDown();
    }

    // Rows are counted in points, 49 to a row and not 48, so Cell(10, 11) is 10 + 11 x 49 = 549.
    static std::int32_t Cell(std::int32_t c, std::int32_t r) { return c + r * kN; }

    // An actor of the collision type accepting the listed types, at (x, y).
    GameObjectPtr Actor(float x, float y, const std::string& type, std::vector<std::string> accepts)
    {
        CollisionThing thing;
        thing.x = x;
        thing.y = y;
        thing.radius = 10.0f;
        thing.actor = true;
        thing.names = std::move(accepts);
        GameObjectPtr object = Make(thing);
        *object->StringAt(COLLISIONTYPE) = type;
        // -1 stands for no scan yet, so the first update covers the whole square.
        object->AddInt("colliderscancenter", -1);
        EXPECT_TRUE(COLLISIONSYSTEM()->AddGameObject(object));
        return object;
    }

    static std::vector<std::uint32_t> Colliders(const GameObjectPtr& object)
    {
        return *object->ULongListAt(COLLIDERLIST);
    }

    // The lists must hold the partner and nobody else, and both contexts must agree with them, so
    // a pair made or dropped on one side alone fails.
    static bool Paired(const GameObjectPtr& a, const GameObjectPtr& b)
    {
        return Colliders(a) == std::vector<std::uint32_t>{b->GetId()} &&
               Colliders(b) == std::vector<std::uint32_t>{a->GetId()} && COLLISIONSYSTEM()->ContextIncludes(a, b) &&
               COLLISIONSYSTEM()->ContextIncludes(b, a);
    }
};
} // namespace

// The shy visitor is inside the square and accepted by the animal, but does not accept it back.
// The distant one would fit by type but stands ten columns away, while the square of 49 cells
// reaches three to each side.
TEST_F(ColliderScanControllerTest, OnlyActorsAcceptingEachOtherArePaired)
{
    GameObjectPtr animal = Actor(10.5f * kCell, 10.5f * kCell, "animal", {"visitor"});
    GameObjectPtr visitor = Actor(12.5f * kCell, 10.5f * kCell, "visitor", {"animal"});
    GameObjectPtr shy = Actor(10.5f * kCell, 12.5f * kCell, "visitor", {"staff"});
    GameObjectPtr distant = Actor(20.5f * kCell, 10.5f * kCell, "visitor", {"animal"});

    scan->UpdateObject(animal);
    EXPECT_EQ(scan->TakeScannedCellCount(), 49);
    EXPECT_TRUE(Paired(animal, visitor));
    EXPECT_TRUE(Colliders(shy).empty());
    EXPECT_FALSE(COLLISIONSYSTEM()->ContextIncludes(animal, shy));
    EXPECT_TRUE(Colliders(distant).empty());

    // The partner's own scan finds the pair made already.
    scan->UpdateObject(visitor);
    scan->UpdateObject(shy);
    EXPECT_TRUE(Paired(animal, visitor));
    EXPECT_TRUE(Colliders(shy).empty());
}

TEST_F(ColliderScanControllerTest, PairsOutOfRangeAreDroppedAndMovesScanTheNewRow)
{
    GameObjectPtr animal = Actor(10.5f * kCell, 10.5f * kCell, "animal", {"visitor"});
    // The limit of 100 holds for each axis: this actor is about 112 away in a straight line and is
    // still kept.
    GameObjectPtr near = Actor(10.5f * kCell + 100.0f, 10.5f * kCell - 50.0f, "visitor", {"animal"});
    GameObjectPtr far = Actor(10.5f * kCell - 101.0f, 10.5f * kCell, "visitor", {"animal"});
    scan->UpdateObject(animal);
    // The first scan pairs by cell, so even the actor 101 away is taken in; the distance is judged
    // on the next update.
    ASSERT_EQ(Colliders(animal).size(), 2u);

    // The next update keeps the one 100 away and drops the one 101 away, on both sides.
    scan->UpdateObject(animal);
    EXPECT_TRUE(Paired(animal, near));
    EXPECT_TRUE(Colliders(far).empty());
    EXPECT_FALSE(COLLISIONSYSTEM()->ContextIncludes(far, animal));
    EXPECT_EQ(scan->TakeScannedCellCount(), 49) << "no scan while the actor stays in its cell";

    // One cell up: the row of 7 that entered the square.
    CELLPARTITIONSYSTEM()->SetObjectTranslation(NiPoint3(10.5f * kCell, 11.5f * kCell, 0.0f), animal);
    ASSERT_EQ(*animal->IntAt(CELL), Cell(10, 11));
    scan->UpdateObject(animal);
    // The count starts again after each Take. Rows 7 to 13 became 8 to 14, so row 14 with its 7
    // columns is all that is scanned.
    EXPECT_EQ(scan->TakeScannedCellCount(), 7);
    EXPECT_EQ(*animal->IntAt(COLLIDERSCANCENTER), Cell(10, 11));

    // A partner the manager no longer knows leaves the list; the removal notice clears the centre.
    GAMEOBJECTMANAGER()->RemoveObject(near->GetId());
    scan->UpdateObject(animal);
    EXPECT_TRUE(Colliders(animal).empty());
    scan->OnObjectRemoved(animal);
    EXPECT_EQ(*animal->IntAt(COLLIDERSCANCENTER), -1);
}
