#include "tools/levelterrain/FreePlayTerrain.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/LoadPathEngine.h"
#include "base/audio/AudioSystem.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/data/DataStart.h"
#include "base/data/GraphicVariables.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/FolderFileIndex.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "engine/main/math/ScalarFunctions.h"
#include "game/location/AppTerrain.h"
#include "game/location/LocationHooks.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectCreateSteps.h"
#include "game/objects/AppGameObjectNeeds.h"
#include "game/services/LevelSettings.h"
#include "game/services/LoadSaveImpl.h"
#include "game/services/ServicesHooks.h"
#include "platform/pathfinding/PathFindingModule.h"
#include "platform/win32/ModuleTable.h"
#include "platform/win32/PathResolver.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
// The enclosure's fence: a square of 1600 with a post every 400 (the wooden fence's longest rail).
constexpr float kEnclosurePostStep = 400.0f;

std::string* g_errors = nullptr;

void CollectError(std::wstring line)
{
    if (g_errors)
    {
        for (wchar_t ch : line)
        {
            g_errors->push_back(ch < 128 ? static_cast<char>(ch) : '?');
        }
        g_errors->push_back('\n');
    }
}

// The singletons of one run, gone however the run ends.
class Session
{
public:
    Session(const std::filesystem::path& logFolder, std::string& errors)
    {
        g_errors = &errors;
        SetLogFolder(win32::ToProgramPath(logFolder.string()) + L"\\");
        ERROR()->consoleEnabled = false;
        ERROR()->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(CollectError));
        // Placed objects carry the game's variables, as in a level the game saved.
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        objects.registerVariables = &AppGameObject::RegisterVariablesHook;
        GameObjectHooks::Install(objects);
        ServicesHooks services;
        AddAppTerrainServicesHooks(services);
        ServicesHooks::Install(services);
        // The path-finding library makes the ground mesh; a host that has it registered (a test
        // that builds a level in its own process) keeps its registration.
        if (HMODULE module = LoadLibraryW(kPathFindingModuleName))
        {
            FreeLibrary(module);
        }
        else
        {
            RegisterPathFindingModule();
            registeredPathFinding = true;
        }
    }
    ~Session()
    {
        DestroySingletons();
        if (registeredPathFinding)
        {
            UnregisterPathFindingModule();
        }
        NeedCodes::ReleaseTables();
        AnimCodes::ReleaseTables();
        ServicesHooks::Reset();
        GameObjectHooks::Reset();
        g_errors = nullptr;
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    bool registeredPathFinding = false;
};

// The park: gentle hills (highest in the north-east, a hollow in the south-west), grass inside,
// forest floor on the exterior band, a sandy clearing around the middle, the border ring as every
// new location has it.
void ShapeGround(const FreePlayLayout& layout)
{
    TerrainImpl* terrain = TERRAIN();
    GroundSurfaceManager* surfaces = GROUNDSURFACEMANAGER();
    const std::int32_t grass = static_cast<std::int32_t>(surfaces->GetSurfaceIndex(L"grass"));
    const std::int32_t forest = static_cast<std::int32_t>(surfaces->GetSurfaceIndex(L"forestfloor"));
    const std::int32_t sand = static_cast<std::int32_t>(surfaces->GetSurfaceIndex(L"sand"));
    const std::int32_t n = terrain->GetNumGridPoints();
    const float size = terrain->GetTerrainSize();
    const float base = terrain->GetDefaultTerrainHeight();
    GroundGrid& grid = terrain->GetGroundGrid();
    terrain->FlagBorderCells();
    const std::int32_t inner = std::max(layout.exteriorWidth, 1);
    const float middle = static_cast<float>(n - 1) * 0.5f;
    for (std::int32_t r = 0; r < n; ++r)
    {
        for (std::int32_t c = 0; c < n; ++c)
        {
            const std::int32_t i = c + r * n;
            const float u = static_cast<float>(c) / static_cast<float>(n - 1);
            const float v = static_cast<float>(r) / static_cast<float>(n - 1);
            const float hills =
                120.0f * std::sin(u * std::numbers::pi_v<float>) * std::sin(v * std::numbers::pi_v<float>) +
                60.0f * (u + v - 1.0f);
            grid.Heights()[i] = (base + hills) / size;
            SurfaceData& data = grid.Surfaces()[i];
            const bool exterior = c < inner || r < inner || c >= n - 1 - inner || r >= n - 1 - inner;
            const float dc = static_cast<float>(c) - middle;
            const float dr = static_cast<float>(r) - middle;
            const bool clearing = dc * dc + dr * dr < 36.0f;
            data.baseSurface = data.currentSurface = exterior ? forest : (clearing ? sand : grass);
            if (exterior)
            {
                data.flags |= SurfaceData::exterior;
                data.overlay = 1.0f;
            }
        }
    }
    grid.UpdateHeightRange();
    grid.ComputeNormals();
}

