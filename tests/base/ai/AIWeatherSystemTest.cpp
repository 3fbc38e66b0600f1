// The weather simulation's steps: the seasonal cycle, how far one step moves the weather and the
// temperature, fog, wind, rain, snow and the rain sound, thunderstorms from the program's C
// generator, the choice of weather periods, and the start-up step.
#include "AIFixture.h"
#include "FakeAudioDevice.h"
#include "FixtureTerrain.h"
#include "MinimalApplication.h"

#include "base/ai/AIWeatherStartSteps.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/audio/AudioSystem.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/environment/WeatherSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "platform/win32/RandomNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
class AIWeatherSystemTest : public AIFixture
{
protected:
    void SetUp() override
    {
        AIFixture::SetUp();
        GLOBALDATE()->m_TicksPerDay = 500;
        CAIWeatherSystemImpl::s_StormActive = false;
        CAIWeatherSystemImpl::s_BoltShown = false;
        CAIWeatherSystemImpl::s_AggressiveThunder = false;
        weather = AIWEATHERSYSTEM();
    }

    void TearDown() override
    {
        CAIWeatherSystemImpl::s_StormActive = false;
        CAIWeatherSystemImpl::s_BoltShown = false;
        CAIWeatherSystemImpl::s_AggressiveThunder = false;
        win32::srand(1);
        AIFixture::TearDown();
    }

    // Pins the seasonal target to one badness.
    void PinWeather(float value)
    {
        weather->m_Options[kWeatherMinWeather] = value;
        weather->m_Options[kWeatherMaxWeather] = value;
    }

    CAIWeatherSystemImpl* weather = nullptr;
};

TEST_F(AIWeatherSystemTest, SeasonalWeatherFollowsTheCycleOfTheRainFrequency)
{
    struct Case
    {
        std::int32_t rainFrequency;
        float yearFraction;
        float expected;
    };
    // y = (sin(n 2π F − π/2) + 1) / 2, target = y^p between "minweather" 0 and "maxweather" 1.
    const Case cases[] = {
        {4, 0.0f, 0.0f},                         // trough of 36 cycles a year
        {4, 1.0f / 72.0f, 1.0f},                 // half a cycle: the peak
        {4, 1.0f / 144.0f, 0.5f},                // a quarter: y = 0.5, p = 1
        {2, 1.0f / 48.0f, 0.0078125f},           // 12 a year, p = 7: 0.5^7
        {99, 1.0f / 48.0f, 0.0078125f},          // an unknown frequency takes the default cycle
        {0, 1.0f / 8.0f, 1.0f},                  // 4 a year: the peak at an eighth
        {3, 1.0f / 96.0f, std::pow(0.5f, 1.7f)}, // 24 a year, p = 1.7
    };
    weather->m_Options[kWeatherMinWeather] = 0.0f;
    weather->m_Options[kWeatherMaxWeather] = 1.0f;
    for (const Case& c : cases)
    {
        weather->m_RainFrequency = c.rainFrequency;
        EXPECT_NEAR(weather->ComputeSeasonalWeather(c.yearFraction), c.expected, 1e-5f)
            << "frequency " << c.rainFrequency << " at " << c.yearFraction;
    }
    // Between other bounds the target is the same blend.
    weather->m_RainFrequency = 4;
    weather->m_Options[kWeatherMinWeather] = 0.2f;
    weather->m_Options[kWeatherMaxWeather] = 0.6f;
    EXPECT_NEAR(weather->ComputeSeasonalWeather(1.0f / 144.0f), 0.4f, 1e-5f);
}

TEST_F(AIWeatherSystemTest, OneWeatherStepMovesTheBadnessByAFifthOfADaysLimit)
{
    // 100 ticks of a 500-tick day: 0.2 per step, so from 0 to 1 takes five steps (500 ticks).
    PinWeather(1.0f);
    weather->m_Weather = 0.0f;
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f};
    for (const float value : expected)
    {
        AITIME()->m_Count += 100;
        weather->UpdateWeather();
        EXPECT_NEAR(weather->m_Weather, value, 1e-5f);
    }
    // Downwards it never passes the target either, at half the limit.
    weather->m_MaxWeatherChangePerDay = 0.5f;
    PinWeather(0.75f);
    weather->UpdateWeather();
    EXPECT_NEAR(weather->m_Weather, 0.9f, 1e-5f);
    weather->UpdateWeather();
    weather->UpdateWeather();
    EXPECT_FLOAT_EQ(weather->m_Weather, 0.75f);
}

