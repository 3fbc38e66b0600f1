// The two stored forms of the weather: the weather settings files of the data store (a climate)
// and the element "weatheroptions" of game documents (the running state and the renderer's fog
// and light settings).
#include "base/ai/AIWeatherSystemImpl.h"

#include "base/GameObject/GameObject.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/data/IniFile.h"
#include "base/graphic/environment/WeatherSystemImpl.h"
#include "base/time/AITime.h"
#include "base/utils/FloatToString.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Beyond this a range or per-day limit is no climate but a damaged file.
constexpr float kLargestRange = 1.0e6f;

// Refuses NaN, the infinities and anything beyond one million either way; negative values pass.
bool Usable(float value)
{
    return std::isfinite(value) && std::fabs(value) <= kLargestRange;
}

// Colours are kept as floats 0..1 and stored as 0x00RRGGBB: each channel × 255 floored, its low
// 8 bits.
std::uint32_t ColorChannel(float value)
{
    const double scaled = std::floor(static_cast<double>(value) * 255.0);
    // Tested before the cast, because converting a NaN or a number too large for the integer type
    // is undefined. Values above 1 wrap instead of saturating: 1.5 gives 382, whose low 8 bits are
    // 126.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 2147483648.0)
    {
        return 0;
    }
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(scaled) & 0xFF);
}

// Red takes the high channel and blue the low one: (1, 0.5, 0) becomes 0xFF7F00.
std::uint32_t PackColor(const NiColor& color)
{
    return (ColorChannel(color.r) << 16) | (ColorChannel(color.g) << 8) | ColorChannel(color.b);
}

NiColor UnpackColor(std::uint32_t packed)
{
    return NiColor(static_cast<float>((packed >> 16) & 0xFF) / 255.0f,
                   static_cast<float>((packed >> 8) & 0xFF) / 255.0f, static_cast<float>(packed & 0xFF) / 255.0f);
}

// A float tag into `value`; a value that is not a usable number keeps `value` (logged).
void ReadFloat(XMLDocument& document, const char* tag, float& value)
{
    // Starts from the present value, so callers set their default first and keep it when the tag
    // is absent or refused. A NaN differs from every number and therefore reaches the check and
    // the log.
    float read = value;
    if (document.GetFloat(tag, read) && read != value)
    {
        if (Usable(read))
        {
            value = read;
        }
        else
        {
            LogConsoleFormat(LOGSOURCE(), L"AIWeatherSystem: weatheroptions value # is out of range", std::string(tag));
        }
    }
}

void ReadColor(XMLDocument& document, const char* tag, NiColor& color, std::uint32_t fallback)
{
    // The fallback stands in for a colour the document does not give.
    std::uint32_t packed = fallback;
    document.GetULong(tag, packed);
    color = UnpackColor(packed);
}
} // namespace

