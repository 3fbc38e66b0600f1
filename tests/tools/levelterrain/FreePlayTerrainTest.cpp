// The free-play park's level file made over the bundled data: its terrain block reads back with
// the game's reader, and the same data always gives the same bytes (staging rewrites only files
// that changed).
#include "tools/levelterrain/FreePlayTerrain.h"
#include "BundledLevel.h"
#include "TempFolder.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/EcoSimImpl.h"
#include "game/location/AppTerrain.h"
#include "game/location/TerrainBlock.h"
#include "game/services/LevelSettings.h"
#include "game/services/LoadSaveImpl.h"
#include "platform/pathfinding/PathFindingModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
using testsupport::BundledDataPath;

// The path-finding library for the whole test, so that the load makes the ground mesh of the
// level (the level's builder keeps a registration it finds).
class FreePlayPathFinding
{
public:
    FreePlayPathFinding() { RegisterPathFindingModule(); }
    ~FreePlayPathFinding() { UnregisterPathFindingModule(); }
    FreePlayPathFinding(const FreePlayPathFinding&) = delete;
    FreePlayPathFinding& operator=(const FreePlayPathFinding&) = delete;
};

// Every loaded object that takes part in collision stands at its place on the ground mesh, where
// its translation is: the loader takes POSITION from the file as it stands, and the collision
// system puts an object without one (cell -1) in the mesh's corner, from where its paths fail.
void ExpectEveryColliderOnTheMeshWhereItStands()
{
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    ASSERT_TRUE(collision->HasGroundMesh());
    int checked = 0;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        if (!object->HasString(COLLISIONTYPE) || !object->HasPosition(POSITION) || !object->HasVec3(TRANSLATION))
        {
            continue;
        }
        const Vec3f at = *object->Vec3At(TRANSLATION);
        const PathPosition expected = collision->MeshPositionAtFloat(at.x, at.y);
        if (expected.cell == -1)
        {
            continue; // off the mesh: nothing to stand on
        }
        EXPECT_EQ(*object->PositionAt(POSITION), expected)
            << ToNarrow(object->GetFolder() + L"\\" + object->GetName()) << " #" << id;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// Loads the shipped park built with the layout and names its objects by id ("folder\name"); the
// data and the level stay loaded for the caller.
void LoadFreePlayObjectNames(const FreePlayLayout& layout, std::map<std::uint32_t, std::wstring>& names)
{
    std::string text;
    std::string error;
    ASSERT_TRUE(BuildFreePlayLevelText(BundledDataPath(), layout, text, error)) << error;
    SetLogFolder(testsupport::ProgramLifetimeFolder());
    ASSERT_TRUE(testsupport::StartBundledData());
    ASSERT_TRUE(testsupport::LoadLevelText(text));
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        names[id] = object->GetFolder() + L"\\" + object->GetName();
    }
}
} // namespace

TEST(FreePlayTerrain, TheBlockReadsBackAsThePark)
{
    std::string text;
    std::string error;
    ASSERT_TRUE(BuildFreePlayLevelText(BundledDataPath(), FreePlayLayout{}, text, error)) << error;
    EXPECT_TRUE(error.empty()) << error;
    std::string again;
    ASSERT_TRUE(BuildFreePlayLevelText(BundledDataPath(), FreePlayLayout{}, again, error));
    EXPECT_EQ(text, again);

    XMLDocument document;
    ASSERT_TRUE(document.Tree().ReadText(text));
    TerrainBlock block;
    ASSERT_TRUE(ReadTerrainBlock(document, 0, block));
    // Four tiles of 31 cells (a multiple of 31 cells per side, as bundled levels have).
    EXPECT_EQ(block.numTiles, 4);
    EXPECT_EQ(block.gridPoints, 125);
    EXPECT_EQ(block.cellSize, 200.0f);
    ASSERT_EQ(block.surfaceNames.size(), 27u);
    EXPECT_EQ(block.surfaceNames[6], L"grass");
    const std::size_t cells = 125u * 125u;
    for (const TerrainBlockArray* array :
         {&block.heights, &block.surfaces, &block.snow, &block.irrigation, &block.flags, &block.decay, &block.lawn})
    {
        EXPECT_EQ(array->count, cells);
        EXPECT_EQ(array->firstIndex, 0u);
    }
    std::size_t exterior = 0;
    for (std::size_t i = 0; i < cells; ++i)
    {
        EXPECT_LT(block.surfaces.At<std::int32_t>(i), 27);
        exterior += (block.flags.At<std::uint32_t>(i) & 0x10) ? 1 : 0;
        EXPECT_TRUE(std::isfinite(block.heights.At<float>(i)));
    }
    // The park inside the band of four exterior cells along each edge (and the last row and
    // column, which start no cell).
    EXPECT_EQ(cells - exterior, 116u * 116u);
    EXPECT_TRUE(block.hasDate);
    EXPECT_EQ(block.year, 2012);
    EXPECT_EQ(block.month, 1);
    EXPECT_EQ(block.day, 1);
    DestroySingletons();
}

