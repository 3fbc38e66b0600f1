// The weather renderer's fog on a real Direct3D device: the render states the fog amount, colour,
// switch and table mode write, what the ground viewer mirrors, and the rain-or-snow choice.
#include "DX9RendererFixture.h"

#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/WeatherSystemImpl.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace
{
class WeatherSystemImplTest : public DX9RendererTest
{
protected:
    // The weather system goes before the ground viewer its fog setters write to, and both go
    // before the device fixture closes. Deleting them also gives the next test fresh singletons,
    // so a locked fog or a changed temperature does not carry over.
    void TearDown() override
    {
        DeleteSingleton<CWeatherSystemImpl>();
        DeleteSingleton<GroundViewer>();
        DX9RendererTest::TearDown();
    }

    // A fatal assertion cannot be used in a function that returns a value, so a failed read is
    // only recorded and the caller goes on with whatever value holds, zero at the start.
    DWORD State(D3DRENDERSTATETYPE state) const
    {
        DWORD value = 0;
        EXPECT_EQ(Device()->GetRenderState(state, &value), D3D_OK);
        return value;
    }
    // Direct3D 9 keeps float render states as raw bits in a DWORD, so the bits are reinterpreted,
    // not converted: 0x3F800000 reads as 1.0.
    float FloatState(D3DRENDERSTATETYPE state) const { return std::bit_cast<float>(State(state)); }
};

TEST_F(WeatherSystemImplTest, FogAmountsBlendStartEndAndDensity)
{
    CWeatherSystemImpl* weather = WEATHERSYSTEM();
    ASSERT_TRUE(weather->InitializeDevice());
    EXPECT_TRUE(weather->m_deviceReady);
    EXPECT_EQ(State(D3DRS_FOGTABLEMODE), D3DFOG_EXP);
    struct Case
    {
        float amount;
        float start;
        float end;
        float density;
        bool enabled;
    };
    // The expected values are linear in the amount: start 20000 * (1 - a), end 40000 - 36000 * a,
    // density 0.001 * a. For 0.5 that gives 10000, 22000 and 0.0005. An amount of zero also turns
    // the fog off.
    const Case cases[] = {
        {0.0f, 20000.0f, 40000.0f, 0.0f, false},
        {1.0f, 0.0f, 4000.0f, 0.001f, true},
        {0.5f, 10000.0f, 22000.0f, 0.0005f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.amount);
        weather->SetFog(c.amount);
        EXPECT_FLOAT_EQ(FloatState(D3DRS_FOGSTART), c.start);
        EXPECT_FLOAT_EQ(FloatState(D3DRS_FOGEND), c.end);
        EXPECT_FLOAT_EQ(FloatState(D3DRS_FOGDENSITY), c.density);
        EXPECT_EQ(State(D3DRS_FOGENABLE) != 0, c.enabled);
        EXPECT_FLOAT_EQ(GROUNDVIEWER()->fogStart, c.start);
        EXPECT_FLOAT_EQ(GROUNDVIEWER()->fogEnd, c.end);
        // The ground's shaders fog with the device's density (the unscaled one fogged it whole).
        EXPECT_FLOAT_EQ(GROUNDVIEWER()->fogDensity, c.density);
        EXPECT_EQ(GROUNDVIEWER()->fogEnabled, c.enabled);
    }
    // A locked fog writes the stored amount, not the new one.
    weather->m_fogLocked = true;
    weather->SetFog(0.0f);
    // The last case left 0.5 stored, so the start stays at 10000; an accepted 0.0 would have moved
    // it to 20000.
    EXPECT_FLOAT_EQ(weather->m_fogAmount, 0.5f);
    EXPECT_FLOAT_EQ(FloatState(D3DRS_FOGSTART), 10000.0f);
}

TEST_F(WeatherSystemImplTest, FogColourAndTableModeReachTheDeviceAndTheGround)
{
    CWeatherSystemImpl* weather = WEATHERSYSTEM();
    ASSERT_TRUE(weather->InitializeDevice());
    weather->SetFogColor(NiColorA(1.0f, 0.5f, 0.25f, 1.0f));
    // Channels are cut to bytes, not rounded: 0.5 * 255 = 127.5 gives 7F and 0.25 * 255 = 63.75
    // gives 3F. Alpha is the top byte.
    EXPECT_EQ(State(D3DRS_FOGCOLOR), 0xFFFF7F3Fu);
    EXPECT_EQ(GROUNDVIEWER()->fogColor, NiColorA(1.0f, 0.5f, 0.25f, 1.0f));

    weather->SetFogTableMode(true);
    EXPECT_EQ(State(D3DRS_FOGTABLEMODE), D3DFOG_LINEAR);
    // The ground mirrors plain numbers: 35 is D3DRS_FOGTABLEMODE and 3 is D3DFOG_LINEAR; the 1
    // further down is D3DFOG_EXP.
    EXPECT_EQ(GROUNDVIEWER()->fogTableModeState, 35);
    EXPECT_EQ(GROUNDVIEWER()->fogTableMode, 3);
    weather->SetFogTableMode(false);
    EXPECT_EQ(State(D3DRS_FOGTABLEMODE), D3DFOG_EXP);
    EXPECT_EQ(GROUNDVIEWER()->fogTableMode, 1);

    // A renderer that is no longer current is not written to.
    NiRenderer::SetCurrent(nullptr);
    EXPECT_EQ(weather->GetDevice(), nullptr);
    weather->SetFogTableMode(true);
    // The device keeps the mode set before, while the ground viewer still takes the new one.
    EXPECT_EQ(State(D3DRS_FOGTABLEMODE), D3DFOG_EXP);
    EXPECT_EQ(GROUNDVIEWER()->fogTableMode, 3);
    EXPECT_FALSE(weather->InitializeDevice());
    EXPECT_FALSE(weather->m_deviceReady);
}

TEST_F(WeatherSystemImplTest, CrossingZeroDegreesSwitchesRainAndSnow)
{
    CWeatherSystemImpl* weather = WEATHERSYSTEM();
    // Before the device is ready the temperature is not taken.
    weather->SetTemperature(-8.0f);
    EXPECT_FLOAT_EQ(weather->m_Temperature, 20.0f);
    ASSERT_TRUE(weather->InitializeDevice());
    weather->m_precipitationOn = true;
    weather->ApplyPrecipitation();
    struct Case
    {
        float temperature;
        CWeatherSystemImpl::Precipitation shown;
    };
    // The order matters, as each case starts from the precipitation the previous one left: -3
    // stays with snow, and 0 coming from snow already counts as rain.
    const Case cases[] = {
        {2.0f, CWeatherSystemImpl::Precipitation::kRain},
        {-1.0f, CWeatherSystemImpl::Precipitation::kSnow},
        {-3.0f, CWeatherSystemImpl::Precipitation::kSnow},
        {0.0f, CWeatherSystemImpl::Precipitation::kRain},
    };
    for (const Case& c : cases)
    {
        weather->SetTemperature(c.temperature);
        EXPECT_EQ(weather->m_activePrecipitation, c.shown) << c.temperature;
    }
    weather->m_precipitationOn = false;
    // Changing the flag alone is not enough here; the active kind is chosen again by this call.
    weather->ApplyPrecipitation();
    EXPECT_EQ(weather->m_activePrecipitation, CWeatherSystemImpl::Precipitation::kNone);
}
} // namespace
