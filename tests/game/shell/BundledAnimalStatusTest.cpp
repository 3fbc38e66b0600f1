// The bundled big cats in the free-play park, run headless with the game's AI systems started as
// in a run: the environment controller rates the leopard's surroundings, and when a hit has left
// it cut its information panel lists the disease first, then what its surroundings lack, never
// "happy". No error line is written.
#include "BundledLevel.h"
#include "LogLines.h"
#include "MinimalApplication.h"
#include "TempFolder.h"

#include "base/Application/BaseApplication.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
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
#include "game/services/MessageSystem.h"
#include "game/services/ObjectAction.h"
#include "platform/win32/PathResolver.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bundledanimalstatus
{

std::uint32_t AnimalStatusClock()
{
    return 5000;
}

class BundledAnimalStatus : public ::testing::Test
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
        hub->SetMillisecondClock(&AnimalStatusClock);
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

    static float& Satisfaction(const GameObjectPtr& animal, NeedCode need)
    {
        return *animal->FloatAt(NeedCodes::GetKey(NeedKey::Sat, need));
    }

    testsupport::TempFolder folder;
    std::optional<LogLines> log;
    std::optional<MinimalApplication> application;
    FolderFileIndex index{win32::ToProgramPath(testsupport::BundledDataPath().string())};
    std::string levelText;
    AppAI* hub = nullptr;
    float time = 0.0f;
};

TEST_F(BundledAnimalStatus, TheStatusOfAHurtLeopardReachesItsPanel)
{
    log->Clear();
    GameObjectPtr lion = Create(L"lion", L"animal", -300.0f, 0.0f);
    GameObjectPtr leopard = Create(L"leopard", L"animal\\cats", 300.0f, 0.0f);
    ASSERT_TRUE(lion && leopard);
    for (const GameObjectPtr& animal : {lion, leopard})
    {
        NavigationController::SetGravityMode(animal, true);
        // Their area, as an enclosure gives it (the bundled animals bring none of their own).
        animal->EmplaceVariable<VariableMap::Float>(INFLUENCERADIUS).first->value = 2000.0f;
        for (const NeedCode need : *animal->NeedCodeListAt(NEEDLIST))
        {
            Satisfaction(animal, need) = 1.0f;
        }
    }
    // The park runs: the environment controller rates the leopard's bare, unplanted enclosure.
    RunUntil([] { return false; }, 300);
    ASSERT_TRUE(leopard->HasFloat(SATPLANTS));
    const std::wstring selected = LANGUAGE()->GetSelectedFolder();

    // A hit leaves it cut; its panel asks for four lines as the information screen does.
    *leopard->StringAt(DISEASE) = "cut";
    UpdateObjectStatusMessages(leopard, 4);
    const MessageSystem::ObjectMessageList* listed = MESSAGESYSTEM()->GetObjectMessageList(leopard->GetId());
    ASSERT_NE(listed, nullptr);
    ASSERT_FALSE(listed->empty());
    EXPECT_EQ(listed->front().label, L"disease");
    ASSERT_EQ(listed->front().parameters.size(), 2u);
    EXPECT_FALSE(listed->front().parameters[0].empty()) << "the disease's name";
    EXPECT_LE(listed->size(), 4u);
    std::vector<std::wstring> labels;
    for (const MessageSystem::tMessageLocal& message : *listed)
    {
        labels.push_back(message.label);
    }
    if (*leopard->FloatAt(SATPLANTS) < 0.5f)
    {
        EXPECT_NE(std::find(labels.begin(), labels.end(), L"satplants"), labels.end()) << "the plants it misses";
    }
    EXPECT_EQ(std::find(labels.begin(), labels.end(), L"happy"), labels.end());
    EXPECT_EQ(LANGUAGE()->GetSelectedFolder(), selected) << "the screens' folder is given back";

    // Healed, the next request replaces the list: the disease is gone from it.
    leopard->StringAt(DISEASE)->clear();
    UpdateObjectStatusMessages(leopard, 4);
    listed = MESSAGESYSTEM()->GetObjectMessageList(leopard->GetId());
    ASSERT_NE(listed, nullptr);
    for (const MessageSystem::tMessageLocal& message : *listed)
    {
        EXPECT_NE(message.label, L"disease");
    }
    EXPECT_EQ(log->Errors(L""), 0);
}
} // namespace bundledanimalstatus