// The enclosure's terrace: the ground under its fence ring and a margin round it set to the
// height at its middle, blending back into the hills over a wide band. A gate goes only into a
// rail piece whose two ends stand at one height, and on the hills every piece's ends differ by a
// few units; the margin keeps the ground's smoothing between grid points flat along the fence.
void LevelEnclosureGround(float cx, float cy, float half)
{
    constexpr float kMargin = 400.0f;
    constexpr float kBlend = 1600.0f;
    TerrainImpl* terrain = TERRAIN();
    const std::int32_t n = terrain->GetNumGridPoints();
    const float cell = terrain->GetCellSize();
    GroundGrid& grid = terrain->GetGroundGrid();
    const auto gridIndex = [n](float at, float step)
    { return std::clamp(static_cast<std::int32_t>(std::lround(at / step)), 0, n - 1); };
    const float level = grid.Heights()[gridIndex(cx, cell) + gridIndex(cy, cell) * n];
    const float flat = half + kMargin;
    std::set<std::int32_t> changed;
    for (std::int32_t r = 0; r < n; ++r)
    {
        for (std::int32_t c = 0; c < n; ++c)
        {
            // How far the point lies outside the flat square (its corners rounded).
            const float ox = std::max(std::fabs(static_cast<float>(c) * cell - cx) - flat, 0.0f);
            const float oy = std::max(std::fabs(static_cast<float>(r) * cell - cy) - flat, 0.0f);
            const float t = std::min(std::hypot(ox, oy) / kBlend, 1.0f);
            if (t >= 1.0f)
            {
                continue;
            }
            const float blend = t * t * (3.0f - 2.0f * t);
            const std::int32_t i = c + r * n;
            grid.Heights()[i] = level + (grid.Heights()[i] - level) * blend;
            changed.insert(i);
        }
    }
    grid.UpdateHeightRange();
    grid.ComputeNormals();
    terrain->InvalidateRefinedHeights(changed);
}

// The level document of one location made by `shape` (the ground, and the objects it places)
// over a terrain of `numTiles` tiles, as the game saves it under `fileName`.
template <class Shape>
bool BuildLevelText(const std::filesystem::path& dataFolder, std::int32_t numTiles, const FreePlayLayout& layout,
                    const wchar_t* fileName, Shape shape, std::string& text, std::string& error)
{
    std::error_code ec;
    const std::filesystem::path logFolder =
        std::filesystem::temp_directory_path(ec) / ("levelterrain-" + std::to_string(::getpid()));
    std::filesystem::create_directories(logFolder, ec);
    bool ok = false;
    {
        Session session(logFolder, error);
        DataImpl* store = DATA();
        store->SetProgramFolder(
            win32::ToProgramPath(std::filesystem::absolute(dataFolder).lexically_normal().string()));
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        if (!store->Init() || !DataObjectExists(L"terrain", L"."))
        {
            error += "the data folder " + dataFolder.string() + " has no terrain settings\n";
        }
        else
        {
            GROUNDSURFACEMANAGER()->ReadTable();
            const DataObjectRef settings(L"terrain", L".");
            const std::int32_t points = Config::GetLong("numcellspertileside", settings, nullptr, 32);
            const float cellSize = static_cast<float>(Config::GetLong("cellsize", settings, nullptr, 200));
            TerrainImpl* terrain = TERRAIN();
            terrain->m_WaterSimulationFailed = false;
            if (GROUNDSURFACEMANAGER()->GetSurfaceCount() == 0 || !terrain->Initialize(numTiles, points, cellSize, 1))
            {
                error += "the terrain of the level cannot be made from the data folder's settings\n";
            }
            else
            {
                GameObjectManager::SetIdCounter(0);
                // Placed objects are indexed under the kinds the park's daily evaluation counts,
                // as the running game indexes them: a furnishing that runs the evaluation (a
                // saved park with a history) finds the park's animals, staff and the rest.
                for (const KeyId kind : {ANIMAL, PLANT, STAFF, VISITOR, OPEN, ANIMALDEVICE, DECORATION, SERVICE})
                {
                    GAMEOBJECTMANAGER()->AddIndexFlag(kind);
                }
                // The ground mesh of the location, as a load makes it: objects placed on it keep
                // their places on the mesh (POSITION), which the loader takes as they stand.
                CELLPARTITIONSYSTEM()->Reinitialize();
                LoadPathEngine(numTiles, *COLLISIONSYSTEM(), points, static_cast<std::int32_t>(cellSize));
                // Placed objects take their sizes (DIMENSION) and distances from their types, as
                // in the game.
                FolderFileIndex index(store->GetProgramFolder());
                index.folders = {L"init"};
                index.Rebuild();
                UseGraphicVariables(&index);
                const bool shaped = shape(error);
                UseGraphicVariables(nullptr);
                if (shaped)
                {
                    AppTerrain* layer = APPTERRAIN();
                    // Every cell starts with its surface's default irrigation, as in a new location.
                    layer->InitializeCells(true);
                    if (!layout.keepCalendar)
                    {
                        AITIME()->m_Count = 0;
                        GLOBALDATE()->SetStartDate(layout.startYear, layout.startMonth, layout.startDay);
                    }
                    // The whole level as the game saves it: the loader's master camera and market
                    // come when the level is first loaded.
                    XMLDocument document;
                    if (layout.animalMarket)
                    {
                        LEVELSETTINGS()->globalMarketAnimalsEnabled = true;
                    }
                    LoadSaveImpl* service = LOADSAVE();
                    service->SetFileName(fileName);
                    if (service->Save(document))
                    {
                        text = document.Tree().WriteText();
                        ok = true;
                    }
                    else
                    {
                        error += "the level could not be written\n";
                    }
                }
            }
        }
    }
    std::filesystem::remove_all(logFolder, ec);
    return ok;
}

