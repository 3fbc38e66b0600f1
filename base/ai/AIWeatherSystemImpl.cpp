/*
 * Simulates temperature, weather, fog, wind, snow cover and thunderstorms, and hands the results
 * to the renderer, the plants and the audio system. Initialize fills the option ranges first and
 * then jumps to the values drawn from them; later updates move temperature and weather towards
 * their targets in limited steps. An entry of the weather list, once selected, replaces the
 * weather range for its number of days. The thunderstorm works from the current weather and
 * temperature, and part of its state is static, so it belongs to the class and not to one object.
 */
#include "base/ai/AIWeatherSystemImpl.h"

#include "base/Application/EventSystem.h"
#include "base/audio/AudioSystem.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/environment/WeatherSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/MTRand.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/render/NiRenderer.h"
#include "platform/win32/RandomNumbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

bool CAIWeatherSystemImpl::s_StormActive = false;
bool CAIWeatherSystemImpl::s_BoltShown = false;
bool CAIWeatherSystemImpl::s_AggressiveThunder = false;

namespace
{
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The thunderstorm's draws, from the program's C generator (0-32767, per thread).
std::int32_t DrawR()
{
    return win32::rand();
}
// Both ends are included: a draw of 0 gives 0.0 and 32767 gives 1.0.
double DrawUr()
{
    return static_cast<double>(win32::rand()) / 32767.0;
}
// Spans -1 to 1, both ends included: a draw of 0 gives -1.0 and 32767 gives 1.0.
double DrawSr()
{
    return 2.0 * static_cast<double>(win32::rand()) / 32767.0 - 1.0;
}

// c moved towards t by at most s.
float MoveTowards(float current, float target, float step)
{
    if (current == target)
    {
        return current;
    }
    // The limit stops an overshoot: with a step of 0.1, 0.2 goes to 0.3 on its way to 0.5, but
    // 0.45 lands on 0.5 exactly.
    if (target >= current)
    {
        return std::min(current + step, target);
    }
    return std::max(current - step, target);
}

// The number of weather peaks in a year and the exponent that narrows them: the higher the
// exponent, the shorter the bad weather around each peak.
struct Cycle
{
    int perYear;
    double sharpness;
};

Cycle SeasonalCycle(std::int32_t rainFrequency)
{
    switch (rainFrequency)
    {
    case 0:
        return {4, 64.0};
    case 1:
        return {6, 28.0};
    case 3:
        return {24, 1.7};
    case 4:
        return {36, 1.0};
    // Takes frequency 2 and any value outside 0 to 4.
    default:
        return {12, 7.0};
    }
}

// GetOptionName reads this by option index, so the order is part of its result. A name left out
// would leave a null pointer at the end, from which no string can be made.
constexpr const wchar_t* kOptionNames[kWeatherOptionCount] = {
    L"maxfog", L"maxtemp", L"maxweather", L"maxwind", L"minfog", L"mintemp", L"minweather", L"minwind",
};

bool IsEditionTitle(const std::wstring& title)
{
    return title.find(L"dvk3") != std::wstring::npos || title.find(L"tr1") != std::wstring::npos ||
           title.find(L"qm1") != std::wstring::npos;
}
} // namespace

CAIWeatherSystemImpl* AIWEATHERSYSTEM()
{
    return AccessSingleton<CAIWeatherSystemImpl>();
}

CAIWeatherSystemImpl::~CAIWeatherSystemImpl()
{
    ReleaseSingleton(this);
}

std::wstring CAIWeatherSystemImpl::GetOptionName(std::int32_t index)
{
    return index >= 0 && index < kWeatherOptionCount ? kOptionNames[index] : L"";
}

std::int64_t CAIWeatherSystemImpl::TicksPerDay()
{
    return GLOBALDATE()->TicksPerDay();
}

float CAIWeatherSystemImpl::DrawTemperature() const
{
    // The draw is a blend factor between the two limits: with 10 and 20 degrees, 0.25 gives 12.5.
    // Equal limits fix the temperature.
    const double u = MTRAND()->RandomRealUpTo(1.0);
    return static_cast<float>((1.0 - u) * m_Options[kWeatherMinTemp] + u * m_Options[kWeatherMaxTemp]);
}