// The enclosure stands on a terrace: the ground under its fence and a margin of two cells round
// it lies at one height, and the terrace blends into the hills with no step much steeper than the
// hills' own; further out the ground is the bare hills of a park without the enclosure.
TEST(FreePlayTerrain, TheEnclosureStandsOnALevelTerraceThatBlendsIntoTheHills)
{
    FreePlayLayout bare;
    bare.enclosure = false;
    std::string terracedText;
    std::string bareText;
    std::string error;
    ASSERT_TRUE(BuildFreePlayLevelText(BundledDataPath(), FreePlayLayout{}, terracedText, error)) << error;
    ASSERT_TRUE(BuildFreePlayLevelText(BundledDataPath(), bare, bareText, error)) << error;
    XMLDocument terracedDocument;
    XMLDocument bareDocument;
    ASSERT_TRUE(terracedDocument.Tree().ReadText(terracedText));
    ASSERT_TRUE(bareDocument.Tree().ReadText(bareText));
    TerrainBlock terraced;
    TerrainBlock hills;
    ASSERT_TRUE(ReadTerrainBlock(terracedDocument, 0, terraced));
    ASSERT_TRUE(ReadTerrainBlock(bareDocument, 0, hills));
    const std::int32_t n = terraced.gridPoints;
    ASSERT_EQ(hills.gridPoints, n);
    const float cell = terraced.cellSize;
    const float size = cell * static_cast<float>(n - 1);
    const auto height = [size, n](const TerrainBlock& block, std::int32_t c, std::int32_t r)
    { return block.heights.At<float>(static_cast<std::size_t>(c + r * n)) * size; };
    const float cx = size * 0.5f + FreePlayEnclosureOffsetX;
    const float cy = size * 0.5f + FreePlayEnclosureOffsetY;
    const float half = FreePlayLayout{}.enclosureHalfSide;
    const auto centre = [cell](float at) { return static_cast<std::int32_t>(std::lround(at / cell)); };
    const float level = height(terraced, centre(cx), centre(cy));
    EXPECT_EQ(level, height(hills, centre(cx), centre(cy))) << "the terrace lies at the ground's height at its middle";
    float steepestHills = 0.0f;
    float steepestTerraced = 0.0f;
    int flat = 0;
    int untouched = 0;
    for (std::int32_t r = 0; r + 1 < n; ++r)
    {
        for (std::int32_t c = 0; c + 1 < n; ++c)
        {
            for (const auto& [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}})
            {
                steepestHills = std::max(steepestHills, std::fabs(height(hills, c + dc, r + dr) - height(hills, c, r)));
                steepestTerraced =
                    std::max(steepestTerraced, std::fabs(height(terraced, c + dc, r + dr) - height(terraced, c, r)));
            }
            const float dx = std::fabs(static_cast<float>(c) * cell - cx);
            const float dy = std::fabs(static_cast<float>(r) * cell - cy);
            if (std::max(dx, dy) <= half + 2.0f * cell)
            {
                EXPECT_EQ(height(terraced, c, r), level) << "grid point " << c << ", " << r;
                ++flat;
            }
            else if (std::max(dx, dy) > half + 2.0f * cell + 1600.0f)
            {
                EXPECT_EQ(height(terraced, c, r), height(hills, c, r)) << "grid point " << c << ", " << r;
                ++untouched;
            }
        }
    }
    EXPECT_EQ(flat, 13 * 13);
    EXPECT_GT(untouched, n * n / 2);
    EXPECT_GT(steepestHills, 1.0f);
    EXPECT_LT(steepestTerraced, 2.0f * steepestHills) << "hills " << steepestHills;
    DestroySingletons();
}

