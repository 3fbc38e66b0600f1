// The bundled tiger beside a pond of the free-play park, run headless with the game's AI systems
// started as in a run: in a heat wave beyond what it bears its felt heat climbs, its scans list
// and rate the pond's water cells, and it walks into the water to cool off (not for a swim: its
// needs are met), where the water takes its heat away again. No error line is written.
#include "BundledAIParkFixture.h"

#include "base/GameObject/FindValue.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/system/GraphicSystemData.h"
#include "base/terrain/GroundGrid.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace bundledanimalcooling
{
// The pond: ground dug 150 below the level's water height of 0 in a round of three cells' radius
// east of the park's middle; the tiger waits on the dry ground west of it.
constexpr float kPondOffset = 1000.0f;
constexpr float kPondRadius = 600.0f;
constexpr float kPondFloor = -150.0f;
constexpr float kTigerOffset = -200.0f;
constexpr std::int32_t kWaterCellKind = 5;

bool DigPond(std::string&)
{
    TerrainImpl* terrain = TERRAIN();
    const std::int32_t n = terrain->GetNumGridPoints();
    const float size = terrain->GetTerrainSize();
    const float cell = size / static_cast<float>(n - 1);
    const float middle = size * 0.5f;
    GroundGrid& grid = terrain->GetGroundGrid();
    for (std::int32_t r = 0; r < n; ++r)
    {
        for (std::int32_t c = 0; c < n; ++c)
        {
            const float dx = static_cast<float>(c) * cell - (middle + kPondOffset);
            const float dy = static_cast<float>(r) * cell - middle;
            if (dx * dx + dy * dy < kPondRadius * kPondRadius)
            {
                grid.Heights()[c + r * n] = kPondFloor / size;
            }
        }
    }
    grid.UpdateHeightRange();
    // The level carries its water height, which its load gives the terrain.
    GRAPHICSYSTEMDATA()->current.waterHeight = 0.0f;
    return true;
}

class BundledAnimalCooling : public BundledAIPark
{
protected:
    // The park without its duck pond. Before the tiger feels the heat it takes a random roam, and
    // which roam follows from its object id (its cell lists refresh on the ticks its id picks, and
    // the draws fall in that order): with the pond's object ahead of it the tiger's id moves on by
    // one, and its roam leads some 1,000 units north, still walking when this wait ends. Other
    // roams take it out of the pond's reach altogether; this park's is a short one.
    bool BuildLevel(std::string& text, std::string& error) override
    {
        FreePlayLayout layout;
        layout.duckPond = false;
        return BuildFurnishedParkLevelText(testsupport::BundledDataPath(), layout, L"pond.loc", &DigPond, text, error);
    }
    // Water is drawn, as on a device that can: the terrain then takes the level's water height.
    void BeforeLoad() override
    {
        TerrainImpl* terrain = TERRAIN();
        terrain->m_WaterEnabled = true;
        terrain->m_WaterSimulationFailed = false;
    }

    // The listed water cells rated above 0.
    int RatedWaterCells() const
    {
        const auto* ratings = FindValue<VariableMap::FloatList>(*tiger, LISTSWIMWATERVALUE);
        return ratings ? static_cast<int>(std::count_if(ratings->begin(), ratings->end(),
                                                        [](float rating) { return rating > 0.0f; }))
                       : 0;
    }

    // Whether the tiger is on its way to a cell of water (the cells share one object).
    bool HeadsForWater() const
    {
        const GameObjectPtr& water = COLLISIONSYSTEM()->GetEnvironmentObject(kWaterCellKind);
        const std::uint32_t* interactor = FindValue<VariableMap::ULong>(*tiger, INTERACTORID);
        return water && interactor && *interactor == water->GetId();
    }

    float WaterDepthUnderTiger() const
    {
        const Vec3f at = *tiger->Vec3At(TRANSLATION);
        return TERRAIN()->GetWaterDepthAt(at.x, at.y);
    }

    GameObjectPtr tiger;
};

TEST_F(BundledAnimalCooling, InAHeatWaveTheHotTigerWalksIntoThePondAndCoolsOff)
{
    log->Clear();
    const float middle = TERRAIN()->GetTerrainSize() * 0.5f;
    EXPECT_EQ(TERRAIN()->GetWaterLevel(), 0.0f) << "the level's water height was not taken";
    ASSERT_GT(TERRAIN()->GetWaterDepthAt(middle + kPondOffset, middle), 100.0f) << "the pond holds no water";
    // A heat wave well above the tiger's 35 degrees.
    ASSERT_NO_FATAL_FAILURE(StartHeatWave(50.0f, 55.0f, 53.0f));
    tiger = Create(L"tiger", L"animal\\cats", kTigerOffset, 0.0f);
    ASSERT_TRUE(tiger);
    NavigationController::SetGravityMode(tiger, true);
    for (const NeedCode need : *tiger->NeedCodeListAt(NEEDLIST))
    {
        Satisfaction(tiger, need) = 1.0f;
    }

    // Too warm, not too cold: the felt heat climbs while its scans list and rate the pond.
    ASSERT_TRUE(RunUntilTrue([&] { return *tiger->FloatAt(HEAT) > 0.0f && RatedWaterCells() > 0; }, 600))
        << "HEAT " << *tiger->FloatAt(HEAT) << ", water cells rated " << RatedWaterCells();
    EXPECT_FALSE(*tiger->BoolAt(LOWTEMPERATURE));

    // Hot, it heads for a cell of the pond to stand there, not to swim (that would start with the
    // swim's own action).
    ASSERT_TRUE(RunUntilTrue([&] { return HeadsForWater(); }, 600))
        << "the hot tiger never seeks the water; it is " << middle + kPondOffset - tiger->Vec3At(TRANSLATION)->x
        << " west of the pond's middle with " << RatedWaterCells() << " water cells rated";
    EXPECT_EQ(NavigationController::GetTargetAnim(tiger), kAnimStand);
    EXPECT_GT(*tiger->FloatAt(HEAT), 0.0f);

    // It walks into the water, which takes its heat away.
    ASSERT_TRUE(RunUntilTrue([&] { return WaterDepthUnderTiger() > 0.0f; }, 1500))
        << "the tiger never reaches the water; it is " << middle + kPondOffset - tiger->Vec3At(TRANSLATION)->x
        << " west of the pond's middle";
    EXPECT_TRUE(RunUntilTrue([&] { return *tiger->FloatAt(HEAT) == 0.0f; }, 100)) << "the water takes none of its heat";
    EXPECT_EQ(log->Errors(L""), 0);
}
} // namespace bundledanimalcooling