// A placed object of the level: a bundled type at a place on the ground, turned by `heading`.
GameObjectPtr PlaceObject(const wchar_t* name, const wchar_t* folder, float x, float y, float heading,
                          std::string& error)
{
    GameObjectPtr object;
    if (!DataObjectExists(name, folder))
    {
        error += "the data folder has no type " + ToNarrow(std::wstring(folder) + L"\\" + name) + "\n";
        return object;
    }
    GAMEOBJECTMANAGER()->CreateObject(object, name, folder, 0);
    // The game's variables give every object its place.
    if (!object || !object->HasVec3(TRANSLATION) || !object->HasVec3(ROTATION))
    {
        error += "the type " + ToNarrow(std::wstring(folder) + L"\\" + name) + " cannot be placed\n";
        return GameObjectPtr();
    }
    float height = 0.0f;
    TERRAIN()->GetHeightAt(nullptr, x, y, height);
    *object->Vec3At(TRANSLATION) = Vec3f(x, y, height);
    // Its place on the ground mesh (POSITION) as well, as the game creates an object: the loader
    // takes it as it stands, and the collision system puts an object without one in the mesh's
    // corner, from where none of its paths lead anywhere.
    COLLISIONSYSTEM()->SetObjectTranslation(object, NiPoint3(x, y, height));
    *object->Vec3At(ROTATION) = Vec3f(0.0f, 0.0f, heading);
    // A member of staff comes with the skills a newly hired one has, as the game creates it.
    AppGameObjectCreation::ApplyDefaultSkills(object);
    return object;
}

// A link between two placed objects, as the build system makes it: each names the other.
bool LinkPlaced(const GameObjectPtr& a, const GameObjectPtr& b, std::string& error)
{
    if (!a || !b || !a->HasULongList(LINKEDOBJECTS) || !b->HasULongList(LINKEDOBJECTS))
    {
        error += "two objects of the level cannot be linked\n";
        return false;
    }
    LinkObjectPtrs(a, b);
    return true;
}

// Placed objects are active (a load hands them to the AI and the collision system) and stand on
// the ground, at their place on the ground mesh: an object without one would be put in the
// mesh's corner when the level loads.
void SetDown(const GameObjectPtr& object)
{
    const Vec3f at = *object->Vec3At(TRANSLATION);
    COLLISIONSYSTEM()->SetObjectTranslation(object, NiPoint3(at.x, at.y, at.z));
    if (object->HasBool(ACTIVE))
    {
        *object->BoolAt(ACTIVE) = true;
    }
    if (object->HasBool(GRAVITYMODE))
    {
        *object->BoolAt(GRAVITYMODE) = true;
    }
}

// The heading of a piece running from a to b, in [0, 2 pi).
float HeadingBetween(const Vec3f& a, const Vec3f& b)
{
    float heading = std::atan2(b.x - a.x, b.y - a.y) - std::numbers::pi_v<float> / 2.0f;
    return NormalizeAngle(heading);
}

// The quests' name for a placed object: its OBJECTMARKER; false, with the reason, for a type that
// takes none.
bool MarkPlaced(const GameObjectPtr& object, const wchar_t* marker, std::string& error)
{
    if (!object || !object->HasWString(OBJECTMARKER))
    {
        error += "the object marked " + ToNarrow(marker) + " takes no marker\n";
        return false;
    }
    *object->WStringAt(OBJECTMARKER) = marker;
    return true;
}

