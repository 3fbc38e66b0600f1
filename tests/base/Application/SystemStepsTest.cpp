// The table of the systems' steps: Application::Initialize and Shutdown call every entry at its
// place, in the order the table lists them, and a start entry answering false ends the start.
#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"

#include "TempFolder.h"
#include "base/utils/Callback.h"
#include "base/utils/Compression.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
class StepsApplication : public Application
{
public:
    StepsApplication() : Application(L"Menagerie") {}
    void SetupGameCallbacks() override {}
    bool InitializeGame() override
    {
        m_startState = "mainmenu";
        return true;
    }
    void ShutdownGame() override {}
    std::wstring GetVersion() override { return m_applicationVersion; }
    void ReadStartOptions(IniFile&) override {}
    void RenderFrame() override {}
    bool GetCurrentLocationPath(std::wstring& out) override
    {
        out.clear();
        return false;
    }
    void AddApplicationStates() override {}
};

std::vector<int> g_ran;
int g_refuse = -1;
// The console lines and the start entries, as they came.
std::vector<std::wstring> g_trace;

void TraceConsole(std::wstring line)
{
    g_trace.push_back(std::move(line));
}

template <int I> bool Start(Application&)
{
    g_ran.push_back(I);
    g_trace.push_back(L"step " + std::to_wstring(I));
    return I != g_refuse;
}

// Where the first line holding the text came in the trace (the end when none did).
std::size_t Place(const std::wstring& text)
{
    std::size_t index = 0;
    while (index < g_trace.size() && g_trace[index].find(text) == std::wstring::npos)
    {
        ++index;
    }
    return index;
}

template <int I> void Stop(Application&)
{
    g_ran.push_back(I);
}

// Every entry, numbered in the order the table lists them.
SystemSteps NumberedSteps()
{
    SystemSteps steps;
    SystemSteps::Start& s = steps.start;
    s.guiBasicInterfaces = &Start<0>;
    s.preloadAnimations = &Start<1>;
    s.guiFullScreen = &Start<2>;
    s.cursorSystem = &Start<3>;
    s.renderer = &Start<4>;
    s.mirrorWater = &Start<5>;
    s.guiStandardValues = &Start<6>;
    s.fonts = &Start<7>;
    s.guiDirectXModules = &Start<8>;
    s.guiManager = &Start<9>;
    s.objectBrowser = &Start<10>;
    s.loadBar = &Start<11>;
    s.audioSystem = &Start<12>;
    s.shaderSystem = &Start<13>;
    s.graphicData = &Start<14>;
    s.renderCursor = &Start<15>;
    s.guiGraphicSystem = &Start<16>;
    s.terrain = &Start<17>;
    s.cellPartition = &Start<18>;
    s.collisionSystem = &Start<19>;
    s.groundSurfaces = &Start<20>;
    s.aiCodeTables = &Start<21>;
    s.aiSystem = &Start<22>;
    s.cameraSystem = &Start<23>;
    s.lightSystem = &Start<24>;
    s.graphicSystem = &Start<25>;
    s.weatherSystem = &Start<26>;
    s.aiWeatherSystem = &Start<27>;
    s.globalDate = &Start<28>;
    s.calendarLogic = &Start<29>;
    s.soundVolume = &Start<30>;
    s.questSystem = &Start<31>;
    s.preloadGraphicData = &Start<32>;
    s.radarMap = &Start<33>;
    s.wayObjectSystem = &Start<34>;
    SystemSteps::Shutdown& d = steps.shutdown;
    d.mirrorWaterAndShadows = &Stop<100>;
    d.guiLayersAndTextures = &Stop<101>;
    d.fonts = &Stop<102>;
    d.radarMap = &Stop<103>;
    d.questSystem = &Stop<104>;
    d.weatherSystem = &Stop<105>;
    d.graphicObjectLists = &Stop<106>;
    d.graphicSystem = &Stop<107>;
    d.lightSystem = &Stop<108>;
    d.cameraSystem = &Stop<109>;
    d.aiSystem = &Stop<110>;
    d.globalDate = &Stop<111>;
    d.calendarLogic = &Stop<112>;
    d.collisionSystem = &Stop<113>;
    d.cellPartition = &Stop<114>;
    d.terrain = &Stop<115>;
    d.cursorSystem = &Stop<116>;
    d.graphicData = &Stop<117>;
    d.guiGraphicSystem = &Stop<118>;
    d.aiCodeTables = &Stop<119>;
    d.audioSystem = &Stop<120>;
    d.renderer = &Stop<121>;
    return steps;
}

std::vector<int> Range(int first, int last)
{
    std::vector<int> out;
    for (int i = first; i <= last; ++i)
    {
        out.push_back(i);
    }
    return out;
}