TEST(FreePlayTerrain, TheGameLoadsThePark)
{
    std::string text;
    std::string error;
    ASSERT_TRUE(BuildFreePlayLevelText(BundledDataPath(), FreePlayLayout{}, text, error)) << error;
    SetLogFolder(testsupport::ProgramLifetimeFolder());
    ASSERT_TRUE(testsupport::StartBundledData());
    // The whole level, as a location state loads it.
    EXPECT_TRUE(testsupport::LoadLevelText(text));
    EXPECT_EQ(LOADSAVE()->GetFileName(), L"freeplay.loc");
    // The level brings no camera: the loader makes the master in the middle of the ground.
    const GameObjectPtr camera = GAMEOBJECTMANAGER()->ObjectOrNull(CAMERASYSTEM()->m_masterId);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->GetName(), L"master");
    EXPECT_FLOAT_EQ(camera->Vec3At(TRANSLATION)->x, TERRAIN()->GetTerrainSize() * 0.5f);
    TerrainImpl* terrain = TERRAIN();
    ASSERT_EQ(terrain->GetNumGridPoints(), 125);
    GroundGrid& grid = terrain->GetGroundGrid();
    const auto surface = [](const wchar_t* name)
    { return static_cast<std::int32_t>(GROUNDSURFACEMANAGER()->GetSurfaceIndex(name)); };
    EXPECT_EQ(grid.Surfaces()[10 + 10 * 125].baseSurface, surface(L"grass"));
    EXPECT_EQ(grid.Surfaces()[62 + 62 * 125].baseSurface, surface(L"sand"));
    EXPECT_EQ(grid.Surfaces()[1 + 1 * 125].baseSurface, surface(L"forestfloor"));
    EXPECT_TRUE(grid.Surfaces()[1 + 1 * 125].flags & SurfaceData::exterior);
    EXPECT_TRUE(APPTERRAIN()->CellsInitialised());
    DestroySingletons();
    testsupport::StopBundledData();
}