// A closed ring of the wooden fence round the square of half-side `half` about (cx, cy), as the
// fence tool commits one: a post every `step` on the grid, a rail piece stretched between each
// pair of neighbours (its ends the connection distance off the posts' centres), each piece
// linked with its two posts, the last one with the first post. The first post carries the
// enclosure's quest marker: a post stays when a gate is set into a rail piece, which replaces
// the piece.
bool FenceRing(float cx, float cy, float half, float step, std::string& error)
{
    std::vector<Vec3f> points;
    const int perSide = static_cast<int>(std::lround(2.0f * half / step));
    const float corners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (int side = 0; side < 4; ++side)
    {
        const float* from = corners[side];
        const float* to = corners[(side + 1) % 4];
        for (int i = 0; i < perSide; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(perSide);
            const float x = cx + half * (from[0] + (to[0] - from[0]) * t);
            const float y = cy + half * (from[1] + (to[1] - from[1]) * t);
            float z = 0.0f;
            TERRAIN()->GetHeightAt(nullptr, x, y, z);
            points.emplace_back(x, y, z);
        }
    }
    std::vector<GameObjectPtr> jambs;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const Vec3f& previous = points[(i + points.size() - 1) % points.size()];
        const GameObjectPtr jamb =
            PlaceObject(L"woodfence_j", L"fence", points[i].x, points[i].y, HeadingBetween(previous, points[i]), error);
        if (!jamb)
        {
            return false;
        }
        SetDown(jamb);
        if (jambs.empty() && !MarkPlaced(jamb, FreePlayFenceMarker, error))
        {
            return false;
        }
        jambs.push_back(jamb);
    }
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const Vec3f& a = points[i];
        const Vec3f& b = points[(i + 1) % points.size()];
        const GameObjectPtr part = PlaceObject(L"woodfence_f", L"fence", a.x, a.y, HeadingBetween(a, b), error);
        if (!part || !part->HasVec3(DIMENSION) || !part->HasFloat(CONNECTIONDISTANCE))
        {
            error += "the fence's rail piece cannot be stretched\n";
            return false;
        }
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        const float ux = (b.x - a.x) / length;
        const float uy = (b.y - a.y) / length;
        const float c = *part->FloatAt(CONNECTIONDISTANCE);
        const float sizeZ = part->Vec3At(DIMENSION)->z;
        *part->Vec3At(TRANSLATION) = Vec3f((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, std::min(a.z, b.z));
        // The rail's two ends, which the fence tool keeps on its pieces.
        for (const auto& [key, name] :
             {std::pair{BACKTRANSLATION, "backtranslation"}, std::pair{FRONTTRANSLATION, "fronttranslation"}})
        {
            if (!part->HasVec3(key))
            {
                part->AddVec3(name, Vec3f(0.0f, 0.0f, 0.0f));
            }
        }
        *part->Vec3At(BACKTRANSLATION) = Vec3f(a.x + ux * c, a.y + uy * c, a.z);
        *part->Vec3At(FRONTTRANSLATION) = Vec3f(b.x - ux * c, b.y - uy * c, b.z);
        Vec3f& dimension = *part->Vec3At(DIMENSION);
        dimension.x = std::max(length * 0.5f - c, 1.0f);
        dimension.z = (std::fabs(b.z - a.z) + sizeZ) / 2.0f;
        SetDown(part);
        if (!LinkPlaced(jambs[i], part, error) || !LinkPlaced(jambs[(i + 1) % jambs.size()], part, error))
        {
            return false;
        }
    }
    return true;
}

// The enclosure of the park: a fence ring with a lion, an empty meat feeder and a keeper at its
// post with its work area over the enclosure; the butchery that gives the meat stands outside.
bool PlaceEnclosure(float cx, float cy, float half, std::string& error)
{
    if (!FenceRing(cx, cy, half, kEnclosurePostStep, error))
    {
        return false;
    }
    const GameObjectPtr lion = PlaceObject(L"lion", L"animal", cx - 300.0f, cy + 300.0f, 0.0f, error);
    const GameObjectPtr feeder = PlaceObject(L"fleshfeeder", L"animaldevice", cx + 300.0f, cy, 0.0f, error);
    const GameObjectPtr keeper = PlaceObject(L"keeper", L"staff", cx, cy - 300.0f, 0.0f, error);
    const GameObjectPtr area = PlaceObject(L"keeperhome", L"staffhome", cx, cy - 300.0f, 0.0f, error);
    const GameObjectPtr butchery = PlaceObject(L"butchery", L"foodproduction", cx + half + 600.0f, cy, 0.0f, error);
    if (!lion || !feeder || !keeper || !area || !butchery)
    {
        return false;
    }
    for (const GameObjectPtr& object : {lion, feeder, keeper, area, butchery})
    {
        SetDown(object);
    }

    // The keeper's first link is its work area.
    return MarkPlaced(butchery, FreePlayBuildingMarker, error) && LinkPlaced(keeper, area, error);
}

// The park train's ride: a closed loop of straight track pieces round (cx, cy), counter-clockwise,
// each piece running from its back end to its front end and linked with the piece before it (the
// last with the first), as the rail tool lays a track; the station stands outside the first
// piece, linked to it, and owns its train, as the build system makes a station.
bool PlaceRailRide(float cx, float cy, std::string& error)
{
    const auto at = [&](int i)
    {
        const float angle =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(FreePlayRailLoopPieces);
        const float x = cx + FreePlayRailLoopRadius * std::cos(angle);
        const float y = cy + FreePlayRailLoopRadius * std::sin(angle);
        float z = 0.0f;
        TERRAIN()->GetHeightAt(nullptr, x, y, z);
        return Vec3f(x, y, z);
    };
    std::vector<GameObjectPtr> pieces;
    for (int i = 0; i < FreePlayRailLoopPieces; ++i)
    {
        const Vec3f back = at(i);
        const Vec3f front = at(i + 1);
        const Vec3f mid = (front + back) * 0.5f;
        const GameObjectPtr piece = PlaceObject(L"railtrack", L"ride", mid.x, mid.y, 0.0f, error);
        if (!piece || !piece->HasVec3(DIMENSION))
        {
            error += "the ride track cannot be laid\n";
            return false;
        }
        for (const auto& [key, name] :
             {std::pair{BACKTRANSLATION, "backtranslation"}, std::pair{FRONTTRANSLATION, "fronttranslation"}})
        {
            if (!piece->HasVec3(key))
            {
                piece->AddVec3(name, Vec3f(0.0f, 0.0f, 0.0f));
            }
        }
        const Vec3f along = front - back;
        *piece->Vec3At(BACKTRANSLATION) = back;
        *piece->Vec3At(FRONTTRANSLATION) = front;
        *piece->Vec3At(TRANSLATION) = mid;
        float heading = std::atan2(-along.y, along.x);
        piece->Vec3At(ROTATION)->z = NormalizeAngle(heading);
        Vec3f& dimension = *piece->Vec3At(DIMENSION);
        dimension.x = along.Length() * 0.5f;
        SetDown(piece);
        if (!pieces.empty() && !LinkPlaced(piece, pieces.back(), error))
        {
            return false;
        }
        pieces.push_back(piece);
    }
    if (!LinkPlaced(pieces.front(), pieces.back(), error))
    {
        return false;
    }
    const Vec3f first = *pieces.front()->Vec3At(TRANSLATION);
    const GameObjectPtr station =
        PlaceObject(L"trainstation", L"building", first.x + FreePlayRailStationOffset, first.y, 0.0f, error);
    if (!station)
    {
        return false;
    }
    SetDown(station);
    AppGameObject::CreateDefaultInventory(station);
    if (!station->HasULongList(INVENTORYLIST) || station->ULongListAt(INVENTORYLIST)->empty())
    {
        error += "the train station has no train\n";
        return false;
    }
    return LinkPlaced(station, pieces.front(), error);
}