// Builds the climate in steps: defaults, the six range options, the two per-day limits, then the
// list of periods. A number that is refused leaves what the defaults put there, so a partly
// damaged file still gives a complete climate.
void CAIWeatherSystemImpl::ImportWeatherFile(bool startNow, const std::wstring& path)
{
    // Comes before the path is looked at, so a missing or unreadable file leaves the defaults in
    // force. The early returns below also skip the selection of new weather, even with startNow.
    SetDefaults();
    std::wstring folder;
    std::wstring title;
    GetFileFolder(folder, path, true);
    GetFileTitle(title, path, true);
    if (folder.empty() || title.empty() || !DataObjectExists(title, folder))
    {
        return;
    }
    DataObjectRef file(title, folder);
    if (!file)
    {
        return;
    }
    // Recorded only once the file is open. Save stores this name, and Load uses it to import the
    // same climate again.
    m_WeatherSettingsFile = title;

    for (const WeatherOption option :
         {kWeatherMaxFog, kWeatherMaxTemp, kWeatherMaxWind, kWeatherMinFog, kWeatherMinTemp, kWeatherMinWind})
    {
        const std::string key = ToNarrow(GetOptionName(option));
        // The present option value is passed as the default for a key the file lacks.
        const float value = Config::GetFloat(key.c_str(), file, nullptr, m_Options[option]);
        if (Usable(value))
        {
            m_Options[option] = value;
        }
        else
        {
            LogConsoleFormat(LOGSOURCE(), L"AIWeatherSystem: # of weather file # is out of range, # kept", key, title,
                             m_Options[option]);
        }
    }

    std::vector<float> values;
    std::vector<std::int32_t> days;
    // Absent lists are empty lists, not missing variables.
    if (file->HasFloatListByName("weathervaluelist"))
    {
        values = *file->GetFloatListByName("weathervaluelist", nullptr);
    }
    if (file->HasLongListByName("weatherdurationlist"))
    {
        days = *file->GetLongListByName("weatherdurationlist", nullptr);
    }

    // The pairs hold pointers to the members, so the assignment through limit changes the system
    // itself. Unlike the options, a limit may not be negative: -2 is refused and the former limit
    // kept.
    for (auto [key, limit] : {std::pair{"maxweatherchangeperday", &m_MaxWeatherChangePerDay},
                              std::pair{"maxtemperaturechangeperday", &m_MaxTemperatureChangePerDay}})
    {
        const float value = Config::GetFloat(key, file, nullptr, *limit);
        if (Usable(value) && value >= 0.0f)
        {
            *limit = value;
        }
        else
        {
            LogConsoleFormat(LOGSOURCE(), L"AIWeatherSystem: # of weather file # is out of range, # kept",
                             std::string(key), title, *limit);
        }
    }

    if (values.size() != days.size())
    {
        LogConsoleFormat(LOGSOURCE(), L"AIWeatherSystem: weather file # has # values and # durations, # periods taken",
                         title, values.size(), days.size(), std::min(values.size(), days.size()));
    }
    // Values and durations belong together by index, so entries without a partner are dropped: 5
    // values and 3 durations give 3 periods.
    const std::size_t count = std::min(values.size(), days.size());
    m_WeatherList.clear();
    for (std::size_t index = 0; index < count; ++index)
    {
        // A period that would pin the weather to no number is left out.
        if (!std::isfinite(values[index]))
        {
            LogConsoleFormat(LOGSOURCE(), L"AIWeatherSystem: weather file # period # has no usable value", title,
                             index);
            continue;
        }
        // Values are forced into 0..1, so 1.4 becomes 1. A NaN would pass through the clamp
        // unchanged, which is why it is sorted out above. Durations are taken as they are, and a
        // skipped period moves the later ones down an index.
        m_WeatherList.push_back({std::clamp(values[index], 0.0f, 1.0f), days[index]});
    }

    if (startNow)
    {
        // The remaining time is dropped so that the old period does not run on under the new
        // climate. Without startNow the caller has to set the current period and its time, as Load
        // does.
        m_WeatherTimeRemaining = 0;
        LogConsoleFormat(LOGSOURCE(), L"AIWeatherSystem: Import new weatherfile: #", title);
        SelectNextWeather(true);
    }
}

// Writes the keys ImportWeatherFile reads, so a written file can be imported again. The running
// state, such as the current weather and the remaining time, is not part of it.
bool CAIWeatherSystemImpl::WriteWeatherFile(const std::wstring& path)
{
    IniFile ini;
    const auto addFloat = [&ini](const std::string& key, float value)
    {
        ini.AddKey(key);
        ini.AddValue(FloatToString(value));
    };
    for (const WeatherOption option :
         {kWeatherMaxFog, kWeatherMaxTemp, kWeatherMaxWind, kWeatherMinFog, kWeatherMinTemp, kWeatherMinWind})
    {
        addFloat(ToNarrow(GetOptionName(option)), m_Options[option]);
    }
    addFloat("maxweatherchangeperday", m_MaxWeatherChangePerDay);
    addFloat("maxtemperaturechangeperday", m_MaxTemperatureChangePerDay);
    ini.AddKey("weathervaluelist");
    for (const WeatherEntry& entry : m_WeatherList)
    {
        ini.AddValue(FloatToString(entry.value));
    }
    // Walks the list in the same order as the values above, which keeps value and duration of a
    // period at the same index for the import.
    ini.AddKey("weatherdurationlist");
    for (const WeatherEntry& entry : m_WeatherList)
    {
        ini.AddValue(std::to_string(entry.days));
    }
    // A failed write leaves the name of the settings file as it was; only a successful one makes
    // the new file the current climate.
    if (!ini.Write(path, false))
    {
        return false;
    }
    GetFileTitle(m_WeatherSettingsFile, path, true);
    return true;
}