TEST(FreePlayTerrain, TheParksEnclosureIsAClosedFenceRingWithItsLionFeederAndKeeper)
{
    const FreePlayPathFinding pathFinding;
    std::string text;
    std::string error;
    ASSERT_TRUE(BuildFreePlayLevelText(BundledDataPath(), FreePlayLayout{}, text, error)) << error;
    SetLogFolder(testsupport::ProgramLifetimeFolder());
    ASSERT_TRUE(testsupport::StartBundledData());
    ASSERT_TRUE(testsupport::LoadLevelText(text));
    std::vector<GameObjectPtr> jambs;
    std::vector<GameObjectPtr> parts;
    std::map<std::wstring, GameObjectPtr> placed;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        if (object->GetName() == L"woodfence_j")
        {
            jambs.push_back(object);
        }
        else if (object->GetName() == L"woodfence_f")
        {
            parts.push_back(object);
        }
        else
        {
            placed[object->GetName()] = object;
        }
    }
    // A square of 1600 with a post every 400: 16 posts and 16 rail pieces, each piece between two
    // posts and each post between two pieces, so the ring is closed.
    ASSERT_EQ(jambs.size(), 16u);
    ASSERT_EQ(parts.size(), 16u);
    const auto links = [](const GameObjectPtr& object) { return *object->ULongListAt(LINKEDOBJECTS); };
    const auto isJamb = [](std::uint32_t id)
    {
        const GameObjectPtr linked = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        return linked && linked->GetName() == L"woodfence_j";
    };
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const GameObjectPtr& part : parts)
    {
        const std::vector<std::uint32_t> ids = links(part);
        ASSERT_EQ(ids.size(), 2u);
        EXPECT_TRUE(isJamb(ids[0]) && isJamb(ids[1]) && ids[0] != ids[1])
            << "rail piece " << part->GetId() << " links " << ids[0] << " and " << ids[1];
        EXPECT_TRUE(part->TestBool(ACTIVE));
        // Stretched between its posts, its ends the connection distance off their centres (the
        // build side stretches it between them again when it registers).
        const Vec3f back = *part->Vec3At(BACKTRANSLATION);
        const Vec3f front = *part->Vec3At(FRONTTRANSLATION);
        EXPECT_NEAR(std::hypot(front.x - back.x, front.y - back.y), 380.0f, 0.01f);
        // Level enough for the fence tool to set a gate into it.
        EXPECT_LE(std::fabs(front.z - back.z), 0.05f) << "rail piece " << part->GetId();
    }
    for (const GameObjectPtr& jamb : jambs)
    {
        EXPECT_EQ(links(jamb).size(), 2u);
        const Vec3f at = *jamb->Vec3At(TRANSLATION);
        minX = std::min(minX, at.x);
        maxX = std::max(maxX, at.x);
        minY = std::min(minY, at.y);
        maxY = std::max(maxY, at.y);
    }
    EXPECT_FLOAT_EQ(maxX - minX, 1600.0f);
    EXPECT_FLOAT_EQ(maxY - minY, 1600.0f);
    const auto inside = [&](const wchar_t* name)
    {
        const Vec3f at = *placed.at(name)->Vec3At(TRANSLATION);
        return at.x > minX && at.x < maxX && at.y > minY && at.y < maxY;
    };
    for (const wchar_t* name : {L"lion", L"fleshfeeder", L"keeper", L"keeperhome", L"butchery"})
    {
        ASSERT_TRUE(placed.count(name)) << "the park has no " << ToNarrow(name);
        EXPECT_TRUE(placed.at(name)->TestBool(ACTIVE)) << ToNarrow(name);
        // Its place on the ground mesh is saved with it: without one the load puts it in the
        // mesh's corner, far from where it is drawn.
        const PathPosition at = *placed.at(name)->PositionAt(POSITION);
        const Vec3f translation = *placed.at(name)->Vec3At(TRANSLATION);
        EXPECT_NE(at.cell, -1) << ToNarrow(name);
        EXPECT_NEAR(at.x, translation.x, 1.0f) << ToNarrow(name);
        EXPECT_NEAR(at.y, translation.y, 1.0f) << ToNarrow(name);
    }
    EXPECT_TRUE(inside(L"lion") && inside(L"fleshfeeder") && inside(L"keeper"));
    EXPECT_FALSE(inside(L"butchery"));
    // The keeper stands at its post: its first link is its work area.
    const std::vector<std::uint32_t> keeperLinks = links(placed.at(L"keeper"));
    ASSERT_FALSE(keeperLinks.empty());
    EXPECT_EQ(keeperLinks[0], placed.at(L"keeperhome")->GetId());
    EXPECT_EQ(*placed.at(L"fleshfeeder")->FloatAt(DECAY), 1.0f) << "the feeder starts empty";
    // The free-play quests find the enclosure by the marker of one of its posts, on the ring of
    // obstacles they test, and the butchery by its own marker; nothing else is marked.
    std::vector<GameObjectPtr> fenceMarked;
    std::vector<GameObjectPtr> buildingMarked;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        const std::wstring* marker = object->HasWString(OBJECTMARKER) ? object->WStringAt(OBJECTMARKER) : nullptr;
        if (marker && *marker == FreePlayFenceMarker)
        {
            fenceMarked.push_back(object);
        }
        else if (marker && *marker == FreePlayBuildingMarker)
        {
            buildingMarked.push_back(object);
        }
        else
        {
            EXPECT_TRUE(!marker || marker->empty())
                << ToNarrow(object->GetName()) << " is marked " << ToNarrow(*marker);
        }
    }
    ASSERT_EQ(fenceMarked.size(), 1u);
    EXPECT_EQ(fenceMarked[0]->GetName(), L"woodfence_j");
    EXPECT_TRUE(IsInLinkedRing(fenceMarked[0], OBSTACLE));
    ASSERT_EQ(buildingMarked.size(), 1u);
    EXPECT_EQ(buildingMarked[0], placed.at(L"butchery"));
    ExpectEveryColliderOnTheMeshWhereItStands();
    DestroySingletons();
    testsupport::StopBundledData();
}

TEST(FreePlayTerrain, TheGameLoadsTheLifeCycleLevelWithItsLions)
{
    const FreePlayPathFinding pathFinding;
    std::string text;
    std::string error;
    ASSERT_TRUE(BuildLifeCycleLevelText(BundledDataPath(), text, error)) << error;
    EXPECT_TRUE(error.empty()) << error;
    SetLogFolder(testsupport::ProgramLifetimeFolder());
    ASSERT_TRUE(testsupport::StartBundledData());
    EXPECT_TRUE(testsupport::LoadLevelText(text));
    EXPECT_EQ(LOADSAVE()->GetFileName(), L"lifecycle.loc");
    int lions = 0;
    int lionesses = 0;
    GameObjectPtr old;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        if (object->GetFolder() != L"animal\\lifecycle")
        {
            continue;
        }
        lions += object->GetName() == L"lion" ? 1 : 0;
        lionesses += object->GetName() == L"lioness" ? 1 : 0;
        if (object->HasInt64(LIFECOUNT) && *object->Int64At(LIFECOUNT) > 0)
        {
            old = object;
        }
    }
    EXPECT_EQ(lions, 3);
    EXPECT_EQ(lionesses, 1);
    // The old lion keeps its age and its spent strength through the level file; the short
    // durations come from the types.
    ASSERT_TRUE(old);
    EXPECT_EQ(*old->Int64At(LIFECOUNT), std::int64_t{20} * 360 * 10000);
    EXPECT_EQ(*old->FloatAtByName("satrest"), 0.0f);
    EXPECT_EQ(*old->LongAt(AGEDEAD), 1);
    ExpectEveryColliderOnTheMeshWhereItStands();
    DestroySingletons();
    testsupport::StopBundledData();
}

