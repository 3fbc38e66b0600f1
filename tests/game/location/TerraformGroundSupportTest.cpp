/*
 * Checks how the terraform system treats the ground under objects and paths: locking and releasing
 * footprints, flattening them, previewing and paying for path cells, clearing paths and
 * highlighting cells. The tests work on a 10 x 10 grid in which index = column + row * 10, so 44
 * is column 4, row 4. Objects are made bare and get flags such as terraformer or groundlocker from
 * the test; results are read back from lock counts, cell flags, heights, the deposit and the
 * changed cells. Where undo is tested, the change runs between BeginStep and EndStep, and Undo
 * follows.
 */
#include "LocationFixture.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/terrain/TerrainHooks.h"
#include "base/terrain/TerrainImpl.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/location/AppTerrain.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/TerraformSystem.h"

#include <cmath>
#include <set>
#include <vector>

namespace
{
// The least application that can be instantiated. The tests need one for its mode flags, which
// decide whether the system acts as a network client.
class GroundSupportApplication : public BaseApplication
{
public:
    bool Initialize() override { return true; }
    void Shutdown() override {}
    void UpdateFrame() override {}
};

// RememberOverlay is a free function with no fixture to write to, so its points gather here. Calls
// add up until TearDown clears the set.
std::set<std::int32_t> g_overlayRedrawn;
void RememberOverlay(const std::set<std::int32_t>& points)
{
    g_overlayRedrawn.insert(points.begin(), points.end());
}

// The fixture's 10 x 10 terrain (cells of 100, S = 900), every cell plain ground (surface 5),
// the path tool of "pathgravel" (surface 9) priced 7, the cell layer set up.
class GroundSupportTest : public LocationFixture
{
protected:
    void SetUp() override
    {
        LocationFixture::SetUp();
        // The fixture's own types are kept and the new ones appended. All three files have to be
        // written before DATA()->Init() reads them.
        folder.Write("init/datatypes.ini", folder.Read("init/datatypes.ini") + "price = long\nmaxradius = float\n");
        folder.Write("init/terrain/pathgravel.ini", "price = 7\n");
        // A priced tool that paints nothing; the path test checks that its 50 does not turn up as
        // the price of a surface.
        folder.Write("init/terrain/raise.ini", "price = 50\n");
        ASSERT_TRUE(DATA()->Init());
        // The painting tools find their surfaces through the ground surface table.
        TerrainHooks hooks;
        AddGroundTerrainHooks(hooks);
        TerrainHooks::Install(hooks);
        SetUpCells();
        ASSERT_TRUE(BUILDTOOLS()->Initialize());
        system = TERRAFORMSYSTEM();
        system->ReadSettings();
        SetBaseApplication(&application);
    }
    void TearDown() override
    {
        // The application is a member of this fixture, so the global pointer to it is dropped
        // before the fixture goes. The hooks are global too and would otherwise reach into the
        // next test.
        SetBaseApplication(nullptr);
        TerrainHooks::Reset();
        g_overlayRedrawn.clear();
        LocationFixture::TearDown();
    }

