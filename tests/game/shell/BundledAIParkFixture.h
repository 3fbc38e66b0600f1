#pragma once
// The free-play park of the bundled data run headless with the game's AI systems started as in a
// run: the level loaded as a location, local play, a fixed millisecond clock, frames that drive
// the AI tick, and the log's lines counted from a temporary folder.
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
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/ai/StateMachine.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/utils/FolderFileIndex.h"
#include "base/utils/MTRand.h"
#include "game/ai/AppAI.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/NavigationController.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"
#include "platform/win32/PathResolver.h"
#include "platform/win32/RandomNumbers.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The seed the framework's start gives the program's generator.
inline constexpr std::uint32_t kBundledAIParkSeed = 1337;

inline std::uint32_t BundledAIParkClock()
{
    return 5000;
}

class BundledAIPark : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(BuildLevel(levelText, error)) << error;
        // Both random sequences start where a started program's do (the framework's start seed,
        // the run time's seed 1), so that every run of a test plays the same park: left alone, the
        // framework's generator is seeded from the system's entropy, and the run time's sequence
        // goes on from the previous test of the program.
        MTRAND()->Seed(kBundledAIParkSeed);
        win32::srand(1);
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
        hub->SetMillisecondClock(&BundledAIParkClock);
        // The producers, staff and animals are found through the manager's index, as the game
        // keeps it from its start: entered before the level's own objects come.
        for (const KeyId flag : {FOODPRODUCTION, STAFF, ANIMAL})
        {
            GAMEOBJECTMANAGER()->AddIndexFlag(flag);
        }
        BeforeLoad();
        ASSERT_TRUE(testsupport::LoadLevelText(levelText));
    }
    // The level the park loads: the free-play park, or another of the same making.
    virtual bool BuildLevel(std::string& text, std::string& error)
    {
        return BuildFreePlayLevelText(testsupport::BundledDataPath(), Layout(), text, error);
    }
    // Runs once the systems have started, before the level loads.
    virtual void BeforeLoad() {}

    void TearDown() override
    {
        log.reset();
        GAMEOBJECTMANAGER()->Clear();
        SetBaseApplication(nullptr);
        application.reset();
        testsupport::StopBundledPark();
    }

    // The level's layout: the bundled park as the game ships it, unless a test needs less of it.
    virtual FreePlayLayout Layout() const { return {}; }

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

    // A heat wave: the weather draws its days between minimum and maximum and stands at today; the
    // animals look at their surroundings on every AI tick instead of every 25th, so the slow drift
    // of their felt heat takes a few hundred ticks rather than thousands.
    static void StartHeatWave(float minimum, float maximum, float today)
    {
        CAIWeatherSystemImpl* weather = AIWEATHERSYSTEM();
        weather->m_Options[kWeatherMinTemp] = minimum;
        weather->m_Options[kWeatherMaxTemp] = maximum;
        weather->m_Temperature = today;
        AIController* environment = AISYSTEM()->GetController("animalenvironment");
        ASSERT_NE(environment, nullptr);
        environment->SetUpdateInterval(1);
    }

    static float Distance2D(const GameObjectPtr& a, const GameObjectPtr& b)
    {
        const Vec3f p = *a->Vec3At(TRANSLATION);
        const Vec3f q = *b->Vec3At(TRANSLATION);
        return std::hypot(p.x - q.x, p.y - q.y);
    }

    static float& Satisfaction(const GameObjectPtr& actor, NeedCode need)
    {
        return *actor->FloatAt(NeedCodes::GetKey(NeedKey::Sat, need));
    }

    testsupport::TempFolder folder;
    std::optional<LogLines> log;
    std::optional<MinimalApplication> application;
    FolderFileIndex index{win32::ToProgramPath(testsupport::BundledDataPath().string())};
    std::string levelText;
    AppAI* hub = nullptr;
    float time = 0.0f;
};