// A furnished park: a building placed by the level's own furnishing gets its door as the build
// system would make it (in front of the side it serves, turned to face out, linked both ways),
// and the layout's enclosure can be made smaller and moved (the visitor park's lion stands by its
// way).
TEST(FreePlayTerrain, AFurnishedParksKioskHasItsDoorAndItsEnclosureLiesWhereTheLayoutPutsIt)
{
    FreePlayLayout layout;
    layout.numTiles = 2;
    layout.exteriorWidth = 2;
    layout.duckPond = false;
    layout.enclosureHalfSide = 400.0f;
    layout.enclosureOffsetX = 900.0f;
    layout.enclosureOffsetY = -700.0f;
    float middle = 0.0f;
    const auto furnish = [&](std::string& problems)
    {
        middle = TERRAIN()->GetTerrainSize() * 0.5f;
        const GameObjectPtr kiosk = PlaceLevelObject(L"kiosk", L"building", middle - 700.0f, middle, 0.0f, problems);
        const GameObjectPtr bush =
            PlaceLevelObject(L"bush", L"plant", middle - 700.0f, middle - 600.0f, 0.0f, problems);
        // Anything that is no building has no doors and needs none.
        return kiosk && bush && PlaceLevelDoors(kiosk, problems) && PlaceLevelDoors(bush, problems) &&
               PlaceLevelDoors(GameObjectPtr(), problems);
    };
    std::string text;
    std::string error;
    ASSERT_TRUE(BuildFurnishedParkLevelText(BundledDataPath(), layout, L"doors.loc", furnish, text, error)) << error;
    SetLogFolder(testsupport::ProgramLifetimeFolder());
    ASSERT_TRUE(testsupport::StartBundledData());
    ASSERT_TRUE(testsupport::LoadLevelText(text));
    GameObjectPtr kiosk;
    std::vector<GameObjectPtr> doors;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        if (object->GetName() == L"kiosk")
        {
            kiosk = object;
        }
        else if (object->TestBool(DOOR))
        {
            doors.push_back(object);
        }
        else if (object->GetName() == L"woodfence_j")
        {
            const Vec3f at = *object->Vec3At(TRANSLATION);
            minX = std::min(minX, at.x);
            maxX = std::max(maxX, at.x);
            minY = std::min(minY, at.y);
            maxY = std::max(maxY, at.y);
        }
    }
    ASSERT_TRUE(kiosk);
    // The kiosk serves at its front only: one door, on its east side (heading 0 faces +x), facing
    // out, the door's front further out than its back.
    ASSERT_EQ(doors.size(), 1u);
    const GameObjectPtr& door = doors[0];
    const auto linked = [](const GameObjectPtr& from, const GameObjectPtr& to)
    {
        const std::vector<std::uint32_t>* ids = from->ULongListAt(LINKEDOBJECTS);
        return ids && std::find(ids->begin(), ids->end(), to->GetId()) != ids->end();
    };
    EXPECT_TRUE(linked(kiosk, door) && linked(door, kiosk));
    EXPECT_TRUE(door->TestBool(ACTIVE));
    const Vec3f at = *door->Vec3At(TRANSLATION);
    const float halfDepth = kiosk->Vec3At(DIMENSION)->x * 0.5f;
    EXPECT_GT(at.x, middle - 700.0f + halfDepth - 1.0f) << "the door lies at the kiosk's front";
    EXPECT_LT(at.x, middle - 700.0f + halfDepth + 150.0f);
    EXPECT_NEAR(at.y, middle, 1.0f);
    EXPECT_GT(door->Vec3At(FRONTTRANSLATION)->x, door->Vec3At(BACKTRANSLATION)->x) << "the door faces out";
    const PathPosition place = *door->PositionAt(POSITION);
    EXPECT_NE(place.cell, -1) << "the door stands on the ground mesh";
    // The enclosure: a ring of 800 around (middle + 900, middle - 700).
    EXPECT_FLOAT_EQ(maxX - minX, 800.0f);
    EXPECT_FLOAT_EQ(maxY - minY, 800.0f);
    EXPECT_FLOAT_EQ((minX + maxX) * 0.5f, middle + 900.0f);
    EXPECT_FLOAT_EQ((minY + maxY) * 0.5f, middle - 700.0f);
    DestroySingletons();
    testsupport::StopBundledData();
}

