#include "CollisionFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/LoadPathEngine.h"
#include "base/ai/ObjectScanController.h"
#include "base/terrain/CCellPartitionSystemImpl.h"

#include <algorithm>
#include <memory>

namespace
{
// 6 tiles of 9 points: 49 x 49 points, 48 x 48 cells of 200, with its mesh and environment.
constexpr std::int32_t kN = 49;
constexpr float kCell = 200.0f;

class ObjectScanControllerTest : public CollisionFixture
{
protected:
    std::unique_ptr<ObjectScanController> scan;

    void SetUp() override
    {
        CollisionFixture::SetUp();
        MakeTerrain(6, 9, kCell);
        Configure();
        ASSERT_TRUE(LoadPathEngine(6, *COLLISIONSYSTEM(), 9, 200));
        ASSERT_EQ(COLLISIONSYSTEM()->GetGridPointCount(), kN * kN);
        scan = std::make_unique<ObjectScanController>();
    }

    void TearDown() override
    {
        scan.reset();
        CollisionFixture::TearDown();
    }

    static std::int32_t Cell(std::int32_t c, std::int32_t r) { return c + r * kN; }

    // An object standing in the middle of cell (c, r), filed in the cell partition.
    GameObjectPtr Thing(std::int32_t c, std::int32_t r)
    {
        CollisionThing thing;
        thing.x = (static_cast<float>(c) + 0.5f) * kCell;
        thing.y = (static_cast<float>(r) + 0.5f) * kCell;
        thing.collisionType = false;
        GameObjectPtr object = Make(thing);
        EXPECT_TRUE(COLLISIONSYSTEM()->AddGameObject(object));
        EXPECT_EQ(*object->IntAt(CELL), Cell(c, r));
        return object;
    }

    GameObjectPtr Scanner(std::int32_t c, std::int32_t r)
    {
        GameObjectPtr object = Thing(c, r);
        object->AddInt("objectscancenter", -1);
        object->AddBool("colliding", false);
        object->AddULongList("newinteractorlist", {});
        object->AddLongList("newcelllist", {});
        return object;
    }

    static void MoveTo(const GameObjectPtr& object, std::int32_t c, std::int32_t r)
    {
        CELLPARTITIONSYSTEM()->SetObjectTranslation(
            NiPoint3((static_cast<float>(c) + 0.5f) * kCell, (static_cast<float>(r) + 0.5f) * kCell, 0.0f), object);
        ASSERT_EQ(*object->IntAt(CELL), Cell(c, r));
    }

    static bool Lists(const GameObjectPtr& object, const GameObjectPtr& other)
    {
        const auto& list = *object->ULongListAt(NEWINTERACTORLIST);
        return std::count(list.begin(), list.end(), other->GetId()) == 1;
    }
};
} // namespace

TEST_F(ObjectScanControllerTest, ScansCoverOnlyTheCellsThatEnterTheSquare)
{
    GameObjectPtr scanner = Scanner(15, 20);
    scan->UpdateObject(scanner);
    EXPECT_EQ(*scanner->IntAt(OBJECTSCANCENTER), Cell(15, 20));
    EXPECT_EQ(scan->TakeScannedCellCount(), 31 * 31);
    scan->UpdateObject(scanner);
    EXPECT_EQ(scan->TakeScannedCellCount(), 0) << "no move, no scan";

    // One cell right: the new column only, which finds what stands there.
    GameObjectPtr far = Thing(31, 30);
    MoveTo(scanner, 16, 20);
    scan->UpdateObject(scanner);
    EXPECT_EQ(scan->TakeScannedCellCount(), 31);
    EXPECT_TRUE(Lists(scanner, far));
    EXPECT_EQ(*scanner->IntAt(OBJECTSCANCENTER), Cell(16, 20));

    // After a jump of 16 cells every ring down to the centre holds new ground, so the walk never
    // stops early: the 16 columns beyond the old square are scanned, nothing of the old one.
    MoveTo(scanner, 32, 20);
    scan->UpdateObject(scanner);
    EXPECT_EQ(scan->TakeScannedCellCount(), 16 * 31);

    // Off the terrain the centre goes; back on it the scan is full again (cells off the terrain
    // are skipped: columns 17 to 47 and rows 0 to 17 remain).
    *scanner->IntAt(CELL) = -1;
    scan->UpdateObject(scanner);
    EXPECT_EQ(*scanner->IntAt(OBJECTSCANCENTER), -1);
    EXPECT_EQ(scan->TakeScannedCellCount(), 0);
    MoveTo(scanner, 32, 2);
    scan->UpdateObject(scanner);
    EXPECT_EQ(scan->TakeScannedCellCount(), 31 * 18);
}

