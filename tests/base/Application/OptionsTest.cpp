/*
 * Drives the options store through real files in a temporary folder: descriptors from options.ini,
 * presets from the config folders and the user's own config.ini. Starting reads the descriptors,
 * lays the preset or the user's values over the defaults and writes the configuration back, while
 * applying is a separate step that pushes values into audio, graphics and tooltips. The tests
 * restart the store by deleting its singleton, so that what survives must have come from disk. Log
 * lines are counted as well, since some problems must be reported as errors and others only on the
 * console.
 */
#include "base/Application/Options.h"

#include "LogLines.h"
#include "TempFolder.h"
#include "WithoutRootRights.h"
#include "base/Application/AppConfig.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/StartSwitches.h"
#include "base/Application/ToolTipSwitches.h"
#include "base/audio/AudioHooks.h"
#include "base/audio/AudioSystem.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// The set mixes complete descriptors with awkward ones: a volume without a range, a highlight type
// of 7, a flag key without a value and an option no system knows. NeedRestart=0 is deliberate too,
// as the key's presence counts and not its value.
const char* kDescriptors = "[GraphicQuality]\nDefaultvalue=middle\nValues=low,middle,high\nGUIElement=Combo\n"
                           "SortIndex=5\n"
                           "[Fullscreen]\nOrdner=graphics\nDefaultvalue=1\nNeedRestart=0\nSortIndex=2\n"
                           "[Musicvolume]\nDefaultvalue=50\nValueRange=0,50,100\nSortIndex=7\n"
                           "[Soundvolume]\nDefaultvalue=0\nValueRange=0,100\nSortIndex=7\n"
                           "[Speechvolume]\nDefaultvalue=30\nSortIndex=7\n"
                           "[WaterReflection]\nDefaultvalue=1\nNeedShaderUpdate\nSortIndex=8\n"
                           "[ShadowDetail]\nDefaultvalue=ultra\nSortIndex=8\n"
                           "[HighLightType]\nDefaultvalue=7\nSortIndex=8\n"
                           "[TooltipDelay]\nDefaultvalue=0.5\nSortIndex=8\n"
                           "[AnisotropicFilter]\nDefaultvalue=8x\nSortIndex=8\n"
                           "[ScreenResolution]\nDefaultvalue=1280x720\nSortIndex=8\n"
                           "[TextureFilter]\nDefaultvalue=TriLinear\nSortIndex=8\n"
                           "[Grass]\nDefaultvalue=1\nSortIndex=8\n"
                           "[Mystery]\nDefaultvalue=x\nUnknownKey=1\n";

// Gives each test its own folder tree with two init folders. The middle preset exists only in the
// first and the high preset only in the second, so a test can tell which folder a preset came
// from. The singletons are process-wide and have to be deleted after each test, or the next one
// would start with old values.
class OptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The volume options reach the audio system.
        ApplicationHooks hooks;
        AddAudioApplicationHooks(hooks);
        ApplicationHooks::Install(hooks);
        temp.Write("init/options.ini", kDescriptors);
        temp.Write("init/config/middle.ini", "graphicquality=middle\nmusicvolume=20\n");
        temp.Write("more/config/high.ini", "graphicquality=high\nmusicvolume=90\nfullscreen=0\n");
    }
    void TearDown() override
    {
        DeleteSingleton<Options>();
        DeleteSingleton<AudioSystem>();
        DeleteSingleton<gui::ToolTipSwitches>();
        ApplicationHooks::Reset();
    }

    std::vector<std::wstring> InitFolders() const
    {
        return {temp.ProgramPath() + L"\\init", temp.ProgramPath() + L"\\more"};
    }
    std::wstring Settings() const { return temp.ProgramPath() + L"\\user"; }

    // A fresh store, as after a restart.
    Options* Start()
    {
        // Without the deletion OPTIONS() would hand back the existing store with its values still
        // in memory. The files stay, so the new store sees just what was saved.
        DeleteSingleton<Options>();
        Options* options = OPTIONS();
        EXPECT_TRUE(options->Initialize(InitFolders(), Settings()));
        return options;
    }

    // The result of FindOption is used unchecked, so the name must be that of an existing option
    // in its exact spelling.
    std::string Value(const std::string& name) { return OPTIONS()->FindOption(name)->value; }

    // Must be declared before logs, whose initialiser already asks temp for its path; members are
    // initialised in order of declaration.
    testsupport::TempFolder temp;
    LogLines logs{temp.ProgramPath() + L"\\log\\"};
};
} // namespace