// The meadow holds what the facility and plant lists show: its stands and toilet block active,
// open, with their doors, and its plants active; and a ride whose upgrades, not bought yet, stand
// in its inventory in the order of its upgrade list, as the upgrades screen lists them.
TEST(FreePlayTerrain, TheMeadowHoldsOpenFacilitiesWithDoorsAndActivePlants)
{
    std::string text;
    std::string error;
    ASSERT_TRUE(BuildMeadowLevelText(BundledDataPath(), text, error)) << error;
    SetLogFolder(testsupport::ProgramLifetimeFolder());
    ASSERT_TRUE(testsupport::StartBundledData());
    ASSERT_TRUE(testsupport::LoadLevelText(text));
    std::map<std::wstring, int> facilities;
    int plants = 0;
    int doors = 0;
    GameObjectPtr ride;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        ride = object->GetName() == L"swingboat" ? object : ride;
        if (object->TestBool(DOOR))
        {
            ++doors;
        }
        else if (object->TestBool(VENDOR) || object->TestBool(SERVICE))
        {
            EXPECT_TRUE(object->TestBool(ACTIVE)) << ToNarrow(object->GetName());
            EXPECT_TRUE(object->TestBool(OPEN)) << ToNarrow(object->GetName());
            ++facilities[object->GetName()];
        }
        else if (object->TestBool(PLANT))
        {
            EXPECT_TRUE(object->TestBool(ACTIVE)) << ToNarrow(object->GetName());
            ++plants;
        }
    }
    EXPECT_EQ(facilities, (std::map<std::wstring, int>{{L"kiosk", 1}, {L"snackbar", 1}, {L"toiletblock", 1}}));
    EXPECT_EQ(plants, 5);
    EXPECT_GE(doors, 4);
    ASSERT_TRUE(ride);
    EXPECT_TRUE(ride->TestBool(RIDE));
    EXPECT_TRUE(ride->TestBool(ACTIVE));
    ASSERT_TRUE(ride->HasULongList(INVENTORYLIST) && ride->HasStringList(UPGRADELIST) &&
                ride->HasBoolList(UPGRADEOPENLIST));
    std::vector<std::string> installed;
    for (const std::uint32_t id : *ride->ULongListAt(INVENTORYLIST))
    {
        const GameObjectPtr item = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        ASSERT_TRUE(item) << id;
        EXPECT_TRUE(item->HasLong(MAINTENANCE)) << ToNarrow(item->GetName());
        EXPECT_FALSE(item->HasBool(OPEN) && *item->BoolAt(OPEN)) << ToNarrow(item->GetName()) << " is bought";
        installed.push_back(ToNarrow(item->GetFolder()) + "\\" + ToNarrow(item->GetName()));
    }
    EXPECT_EQ(installed, *ride->StringListAt(UPGRADELIST));
    EXPECT_EQ(*ride->BoolListAt(UPGRADEOPENLIST), std::vector<bool>(installed.size(), false));
    EXPECT_EQ(installed.size(), 2u);
    DestroySingletons();
    testsupport::StopBundledData();
}

