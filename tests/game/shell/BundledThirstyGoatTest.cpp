// The bundled park run headless with the game's AI systems started as in a run: a goat of the
// bundled type learns of two drinking troughs through the object scan, its interactor lists rate
// them (the nearer best), and once it is thirsty it heads for the one its list rated best.
#include "BundledLevel.h"
#include "LogLines.h"
#include "MinimalApplication.h"
#include "TempFolder.h"

#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/AIStartSteps.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/data/GraphicVariables.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/utils/FolderFileIndex.h"
#include "base/utils/Singleton.h"
#include "game/ai/AppAI.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/NavigationController.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"
#include "platform/pathfinding/PathFindingModule.h"
#include "platform/win32/PathResolver.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr NeedCode kGoatWater = 16;

std::uint32_t ThirstyGoatClock()
{
    return 5000;
}

class BundledThirstyGoat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(BuildFreePlayLevelText(testsupport::BundledDataPath(), FreePlayLayout{}, levelText, error))
            << error;
        log.emplace(folder.ProgramPath() + L"\\log\\");
        index.folders = {L"init"};
        index.Rebuild();
        UseGraphicVariables(&index);
        RegisterPathFindingModule();
        AppGameObjectHooks layer;
        AddAppAIObjectLayerHooks(layer);
        AppGameObjectHooks::Install(layer);
        ASSERT_TRUE(testsupport::StartBundledData());
        GAMEOBJECTMANAGER()->AddIndexFlag(ACTOR);
        {
            MinimalApplication application;
            ASSERT_TRUE(StartCollisionSystem(application));
            ASSERT_TRUE(StartAISystem(application));
        }
        hub = APPAI();
        ASSERT_TRUE(hub->Initialize());
        hub->SetMillisecondClock(&ThirstyGoatClock);
        ASSERT_TRUE(testsupport::LoadLevelText(levelText));
    }
    void TearDown() override
    {
        log.reset();
        GAMEOBJECTMANAGER()->Clear();
        AppGameObjectHooks::Reset();
        DestroySingletons();
        testsupport::StopBundledData();
        UnregisterPathFindingModule();
        UseGraphicVariables(nullptr);
    }

    GameObjectPtr Place(const wchar_t* name, const wchar_t* typeFolder, float dx, float dy)
    {
        const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
        GameObjectPtr object;
        AppGameObject::CreateObject(object, name, typeFolder, NiPoint3(middle + dx, middle + dy, 0.0f), 0.0f, true, 0,
                                    0, 0);
        return object;
    }
    // AI steps from frames of uneven length until the test holds or the steps run out.
    template <class Done> bool RunUntil(std::int64_t steps, Done done)
    {
        const std::int64_t start = AITIME()->m_Count;
        for (int frame = 0; AITIME()->m_Count - start < steps && frame < 20 * steps; ++frame)
        {
            time += 0.016f + 0.008f * static_cast<float>(frame % 4);
            EVENTSYSTEM()->Update(time);
            hub->TickFromFrame();
            if (done())
            {
                return true;
            }
        }
        return false;
    }
    static float& Satisfaction(const GameObjectPtr& goat, NeedCode need)
    {
        return *goat->FloatAt(NeedCodes::GetKey(NeedKey::Sat, need));
    }

    testsupport::TempFolder folder;
    std::optional<LogLines> log;
    FolderFileIndex index{win32::ToProgramPath(testsupport::BundledDataPath().string())};
    std::string levelText;
    AppAI* hub = nullptr;
    float time = 0.0f;
};
} // namespace

TEST_F(BundledThirstyGoat, FillsItsListsFromTheScanAndHeadsForTheWaterItsListRatedBest)
{
    GameObjectPtr goat = Place(L"goat", L"actor", 0.0f, 0.0f);
    ASSERT_TRUE(goat);
    for (const char* controller : {"objectscan", "interactorlist", "celllist", "needposition"})
    {
        EXPECT_TRUE(AISYSTEM()->GetController(controller)->IsAttached(goat->GetId())) << controller;
    }
    // Content, and not yet on its feet (it decides nothing) while its lists fill.
    for (const NeedCode need : *goat->NeedCodeListAt(NEEDLIST))
    {
        Satisfaction(goat, need) = 1.0f;
    }
    GameObjectPtr far = Place(L"drinkingtrough", L"special", -1200.0f, 900.0f);
    GameObjectPtr near = Place(L"drinkingtrough", L"special", 500.0f, -100.0f);
    ASSERT_TRUE(far);
    ASSERT_TRUE(near);

    const KeyId list = NeedCodes::GetKey(NeedKey::List, kGoatWater);
    const KeyId ratings = NeedCodes::GetKey(NeedKey::ListValue, kGoatWater);
    const KeyId cursor = NeedCodes::GetKey(NeedKey::ListPos, kGoatWater);
    const auto rated = [&]
    {
        const std::vector<std::uint32_t>& ids = *goat->ULongListAt(list);
        return ids.size() == 2 && *goat->ULongAt(cursor) >= 2;
    };
    ASSERT_TRUE(RunUntil(400, rated)) << "both troughs listed and rated";
    const std::vector<std::uint32_t> ids = *goat->ULongListAt(list);
    const std::vector<float> values = *goat->FloatListAt(ratings);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{near->GetId(), far->GetId()}));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_GT(values[0], values[1]);
    EXPECT_GT(values[1], 0.0f);

    // Thirsty, and put on its feet as the build system puts an actor down: it seeks water and
    // takes the best-rated trough of its list.
    Satisfaction(goat, kGoatWater) = 0.1f;
    NavigationController::SetGravityMode(goat, true);
    std::uint32_t best = 0;
    const auto setsOff = [&]
    {
        const std::vector<std::uint32_t>& listed = *goat->ULongListAt(list);
        const std::vector<float>& rating = *goat->FloatListAt(ratings);
        if (*goat->ULongAt(INTERACTORID) == 0 || listed.size() != 2 || rating.size() != 2)
        {
            return false;
        }
        best = rating[0] >= rating[1] ? listed[0] : listed[1];
        return true;
    };
    ASSERT_TRUE(RunUntil(200, setsOff)) << "it sets off for a trough";
    EXPECT_EQ(*goat->ULongAt(INTERACTORID), best);
    EXPECT_EQ(best, near->GetId());
    EXPECT_EQ(log->Errors(L""), 0);
}
