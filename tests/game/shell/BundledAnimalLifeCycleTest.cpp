// The life-cycle level of the bundled data, run headless with the game's AI systems and calendar
// started as in a run: the lions of the level file are active and take their own controllers;
// the pair mates, the lioness gives birth, her cubs grow into lions and lionesses, the old lion
// dies of old age (the player is told), its body rots into a cadaver and the hungry lion eats it.
// A second run from the same seed ends in the same state; with debug lines on, no line names
// something that does not exist and no error is written.
#include "BundledLevel.h"
#include "LogLines.h"
#include "MinimalApplication.h"
#include "TempFolder.h"

#include "base/Application/BaseApplication.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/AIStartSteps.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/time/AITime.h"
#include "base/time/CalendarStartSteps.h"
#include "base/utils/FolderFileIndex.h"
#include "base/utils/MTRand.h"
#include "game/ai/AppAI.h"
#include "game/ai/AppAIHooks.h"
#include "game/objects/AppGameObjectHooks.h"
#include "game/objects/AppGameObjectNeeds.h"
#include "game/services/MessageSystem.h"
#include "platform/win32/PathResolver.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace lifecyclelevel
{
constexpr std::int64_t kLifeCycleMostSteps = 3000;
// Steps the park runs on once every stage was reached, the same in both runs.
constexpr std::int64_t kLifeCycleAfterSteps = 200;
constexpr std::uint32_t kLifeCycleSeed = 1271;
constexpr AnimCode kLifeCycleEatFlesh = 178;

std::uint32_t LifeCycleClock()
{
    return 5000;
}

// FNV-1a over the bytes of the values given.
class LifeCycleHash
{
public:
    template <class T> void Add(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (const unsigned char byte : bytes)
        {
            m_value = (m_value ^ byte) * 1099511628211ull;
        }
    }
    void Add(const std::wstring& text)
    {
        for (const wchar_t ch : text)
        {
            Add(static_cast<std::uint32_t>(ch));
        }
        Add(std::uint32_t{0});
    }
    std::uint64_t Value() const { return m_value; }

private:
    std::uint64_t m_value = 14695981039346656037ull;
};

// What the run reached, read from the player's message log and the objects.
struct LifeCycleStages
{
    bool pregnant = false;  // "pregnant": a mating made the lioness pregnant
    bool offspring = false; // "offspring": she gave birth
    bool pubescent = false; // "pubescent": a cub was replaced by its grown-up form
    bool died = false;      // "dieofsenility": old age, the first cause that applies to the old lion
    bool cadaver = false;   // a cadaver of "special" lies in the park
    bool eaten = false;     // an animal eats at the cadaver (178 "eatflesh")

    bool All() const { return pregnant && offspring && pubescent && died && cadaver && eaten; }
};

// One run of the level: the park's object layer and AI systems, the level loaded, frames driven
// until every stage was reached; the state hash and the steps taken are kept.
class LifeCycleRun
{
public:
    explicit LifeCycleRun(const std::string& levelText) : m_levelText(levelText) {}

    void Start()
    {
        m_log.emplace(m_folder.ProgramPath() + L"\\log\\");
        AppGameObjectHooks layer;
        AddAppAIObjectLayerHooks(layer);
        ASSERT_TRUE(testsupport::StartBundledPark(m_index, layer));
        {
            MinimalApplication start;
            ASSERT_TRUE(StartCollisionSystem(start));
            ASSERT_TRUE(StartAISystem(start));
            // The game's calendar: growth, gestation and decay count in its days.
            ASSERT_TRUE(StartGlobalDate(start));
        }
        m_application.emplace();
        SetBaseApplication(&*m_application);
        m_application->SetAppModeFlags(kAppModeLocal);
        m_hub = APPAI();
        ASSERT_TRUE(m_hub->Initialize());
        m_hub->SetMillisecondClock(&LifeCycleClock);
        ASSERT_TRUE(testsupport::LoadLevelText(m_levelText));
        MTRAND()->Seed(kLifeCycleSeed);
        m_log->Clear();
    }

    void Stop()
    {
        m_log.reset();
        GAMEOBJECTMANAGER()->Clear();
        SetBaseApplication(nullptr);
        m_application.reset();
        testsupport::StopBundledPark();
    }

    void Run()
    {
        const std::int64_t start = AITIME()->m_Count;
        std::int64_t end = start + kLifeCycleMostSteps;
        float time = 0.0f;
        for (int frame = 0; AITIME()->m_Count < end && frame < 20 * kLifeCycleMostSteps; ++frame)
        {
            if (!m_stages.All())
            {
                Observe();
                if (m_stages.All())
                {
                    end = AITIME()->m_Count + kLifeCycleAfterSteps;
                }
            }
            time += 0.016f + 0.008f * static_cast<float>(frame % 4);
            EVENTSYSTEM()->Update(time);
            m_hub->TickFromFrame();
        }
        Observe();
        m_steps = AITIME()->m_Count - start;
        m_hash = StateHash();
    }

    // The animals of the level of that name that are registered with their own controller.
    static std::int32_t CountActiveLions(const wchar_t* name)
    {
        std::int32_t count = 0;
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
        {
            count += object->GetFolder() == L"animal\\lifecycle" && object->GetName() == name &&
                             object->controllerName == "animalai" && object->TestBool(ACTIVE)
                         ? 1
                         : 0;
        }
        return count;
    }

    const LifeCycleStages& Stages() const { return m_stages; }
    std::int64_t Steps() const { return m_steps; }
    std::uint64_t Hash() const { return m_hash; }
    LogLines& Log() { return *m_log; }

private:
    void Observe()
    {
        for (const auto& message : MESSAGESYSTEM()->GetLog())
        {
            m_stages.pregnant = m_stages.pregnant || message.label == L"pregnant";
            m_stages.offspring = m_stages.offspring || message.label == L"offspring";
            m_stages.pubescent = m_stages.pubescent || message.label == L"pubescent";
            m_stages.died = m_stages.died || message.label == L"dieofsenility";
        }
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
        {
            const bool cadaver = object->GetName() == L"cadaver" && object->GetFolder() == L"special";
            m_stages.cadaver = m_stages.cadaver || cadaver;
            if (!cadaver)
            {
                continue;
            }
            for (const auto& [eaterId, eater] : GAMEOBJECTMANAGER()->GetObjects())
            {
                const std::uint32_t* interactor = FindValue<VariableMap::ULong>(*eater, INTERACTORID);
                const AnimCode* animation = FindValue<VariableMap::AnimCode>(*eater, ANIMATION);
                m_stages.eaten = m_stages.eaten || (eater->TestBool(ANIMAL) && interactor && *interactor == id &&
                                                    animation && *animation == kLifeCycleEatFlesh);
            }
        }
    }

    // The animals' and cadavers' types and counts, and per object (in the order of the manager's
    // ids) its state, age, pregnancy, decay and the satisfactions of mating, rest and meat; the
    // labels of the player's messages.
    static std::uint64_t StateHash()
    {
        LifeCycleHash hash;
        std::map<std::tuple<std::wstring, std::wstring>, std::int32_t> counts;
        const KeyId keys[] = {NeedCodes::GetKey(NeedKey::Sat, kNeedCopulate), NeedCodes::GetKey(NeedKey::Sat, 10),
                              NeedCodes::GetKey(NeedKey::Sat, kNeedFlesh)};
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
        {
            const bool animal = object->GetFolder() == L"animal\\lifecycle";
            if (!animal && object->GetName() != L"cadaver")
            {
                continue;
            }
            ++counts[{object->GetFolder(), object->GetName()}];
            hash.Add(object->GetName());
            hash.Add(object->HasLong(AISTATE) ? *object->LongAt(AISTATE) : -99);
            hash.Add(object->HasInt64(LIFECOUNT) ? *object->Int64At(LIFECOUNT) : std::int64_t{-99});
            hash.Add(object->HasInt64(GESTATIONCOUNT) ? *object->Int64At(GESTATIONCOUNT) : std::int64_t{-99});
            hash.Add(object->HasFloat(DECAY) ? *object->FloatAt(DECAY) : -99.0f);
            for (const KeyId key : keys)
            {
                hash.Add(object->HasFloat(key) ? *object->FloatAt(key) : -99.0f);
            }
        }
        for (const auto& [type, count] : counts)
        {
            hash.Add(std::get<0>(type));
            hash.Add(std::get<1>(type));
            hash.Add(count);
        }
        for (const auto& message : MESSAGESYSTEM()->GetLog())
        {
            hash.Add(message.label);
        }
        return hash.Value();
    }

    std::string m_levelText;
    testsupport::TempFolder m_folder;
    std::optional<LogLines> m_log;
    std::optional<MinimalApplication> m_application;
    FolderFileIndex m_index{win32::ToProgramPath(testsupport::BundledDataPath().string())};
    AppAI* m_hub = nullptr;
    LifeCycleStages m_stages;
    std::int64_t m_steps = 0;
    std::uint64_t m_hash = 0;
};

TEST(BundledAnimalLifeCycle, APairBreedsTheCubsGrowUpAndTheOldLionsCadaverIsEatenTheSameWayInTwoRuns)
{
    std::string levelText;
    std::string error;
    ASSERT_TRUE(BuildLifeCycleLevelText(testsupport::BundledDataPath(), levelText, error)) << error;

    std::uint64_t hashes[2] = {};
    std::int64_t steps[2] = {};
    for (int pass = 0; pass < 2; ++pass)
    {
        LifeCycleRun run(levelText);
        run.Start();
        if (::testing::Test::HasFatalFailure())
        {
            run.Stop();
            return;
        }
        EXPECT_EQ(LifeCycleRun::CountActiveLions(L"lion"), 3) << "pass " << pass;
        EXPECT_EQ(LifeCycleRun::CountActiveLions(L"lioness"), 1) << "pass " << pass;
        run.Run();
        const LifeCycleStages& stages = run.Stages();
        EXPECT_TRUE(stages.pregnant) << "pass " << pass;
        EXPECT_TRUE(stages.offspring) << "pass " << pass;
        EXPECT_TRUE(stages.pubescent) << "pass " << pass;
        EXPECT_TRUE(stages.died) << "pass " << pass;
        EXPECT_TRUE(stages.cadaver) << "pass " << pass;
        EXPECT_TRUE(stages.eaten) << "pass " << pass;
        // Every cub grew up; the old lion is gone, the other three live on beside the young.
        EXPECT_EQ(LifeCycleRun::CountActiveLions(L"lion_cub"), 0) << "pass " << pass;
        EXPECT_GE(LifeCycleRun::CountActiveLions(L"lion") + LifeCycleRun::CountActiveLions(L"lioness"), 4)
            << "pass " << pass;
        EXPECT_EQ(run.Log().Debug(L"does not exist"), 0) << run.Log().DebugText();
        EXPECT_EQ(run.Log().Errors(L""), 0);
        hashes[pass] = run.Hash();
        steps[pass] = run.Steps();
        run.Stop();
    }
    EXPECT_LT(steps[0], kLifeCycleMostSteps);
    EXPECT_EQ(steps[0], steps[1]);
    EXPECT_EQ(hashes[0], hashes[1]);
}
} // namespace lifecyclelevel