// The shipped park's goods and skills: a kiosk south-west of the middle with its door and whole
// goods lists, and a keeper whose four skill lists are of one length (the skills screen shows
// nothing otherwise).
TEST(FreePlayTerrain, TheShippedParksKioskSellsGoodsAndItsKeeperHasWholeSkillLists)
{
    FreePlayLayout layout;
    layout.kiosk = true;
    std::string text;
    std::string error;
    ASSERT_TRUE(BuildFreePlayLevelText(BundledDataPath(), layout, text, error)) << error;
    SetLogFolder(testsupport::ProgramLifetimeFolder());
    ASSERT_TRUE(testsupport::StartBundledData());
    ASSERT_TRUE(testsupport::LoadLevelText(text));
    GameObjectPtr kiosk;
    GameObjectPtr keeper;
    std::size_t doors = 0;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        kiosk = object->GetName() == L"kiosk" ? object : kiosk;
        keeper = object->GetName() == L"keeper" ? object : keeper;
        doors += object->TestBool(DOOR) ? 1 : 0;
    }
    ASSERT_TRUE(kiosk);
    ASSERT_TRUE(keeper);
    EXPECT_EQ(doors, 1u);
    const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
    EXPECT_NEAR(kiosk->Vec3At(TRANSLATION)->x, middle + FreePlayKioskOffsetX, 1.0f);
    EXPECT_NEAR(kiosk->Vec3At(TRANSLATION)->y, middle + FreePlayKioskOffsetY, 1.0f);
    ASSERT_TRUE(kiosk->HasStringList(PROVIDEITEMLIST) && kiosk->HasLongList(PROVIDEITEMFEELIST) &&
                kiosk->HasBoolList(PROVIDEITEMOPENLIST));
    const std::size_t items = kiosk->StringListAt(PROVIDEITEMLIST)->size();
    EXPECT_EQ(items, 2u);
    EXPECT_EQ(kiosk->LongListAt(PROVIDEITEMFEELIST)->size(), items);
    // The burger at its default fee and on sale, the cola at its own and not.
    EXPECT_EQ(*kiosk->LongListAt(PROVIDEITEMFEELIST), (std::vector<std::int32_t>{5, 3}));
    EXPECT_EQ(*kiosk->BoolListAt(PROVIDEITEMOPENLIST), (std::vector<bool>{true, false}));
    EXPECT_FALSE(kiosk->HasLong(MAXFEE)) << "the pie menu offers goods only without a fee of its own";
    ASSERT_TRUE(keeper->HasStringList(SKILLLIST) && keeper->HasFloatList(SKILLPROGRESSLIST) &&
                keeper->HasBoolList(SKILLACTIVELIST) && keeper->HasLongList(SKILLSALARYLIST));
    const std::size_t skills = keeper->StringListAt(SKILLLIST)->size();
    EXPECT_EQ(skills, 4u);
    EXPECT_EQ(keeper->FloatListAt(SKILLPROGRESSLIST)->size(), skills);
    EXPECT_EQ(keeper->BoolListAt(SKILLACTIVELIST)->size(), skills);
    EXPECT_EQ(keeper->LongListAt(SKILLSALARYLIST)->size(), skills);
    DestroySingletons();
    testsupport::StopBundledData();
}

TEST(FreePlayTerrain, TheShippedParksWasteBinAndClosedGateComeLastAndMoveNothingElse)
{
    FreePlayLayout layout;
    layout.kiosk = true;
    layout.stationDoor = true;
    const auto load = [&layout](std::map<std::uint32_t, std::wstring>& names)
    { LoadFreePlayObjectNames(layout, names); };
    std::map<std::uint32_t, std::wstring> before;
    load(before);
    DestroySingletons();
    testsupport::StopBundledData();
    ASSERT_FALSE(HasFatalFailure());

    layout.wasteBinAndGate = true;
    std::map<std::uint32_t, std::wstring> after;
    load(after);
    ASSERT_FALSE(HasFatalFailure());
    GameObjectPtr bin;
    GameObjectPtr gate;
    GameObjectPtr station;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        bin = object->GetName() == L"wastebin" ? object : bin;
        gate = object->GetName() == L"entrance" ? object : gate;
        station = object->GetName() == L"trainstation" ? object : station;
    }
    ASSERT_TRUE(bin);
    ASSERT_TRUE(gate);
    ASSERT_TRUE(station);
    EXPECT_EQ(after.size(), before.size() + 2);
    // Every object of the level before them keeps its id; what the loader makes after the level's
    // objects (the master camera) comes two later.
    EXPECT_EQ(gate->GetId(), bin->GetId() + 1);
    for (const auto& [id, name] : before)
    {
        EXPECT_EQ(after[id < bin->GetId() ? id : id + 2], name) << "#" << id;
    }
    // The bin is a service (its page shows how full it is), active and empty.
    EXPECT_TRUE(bin->TestBool(WASTECONTAINER));
    EXPECT_TRUE(bin->TestBool(SERVICE));
    EXPECT_TRUE(bin->TestBool(ACTIVE));
    ASSERT_TRUE(bin->HasFloat(DECAY));
    EXPECT_FLOAT_EQ(*bin->FloatAt(DECAY), 1.0f);
    // The gate stands, closed: visitors come once the player opens it.
    EXPECT_TRUE(gate->TestBool(ACTIVE));
    ASSERT_TRUE(gate->HasBool(OPEN));
    EXPECT_FALSE(*gate->BoolAt(OPEN));
    ASSERT_TRUE(gate->HasString(ACCOUNTTYPE));
    EXPECT_EQ(*gate->StringAt(ACCOUNTTYPE), "entrance");
    const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
    EXPECT_NEAR(bin->Vec3At(TRANSLATION)->x, middle + FreePlayKioskOffsetX + FreePlayWasteBinOffsetX, 1.0f);
    EXPECT_NEAR(gate->Vec3At(TRANSLATION)->y, middle + FreePlayKioskOffsetY + FreePlayGateOffsetY, 1.0f);
    // The train's station is a rail ride: its information page shows its track's length.
    EXPECT_TRUE(station->TestBool(RAIL));
    EXPECT_TRUE(station->TestBool(BUILDING));
    // Priced by its length as every rail part, it costs what it did before it was one.
    ASSERT_NE(ECOSIM(), nullptr);
    EXPECT_EQ(ECOSIM()->PurchasePrice(station), 6000);
    DestroySingletons();
    testsupport::StopBundledData();
}

