/*
 * Builds a small game world for the build tests and takes it down again. SetUp hooks the log,
 * installs the game-object hooks, writes settings and a catalogue of object types into a temporary
 * folder, lets the data store read them, and then starts terrain and collision. The files have to
 * be on disk before the store's Init, so a test changes the catalogue through WriteData and not
 * from its body. The static helpers create objects and set pointer, camera and water directly on
 * the singletons. The log vectors are static and shared between tests, which is why both SetUp and
 * TearDown empty them.
 */
#include "BuildFixture.h"

#include "CollisionWorld.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/MTRand.h"
#include "base/utils/Singleton.h"
#include "game/ai/NavigationController.h"
#include "game/build/BuildHooks.h"
#include "game/economy/EcoSimImpl.h"
#include "game/objects/AppGameObject.h"

#include <climits>

// Static because the log hooks are plain functions that know no fixture instance.
std::vector<std::wstring> BuildFixture::console;
std::vector<std::wstring> BuildFixture::debug;

namespace
{
void RecordConsole(std::wstring line)
{
    BuildFixture::console.push_back(std::move(line));
}
void RecordDebug(std::wstring line)
{
    BuildFixture::debug.push_back(std::move(line));
}
} // namespace

void BuildFixture::SetUp()
{
    ErrorImpl* log = ERROR();
    SetLogFolder(folder.ProgramPath() + L"\\log\\");
    log->consoleEnabled = true;
    log->debugEnabled = true;
    log->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordConsole));
    log->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordDebug));
    // Emptied once the hooks are in place, so a test starts without older lines; whatever the rest
    // of SetUp logs is still recorded.
    console.clear();
    debug.clear();
    // Both groups of hooks are collected in one local set and installed together, before any
    // object is created.
    GameObjectHooks objects;
    AddDataStoreHooks(objects);
    AddAppGameObjectHooks(objects);
    GameObjectHooks::Install(objects);
    // Default settings here and again in TearDown keep a test's own navigation settings from
    // reaching the next test.
    NavigationController::SetSettings({});
    // The two limit lists run parallel to the account names. With INT32_MIN as the blocking limit
    // no ordinary deposit falls below it, so spending stays open until a test applies other
    // limits.
    const std::vector<std::string> accounts = {"construction", "plant", "animal", "salary", "ground"};
    ECOSIM()->ApplySettings({accounts, std::vector<std::int32_t>(accounts.size(), INT32_MIN),
                             std::vector<std::int32_t>(accounts.size(), 0), 0.0f});

    // The variables used in the ini files below are declared here with their types; a new one in
    // the catalogue needs its entry here as well.
    folder.Write("init/datatypes.ini",
                 "groundtorockheight = float\ndefaultterrainheight = float\nminterrainheight = float\n"
                 "maxterrainheight = float\nplateaustepheight = float\n"
                 "gridsnapinterval = float\nmaxpathlength = float\nmousemovethreshold = ulong\n"
                 "mousemovespecialdelay = ulong\ngridsnapdefaultactive = bool\nsnaprotation90degree = bool\n"
                 "rotateabsolute = bool\nbuildtool = string\ndefaultage = long\nwatersource = bool\n"
                 "gridsnap = bool\nsize = vec3float\nrandomdirection = bool\ninteractorfront = bool\n"
                 "interactorleft = bool\ninteractorright = bool\nanimal = bool\nplant = bool\nactor = bool\n"
                 "obstacle = bool\nstaff = bool\nvisitor = bool\nfence = bool\njamb = bool\ngate = bool\n"
                 "building = bool\njamblessrail = bool\nshit = bool\nwaste = bool\nterraformer = bool\n"
                 "swimdepth = float\ndeepness = float\nmaxwaterdepth = float\ncollisiontype = string\n"
                 "collisionradius = float\ndimension = vec3float\ndefaultchild = string\n"
                 "defaultattachmentlist = string_vector\ninventory = bool\nunique = bool\nprice = long\n"
                 "colorfortexset0 = color4\nrandommorphstate = bool\ngraphicarray = string_vector\n"
                 "morphstate = string\nparentnodename = string\nmaxinfluenceradius = float\nkind = string\n"
                 "emittertarget = string_vector\n");
    // The default height of 0 gives the flat ground on which the tests' expected z values rest.
    folder.Write("init/terrain.ini", "groundtorockheight = 200\ndefaultterrainheight = 0\nminterrainheight = -200\n"
                                     "maxterrainheight = 10000\nplateaustepheight = 100\n");
    // The catalogue of the tests.
    folder.Write("init/test/bench.ini", "obstacle = 1\ndimension = 40, 20, 30\nprice = 100\n"
                                        "colorfortexset0 = 1, 1, 1, 1\n");
    // Its default child and its three attachments are types of their own, written below; the
    // attachments share the parent node roof.
    folder.Write("init/test/kiosk.ini", "obstacle = 1\nbuilding = 1\ndimension = 60, 20, 50\nprice = 300\n"
                                        "defaultchild = test\\sign\ninteractorleft = 1\ngridsnap = 1\n"
                                        "defaultattachmentlist = test\\awning, test\\lamp, test\\lamp2\n");
    folder.Write("init/test/sign.ini", "obstacle = 0\n");
    folder.Write("init/test/awning.ini", "obstacle = 0\nparentnodename = roof\n");
    folder.Write("init/test/lamp.ini", "obstacle = 0\nparentnodename = roof\n");
    folder.Write("init/test/lamp2.ini", "obstacle = 0\nparentnodename = roof\n");
    folder.Write("init/test/tree.ini", "obstacle = 1\nplant = 1\nrandomdirection = 1\ndimension = 20, 20, 200\n"
                                       "price = 40\ndefaultage = 3\n");
    folder.Write("init/test/swimmer.ini", "swimdepth = 20\ndimension = 10, 10, 10\n");
    // Names itself as child and as attachment, the case in which following the references would
    // never end.
    folder.Write("init/test/loop.ini", "defaultchild = test\\loop\ndefaultattachmentlist = test\\loop\n");
    // The child and the first attachment have no file here while the lamp has one, so dangling and
    // good references stand in one list.
    folder.Write("init/test/broken.ini", "defaultchild = test\\nothing\n"
                                         "defaultattachmentlist = test\\ghost, test\\lamp\n");
    folder.Write("init/test/keeper.ini", "inventory = 1\ndefaultattachmentlist = test\\cap, test\\lamp\n");
    folder.Write("init/test/cap.ini", "unique = 1\nparentnodename = head\n");
    folder.Write("init/test/warden.ini", "staff = 1\nkind = staffhome\nmaxinfluenceradius = 2000\n");
    folder.Write("init/test/leveller.ini", "obstacle = 1\nterraformer = 1\ndimension = 100, 100, 50\n");
    folder.Write("init/test/road_f3.ini", "fence = 1\n");
    folder.Write("init/test/road.ini", "buildtool = fencetool\n");
    folder.Write("init/test/road_j.ini", "jamb = 1\n");
    // One letter short of road and no fence part, so a loose match on the name would show.
    folder.Write("init/test/roa.ini", "obstacle = 1\n");
    folder.Write("init/test/gate.ini", "gate = 1\n");
    folder.Write("init/test/gate_tool.ini", "gate = 1\nobstacle = 1\n");
    folder.Write("init/animal/lion.ini", "animal = 1\nactor = 1\ndefaultage = 2\nprice = 500\n"
                                         "maxwaterdepth = 40\n");
    // The standard files are already written and the store has not read the folder yet, so a
    // derived fixture can still add its own.
    WriteData();
    DataImpl* store = DATA();
    store->SetProgramFolder(folder.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    // A failed ASSERT leaves SetUp at once; the test body is then skipped, but TearDown still runs
    // on the half-built world.
    ASSERT_TRUE(store->Init());
    TERRAIN()->m_WaterSimulationFailed = false;
    ASSERT_TRUE(TERRAIN()->Initialize(1, 9, 200.0f, 1));
    ASSERT_TRUE(testsupport::StartCollisionWorld());
    // A fixed seed makes the random directions and other draws repeat from run to run.
    MTRAND()->Seed(99);
    GRAPHICSYSTEM()->mouseOnGround = false;
}