// The door of the park's train station, as the build system gives a station it places.
bool PlaceStationDoor(std::string& error)
{
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        if (object && object->GetName() == L"trainstation")
        {
            return PlaceLevelDoors(object, error);
        }
    }
    error += "the park has no train station\n";
    return false;
}

// A kiosk at (x, y) on the ground with its doors, as the build system places a building.
bool PlaceKiosk(float x, float y, std::string& error)
{
    const GameObjectPtr kiosk = PlaceObject(L"kiosk", L"building", x, y, 0.0f, error);
    if (!kiosk)
    {
        return false;
    }
    SetDown(kiosk);
    // As a new stand opens: every item at its type's default fee, the first one on sale.
    const std::vector<std::string>* items =
        kiosk->HasStringList(PROVIDEITEMLIST) ? kiosk->StringListAt(PROVIDEITEMLIST) : nullptr;
    std::vector<std::int32_t>* fees =
        kiosk->HasLongList(PROVIDEITEMFEELIST) ? kiosk->LongListAt(PROVIDEITEMFEELIST) : nullptr;
    std::vector<bool>* open =
        kiosk->HasBoolList(PROVIDEITEMOPENLIST) ? kiosk->BoolListAt(PROVIDEITEMOPENLIST) : nullptr;
    if (!items || !fees || !open || items->empty() || fees->size() != items->size() || open->size() != items->size())
    {
        error += "the kiosk has no goods to sell\n";
        return false;
    }
    for (std::size_t i = 0; i < items->size(); ++i)
    {
        const std::wstring path = StringToWString((*items)[i]);
        const std::size_t split = path.find(L'\\');
        const DataObjectRef type(path.substr(split == std::wstring::npos ? 0 : split + 1),
                                 split == std::wstring::npos ? std::wstring() : path.substr(0, split));
        if (type && type->HasLongByName("defaultfee"))
        {
            (*fees)[i] = *type->LongAtByName("defaultfee");
        }
        (*open)[i] = i == 0;
    }
    return PlaceLevelDoors(kiosk, error);
}

// A waste bin west of (x, y) and the park's gate south of it, set down as the build system leaves
// them; the gate closed, so that no visitor comes before the player opens it.
bool PlaceWasteBinAndGate(float x, float y, std::string& error)
{
    const GameObjectPtr bin = PlaceObject(L"wastebin", L"decoration", x + FreePlayWasteBinOffsetX, y, 0.0f, error);
    const GameObjectPtr gate =
        bin ? PlaceObject(L"entrance", L"special", x, y + FreePlayGateOffsetY, 0.0f, error) : GameObjectPtr();
    if (!gate)
    {
        return false;
    }
    if (!gate->HasBool(OPEN))
    {
        error += "the park's gate cannot be closed\n";
        return false;
    }
    SetDown(bin);
    SetDown(gate);
    *gate->BoolAt(OPEN) = false;
    return true;
}

// The trade office at (x, y), facing the park's middle, set down with its doors as the build
// system places a building; its keeper's name is the one its greeting speaks.
bool PlaceTradeOffice(float x, float y, std::string& error)
{
    const GameObjectPtr office = PlaceObject(L"tradeoffice", L"building", x, y, 0.0f, error);
    if (!office)
    {
        return false;
    }
    if (!office->HasStringList(KONTOR) || office->StringListAt(KONTOR)->empty())
    {
        error += "the trade office has no shop\n";
        return false;
    }
    SetDown(office);
    if (!office->HasWString(OBJECTNAME))
    {
        office->AddWString("objectname", L"");
    }
    *office->WStringAt(OBJECTNAME) = FreePlayTradeOfficeKeeper;
    // A name of the player's making: the load keeps it instead of numbering the type's name.
    if (!office->HasBool(OBJECTNAMEUSERDEFINED))
    {
        office->AddBool("objectnameuserdefined", true);
    }
    *office->BoolAt(OBJECTNAMEUSERDEFINED) = true;
    return PlaceLevelDoors(office, error);
}
} // namespace