// The trade office of the shipped park comes after everything else, the gate included, so every
// object the park's runs and tests know keeps its id; it stands by the avatar's arrival in the
// middle with its shop list, its keeper's name and a door.
TEST(FreePlayTerrain, TheShippedParksTradeOfficeComesLastWithItsShopAndKeeper)
{
    FreePlayLayout layout;
    layout.kiosk = true;
    layout.stationDoor = true;
    layout.wasteBinAndGate = true;
    const auto load = [&layout](std::map<std::uint32_t, std::wstring>& names)
    { LoadFreePlayObjectNames(layout, names); };
    std::map<std::uint32_t, std::wstring> before;
    load(before);
    DestroySingletons();
    testsupport::StopBundledData();
    ASSERT_FALSE(HasFatalFailure());

    layout.tradeOffice = true;
    std::map<std::uint32_t, std::wstring> after;
    load(after);
    ASSERT_FALSE(HasFatalFailure());
    GameObjectPtr office;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        office = object->GetName() == L"tradeoffice" ? object : office;
    }
    ASSERT_TRUE(office);
    const std::size_t added = after.size() - before.size();
    EXPECT_GE(added, 2u) << "the office and its door";
    for (const auto& [id, name] : before)
    {
        EXPECT_EQ(after[id < office->GetId() ? id : id + static_cast<std::uint32_t>(added)], name) << "#" << id;
    }
    const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
    EXPECT_NEAR(office->Vec3At(TRANSLATION)->x, middle + FreePlayTradeOfficeOffsetX, 1.0f);
    EXPECT_NEAR(office->Vec3At(TRANSLATION)->y, middle + FreePlayTradeOfficeOffsetY, 1.0f);
    EXPECT_TRUE(office->TestBool(ACTIVE));
    ASSERT_TRUE(office->HasStringList(KONTOR));
    EXPECT_EQ(*office->StringListAt(KONTOR), (std::vector<std::string>{"shop\\tradeoffice"}));
    ASSERT_TRUE(office->HasWString(OBJECTNAME));
    EXPECT_EQ(*office->WStringAt(OBJECTNAME), FreePlayTradeOfficeKeeper);
    DestroySingletons();
    testsupport::StopBundledData();
}

TEST(FreePlayTerrain, OnlyAParkMadeWithItsAnimalMarketOpensItWhenLoaded)
{
    SetLogFolder(testsupport::ProgramLifetimeFolder());
    for (const bool market : {true, false})
    {
        SCOPED_TRACE(market);
        FreePlayLayout layout;
        layout.animalMarket = market;
        std::string text;
        std::string error;
        ASSERT_TRUE(BuildFreePlayLevelText(BundledDataPath(), layout, text, error)) << error;
        ASSERT_TRUE(testsupport::StartBundledData());
        ASSERT_TRUE(testsupport::LoadLevelText(text));
        EXPECT_EQ(LEVELSETTINGS()->globalMarketAnimalsEnabled, market);
        EXPECT_FALSE(LEVELSETTINGS()->globalMarketStaffEnabled) << "only the animal market opens";
        DestroySingletons();
        testsupport::StopBundledData();
    }
}