    // An object at grid point (4, 4) with half sizes `size` and a heading.
    GameObjectPtr MakeObject(std::uint32_t id, NiPoint3 size, float heading = 0.0f,
                             NiPoint3 position = NiPoint3(400.0f, 400.0f, 0.0f))
    {
        // Positions are world units: 400 over cells of 100 gives column 4 and row 4, index 44.
        // Without a terraformer flag, FlattenUnderObject leaves such an object's ground alone.
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"building" + std::to_wstring(id), L"building", id);
        object->AddVec3("dimension", size);
        object->AddVec3("translation", position);
        object->AddVec3("rotation", Vec3f(0.0f, 0.0f, heading));
        return object;
    }
    static void SetHeight(std::int32_t index, float worldHeight)
    {
        TerrainImpl* terrain = TERRAIN();
        // The grid holds heights as a fraction of the terrain size: 30 is stored as 30 / 900 =
        // 0.0333. That is not exact in a float, so the tests compare heights with a tolerance of
        // 1e-3.
        terrain->GetGroundGrid().Heights()[index] = worldHeight * terrain->GetInvTerrainSize();
    }
    static float Height(std::int32_t index) { return TERRAIN()->GetGridPointHeight(index); }
    static std::set<std::int32_t> LockedPoints()
    {
        // Shows which points are locked, not how often. Where two objects overlap, the tests ask
        // GetLockCount as well.
        std::set<std::int32_t> locked;
        for (std::int32_t i = 0; i < 100; ++i)
        {
            if (TERRAIN()->GetLockCount(i) > 0)
            {
                locked.insert(i);
            }
        }
        return locked;
    }
    static std::int32_t FreeFlags()
    {
        std::int32_t free = 0;
        for (std::int32_t i = 0; i < 100; ++i)
        {
            free += (Cell(i).flags & SurfaceData::free) != 0 ? 1 : 0;
        }
        return free;
    }
    // The grid points of a rectangle of columns c0..c1 and rows r0..r1.
    static std::set<std::int32_t> Points(std::int32_t c0, std::int32_t c1, std::int32_t r0, std::int32_t r1)
    {
        // Both ends are included: Points(3, 5, 3, 5) is 33 to 35, 43 to 45 and 53 to 55.
        std::set<std::int32_t> points;
        for (std::int32_t r = r0; r <= r1; ++r)
        {
            for (std::int32_t c = c0; c <= c1; ++c)
            {
                points.insert(c + r * 10);
            }
        }
        return points;
    }

    GroundSupportApplication application;
    TerraformSystem* system = nullptr;
};
} // namespace

TEST_F(GroundSupportTest, FootprintsTakeTheirMarginAndAtLeastHalfACell)
{
    struct Case
    {
        NiPoint3 size;
        bool fence;
        float objectOffset;
        float fenceOffset;
        float heading;
        std::set<std::int32_t> points;
    };
    // The reach on each axis is the half size plus the margin, and at least 50. Half size 100 with
    // margin 150 reaches 250, so x runs from 150 to 650 and takes columns 2 to 6, while y runs
    // from 250 to 550 and takes rows 3 to 5. A quarter turn swaps the two. A size of -500 gives
    // -350, which is raised to 50 and leaves only point 44.
    const Case cases[] = {
        // Size 0: the margin of 150 alone reaches the neighbouring grid points.
        {{0.0f, 0.0f, 0.0f}, false, 150.0f, 150.0f, 0.0f, Points(3, 5, 3, 5)},
        {{100.0f, 0.0f, 0.0f}, false, 150.0f, 150.0f, 0.0f, Points(2, 6, 3, 5)},
        {{100.0f, 0.0f, 0.0f}, false, 150.0f, 150.0f, 1.5707964f, Points(3, 5, 2, 6)},
        // Fences take their own margin.
        {{0.0f, 0.0f, 0.0f}, true, 150.0f, 50.0f, 0.0f, {44}},
        {{0.0f, 0.0f, 0.0f}, false, 50.0f, 150.0f, 0.0f, {44}},
        // Never below half a cell, also for sizes below 0.
        {{0.0f, 0.0f, 0.0f}, false, 0.0f, 0.0f, 0.0f, {44}},
        {{-500.0f, -500.0f, 0.0f}, false, 150.0f, 150.0f, 0.0f, {44}},
    };
    std::uint32_t id = 10;
    for (const Case& test : cases)
    {
        system->m_ObjectOffset = test.objectOffset;
        system->m_FenceOffset = test.fenceOffset;
        GameObjectPtr object = MakeObject(id++, test.size, test.heading);
        object->AddBool("groundlocker", true);
        object->AddBool("fence", test.fence);
        system->LockGroundUnderObject(object);
        // The id has already moved on here, so the first case is reported as 1.
        EXPECT_EQ(LockedPoints(), test.points) << "case " << id - 10;
        // Each locked point also takes the free flag from the cell of the same index, and the
        // release has to give it back.
        EXPECT_EQ(FreeFlags(), 100 - static_cast<std::int32_t>(test.points.size()));
        system->UnlockGroundUnderObject(object);
        EXPECT_TRUE(LockedPoints().empty());
        EXPECT_EQ(FreeFlags(), 100);
    }
    // Depth 0 means that no brush pushed while locking or unlocking was left on the stack.
    EXPECT_EQ(TerraformBrush::GetBrushStackDepth(), 0u);
}