void CAIWeatherSystemImpl::WriteRenderer(XMLDocument& document, bool& written)
{
    const CWeatherSystemImpl* renderer = WEATHERSYSTEM();
    // The &= evaluates its right side even after a failure, so one value that cannot be written
    // does not keep the later ones out. The caller has to start the flag as true.
    written &= document.SetFloat("fogstartmin", renderer->m_fogStartMin);
    written &= document.SetFloat("fogstartmax", renderer->m_fogStartMax);
    written &= document.SetFloat("fogendmin", renderer->m_fogEndMin);
    written &= document.SetFloat("fogendmax", renderer->m_fogEndMax);
    written &= document.SetFloat("fogdensitymin", renderer->m_fogDensityMin);
    written &= document.SetFloat("fogdensitymax", renderer->m_fogDensityMax);
    written &= document.SetUChar("fogmode", renderer->m_linearFog ? 1 : 0);
    written &= document.SetULong("fogbasecol", PackColor(renderer->m_fogBaseColor));
}

// Writes the running state and the renderer's settings into one element. The result is true only
// when every value was written; after a single failure the rest is still tried and the element is
// left in place.
bool CAIWeatherSystemImpl::Save(XMLDocument& document)
{
    if (!document.Enter("weatheroptions"))
    {
        LogConsoleFormat(LOGSOURCE(), L"AIWeatherSystem: cannot write weatheroptions");
        return false;
    }
    bool written = true;
    for (std::int32_t option = 0; option < kWeatherOptionCount; ++option)
    {
        written &= document.SetFloat(ToNarrow(GetOptionName(option)), m_Options[static_cast<std::size_t>(option)]);
    }
    written &= document.SetLong("rainfreq", m_RainFrequency);
    WriteRenderer(document, written);
    // Only the name of the climate is stored, not its periods; Load reads those from the file
    // again.
    written &= document.SetWString("weathersettingsfile", m_WeatherSettingsFile);
    written &= document.SetFloat("currentweather", m_Weather);
    written &= document.SetUInt("currentsetweather", m_CurrentEntry);
    written &= document.SetFloat("currentsettemp", m_Temperature);
    written &= document.SetInt64("weathertimeremaining", m_WeatherTimeRemaining);
    written &= document.SetFloat("globalsnowfactor", m_SnowFactor);
    const CWeatherSystemImpl* renderer = WEATHERSYSTEM();
    written &= document.SetULong("minambientcolor", PackColor(renderer->m_ambientMin));
    written &= document.SetULong("midambientcolor", PackColor(renderer->m_ambientMid));
    written &= document.SetULong("maxambientcolor", PackColor(renderer->m_ambientMax));
    written &= document.SetULong("mindiffusecolor", PackColor(renderer->m_diffuseMin));
    written &= document.SetULong("middiffusecolor", PackColor(renderer->m_diffuseMid));
    written &= document.SetULong("maxdiffusecolor", PackColor(renderer->m_diffuseMax));
    written &= document.SetFloat("minshadowstrength", renderer->m_shadowStrengthMin);
    written &= document.SetFloat("midshadowstrength", renderer->m_shadowStrengthMid);
    written &= document.SetFloat("maxshadowstrength", renderer->m_shadowStrengthMax);
    // Leaves the element on success and failure alike, so the document is back at the level where
    // the caller had it.
    document.Leave();
    if (!written)
    {
        LogConsoleFormat(LOGSOURCE(), L"AIWeatherSystem: weatheroptions written incompletely");
    }
    return written;
}