TEST_F(OptionsTest, DescriptorsAreReadAndSorted)
{
    // With no init folders at all there is nothing to start from, and Initialize says so by
    // returning false.
    EXPECT_FALSE(OPTIONS()->Initialize({}, Settings()));
    Options* options = Start();
    const OptionDescriptor* fullscreen = options->FindOption("Fullscreen");
    ASSERT_NE(fullscreen, nullptr);
    // The descriptor says NeedRestart=0 and the flag is still set.
    EXPECT_TRUE(fullscreen->needRestart);
    EXPECT_FALSE(fullscreen->needShaderUpdate);
    EXPECT_EQ(fullscreen->folder, "graphics");
    // Option names are matched with their capitals, unlike the keys of the configuration file,
    // which are lower case.
    EXPECT_EQ(options->FindOption("fullscreen"), nullptr);
    const OptionDescriptor* music = options->FindOption("Musicvolume");
    EXPECT_EQ(music->rangeMinimum, 0);
    // The range 0,50,100 gives its first and last entries as limits; the 50 between them is no
    // limit.
    EXPECT_EQ(music->rangeMaximum, 100);
    const OptionDescriptor* quality = options->FindOption("GraphicQuality");
    EXPECT_EQ(quality->values, (std::vector<std::string>{"low", "middle", "high"}));
    EXPECT_EQ(quality->guiElement, "Combo");
    EXPECT_TRUE(options->FindOption("WaterReflection")->needShaderUpdate);

    const auto& list = options->GetDescriptors();
    ASSERT_EQ(list.size(), 14u);
    // Mystery has no SortIndex and comes before Fullscreen with 2 and GraphicQuality with 5. The
    // loop below then checks that the order never falls, which also permits the many equal indexes
    // of 7 and 8.
    EXPECT_EQ(list[0].name, "Mystery");
    EXPECT_EQ(list[1].name, "Fullscreen");
    EXPECT_EQ(list[2].name, "GraphicQuality");
    for (std::size_t i = 1; i < list.size(); ++i)
    {
        EXPECT_LE(list[i - 1].sortIndex, list[i].sortIndex);
    }
    // An unknown name yields empty text and no failure, so callers can ask without checking first.
    EXPECT_EQ(options->GetValue("Nothing"), L"");
}

TEST_F(OptionsTest, FirstStartTakesThePresetAndWritesConfig)
{
    Options* options = Start();
    // GraphicQuality defaults to middle, which selects middle.ini; its 20 replaces the
    // descriptor's default of 50. That preset does not mention Fullscreen, so the descriptor's 1
    // stays.
    EXPECT_EQ(options->GetValue("Musicvolume"), L"20");
    EXPECT_EQ(options->GetValue("Fullscreen"), L"1");
    const std::string written = temp.Read("user/config.ini");
    EXPECT_NE(written.find("musicvolume=20"), std::string::npos);
    EXPECT_NE(written.find("fullscreen=1"), std::string::npos);
    // The file is ordered by key and not by sort index: anisotropicfilter has index 8 and
    // fullscreen 2, yet anisotropicfilter comes first.
    EXPECT_LT(written.find("anisotropicfilter"), written.find("fullscreen"));

    // A preset only the second init folder has.
    std::filesystem::remove(temp.Path() / "user/config.ini");
    temp.Write("init/options.ini", std::string(kDescriptors) + "[Extra]\n");
    std::string text = kDescriptors;
    // 19 is the length of "Defaultvalue=middle". The first match lies in the GraphicQuality
    // section, so this switches the preset that a first start picks.
    text.replace(text.find("Defaultvalue=middle"), 19, "Defaultvalue=high");
    temp.Write("init/options.ini", text);
    options = Start();
    EXPECT_EQ(options->GetValue("Musicvolume"), L"90");
    EXPECT_EQ(options->GetValue("Fullscreen"), L"0");
    // The folder remembered is the one the preset was found in, not the first one searched.
    EXPECT_EQ(options->GetPresetFolder(), temp.ProgramPath() + L"\\more\\config");
}