TEST_F(GroundSupportTest, ALockerTurnedAndMovedWhileLockedReleasesItsGround)
{
    GameObjectPtr locker = MakeObject(1, NiPoint3(100.0f, 0.0f, 0.0f));
    locker->AddBool("groundlocker", true);
    GameObjectPtr other = MakeObject(2, NiPoint3(0.0f, 0.0f, 0.0f), 0.0f, NiPoint3(600.0f, 400.0f, 0.0f));
    other->AddBool("groundlocker", true);
    system->LockGroundUnderObject(locker);
    system->LockGroundUnderObject(other);
    // The locker covers columns 2 to 6 and the other object columns 5 to 7, both in rows 3 to 5,
    // so columns 5 and 6 are locked twice.
    EXPECT_EQ(TERRAIN()->GetLockCount(45), 2); // shared by both

    *locker->Vec3At(ROTATION) = Vec3f(0.0f, 0.0f, 1.5707964f);
    *locker->Vec3At(TRANSLATION) = Vec3f(200.0f, 600.0f, 0.0f);
    *locker->Vec3At(DIMENSION) = Vec3f(300.0f, 300.0f, 0.0f);
    // The locker gives back one lock on each point it took, whatever its present position, heading
    // and size. Point 45 falls from 2 to 1 because the other object still holds it.
    system->UnlockGroundUnderObject(locker);
    EXPECT_EQ(LockedPoints(), Points(5, 7, 3, 5));
    EXPECT_EQ(TERRAIN()->GetLockCount(45), 1);
    // Released twice, or never locked: nothing more is released.
    system->UnlockGroundUnderObject(locker);
    // Object 3 covers the same points as the other object, so a release that went by position
    // alone would free ground it never locked.
    system->UnlockGroundUnderObject(MakeObject(3, NiPoint3(0.0f, 0.0f, 0.0f), 0.0f, NiPoint3(600.0f, 400.0f, 0.0f)));
    EXPECT_EQ(LockedPoints(), Points(5, 7, 3, 5));

    // Locking again where it stands now moves the lock there.
    *locker->Vec3At(DIMENSION) = Vec3f(0.0f, 0.0f, 0.0f);
    system->LockGroundUnderObject(locker);
    // Locking twice must count once, or the single unlock below would leave the ground locked. The
    // centre (200, 600) is column 2, row 6, index 62.
    system->LockGroundUnderObject(locker);
    EXPECT_EQ(TERRAIN()->GetLockCount(62), 1);
    system->UnlockGroundUnderObject(locker);
    system->UnlockGroundUnderObject(other);
    EXPECT_TRUE(LockedPoints().empty());
    EXPECT_EQ(FreeFlags(), 100);
}

