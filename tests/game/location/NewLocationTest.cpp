#include "LocationFixture.h"
#include "MinimalApplication.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/environment/RadarMap.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "game/ai/MarketplaceController.h"
#include "game/build/BuildSystemImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Statistic.h"
#include "game/location/AppTerrain.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/services/LevelSettings.h"
#include "game/services/MessageSystem.h"
#include "platform/pathfinding/PathFindingModule.h"

#include <algorithm>
#include <cmath>

namespace
{
GameObjectPtr MakeObject(const std::wstring& name, const std::wstring& folder)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, name, folder, 0);
    return object;
}
} // namespace

TEST_F(LocationFixture, ResetGameSystemsLeavesNothingOfThePreviousLocation)
{
    const GameObjectPtr preview = MakeObject(L"bench", L"test");
    BUILDSYSTEM()->SetTool(L"test");
    BUILDSYSTEM()->buildObjectId = preview->GetId();
    const GameObjectPtr camera = MakeObject(L"master", L"camera");
    camera->AddBool("camera", true);
    CAMERASYSTEM()->SetMaster(camera->GetId());
    const GameObjectPtr drawn = MakeObject(L"tree", L"test");
    drawn->AddBool("graphic", true);
    ASSERT_TRUE(GRAPHICSYSTEM()->AddObject(drawn));

    ECOSIM()->ApplySettings({{"ground", "construction"}, {0, 0}, {100, 100}, 0.0f});
    ECOSIM()->Transaction("ground", 500, 1.0f, true, false, true);
    ASSERT_TRUE(ECOSIM()->IsAccountBlocked("construction"));
    AITIME()->SetCount(3 * 500 + 7);
    GLOBALDATE()->SetStartDate(2012, 5, 3);
    STATISTIC()->EvaluateMonth();
    MESSAGESYSTEM()->AddMessageWithParams(L"newanimal", preview->GetId(), true, L"lion");
    MESSAGESYSTEM()->AddObjectMessage(L"happy", preview->GetId());
    LEVELSETTINGS()->unlimitedCreditLine = true;

    APPTERRAIN()->ResetGameSystems();

    EXPECT_TRUE(BUILDSYSTEM()->buildFolder.empty());
    EXPECT_EQ(BUILDSYSTEM()->buildObjectId, 0u);
    EXPECT_EQ(ECOSIM()->GetDeposit(), 0);
    EXPECT_EQ(ECOSIM()->GetAccountSums("ground").outgo, 0);
    EXPECT_FALSE(ECOSIM()->IsAccountBlocked("construction"));
    // The date starts over at 1-1-1; the AI count is the new location's to set.
    CDateImpl* date = GLOBALDATE();
    EXPECT_EQ(date->m_StartYear, 1);
    EXPECT_EQ(date->m_StartMonth, 1);
    EXPECT_EQ(date->m_StartDay, 1);
    EXPECT_TRUE(STATISTIC()->GetMonths().empty());
    EXPECT_TRUE(MESSAGESYSTEM()->GetLog().empty());
    EXPECT_TRUE(MESSAGESYSTEM()->GetObjectMessages().empty());
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), 0u);
    EXPECT_FALSE(CAMERASYSTEM()->HasCurrentCamera());
    EXPECT_FALSE(LEVELSETTINGS()->unlimitedCreditLine);
    // The queued graphic belonged to an object that is gone: the queue is carried out, empty.
    EXPECT_EQ(GRAPHICSYSTEM()->GetQueuedAdditionCount(), 0u);
    EXPECT_EQ(GRAPHICSYSTEM()->GetObjectCount(), 0u);
}

TEST_F(LocationFixture, CameraSelectionByName)
{
    struct Camera
    {
        const wchar_t* name;
        const wchar_t* marker;
        bool camera;
    };
    // An exact marker wins over an earlier substring match; objects that are no cameras are skipped.
    const Camera cameras[] = {{L"mastery", L"", true}, {L"other", L"master", true}, {L"master", L"", false}};
    std::vector<std::uint32_t> ids;
    for (const Camera& entry : cameras)
    {
        const GameObjectPtr object = MakeObject(entry.name, L"camera");
        object->AddBool("camera", entry.camera);
        object->AddWString("objectname", entry.name);
        object->AddWString("objectmarker", entry.marker);
        ids.push_back(object->GetId());
    }
    CameraSystemImpl* cameraSystem = CAMERASYSTEM();
    EXPECT_TRUE(cameraSystem->SetMasterByName(L"master"));
    EXPECT_EQ(cameraSystem->m_masterId, ids[1]);
    EXPECT_TRUE(cameraSystem->SetMasterByName(L"aster"));
    EXPECT_EQ(cameraSystem->m_masterId, ids[0]);
    EXPECT_GE(CountDebug(L"Found invalid camera in list!"), 1);

    console.clear();
    EXPECT_FALSE(cameraSystem->SetMasterByName(L"dressingroom"));
    EXPECT_EQ(cameraSystem->m_masterId, ids[0]);
    ASSERT_FALSE(console.empty());
    EXPECT_NE(console.back().find(L"Camera with name [dressingroom] not found, won't set a new camera"),
              std::wstring::npos);
}

