#pragma once
// The park's weather: a badness from 0 (good) to 1 (bad) that follows a seasonal cycle or the
// current weather period, the temperature, wind, fog, rain, a snow cover and thunderstorms with
// lightning. The AI step drives it with three steps (temperature, weather, thunderstorm) and
// pushes the results into the weather renderer, the plant system's wind and the event sounds.
// Eight ranges bound what may happen; they come from the edition's defaults, a weather settings
// file (a data-store object of the folder "weather"), a game document's "weatheroptions" or a
// quest command. Other systems read the current values and write the ranges directly.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class XMLDocument;

// The index of the range table; GetOptionName gives the key of each in the weather files.
enum WeatherOption : std::int32_t
{
    kWeatherMaxFog = 0,
    kWeatherMaxTemp = 1,
    kWeatherMaxWeather = 2,
    kWeatherMaxWind = 3,
    kWeatherMinFog = 4,
    kWeatherMinTemp = 5,
    kWeatherMinWeather = 6,
    kWeatherMinWind = 7,
    kWeatherOptionCount = 8,
};

// One weather period: the badness it pins for that many game days.
struct WeatherEntry
{
    float value = 0.0f;
    std::int32_t days = 0;
};

class CAIWeatherSystemImpl
{
public:
    // m_CurrentEntry when no period is current.
    static constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;

    CAIWeatherSystemImpl() = default;
    ~CAIWeatherSystemImpl();
    CAIWeatherSystemImpl(const CAIWeatherSystemImpl&) = delete;
    CAIWeatherSystemImpl& operator=(const CAIWeatherSystemImpl&) = delete;

    // Readies the renderer's device, takes the edition's defaults, clears the snow and jumps to
    // the seasonal weather and a drawn temperature. Always true.
    bool Initialize();
    // The edition's ranges (by the executable's title), the renderer at clear weather, no
    // settings file and no periods. The cycle, the per-day limits and the current values stay.
    void SetDefaults();
    // Jumps to the seasonal weather and a freshly drawn temperature at once.
    void Reinitialize();

    // The daily step: a new target temperature, approached by at most one day's change.
    void UpdateTemperature();
    // The weather step: the period's time, the seasonal target, badness, fog, wind, rain and its
    // sound, the renderer and the plants, and the snow cover.
    void UpdateWeather();
    // Every AI step: storms, flashes, lightning bolts and thunder.
    void UpdateThunderstorm();
    // Starts a period with days > 0: the first one (first) or a drawn one, another than the
    // current when more than one qualifies. Nothing without such a period.
    void SelectNextWeather(bool first);
    // Erases one period; false when the index is out of range.
    bool RemoveWeatherEntry(std::uint32_t index);
    // "maxfog" ... "minwind"; empty for any other index.
    static std::wstring GetOptionName(std::int32_t index);

    // The snow cover, 0 to 1: what the graphics show on cells that have snow.
    float GetSnowFactor() const { return m_SnowFactor; }

    // The seasonal target of the badness at the game date's year fraction.
    float ComputeSeasonalWeather() const;
    float ComputeSeasonalWeather(float yearFraction) const;

    // Weather settings files (data-store objects of the folder "weather"): imports one (startNow
    // starts its first period at once), or writes the current climate into an ini file (false
    // when it cannot be written; the name of the settings file then stays).
    void ImportWeatherFile(bool startNow, const std::wstring& path);
    bool WriteWeatherFile(const std::wstring& path);
    // The element "weatheroptions" of a game document. Save answers false when the element or a
    // value could not be written, so a caller does not replace a good file with one that lacks
    // the weather. Load always succeeds: what is missing or unusable takes its default (logged).
    bool Save(XMLDocument& document);
    bool Load(XMLDocument& document);

    std::array<float, kWeatherOptionCount> m_Options{};
    // 0-4 chooses the seasonal cycle; any other value the default one.
    std::int32_t m_RainFrequency = 2;
    float m_Temperature = 1.0f;
    float m_TargetTemperature = 0.0f;
    float m_Weather = 0.0f;
    float m_TargetWeather = 0.0f;
    float m_WindStrength = 0.4f;
    // Radians in [0, 2π).
    float m_WindDirection = 0.0f;
    float m_Fog = 0.2f;
    float m_Rain = 0.0f;
    // AI ticks between the temperature steps and between the weather steps.
    std::int32_t m_TemperatureInterval = 500;
    std::int32_t m_WeatherInterval = 100;
    float m_SnowFactor = 0.0f;
    std::int64_t m_LastWeatherCount = 0;
    bool m_ThunderPlayed = false;
    bool m_Flash = false;
    // A storm starts with probability 1 / (m_StormChance × 100) per AI tick.
    std::int32_t m_StormChance = 5;
    // Seconds of total AI time at which the current storm window began.
    float m_StormStart = 0.0f;
    float m_FlashBrightness = 0.0f;
    // AI steps seen; the AI step schedules the temperature and weather steps by it.
    std::int32_t m_TickCounter = 0;
    std::vector<WeatherEntry> m_WeatherList;
    std::int64_t m_WeatherTimeRemaining = 0;
    std::uint32_t m_CurrentEntry = 0;
    std::wstring m_WeatherSettingsFile;
    float m_MaxWeatherChangePerDay = 1.0f;
    float m_MaxTemperatureChangePerDay = 1.0f;

    // The thunderstorm's flags live beside the object and outlive every reset.
    static bool s_StormActive;
    static bool s_BoltShown;
    static bool s_AggressiveThunder;

private:
    // A temperature drawn between "mintemp" and "maxtemp".
    float DrawTemperature() const;
    // Game date's ticks per day, at least 1.
    static std::int64_t TicksPerDay();
    void EndStormWindow();
    void PushWind();
    void ReadRenderer(XMLDocument& document);
    void WriteRenderer(XMLDocument& document, bool& written);
};

CAIWeatherSystemImpl* AIWEATHERSYSTEM();