void CAIWeatherSystemImpl::ReadRenderer(XMLDocument& document)
{
    CWeatherSystemImpl* renderer = WEATHERSYSTEM();
    // The defaults are set first because ReadFloat keeps what it finds. Otherwise a missing tag
    // would let the fog of the game played before show through.
    renderer->m_fogStartMin = 0.0f;
    renderer->m_fogStartMax = 20000.0f;
    renderer->m_fogEndMin = 4000.0f;
    renderer->m_fogEndMax = 40000.0f;
    renderer->m_fogDensityMin = 0.0f;
    renderer->m_fogDensityMax = 1.0f;
    ReadFloat(document, "fogstartmin", renderer->m_fogStartMin);
    ReadFloat(document, "fogstartmax", renderer->m_fogStartMax);
    ReadFloat(document, "fogendmin", renderer->m_fogEndMin);
    ReadFloat(document, "fogendmax", renderer->m_fogEndMax);
    ReadFloat(document, "fogdensitymin", renderer->m_fogDensityMin);
    ReadFloat(document, "fogdensitymax", renderer->m_fogDensityMax);
    // Without a stored mode 0 is used, which Save writes when the fog is not linear.
    std::uint8_t mode = 0;
    document.GetUChar("fogmode", mode);
    // Recorded always, sent to the device when there is one.
    renderer->SetFogTableMode(mode != 0);
    std::uint32_t fogColor = 0xFFFFFF;
    document.GetULong("fogbasecol", fogColor);
    renderer->m_fogBaseColor = UnpackColor(fogColor);

    ReadColor(document, "minambientcolor", renderer->m_ambientMin, 0xFFFFFF);
    ReadColor(document, "midambientcolor", renderer->m_ambientMid, 0xBFBFBF);
    ReadColor(document, "maxambientcolor", renderer->m_ambientMax, 0x7F7F7F);
    ReadColor(document, "mindiffusecolor", renderer->m_diffuseMin, 0xFFFFFF);
    ReadColor(document, "middiffusecolor", renderer->m_diffuseMid, 0xBFBFBF);
    ReadColor(document, "maxdiffusecolor", renderer->m_diffuseMax, 0x7F7F7F);
    // The same order as with the fog: defaults first, then whatever the document holds.
    renderer->m_shadowStrengthMin = 0.6f;
    renderer->m_shadowStrengthMid = 0.4f;
    renderer->m_shadowStrengthMax = 0.2f;
    ReadFloat(document, "minshadowstrength", renderer->m_shadowStrengthMin);
    ReadFloat(document, "midshadowstrength", renderer->m_shadowStrengthMid);
    ReadFloat(document, "maxshadowstrength", renderer->m_shadowStrengthMax);
}

