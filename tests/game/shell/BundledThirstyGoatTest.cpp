// A thirsty goat of the bundled types in the free-play park, run headless with the game's AI
// systems started as in a run. It learns of two drinking troughs through the object scan, its
// interactor lists rate them (the nearer best), and once thirsty it heads for the one its list
// rated best. Given a fountain in its water list, its own controllers walk it there, let it drink
// until it is no longer thirsty and decide anew. With debug lines on, none is written.
#include "BundledLevel.h"
#include "LogLines.h"
#include "MinimalApplication.h"
#include "TempFolder.h"

#include "base/Application/BaseApplication.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/AIStartSteps.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/ai/StateMachine.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/utils/FolderFileIndex.h"
#include "game/ai/AppAI.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/NavigationController.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"
#include "platform/win32/PathResolver.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace thirstygoat
{
constexpr NeedCode kWaterNeed = 16;
constexpr AnimCode kDrinking = 204;

std::uint32_t GoatClock()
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
        AppGameObjectHooks layer;
        AddAppAIObjectLayerHooks(layer);
        ASSERT_TRUE(testsupport::StartBundledPark(index, layer));
        {
            MinimalApplication start;
            ASSERT_TRUE(StartCollisionSystem(start));
            ASSERT_TRUE(StartAISystem(start));
        }
        // The actor controller acts only in local play, as a running game is.
        application.emplace();
        SetBaseApplication(&*application);
        application->SetAppModeFlags(kAppModeLocal);
        hub = APPAI();
        ASSERT_TRUE(hub->Initialize());
        hub->SetMillisecondClock(&GoatClock);
        ASSERT_TRUE(testsupport::LoadLevelText(levelText));
    }
    void TearDown() override
    {
        log.reset();
        GAMEOBJECTMANAGER()->Clear();
        SetBaseApplication(nullptr);
        application.reset();
        testsupport::StopBundledPark();
    }

    GameObjectPtr Create(const wchar_t* name, const wchar_t* folderName, float dx, float dy)
    {
        const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
        GameObjectPtr object;
        AppGameObject::CreateObject(object, name, folderName, NiPoint3(middle + dx, middle + dy, 0.0f), 0.0f, true, 0,
                                    0, 0);
        return object;
    }

    // Runs frames until the predicate holds or the AI steps run out; the steps taken.
    template <class Predicate> std::int64_t RunUntil(Predicate done, std::int64_t maxSteps)
    {
        const std::int64_t start = AITIME()->m_Count;
        for (int frame = 0; AITIME()->m_Count - start < maxSteps && frame < 20 * maxSteps; ++frame)
        {
            if (done())
            {
                break;
            }
            time += 0.016f + 0.008f * static_cast<float>(frame % 4);
            EVENTSYSTEM()->Update(time);
            hub->TickFromFrame();
        }
        return AITIME()->m_Count - start;
    }

    // As RunUntil; whether the predicate came to hold.
    template <class Predicate> bool RunUntilTrue(Predicate done, std::int64_t maxSteps)
    {
        RunUntil(done, maxSteps);
        return done();
    }

    static float Distance2D(const GameObjectPtr& a, const GameObjectPtr& b)
    {
        const Vec3f p = *a->Vec3At(TRANSLATION);
        const Vec3f q = *b->Vec3At(TRANSLATION);
        return std::hypot(p.x - q.x, p.y - q.y);
    }

    static float& Satisfaction(const GameObjectPtr& goat, NeedCode need)
    {
        return *goat->FloatAt(NeedCodes::GetKey(NeedKey::Sat, need));
    }

    testsupport::TempFolder folder;
    std::optional<LogLines> log;
    std::optional<MinimalApplication> application;
    FolderFileIndex index{win32::ToProgramPath(testsupport::BundledDataPath().string())};
    std::string levelText;
    AppAI* hub = nullptr;
    float time = 0.0f;
};