std::string PackedVersionFile(std::string text)
{
    Compression compression;
    while (!compression.Compress(static_cast<std::uint32_t>(text.size()),
                                 reinterpret_cast<const std::uint8_t*>(text.data())))
    {
        text += "\n//" + std::string(512, '-') + "\n";
    }
    return "COMP" + std::string(reinterpret_cast<const char*>(compression.GetBuffer()), compression.GetSize());
}

class SystemStepsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(work.Path());
        setenv("XDG_DOCUMENTS_DIR", (home.Path() / "Documents").c_str(), 1);
        setenv("XDG_DATA_HOME", (home.Path() / "share").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ResetBaseFolders();
        const std::wstring title = GetExecutableTitle();
        work.Write(std::string(title.begin(), title.end()) + ".def",
                   PackedVersionFile(
                       "lang=en\nusewindocuments=1\ninitpath=init\ncastpath=cast\naudiopath=audio\ntextpath=text\n"
                       "levelpath=levels\nshaderpath=shader\nobjectsetpath=objectsets\n"));
        work.WriteUtf16("text/en.txt", L"folder\tlabel\ttextual\nerror\tWarning\tWarning\n");
        // Logging on, so the console shows where the entries ran.
        work.Write("init/options.ini", "[Logging]\nOrdner=system\nDefaultvalue=1\nValues=0,1\n");
        ApplicationHooks hooks;
        hooks.steps = NumberedSteps();
        InstallApplicationHooks(std::move(hooks));
        g_ran.clear();
        g_trace.clear();
        g_refuse = -1;
        ERROR()->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&TraceConsole));
    }
    void TearDown() override
    {
        InstallApplicationHooks(ApplicationHooks{});
        std::filesystem::current_path(m_previous);
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_DATA_HOME");
        ResetBaseFolders();
        ActiveContentPacks().clear();
        DestroySingletons();
    }

    testsupport::TempFolder work;
    testsupport::TempFolder home;
    std::filesystem::path m_previous;
};
} // namespace

TEST_F(SystemStepsTest, EveryEntryRunsAtItsPlaceInTableOrder)
{
    StepsApplication app;
    ASSERT_TRUE(app.Initialize());
    EXPECT_EQ(g_ran, Range(0, 34));
    // Each group of entries stands between the framework's steps around it.
    const struct
    {
        const wchar_t* after;
        int first;
        int last;
        const wchar_t* before;
    } places[] = {
        {L"Init EventSystem", 0, 0, L"Setup Game Callbacks"},
        {L"OPTIONS initialized", 1, 1, L"Load Config File"},
        {L"Config loaded", 2, 3, L"Create Window"},
        {L"Window created", 4, 5, L"Init Inputsystem"},
        {L"Init Inputsystem", 6, 14, L"ThreadManager started"},
        {L"ThreadManager started", 15, 31, L"list of activated scopes"},
        {L"list of activated scopes", 32, 32, L"Init Game"},
        {L"InitializeGame succeeded", 33, 34, L"Application::Initialize succeeded"},
    };
    for (const auto& place : places)
    {
        const std::size_t first = Place(L"step " + std::to_wstring(place.first));
        const std::size_t last = Place(L"step " + std::to_wstring(place.last));
        EXPECT_LT(Place(place.after), first) << place.first;
        EXPECT_LT(last, Place(place.before)) << place.last;
        EXPECT_LT(Place(place.before), g_trace.size()) << place.last;
    }
    g_ran.clear();
    app.Shutdown();
    EXPECT_EQ(g_ran, Range(100, 121));
}

TEST_F(SystemStepsTest, TheGuiLayoutFoldersFollowTheInitFoldersAndTheScreenSize)
{
    // A layout folder for the screen size named by the folder configuration (every size the
    // offscreen display offers maps to it).
    work.Write("init/folder.ini", "[guirelation]\n800x600 = wide\n1024x768 = wide\n1280x720 = wide\n"
                                  "1920x1080 = wide\n");
    StepsApplication app;
    ASSERT_TRUE(app.Initialize());
    EXPECT_EQ(app.GetGuiLayoutIndex().folders, (std::vector<std::wstring>{L"init\\menu", L"init\\menu\\wide"}));
    app.Shutdown();
}

TEST_F(SystemStepsTest, AnEntryAnsweringFalseEndsTheStartThere)
{
    g_refuse = 17; // the terrain
    StepsApplication app;
    EXPECT_FALSE(app.Initialize());
    EXPECT_EQ(g_ran, Range(0, 17));
    g_ran.clear();
    app.Shutdown(); // the shutdown copes with the partial start and asks every system
    EXPECT_EQ(g_ran, Range(100, 121));
}