bool BuildFreePlayLevelText(const std::filesystem::path& dataFolder, const FreePlayLayout& layout, std::string& text,
                            std::string& error)
{
    return BuildParkLevelText(dataFolder, layout, L"freeplay.loc", text, error);
}

bool BuildParkLevelText(const std::filesystem::path& dataFolder, const FreePlayLayout& layout,
                        const std::wstring& fileName, std::string& text, std::string& error)
{
    return BuildFurnishedParkLevelText(dataFolder, layout, fileName, {}, text, error);
}

GameObjectPtr PlaceLevelObject(const wchar_t* name, const wchar_t* folder, float x, float y, float heading,
                               std::string& error)
{
    return PlaceObject(name, folder, x, y, heading, error);
}

bool PlaceLevelKiosk(float x, float y, std::string& error)
{
    return PlaceKiosk(x, y, error);
}

bool PaintLevelSurface(const wchar_t* surface, float minX, float minY, float maxX, float maxY)
{
    GroundSurfaceManager* surfaces = GROUNDSURFACEMANAGER();
    const std::uint32_t found = surfaces->GetSurfaceIndex(surface);
    if (surfaces->GetSurfaceName(found) != surface)
    {
        return false;
    }
    const auto index = static_cast<std::int32_t>(found);
    TerrainImpl* terrain = TERRAIN();
    const std::int32_t n = terrain->GetNumGridPoints();
    const float cell = terrain->GetTerrainSize() / static_cast<float>(std::max(n - 1, 1));
    GroundGrid& grid = terrain->GetGroundGrid();
    for (std::int32_t r = 0; r < n; ++r)
    {
        for (std::int32_t c = 0; c < n; ++c)
        {
            const float x = static_cast<float>(c) * cell;
            const float y = static_cast<float>(r) * cell;
            if (x >= minX && x <= maxX && y >= minY && y <= maxY)
            {
                SurfaceData& data = grid.Surfaces()[c + r * n];
                data.baseSurface = data.currentSurface = index;
            }
        }
    }
    return true;
}

bool BuildFurnishedParkLevelText(const std::filesystem::path& dataFolder, const FreePlayLayout& layout,
                                 const std::wstring& fileName, const std::function<bool(std::string&)>& furnish,
                                 std::string& text, std::string& error)
{
    return BuildLevelText(
        dataFolder, layout.numTiles, layout, fileName.c_str(),
        [&layout, &furnish](std::string& problems)
        {
            ShapeGround(layout);
            const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
            if (layout.enclosure && layout.enclosureTerrace)
            {
                LevelEnclosureGround(middle + layout.enclosureOffsetX, middle + layout.enclosureOffsetY,
                                     layout.enclosureHalfSide);
            }
            // The park's guest book, which leaving visitors write in and the statistics list.
            if (!PlaceObject(L"guestbook", L"special", 0.0f, 0.0f, 0.0f, problems))
            {
                return false;
            }
            if (layout.enclosure && !PlaceEnclosure(middle + layout.enclosureOffsetX, middle + layout.enclosureOffsetY,
                                                    layout.enclosureHalfSide, problems))
            {
                return false;
            }
            // The duck pond, across the park from the enclosure: its ducks come when the park is
            // opened and after every load, as the park's least number of them.
            if (layout.enclosure && layout.duckPond &&
                !PlaceObject(L"duckpond", L"special", middle + FreePlayDuckPondOffsetX,
                             middle + FreePlayDuckPondOffsetY, 0.0f, problems))
            {
                return false;
            }
            // The park train's loop and station, south-east of the middle, away from the gate's
            // road; placed after everything else, so the park's other objects keep their ids.
            if (layout.enclosure && layout.railRide &&
                !PlaceRailRide(middle + FreePlayRailRideOffsetX, middle + FreePlayRailRideOffsetY, problems))
            {
                return false;
            }
            // The kiosk, south-west of the middle, after the ride so the objects before keep their
            // ids.
            if (layout.enclosure && layout.kiosk &&
                !PlaceKiosk(middle + FreePlayKioskOffsetX, middle + FreePlayKioskOffsetY, problems))
            {
                return false;
            }
            // The train station's door, after everything else for the same reason.
            if (layout.enclosure && layout.railRide && layout.stationDoor && !PlaceStationDoor(problems))
            {
                return false;
            }
            // The waste bin and the closed gate by the kiosk, after everything else for the same
            // reason.
            if (layout.enclosure && layout.wasteBinAndGate &&
                !PlaceWasteBinAndGate(middle + FreePlayKioskOffsetX, middle + FreePlayKioskOffsetY, problems))
            {
                return false;
            }
            // The trade office by the park's middle, after everything else for the same reason.
            if (layout.tradeOffice &&
                !PlaceTradeOffice(middle + FreePlayTradeOfficeOffsetX, middle + FreePlayTradeOfficeOffsetY, problems))
            {
                return false;
            }
            // The park's music, its environment sounds and its sound under water (the level's
            // "audiosys" block).
            AudioSystem* audio = AUDIOSYSTEM();
            audio->musicPlayList = {L"parkmorning", L"parkevening"};
            audio->environmentSoundList = {L"meadow", L"crickets"};
            audio->underwaterSoundList = {L"underwater"};
            return !furnish || furnish(problems);
        },
        text, error);
}