TEST_F(ObjectScanControllerTest, ObjectsAreIntroducedToEachOther)
{
    GameObjectPtr scanner = Scanner(20, 20);
    GameObjectPtr other = Scanner(25, 22);
    GameObjectPtr outside = Scanner(40, 20);
    // A building without a list passes the scanner to its first linked staff member.
    GameObjectPtr kiosk = Thing(18, 21);
    kiosk->AddBool("building", true);
    GameObjectPtr helper = Thing(2, 2);
    GameObjectPtr staff = Scanner(45, 45);
    staff->AddBool("staff", true);
    kiosk->AddULongList("linkedobjects", {helper->GetId(), staff->GetId()});

    scan->UpdateObject(scanner);
    EXPECT_TRUE(Lists(scanner, other));
    EXPECT_TRUE(Lists(other, scanner));
    EXPECT_TRUE(Lists(scanner, kiosk));
    EXPECT_TRUE(Lists(staff, scanner));
    EXPECT_FALSE(Lists(scanner, outside));
    EXPECT_FALSE(Lists(outside, scanner));
    EXPECT_FALSE(Lists(scanner, scanner));

    // A second full scan lists nobody twice.
    *scanner->IntAt(OBJECTSCANCENTER) = -1;
    scan->UpdateObject(scanner);
    EXPECT_TRUE(Lists(scanner, other));
    EXPECT_TRUE(Lists(other, scanner));
}

TEST_F(ObjectScanControllerTest, EnvironmentCellObjectsAnnounceTheirCellEachTime)
{
    GameObjectPtr scanner = Scanner(20, 20);
    GameObjectPtr pond = Thing(22, 19);
    pond->AddBool("cellwater", true);
    scan->OnObjectAdded(pond);
    scan->OnWaterRose(pond);
    const auto& cells = *scanner->LongListAt(NEWCELLLIST);
    EXPECT_EQ(std::count(cells.begin(), cells.end(), Cell(22, 19)), 2);

    // Standing in a cell with an obstacle it is no free environment cell object.
    CollisionThing wall;
    wall.x = 22.5f * kCell;
    wall.y = 19.5f * kCell;
    wall.obstacle = true;
    wall.collisionType = false;
    GameObjectPtr obstacle = Make(wall);
    ASSERT_TRUE(COLLISIONSYSTEM()->AddGameObject(obstacle));
    EXPECT_FALSE(ObjectScanController::IsFreeEnvironmentCellObject(pond));
    scan->OnObjectAdded(pond);
    EXPECT_EQ(std::count(cells.begin(), cells.end(), Cell(22, 19)), 2);

    // Scanning objects and plain objects scan through their own updates only.
    GameObjectPtr plain = Thing(21, 20);
    scan->OnObjectAdded(plain);
    scan->OnObjectAdded(scanner);
    EXPECT_EQ(scan->TakeScannedCellCount(), 31 * 31 * 2);
}

TEST_F(ObjectScanControllerTest, RemovalBringsBackFullScansAndEmptiesTheLists)
{
    GameObjectPtr scanner = Scanner(20, 20);
    GameObjectPtr other = Scanner(30, 30);
    GameObjectPtr outside = Scanner(40, 40);
    for (const GameObjectPtr& object : {scanner, other, outside})
    {
        scan->UpdateObject(object);
    }
    ASSERT_FALSE(scanner->ULongListAt(NEWINTERACTORLIST)->empty());
    scan->OnObjectRemoved(scanner);
    EXPECT_EQ(*scanner->IntAt(OBJECTSCANCENTER), -1);
    EXPECT_EQ(*other->IntAt(OBJECTSCANCENTER), -1);
    EXPECT_EQ(*outside->IntAt(OBJECTSCANCENTER), Cell(40, 40));
    EXPECT_TRUE(scanner->ULongListAt(NEWINTERACTORLIST)->empty());
    EXPECT_TRUE(scanner->LongListAt(NEWCELLLIST)->empty());

    // Ids the manager no longer knows are passed over.
    const std::uint32_t gone = other->GetId();
    GAMEOBJECTMANAGER()->RemoveObject(gone);
    scan->UpdateObject(scanner);
    const auto& list = *scanner->ULongListAt(NEWINTERACTORLIST);
    EXPECT_EQ(std::count(list.begin(), list.end(), gone), 0);

    // A scanner without its variables is reported and left alone.
    GameObjectPtr bare = Thing(10, 10);
    scan->TakeScannedCellCount();
    scan->UpdateObject(bare);
    EXPECT_EQ(scan->TakeScannedCellCount(), 0);
}
