// The system check on hand-made and on the platform's device descriptions, the display-mode
// change and the intro's play list.
#include "LogLines.h"
#include "MinimalApplication.h"
#include "TempFolder.h"

#include "base/Application/AppConfig.h"
#include "base/Application/DisplayModeChange.h"
#include "base/Application/IntroVideos.h"
#include "base/Application/Options.h"
#include "base/Application/SystemCheck.h"
#include "base/Application/SystemDescription.h"
#include "base/data/IniFile.h"
#include "base/utils/Singleton.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/win32/DisplayModes.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Sets the size alone. The mode's rendererModes list starts empty and is filled by the check.
DisplayMode Size(std::int32_t width, std::int32_t height)
{
    DisplayMode mode;
    mode.width = width;
    mode.height = height;
    return mode;
}

// A shader 3.0 device with four targets whose modes are the given sizes at 32 bits.
SystemDescription Device(const std::vector<AdapterMode>& modes)
{
    // Each has-flag stands for a part of the description that the check asks for. All are set
    // here, so a test can switch off a single one and see the check end at that part. A mode row
    // holds width, height, bits per pixel and a mask of multisample types.
    SystemDescription system;
    system.hasAdapter = true;
    system.adapterName = "Test adapter";
    system.modes = modes;
    system.hasDevice = true;
    system.vertexShaderVersion = 3.0f;
    system.pixelShaderVersion = 3.0f;
    system.renderTargetCount = 4;
    system.hasFrameBufferFormat = true;
    system.hasFormatInfo = true;
    system.hasDepthStencilFormat = true;
    return system;
}

// Reduces the accepted modes to plain pairs, which can be compared with a literal list and keep
// the order of the modes.
std::vector<std::pair<std::int32_t, std::int32_t>> Sizes(const AppConfig& config)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> sizes;
    for (const DisplayMode& mode : config.acceptedModes)
    {
        sizes.emplace_back(mode.width, mode.height);
    }
    return sizes;
}

class SystemCheckTest : public ::testing::Test
{
protected:
    void TearDown() override { DestroySingletons(); }

    // Must be declared before logs: members are initialised in the order of declaration, and the
    // log folder's path is taken from this one.
    testsupport::TempFolder temp;
    LogLines logs{temp.ProgramPath() + L"\\log\\"};
};
} // namespace

TEST_F(SystemCheckTest, MultisampleListsAndTheReplacedSelection)
{
    // 1920x1200 is listed but the device draws it with no multisample type; 1600x900 is not
    // listed at all and keeps its (empty) list.
    const SystemDescription system = Device({{800, 600, 32, 0x3},
                                             {1024, 768, 32, 0x2},
                                             {1280, 1024, 16, 0x3},
                                             {1280, 1024, 32, 0x1},
                                             {1920, 1200, 32, 0x0}});
    AppConfig config;
    config.acceptedModes = {Size(800, 600), Size(1024, 768), Size(1280, 1024), Size(1600, 900), Size(1920, 1200)};
    config.screenWidth = 1920;
    config.screenHeight = 1200;
    // The answer is true when the selected size had to be replaced, and false when it stayed.
    EXPECT_TRUE(RunSystemCheck(system, config));
    // The mask of 1920x1200 is 0, which removes that size from the accepted list. A size the
    // device does not list at all, 1600x900, is kept, so the two cases must not be treated alike.
    EXPECT_EQ(Sizes(config),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{800, 600}, {1024, 768}, {1280, 1024}, {1600, 900}}));
    // The mask decides the list: 0x3 gives types 1 and 2, 0x2 gives only 2, and 0x1 gives only 1.
    // 1280x1024 is listed twice; its 16-bit row with 0x3 is passed over, so just the 0x1 of the
    // 32-bit row counts.
    EXPECT_EQ(config.acceptedModes[0].rendererModes, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(config.acceptedModes[1].rendererModes, std::vector<std::uint32_t>{2});
    EXPECT_EQ(config.acceptedModes[2].rendererModes, std::vector<std::uint32_t>{1}) << "16-bit modes do not count";
    EXPECT_TRUE(config.acceptedModes[3].rendererModes.empty());
    // The last size with a list.
    EXPECT_EQ(config.screenWidth, 1280u);
    EXPECT_EQ(config.screenHeight, 1024u);
    EXPECT_EQ(logs.Console(L"Selected Resolution [1920,1200] is not supported by the renderer"), 1);
    EXPECT_FLOAT_EQ(config.pixelShaderVersion, 3.0f);
    EXPECT_EQ(config.renderTargetCount, 4u);
    EXPECT_EQ(logs.Console(L"- Pixel shader version     : 3.0"), 1);
    EXPECT_EQ(logs.Console(L"- GraphicsAdapter          : Test adapter"), 1);

    // A usable selection stays; with no usable size at all the first one is taken.
    AppConfig usable;
    usable.acceptedModes = {Size(800, 600), Size(1024, 768)};
    usable.screenWidth = 1024;
    usable.screenHeight = 768;
    EXPECT_FALSE(RunSystemCheck(system, usable));
    EXPECT_EQ(usable.screenWidth, 1024u);
    AppConfig none;
    // Neither size gets a renderer mode: 1600x900 is not listed and 1920x1200 is removed for its
    // mask of 0. The selection becomes the first size that is left, 1600x900.
    none.acceptedModes = {Size(1600, 900), Size(1920, 1200)};
    none.screenWidth = 1920;
    none.screenHeight = 1200;
    EXPECT_TRUE(RunSystemCheck(system, none));
    EXPECT_EQ(Sizes(none), (std::vector<std::pair<std::int32_t, std::int32_t>>{{1600, 900}}));
    EXPECT_EQ(none.screenWidth, 1600u);
}

