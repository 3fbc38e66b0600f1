// A park whose gate stands at the end of a gravel way, headless with the game's systems started
// as in a run: every newcomer appears on the gate's spot, where the ones before it may still
// stand. A visitor whose place others' shapes cover can start no straight walk along the way, so
// without stepping aside first the whole crowd stood at the gate for good.
#include "BundledLevel.h"
#include "BundledVisitorParkStart.h"
#include "LogLines.h"
#include "MinimalApplication.h"
#include "TempFolder.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AIStartSteps.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/CDateImpl.h"
#include "base/utils/FolderFileIndex.h"
#include "base/utils/MTRand.h"
#include "game/ai/AppAI.h"
#include "game/ai/AppAIHooks.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Statistic.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"
#include "platform/win32/PathResolver.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace visitorgate
{
std::uint32_t GateClock()
{
    return 5000;
}

// A way of two cells' width from the middle to 2000 units south of it, its free gate at the end.
bool LayGateAndWay(std::string& problems)
{
    const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
    if (!PaintLevelSurface(L"pathgravel", middle - 200.0f, middle - 2000.0f, middle + 200.0f, middle))
    {
        problems += "no gravel way surface\n";
        return false;
    }
    const GameObjectPtr gate = PlaceLevelObject(L"entrance", L"special", middle, middle - 2000.0f, 0.0f, problems);
    if (!gate)
    {
        return false;
    }
    *gate->BoolAt(ACTIVE) = true;
    *gate->LongAt(FEE) = 0;
    return true;
}

class BundledVisitorGate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FreePlayLayout layout;
        layout.numTiles = 2;
        layout.exteriorWidth = 2;
        layout.railRide = false;
        std::string error;
        ASSERT_TRUE(BuildFurnishedParkLevelText(testsupport::BundledDataPath(), layout, L"gate.loc", &LayGateAndWay,
                                                levelText, error))
            << error;
        log.emplace(folder.ProgramPath() + L"\\log\\");
        ASSERT_TRUE(StartBundledVisitorPark(index, application, hub, &GateClock, levelText));
        GLOBALDATE()->m_TicksPerDay = 100000;
        // The day's evaluation starts the park's default campaign.
        STATISTIC()->Reset();
        STATISTIC()->EvaluateMonth();
        MTRAND()->Seed(117);
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
        {
            if (object->GetName() == L"entrance")
            {
                gate = object;
            }
        }
        ASSERT_TRUE(gate);
    }
    void TearDown() override
    {
        log.reset();
        gate = GameObjectPtr();
        GAMEOBJECTMANAGER()->Clear();
        SetBaseApplication(nullptr);
        application.reset();
        EconomyHooks::Reset();
        testsupport::StopBundledPark();
    }

    testsupport::TempFolder folder;
    std::optional<LogLines> log;
    std::optional<MinimalApplication> application;
    FolderFileIndex index{win32::ToProgramPath(testsupport::BundledDataPath().string())};
    std::string levelText;
    AppAI* hub = nullptr;
    GameObjectPtr gate;
};

TEST_F(BundledVisitorGate, NewcomersOnTheGatesSpotStepAsideAndWalkOffAlongTheWay)
{
    // One newcomer every tenth tick, from the first: they keep arriving on the spot of the ones
    // before them.
    for (int tick = 0; tick < 600; ++tick)
    {
        hub->Tick();
    }
    const Vec3f at = *gate->Vec3At(TRANSLATION);
    std::size_t visitors = 0;
    std::size_t onTheSpot = 0;
    std::size_t wentOff = 0;
    for (const auto& [id, visitor] : GAMEOBJECTMANAGER()->GetFlaggedObjects(VISITOR))
    {
        ++visitors;
        const Vec3f here = *visitor->Vec3At(TRANSLATION);
        const float distance = std::hypot(here.x - at.x, here.y - at.y);
        onTheSpot += distance < 1.0f ? 1 : 0;
        wentOff += distance > 300.0f ? 1 : 0;
    }
    ASSERT_GE(visitors, 10u);
    // Only the latest arrivals can still stand where they came in; the rest left the gate.
    EXPECT_LE(onTheSpot, 2u) << visitors << " visitors";
    EXPECT_GE(wentOff, visitors / 2) << visitors << " visitors";
    EXPECT_EQ(log->Errors(L""), 0);
}
} // namespace visitorgate
