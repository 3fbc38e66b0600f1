/*
 * Builds a complete small location in code and keeps it for the whole process. BenchWorld writes
 * settings files to a temporary folder, starts the data store on them, shapes the terrain, and
 * then loads the collision system over it. Scene adds obstacles and scanning actors to that world.
 * World() and TheScene() create their object on first use, and because Scene's constructor calls
 * World(), the world is always finished first and destroyed last. The systems behind it are
 * singletons, so benchmarks that share this location also share any change they make to it.
 */
#pragma once
// The benchmark location of the collision system, shared by the benchmarks of what moves on it:
// a 257 x 257 location (16 x 16 tiles of 17 points, cells of 200) with rolling hills, a lake, an
// exterior ring, rock faces and ways, loaded once (World), and its populated form for the queries
// (TheScene: 500 ground-fixed obstacles and 300 scanning actors).
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/ai/ColliderScanController.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/LoadPathEngine.h"
#include "base/ai/ObjectScanController.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "platform/pathfinding/PathFindingModule.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace collisionbench
{
// Neighbouring tiles share their border points, so a side has 16 * (17 - 1) + 1 = 257 points and
// spans 256 * 200 = 51,200 units.
constexpr std::int32_t kTiles = 16;
constexpr std::int32_t kPointsPerTile = 17;
constexpr std::int32_t kCellSize = 200;

// Turns an absolute path such as /tmp/a into Z:\tmp\a. Characters are converted one by one, so the
// path is expected to be plain ASCII.
inline std::wstring ProgramPathOf(const std::filesystem::path& path)
{
    std::wstring program = L"Z:";
    for (char ch : path.string())
    {
        program.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
    }
    return program;
}

// Creates the parent folders first because ofstream does not. The stream is a temporary that
// closes at the end of the statement, so the text is written out before the data store reads the
// folder.
inline void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// The data folder, the terrain, the cell partition and the loaded collision system, made once.
class BenchWorld
{
public:
    // The order of the steps matters: settings files, then the data store, then the terrain with
    // its heights and surfaces, then the cell partition and path-finding module, and the collision
    // load last.
    BenchWorld()
    {
        // mkdtemp replaces the X characters in place, so it needs a writable buffer. Each process
        // gets its own folder.
        std::string pattern = (std::filesystem::temp_directory_path() / "menagerie-collisionbench-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        const std::filesystem::path init = m_folder / "init";
        // Gives the value type of each key used in the settings files written below; a new key
        // there needs an entry here.
        WriteFile(init / "datatypes.ini",
                  "groundtorockheight = float\ndefaultterrainheight = float\nminterrainheight = float\n"
                  "maxterrainheight = float\nplateaustepheight = float\ncollisioncontextadd = string_vector\n"
                  "size = vec3float\n");
        WriteFile(init / "terrain.ini", "groundtorockheight = 200\ndefaultterrainheight = 0\nminterrainheight = -200\n"
                                        "maxterrainheight = 10000\nplateaustepheight = 100\n");
        // These four cell files carry a list of collision contexts, while the three written after
        // them have only a size.
        for (const char* name : {"cellfrontier", "cellrockside", "cellwaterside", "cellwayside"})
        {
            WriteFile(init / "environment" / (std::string(name) + ".ini"),
                      "collisioncontextadd = animal, wanimal, visitor, wvisitor, staff\nsize = 200, 200, 0\n");
        }
        for (const char* name : {"cellwater", "cellmud", "celllawn"})
        {
            WriteFile(init / "environment" / (std::string(name) + ".ini"), "size = 200, 200, 0\n");
        }
        SetLogFolder(ProgramPathOf(m_folder) + L"\\");
        ERROR()->consoleEnabled = false;
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        GameObjectHooks::Install(objects);
        DataImpl* store = DATA();
        store->SetProgramFolder(ProgramPathOf(m_folder));
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        store->Init();

        terrain = TERRAIN();
        terrain->m_WaterSimulationFailed = false;
        terrain->m_WaterEnabled = true;
        terrain->m_WaterLevel = -20.0f;
        // A failed start leaves nothing to measure, so the process stops here, as it does when the
        // load below fails.
        if (!terrain->Initialize(kTiles, kPointsPerTile, static_cast<float>(kCellSize), 1))
        {
            std::abort();
        }
        const std::int32_t n = terrain->GetNumGridPoints();
        std::set<std::int32_t> all;
        auto& surfaces = terrain->GetGroundGrid().Surfaces();
        for (std::int32_t i = 0; i < n * n; ++i)
        {
            // Points are stored row by row: with 257 per row, index 600 is column 86 of row 2, at
            // x = 17,200 and y = 400.
            const std::int32_t c = i % n;
            const std::int32_t r = i / n;
            const float x = static_cast<float>(c * kCellSize);
            const float y = static_cast<float>(r * kCellSize);
            // Heights are stored as a fraction of the terrain size, hence the division. The hills
            // swing up to 300 units either way, so valleys deeper than the water level of -20 form
            // the lake.
            terrain->GetGroundGrid().Heights()[i] =
                (300.0f * std::sin(x * 0.0007f) * std::cos(y * 0.0011f)) / terrain->GetTerrainSize();
            SurfaceData& data = surfaces[i];
            // The first matching test wins: column 47 in row 53 gets surface 8, although its row
            // alone would give 2. Points that match no stripe get 7.
            data.currentSurface = (c % 40 == 7) ? 8 : (r % 50 == 3 ? 2 : (c % 30 == 11 ? 11 : 7));
            // Marks a border four points wide, which is columns and rows 0 to 3 and 253 to 256.
            // The flag is added to those already set.
            if (c < 4 || r < 4 || c >= n - 4 || r >= n - 4)
            {
                data.flags |= SurfaceData::exterior;
            }
            all.insert(i);
        }
        // The height range, the normals and the refined heights all depend on the grid, so they
        // are brought up to date only after the last height is written.
        terrain->GetGroundGrid().UpdateHeightRange();
        terrain->GetGroundGrid().ComputeNormals();
        terrain->InvalidateRefinedHeights(all);
        CELLPARTITIONSYSTEM()->Initialize({});
        RegisterPathFindingModule();
        collision = COLLISIONSYSTEM();
        MinimalStart();
        if (!Load())
        {
            std::abort();
        }
    }
    // Objects go before the singletons that manage them, and the folder is removed once nothing is
    // left that could use it.
    ~BenchWorld()
    {
        GAMEOBJECTMANAGER()->Clear();
        DestroySingletons();
        std::filesystem::remove_all(m_folder);
    }

    // Uses the same three constants as the terrain, so both describe the same grid.
    bool Load() { return LoadPathEngine(kTiles, *collision, kPointsPerTile, kCellSize); }

    // Creates an object with the properties of a walking actor but does not add it to the
    // collision system, so callers can still change it before AddGameObject. The mesh position is
    // looked up from x and y, which requires a loaded collision system; translation and position
    // must describe the same point.
    GameObjectPtr MakeActor(float x, float y)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"walker", L"bench", 0);
        object->AddVec3("translation", Vec3f(x, y, 0.0f));
        object->AddVec3("rotation", Vec3f());
        object->AddVec3("dimension", Vec3f(30.0f, 30.0f, 80.0f));
        object->AddPosition("position", collision->MeshPositionAtFloat(x, y));
        object->AddFloat("fineposx", 0.0f);
        object->AddFloat("fineposy", 0.0f);
        object->AddInt("cell", -1);
        object->AddBool("actor", true);
        object->AddString("collisiontype", "actor");
        object->AddStringList("collisioncontextadd", {"standard", "animal", "visitor", "staff"});
        object->AddULongList("colliderlist", {});
        return object;
    }

    TerrainImpl* terrain = nullptr;
    CollisionSystemImpl* collision = nullptr;

private:
    void MinimalStart()
    {
        collision->SetLadder(50, 10.0f, 500.0f);
        // The same five names appear in the collisioncontextadd lists of the cell files, so both
        // places have to change together.
        for (const char* name : {"animal", "wanimal", "visitor", "wvisitor", "staff"})
        {
            collision->SetPassUnderHeight(name);
            collision->SetStepOverHeight(name);
        }
        collision->QueryCallBack().frequency = 5;
        collision->QueryCallBack().budget = 10;
    }

    std::filesystem::path m_folder;
};

