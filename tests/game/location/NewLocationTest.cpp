#include "LocationFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/ai/AITime.h"
#include "base/ai/CDateImpl.h"
#include "base/graphic/CameraSystemImpl.h"
#include "base/graphic/GraphicSystemImpl.h"
#include "game/build/BuildSystemImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Statistic.h"
#include "game/location/AppTerrain.h"
#include "game/services/LevelSettings.h"
#include "game/services/MessageSystem.h"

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
    BUILDSYSTEM()->StartTool(L"bench", preview->GetId());
    const GameObjectPtr camera = MakeObject(L"master", L"camera");
    camera->AddBool("camera", true);
    CAMERASYSTEM()->SetMaster(camera->GetId());
    const GameObjectPtr drawn = MakeObject(L"tree", L"test");
    drawn->AddBool("graphic", true);
    ASSERT_TRUE(GRAPHICSYSTEM()->AddObject(drawn));

    ECOSIM()->Transaction("ground", 500, 1.0f, true, false, true);
    ECOSIM()->SetAccountBlocked("construction", true);
    AITIME()->SetCount(3 * 500 + 7);
    GLOBALDATE()->SetStartDate(2012, 5, 3);
    STATISTIC()->EvaluateMonth();
    MESSAGESYSTEM()->AddMessageWithParams(L"newanimal", preview->GetId(), true, L"lion");
    MESSAGESYSTEM()->AddObjectMessage(L"happy", preview->GetId());
    LEVELSETTINGS()->unlimitedCreditLine = true;

    APPTERRAIN()->ResetGameSystems();

    EXPECT_FALSE(BUILDSYSTEM()->HasTool());
    EXPECT_EQ(ECOSIM()->m_Deposit, 0);
    EXPECT_TRUE(ECOSIM()->GetAccounts().empty());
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
    EXPECT_TRUE(GRAPHICSYSTEM()->GetRegisteredObjects().empty());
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
    EXPECT_EQ(cameraSystem->m_MasterId, ids[1]);
    EXPECT_TRUE(cameraSystem->SetMasterByName(L"aster"));
    EXPECT_EQ(cameraSystem->m_MasterId, ids[0]);
    EXPECT_GE(CountDebug(L"Found invalid camera in list!"), 1);

    console.clear();
    EXPECT_FALSE(cameraSystem->SetMasterByName(L"dressingroom"));
    EXPECT_EQ(cameraSystem->m_MasterId, ids[0]);
    ASSERT_FALSE(console.empty());
    EXPECT_NE(console.back().find(L"Camera with name [dressingroom] not found, won't set a new camera"),
              std::wstring::npos);
}