TEST_F(BundledThirstyGoat, WalksToTheFountainItsListNamesDrinksUntilSatisfiedAndDecidesAnew)
{
    // From here the park's own lines count: creating the two writes none either.
    log->Clear();
    GameObjectPtr fountain = Create(L"fountain", L"building", 400.0f, 0.0f);
    ASSERT_TRUE(fountain);
    GameObjectPtr goat = Create(L"goat", L"actor", -400.0f, 0.0f);
    ASSERT_TRUE(goat);
    ASSERT_EQ(goat->controllerName, "actor");
    // Set down on the ground, as the build system sets down an actor it places.
    NavigationController::SetGravityMode(goat, true);

    const KeyId sat = NeedCodes::GetKey(NeedKey::Sat, kWaterNeed);
    ASSERT_NE(goat->FloatAt(sat), nullptr) << "the goat has no water need";
    *goat->FloatAt(sat) = 0.1f;
    // The water list, as the candidate lists will fill it: the fountain, rated best.
    ASSERT_TRUE(goat->HasULongList(NeedCodes::GetKey(NeedKey::List, kWaterNeed)));
    *goat->ULongListAt(NeedCodes::GetKey(NeedKey::List, kWaterNeed)) = {fountain->GetId()};
    *goat->FloatListAt(NeedCodes::GetKey(NeedKey::ListValue, kWaterNeed)) = {1.0f};
    const float start = Distance2D(goat, fountain);

    // It chooses the fountain and walks up to it: at the rim it plays the drinking animation.
    RunUntil([&] { return *goat->ULongAt(INTERACTORID) == fountain->GetId(); }, 600);
    ASSERT_EQ(*goat->ULongAt(INTERACTORID), fountain->GetId());
    RunUntil([&] { return *goat->AnimCodeAt(ANIMATION) == kDrinking; }, 3000);
    ASSERT_EQ(*goat->AnimCodeAt(ANIMATION), kDrinking) << "it never reached the fountain";
    EXPECT_LT(Distance2D(goat, fountain), 100.0f);
    EXPECT_GT(start, 600.0f);

    // It drinks until it is no longer thirsty (its decisions may send it back to the rim while it
    // still is), then leaves the fountain to decide anew.
    const float threshold = NeedCodes::GetThreshold(kWaterNeed);
    RunUntil([&] { return *goat->FloatAt(sat) > threshold && *goat->AnimCodeAt(ANIMATION) != kDrinking; }, 6000);
    EXPECT_GT(*goat->FloatAt(sat), threshold);
    EXPECT_NE(*goat->AnimCodeAt(ANIMATION), kDrinking);
    EXPECT_NE(*goat->ULongAt(INTERACTORID), fountain->GetId());

    EXPECT_EQ(log->Debug(L""), 0) << log->DebugText();
    EXPECT_EQ(log->Errors(L""), 0);
}

TEST_F(BundledThirstyGoat, FillsItsListsFromTheScanAndHeadsForTheWaterItsListRatedBest)
{
    GameObjectPtr goat = Create(L"goat", L"actor", 0.0f, 0.0f);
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
    GameObjectPtr far = Create(L"drinkingtrough", L"special", -1200.0f, 900.0f);
    GameObjectPtr near = Create(L"drinkingtrough", L"special", 500.0f, -100.0f);
    ASSERT_TRUE(far);
    ASSERT_TRUE(near);

    const KeyId list = NeedCodes::GetKey(NeedKey::List, kWaterNeed);
    const KeyId ratings = NeedCodes::GetKey(NeedKey::ListValue, kWaterNeed);
    const KeyId cursor = NeedCodes::GetKey(NeedKey::ListPos, kWaterNeed);
    const auto rated = [&]
    {
        const std::vector<std::uint32_t>& ids = *goat->ULongListAt(list);
        return ids.size() == 2 && *goat->ULongAt(cursor) >= 2;
    };
    ASSERT_TRUE(RunUntilTrue(rated, 400)) << "both troughs listed and rated";
    const std::vector<std::uint32_t> ids = *goat->ULongListAt(list);
    const std::vector<float> values = *goat->FloatListAt(ratings);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{near->GetId(), far->GetId()}));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_GT(values[0], values[1]);
    EXPECT_GT(values[1], 0.0f);

    // Thirsty, and put on its feet as the build system puts an actor down: it seeks water and
    // takes the best-rated trough of its list.
    Satisfaction(goat, kWaterNeed) = 0.1f;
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
    ASSERT_TRUE(RunUntilTrue(setsOff, 200)) << "it sets off for a trough";
    EXPECT_EQ(*goat->ULongAt(INTERACTORID), best);
    EXPECT_EQ(best, near->GetId());
    EXPECT_EQ(log->Errors(L""), 0);
}
} // namespace thirstygoat