inline BenchWorld& World()
{
    static BenchWorld world;
    return world;
}

// The populated location for the queries: 500 ground-fixed obstacles and 300 scanning actors
// that accept each other, on top of the environment agents of the location.
struct Scene
{
    Scene()
    {
        BenchWorld& world = World();
        std::mt19937 random(46);
        // The exterior border ends at 600 and starts again at 50,600, so this range keeps
        // everything that is placed inside it.
        std::uniform_real_distribution<float> place(1200.0f, 50000.0f);
        for (int i = 0; i < 500; ++i)
        {
            // MakeActor sets actor values, so the flag and size are changed here before the
            // collision system gets the object. Fixing it to the ground comes after adding it.
            GameObjectPtr obstacle = world.MakeActor(place(random), place(random));
            *obstacle->BoolAt(KeyOf("actor")) = false;
            obstacle->AddBool("obstacle", true);
            *obstacle->Vec3At(KeyOf("dimension")) = Vec3f(60.0f, 40.0f, 80.0f);
            world.collision->AddGameObject(obstacle);
            world.collision->FixObstacleToGround(obstacle);
            obstacles.push_back(obstacle);
        }
        for (int i = 0; i < 300; ++i)
        {
            GameObjectPtr actor = world.MakeActor(place(random), place(random));
            *actor->StringAt(KeyOf("collisiontype")) = "visitor";
            *actor->StringListAt(KeyOf("collisioncontextadd")) = {"standard", "animal", "visitor", "staff"};
            // The scan properties are added before the actor is registered with the collision
            // system and the two scan controllers.
            actor->AddInt("objectscancenter", -1);
            actor->AddInt("colliderscancenter", -1);
            actor->AddBool("colliding", false);
            actor->AddULongList("newinteractorlist", {});
            actor->AddLongList("newcelllist", {});
            world.collision->AddGameObject(actor);
            actors.push_back(actor);
            objectScan->AddGameObject(actor->GetId());
            colliderScan->AddGameObject(actor->GetId());
        }
        objectScan->SetUpdateInterval(5);
        colliderScan->ReadSettings();
    }

    // The key must already be registered under this name, which holds for the properties that
    // MakeActor has added.
    static KeyId KeyOf(const char* name)
    {
        KeyId key = 0;
        KEYREGISTRY()->FindKeyId(name, key);
        return key;
    }

    // Draws points until one has a mesh position, as cell -1 means that none was found. The caller
    // owns the generator, so repeated calls continue its sequence and give new targets.
    cPosition RandomTarget(std::mt19937& random) const
    {
        std::uniform_real_distribution<float> place(1200.0f, 50000.0f);
        for (;;)
        {
            const cPosition target = World().collision->MeshPositionAtFloat(place(random), place(random));
            if (target.cell != -1)
            {
                return target;
            }
        }
    }

    std::vector<GameObjectPtr> obstacles;
    std::vector<GameObjectPtr> actors;
    // Member initializers run before the constructor body, so both controllers exist when the loop
    // there registers the actors.
    std::unique_ptr<ObjectScanController> objectScan = std::make_unique<ObjectScanController>();
    std::unique_ptr<ColliderScanController> colliderScan = std::make_unique<ColliderScanController>();
};

inline Scene& TheScene()
{
    static Scene scene;
    return scene;
}
} // namespace collisionbench