TEST_F(SystemCheckTest, AMissingDescriptionShortensTheCheckAndChangesNothing)
{
    const struct
    {
        const char* name;
        // Optional, so that the first case can pass no description at all, as opposed to an empty
        // one.
        std::optional<SystemDescription> system;
        std::wstring error;
    } cases[] = {
        {"no system", std::nullopt, L"Could not get System Description"},
        {"no adapter", SystemDescription{}, L"Could not get Adapter Description"},
        {"no device",
         []
         {
             // The mask is 0 on purpose: a check that ran to its end would remove 800x600, so the
             // size still being there at the end of the case shows that the mode list was not
             // reached.
             SystemDescription s = Device({{800, 600, 32, 0}});
             s.hasDevice = false;
             return s;
         }(),
         L"Could not get Device Description, maybe no Direct3D Device installed?"},
        {"no format information",
         []
         {
             SystemDescription s = Device({{800, 600, 32, 0}});
             s.hasFormatInfo = false;
             return s;
         }(),
         L"Could not get DisplayFormatInfo"},
    };
    for (const auto& c : cases)
    {
        logs.Clear();
        AppConfig config;
        config.acceptedModes = {Size(800, 600)};
        config.screenWidth = 1920;
        config.screenHeight = 1200;
        // False also means "selection kept", so the return value alone does not show that the
        // check stopped early. The error line and the untouched config do.
        EXPECT_FALSE(RunSystemCheck(c.system, config)) << c.name;
        EXPECT_EQ(logs.Errors(c.error), 1) << c.name;
        EXPECT_EQ(config.screenWidth, 1920u) << c.name;
        EXPECT_EQ(config.acceptedModes.size(), 1u) << c.name;
    }
}

TEST(SystemCheckNames, ProcessorTextAndDisplayChangeFailures)
{
    // The four flags stand for 3D-Now, MMX, SSE and SSE2 in that order, each adding a space and
    // its name after the slash. Architecture 5 has no name here, so its text begins with the space
    // before the slash, while 0xFFFF is written as "Unknown".
    EXPECT_EQ(CpuArchitectureText(9, false, true, true, true), L"AMD64 / MMX SSE SSE2");
    EXPECT_EQ(CpuArchitectureText(5, true, true, false, false), L" / 3D-Now MMX");
    EXPECT_EQ(CpuArchitectureText(0xFFFF, false, false, false, false), L"Unknown /");
    EXPECT_EQ(CpuArchitectureText(10, false, false, false, true), L"IA32_ON_WIN64 / SSE2");

    const struct
    {
        LONG result;
        const wchar_t* text;
    } failures[] = {
        {DISP_CHANGE_RESTART, L"The computer must be restarted in order for the graphics mode to work."},
        {DISP_CHANGE_BADDUALVIEW, L"The settings change was unsuccessful because system is DualView capable."},
        {DISP_CHANGE_BADPARAM,
         L"An invalid parameter was passed in. This can include an invalid flag or combination of flags."},
        {DISP_CHANGE_BADFLAGS, L"An invalid set of flags was passed in."},
        {DISP_CHANGE_NOTUPDATED, L"Unable to write settings to the registry."},
        {DISP_CHANGE_BADMODE, L"The graphics mode is not supported."},
        {DISP_CHANGE_FAILED, L"The display driver failed the specified graphics mode."},
        {-7, L""},
    };
    // The last row, -7, is none of the codes above it and must give an empty text, not a null
    // pointer, since the result is turned into a std::wstring. That conversion also makes the
    // comparison one of contents, not of addresses.
    for (const auto& c : failures)
    {
        EXPECT_EQ(std::wstring(DisplayChangeFailureText(c.result)), c.text) << c.result;
    }
}

TEST_F(SystemCheckTest, DisplayModeChangesThroughThePlatform)
{
    // The last argument 0 keeps a driver that the environment already names.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    EXPECT_TRUE(Application::SetDisplayMode(0, 0, true)) << "width 0 changes nothing";
    EXPECT_TRUE(Application::SetDisplayMode(1024, 768, true));
    // 1000x700 is not among the modes offered, so the change fails and logs two lines: the heading
    // and the text for the bad-mode code.
    EXPECT_FALSE(Application::SetDisplayMode(1000, 700, true));
    EXPECT_EQ(logs.Console(L"ChangeDisplaySetting failed:"), 1);
    EXPECT_EQ(logs.Console(L"The graphics mode is not supported."), 1);
    // In the Win32 call a null mode with flags 0 goes back to the default mode, so the 1024x768
    // set above does not stay behind.
    ChangeDisplaySettingsW(nullptr, 0);
}