// Objects go first, while the managers and hooks are still there. The game-object hooks are reset
// only after the singletons are destroyed, and the collision world stops after both.
void BuildFixture::TearDown()
{
    GAMEOBJECTMANAGER()->Clear();
    NavigationController::SetSettings({});
    BuildHooks::Reset();
    DestroySingletons();
    GameObjectHooks::Reset();
    testsupport::StopCollisionWorld();
    console.clear();
    debug.clear();
}

// Sets the position before registering the object, so the collision system takes it in where it
// stands. If creation fails, nothing is registered and the caller gets an empty pointer.
GameObjectPtr BuildFixture::Make(const wchar_t* name, const wchar_t* folderName, const NiPoint3& position)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, name, folderName, 0);
    if (object)
    {
        COLLISIONSYSTEM()->SetObjectTranslation(object, position);
        COLLISIONSYSTEM()->AddGameObject(object);
    }
    return object;
}

GameObjectPtr BuildFixture::Object(std::uint32_t id)
{
    return GAMEOBJECTMANAGER()->ObjectOrNull(id);
}

// Only sets what the graphics system reports. No move is sent, so a build object that should
// follow needs OnMouseMove as well.
void BuildFixture::PointAt(const NiPoint3& point)
{
    GRAPHICSYSTEM()->mouseOnGround = true;
    GRAPHICSYSTEM()->mouseWorldPosition = point;
}

// Creates a new camera object on each call and makes that one the master; an earlier one is not
// reused.
void BuildFixture::CameraAt(const NiPoint3& point)
{
    GameObjectPtr camera;
    GAMEOBJECTMANAGER()->CreateObject(camera, L"master", L"camera", 0);
    // The variable has to exist before Vec3At is dereferenced below.
    if (!camera->HasVec3(TRANSLATION))
    {
        camera->AddVec3("translation", point);
    }
    *camera->Vec3At(TRANSLATION) = point;
    CAMERASYSTEM()->SetMaster(camera->GetId());
}

// The water level is a height, not a depth; the two agree because the ground lies at 0. A depth of
// 30 puts the surface at z = 30, and 0 or less switches the water off.
void BuildFixture::SetWaterDepth(float depth)
{
    TerrainImpl* terrain = TERRAIN();
    terrain->m_WaterEnabled = depth > 0.0f;
    terrain->m_WaterLevel = depth;
}
