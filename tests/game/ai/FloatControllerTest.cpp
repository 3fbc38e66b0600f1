// The floating objects' controller: the sine table for any phase, the rocking of long and square
// floats in calm and windy weather, and sinking onto dry ground.
#include "NavigationFixture.h"

#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "game/ai/FloatController.h"
#include "game/ai/NavigationController.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace floatcases
{
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;

class FloatControllerTest : public NavigationFixture
{
protected:
    void TearDown() override
    {
        AITIME()->m_Count = 0;
        TERRAIN()->m_WaterEnabled = false;
        TERRAIN()->m_WaterLevel = -10000.0f;
        NavigationFixture::TearDown();
    }
    // Water 40 over the flat ground at 0.
    void Flood()
    {
        TERRAIN()->m_WaterEnabled = true;
        TERRAIN()->m_WaterLevel = 40.0f;
    }
    FloatController floating;
};

TEST_F(FloatControllerTest, SineAtWrapsEitherSignInTwoDegreeSteps)
{
    EXPECT_FLOAT_EQ(floating.SineAt(-0.1f), floating.SineAt(kTwoPi - 0.1f));
    EXPECT_FLOAT_EQ(floating.SineAt(kTwoPi), floating.SineAt(0.0f));
    EXPECT_FLOAT_EQ(floating.SineAt(0.0f), 0.0f);
    EXPECT_NEAR(floating.SineAt(kPi / 2.0f), 1.0f, 1e-6f);
    // 3 degrees falls into the 2-degree step.
    EXPECT_FLOAT_EQ(floating.SineAt(3.0f * kPi / 180.0f), std::sin(2.0f * kPi / 180.0f));
    // A hugely negative phase (a negative frequency) ends, and so does one off the numbers.
    const float far = floating.SineAt(-1.0e12f);
    EXPECT_TRUE(far >= -1.0f && far <= 1.0f);
    EXPECT_EQ(floating.SineAt(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(floating.SineAt(std::numeric_limits<float>::infinity()), 0.0f);
}

TEST_F(FloatControllerTest, SwingByFootprintAndWind)
{
    GameObjectPtr raft = MakeThing(30, 300.0f, 300.0f, 0.0f, Vec3f(40.0f, 10.0f, 5.0f));
    float tiltY = 7.0f;
    float tiltX = 7.0f;
    // Without MAXTILT and SWINGAMPLITUDE nothing swings and the tilts stay.
    EXPECT_EQ(floating.ComputeSwing(raft, tiltY, tiltX), 0.0f);
    EXPECT_EQ(tiltY, 7.0f);
    EXPECT_FLOAT_EQ(floating.MaxTilt(raft), 0.07f);

    raft->AddFloat("maxtilt", 10.0f);
    raft->AddFloat("swingamplitude", 4.0f);
    raft->AddFloat("swingfrequence", 0.5f);
    raft->AddVec3("standspace", Vec3f(4.0f, 1.0f, 0.0f));
    AITIME()->m_Count = 37;
    const double tick = EVENTSYSTEM()->GetTickInterval();
    const double phase = tick * 37.0 * 2.0 * std::numbers::pi * 0.5;
    const double offset = 30.0;
    const auto sine = [this](double angle)
    { return floating.SineAt(static_cast<float>(std::fmod(angle, 2.0 * std::numbers::pi))); };
    const float limit = 10.0f * kPi / 180.0f;
    for (const float wind : {0.0f, 1.0f})
    {
        AIWEATHERSYSTEM()->m_WindStrength = wind;
        const float bob = floating.ComputeSwing(raft, tiltY, tiltX);
        const float scaled = (wind + 1.0f) * 0.5f * limit;
        // Long in x: full rocking about x, a quarter about y at a quarter of the phase speed.
        EXPECT_NEAR(tiltX, scaled * sine(phase + offset), 1e-6f) << wind;
        EXPECT_NEAR(tiltY, 0.25f * scaled * sine(0.25 * phase + offset), 1e-6f) << wind;
        EXPECT_NEAR(bob, (sine(offset + phase) - 0.5f) * 4.0f, 1e-5f);
    }
    // A square footprint rocks the same about both axes.
    *raft->Vec3At(STANDSPACE) = Vec3f(2.0f, 2.0f, 0.0f);
    floating.ComputeSwing(raft, tiltY, tiltX);
    EXPECT_FLOAT_EQ(tiltX, tiltY);
}

TEST_F(FloatControllerTest, AFloatOnWaterRidesTheSurface)
{
    Flood();
    GameObjectPtr raft = MakeThing(30, 300.0f, 300.0f, 0.0f, Vec3f(40.0f, 10.0f, 5.0f));
    raft->AddFloat("swimdepth", 5.0f);
    *raft->Vec3At(ROTATION) = Vec3f(0.3f, 0.2f, 1.0f);
    // Without MAXTILT and SWINGAMPLITUDE: flat, exactly at the swim height.
    floating.UpdateObject(raft);
    EXPECT_FLOAT_EQ(raft->Vec3At(TRANSLATION)->z, 35.0f);
    EXPECT_EQ(*raft->Vec3At(ROTATION), Vec3f(0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(raft->boundingCentre.z, 40.0f);

    // With them it bobs about the swim height and rocks by the swing, each tilt on its axis.
    raft->AddFloat("maxtilt", 10.0f);
    raft->AddFloat("swingamplitude", 4.0f);
    raft->AddVec3("standspace", Vec3f(4.0f, 1.0f, 0.0f));
    AIWEATHERSYSTEM()->m_WindStrength = 1.0f;
    AITIME()->m_Count = 37;
    float tiltY = 0.0f;
    float tiltX = 0.0f;
    const float bob = floating.ComputeSwing(raft, tiltY, tiltX);
    ASSERT_NE(tiltX, tiltY);
    floating.UpdateObject(raft);
    EXPECT_FLOAT_EQ(raft->Vec3At(TRANSLATION)->z, 35.0f + bob);
    EXPECT_FLOAT_EQ(raft->Vec3At(ROTATION)->x, tiltX);
    EXPECT_FLOAT_EQ(raft->Vec3At(ROTATION)->y, tiltY);
}

// A floating actor in the water takes the swing's tilts at once in the ground pass.
TEST_F(FloatControllerTest, TheGroundPassRocksAFloatingActorByTheSwing)
{
    Flood();
    GameObjectPtr actor = MakeActor(10, 300.0f, 300.0f);
    actor->AddFloat("swimdepth", 5.0f);
    actor->AddFloat("maxtilt", 30.0f);
    actor->AddVec3("standspace", Vec3f(4.0f, 1.0f, 0.0f));
    actor->Vec3At(TRANSLATION)->z = 35.0f;
    AIWEATHERSYSTEM()->m_WindStrength = 1.0f;
    AITIME()->m_Count = 37;
    auto* registered = new FloatController();
    AISYSTEM()->RegisterController("float", registered, 0);
    float tiltY = 0.0f;
    float tiltX = 0.0f;
    registered->ComputeSwing(actor, tiltY, tiltX);
    ASSERT_NE(tiltX, tiltY);
    std::int32_t next = 110;
    NavigationController::FollowGround(actor, next, 1);
    EXPECT_FLOAT_EQ(actor->Vec3At(ROTATION)->x, tiltX);
    EXPECT_FLOAT_EQ(actor->Vec3At(ROTATION)->y, tiltY);
}

TEST_F(FloatControllerTest, AFloatOnDryGroundSinksSevenPerUpdate)
{
    GameObjectPtr raft = MakeThing(30, 300.0f, 300.0f, 0.0f, Vec3f(40.0f, 10.0f, 5.0f));
    raft->Vec3At(TRANSLATION)->z = 20.0f;
    *raft->Vec3At(ROTATION) = Vec3f(0.1f, 6.2f, 0.0f);
    for (const float expected : {13.0f, 6.0f, 0.0f, 0.0f})
    {
        floating.UpdateObject(raft);
        EXPECT_FLOAT_EQ(raft->Vec3At(TRANSLATION)->z, expected);
        EXPECT_FLOAT_EQ(raft->boundingCentre.z, expected + 5.0f);
    }
    // Resting on the flat ground it lies flat.
    EXPECT_EQ(raft->Vec3At(ROTATION)->x, 0.0f);
    EXPECT_EQ(raft->Vec3At(ROTATION)->y, 0.0f);
}

TEST_F(FloatControllerTest, SinkingSettlesTheTiltTheShorterWayRound)
{
    GameObjectPtr raft = MakeThing(30, 300.0f, 300.0f, 0.0f, Vec3f(40.0f, 10.0f, 5.0f));
    raft->Vec3At(TRANSLATION)->z = 100.0f;
    *raft->Vec3At(ROTATION) = Vec3f(0.1f, 6.2f, 0.0f);
    floating.UpdateObject(raft);
    // x steps down by 0.07 to within 0.04 of the ground's 0 and takes it; y steps up towards
    // 2 pi, passes it (wrapped) and comes back.
    EXPECT_EQ(raft->Vec3At(ROTATION)->x, 0.0f);
    EXPECT_NEAR(raft->Vec3At(ROTATION)->y, 6.27f, 1e-4f);
    floating.UpdateObject(raft);
    EXPECT_NEAR(raft->Vec3At(ROTATION)->y, 6.34f - kTwoPi, 1e-4f);
    floating.UpdateObject(raft);
    EXPECT_EQ(raft->Vec3At(ROTATION)->y, 0.0f);
}
} // namespace floatcases