TEST_F(AIWeatherSystemTest, TheTemperatureFallsOneDaysStepAtATimeAndStopsAtItsTarget)
{
    weather->m_Options[kWeatherMinTemp] = 10.0f;
    weather->m_Options[kWeatherMaxTemp] = 10.0f;
    weather->m_Temperature = 20.0f;
    weather->m_MaxTemperatureChangePerDay = 3.0f;
    const float expected[] = {17.0f, 14.0f, 11.0f, 10.0f, 10.0f};
    for (const float value : expected)
    {
        weather->UpdateTemperature();
        EXPECT_FLOAT_EQ(weather->m_Temperature, value);
        EXPECT_FLOAT_EQ(weather->m_TargetTemperature, 10.0f);
    }
    // A step every 100 ticks moves a fifth of the day's limit, not nothing.
    weather->m_TemperatureInterval = 100;
    weather->m_Options[kWeatherMinTemp] = 0.0f;
    weather->m_Options[kWeatherMaxTemp] = 0.0f;
    weather->UpdateTemperature();
    EXPECT_FLOAT_EQ(weather->m_Temperature, 9.4f);
}

TEST_F(AIWeatherSystemTest, FogRainSnowAndTheRainSoundFollowBadnessAndTemperature)
{
    struct Case
    {
        float badness;
        float temperature;
        float rain;
        bool precipitation;
        bool rainSound;
        float fog;
        float snowChange;
    };
    // minfog 0.1, maxfog 0.5: fog = (1 − w/2) 0.1 + w/2 0.5; below 0 degrees it grows by
    // 1 + 4 (w − 0.75). Snow moves by meldspeed 0.01 × 2 s: it melts above 0 degrees and
    // grows below while it precipitates.
    const Case cases[] = {
        {0.8f, 5.0f, 0.8f, true, true, 0.26f, -0.02f},    {0.9f, -1.0f, 0.9f, true, false, 0.28f * 1.6f, 0.02f},
        {0.5f, 5.0f, 0.0f, false, false, 0.2f, -0.02f},   {0.5f, -1.0f, 0.0f, false, false, 0.2f, 0.0f},
        {0.75f, 5.0f, 0.0f, false, false, 0.25f, -0.02f},
    };
    weather->m_Options[kWeatherMinFog] = 0.1f;
    weather->m_Options[kWeatherMaxFog] = 0.5f;
    testsupport::FakeAudio sounds;
    AudioSystem* audio = &sounds.Audio();
    const std::uint32_t rainHandle = audio->GetEventSound(kEventSoundRain)->handle;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "badness " << c.badness << ", temperature " << c.temperature);
        PinWeather(c.badness);
        weather->m_Weather = c.badness;
        weather->m_Temperature = c.temperature;
        weather->m_SnowFactor = 0.5f;
        AITIME()->m_Count = weather->m_LastWeatherCount + 100;
        weather->UpdateWeather();
        EXPECT_FLOAT_EQ(weather->m_Rain, c.rain);
        EXPECT_EQ(WEATHERSYSTEM()->m_precipitationOn, c.precipitation);
        EXPECT_EQ(audio->IsSoundPlaying(rainHandle), c.rainSound);
        EXPECT_NEAR(weather->m_Fog, c.fog, 1e-5f);
        EXPECT_NEAR(weather->m_SnowFactor, 0.5f + c.snowChange, 1e-5f);
        EXPECT_FLOAT_EQ(WEATHERSYSTEM()->m_Weather, c.badness);
    }
    // The looping rain was started once and at its volume.
    EXPECT_EQ(sounds.Device().Find(rainHandle)->plays, 1u);
    EXPECT_FLOAT_EQ(audio->GetEventSound(kEventSoundRain)->volumeFactor, 0.35f);
    EXPECT_FLOAT_EQ(sounds.Device().Find(rainHandle)->volume, 0.35f);

    // Fog never passes 1, however foggy the frost.
    weather->m_Options[kWeatherMinFog] = 0.9f;
    weather->m_Options[kWeatherMaxFog] = 0.9f;
    PinWeather(1.0f);
    weather->m_Weather = 1.0f;
    weather->m_Temperature = -5.0f;
    weather->UpdateWeather();
    EXPECT_FLOAT_EQ(weather->m_Fog, 1.0f);
}

