#include "LocationFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/location/AppTerrain.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"

#include <vector>

namespace
{
// A placed object as the build tools leave it: price, links, children, a cell.
GameObjectPtr Place(const std::wstring& name, std::int32_t price, bool animal = false)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, name, L"test", 0);
    object->AddLong("price", price);
    object->AddBool("animal", animal);
    object->AddULongList("linkedobjects", {});
    object->AddBoolList("linkeddirections", {});
    object->AddULongList("childidlist", {});
    object->AddULong("parentid", 0u);
    object->AddInt("cell", 7);
    object->AddBool("active", true);
    return object;
}

void AttachChild(const GameObjectPtr& parent, const GameObjectPtr& child)
{
    parent->ULongListAt(CHILDIDLIST)->push_back(child->GetId());
    *child->ULongAt(PARENTID) = parent->GetId();
    child->AddString("parentnodename", "seat");
}

std::vector<std::uint32_t> Links(std::uint32_t id)
{
    const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
    return object ? *object->ULongListAt(LINKEDOBJECTS) : std::vector<std::uint32_t>{};
}

class UndoObjectsTest : public LocationFixture
{
protected:
    void SetUp() override
    {
        LocationFixture::SetUp();
        SetUpCells();
        AppGameObjectHooks hooks;
        AddUndoSystemHooks(hooks);
        AppGameObjectHooks::Install(hooks);
    }
    void TearDown() override
    {
        AppGameObjectHooks::Reset();
        GAMEOBJECTMANAGER()->Clear();
        LocationFixture::TearDown();
    }
};
} // namespace

TEST_F(UndoObjectsTest, PlacedObjectsWithChildrenAndLinksGoAndComeBack)
{
    CUndoSystemImpl* undo = UNDOSYSTEM();
    EcoSimImpl* economy = ECOSIM();
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const GameObjectPtr stand = Place(L"stand", 1000);
    const GameObjectPtr sign = Place(L"sign", 100);
    const GameObjectPtr fence = Place(L"fence", 200);
    AttachChild(stand, sign);
    LinkObjectPtrs(stand, fence);
    const std::uint32_t ids[] = {stand->GetId(), sign->GetId(), fence->GetId()};

    ASSERT_TRUE(undo->BeginStep());
    for (const GameObjectPtr& object : {stand, sign, fence})
    {
        economy->BookObjectPrice(object, "construction", true, false);
    }
    ASSERT_TRUE(undo->RecordCreatedObject(stand, true, true)); // the sign comes with it
    ASSERT_TRUE(undo->RecordCreatedObject(fence, true, false));
    ASSERT_TRUE(undo->EndStep());
    ASSERT_EQ(economy->GetDeposit(), -1300);

    // Undo: all three gone and their purchase prices refunded. The destructions report to the
    // undo system, which keeps them out of the step open meanwhile.
    ASSERT_TRUE(undo->BeginStep());
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(manager->GetObjectCount(), 0u);
    EXPECT_EQ(economy->GetDeposit(), 0);
    EXPECT_FALSE(undo->EndStep());

    // Redo: the copies come back under their old ids, linked and parented among each other,
    // and the prices are charged again.
    ASSERT_TRUE(undo->Redo());
    EXPECT_EQ(economy->GetDeposit(), -1300);
    ASSERT_EQ(manager->GetObjectCount(), 3u);
    const GameObjectPtr standBack = manager->ObjectOrNull(ids[0]);
    const GameObjectPtr signBack = manager->ObjectOrNull(ids[1]);
    const GameObjectPtr fenceBack = manager->ObjectOrNull(ids[2]);
    ASSERT_TRUE(standBack && signBack && fenceBack);
    EXPECT_NE(standBack.Get(), stand.Get()); // a copy, not the destroyed object
    EXPECT_EQ(Links(ids[0]), std::vector<std::uint32_t>{ids[2]});
    EXPECT_EQ(Links(ids[2]), std::vector<std::uint32_t>{ids[0]});
    EXPECT_EQ(*signBack->ULongAt(PARENTID), ids[0]);
    EXPECT_EQ(*standBack->ULongListAt(CHILDIDLIST), std::vector<std::uint32_t>{ids[1]});
    for (const GameObjectPtr& object : {standBack, signBack, fenceBack})
    {
        EXPECT_TRUE(object->TestBool(ACTIVE));
    }
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(manager->GetObjectCount(), 0u);
    EXPECT_EQ(economy->GetDeposit(), 0);
}