namespace
{
// The data of a new location beyond the fixture's: the master camera, the market object and
// the market controller it attaches to, and the path-finding library.
class NewLocationTest : public LocationFixture
{
protected:
    void SetUp() override
    {
        LocationFixture::SetUp();
        RegisterPathFindingModule();
        // The start-up's collision settings (shape ladder, shape names).
        MinimalApplication application;
        ASSERT_TRUE(StartCollisionSystem(application));
    }
    void TearDown() override
    {
        // Objects go before the library forgets what they hold.
        GAMEOBJECTMANAGER()->Clear();
        LocationFixture::TearDown();
        UnregisterPathFindingModule();
    }
    void AddCameraAndMarket()
    {
        folder.Write("init/camera/master.ini", "camera = 1\ndefaultpitch = 30\nmaxdistance = 1000\nmindistance = 200\n"
                                               "viewheight = 50\ndefaultzoom = 3\n");
        folder.Write("init/special/market.ini", "controller = market\nmarket = 1\n");
        std::string types = folder.Read("init/datatypes.ini");
        types += "camera = bool\ndefaultpitch = float\nmaxdistance = float\nmindistance = float\nviewheight = float\n"
                 "defaultzoom = float\ncontroller = string_vector\nmarket = bool\n";
        folder.Write("init/datatypes.ini", types);
        ASSERT_TRUE(DATA()->Init());
        AISYSTEM()->RegisterController("market", new MarketplaceController, 0);
    }
};
} // namespace

TEST_F(NewLocationTest, CreateNewBuildsAnEmptyLocationWithItsCamerasAndMarket)
{
    AddCameraAndMarket();
    AppTerrain* layer = APPTERRAIN();
    layer->heatedCells.insert(3);
    MakeObject(L"bench", L"test");
    AITIME()->SetCount(12345);
    CUndoSystemImpl* undo = UNDOSYSTEM();
    ASSERT_TRUE(undo->BeginStep());

    // 2 tiles of 6 points: N = 11, S = 1000.
    const bool created = layer->CreateNew(2, 6, 100.0f);
    ASSERT_TRUE(created);

    TerrainImpl* terrain = TERRAIN();
    EXPECT_EQ(terrain->GetNumGridPoints(), 11);
    EXPECT_TRUE(layer->CellsInitialised());
    EXPECT_EQ(layer->CellObjects().size(), 121u);
    EXPECT_TRUE(layer->heatedCells.empty());
    EXPECT_EQ(AITIME()->m_Count, 0);
    EXPECT_EQ(GLOBALDATE()->m_Year, 1);
    EXPECT_EQ(GLOBALDATE()->m_Month, 1);
    EXPECT_EQ(GLOBALDATE()->m_Day, 1);
    EXPECT_FALSE(undo->HasOpenStep());
    EXPECT_TRUE(COLLISIONSYSTEM()->IsLoaded());
    EXPECT_EQ(PLANTSYSTEM()->GetRendererCellCount(), 121u);
    EXPECT_EQ(RADARMAP()->GetSize(), 11);
    EXPECT_TRUE(EXTERIORAREA()->HasGeometry());
    EXPECT_NE(GROUNDVIEWER()->featureFlags & GroundViewer::kFeatureWaterGround, 0u);
    EXPECT_EQ(GROUNDVIEWER()->waterGroundColor.a, 1.0f);
    EXPECT_EQ(STATISTIC()->GetMonths().size(), 1u);
    // The border cells are flagged, the last row and column are exterior.
    EXPECT_TRUE(terrain->IsExteriorCell(10));

    // The camera and the market are the location's only objects.
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), 2u);
    GameObjectPtr camera;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->FindObject(camera, L"master", L"camera"));
    EXPECT_EQ(CAMERASYSTEM()->m_masterId, camera->GetId());
    EXPECT_TRUE(camera->TestBool(ACTIVE));
    EXPECT_FLOAT_EQ(camera->Vec3At(TRANSLATION)->z, 0.0f);
    EXPECT_EQ(camera->PositionAt(POSITION)->x, 500);
    EXPECT_EQ(camera->PositionAt(POSITION)->y, 500);
    // Its view from its defaults: 30 degrees down, 1000 behind, zoom 3.
    EXPECT_FLOAT_EQ(camera->Vec3At(OFFSET)->x, -1000.0f);
    EXPECT_NEAR(camera->Vec3At(OFFSET)->z, 800.0f * std::tan(-0.5235988f) + 50.0f, 1e-3f);
    EXPECT_FLOAT_EQ(*camera->FloatAt(ZOOM), 3.0f);
    GameObjectPtr market;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->FindObject(market, L"market", L"special"));
    auto* controller = dynamic_cast<MarketplaceController*>(AISYSTEM()->GetController("market"));
    EXPECT_EQ(controller->GetMarketObjectId(), market->GetId());
    // The goods of the market are the ids of its inventory list.
    EXPECT_FALSE(controller->IsInMarket(camera->GetId())) << "a market without a list holds nothing";
    ASSERT_TRUE(market->AddULongList("inventorylist", std::vector<std::uint32_t>{7, camera->GetId()}));
    EXPECT_TRUE(controller->IsInMarket(camera->GetId()));
    EXPECT_FALSE(controller->IsInMarket(market->GetId()));

    // A second new location has its own market again, not one more.
    ASSERT_TRUE(layer->CreateNew(1, 10, 100.0f));
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), 2u);
    EXPECT_EQ(terrain->GetNumGridPoints(), 10);
}