TEST_F(AIWeatherSystemTest, WindBlendsItsRangeAndKeepsItsDirectionInsideAFullTurn)
{
    weather->m_Options[kWeatherMinWind] = 0.2f;
    weather->m_Options[kWeatherMaxWind] = 0.6f;
    PinWeather(0.5f);
    weather->m_Weather = 0.5f;
    const float twoPi = 2.0f * std::numbers::pi_v<float>;
    for (const float start : {0.0f, twoPi - 1e-4f, 3.0f})
    {
        for (int step = 0; step < 50; ++step)
        {
            weather->m_WindDirection = start;
            AITIME()->m_Count += 37;
            weather->UpdateWeather();
            EXPECT_FLOAT_EQ(weather->m_WindStrength, 0.4f);
            EXPECT_GE(weather->m_WindDirection, 0.0f);
            EXPECT_LT(weather->m_WindDirection, twoPi);
            EXPECT_NE(weather->m_WindDirection, start);
        }
    }
    // Without a device the renderer and the plants keep their wind.
    EXPECT_FLOAT_EQ(WEATHERSYSTEM()->m_WindStrength, 0.0f);
    EXPECT_FLOAT_EQ(PLANTSYSTEM()->m_wind, 0.0f);
}

TEST_F(AIWeatherSystemTest, AStormStartsOnTheFirstDrawThatDividesByFiveHundred)
{
    // The same sequence drawn by hand: the storm starts at the first r with r mod 500 = 0.
    const std::uint32_t seed = 4242;
    win32::srand(seed);
    int expectedTick = 0;
    while (win32::rand() % 500 != 0)
    {
        ++expectedTick;
    }
    win32::srand(seed);
    // Long after the last storm window, so a failed draw ends the step without drawing more.
    AITIME()->m_TotalCount = 1000;
    weather->m_Weather = 0.9f;
    weather->m_Temperature = 5.0f;
    int tick = 0;
    for (; tick < 100000 && !CAIWeatherSystemImpl::s_StormActive; ++tick)
    {
        ++AITIME()->m_TotalCount;
        weather->UpdateThunderstorm();
    }
    EXPECT_EQ(tick - 1, expectedTick);
    EXPECT_FLOAT_EQ(weather->m_StormStart, static_cast<float>(AITIME()->m_TotalCount) * 0.02f);
}

TEST_F(AIWeatherSystemTest, NoStormAtBadnessPointEightFiveOrAtFrost)
{
    struct Case
    {
        float badness;
        float temperature;
    };
    for (const Case c : {Case{0.85f, 5.0f}, Case{1.0f, 0.0f}, Case{0.5f, 20.0f}})
    {
        win32::srand(7);
        weather->m_Weather = c.badness;
        weather->m_Temperature = c.temperature;
        weather->m_Flash = true;
        for (int tick = 0; tick < 5000; ++tick)
        {
            ++AITIME()->m_TotalCount;
            weather->UpdateThunderstorm();
        }
        EXPECT_FALSE(CAIWeatherSystemImpl::s_StormActive);
        EXPECT_FALSE(weather->m_Flash);
        EXPECT_EQ(WEATHERSYSTEM()->m_strikeCount, 0u);
        // Not a single number was drawn.
        win32::srand(7);
        const std::int32_t first = win32::rand();
        win32::srand(7);
        weather->UpdateThunderstorm();
        EXPECT_EQ(win32::rand(), first);
    }
}

