// The bundled park run headless: guests, lions and a keeper of the bundled types walk between
// places of the free-play park for 2,000 AI steps, driven by the AI hub from frames of uneven
// length. They walk, turn and stop at their targets; two runs from the same level end with the
// same places, headings and animations of every actor, also when the second run replays the
// first's event recording at another tick interval; and with debug lines on, none is written.
#include "BundledLevel.h"
#include "LogLines.h"
#include "MinimalApplication.h"
#include "TempFolder.h"

#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AIController.h"
#include "base/ai/AIStartSteps.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/ai/CollisionSystemImpl.h"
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

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace parkwalk
{
constexpr std::int64_t kSteps = 2000;
// The seed the framework's start gives the program's generator.
constexpr std::uint32_t kProgramSeed = 1337;

std::uint32_t StillClock()
{
    return 5000;
}

struct Walker
{
    GameObjectPtr object;
    std::size_t nextTarget = 0;
    int arrivals = 0;
};

struct RunResult
{
    std::uint64_t hash = 0;
    std::int64_t steps = 0;
    int arrivals = 0;
    int turned = 0;
    std::size_t loadDebugLines = 0;
    std::size_t debugLines = 0;
    std::size_t errorLines = 0;
};

// The decisions of the first pass, as the actors' own controllers take them: a walker that
// reached its target is sent on to the next place.
class WalkDecider : public AIController
{
public:
    explicit WalkDecider(std::vector<Walker>& walkers) : m_walkers(walkers) {}
    void UpdateObject(const GameObjectPtr& object) override;

private:
    std::vector<Walker>& m_walkers;
};

class BundledParkWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(BuildFreePlayLevelText(testsupport::BundledDataPath(), FreePlayLayout{}, levelText, error))
            << error;
    }

    // One run from the level: the hub started first (as the game starts it), the level loaded,
    // the actors placed; then frames until kSteps AI steps passed. A record file name records
    // the event system's ticks, a replay file name plays them back over frames of another length.
    RunResult Run(const std::wstring& recordTo, const std::wstring& replayFrom)
    {
        RunResult result;
        // Both random sequences start where a started program's do: the park's own actors (the
        // enclosure's lion and keeper) draw from them, and left alone the framework's generator is
        // seeded from the system's entropy, so that two runs would part at their first draw.
        MTRAND()->Seed(kProgramSeed);
        win32::srand(1);
        std::optional<LogLines> log(std::in_place, folder.ProgramPath() + L"\\log\\");
        AppGameObjectHooks layer;
        AddAppAIObjectLayerHooks(layer);
        EXPECT_TRUE(testsupport::StartBundledPark(index, layer));
        // The game's start-up steps of the collision system (its shape ladder and search budget)
        // and of the AI system (the object scan the bundled animals use).
        {
            MinimalApplication application;
            EXPECT_TRUE(StartCollisionSystem(application));
            EXPECT_TRUE(StartAISystem(application));
        }
        AppAI* hub = APPAI();
        EXPECT_TRUE(hub->Initialize());
        hub->SetMillisecondClock(&StillClock);
        EXPECT_TRUE(testsupport::LoadLevelText(levelText));

        std::vector<Walker> walkers = PlaceWalkers();
        EXPECT_EQ(walkers.size(), 9u);
        AISYSTEM()->RegisterController("walkdecider", new WalkDecider(walkers), 0);
        for (const Walker& walker : walkers)
        {
            AISYSTEM()->AddObjectToController("walkdecider", walker.object);
        }
        if (!recordTo.empty())
        {
            EXPECT_TRUE(EVENTSYSTEM()->OpenRecordFile(recordTo));
        }
        const bool replaying = !replayFrom.empty();
        if (replaying)
        {
            EXPECT_TRUE(EVENTSYSTEM()->OpenReplayFile(replayFrom));
        }
        // The load's own lines (the store's start-up, the level's objects, the ground surfaces' and
        // the environment's pseudo objects) are counted apart from the walk's.
        result.loadDebugLines = static_cast<std::size_t>(log->Debug(L""));
        log->Clear();
        const std::int64_t start = AITIME()->m_Count;
        float time = 0.0f;
        std::vector<float> headings;
        for (const Walker& walker : walkers)
        {
            headings.push_back(walker.object->Vec3At(ROTATION)->z);
        }
        for (int frame = 0; AITIME()->m_Count - start < kSteps && frame < 20 * kSteps; ++frame)
        {
            // A replay's frames are even and longer: its ticks come from the record all the same.
            time += replaying ? 0.03f : 0.016f + 0.008f * static_cast<float>(frame % 4);
            EVENTSYSTEM()->Update(time);
            hub->TickFromFrame();
        }
        result.steps = AITIME()->m_Count - start;
        for (std::size_t i = 0; i < walkers.size(); ++i)
        {
            result.arrivals += walkers[i].arrivals;
            result.turned += walkers[i].object->Vec3At(ROTATION)->z != headings[i] ? 1 : 0;
        }
        result.hash = HashActors();
        result.debugLines = static_cast<std::size_t>(log->Debug(L""));
        result.errorLines = static_cast<std::size_t>(log->Errors(L""));

        log.reset();
        walkers.clear();
        testsupport::StopBundledPark();
        return result;
    }

    // Six guests, two lions and a keeper around the sandy clearing in the park's middle.
    std::vector<Walker> PlaceWalkers()
    {
        struct Placement
        {
            const wchar_t* name;
            const wchar_t* folder;
            float dx;
            float dy;
        };
        const Placement placements[] = {
            {L"visitor", L"visitor", -1200.0f, -800.0f}, {L"visitor", L"visitor", 900.0f, -1100.0f},
            {L"visitor", L"visitor", 1400.0f, 600.0f},   {L"visitor", L"visitor", -600.0f, 1300.0f},
            {L"visitor", L"visitor", 0.0f, -1500.0f},    {L"visitor", L"visitor", -1500.0f, 200.0f},
            {L"lion", L"animal", 2500.0f, 2500.0f},      {L"lion", L"animal", -2500.0f, 2400.0f},
            {L"keeper", L"staff", 300.0f, 300.0f},
        };
        const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
        std::vector<Walker> walkers;
        std::size_t target = 0;
        for (const Placement& p : placements)
        {
            GameObjectPtr object;
            AppGameObject::CreateObject(object, p.name, p.folder, NiPoint3(middle + p.dx, middle + p.dy, 0.0f), 0.0f,
                                        true, 0, 0, 0);
            EXPECT_TRUE(object) << std::string(p.name, p.name + std::wcslen(p.name));
            if (!object)
            {
                continue;
            }
            Walker walker{object, target++ % kTargets, 0};
            SendToNextTarget(walker);
            walkers.push_back(walker);
        }
        return walkers;
    }