TEST_F(NewLocationTest, CreateNewReportsWhatFailedAndGoesOn)
{
    // Without a camera folder there is no camera; the camera system says so itself.
    console.clear();
    UnregisterPathFindingModule();
    EXPECT_FALSE(APPTERRAIN()->CreateNew(1, 10, 100.0f));
    EXPECT_TRUE(APPTERRAIN()->CellsInitialised()); // the steps after the failure still ran
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), 0u);
    const auto logged = [&](const std::wstring& text)
    {
        return std::any_of(console.begin(), console.end(),
                           [&](const std::wstring& line) { return line.find(text) != std::wstring::npos; });
    };
    EXPECT_TRUE(logged(L"path-finding mesh could not be built"));
    EXPECT_TRUE(logged(L"Camera with name [master] not found"));

    RegisterPathFindingModule();
    console.clear();
    EXPECT_FALSE(APPTERRAIN()->CreateNew(0, 10, 100.0f)); // no terrain of 0 tiles
    EXPECT_TRUE(logged(L"New location: the terrain"));
}

TEST_F(LocationFixture, BorderSurfacePaintsTheRim)
{
    AppTerrain* layer = SetUpCells();
    layer->SetBorderSurface(9);
    // N = 10: columns and rows 0, 1 and 8 are painted; 7 is not, 9 owns no cell.
    for (std::int32_t y = 0; y < 10; ++y)
    {
        for (std::int32_t x = 0; x < 10; ++x)
        {
            const bool painted = (x <= 8 && y <= 8) && (x < 2 || y < 2 || x == 8 || y == 8);
            EXPECT_EQ(Cell(x + y * 10).baseSurface == 9, painted) << x << "," << y;
        }
    }
    EXPECT_EQ(layer->CellObjects()[0], layer->SurfaceRecords()[9].object);
    // A surface the table lacks is refused.
    for (const std::int32_t surface : {-1, 16})
    {
        layer->SetBorderSurface(surface);
        EXPECT_EQ(Cell(0).baseSurface, 9) << surface;
    }
}

TEST_F(LocationFixture, ExteriorAndBorderOnlyWhenTheExteriorChanges)
{
    AppTerrain* layer = SetUpCells();
    EXTERIORAREA()->Reload();
    struct Case
    {
        const wchar_t* exterior;
        const wchar_t* border;
        std::int32_t expected; // the corner cell's surface afterwards
    };
    const Case cases[] = {
        {L"", L"mud", 5},             // an empty name is refused
        {L"hills", L"mud", 11},       // shown; the border takes the named surface
        {L"hills", L"pathsand", 11},  // the same exterior again: refused, the border stays
        {L"coast", L"nosuchname", 0}, // an unknown surface name paints surface 0
    };
    for (const Case& entry : cases)
    {
        layer->SetExteriorAndBorder(entry.exterior, entry.border);
        EXPECT_EQ(Cell(0).baseSurface, entry.expected) << entry.exterior << " " << entry.border;
    }
}