TEST_F(AIWeatherSystemTest, StormsFlashStrikeFromBeyondTheParkAndThunder)
{
    ASSERT_NE(testsupport::MakeFixtureTerrain(1, 33, 100.0f), nullptr);
    const float side = TERRAIN()->GetTerrainSize();
    ASSERT_GT(side, 0.0f);
    CWeatherSystemImpl* renderer = WEATHERSYSTEM();
    renderer->m_flashHeight = 3000.0f;
    testsupport::FakeAudio sounds;
    win32::srand(99);
    weather->m_Weather = 0.95f;
    weather->m_Temperature = 10.0f;
    int flashes = 0;
    std::uint32_t strikes = 0;
    for (int tick = 0; tick < 200000; ++tick)
    {
        ++AITIME()->m_TotalCount;
        const bool wasOn = weather->m_Flash;
        weather->UpdateThunderstorm();
        flashes += !wasOn && weather->m_Flash ? 1 : 0;
        if (!wasOn && weather->m_Flash)
        {
            EXPECT_FLOAT_EQ(renderer->m_FlashBrightness, 1.0f);
        }
        EXPECT_LE(renderer->m_FlashBrightness, 1.0f);
        // (A storm that starts in a flash's tick leaves the renderer dark for that tick.)
        EXPECT_TRUE(!renderer->m_thunderstorm || weather->m_Flash);
        if (renderer->m_strikeCount != strikes)
        {
            strikes = renderer->m_strikeCount;
            const NiPoint3 from = renderer->m_boltStart;
            // 400 to 800 units beyond one edge, somewhere along it.
            const float beyond = std::max({-from.x, -from.y, from.x - side, from.y - side});
            EXPECT_GE(beyond, 400.0f);
            EXPECT_LE(beyond, 800.0f);
            EXPECT_FLOAT_EQ(from.z, 3000.0f);
            EXPECT_GE(renderer->m_boltEnd.z, 0.0f);
            EXPECT_LE(renderer->m_boltEnd.z, 500.0f);
            EXPECT_LE(std::fabs(from.x - renderer->m_boltEnd.x), 1000.0f);
            EXPECT_LE(std::fabs(from.y - renderer->m_boltEnd.y), 1000.0f);
        }
    }
    EXPECT_GT(flashes, 0);
    EXPECT_GT(strikes, 0u);
    const AudioSystem& audio = sounds.Audio();
    const std::uint32_t thunder = audio.GetEventSound(kEventSoundThunder)->handle;
    const std::uint32_t aggressive = audio.GetEventSound(kEventSoundThunderAggressive)->handle;
    EXPECT_GT(sounds.Device().Find(thunder)->plays + sounds.Device().Find(aggressive)->plays, 0u);
    EXPECT_FLOAT_EQ(audio.GetEventSound(kEventSoundThunder)->volumeFactor, 0.5f);
    // Thunder is a one-shot sound.
    EXPECT_EQ(sounds.Device().GetSoundFlags(thunder) & kSoundLooping, 0);
}

TEST_F(AIWeatherSystemTest, APeriodIsChosenOnlyWhenItHasDays)
{
    // Nothing to choose: nothing changes.
    weather->m_CurrentEntry = 5;
    weather->SelectNextWeather(false);
    weather->m_WeatherList = {{0.3f, 0}, {0.6f, -2}};
    weather->SelectNextWeather(true);
    EXPECT_EQ(weather->m_CurrentEntry, 5u);
    EXPECT_EQ(weather->m_WeatherTimeRemaining, 0);

    // One qualifying period among others is always the one, also when it is current already.
    weather->m_WeatherList = {{0.3f, 0}, {0.7f, 2}, {0.6f, -1}, {0.1f, 0}};
    for (int draw = 0; draw < 40; ++draw)
    {
        weather->SelectNextWeather(draw % 2 == 0);
        ASSERT_EQ(weather->m_CurrentEntry, 1u);
        EXPECT_EQ(weather->m_WeatherTimeRemaining, 1000);
        EXPECT_FLOAT_EQ(weather->m_Options[kWeatherMinWeather], 0.7f);
        EXPECT_FLOAT_EQ(weather->m_Options[kWeatherMaxWeather], 0.7f);
    }

    // With several, a drawn one is never the current one; the first is the first with days.
    weather->m_WeatherList = {{0.3f, 0}, {0.7f, 2}, {0.6f, 1}, {0.1f, 3}};
    weather->SelectNextWeather(true);
    EXPECT_EQ(weather->m_CurrentEntry, 1u);
    for (int draw = 0; draw < 40; ++draw)
    {
        const std::uint32_t before = weather->m_CurrentEntry;
        weather->SelectNextWeather(false);
        EXPECT_NE(weather->m_CurrentEntry, before);
        EXPECT_NE(weather->m_CurrentEntry, 0u);
    }

    // The weather step starts the next period once the current one has run out.
    weather->m_WeatherList = {{0.4f, 1}, {0.8f, 1}};
    weather->SelectNextWeather(true);
    for (int step = 0; step < 5; ++step)
    {
        weather->UpdateWeather();
    }
    EXPECT_EQ(weather->m_CurrentEntry, 1u);
    EXPECT_EQ(weather->m_WeatherTimeRemaining, 500);

    EXPECT_TRUE(weather->RemoveWeatherEntry(1));
    EXPECT_FALSE(weather->RemoveWeatherEntry(1));
    EXPECT_EQ(weather->m_WeatherList.size(), 1u);
}