TEST_F(OptionsTest, ChangesSurviveARestartAndForeignKeysAreKept)
{
    // Three kinds of line are mixed: a key with a capital that must be ignored, a key no option
    // owns that must survive saving, and a proper key whose 40 beats the preset's 20.
    temp.Write("user/config.ini", "Fullscreen=0\nothertool=5\nmusicvolume=40\n");
    Options* options = Start();
    // Keys are looked up in lower case only.
    EXPECT_EQ(options->GetValue("Fullscreen"), L"1");
    EXPECT_EQ(options->GetValue("Musicvolume"), L"40");

    // Writing to value changes the running option only; nothing reaches the disk before Save.
    options->FindOption("Musicvolume")->value = "75";
    ASSERT_TRUE(options->Save());
    options = Start();
    EXPECT_EQ(options->GetValue("Musicvolume"), L"75");
    EXPECT_NE(temp.Read("user/config.ini").find("othertool=5"), std::string::npos);

    // Reverting goes back to the accepted value.
    options->Commit();
    options->FindOption("Musicvolume")->value = "10";
    options->RevertAndApplyAll();
    EXPECT_EQ(Value("Musicvolume"), "75");
    EXPECT_EQ(AUDIOSYSTEM()->musicVolumePercent, 75);

    // Resetting to a preset gives the preset's values, accepted.
    ASSERT_TRUE(options->LoadPreset(InitFolders(), L"high.ini"));
    // Loading a preset sets both value and acceptedValue, so a later revert returns to 90 and not
    // to the 75 from before.
    EXPECT_EQ(Value("Musicvolume"), "90");
    EXPECT_EQ(options->FindOption("Musicvolume")->acceptedValue, "90");
    // A preset that cannot be read is chosen while the game runs: it is no error line, which
    // would end the game.
    logs.Clear();
    // Neither init folder has ultra.ini. The values of the preset loaded before must stay
    // untouched.
    EXPECT_FALSE(options->LoadPreset(InitFolders(), L"ultra.ini"));
    EXPECT_EQ(Value("Musicvolume"), "90");
    EXPECT_EQ(logs.Errors(L""), 0);
    EXPECT_EQ(logs.Console(L"Preset \"ultra.ini\" cannot be read; options unchanged"), 1);
}

// A user configuration that cannot be used is never overwritten unseen: it is kept whole as
// "config.ini.damaged" (replacing an older one) before the defaults take its place, with one
// error line naming it.
TEST_F(OptionsTest, UnusableConfigIsKeptAsideBeforeDefaultsAreWritten)
{
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        // A packed file whose body is damaged cannot be read.
        {"damaged container", std::string("COMP") + std::string("\x10\x00\x00\x00\xff\xff", 6) + "garbage"},
        {"control bytes", std::string("Musicvolume=75\r\nFullscreen=\x01\x02\r\n")},
    };
    for (const auto& c : cases)
    {
        temp.Write("user/config.ini", c.bytes);
        // An older copy already lies in the place aside, so the move has to replace it and not
        // merely fill a free name.
        temp.Write("user/config.ini.damaged", "an older damaged copy");
        logs.Clear();
        Options* options = Start();
        // The unusable file contributes nothing, so the result is that of a first start with the
        // middle preset.
        EXPECT_EQ(options->GetValue("Musicvolume"), L"20") << c.name;
        // The comparison is byte for byte: the file set aside must be the user's original and not
        // a rewritten form of it.
        EXPECT_EQ(temp.Read("user/config.ini.damaged"), c.bytes) << c.name;
        EXPECT_NE(temp.Read("user/config.ini").find("musicvolume=20"), std::string::npos) << c.name;
        EXPECT_EQ(logs.Errors(L"config.ini"), 1) << c.name;
    }
}