public:
    static constexpr std::size_t kTargets = 5;

    static void SendToNextTarget(Walker& walker)
    {
        static constexpr float kPlaces[kTargets][2] = {
            {-900.0f, -900.0f}, {900.0f, -800.0f}, {800.0f, 900.0f}, {-900.0f, 800.0f}, {0.0f, 0.0f}};
        const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
        const float* place = kPlaces[walker.nextTarget];
        walker.nextTarget = (walker.nextTarget + 1) % kTargets;
        const PathPosition position = COLLISIONSYSTEM()->MeshPositionAtFloat(middle + place[0], middle + place[1]);
        NavigationController::GoToPosition(walker.object, position, -1.0f, 110, false);
    }

protected:
    // FNV-1a over POSITION, FINEPOSX, FINEPOSY, TRANSLATION, ROTATION and ANIMATION of every actor,
    // in id order.
    static std::uint64_t HashActors()
    {
        std::uint64_t hash = 1469598103934665603ull;
        const auto mix = [&hash](const void* data, std::size_t size)
        {
            const auto* bytes = static_cast<const unsigned char*>(data);
            for (std::size_t i = 0; i < size; ++i)
            {
                hash = (hash ^ bytes[i]) * 1099511628211ull;
            }
        };
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
        {
            if (!object->TestBool(ACTOR))
            {
                continue;
            }
            mix(&id, sizeof id);
            const PathPosition position = *object->PositionAt(POSITION);
            mix(&position.x, sizeof position.x);
            mix(&position.y, sizeof position.y);
            mix(&position.cell, sizeof position.cell);
            mix(object->FloatAt(FINEPOSX), sizeof(float));
            mix(object->FloatAt(FINEPOSY), sizeof(float));
            const Vec3f translation = *object->Vec3At(TRANSLATION);
            const Vec3f rotation = *object->Vec3At(ROTATION);
            mix(&translation, sizeof translation);
            mix(&rotation, sizeof rotation);
            mix(object->AnimCodeAt(ANIMATION), sizeof(AnimCode));
        }
        return hash;
    }

    testsupport::TempFolder folder;
    FolderFileIndex index{win32::ToProgramPath(testsupport::BundledDataPath().string())};
    std::string levelText;
};

void WalkDecider::UpdateObject(const GameObjectPtr& object)
{
    for (Walker& walker : m_walkers)
    {
        if (walker.object == object && NavigationController::HasReachedTarget(object))
        {
            ++walker.arrivals;
            BundledParkWalk::SendToNextTarget(walker);
        }
    }
}

TEST_F(BundledParkWalk, TwoRunsAndAReplayOf2000StepsEndAlikeWithoutADebugLine)
{
    const std::wstring record = folder.ProgramPath() + L"\\walk.rec";
    const RunResult first = Run(record, L"");
    ASSERT_EQ(first.steps, kSteps);
    // They walked: targets were reached and headings changed.
    EXPECT_GT(first.arrivals, 0);
    EXPECT_GT(first.turned, 0);
    EXPECT_EQ(first.loadDebugLines, 0u);
    EXPECT_EQ(first.debugLines, 0u);
    EXPECT_EQ(first.errorLines, 0u);

    const RunResult again = Run(L"", L"");
    EXPECT_EQ(again.steps, kSteps);
    EXPECT_EQ(again.hash, first.hash);
    EXPECT_EQ(again.arrivals, first.arrivals);

    const RunResult replay = Run(L"", record);
    EXPECT_EQ(replay.steps, kSteps);
    EXPECT_EQ(replay.hash, first.hash);
    EXPECT_EQ(replay.debugLines, 0u);
}
} // namespace parkwalk