TEST_F(AIWeatherSystemTest, OptionNamesAreTheFileKeys)
{
    const wchar_t* names[] = {L"maxfog", L"maxtemp", L"maxweather", L"maxwind",
                              L"minfog", L"mintemp", L"minweather", L"minwind"};
    for (std::int32_t index = 0; index < kWeatherOptionCount; ++index)
    {
        EXPECT_EQ(CAIWeatherSystemImpl::GetOptionName(index), names[index]);
    }
    EXPECT_EQ(CAIWeatherSystemImpl::GetOptionName(-1), L"");
    EXPECT_EQ(CAIWeatherSystemImpl::GetOptionName(kWeatherOptionCount), L"");
}

TEST_F(AIWeatherSystemTest, TheStartUpTakesTheEditionDefaultsAndStandsStill)
{
    weather->m_RainFrequency = 4;
    weather->m_MaxWeatherChangePerDay = 0.3f;
    weather->m_SnowFactor = 0.7f;
    weather->m_WeatherList = {{0.5f, 3}};
    weather->m_WeatherSettingsFile = L"old";
    MinimalApplication application;
    ASSERT_TRUE(StartAIWeatherSystem(application));
    EXPECT_EQ(CountConsole(L"Init AiWeatherSystem"), 1);
    EXPECT_EQ(CountConsole(L"AIWEATHERSYSTEM initialized"), 1);
    EXPECT_TRUE(errors.empty()) << Lines(errors);

    // The test program is no edition: no wind.
    const float expected[kWeatherOptionCount] = {0.01f, 20.0f, 0.0f, 0.0f, 0.01f, 20.0f, 0.0f, 0.0f};
    for (std::int32_t index = 0; index < kWeatherOptionCount; ++index)
    {
        EXPECT_FLOAT_EQ(weather->m_Options[static_cast<std::size_t>(index)], expected[index]) << index;
    }
    EXPECT_TRUE(weather->m_WeatherList.empty());
    EXPECT_TRUE(weather->m_WeatherSettingsFile.empty());
    EXPECT_EQ(weather->m_CurrentEntry, 0u);
    EXPECT_FLOAT_EQ(weather->m_SnowFactor, 0.0f);
    EXPECT_FLOAT_EQ(weather->m_Temperature, 20.0f);
    EXPECT_FLOAT_EQ(weather->m_Weather, 0.0f);
    // What the defaults do not touch.
    EXPECT_EQ(weather->m_RainFrequency, 4);
    EXPECT_FLOAT_EQ(weather->m_MaxWeatherChangePerDay, 0.3f);

    // A day of steps with the defaults changes nothing.
    for (int tick = 0; tick < 500; ++tick)
    {
        ++AITIME()->m_Count;
        ++AITIME()->m_TotalCount;
        if (tick % 100 == 0)
        {
            weather->UpdateWeather();
        }
        weather->UpdateThunderstorm();
    }
    weather->UpdateTemperature();
    EXPECT_FLOAT_EQ(weather->m_Temperature, 20.0f);
    EXPECT_FLOAT_EQ(weather->m_Weather, 0.0f);
    EXPECT_FLOAT_EQ(weather->m_Fog, 0.01f);
    EXPECT_FLOAT_EQ(weather->m_WindStrength, 0.0f);
}
} // namespace