TEST_F(UndoObjectsTest, ARemovedAnimalComesBackAtItsSellValue)
{
    CUndoSystemImpl* undo = UNDOSYSTEM();
    EcoSimImpl* economy = ECOSIM();
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const GameObjectPtr lion = Place(L"lion", 500, true);
    const GameObjectPtr keeper = Place(L"keeper", 0);
    const GameObjectPtr gone = Place(L"old", 0);
    LinkObjectPtrs(lion, keeper);
    LinkObjectPtrs(lion, gone);
    const std::uint32_t lionId = lion->GetId();

    ASSERT_TRUE(undo->BeginStep());
    // Sold as the player sells: its sell value is booked as income.
    AppGameObject::DestroyObjectRecursive(lionId, nullptr, nullptr, true, false, true);
    ASSERT_TRUE(undo->EndStep());
    EXPECT_EQ(economy->GetDeposit(), 100); // a fifth of an animal's price
    EXPECT_TRUE(Links(keeper->GetId()).empty());
    AppGameObject::DestroyObjectRecursive(gone->GetId(), nullptr, nullptr, false, false, true);

    ASSERT_TRUE(undo->Undo());
    const GameObjectPtr back = manager->ObjectOrNull(lionId);
    ASSERT_TRUE(back);
    EXPECT_EQ(economy->GetDeposit(), 0); // buying it back costs the sell value
    EXPECT_EQ(economy->GetAccountSums("animal").outgo, 100);
    // The link to the object that is gone is dropped with its direction; the keeper's side is back.
    EXPECT_EQ(Links(lionId), std::vector<std::uint32_t>{keeper->GetId()});
    EXPECT_EQ(back->BoolListAt(LINKEDDIRECTIONS)->size(), 1u);
    EXPECT_EQ(Links(keeper->GetId()), std::vector<std::uint32_t>{lionId});

    ASSERT_TRUE(undo->Redo());
    EXPECT_FALSE(manager->ObjectOrNull(lionId));
    EXPECT_EQ(economy->GetDeposit(), 100); // sold again at the sell value
}

TEST_F(UndoObjectsTest, PaintingARockCellIsUndoneUnderTheRock)
{
    TerrainImpl* terrain = TERRAIN();
    GroundGrid& grid = terrain->GetGroundGrid();
    const std::int32_t cell = 44;
    // A cliff: the cell's far corners 1,000 units above its near ones (S = 900).
    for (const std::int32_t point : {cell + 1, cell + 11})
    {
        grid.Heights()[point] = 1000.0f / 900.0f;
    }
    grid.ComputeNormals();
    Cell(cell).baseSurface = 6;
    Cell(cell).snow = 0.5f;
    AppTerrain::CellSet cells{cell};
    APPTERRAIN()->NotifyCellsChanged(cells, 1);
    const std::int32_t rock = Cell(cell).currentSurface;
    ASSERT_NE(rock, 6);

    CUndoSystemImpl* undo = UNDOSYSTEM();
    ASSERT_TRUE(undo->BeginStep());
    ASSERT_TRUE(undo->RecordSurfaces({{cell, UndoSurfaceEntry{6, 0.5f, 10, true}}}));
    Cell(cell).baseSurface = 9;
    Cell(cell).snow = 0.0f;
    ASSERT_TRUE(undo->EndStep());

    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(Cell(cell).baseSurface, 6);
    EXPECT_EQ(Cell(cell).snow, 0.5f);
    EXPECT_EQ(Cell(cell).currentSurface, rock); // the rock still shows
}