bool CAIWeatherSystemImpl::Initialize()
{
    // A program without a renderer (tools, tests, a start that has none yet) has no device to
    // take; with a renderer, a missing device is the renderer's error line. The simulation runs
    // either way.
    if (NiRenderer::GetCurrent())
    {
        WEATHERSYSTEM()->InitializeDevice();
    }
    // Must come before Reinitialize, which computes its starting values from the options set here.
    SetDefaults();
    m_SnowFactor = 0.0f;
    Reinitialize();
    return true;
}

void CAIWeatherSystemImpl::SetDefaults()
{
    // "menagerie" is none of the three editions, so it starts without wind.
    const bool edition = IsEditionTitle(GetExecutableTitle());
    m_Options[kWeatherMinTemp] = 20.0f;
    m_Options[kWeatherMaxTemp] = 20.0f;
    m_Options[kWeatherMinWeather] = 0.0f;
    m_Options[kWeatherMaxWeather] = 0.0f;
    m_Options[kWeatherMinWind] = 0.0f;
    m_Options[kWeatherMaxWind] = edition ? 1.0f : 0.0f;
    m_Options[kWeatherMinFog] = 0.01f;
    m_Options[kWeatherMaxFog] = 0.01f;

    CWeatherSystemImpl* renderer = WEATHERSYSTEM();
    renderer->SetTemperature(20.0f);
    renderer->m_Weather = 0.0f;
    if (renderer->m_deviceReady)
    {
        renderer->m_WindStrength = 0.0f;
        renderer->m_WindDirection = 0.0f;
        PLANTSYSTEM()->m_wind = 0.0f;
    }
    renderer->SetFog(0.01f);

    m_WeatherSettingsFile.clear();
    m_WeatherList.clear();
    m_CurrentEntry = 0;
    m_WeatherTimeRemaining = 0;
    // The list has just been emptied, so this returns at once and the weather range set above
    // stays in force.
    SelectNextWeather(false);
}

void CAIWeatherSystemImpl::Reinitialize()
{
    m_TargetWeather = ComputeSeasonalWeather();
    // Current value and target are set equal, so the simulation starts settled and does not drift
    // in from an old value.
    m_Weather = m_TargetWeather;
    WEATHERSYSTEM()->m_Weather = m_Weather;
    m_TargetTemperature = DrawTemperature();
    m_Temperature = m_TargetTemperature;
    WEATHERSYSTEM()->SetTemperature(m_Temperature);
}

float CAIWeatherSystemImpl::ComputeSeasonalWeather() const
{
    return ComputeSeasonalWeather(GLOBALDATE()->m_YearFraction);
}

float CAIWeatherSystemImpl::ComputeSeasonalWeather(float yearFraction) const
{
    const Cycle cycle = SeasonalCycle(m_RainFrequency);
    // A wave from 0 to 1 that starts the year at 0, the minimum weather. With 12 cycles it first
    // reaches 1 at 1/24 of the year.
    const double y = (std::sin(cycle.perYear * kTwoPi * yearFraction - std::numbers::pi / 2.0) + 1.0) * 0.5;
    // Halfway up the wave, at 0.5, an exponent of 7 leaves about 0.008 and an exponent of 1 leaves
    // 0.5. The lower limit keeps a negative base, which gives no number with an exponent such as
    // 1.7, away from pow.
    const double f = std::pow(std::max(y, 0.0), cycle.sharpness);
    return static_cast<float>((1.0 - f) * m_Options[kWeatherMinWeather] + f * m_Options[kWeatherMaxWeather]);
}

void CAIWeatherSystemImpl::UpdateTemperature()
{
    m_TargetTemperature = DrawTemperature();
    if (m_Temperature != m_TargetTemperature)
    {
        // A real quotient: in whole numbers 500 / 500 happens to work, 100 / 500 would be 0.
        const double step = static_cast<double>(m_TemperatureInterval) / static_cast<double>(TicksPerDay()) *
                            m_MaxTemperatureChangePerDay;
        m_Temperature = MoveTowards(m_Temperature, m_TargetTemperature, static_cast<float>(step));
    }
    WEATHERSYSTEM()->SetTemperature(m_Temperature);
}