TEST_F(GroundSupportTest, CheckGroundFlatIsPinnedByLockedGround)
{
    struct Case
    {
        // Locked points fix the height the ground must take; free points only give it something to
        // flatten. On ground that is already flat the answer depends on the question: false when
        // asked if there is work to do, true when askPossible asks if it can be flat.
        std::vector<std::pair<std::int32_t, float>> locked;
        std::vector<std::pair<std::int32_t, float>> free;
        bool askPossible;
        bool result;
        float height;
    };
    // The object stands at height 0 over the grid points (3..5, 3..5).
    const Case cases[] = {
        {{}, {}, false, false, 0.0f}, // flat: nothing to do
        {{}, {}, true, true, 0.0f},
        {{}, {{44, 30.0f}}, false, true, 0.0f},
        {{}, {{44, 30.0f}}, true, true, 0.0f},
        {{{33, 50.0f}}, {}, true, true, 50.0f},
        {{{33, 50.0f}}, {{55, 80.0f}}, true, true, 50.0f},
        {{{33, 50.0f}, {55, 80.0f}}, {}, true, false, 50.0f},
        {{{33, 50.0f}, {55, 50.005f}}, {}, true, true, 50.0f},
        {{{33, 50.0f}, {55, 50.005f}}, {}, false, true, 50.0f},
    };
    GameObjectPtr object = MakeObject(1, NiPoint3(0.0f, 0.0f, 0.0f));
    int number = 0;
    // Points 33 and 55 are opposite corners of the footprint. Locked at 50 and 80 they leave no
    // common height, so the check fails but still reports the 50 of point 33. Locked at 50 and
    // 50.005 they count as equal.
    for (const Case& test : cases)
    {
        for (const auto& [index, h] : test.locked)
        {
            SetHeight(index, h);
            TERRAIN()->LockGridPoint(index);
        }
        for (const auto& [index, h] : test.free)
        {
            SetHeight(index, h);
        }
        // No case expects -1, so a height that was not written would show up, also where the check
        // returns false.
        float height = -1.0f;
        EXPECT_EQ(system->CheckObjectGround(object, test.askPossible, &height), test.result) << "case " << number;
        EXPECT_NEAR(height, test.height, 1e-3f) << "case " << number;
        // Locks and heights are put back so that the next case starts on flat, unlocked ground.
        for (const auto& [index, h] : test.locked)
        {
            TERRAIN()->UnlockGridPoint(index);
            SetHeight(index, 0.0f);
        }
        for (const auto& [index, h] : test.free)
        {
            SetHeight(index, 0.0f);
        }
        ++number;
    }
    // A border point pins as a lock does.
    TERRAIN()->FlagBorderCells();
    SetHeight(0, 20.0f);
    float height = 0.0f;
    // Grid point 0 lies under this object, and its height of 20 is the one reported.
    EXPECT_TRUE(system->CheckObjectGround(MakeObject(2, NiPoint3(0.0f, 0.0f, 0.0f), 0.0f, NiPoint3()), true, &height));
    EXPECT_NEAR(height, 20.0f, 1e-3f);
}

