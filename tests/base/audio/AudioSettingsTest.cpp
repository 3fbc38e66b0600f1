// The "audiosettings" object over a private data store: which keys are read, the two distance
// clamps, and values that are no good.
#include "TempFolder.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/audio/AudioSystem.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// These are the keys the type list declares. The order follows SettingValues below, so the same
// index means the same setting in both.
const char* const kAudioSettingNames[] = {"soundmindistance",
                                          "soundmaxdistance",
                                          "musicminvolumeheight",
                                          "musicmaxvolumeheight",
                                          "musicminvolumefactor",
                                          "environmentsoundminvolumeheight",
                                          "environmentsoundmaxvolumeheight",
                                          "environmentsoundminvolumefactor",
                                          "environmentsoundvolumefactor"};

// Declares each key in the list as a float, one line per key, such as "soundmindistance = float".
// Cases that need a missing or differently typed key pass their own text instead.
std::string AudioSettingTypes()
{
    std::string types;
    for (const char* key : kAudioSettingNames)
    {
        types += std::string(key) + " = float\n";
    }
    return types;
}

// Lays the settings out in a fixed order so that one vector comparison covers all of them. The
// cases address entries by index: 0 and 1 are the two distances, 2 is the lower music height and 8
// the environment sound factor. Reordering this list would silently shift what those indices mean.
std::vector<float> SettingValues(const AudioSettings& s)
{
    return {s.soundMinDistance,
            s.soundMaxDistance,
            s.musicMinVolumeHeight,
            s.musicMaxVolumeHeight,
            s.musicMinVolumeFactor,
            s.environmentSoundMinVolumeHeight,
            s.environmentSoundMaxVolumeHeight,
            s.environmentSoundMinVolumeFactor,
            s.environmentSoundVolumeFactor};
}

class AudioSettingsTest : public ::testing::Test
{
protected:
    // Data objects take their typed parameters through the data store's hooks.
    void SetUp() override
    {
        GameObjectHooks hooks;
        AddDataStoreHooks(hooks);
        GameObjectHooks::Install(hooks);
    }
    void TearDown() override
    {
        DeleteSingleton<AudioSystem>();
        DeleteSingleton<DataImpl>();
        GameObjectHooks::Reset();
    }

    // The settings read over a store of the given type list and object text (none: no object).
    AudioSettings Read(const std::string& types, const char* object)
    {
        testsupport::TempFolder folder;
        folder.Write("init/datatypes.ini", types);
        // A null object leaves the settings file unwritten, while the type file is written in
        // either case, even when its text is empty.
        if (object)
        {
            folder.Write("init/audiosettings.ini", object);
        }
        // The store of the previous case is dropped first, so its folders, types and objects
        // cannot reach this one.
        DeleteSingleton<DataImpl>();
        DataImpl* store = DATA();
        store->SetProgramFolder(folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        // This has to be an EXPECT: the ASSERT macros return without a value, which does not
        // compile in a function that returns the settings.
        EXPECT_TRUE(store->Init());
        // A new audio system starts from the default settings, so a key that is not read shows up
        // as its default and not as the value of an earlier case.
        DeleteSingleton<AudioSystem>();
        AUDIOSYSTEM()->ReadAudioSettings();
        return AUDIOSYSTEM()->settings;
    }
};

TEST_F(AudioSettingsTest, FloatKeysAreReadAndTheDistancesClamped)
{
    const std::vector<float> defaults = SettingValues(AudioSettings{});
    // Copies the defaults and replaces one entry. Each expected vector therefore also states that
    // the other settings stay untouched.
    const auto with = [&](std::size_t index, float value)
    {
        std::vector<float> values = defaults;
        values[index] = value;
        return values;
    };
    struct Case
    {
        const char* what;
        std::string types;
        const char* object;
        std::vector<float> expected;
    };
    // In the case with the mistyped key, the 99 is ignored and the default maximum stays as it is,
    // even next to a minimum of 200.
    const Case cases[] = {
        {"no object keeps the defaults", AudioSettingTypes(), nullptr, defaults},
        {"a negative minimum becomes 0", AudioSettingTypes(), "soundmindistance = -5\nsoundmaxdistance = 10\n",
         [&]
         {
             // The minimum -5 is raised to 0; the maximum 10 already lies above that and is kept.
             std::vector<float> v = with(0, 0.0f);
             v[1] = 10.0f;
             return v;
         }()},
        {"a maximum below the minimum takes it", AudioSettingTypes(),
         "soundmindistance = 500\nsoundmaxdistance = 100\n",
         [&]
         {
             // The maximum gives way, not the minimum: 500 and 100 end as 500 and 500.
             std::vector<float> v = with(0, 500.0f);
             v[1] = 500.0f;
             return v;
         }()},
        {"every key in its place",
         AudioSettingTypes(),
         "soundmindistance = 1\nsoundmaxdistance = 2\nmusicminvolumeheight = 3\nmusicmaxvolumeheight = 4\n"
         "musicminvolumefactor = 0.5\nenvironmentsoundminvolumeheight = 6\nenvironmentsoundmaxvolumeheight = 7\n"
         "environmentsoundminvolumefactor = 0.8\nenvironmentsoundvolumefactor = 0.9\n",
         {1, 2, 3, 4, 0.5f, 6, 7, 0.8f, 0.9f}},
        {"a key typed otherwise is not read", "soundmaxdistance = long\nsoundmindistance = float\n",
         "soundmindistance = 200\nsoundmaxdistance = 99\n", with(0, 200.0f)},
        {"an untyped key is not read", "", "soundmindistance = 200\n", defaults},
        {"a minimum above the default maximum lifts it", AudioSettingTypes(), "soundmindistance = 5000\n",
         [&]
         {
             // Only the minimum is given, yet the maximum is expected to change too. The clamp
             // therefore also works on a maximum that was never read.
             std::vector<float> v = with(0, 5000.0f);
             v[1] = 5000.0f;
             return v;
         }()},
        {"a huge maximum stays", AudioSettingTypes(), "soundmaxdistance = 1e30\n", with(1, 1e30f)},
        {"negative heights stay", AudioSettingTypes(), "musicminvolumeheight = -100\n", with(2, -100.0f)},
        {"a negative factor becomes 0", AudioSettingTypes(), "environmentsoundvolumefactor = -2\n", with(8, 0.0f)},
        // The store reads text that is no number as 0: never a NaN or an infinity.
        {"no number", AudioSettingTypes(), "soundmindistance = nan\nsoundmaxdistance = inf\n",
         [&]
         {
             // Both texts arrive as 0, and a maximum equal to the minimum needs no lifting, so the
             // pair ends as 0 and 0 and not as the defaults.
             std::vector<float> v = with(0, 0.0f);
             v[1] = 0.0f;
             return v;
         }()},
    };
    for (const Case& c : cases)
    {
        // The floats are compared exactly. A NaN is unequal even to itself, so one that reached
        // the settings would fail its case.
        EXPECT_EQ(SettingValues(Read(c.types, c.object)), c.expected) << c.what;
    }
}
} // namespace