void CAIWeatherSystemImpl::UpdateWeather()
{
    const double tick = EVENTSYSTEM()->GetTickInterval();
    const std::int64_t count = AITIME()->m_Count;
    const double now = static_cast<double>(count) * tick;
    double dt = static_cast<double>(count - m_LastWeatherCount) * tick;
    m_LastWeatherCount = count;
    // A clock that was set back counts as no time, and a long gap counts as one interval, so the
    // snow cover can't jump.
    dt = std::clamp(dt, 0.0, static_cast<double>(m_WeatherInterval) * tick);

    // Counts one interval per call, whatever time has really passed. The selection has to come
    // before the target is computed, because it changes the weather range the target is taken
    // from.
    m_WeatherTimeRemaining -= m_WeatherInterval;
    if (m_WeatherTimeRemaining <= 0)
    {
        SelectNextWeather(false);
    }
    m_TargetWeather = ComputeSeasonalWeather();
    if (m_Weather != m_TargetWeather)
    {
        const double step =
            static_cast<double>(m_WeatherInterval) / static_cast<double>(TicksPerDay()) * m_MaxWeatherChangePerDay;
        m_Weather = MoveTowards(m_Weather, m_TargetWeather, static_cast<float>(step));
    }

    const float w = m_Weather;
    // Half the weather value is the blend factor, so even full weather of 1 brings the fog just
    // midway between its limits.
    const float h = w * 0.5f;
    m_Fog = (1.0f - h) * m_Options[kWeatherMinFog] + h * m_Options[kWeatherMaxFog];
    if (m_Temperature < 0.0f)
    {
        // Below freezing, heavy weather thickens the fog: the factor grows from 1 at weather 0.75
        // to 2 at weather 1, and the result is capped at 1.
        m_Fog = std::min(1.0f, m_Fog * (1.0f + std::max(0.0f, (w - 0.75f) * 4.0f)));
    }

    m_WindStrength = (1.0f - w) * m_Options[kWeatherMinWind] + w * m_Options[kWeatherMaxWind];
    const double swing = std::sin((m_WindStrength + 1.0) * 5.0 * (now * 0.5));
    // The swing grows with wind and weather; the second part is a small steady drift. In a calm
    // with weather 0 the turn is about 0.003 radians per call.
    const double turn = swing * (m_WindStrength * 0.4 * w) + (w + 2.0) * (std::numbers::pi / 2.0) * 0.001;
    double direction = m_WindDirection;
    // With steady weather the sign changes about every 6.3 seconds, so the wind veers back and
    // forth instead of circling.
    direction += std::cos(now * 0.5 + w) > 0.0 ? turn : -turn;
    if (direction > kTwoPi)
    {
        direction -= kTwoPi;
    }
    else if (direction < 0.0)
    {
        direction += kTwoPi;
    }
    m_WindDirection = static_cast<float>(direction);
    // Just below a full turn in double can round up to it in float.
    if (m_WindDirection >= static_cast<float>(kTwoPi))
    {
        m_WindDirection = 0.0f;
    }

    CWeatherSystemImpl* renderer = WEATHERSYSTEM();
    m_Rain = w > 0.75f ? w : 0.0f;
    const bool precipitation = m_Rain > 0.75f;
    // The emitters are told just when the state changes, not on every update; the flag is set
    // before the call.
    if (precipitation != renderer->m_precipitationOn)
    {
        renderer->m_precipitationOn = precipitation;
        renderer->ApplyPrecipitation();
    }

    AudioSystem* audio = AUDIOSYSTEM();
    const AudioSystem::EventSound* rain = audio->GetEventSound(kEventSoundRain);
    const bool rainPlaying = rain && audio->IsSoundPlaying(rain->handle);
    // At or above freezing the precipitation is heard as rain; below it, a playing rain sound is
    // stopped. The check for a playing sound keeps updates from starting it again and again.
    if (m_Rain > 0.75f && m_Temperature >= 0.0f)
    {
        if (!rainPlaying)
        {
            audio->PlayEventSound(kEventSoundRain, true, false, 0.35f);
        }
    }
    else if (rainPlaying)
    {
        // The pointer can't be null here, since rainPlaying is true only for a sound that was
        // found.
        audio->StopSound(rain->handle);
    }

    renderer->m_Weather = m_Weather;
    if (renderer->m_deviceReady)
    {
        PushWind();
    }
    renderer->SetFog(m_Fog);

    const float meltTemperature = renderer->m_meltTemperature;
    const float meltStep = static_cast<float>(renderer->m_meltSpeed * dt);
    // Above the melting temperature the cover shrinks, even while it rains. At or below it, the
    // cover grows with precipitation and otherwise stays. A melt speed of 0.01 over 5 seconds
    // changes it by 0.05.
    if (m_Temperature > meltTemperature)
    {
        m_SnowFactor = std::max(0.0f, m_SnowFactor - meltStep);
    }
    else if (precipitation)
    {
        m_SnowFactor = std::min(1.0f, m_SnowFactor + meltStep);
    }
}