TEST_F(GroundSupportTest, FlatteningFollowsTheCheckAndCanBeUndone)
{
    GameObjectPtr building = MakeObject(1, NiPoint3(0.0f, 0.0f, 0.0f));
    building->AddBool("terraformer", true);
    // The locked point 33 at 50 decides the target: neither the 30 in the middle nor the object's
    // own height 0 is used.
    SetHeight(44, 30.0f);
    SetHeight(22, 30.0f); // outside the footprint
    SetHeight(33, 50.0f);
    TERRAIN()->LockGridPoint(33);
    const std::int64_t deposit = ECOSIM()->GetDeposit();
    // Undo works on recorded steps, so the flattening has to happen while one is open.
    ASSERT_TRUE(UNDOSYSTEM()->BeginStep());
    system->FlattenUnderObject(building);
    ASSERT_TRUE(UNDOSYSTEM()->EndStep());
    for (std::int32_t index : Points(3, 5, 3, 5))
    {
        EXPECT_NEAR(Height(index), 50.0f, 1e-3f) << index;
    }
    EXPECT_NEAR(Height(22), 30.0f, 1e-3f);
    // Flattening for a building is not charged. The two checks after it make sure that no changed
    // cells wait to be handled and that the brush stack is as it was.
    EXPECT_EQ(ECOSIM()->GetDeposit(), deposit);
    EXPECT_TRUE(system->m_ChangedCells.empty());
    EXPECT_EQ(TerraformBrush::GetBrushStackDepth(), 0u);

    ASSERT_TRUE(UNDOSYSTEM()->Undo());
    // The points return to their separate heights, 30 and 0, instead of one common level.
    EXPECT_NEAR(Height(44), 30.0f, 1e-3f);
    EXPECT_NEAR(Height(34), 0.0f, 1e-3f);
    EXPECT_NEAR(Height(33), 50.0f, 1e-3f);

    // A second locked point at another height refuses the flattening.
    SetHeight(55, 80.0f);
    TERRAIN()->LockGridPoint(55);
    system->FlattenUnderObject(building);
    EXPECT_NEAR(Height(44), 30.0f, 1e-3f);
    // Objects that need no flat ground are left alone.
    TERRAIN()->UnlockGridPoint(55);
    // With 55 released, flattening would be possible again and would pull 44 to 50. Only the
    // absent terraformer flag keeps it at 30.
    system->FlattenUnderObject(MakeObject(2, NiPoint3(0.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(Height(44), 30.0f, 1e-3f);
}

TEST_F(GroundSupportTest, NetworkClientsNeitherFlattenNorLock)
{
    // The same object and ground are tried in both modes, so the mode flag alone makes the
    // difference.
    application.SetAppModeFlags(kAppModeClient);
    GameObjectPtr building = MakeObject(1, NiPoint3(0.0f, 0.0f, 0.0f));
    building->AddBool("terraformer", true);
    building->AddBool("groundlocker", true);
    SetHeight(44, 30.0f);
    system->FlattenUnderObject(building);
    system->LockGroundUnderObject(building);
    EXPECT_NEAR(Height(44), 30.0f, 1e-3f);
    EXPECT_TRUE(LockedPoints().empty());

    application.SetAppModeFlags(kAppModeLocal);
    system->FlattenUnderObject(building);
    system->LockGroundUnderObject(building);
    // Nothing is locked at this moment, so the ground goes to the object's own height of 0.
    EXPECT_NEAR(Height(44), 0.0f, 1e-3f);
    EXPECT_EQ(LockedPoints(), Points(3, 5, 3, 5));
}

TEST_F(GroundSupportTest, DamagedFootprintsChangeNothing)
{
    // NaN is false in every ordering comparison and so slips past a plain range test. Converting
    // NaN, infinity or 1e30 to a 32-bit integer is undefined in C++, so such values must be
    // refused before they become grid indices.
    const float nan = std::nanf("");
    struct Case
    {
        const char* what;
        NiPoint3 size;
        NiPoint3 position;
        float heading;
    };
    const Case cases[] = {
        {"size", {nan, 0.0f, 0.0f}, {400.0f, 400.0f, 0.0f}, 0.0f},
        {"position", {0.0f, 0.0f, 0.0f}, {400.0f, nan, 0.0f}, 0.0f},
        {"height", {0.0f, 0.0f, 0.0f}, {400.0f, 400.0f, nan}, 0.0f},
        {"heading", {0.0f, 0.0f, 0.0f}, {400.0f, 400.0f, 0.0f}, nan},
        {"infinite size", {INFINITY, 0.0f, 0.0f}, {400.0f, 400.0f, 0.0f}, 0.0f},
        {"far away", {0.0f, 0.0f, 0.0f}, {-1.0e30f, 1.0e30f, 0.0f}, 0.0f},
    };
    // Point 44 lies in the middle of the undamaged footprint, so a flattening that went ahead
    // would change this 30.
    SetHeight(44, 30.0f);
    std::uint32_t id = 1;
    for (const Case& test : cases)
    {
        GameObjectPtr object = MakeObject(id++, test.size, test.heading, test.position);
        object->AddBool("terraformer", true);
        object->AddBool("groundlocker", true);
        float height = 0.0f;
        EXPECT_FALSE(system->CheckObjectGround(object, true, &height)) << test.what;
        system->FlattenUnderObject(object);
        system->LockGroundUnderObject(object);
        EXPECT_NEAR(Height(44), 30.0f, 1e-3f) << test.what;
        EXPECT_TRUE(LockedPoints().empty()) << test.what;
        // Also called for an object that got no lock; the next case would find any change to the
        // locks.
        system->UnlockGroundUnderObject(object);
    }
    // An object without ROTATION is refused the same way.
    GameObjectPtr bare;
    GAMEOBJECTMANAGER()->CreateObject(bare, L"bare", L"building", 50);
    bare->AddVec3("dimension", Vec3f(0.0f, 0.0f, 0.0f));
    bare->AddVec3("translation", Vec3f(400.0f, 400.0f, 0.0f));
    bare->AddBool("terraformer", true);
    system->FlattenUnderObject(bare);
    EXPECT_NEAR(Height(44), 30.0f, 1e-3f);
    // FlattenAt takes a point instead of an object and reports the refusal in its result.
    EXPECT_FALSE(system->FlattenAt(NiPoint3(400.0f, 400.0f, nan)));
    // The refusals above must leave no brush behind on the stack either.
    EXPECT_EQ(TerraformBrush::GetBrushStackDepth(), 0u);
}

TEST_F(GroundSupportTest, PathPreviewChargesOnlyNewCellsAndUndoRestoresTheGroundBefore)
{
    constexpr std::int32_t kPath = 9;
    // Only painting tools price a surface: the raise tool (surface field 0) prices no rock.
    EXPECT_EQ(BUILDTOOLS()->GetSurfacePrice(kPath), 7);
    EXPECT_EQ(BUILDTOOLS()->GetSurfacePrice(10), 0);
    EXPECT_EQ(BUILDTOOLS()->GetSurfacePrice(0), 0);
    Cell(22).baseSurface = kPath; // path there already
    // Snow and the wet flag are set so that the test can see the preview remove the snow, and
    // revert and undo bring it back.
    Cell(23).snow = 0.5f;
    Cell(23).flags |= SurfaceData::wetShown;
    // False means that nothing was added to the preview: cell 22 already has this surface, and -1
    // and 100 lie outside the 100 cells.
    EXPECT_FALSE(system->PaintWayCell(22, kPath));
    EXPECT_FALSE(system->PaintWayCell(-1, kPath));
    EXPECT_FALSE(system->PaintWayCell(100, kPath));
    EXPECT_TRUE(system->PaintWayCell(23, kPath));
    EXPECT_TRUE(system->PaintWayCell(24, kPath));
    std::vector<std::int32_t> cells;
    system->GetWayCells(cells);
    EXPECT_EQ(cells, (std::vector<std::int32_t>{23, 24}));
    EXPECT_EQ(Cell(23).baseSurface, kPath);
    EXPECT_EQ(Cell(23).snow, 0.0f);

    system->RevertWaySurfaces();
    EXPECT_EQ(Cell(23).baseSurface, 5);
    EXPECT_EQ(Cell(23).snow, 0.5f);
    // The vector still holds 23 and 24 from before, so this also shows that GetWayCells replaces
    // its content.
    system->GetWayCells(cells);
    EXPECT_TRUE(cells.empty());

    // Previewed with another surface first: the ground from before the first preview is kept.
    EXPECT_TRUE(system->PaintWayCell(23, 10));
    EXPECT_TRUE(system->PaintWayCell(23, kPath));
    EXPECT_TRUE(system->PaintWayCell(24, kPath));
    ASSERT_TRUE(ECOSIM()->SetAccountBlocked("construction", true));
    // A blocked account commits no cells, but the preview survives and can be committed once the
    // account is open again.
    EXPECT_EQ(system->CommitWaySurfaces("construction"), 0);
    EXPECT_EQ(Cell(23).baseSurface, kPath); // the preview stays
    ECOSIM()->SetAccountBlocked("construction", false);

    const std::int64_t deposit = ECOSIM()->GetDeposit();
    ASSERT_TRUE(UNDOSYSTEM()->BeginStep());
    // The result is the number of cells paid for. Cell 22 was never part of the preview, and 23
    // counts once although it was painted twice, so the cost is 2 * 7 = 14.
    EXPECT_EQ(system->CommitWaySurfaces("construction"), 2);
    ASSERT_TRUE(UNDOSYSTEM()->EndStep());
    EXPECT_EQ(ECOSIM()->GetDeposit(), deposit - 2 * 7);
    for (std::int32_t cell : {23, 24})
    {
        EXPECT_EQ(Cell(cell).baseSurface, kPath);
        EXPECT_EQ(Cell(cell).irrigation, 0.0f); // the path's own
        EXPECT_EQ(Cell(cell).snow, 0.0f);
        EXPECT_EQ(Cell(cell).flags & SurfaceData::wetShown, 0u);
    }
    system->GetWayCells(cells);
    EXPECT_TRUE(cells.empty());

    ASSERT_TRUE(UNDOSYSTEM()->Undo());
    // The preview was painted before the step began, yet undo goes back to surface 5 and the snow
    // of 0.5, not to the previewed path. Cell 22 was path all along and stays so.
    EXPECT_EQ(Cell(23).baseSurface, 5);
    EXPECT_EQ(Cell(23).snow, 0.5f);
    EXPECT_EQ(Cell(24).baseSurface, 5);
    EXPECT_EQ(Cell(22).baseSurface, kPath);
    EXPECT_EQ(ECOSIM()->GetDeposit(), deposit);
    EXPECT_EQ(system->CommitWaySurfaces("construction"), 0); // nothing previewed
}

TEST_F(GroundSupportTest, ClearingPathsGivesPlainGroundForNothing)
{
    Cell(22).baseSurface = 9;
    Cell(23).baseSurface = 10;
    Cell(23).decay = 0.5f;
    Cell(24).baseSurface = 6;
    // ClearWaySurfaces works with the terrain's current brush. This one spans x 200 to 500 and y
    // 200 to 300, which is cells 22, 23 and 24. The first two are paths; 24 has another surface
    // and must be left as it is.
    TerraformBrush& brush = TERRAIN()->m_Brush;
    brush.m_Kind = TerraformToolKind::kBulldozer;
    brush.m_Rectangle = true;
    brush.m_Angle = 0.0f;
    brush.m_CenterX = 350.0f;
    brush.m_CenterY = 250.0f;
    brush.m_RadiusX = 150.0f;
    brush.m_RadiusY = 50.0f;
    brush.m_Price = 20; // left over from the tool before
    const std::int64_t deposit = ECOSIM()->GetDeposit();
    ASSERT_TRUE(UNDOSYSTEM()->BeginStep());
    EXPECT_TRUE(system->ClearWaySurfaces());
    ASSERT_TRUE(UNDOSYSTEM()->EndStep());
    EXPECT_EQ(Cell(22).baseSurface, 5);
    EXPECT_EQ(Cell(23).baseSurface, 5);
    EXPECT_FLOAT_EQ(Cell(23).irrigation, 0.2f); // plain ground's own
    EXPECT_EQ(Cell(23).decay, 0.0f);
    EXPECT_EQ(Cell(24).baseSurface, 6);
    // Cell 13 is directly next to 23, one row away, and was not cleared itself.
    EXPECT_EQ(system->m_ChangedCells.count(13), 1u); // with the neighbours
    system->m_ChangedCells.clear();
    // No path is left under the brush, so the second call reports that it changed nothing.
    EXPECT_FALSE(system->ClearWaySurfaces());

    ASSERT_TRUE(UNDOSYSTEM()->Undo());
    EXPECT_EQ(Cell(22).baseSurface, 9);
    EXPECT_EQ(Cell(23).baseSurface, 10);
    EXPECT_EQ(ECOSIM()->GetDeposit(), deposit);
}

TEST_F(GroundSupportTest, HighlightsAreShownAndCleared)
{
    TerrainHooks hooks;
    // Install is given a complete set again, so the ground hooks from SetUp are added here as well
    // before the overlay hook is replaced.
    AddGroundTerrainHooks(hooks);
    hooks.invalidateOverlay = &RememberOverlay;
    TerrainHooks::Install(hooks);
    // Highlighting twice leaves a single entry, and an index below 0 is ignored.
    system->HighlightCell(45);
    system->HighlightCell(45);
    system->HighlightCell(-3);
    EXPECT_EQ(Cell(45).highlight, 1.0f);
    EXPECT_EQ(*system->m_HighlightedCells, (std::set<std::int32_t>{45}));
    EXPECT_EQ(system->m_ChangedCells, (std::set<std::int32_t>{45}));
    system->RefreshDisplay(true, false);
    EXPECT_EQ(g_overlayRedrawn, (std::set<std::int32_t>{45}));
    // This refresh redraws the overlay but keeps the changed cells, so they are emptied by hand
    // before clearing is tested.
    EXPECT_FALSE(system->m_ChangedCells.empty());

    system->m_ChangedCells.clear();
    system->ClearHighlights();
    EXPECT_EQ(Cell(45).highlight, 0.0f);
    EXPECT_TRUE(system->m_HighlightedCells->empty());
    // Highlighting marked only cell 45 as changed; clearing marks the 3 x 3 block around it,
    // columns 4 to 6 and rows 3 to 5.
    EXPECT_EQ(system->m_ChangedCells.size(), 9u);
}
