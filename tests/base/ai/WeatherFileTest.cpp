// Weather settings files and the "weatheroptions" element of game documents: what is written
// reads back the same, colours pack into bytes, a damaged file or document keeps the defaults.
#include "AIFixture.h"

#include "base/ai/AIWeatherSystemImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/WeatherSystemImpl.h"
#include "base/time/CDateImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace
{
// Declares the type of each key that the weather files of these tests use, so that a line such as
// "4, 2, 1" is read as a list of numbers.
const char* const kWeatherTypes = "controller = string_vector\nmountable = bool\nbasicupdateinterval = long\n"
                                  "interval = long\nmultiplicator = long\n"
                                  "mintemp = float\nmaxtemp = float\nminwind = float\nmaxwind = float\n"
                                  "minfog = float\nmaxfog = float\nmaxweatherchangeperday = float\n"
                                  "maxtemperaturechangeperday = float\nweathervaluelist = float_vector\n"
                                  "weatherdurationlist = long_vector\n";

class WeatherFileTest : public AIFixture
{
protected:
    // The type file and the weather file are written before the store starts. Tests that write
    // more files start the store again afterwards for the same reason.
    void SetUp() override
    {
        AIFixture::SetUp();
        WriteData("datatypes.ini", kWeatherTypes);
        WriteData("weather/three.ini", "mintemp = -5\nmaxtemp = 25\nminwind = 0.1\nmaxwind = 0.7\n"
                                       "minfog = 0.02\nmaxfog = 0.4\nmaxweatherchangeperday = 0.5\n"
                                       "maxtemperaturechangeperday = 2\n"
                                       "weathervaluelist = 0.2, 0.6, 0.9\nweatherdurationlist = 4, 2, 1\n");
        StartStore();
        // Fixes the length of a day, so that periods given in days have known lengths in ticks: 3
        // days are 1500 and 4 days are 2000.
        GLOBALDATE()->m_TicksPerDay = 500;
        weather = AIWEATHERSYSTEM();
    }

    std::wstring DocumentPath(const char* name) const { return folder.ProgramPath() + L"\\" + Wide(name); }

    // Widens byte by byte, which is right for ASCII names only.
    static std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

    // Writes a document with the element filled by `fill` (no element when fill is empty).
    std::wstring WriteDocument(const char* name, const std::function<void(XMLDocument&)>& fill) const
    {
        const std::wstring path = DocumentPath(name);
        XMLDocument document;
        EXPECT_TRUE(document.Open(path, XMLDocument::kCreate));
        // Lies outside and ahead of the element. LoadDocument reads it back after loading to prove
        // that the reader has returned to this level.
        document.SetLong("before", 1);
        if (fill)
        {
            // Enter and Leave have to stay paired, so that `fill` writes inside the element and
            // the document closes at its top level.
            document.Enter("weatheroptions");
            fill(document);
            document.Leave();
        }
        EXPECT_TRUE(document.Close());
        return path;
    }

    // Loads the document into a fresh weather system.
    void LoadDocument(const std::wstring& path)
    {
        // Both systems are deleted so that no value set earlier in the test can pass for a loaded
        // one. This leaves older pointers to either system dangling: `weather` is fetched again
        // here, and a test holding the renderer has to fetch it again itself.
        DeleteSingleton<CAIWeatherSystemImpl>();
        DeleteSingleton<CWeatherSystemImpl>();
        weather = AIWEATHERSYSTEM();
        XMLDocument document;
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(document.Open(path, XMLDocument::kRead));
        EXPECT_TRUE(weather->Load(document));
        // The document's position is where it was.
        std::int32_t before = 0;
        EXPECT_TRUE(document.GetLong("before", before));
        EXPECT_EQ(before, 1);
    }

    CAIWeatherSystemImpl* weather = nullptr;
};

TEST_F(WeatherFileTest, AnImportedFileStartsItsFirstPeriodWithDays)
{
    // The second period lasts 0 days and the third value has no duration at all, so only the first
    // period can ever run.
    WriteData("weather/uneven.ini", "weathervaluelist = 0.1, 0.9, 0.5\nweatherdurationlist = 3, 0\n");
    StartStore();
    weather->ImportWeatherFile(true, L"weather\\Uneven.ini");
    // The name is kept without folder or extension and in lower case, although it was passed in as
    // "Uneven.ini".
    EXPECT_EQ(weather->m_WeatherSettingsFile, L"uneven");
    EXPECT_EQ(CountConsole(L"AIWeatherSystem: Import new weatherfile: uneven"), 1);
    // The shorter list decides: two periods, the extra value is left (and said so).
    ASSERT_EQ(weather->m_WeatherList.size(), 2u);
    EXPECT_EQ(CountConsole(L"has 3 values and 2 durations"), 1);
    EXPECT_EQ(weather->m_CurrentEntry, 0u);
    // 3 days of 500 ticks each.
    EXPECT_EQ(weather->m_WeatherTimeRemaining, 1500);
    // A running period pins both ends of the weather range to its own value, here 0.1.
    EXPECT_FLOAT_EQ(weather->m_Options[kWeatherMinWeather], 0.1f);
    EXPECT_FLOAT_EQ(weather->m_Options[kWeatherMaxWeather], 0.1f);
    // Absent ranges are the edition's defaults.
    EXPECT_FLOAT_EQ(weather->m_Options[kWeatherMaxTemp], 20.0f);
    EXPECT_FLOAT_EQ(weather->m_Options[kWeatherMinFog], 0.01f);
    for (int draw = 0; draw < 20; ++draw)
    {
        // Entry 1 has no days, so each choice has to fall on entry 0. The repeats would show a
        // choice that goes wrong only some of the time.
        weather->SelectNextWeather(false);
        EXPECT_EQ(weather->m_CurrentEntry, 0u);
    }

    // Without startNow nothing starts; a file the store does not hold leaves the defaults.
    weather->ImportWeatherFile(false, L"weather\\three");
    // The three periods replace the two of the earlier import rather than joining them.
    EXPECT_EQ(weather->m_WeatherList.size(), 3u);
    EXPECT_EQ(weather->m_WeatherTimeRemaining, 0);
    EXPECT_FLOAT_EQ(weather->m_Options[kWeatherMaxWind], 0.7f);
    EXPECT_FLOAT_EQ(weather->m_MaxTemperatureChangePerDay, 2.0f);
    // Counted beforehand, so that the check at the end proves that a missing file adds no console
    // line.
    const std::size_t linesBefore = console.size();
    weather->ImportWeatherFile(true, L"weather\\missing");
    EXPECT_TRUE(weather->m_WeatherList.empty());
    EXPECT_TRUE(weather->m_WeatherSettingsFile.empty());
    // The 0.7 of the import before is gone, so a failed import does not leave a mixture of two
    // climates.
    EXPECT_FLOAT_EQ(weather->m_Options[kWeatherMaxWind], 0.0f);
    EXPECT_EQ(console.size(), linesBefore);
}

TEST_F(WeatherFileTest, DamagedFilesKeepTheirDefaults)
{
    // 1e39 is above the largest float, about 3.4e38, and a negative change per day is refused. The
    // 5 between them is valid and has to get through, so one bad key does not spoil the others.
    WriteData("weather/damaged.ini", "maxtemp = 1e39\nmintemp = 5\nmaxweatherchangeperday = -1\n"
                                     "weathervaluelist = 0.5, 0.3\nweatherdurationlist = -4, 0\n");
    StartStore();
    // A value no file contains, which shows that a refused key leaves the member as it was.
    weather->m_MaxWeatherChangePerDay = 0.25f;
    weather->ImportWeatherFile(true, L"weather\\damaged");
    EXPECT_FLOAT_EQ(weather->m_Options[kWeatherMaxTemp], 20.0f);
    EXPECT_FLOAT_EQ(weather->m_Options[kWeatherMinTemp], 5.0f);
    EXPECT_FLOAT_EQ(weather->m_MaxWeatherChangePerDay, 0.25f);
    EXPECT_EQ(CountConsole(L"maxtemp of weather file damaged is out of range"), 1);
    EXPECT_EQ(CountConsole(L"maxweatherchangeperday of weather file damaged is out of range"), 1);
    // Periods without days stay but are never chosen.
    EXPECT_EQ(weather->m_WeatherList.size(), 2u);
    // With durations of -4 and 0 there is no period to start, so no time is counted even though
    // the import was asked to start one.
    EXPECT_EQ(weather->m_WeatherTimeRemaining, 0);
    // Bad values are reported on the console only; the error list stays empty.
    EXPECT_TRUE(errors.empty()) << Lines(errors);
}

TEST_F(WeatherFileTest, AWrittenFileImportsToTheSameClimate)
{
    // Most of these values have no short decimal form, and they run from 1e-7 up to about 340282.
    // A writer that rounds to a few digits would be caught by the exact comparisons below.
    weather->m_Options[kWeatherMaxFog] = 0.1f;
    weather->m_Options[kWeatherMaxTemp] = 1.0f / 3.0f;
    weather->m_Options[kWeatherMaxWind] = 0.123456789f;
    weather->m_Options[kWeatherMinFog] = 1e-7f;
    weather->m_Options[kWeatherMinTemp] = -12.75f;
    weather->m_Options[kWeatherMinWind] = 3.4028235e+38f / 1e33f;
    weather->m_MaxWeatherChangePerDay = 2.0f / 7.0f;
    weather->m_MaxTemperatureChangePerDay = 4.5f;
    // The period without days is part of the list on purpose: it has to be written and read back
    // like the others.
    weather->m_WeatherList = {{0.1f, 3}, {2.0f / 3.0f, 0}, {0.999999f, 12}};
    // Held apart from the weather system, which is deleted before the comparison.
    const auto written = weather->m_Options;
    const auto periods = weather->m_WeatherList;

    ASSERT_TRUE(weather->WriteWeatherFile(folder.ProgramPath() + L"\\init\\weather\\written.ini"));
    EXPECT_EQ(weather->m_WeatherSettingsFile, L"written");
    // The store is started again to find the new file, and the weather system is made anew so that
    // the values can come from nowhere but that file.
    StartStore();
    DeleteSingleton<CAIWeatherSystemImpl>();
    weather = AIWEATHERSYSTEM();
    weather->ImportWeatherFile(false, L"weather\\written");

    for (const WeatherOption option :
         {kWeatherMaxFog, kWeatherMaxTemp, kWeatherMaxWind, kWeatherMinFog, kWeatherMinTemp, kWeatherMinWind})
    {
        // Exact equality on purpose, since EXPECT_FLOAT_EQ would forgive a difference of a few
        // units in the last place.
        EXPECT_EQ(weather->m_Options[option], written[option]) << option;
    }
    EXPECT_EQ(weather->m_MaxWeatherChangePerDay, 2.0f / 7.0f);
    EXPECT_EQ(weather->m_MaxTemperatureChangePerDay, 4.5f);
    ASSERT_EQ(weather->m_WeatherList.size(), periods.size());
    for (std::size_t index = 0; index < periods.size(); ++index)
    {
        EXPECT_EQ(weather->m_WeatherList[index].value, periods[index].value) << index;
        EXPECT_EQ(weather->m_WeatherList[index].days, periods[index].days) << index;
    }

    // A file that cannot be written (its folder is a file) keeps the name it had.
    EXPECT_FALSE(weather->WriteWeatherFile(folder.ProgramPath() + L"\\init\\datatypes.ini\\x.ini"));
    EXPECT_EQ(weather->m_WeatherSettingsFile, L"written");
}

TEST_F(WeatherFileTest, SavedWeatherLoadsBackWithItsRendererSettings)
{
    weather->ImportWeatherFile(true, L"weather\\three");
    weather->SelectNextWeather(false);
    weather->m_Weather = 0.6f;
    weather->m_Temperature = -3.5f;
    weather->m_WeatherTimeRemaining = 321;
    weather->m_SnowFactor = 0.25f;
    weather->m_RainFrequency = 3;
    CWeatherSystemImpl* renderer = WEATHERSYSTEM();
    renderer->m_fogBaseColor = NiColor(1.0f, 0.5f, 0.0f);
    renderer->m_fogStartMax = 12345.5f;
    renderer->m_fogDensityMax = 0.75f;
    renderer->m_linearFog = true;
    renderer->m_ambientMid = NiColor(0.2f, 0.4f, 0.6f);
    renderer->m_shadowStrengthMax = 0.05f;
    // Any of the three periods may have been chosen, so the entry and its value are remembered
    // instead of assumed.
    const std::uint32_t entry = weather->m_CurrentEntry;
    const float pinned = weather->m_WeatherList[entry].value;

    const std::wstring path = DocumentPath("saved.xml");
    {
        XMLDocument document;
        ASSERT_TRUE(document.Open(path, XMLDocument::kCreate));
        document.SetLong("before", 1);
        EXPECT_TRUE(weather->Save(document));
        // Closed, and its scope ended, before the same path is opened for reading.
        ASSERT_TRUE(document.Close());
    }
    {
        XMLDocument document;
        ASSERT_TRUE(document.Open(path, XMLDocument::kRead));
        // Looks at the stored form itself. Saving and loading could agree with each other and
        // still both use a different layout.
        ASSERT_TRUE(document.Enter("weatheroptions"));
        std::uint32_t fogColor = 0;
        EXPECT_TRUE(document.GetULong("fogbasecol", fogColor));
        // 0.5 * 255 is 127.5, and the fraction is cut off, which gives 7F in the middle byte.
        EXPECT_EQ(fogColor, 0xFF7F00u); // red 255, green 127, blue 0
        std::uint8_t mode = 0;
        EXPECT_TRUE(document.GetUChar("fogmode", mode));
        EXPECT_EQ(mode, 1);
    }

    LoadDocument(path);
    EXPECT_EQ(weather->m_WeatherSettingsFile, L"three");
    EXPECT_EQ(weather->m_WeatherList.size(), 3u);
    EXPECT_EQ(weather->m_CurrentEntry, entry);
    // The range is not taken from the saved weather of 0.6 but from the period, whose value comes
    // from the settings file.
    EXPECT_FLOAT_EQ(weather->m_Options[kWeatherMinWeather], pinned);
    EXPECT_FLOAT_EQ(weather->m_Options[kWeatherMaxTemp], 25.0f);
    EXPECT_EQ(weather->m_RainFrequency, 3);
    EXPECT_EQ(weather->m_Weather, 0.6f);
    // The test set only the current weather; after loading, the target holds the same value.
    EXPECT_EQ(weather->m_TargetWeather, 0.6f);
    EXPECT_EQ(weather->m_Temperature, -3.5f);
    EXPECT_EQ(weather->m_WeatherTimeRemaining, 321);
    EXPECT_EQ(weather->m_SnowFactor, 0.25f);
    // LoadDocument deleted the renderer that was filled above, so the old pointer must not be used
    // any more.
    renderer = WEATHERSYSTEM();
    EXPECT_FLOAT_EQ(renderer->m_fogBaseColor.r, 1.0f);
    // A colour passes through one byte per channel, so the 0.5 that was saved returns as 127/255,
    // about 0.498.
    EXPECT_FLOAT_EQ(renderer->m_fogBaseColor.g, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(renderer->m_fogBaseColor.b, 0.0f);
    EXPECT_EQ(renderer->m_fogStartMax, 12345.5f);
    EXPECT_EQ(renderer->m_fogDensityMax, 0.75f);
    EXPECT_TRUE(renderer->m_linearFog);
    // Without a device the mode is recorded for the ground all the same.
    EXPECT_EQ(GROUNDVIEWER()->fogTableMode, 3);
    // 0.4 * 255 is 102, a whole number, so this channel comes back without visible loss.
    EXPECT_FLOAT_EQ(renderer->m_ambientMid.g, 102.0f / 255.0f);
    EXPECT_EQ(renderer->m_shadowStrengthMax, 0.05f);
    EXPECT_TRUE(errors.empty()) << Lines(errors);
}

TEST_F(WeatherFileTest, DocumentsWithoutSettingsOrWithDamageLoadDefaults)
{
    // `fill` writes the inside of the element and `check` looks at the weather system that was
    // freshly made to load it.
    struct Case
    {
        const char* name;
        std::function<void(XMLDocument&)> fill;
        std::function<void(const CAIWeatherSystemImpl&)> check;
    };
    // Comparisons with NaN are false, so a check for "below the minimum or above the maximum"
    // alone would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"no settings file",
         [](XMLDocument& d)
         {
             d.SetFloat("maxtemp", 30.0f);
             d.SetFloat("currentweather", 0.4f);
             d.SetInt64("weathertimeremaining", 900);
         },
         [](const CAIWeatherSystemImpl& w)
         {
             // Without a settings file there is no period. The 900 ticks in the document therefore
             // belong to nothing and are dropped, while the current weather of 0.4 is independent
             // of periods and is kept.
             EXPECT_EQ(w.m_CurrentEntry, CAIWeatherSystemImpl::kNoEntry);
             EXPECT_EQ(w.m_WeatherTimeRemaining, 0);
             EXPECT_FLOAT_EQ(w.m_Options[kWeatherMaxTemp], 20.0f); // the defaults replace the ranges
             EXPECT_FLOAT_EQ(w.m_Weather, 0.4f);
             EXPECT_FLOAT_EQ(w.m_Temperature, 20.0f);
         }},
        {"period beyond the list",
         [](XMLDocument& d)
         {
             d.SetWString("weathersettingsfile", L"Three");
             d.SetUInt("currentsetweather", 7);
             d.SetInt64("weathertimeremaining", 200);
         },
         [](const CAIWeatherSystemImpl& w)
         {
             // Entry 7 does not exist in a list of three, so the first period takes its place with
             // its value of 0.2. The name is found although it is written "Three".
             EXPECT_EQ(w.m_CurrentEntry, 0u);
             EXPECT_FLOAT_EQ(w.m_Options[kWeatherMinWeather], 0.2f);
             EXPECT_FLOAT_EQ(w.m_Options[kWeatherMaxWeather], 0.2f);
             EXPECT_FLOAT_EQ(w.m_Weather, 0.2f); // no "currentweather": the period's value
             // Kept as stored, because 200 ticks fit into the 2000 of the first period.
             EXPECT_EQ(w.m_WeatherTimeRemaining, 200);
         }},
        {"not numbers and huge values",
         [nan](XMLDocument& d)
         {
             d.SetFloat("maxtemp", nan);
             d.SetWString("weathersettingsfile", L"three");
             d.SetFloat("currentweather", nan);
             d.SetFloat("currentsettemp", 1e30f);
             d.SetInt64("weathertimeremaining", std::numeric_limits<std::int64_t>::max());
             d.SetFloat("globalsnowfactor", 40.0f);
             d.SetFloat("fogendmax", nan);
             d.SetLong("rainfreq", 1234);
         },
         [](const CAIWeatherSystemImpl& w)
         {
             EXPECT_FLOAT_EQ(w.m_Weather, 0.2f);
             // The stored 1e30 is a valid float but far outside the file's range of -5 to 25. Only
             // the range is checked, not where in it the temperature ends up.
             EXPECT_GE(w.m_Temperature, -5.0f);
             EXPECT_LE(w.m_Temperature, 25.0f);
             EXPECT_EQ(w.m_WeatherTimeRemaining, 4 * 500); // at most the period's own length
             // A factor of 40 is brought down to the upper limit of 1.
             EXPECT_FLOAT_EQ(w.m_SnowFactor, 1.0f);
             // A NaN in a renderer setting leaves that setting at its default.
             EXPECT_EQ(WEATHERSYSTEM()->m_fogEndMax, 40000.0f);
             // This value is taken over as it is, with no upper limit at 1234.
             EXPECT_EQ(w.m_RainFrequency, 1234);
             // Both ends of the weather range are pinned to 0.2, so the seasonal result can only
             // be 0.2.
             EXPECT_FLOAT_EQ(w.ComputeSeasonalWeather(0.0f), 0.2f);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case goes through new systems, so the order of the cases does not matter.
        LoadDocument(WriteDocument("case.xml", c.fill));
        c.check(*weather);
    }

    // A document without the element: everything keeps or takes its default, nothing is entered.
    weather = AIWEATHERSYSTEM();
    LoadDocument(WriteDocument("none.xml", nullptr));
    // Here the entry is 0 and not kNoEntry. That marker is set when the element is present but
    // names no settings file, as in the first case above.
    EXPECT_EQ(weather->m_CurrentEntry, 0u);
    EXPECT_FLOAT_EQ(weather->m_Weather, 0.0f);
    EXPECT_FLOAT_EQ(weather->m_SnowFactor, 0.0f);
    EXPECT_TRUE(errors.empty()) << Lines(errors);
}

TEST_F(WeatherFileTest, SaveReportsADocumentItCannotWriteInto)
{
    const std::wstring path = WriteDocument("plain.xml", nullptr);
    XMLDocument document;
    ASSERT_TRUE(document.Open(path, XMLDocument::kRead));
    // The document is open for reading only, so Save has to return false instead of claiming
    // success.
    EXPECT_FALSE(weather->Save(document));
    std::int32_t before = 0;
    // The failed save left the reading position where it was, so the top-level value is still
    // found.
    EXPECT_TRUE(document.GetLong("before", before));
}
} // namespace