TEST(IntroVideos, PlayListFromTheVersionFile)
{
    testsupport::TempFolder temp;
    temp.Write("zoo.def", "intro=logo,studio,story\nskip=0,1\nother=a\n");
    IniFile def(false);
    ASSERT_TRUE(def.Open(temp.ProgramPath() + L"\\zoo.def", false, false, false));
    // At width 1024 the names get the "800\" prefix, at 1280 they do not. The skip list is as long
    // as the file's entry, here two flags for three videos, so "story" has no flag and skip must
    // not be indexed by the number of names.
    const IntroPlayList narrow = BuildIntroPlayList(&def, "intro", 1024);
    EXPECT_EQ(narrow.names, (std::vector<std::wstring>{L"800\\logo", L"800\\studio", L"800\\story"}));
    EXPECT_EQ(narrow.skip, (std::vector<bool>{false, true}));
    const IntroPlayList wide = BuildIntroPlayList(&def, "intro", 1280);
    EXPECT_EQ(wide.names, (std::vector<std::wstring>{L"logo", L"studio", L"story"}));
    // A missing key, a null file and a file that was never opened each give an empty play list,
    // not an error.
    EXPECT_TRUE(BuildIntroPlayList(&def, "outro", 1280).names.empty());
    EXPECT_TRUE(BuildIntroPlayList(nullptr, "intro", 1280).names.empty());
    IniFile unread(false);
    EXPECT_TRUE(BuildIntroPlayList(&unread, "intro", 1280).names.empty());
}

namespace
{
// The engine's own description of the platform's device.
class PlatformSystemCheckTest : public SystemCheckTest
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const char* reason = "";
        if (!d3d9::CanCreateDevice(&reason))
        {
            // Skipping returns from SetUp here, but TearDown still runs. m_started then remains
            // false and keeps it from shutting down libraries that were never started.
            GTEST_SKIP() << "no OpenGL 3.3 core context in this environment: " << reason;
        }
        RegisterD3D9Module();
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
        m_started = true;
    }
    void TearDown() override
    {
        // The mode list is held outside the fixture, so it is emptied here even when a test
        // stopped halfway.
        d3d9::SetAdapterModes({});
        if (m_started)
        {
            LibraryLifecycleRegistry::RunShutdowns();
        }
        // The singletons go last, after the libraries' shutdowns have run.
        SystemCheckTest::TearDown();
    }

    bool m_started = false;
};
} // namespace

TEST_F(PlatformSystemCheckTest, ASizeTheAdapterLacksIsReplacedAndSaved)
{
    // Set before InitResolutions, which reads the available modes from the adapter. 1920x1200 is
    // left out on purpose, as both the options file and the config select it.
    d3d9::SetAdapterModes({{800, 600, 60, D3DFMT_UNKNOWN}, {1024, 768, 60, D3DFMT_UNKNOWN}});
    temp.Write("init/options.ini", "[ScreenResolution]\nDefaultvalue=1920x1200\n");
    ASSERT_TRUE(OPTIONS()->Initialize({temp.ProgramPath() + L"\\init"}, temp.ProgramPath() + L"\\user"));

    AppConfig config;
    Application::InitResolutions(config);
    std::vector<std::pair<std::int32_t, std::int32_t>> available;
    for (const DisplayMode& mode : config.availableModes)
    {
        available.emplace_back(mode.width, mode.height);
    }
    EXPECT_EQ(available, (std::vector<std::pair<std::int32_t, std::int32_t>>{{800, 600}, {1024, 768}}));

    config.acceptedModes = {Size(800, 600), Size(1024, 768), Size(1920, 1200)};
    config.screenWidth = 1920;
    config.screenHeight = 1200;
    // This form gets the description from the platform by itself. It also writes a replaced size
    // back to the options, which the checks below follow from the config through the option's
    // value to the saved file.
    SystemCheck(config);
    EXPECT_GT(config.pixelShaderVersion, 0.0f);
    EXPECT_EQ(logs.Console(L"- CPU Architecture/Features: AMD64 /"), 1) << "the line starts so";
    // The expected 1024x768 is the last accepted size with a renderer mode, so the checks after
    // this mean nothing if its list is empty.
    ASSERT_FALSE(config.acceptedModes[1].rendererModes.empty()) << "the device draws 1024x768";
    EXPECT_EQ(config.screenWidth, 1024u);
    EXPECT_EQ(config.screenHeight, 768u);
    EXPECT_EQ(OPTIONS()->FindOption("ScreenResolution")->value, "1024x768");
    EXPECT_TRUE(testsupport::FileContains(temp.Path() / "user" / "config.ini", "1024x768"));
}