// Reads the saved values into locals, imports the climate named by the document, and only then
// applies the period, weather and temperature. The order matters because the saved index and
// remaining time can be checked only against the imported list.
bool CAIWeatherSystemImpl::Load(XMLDocument& document)
{
    const bool entered = document.Enter("weatheroptions");
    if (!entered)
    {
        LogConsoleFormat(LOGSOURCE(), L"AIWeatherSystem: no weatheroptions, the weather starts from its defaults");
    }
    std::wstring settingsFile;
    std::uint32_t currentEntry = 0;
    std::int64_t timeRemaining = 0;
    bool hasWeather = false;
    float weather = 0.0f;
    bool hasTemperature = false;
    float temperature = 0.0f;
    float snow = 0.0f;
    if (entered)
    {
        for (std::int32_t option = 0; option < kWeatherOptionCount; ++option)
        {
            ReadFloat(document, ToNarrow(GetOptionName(option)).c_str(), m_Options[static_cast<std::size_t>(option)]);
        }
        m_RainFrequency = 2;
        document.GetLong("rainfreq", m_RainFrequency);
        ReadRenderer(document);
        document.GetWString("weathersettingsfile", settingsFile);
        // A value that is not finite counts as absent. Size needs no test here because the weather
        // is clamped to 0..1 below.
        hasWeather = document.GetFloat("currentweather", weather) && std::isfinite(weather);
        document.GetUInt("currentsetweather", currentEntry);
        hasTemperature = document.GetFloat("currentsettemp", temperature) && Usable(temperature);
        document.GetInt64("weathertimeremaining", timeRemaining);
        document.GetFloat("globalsnowfactor", snow);
    }

    if (entered && !settingsFile.empty())
    {
        std::wstring title;
        GetFileTitle(title, settingsFile, true);
        // Just the title of the saved name is used, under the weather folder. The import is told
        // not to start new weather, since the period and its time come from the document.
        ImportWeatherFile(false, L"weather\\" + title);
        // An index beyond the list falls back to the first period: 7 in a list of 4 becomes 0. In
        // an empty list 0 is no valid index either, so the size is tested again before each use.
        m_CurrentEntry = currentEntry < m_WeatherList.size() ? currentEntry : 0;
        // No saved period outlasts its own length; a damaged count would pin it for good.
        const std::int64_t longest = m_CurrentEntry < m_WeatherList.size()
                                         ? std::max<std::int64_t>(m_WeatherList[m_CurrentEntry].days, 0) * TicksPerDay()
                                         : 0;
        // A period of 3 days is cut to at most 3 * TicksPerDay(). Negative durations and an empty
        // list give a limit of 0, which makes the code below select the next weather at once.
        m_WeatherTimeRemaining = std::min(timeRemaining, longest);
    }
    else if (entered)
    {
        SetDefaults();
        // Without a settings file there is no period to resume; the zero time leads to a new
        // selection below.
        m_CurrentEntry = kNoEntry;
        m_WeatherTimeRemaining = 0;
    }

    float value = m_Options[kWeatherMaxWeather];
    if (m_CurrentEntry < m_WeatherList.size())
    {
        // Minimum and maximum are both set to the period's value, which leaves no range between
        // them.
        value = m_WeatherList[m_CurrentEntry].value;
        m_Options[kWeatherMinWeather] = value;
        m_Options[kWeatherMaxWeather] = value;
    }
    // The saved weather goes before the period's own value, and either is held to 0..1: a saved
    // 1.3 becomes 1.
    m_Weather = std::clamp(hasWeather ? weather : value, 0.0f, 1.0f);
    // Target and present weather start out equal, so loading alone starts no change.
    m_TargetWeather = m_Weather;

    m_TargetTemperature = DrawTemperature();
    // A saved temperature is resumed and can differ from the freshly drawn target; without one the
    // weather starts at the target.
    m_Temperature = hasTemperature ? temperature : m_TargetTemperature;
    CWeatherSystemImpl* renderer = WEATHERSYSTEM();
    // The renderer keeps its own temperature and weather, which have to be brought into line with
    // the loaded ones.
    renderer->SetTemperature(m_Temperature);
    renderer->m_Weather = m_Weather;

    if (m_WeatherTimeRemaining <= 0)
    {
        SelectNextWeather(false);
    }
    // Tested for a finite number first, as the clamp would let a NaN through. A missing factor
    // gives 0.
    m_SnowFactor = std::isfinite(snow) ? std::clamp(snow, 0.0f, 1.0f) : 0.0f;
    // Set to the present AI time, so the count kept from before the load is not carried on.
    m_LastWeatherCount = AITIME()->m_Count;
    // Leave pairs with a successful Enter only; otherwise it would step out of an element this
    // method never entered.
    if (entered)
    {
        document.Leave();
    }
    // A document without the element is accepted too, so the result does not tell whether anything
    // was read.
    return true;
}