void CAIWeatherSystemImpl::PushWind()
{
    // The wind particles take 160 × the strength once the precipitation emitters exist.
    CWeatherSystemImpl* renderer = WEATHERSYSTEM();
    renderer->m_WindStrength = m_WindStrength;
    renderer->m_WindDirection = m_WindDirection;
    PLANTSYSTEM()->m_wind = m_WindStrength;
}

void CAIWeatherSystemImpl::SelectNextWeather(bool first)
{
    std::size_t qualifying = 0;
    std::size_t firstQualifying = 0;
    // Walking backwards leaves the lowest index with days above 0 in firstQualifying.
    for (std::size_t index = m_WeatherList.size(); index-- > 0;)
    {
        if (m_WeatherList[index].days > 0)
        {
            ++qualifying;
            firstQualifying = index;
        }
    }
    if (qualifying == 0)
    {
        // Keeps the current range when no entry qualifies. It also guarantees that the list is not
        // empty where its size minus 1 is taken below.
        return;
    }
    std::size_t index = firstQualifying;
    if (!first)
    {
        const std::uint32_t last = static_cast<std::uint32_t>(m_WeatherList.size() - 1);
        do
        {
            // Draws again for entries without days and for the entry already running. A repeat is
            // allowed when one entry alone qualifies; otherwise the loop would not end.
            index = MTRAND()->RandomInt(last);
        } while (m_WeatherList[index].days <= 0 || (qualifying > 1 && index == m_CurrentEntry));
    }
    m_CurrentEntry = static_cast<std::uint32_t>(index);
    // Widened before the multiplication, so a long entry does not overflow 32 bits.
    m_WeatherTimeRemaining = static_cast<std::int64_t>(m_WeatherList[index].days) * TicksPerDay();
    // With both limits equal, the seasonal formula gives this value at any time of the year.
    m_Options[kWeatherMinWeather] = m_WeatherList[index].value;
    m_Options[kWeatherMaxWeather] = m_WeatherList[index].value;
}

bool CAIWeatherSystemImpl::RemoveWeatherEntry(std::uint32_t index)
{
    if (index >= m_WeatherList.size())
    {
        return false;
    }
    // Later entries move down by one. The weather in force stays, because its value was copied
    // into the options when it was selected.
    m_WeatherList.erase(m_WeatherList.begin() + index);
    return true;
}

// Resets the flags so that the next window can have its own flash, bolt and thunder. Reached when
// two seconds are over or when the flash has faded out.
void CAIWeatherSystemImpl::EndStormWindow()
{
    s_StormActive = false;
    s_BoltShown = false;
    s_AggressiveThunder = false;
    m_ThunderPlayed = false;
    m_Flash = false;
}

