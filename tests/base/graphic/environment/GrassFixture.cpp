/*
 * Sets up the terrain, the data store and the shared renderer state that the grass tests work on.
 * SetUp builds the terrain and gives its cells grass without snow or decay. StartStore writes ini
 * files into the temporary folder, starts a fresh store over them and reads the surface table;
 * PrepareShared then reads those settings into a renderer, so it has to come second. The
 * singletons and object hooks are process-wide, which is why TearDown deletes and restores them
 * before the next test.
 */
#include "GrassFixture.h"

#include "FixtureTerrain.h"
#include "base/Application/Options.h"
#include "base/GameObject/GameObject.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/graphic/environment/GrassRenderer.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/scene/NiCamera.h"

#include <filesystem>

namespace
{
// This text becomes datatypes.ini, so a key added to a test's settings needs its type listed here
// too.
constexpr const char* kGrassTypes = "density = uchar\nrepeats = ulong\nheight = ulong\nvariation = float\n"
                                    "fardistance = float\nhidedistance = float\ntexturesize = ulong\n"
                                    "numcellspergrassnodeside = ulong\nsnowfadegras = float\n"
                                    "decalindex = uchar\ndecaldecaydisable = bool\n"
                                    "surface01 = string\nsurface02 = string\nsurface03 = string\n"
                                    "singlerocksurface = string\nsnowsurface = string\ndefaultsurface = string\n";
} // namespace

void GrassFixture::SetUp()
{
    terrain = testsupport::MakeFixtureTerrain(1, kPoints, kCell);
    ASSERT_NE(terrain, nullptr);
    ASSERT_EQ(terrain->GetNumGridPoints(), kPoints);
    for (std::int32_t cell = 0; cell < static_cast<std::int32_t>(kCells); ++cell)
    {
        Cell(cell).baseSurface = kGrass;
        Cell(cell).currentSurface = kGrass;
        Cell(cell).snow = 0.0f;
        Cell(cell).decay = 0.0f;
    }
}

void GrassFixture::TearDown()
{
    DeleteSingleton<GroundSurfaceManager>();
    DeleteSingleton<DataImpl>();
    DeleteSingleton<Options>();
    GameObjectHooks::Install(m_savedHooks);
    testsupport::DropFixtureTerrain();
}

void GrassFixture::StartStore(const std::string& decals, const std::string& quality)
{
    temp.Write("store/init/datatypes.ini", kGrassTypes);
    temp.Write("store/init/groundsurfacemanager.ini",
               "surface01 = grass\nsurface02 = sand\nsurface03 = rock\nsinglerocksurface = rock\n"
               "snowsurface = sand\ndefaultsurface = grass\n");
    temp.Write("store/init/ground/grass.ini", "decalindex = 0\n");
    temp.Write("store/init/ground/sand.ini", "decalindex = 1\ndecaldecaydisable = 1\n");
    // A test may call StartStore twice in the same folder, and a decals.ini left by the first call
    // would still be found when decals is empty. Removing a file that does not exist is no error.
    std::filesystem::remove(temp.Path() / "store/init/environment/decals.ini");
    if (!decals.empty())
    {
        temp.Write("store/init/environment/decals.ini", decals);
    }
    // Starting from the saved hooks keeps a second call from adding the store's hooks on top of
    // the first call's.
    GameObjectHooks withStore = m_savedHooks;
    AddDataStoreHooks(withStore);
    GameObjectHooks::Install(withStore);
    DeleteSingleton<DataImpl>();
    DataImpl* store = DATA();
    store->SetProgramFolder(temp.ProgramPath() + L"\\store");
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->Init());
    ASSERT_TRUE(GROUNDSURFACEMANAGER()->ReadTable());
    // Rock counts as a row although no rock.ini was written, so the table has three surfaces but
    // only two ground objects.
    ASSERT_EQ(GROUNDSURFACEMANAGER()->GetSurfaceCount(), 3u);
    // The options go even when quality is empty, so a level set by an earlier call does not
    // linger.
    DeleteSingleton<Options>();
    if (!quality.empty())
    {
        temp.Write("store/init/options.ini",
                   "[TextureQuality]\nDefaultvalue=" + quality + "\nValues=low,medium,high\n");
        OPTIONS()->LoadDescriptors({temp.ProgramPath() + L"\\store\\init"});
    }
}

void GrassFixture::PrepareShared(GrassRenderer& renderer)
{
    ASSERT_TRUE(renderer.ReadSettings());
    ASSERT_TRUE(renderer.ReadDecalIndices());
    ASSERT_TRUE(renderer.SetAtlasSize(4 * renderer.tileSize, 2 * renderer.tileSize));
    renderer.DrawVariants();
    renderer.ResetCellBlockers(kCells);
}

SurfaceData& GrassFixture::Cell(std::int32_t cell)
{
    return terrain->GetGroundGrid().GetSurfaceData(cell);
}

GameObjectPtr GrassFixture::MakeBlocker(float x, float y, bool hidesGrass)
{
    GameObjectPtr object(new GameObject(L"hut", L"building"));
    object->AddBool("obstacle", true);
    object->AddBool("hidegrass", hidesGrass);
    object->AddBool("groundfixed", true);
    object->AddVec3("dimension", Vec3f{50.0f, 50.0f, 100.0f});
    object->AddVec3("rotation", Vec3f{0.0f, 0.0f, 0.0f});
    object->AddVec3("translation", Vec3f{x, y, 0.0f});
    return object;
}

NiPointer<NiCamera> GrassFixture::DownwardCamera(float x, float y, float height)
{
    NiPointer<NiCamera> camera = new NiCamera;
    Matrix3x3 rotate;
    rotate.SetColumns(NiPoint3(0.0f, 0.0f, -1.0f), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(1.0f, 0.0f, 0.0f));
    camera->SetRotate(rotate);
    camera->SetTranslate(NiPoint3(x, y, height));
    // The sides open 4 units per unit of depth: from 2000 units up the view reaches 8000 units
    // each way, while the terrain is 3200 units wide.
    camera->SetViewFrustum(Frustum(-4.0f, 4.0f, 4.0f, -4.0f, 1.0f, 100000.0f, false));
    camera->UpdateTree(0.0f);
    return camera;
}

NiPointer<NiCamera> GrassFixture::ForwardCamera(float x, float y, float z)
{
    NiPointer<NiCamera> camera = new NiCamera;
    Matrix3x3 rotate;
    // Columns: view direction, up, right.
    rotate.SetColumns(NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(0.0f, -1.0f, 0.0f));
    camera->SetRotate(rotate);
    camera->SetTranslate(NiPoint3(x, y, z));
    // Slopes of 1 open the view 45 degrees to each side of +x, so a node lying wholly behind the
    // camera is culled.
    camera->SetViewFrustum(Frustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100000.0f, false));
    camera->UpdateTree(0.0f);
    return camera;
}