namespace
{
// One flat tile of grass: the ground of the small locations.
void LayFlatGrass()
{
    TerrainImpl* terrain = TERRAIN();
    const std::int32_t grass = static_cast<std::int32_t>(GROUNDSURFACEMANAGER()->GetSurfaceIndex(L"grass"));
    GroundGrid& grid = terrain->GetGroundGrid();
    terrain->FlagBorderCells();
    const std::int32_t n = terrain->GetNumGridPoints();
    for (std::int32_t i = 0; i < n * n; ++i)
    {
        grid.Surfaces()[i].baseSurface = grid.Surfaces()[i].currentSurface = grass;
    }
    grid.UpdateHeightRange();
    grid.ComputeNormals();
}

// Active as the build system leaves what it places: a load registers it with the systems (the
// camera system takes a camera, the graphic system draws it and the pick finds it).
bool Activate(const GameObjectPtr& object, std::string& problems)
{
    if (!object->HasBool(ACTIVE))
    {
        problems += "a placed object cannot be activated\n";
        return false;
    }
    *object->BoolAt(ACTIVE) = true;
    return true;
}

// A portal to the state and location, placed at (x, y); false, with the reason, when it cannot be.
// The yard's portal stays inactive as it always was; the others are active.
bool PlacePortal(float x, float y, float heading, const char* state, const char* location, std::string& problems,
                 bool active = true)
{
    const GameObjectPtr portal = PlaceObject(L"portal", L"special", x, y, heading, problems);
    // A portal's targets are variables of the placed object.
    if (!portal || !portal->HasString(TARGETSTATE) || !portal->HasString(TARGETLOCATION))
    {
        problems += "the portal lacks its targets\n";
        return false;
    }
    if (active && !Activate(portal, problems))
    {
        return false;
    }
    *portal->StringAt(TARGETSTATE) = state;
    *portal->StringAt(TARGETLOCATION) = location;
    return true;
}

// A placed object of the type found by `marker`, turned by `heading` (radians about z, the
// game's headings: 0 faces +x, three quarters of a turn +y); false, with the reason, when it
// cannot be.
bool PlaceMarked(const wchar_t* name, const wchar_t* folder, float x, float y, const wchar_t* marker,
                 std::string& problems, bool active = true, float heading = 0.0f)
{
    const GameObjectPtr object = PlaceObject(name, folder, x, y, heading, problems);
    if (!object || !object->HasWString(OBJECTMARKER))
    {
        problems += "the type " + ToNarrow(std::wstring(folder) + L"\\" + name) + " takes no marker\n";
        return false;
    }
    *object->WStringAt(OBJECTMARKER) = marker;
    return !active || Activate(object, problems);
}
} // namespace

bool BuildMeadowLevelText(const std::filesystem::path& dataFolder, std::string& text, std::string& error)
{
    FreePlayLayout meadow;
    meadow.numTiles = 2;
    meadow.exteriorWidth = 2;
    meadow.railRide = false;
    const auto furnish = [](std::string& problems)
    {
        const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
        const struct
        {
            const wchar_t* name;
            const wchar_t* folder;
            float x;
            float y;
        } placed[] = {
            {L"kiosk", L"building", middle - 1500.0f, middle - 1200.0f},
            {L"snackbar", L"building", middle - 1500.0f, middle - 1900.0f},
            {L"toiletblock", L"building", middle - 1500.0f, middle - 2600.0f},
            {L"oak", L"plant", middle + 1200.0f, middle - 1200.0f},
            {L"tree", L"plant", middle + 1800.0f, middle - 1500.0f},
            {L"bush", L"plant", middle + 1000.0f, middle - 2000.0f},
            {L"bush", L"plant", middle + 1500.0f, middle - 2300.0f},
            {L"cherrytree", L"plant", middle + 2200.0f, middle - 2200.0f},
            // A ride with its upgrades in its inventory (last, so that the objects before keep
            // their ids).
            {L"swingboat", L"building", middle - 1500.0f, middle - 3300.0f},
        };
        for (const auto& entry : placed)
        {
            const GameObjectPtr object = PlaceObject(entry.name, entry.folder, entry.x, entry.y, 0.0f, problems);
            if (!object)
            {
                return false;
            }
            SetDown(object);
            // What the build system puts into a placed object's inventory (the ride's upgrades).
            AppGameObject::CreateDefaultInventory(object);
            // What a stand can sell is on sale, as when it is built.
            if (object->HasBoolList(PROVIDEITEMOPENLIST))
            {
                std::vector<bool>& open = *object->BoolListAt(PROVIDEITEMOPENLIST);
                open.assign(open.size(), true);
            }
            if (!PlaceLevelDoors(object, problems))
            {
                return false;
            }
        }
        return true;
    };
    return BuildFurnishedParkLevelText(dataFolder, meadow, L"meadow.loc", furnish, text, error);
}