// A user configuration that can be neither read nor kept aside is named once, with what is
// wrong, and left as it was found: the run goes on with the preset and never writes the file, not
// at the start and not when the settings are saved later.
TEST_F(OptionsTest, AConfigurationThatCannotBeKeptAsideIsNeverWritten)
{
    const std::string bytes = "Musicvolume=75\r\nFullscreen=\x01\x02\r\n";
    const struct
    {
        const char* name;
        bool unreadable;
        const wchar_t* what;
    } cases[] = {
        {"cannot be read", true, L"config.ini: the file cannot be read"},
        {"damaged, the place aside is taken", false, L"config.ini: the file is damaged"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, including its unreadable file and the folder that
        // blocks the place aside.
        std::filesystem::remove_all(temp.Path() / "user");
        const std::filesystem::path file = temp.Write("user/config.ini", c.unreadable ? "Musicvolume=75\n" : bytes);
        // A folder of the same name, with something in it, cannot be replaced by a move.
        temp.Write("user/config.ini.damaged/inside", "x");
        ASSERT_TRUE(testsupport::OpenFolderToChild(temp.Path()));
        if (c.unreadable)
        {
            ASSERT_TRUE(testsupport::MakeUnreadableToChild(file));
        }
        const std::string before = testsupport::ReadFile(file);
        // File permissions do not hold back a root user, so the unreadable case means something
        // only without those rights. The outcome comes back as one string and is compared out
        // here.
        const std::string told = testsupport::RunWithoutRootRights(
            [&]
            {
                logs.Clear();
                Options* options = OPTIONS();
                options->Initialize(InitFolders(), Settings());
                // Save has to refuse as well. Writing the preset's values now would destroy the
                // file that could not be kept aside.
                const bool saved = options->Save();
                return "errors " + std::to_string(logs.Errors(c.what)) + ", left as it is " +
                       std::to_string(logs.Errors(L"The file is left as it is")) + ", music " + Value("Musicvolume") +
                       ", saved " + std::to_string(saved);
            });
        // Music at 20 shows that the run went on with the preset, and saved 0 that the later Save
        // returned false.
        EXPECT_EQ(told, "errors 1, left as it is 1, music 20, saved 0");
        EXPECT_EQ(testsupport::ReadFile(file), before);
        // A move onto an existing folder could also end up inside it; that must not have happened
        // either.
        EXPECT_FALSE(std::filesystem::exists(temp.Path() / "user/config.ini.damaged/config.ini"));
    }
}

TEST_F(OptionsTest, MissingOrDamagedDescriptorsLeaveNoOptions)
{
    // Start still expects Initialize to succeed: a missing descriptor file gives an empty store,
    // not a failed start. Reading or applying an option is then harmless, and the absence is told
    // on the console and not as an error.
    std::filesystem::remove(temp.Path() / "init/options.ini");
    Options* options = Start();
    EXPECT_TRUE(options->GetDescriptors().empty());
    EXPECT_EQ(options->GetValue("Fullscreen"), L"");
    options->Apply("Fullscreen");
    EXPECT_EQ(logs.Errors(L""), 0);
    EXPECT_EQ(logs.Console(L"options.ini not found: no options"), 1);

    // The explicit 14 covers the whole text, which begins with a zero byte and would otherwise be
    // an empty string.
    temp.Write("init/options.ini", std::string("\0\x01[[[===\n]]x=\n", 14));
    options = Start();
    EXPECT_EQ(options->FindOption("Fullscreen"), nullptr);
}

TEST_F(OptionsTest, ApplyingPushesValuesIntoTheirSystems)
{
    Options* options = Start();
    GraphicSettings& graphics = options->GetGraphicSettings();
    // Starting the store only loads values. This call hands each one to the system it belongs to,
    // and the checks below compare the defaults with what arrived.
    options->StartApply();

    EXPECT_EQ(AUDIOSYSTEM()->musicVolumePercent, 20);
    EXPECT_EQ(AUDIOSYSTEM()->soundVolumePercent, 0);
    // Without a range a volume cannot be scaled; it is held at full.
    EXPECT_EQ(AUDIOSYSTEM()->speechVolumePercent, 100);
    // Applying also normalises the option: the default "1" is rewritten as the word "High" and
    // stands for level 2.
    EXPECT_EQ(Value("WaterReflection"), "High");
    EXPECT_EQ(graphics.waterReflectionLevel, 2u);
    // The descriptor's 7 is not accepted as a highlight type and falls back to 0.
    EXPECT_EQ(graphics.highlightType, 0u);
    EXPECT_FALSE(graphics.highlightVisualisation);
    EXPECT_EQ(TOOLTIPSWITCHES()->delay, 25u);
    EXPECT_EQ(graphics.anisotropy, 8u);
    EXPECT_EQ(graphics.textureFilter, 2u);
    // The default is "ultra", but shadow maps have not been allowed yet, so the detail is held at
    // 1.
    EXPECT_EQ(graphics.shadowDetail, 1u);
    // WaterReflection needs a shader update, yet the first application at the start leaves none
    // pending. The single Apply further down does.
    EXPECT_FALSE(options->IsShaderUpdatePending());
    EXPECT_EQ(logs.Console(L"Unknown Option: Mystery, was tried to set"), 1);
    EXPECT_EQ(logs.Console(L"Fullscreen"), 0);

    struct Case
    {
        std::string option;
        std::string value;
        bool shadowMaps;
        bool ultra;
        std::uint32_t detail;
    };
    // The features allowed cap the level asked for: "ultra" gives 3 with both features, 2 with
    // shadow maps alone and 1 with neither. A lower wish is not raised, so "low" stays 0 although
    // both are allowed. The capital in "Ultra" makes no difference.
    for (const Case& c : std::vector<Case>{{"ShadowDetail", "ultra", true, false, 2},
                                           {"ShadowDetail", "ultra", false, false, 1},
                                           {"ShadowDetail", "Ultra", true, true, 3},
                                           {"ShadowDetail", "low", true, true, 0}})
    {
        graphics.Allow(GraphicFeature::ShadowMaps, c.shadowMaps);
        graphics.Allow(GraphicFeature::UltraShadows, c.ultra);
        options->FindOption(c.option)->value = c.value;
        options->Apply(c.option);
        EXPECT_EQ(graphics.shadowDetail, c.detail) << c.value << c.shadowMaps << c.ultra;
    }

    options->FindOption("WaterReflection")->value = "0";
    options->Apply("WaterReflection");
    EXPECT_EQ(Value("WaterReflection"), "Disable");
    EXPECT_FALSE(graphics.waterReflection);
    EXPECT_TRUE(options->IsShaderUpdatePending());
    ASSERT_TRUE(options->Save());
    // The normalised word is what gets saved, under a lower-case key, and not the "0" that was
    // set.
    EXPECT_NE(temp.Read("user/config.ini").find("waterreflection=Disable"), std::string::npos);

    // Text that is no number, one below the range and one far above it must all end within 0 to
    // 100.
    for (const char* text : {"abc", "-5", "1e30"})
    {
        options->FindOption("Musicvolume")->value = text;
        options->Apply("Musicvolume");
        EXPECT_GE(AUDIOSYSTEM()->musicVolumePercent, 0);
        EXPECT_LE(AUDIOSYSTEM()->musicVolumePercent, 100);
    }

    // A system outside the framework takes its option once it registers.
    int grass = -1;
    options->Apply("Grass");
    // The applier refers to the local variable grass, so Grass must not be applied again once this
    // test body has ended.
    options->SetApplier("Grass", [&](OptionDescriptor& option) { grass = OptionFlag(option.value) ? 1 : 0; });
    options->Apply("Grass");
    EXPECT_EQ(grass, 1);
}

TEST_F(OptionsTest, ValueListsFollowTheDisplayConfiguration)
{
    Options* options = Start();
    AppConfig config;
    DisplayMode mode;
    mode.width = 1024;
    mode.height = 768;
    config.acceptedModes.push_back(mode);
    mode.width = 1280;
    mode.height = 720;
    config.acceptedModes.push_back(mode);
    config.maxAnisotropy = 16;
    // The store works with this very object and not a copy, as the address check below shows. The
    // configuration must therefore outlive the calls that use it.
    options->SetAppConfig(&config);

    options->Apply("ScreenResolution");
    const OptionDescriptor* resolution = options->FindOption("ScreenResolution");
    EXPECT_EQ(resolution->values, (std::vector<std::string>{"1024x768", "1280x720"}));
    // The current mode is a pointer into acceptedModes; adding modes afterwards may move the
    // vector's elements and leave it dangling.
    EXPECT_EQ(resolution->currentDisplayMode, &config.acceptedModes[1]);

    options->FillAnisotropicFilterValues();
    // The steps double from 1x for as long as they do not exceed the maximum. With 16 the list
    // ends at 16x; with 6 it ends at 4x, because 8 would be too much.
    EXPECT_EQ(options->FindOption("AnisotropicFilter")->values,
              (std::vector<std::string>{"1x", "2x", "4x", "8x", "16x"}));
    config.maxAnisotropy = 6;
    options->FillAnisotropicFilterValues();
    EXPECT_EQ(options->FindOption("AnisotropicFilter")->values, (std::vector<std::string>{"1x", "2x", "4x"}));
}

TEST(OptionValueForms, ParseAsTheOptionsRead)
{
    EXPECT_TRUE(OptionFlag("1"));
    EXPECT_FALSE(OptionFlag("0"));
    // Only "1" among these texts switches a flag on; neither "yes" nor "2" does.
    EXPECT_FALSE(OptionFlag("yes"));
    EXPECT_FALSE(OptionFlag("2"));
    EXPECT_DOUBLE_EQ(OptionNumber("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(OptionNumber("abc"), 0.0);
    // The count keeps 16 bits: 65537 is 65536 + 1, so 1 remains.
    EXPECT_EQ(OptionCount("65537"), 1u);
    EXPECT_EQ(OptionCount("x"), 0u);
    EXPECT_EQ(OptionWord("TriLinear"), "trilinear");
}

TEST_F(OptionsTest, BundledDescriptorsAndPresets)
{
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    ASSERT_NE(source, nullptr);
    // The variable names the test source folder, and the shipped data is found relative to it. The
    // files are copied so that the test works on its own set.
    const std::filesystem::path data = std::filesystem::path(source) / "../../../data/init";
    testsupport::TempFolder bundled;
    std::filesystem::copy(data / "options.ini", bundled.Path() / "options.ini");
    std::filesystem::copy(data / "config", bundled.Path() / "config", std::filesystem::copy_options::recursive);
    const std::vector<std::wstring> folders = {bundled.ProgramPath()};

    DeleteSingleton<Options>();
    Options* options = OPTIONS();
    ASSERT_TRUE(options->Initialize(folders, Settings()));
    ASSERT_GT(options->GetDescriptors().size(), 20u);
    EXPECT_EQ(options->GetValue("GraphicQuality"), L"middle");
    EXPECT_NE(temp.Read("user/config.ini").find("graphicquality=middle"), std::string::npos);
    // Batching is still off here because Initialize does not apply anything; StartApply turns it
    // on.
    EXPECT_FALSE(options->GetGraphicSettings().batchRendering);
    options->StartApply();
    EXPECT_EQ(logs.Console(L"Unknown Option"), 0);
    EXPECT_TRUE(options->GetGraphicSettings().batchRendering) << "static models are batched by default";

    for (const char* preset : {"low", "middle", "high"})
    {
        SCOPED_TRACE(preset);
        const std::string file = std::string(preset) + ".ini";
        // Widening the name character by character works because the preset names are plain ASCII.
        ASSERT_TRUE(options->LoadPreset(folders, std::wstring(file.begin(), file.end())));
        EXPECT_EQ(Value("GraphicQuality"), preset);
        // Every preset key names an option.
        const std::string text = testsupport::ReadFile(bundled.Path() / "config" / file);
        std::size_t start = 0;
        while (start < text.size())
        {
            // On a last line without a line break find returns npos; substr then cuts at the end
            // of the text, and the next step moves start past it, which ends the loop.
            const std::string line = text.substr(start, text.find('\n', start) - start);
            start += line.size() + 1;
            const std::string key = line.substr(0, line.find('='));
            bool known = false;
            for (const OptionDescriptor& option : options->GetDescriptors())
            {
                // Option names are lowered before comparing, so preset keys must be in lower case.
                // A blank line or a section header in a preset would be taken for a key and fail
                // the check.
                known |= OptionWord(option.name) == key;
            }
            EXPECT_TRUE(known) << key;
        }
    }
    EXPECT_EQ(Value("TextureQuality"), "high");
}

TEST_F(OptionsTest, StartSwitchesComeFromTheOptions)
{
    temp.Write("init/options.ini", "[Fullscreen]\nDefaultvalue=1\n[Debug]\nDefaultvalue=1\n[Logging]\nDefaultvalue=1\n"
                                   "[TextureQuality]\nDefaultvalue=High\n[ScreenResolution]\nDefaultvalue=1280x1024\n"
                                   "[Record]\nDefaultvalue=rec.bin\n[NoNPC]\nDefaultvalue=1\n");
    Options* options = Start();
    AppConfig config;
    config.multisampleType = 4;
    ReadStartSwitches(*options, config);
    // Fullscreen is 1 in the descriptors and still comes out false next to the other switches set
    // here, so the field is no plain copy of the option.
    EXPECT_FALSE(config.fullscreen);
    EXPECT_TRUE(config.debug);
    EXPECT_TRUE(config.logging);
    EXPECT_EQ(config.textureQuality, "high");
    EXPECT_EQ(config.screenWidth, 1280u);
    EXPECT_EQ(config.screenHeight, 1024u);
    EXPECT_EQ(config.record, "rec.bin");
    EXPECT_EQ(config.replay, "");
    EXPECT_TRUE(config.noNpc);
    EXPECT_FALSE(config.noPreload);
    // The 4 set before the call is replaced by 0, although no descriptor here mentions
    // multisampling.
    EXPECT_EQ(config.multisampleType, 0u);

    // A size without "x" leaves the previous one.
    options->FindOption("ScreenResolution")->value = "1024";
    ReadStartSwitches(*options, config);
    EXPECT_EQ(config.screenWidth, 1280u);
    // TearDown does not touch this object, so the debug flag is put back here and does not carry
    // over into later tests.
    ERROR()->debugEnabled = false;
}