void CAIWeatherSystemImpl::UpdateThunderstorm()
{
    CWeatherSystemImpl* renderer = WEATHERSYSTEM();
    const float seconds = static_cast<float>(AITIME()->TotalSeconds());
    // Cleared before the early returns, so that no flash stays on screen when the conditions for a
    // storm end.
    renderer->m_FlashBrightness = 0.0f;
    renderer->m_thunderstorm = false;
    if (m_Weather <= 0.85f || m_Temperature <= 0.0f)
    {
        m_Flash = false;
        return;
    }
    // A chance below 1 would divide by 0: it counts as 1 (a storm every tick).
    const std::int32_t odds = std::max(m_StormChance, 1) * 100;
    // A storm chance of 3 starts a window in about one of 300 calls. The flash is drawn from the
    // next call on, as this one returns.
    if (!s_StormActive && DrawR() % odds == 0)
    {
        s_StormActive = true;
        m_StormStart = seconds;
        return;
    }
    const float elapsed = seconds - m_StormStart;
    // Also taken while no storm is active and the last start is two seconds or more ago, so the
    // code below is skipped between storms.
    if (elapsed >= 2.0f)
    {
        EndStormWindow();
        renderer->m_thunderstorm = false;
        return;
    }

    if (!m_Flash)
    {
        if (DrawR() % 11 == 0)
        {
            m_Flash = true;
            m_FlashBrightness = 1.0f;
        }
    }
    else if (m_FlashBrightness > 0.0f)
    {
        // From 1.0 the flash drops below 0 after eight calls; the ninth ends the window.
        m_FlashBrightness -= 0.13f;
    }
    else
    {
        EndStormWindow();
    }
    renderer->m_FlashBrightness = m_FlashBrightness;
    renderer->m_thunderstorm = m_Flash;

    // While the flash is lit in the first second, a call has an even chance of the bolt;
    // s_BoltShown then blocks a second one in the same window.
    if (m_Flash && !s_BoltShown && elapsed < 1.0f && DrawR() % 2 == 0)
    {
        const std::int32_t side = DrawR() % 4;
        const double length = TERRAIN()->GetTerrainSize();
        double x0 = 0.0;
        double y0 = 0.0;
        double a = 0.0;
        double b = 0.0;
        if (side == 0 || side == 2)
        {
            x0 = DrawUr() * length;
            // The bolt starts 400 to 800 units beyond one of the four edges. Across that edge its
            // end is shifted by at most 200, so it also comes down at least 200 units outside;
            // along the edge the shift can reach 1000.
            y0 = side == 0 ? -400.0 - 400.0 * DrawUr() : length + 400.0 + 400.0 * DrawUr();
            a = 1000.0 * DrawSr();
            b = 200.0 * DrawSr();
        }
        else
        {
            x0 = side == 1 ? -400.0 - 400.0 * DrawUr() : length + 400.0 + 400.0 * DrawUr();
            y0 = DrawUr() * length;
            a = 200.0 * DrawSr();
            b = 1000.0 * DrawSr();
        }
        // One bolt in 32 gets the aggressive thunder, which follows after 0.1 seconds instead of
        // 1.5.
        s_AggressiveThunder = DrawR() % 32 == 0;
        const double z = DrawUr() * 500.0;
        renderer->Strike(NiPoint3(static_cast<float>(x0), static_cast<float>(y0), renderer->m_flashHeight),
                         NiPoint3(static_cast<float>(x0 - a), static_cast<float>(y0 - b), static_cast<float>(z)));
        s_BoltShown = true;
    }

    if (!m_ThunderPlayed)
    {
        if (s_AggressiveThunder)
        {
            if (elapsed > 0.1f)
            {
                AUDIOSYSTEM()->PlayEventSound(kEventSoundThunderAggressive, false, false, 0.5f);
                m_ThunderPlayed = true;
            }
        }
        else if (elapsed > 1.5f)
        {
            AUDIOSYSTEM()->PlayEventSound(kEventSoundThunder, false, false, 0.5f);
            m_ThunderPlayed = true;
        }
    }
}