bool BuildYardLevelText(const std::filesystem::path& dataFolder, std::string& text, std::string& error)
{
    const FreePlayLayout layout;
    return BuildLevelText(
        dataFolder, 1, layout, L"yard.loc",
        [](std::string& problems)
        {
            LayFlatGrass();
            const float size = TERRAIN()->GetTerrainSize();
            // The portal back to the park near the southern edge, turned so that whoever comes
            // back through it steps into the yard (north); the gate in the middle.
            return PlacePortal(size * 0.5f, 600.0f, 0.0f, YardPortalTargetState, YardPortalTargetLocation, problems,
                               false) &&
                   PlaceMarked(L"locationentrance", L"special", size * 0.5f, size * 0.5f, YardEntranceMarker, problems,
                               false);
        },
        text, error);
}

bool BuildAvatarLevelText(const std::filesystem::path& dataFolder, std::string& text, std::string& error)
{
    const FreePlayLayout layout;
    return BuildLevelText(
        dataFolder, 1, layout, L"avatar.loc",
        [](std::string&)
        {
            LayFlatGrass();
            return true;
        },
        text, error);
}

bool BuildAirportLevelText(const std::filesystem::path& dataFolder, std::string& text, std::string& error)
{
    const FreePlayLayout layout;
    return BuildLevelText(
        dataFolder, 1, layout, L"airport_public.loc",
        [](std::string& problems)
        {
            LayFlatGrass();
            const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
            // The hall's door to the camp hut beside the middle, where arrivals stand.
            return PlacePortal(middle + 600.0f, middle, 0.0f, AirportPortalTargetState, AirportPortalTargetLocation,
                               problems) &&
                   PlaceMarked(L"locationentrance", L"special", middle, middle, AirportEntranceMarker, problems);
        },
        text, error);
}

bool BuildRoomLevelText(const std::filesystem::path& dataFolder, std::string& text, std::string& error)
{
    const FreePlayLayout layout;
    return BuildLevelText(
        dataFolder, 1, layout, L"camphut.loc",
        [](std::string& problems)
        {
            LayFlatGrass();
            const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
            // The hut in the middle; the dressing room's entrance and its camera in front of it,
            // the camera looking north at it from further south; the way back to the airport
            // beside it, in the camera's view.
            return PlaceMarked(L"hayloft", L"building", middle, middle, RoomBuildingMarker, problems) &&
                   PlaceMarked(L"locationentrance", L"special", middle, middle - 500.0f, RoomEntranceMarker,
                               problems) &&
                   PlaceMarked(L"master", L"camera", middle, middle - 1200.0f, RoomCameraMarker, problems, true,
                               RoomCameraHeading) &&
                   PlacePortal(middle + 600.0f, middle - 500.0f, 0.0f, RoomPortalTargetState, RoomPortalTargetLocation,
                               problems);
        },
        text, error);
}

bool BuildLifeCycleLevelText(const std::filesystem::path& dataFolder, std::string& text, std::string& error)
{
    FreePlayLayout layout;
    layout.numTiles = 1;
    layout.exteriorWidth = 1;
    return BuildLevelText(
        dataFolder, layout.numTiles, layout, L"lifecycle.loc",
        [&layout](std::string& problems)
        {
            ShapeGround(layout);
            const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
            const wchar_t* folder = L"animal\\lifecycle";
            // A pair that is ready to mate.
            const GameObjectPtr lion = PlaceObject(L"lion", folder, middle - 300.0f, middle, 0.0f, problems);
            const GameObjectPtr lioness = PlaceObject(L"lioness", folder, middle - 150.0f, middle, 3.1f, problems);
            // An old lion whose strength is spent, and a hungry one beside it that will eat what
            // its body leaves.
            const GameObjectPtr old = PlaceObject(L"lion", folder, middle + 200.0f, middle, 1.5f, problems);
            const GameObjectPtr hungry = PlaceObject(L"lion", folder, middle + 200.0f, middle + 250.0f, 4.6f, problems);
            // Need 10 "rest" is an animal's strength.
            const KeyId copulate = NeedCodes::GetKey(NeedKey::Sat, kNeedCopulate);
            const KeyId rest = NeedCodes::GetKey(NeedKey::Sat, 10);
            const KeyId flesh = NeedCodes::GetKey(NeedKey::Sat, kNeedFlesh);
            if (!lion || !lioness || !old || !hungry || !lion->HasFloat(copulate) || !lioness->HasFloat(copulate) ||
                !old->HasFloat(rest) || !old->HasInt64(LIFECOUNT) || !hungry->HasFloat(flesh))
            {
                problems += "the life-cycle level's lions lack their variables\n";
                return false;
            }
            // Placed as the build system places animals: active (so a load registers them with
            // the AI) and set down on the ground.
            for (const GameObjectPtr& animal : {lion, lioness, old, hungry})
            {
                if (!animal->HasBool(ACTIVE) || !animal->HasBool(GRAVITYMODE))
                {
                    problems += "the life-cycle level's lions cannot be activated\n";
                    return false;
                }
                *animal->BoolAt(ACTIVE) = true;
                *animal->BoolAt(GRAVITYMODE) = true;
            }
            *lion->FloatAt(copulate) = 0.0f;
            *lioness->FloatAt(copulate) = 0.0f;
            // Twenty years of a calendar of up to 10,000 ticks a day: old on any calendar.
            *old->Int64At(LIFECOUNT) = std::int64_t{20} * 360 * 10000;
            *old->FloatAt(rest) = 0.0f;
            *hungry->FloatAt(flesh) = 0.05f;
            return true;
        },
        text, error);
}
