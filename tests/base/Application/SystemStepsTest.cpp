// The start-up sequence: Application::Initialize and Shutdown walk the installed lists, so every
// system's step runs at its place among the application's own steps with their console lines and
// load-bar labels; a failing record that ends the start ends it there, one whose failure the start
// survives (the camera, the audio system) is logged and the start goes on, and the application's
// own failing steps end it or go on with their texts.
#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/FrameworkSteps.h"
#include "base/audio/AudioSystem.h"
#include "base/audio/AudioSystemStart.h"

#include "FakeAudioDevice.h"
#include "TempFolder.h"
#include "base/utils/Callback.h"
#include "base/utils/Compression.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/render/NiRenderer.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/win32/PathResolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The smallest concrete application: the game's own hooks do nothing, so what the trace shows
// comes from the start itself and the numbered steps.
class StepsApplication : public Application
{
public:
    StepsApplication() : Application(L"Menagerie") {}
    void SetupGameCallbacks() override {}
    bool InitializeGame() override
    {
        // Set before the answer is given, whatever that answer is. A successful start requests
        // this state at its end.
        m_startState = "mainmenu";
        return gameStarts;
    }
    // Must be changed before Initialize, which calls InitializeGame near the end of the start.
    bool gameStarts = true;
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

// Numbers of the steps that ran, in order, for both start and shutdown. The steps are free
// functions without an object to write to, so the records are globals, and SetUp empties this one,
// the trace and the labels for each test.
std::vector<int> g_ran;
// The number of the start step that answers false; -1 matches none.
int g_refuse = -1;
// The console lines and the start entries, as they came.
std::vector<std::wstring> g_trace;

void TraceConsole(std::wstring line)
{
    g_trace.push_back(std::move(line));
}

// Kept apart from the trace and not emptied by SetUp, so a test that reads it clears it first.
std::vector<std::wstring> g_stepErrors;

void TraceError(std::wstring line)
{
    g_stepErrors.push_back(std::move(line));
}

// The number is a template argument because a step receives nothing but the application; each
// number thus becomes a function of its own. It is recorded before the answer is given, so a
// refusing step is itself the last number in g_ran: with g_refuse 4 the list is 0 to 4.
template <int I> bool Start(Application&)
{
    g_ran.push_back(I);
    g_trace.push_back(L"step " + std::to_wstring(I));
    return I != g_refuse;
}

// The preload's folder entry stands in the trace where the table's preload step stood.
bool PreloadFolderStep(const std::wstring&)
{
    // The table has no Start<28>. Recording the number here keeps the expected run an unbroken 0
    // to 30.
    g_ran.push_back(28);
    g_trace.push_back(L"step 28");
    return true;
}

// Where the first line holding the text came in the trace (the end when none did).
std::size_t Place(const std::wstring& text)
{
    // Looks for a part of a line, so "step 1" would also match "step 10"; the right line is found
    // because the lower number runs first. A result equal to g_trace.size() means that the text
    // never came, which the tests use to check that a line is absent.
    std::size_t index = 0;
    while (index < g_trace.size() && g_trace[index].find(text) == std::wstring::npos)
    {
        ++index;
    }
    return index;
}

// Shutdown steps are numbered from 100, apart from the start's 0 to 30. They go into g_ran alone,
// since no test places them among the console lines.
template <int I> void Stop(Application&)
{
    g_ran.push_back(I);
}

// The statistics need the renderer: the one the start made.
void AddRendererSources(MemoryReportSources& sources)
{
    // The renderer is looked up at each call and not stored, because the hooks are installed
    // before the start has created one.
    sources.rendererReady = [] { return NiRenderer::GetCurrent() != nullptr; };
}

// The load bar's labels, as they came (also in the trace).
std::vector<std::wstring> g_labels;

// The label goes into two lists: g_labels gives the number and order of the labels, the trace
// their place among the steps and console lines.
void TraceLoadBar(const std::wstring& label)
{
    g_labels.push_back(label);
    g_trace.push_back(L"bar " + label);
}

using F = FrameworkSteps;

// The program's start-up and shutdown lists with every system's step numbered in the order they
// come; the shell's own steps and the audio system's start as the program has them.
StartupSequence NumberedSequence()
{
    StartupSequence sequence;
    // A record holds the console line, the load-bar label, the step, and whether a false answer
    // ends the start. With false in the last place, as for Start<20>, the start goes on after a
    // failure. The numbers 10 and 28 are missing here because StartExternShaders and
    // PreloadBaseData reach them through the system hooks, so a new numbered step has to leave
    // room for both.
    sequence.start = {
        {nullptr, nullptr, &F::ReadStartOptions, true},
        {nullptr, nullptr, &F::CheckSingleInstance, true},
        {L"ReadVersionDef", nullptr, &F::ReadVersionFile, true},
        {L"Init Vantrelo", nullptr, &F::StartEngineLibraries, true},
        {L"Init EventSystem", nullptr, &F::ResetEventSystem, true},
        {nullptr, nullptr, &Start<0>, true},
        {L"Setup Game Callbacks", nullptr, &F::SetupGameCallbacks, true},
        {L"Init LANGUAGE", nullptr, &F::StartLanguage, true},
        {L"Init DATA", nullptr, &F::StartData, false},
        {nullptr, nullptr, &F::StartOptions, false},
        {nullptr, nullptr, &Start<1>, true},
        {L"Load Config File", nullptr, &F::LoadConfigFile, true},
        {nullptr, nullptr, &Start<2>, true},
        {L"Init Com-System", nullptr, &F::StartCom, true},
        {nullptr, nullptr, &Start<3>, false},
        {nullptr, nullptr, &F::CreateMainWindow, true},
        {L"Create Renderer", nullptr, &F::CreateRenderer, true},
        {nullptr, nullptr, &Start<4>, true},
        {nullptr, nullptr, &F::RegisterDeviceNotifications, true},
        {nullptr, nullptr, &F::StartInput, true},
        {nullptr, nullptr, &Start<5>, false},
        {L"Init fonts", nullptr, &F::StartFonts, true},
        {nullptr, nullptr, &Start<6>, true},
        {nullptr, nullptr, &Start<7>, true},
        {nullptr, nullptr, &Start<8>, true},
        {nullptr, nullptr, &F::InstallFrameHooks, true},
        {nullptr, nullptr, &F::CheckDataFiles, true},
        {nullptr, nullptr, &Start<9>, true},
        {L"Init PerformanceStatistics", L"InitPerformanceStatistics", &F::StartPerformanceStatistics, true},
        {L"Init AudioSystem", L"InitAudioSystem", &StartAudioSystem, false},
        {nullptr, nullptr, &F::StartExternShaders, true},
        {nullptr, L"InitGraphicData", &Start<11>, true},
        {nullptr, nullptr, &F::StartThreadManager, false},
        {nullptr, nullptr, &Start<12>, true},
        {nullptr, nullptr, &Start<13>, true},
        {nullptr, L"InitTerrain", &Start<14>, true},
        {nullptr, nullptr, &Start<15>, true},
        {nullptr, L"InitCollisionSystem", &Start<16>, true},
        {nullptr, nullptr, &Start<17>, false},
        {nullptr, nullptr, &Start<18>, true},
        {nullptr, L"InitAISystem", &Start<19>, true},
        {nullptr, L"InitCameraSystem", &Start<20>, false},
        {nullptr, L"InitLightSystem", &Start<21>, true},
        {nullptr, L"InitGraphicSystem", &Start<22>, true},
        {L"Init ObjectManager", L"InitObjectManager", &F::StartObjectManager, true},
        {nullptr, L"InitWeathersystem", &Start<23>, true},
        {nullptr, nullptr, &Start<24>, true},
        {nullptr, nullptr, &Start<25>, true},
        {nullptr, nullptr, &Start<26>, true},
        {nullptr, L"InitQuestSystem", &Start<27>, true},
        {nullptr, nullptr, &F::StartJobs, true},
        {nullptr, nullptr, &F::PreloadBaseData, true},
        {nullptr, L"AddApplicationStates", &F::AddApplicationStates, true},
        {L"Init Game", L"InitGame", &F::StartGame, true},
        {nullptr, nullptr, &F::OpenEventFiles, true},
        {nullptr, L"InitRadarmap", &Start<29>, true},
        {nullptr, nullptr, &Start<30>, true},
        {nullptr, L"InitSuccessful", &F::FinishStart, true},
    };
    // These records carry no flag, as a stop step has no answer. The list is walked to its end
    // even after a partial start, so each step must cope with a system that never came up.
    sequence.shutdown = {
        {&F::StopThreads},
        {&Stop<100>},
        {&Stop<101>},
        {&Stop<102>},
        {&F::RemoveFonts},
        {&Stop<103>},
        {&F::DisableDirectInput},
        {&Stop<104>},
        {&F::DeactivateInput},
        {&Stop<105>},
        {&Stop<106>},
        {&F::ClearGameObjects},
        {&Stop<107>},
        {&Stop<108>},
        {&Stop<109>},
        {&Stop<110>},
        {&Stop<111>},
        {&Stop<112>},
        {&Stop<113>},
        {&Stop<114>},
        {&Stop<115>},
        {&F::ReleaseStatistics},
        {&Stop<116>},
        {&Stop<117>},
        {&Stop<118>},
        {&Stop<119>},
        {&Stop<120>},
        {&ShutdownAudioSystem},
        {&F::ReleaseInputDevices},
        {&F::ForgetEvents},
    };
    return sequence;
}

// The whole table: the lists, the shader system's set-up (10) and the preload's folder entry
// (28), the load bar traced, the renderer's figures for the statistics, a sound device in memory.
void InstallNumberedHooks()
{
    ApplicationHooks hooks;
    hooks.sequence = NumberedSequence();
    // Runs inside StartExternShaders, between steps 9 and 11, and its false answer ends the start
    // as a table step's would.
    hooks.systems.shaderSystem = &Start<10>;
    hooks.systems.preloadGraphicFolder = &PreloadFolderStep;
    hooks.loadBar.advance = &TraceLoadBar;
    AddRendererSources(hooks.memoryReport);
    ApplicationHooks::Install(hooks);
    // Set on the audio singleton itself and not in the hooks, so it has to be set again once the
    // singletons have been destroyed.
    AUDIOSYSTEM()->backendFactory = []() -> std::unique_ptr<AudioBackend>
    { return std::make_unique<testsupport::FakeAudioBackend>(); };
}

std::vector<int> Range(int first, int last)
{
    // Both ends are included: Range(0, 4) gives five numbers, 0 to 4.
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
    // Compress can refuse a text. Each round then adds a line of 512 equal characters, which packs
    // very well, until the text is accepted. The filler stands behind "//" and comes after the
    // real entries, so these keep their place at the top.
    while (!compression.Compress(static_cast<std::uint32_t>(text.size()),
                                 reinterpret_cast<const std::uint8_t*>(text.data())))
    {
        text += "\n//" + std::string(512, '-') + "\n";
    }
    // The mark comes first, then the packed bytes. They may contain zeros, so the string is built
    // with an explicit size and not up to the first zero.
    return "COMP" + std::string(reinterpret_cast<const char*>(compression.GetBuffer()), compression.GetSize());
}

class SystemStepsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before anything can skip the test, as TearDown goes back to this folder in that
        // case too.
        m_previous = std::filesystem::current_path();
        // The version file, the init folder and the texts are written below this folder and found
        // through relative paths, so the start must run from here.
        std::filesystem::current_path(work.Path());
        setenv("XDG_DOCUMENTS_DIR", (home.Path() / "Documents").c_str(), 1);
        setenv("XDG_DATA_HOME", (home.Path() / "share").c_str(), 1);
        // The single-instance lock of this test alone: test programs run side by side.
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        // Copied into a string at once: the pointer from getenv may no longer be valid after the
        // setenv below. Whether the variable existed is kept separately, so that an unset one is
        // not put back as an empty one.
        m_runtime = runtime ? runtime : "";
        m_hadRuntime = runtime != nullptr;
        setenv("XDG_RUNTIME_DIR", home.Path().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const char* reason = "";
        if (!d3d9::CanCreateDevice(&reason))
        {
            GTEST_SKIP() << "no OpenGL 3.3 core context in this environment: " << reason;
        }
        RegisterD3D9Module();
        // The program's engine libraries, which the start brings up.
        RegisterEngineLibraries();
        // Comes after the variables above have been set; TearDown calls it again after putting
        // them back.
        ResetBaseFolders();
        const std::wstring title = GetExecutableTitle();
        // The version file is named after the running test program. The title is narrowed
        // character by character, which is right for plain ASCII names only.
        work.Write(std::string(title.begin(), title.end()) + ".def",
                   PackedVersionFile(
                       "lang=en\nusewindocuments=1\ninitpath=init\ncastpath=cast\naudiopath=audio\ntextpath=text\n"
                       "levelpath=levels\nshaderpath=shader\nobjectsetpath=objectsets\n"));
        work.WriteUtf16("text/en.txt", L"folder\tlabel\ttextual\nerror\tWarning\tWarning\n");
        work.Write("init/preload.ini", "folder=objects\n");
        // Logging on, so the console shows where the entries ran.
        work.Write("init/options.ini", "[Logging]\nOrdner=system\nDefaultvalue=1\nValues=0,1\n");
        // The hooks go in before the records are emptied and the console hook is set last, so the
        // trace begins with the start under test and not with lines from this set-up.
        InstallNumberedHooks();
        g_ran.clear();
        g_trace.clear();
        g_labels.clear();
        g_refuse = -1;
        ERROR()->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&TraceConsole));
    }
    void TearDown() override
    {
        ApplicationHooks::Reset();
        // Creation faults are held by the device layer, not by the fixture, so they are cleared
        // here as well in case a test stopped before its own clean-up.
        d3d9::SetCreationFaults(d3d9::CreationFaults{});
        // The working folder must be left before the temporary folders, which are members and go
        // after TearDown, are removed.
        std::filesystem::current_path(m_previous);
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_DATA_HOME");
        if (m_hadRuntime)
        {
            setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        }
        else
        {
            unsetenv("XDG_RUNTIME_DIR");
        }
        ResetBaseFolders();
        // The list of packs is emptied by itself, next to the singletons, wherever a test makes
        // room for another start.
        ActiveContentPacks().clear();
        DestroySingletons();
    }

    // Holds the program's own files and is the working folder during a test; home takes the user's
    // folders and the instance lock.
    testsupport::TempFolder work;
    testsupport::TempFolder home;
    std::filesystem::path m_previous;
    std::string m_runtime;
    bool m_hadRuntime = false;
};
} // namespace

TEST_F(SystemStepsTest, EveryRecordRunsAtItsPlaceInListOrder)
{
    StepsApplication app;
    ASSERT_TRUE(app.Initialize());
    EXPECT_EQ(g_ran, Range(0, 30));
    // Each group of entries stands between the application's own steps around it.
    const struct
    {
        // The line named here has to come before step first, and the line in before has to follow
        // step last. For example, steps 6 to 9 lie between "InitFonts succeeded" and "Init
        // PerformanceStatistics".
        const wchar_t* after;
        int first;
        int last;
        const wchar_t* before;
    } places[] = {
        {L"Init EventSystem", 0, 0, L"Setup Game Callbacks"},
        {L"OPTIONS initialized", 1, 1, L"Load Config File"},
        {L"Config loaded", 2, 2, L"Init Com-System"},
        {L"CO initialized", 3, 3, L"Create Window"},
        {L"Renderer created", 4, 4, L"Init Inputsystem"},
        {L"INPUTSYSTEM created", 5, 5, L"Init fonts"},
        {L"InitFonts succeeded", 6, 9, L"Init PerformanceStatistics"},
        {L"AUDIOSYSTEM initialized", 10, 22, L"Init ObjectManager"},
        {L"GAMEOBJECTMANAGER initialized", 23, 27, L"list of activated scopes"},
        {L"Preload Graphic Data", 28, 28, L"Init Game"},
        {L"InitializeGame succeeded", 29, 30, L"Size of the hashkeycache"},
    };
    for (const auto& place : places)
    {
        const std::size_t first = Place(L"step " + std::to_wstring(place.first));
        const std::size_t last = Place(L"step " + std::to_wstring(place.last));
        EXPECT_LT(Place(place.after), first) << place.first;
        EXPECT_LT(last, Place(place.before)) << place.last;
        // A missing line has the trace's end as its place, which would satisfy the comparison
        // above, so its presence is checked separately. A missing after line needs no such check,
        // since the end is never less than the step's place.
        EXPECT_LT(Place(place.before), g_trace.size()) << place.last;
    }
    // The application's own lines, in order.
    const wchar_t* const ownLines[] = {
        L"Start ",
        L"Checked Special Flags",
        L"ReadVersionDef",
        L"Reading Version.def succeed",
        L"Init Vantrelo",
        L"Init EventSystem",
        L"Setup Game Callbacks",
        L"Init LANGUAGE",
        L"LANGUAGE initialized",
        L"Init DATA",
        L"DATA initialized",
        L"OPTIONS initialized",
        L"Load Config File",
        L"Reading supported resolutions from hardware",
        L"Init Resolutions: Getting GFX Description:",
        L"Reading ini data for config file",
        L"Reading audio config",
        L"Reading application config",
        L"Reading graphic config",
        L"Doing System Check",
        L"Config loaded",
        L"Init Com-System",
        L"CO initialized",
        L"Create Window",
        L"Create Renderer",
        L"Creating Renderer",
        L"Created Renderer: ",
        L"Renderer created",
        L"Init Inputsystem",
        L"INPUTSYSTEM created",
        L"Init fonts",
        L"InitFonts succeeded",
        L"Init PerformanceStatistics",
        L"PERFORMANCESTATISTICS initialized",
        L"Init AudioSystem",
        L"AUDIOSYSTEM initialized",
        L"Init ObjectManager",
        L"GAMEOBJECTMANAGER initialized",
        L"list of activated scopes: |",
        L"Preload Graphic Data",
        L"Application: graphic data preloaded: in ",
        L"Init Game",
        L"InitializeGame succeeded",
        L"Size of the hashkeycache (in bytes): ",
        L"Application::Initialize succeeded, setting state: mainmenu",
    };
    std::size_t previous = 0;
    for (const wchar_t* line : ownLines)
    {
        // The search begins at the top of the trace each time, so a text here must not also be
        // part of an earlier line, or it is found too soon and the order check fails.
        const std::size_t at = Place(line);
        ASSERT_LT(at, g_trace.size()) << "missing: " << std::string(line, line + std::wcslen(line));
        // Equal places are allowed, as two of the texts may be found in one line.
        EXPECT_GE(at, previous) << std::string(line, line + std::wcslen(line));
        previous = at;
    }
    // Eighteen load-bar steps; the labelled ones stand before their entries.
    const std::vector<std::wstring> labels = {L"InitPerformanceStatistics",
                                              L"InitAudioSystem",
                                              L"InitExternShaders",
                                              L"InitGraphicData",
                                              L"InitTerrain",
                                              L"InitCollisionSystem",
                                              L"InitAISystem",
                                              L"InitCameraSystem",
                                              L"InitLightSystem",
                                              L"InitGraphicSystem",
                                              L"InitObjectManager",
                                              L"InitWeathersystem",
                                              L"InitQuestSystem",
                                              L"PreloadGraphicData",
                                              L"AddApplicationStates",
                                              L"InitGame",
                                              L"InitRadarmap",
                                              L"InitSuccessful"};
    EXPECT_EQ(g_labels, labels);
    EXPECT_LT(Place(L"step 9"), Place(L"bar InitPerformanceStatistics")) << "the load bar exists first";
    EXPECT_LT(Place(L"bar InitTerrain"), Place(L"step 14"));
    // Together with the check above, this puts the label between steps 13 and 14: it is shown when
    // its own entry is about to run, not when the one before it begins.
    EXPECT_LT(Place(L"step 13"), Place(L"bar InitTerrain"));
    EXPECT_LT(Place(L"bar InitSuccessful"), Place(L"Application::Initialize succeeded"));
    EXPECT_EQ(app.GetStartStateName(), "mainmenu");
    // The state is only requested at this point; the change itself waits for the application's
    // first update.
    EXPECT_EQ(app.GetRequestedStateName(), "mainmenu");
    EXPECT_TRUE(app.IsBaseDataLoaded());
    EXPECT_NE(app.GetRenderer(), nullptr);
    // Emptied so that the list below holds shutdown numbers only.
    g_ran.clear();
    app.Shutdown();
    EXPECT_EQ(g_ran, Range(100, 120));
    EXPECT_EQ(app.GetRenderer(), nullptr);
}

TEST_F(SystemStepsTest, NoPreloadSkipsThePreloadButStillMarksTheBaseData)
{
    // This replaces the file from SetUp, so the logging section has to be repeated; without it the
    // console lines that the test looks for would not be written.
    work.Write("init/options.ini", "[Logging]\nOrdner=system\nDefaultvalue=1\nValues=0,1\n"
                                   "[NoPreload]\nOrdner=system\nDefaultvalue=1\nValues=0,1\n");
    StepsApplication app;
    ASSERT_TRUE(app.Initialize());
    // One fewer than the eighteen labels of a full start: the preload's label is left out together
    // with its step.
    EXPECT_EQ(g_labels.size(), 17u);
    EXPECT_EQ(std::count(g_labels.begin(), g_labels.end(), L"PreloadGraphicData"), 0);
    EXPECT_EQ(Place(L"Preload Graphic Data"), g_trace.size());
    EXPECT_EQ(std::count(g_ran.begin(), g_ran.end(), 28), 0) << "the preload entry stays out";
    // The line with the time taken comes even when nothing was loaded.
    EXPECT_LT(Place(L"Application: graphic data preloaded: in "), g_trace.size());
    EXPECT_TRUE(app.IsBaseDataLoaded());
    app.Shutdown();
}

TEST_F(SystemStepsTest, AnEntryAnsweringFalseEndsTheStartThereExceptTheCameraSystem)
{
    const struct
    {
        // The cases cover both ways to a step: 10 is reached through the shader hook, the others
        // through the table. Of these only 20 has a record whose failure does not end the start.
        int refused;
        bool starts;
    } cases[] = {{0, false}, {4, false}, {9, false}, {10, false}, {14, false}, {20, true}, {30, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.refused);
        g_ran.clear();
        g_refuse = c.refused;
        {
            StepsApplication app;
            EXPECT_EQ(app.Initialize(), c.starts);
            // The refusing step is part of the list because it records itself first: refusing 14
            // gives 0 to 14, while refusing 20 still gives 0 to 30.
            EXPECT_EQ(g_ran, Range(0, c.starts ? 30 : c.refused));
            g_ran.clear();
            app.Shutdown(); // the shutdown copes with the partial start and asks every system
            EXPECT_EQ(g_ran, Range(100, 120));
        }
        // Done after the inner block, so that the application is destroyed while the singletons
        // still exist. The console hook is not set again, as the rounds compare nothing but g_ran.
        DestroySingletons();
        ActiveContentPacks().clear();
    }
}

TEST_F(SystemStepsTest, AnAudioSystemThatCannotStartLeavesItOutAndTheStartGoesOn)
{
    // No back end: the audio system refuses to start (its debug line is written only with
    // "Debug", which this start does not set).
    AUDIOSYSTEM()->backendFactory = nullptr;
    StepsApplication app;
    EXPECT_TRUE(app.Initialize());
    EXPECT_EQ(g_ran, Range(0, 30));
    // The attempt is announced at its usual place; only the line that reports success is missing.
    EXPECT_LT(Place(L"Init AudioSystem"), Place(L"step 10"));
    EXPECT_EQ(Place(L"AUDIOSYSTEM initialized"), g_trace.size());
    EXPECT_FALSE(AUDIOSYSTEM()->IsInitialized());
    app.Shutdown();
}

TEST_F(SystemStepsTest, TheApplicationsOwnFailingStepsEndTheStartOrGoOnWithTheirTexts)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, which the lambdas convert to because they capture nothing; the
        // folder is therefore passed in. It is called after the application is constructed and
        // before Initialize.
        void (*arrange)(const std::filesystem::path& work);
        const wchar_t* text; // in the error log
        bool starts;
    };
    const Case cases[] = {
        {"no renderer at any size",
         [](const std::filesystem::path&)
         {
             // The faults stay in force until they are cleared at the end of the round; otherwise
             // the next case would stop at the renderer, too.
             d3d9::CreationFaults faults;
             faults.refusedBehavior = 0xF0;
             d3d9::SetCreationFaults(faults);
         },
         L"Could not create the renderer!", false},
        {"a font file the system refuses",
         [](const std::filesystem::path& folder)
         {
             // The file has a font's extension but plain text inside, so it is found and then
             // refused when loaded. The folder is removed after the round, because the next case
             // has to get past the fonts.
             std::filesystem::create_directories(folder / "init" / "menucontrollers");
             std::ofstream(folder / "init" / "menucontrollers" / "broken.ttf") << "no font";
         },
         L"InitFonts() failed!", false},
        {"no renderer figures for the statistics",
         [](const std::filesystem::path&)
         {
             // Takes the installed hooks and changes one part, so the numbered sequence stays.
             // Without rendererReady the statistics cannot find the renderer, although the start
             // has made one.
             ApplicationHooks hooks = ApplicationHooks::Get();
             hooks.memoryReport = MemoryReportSources{};
             ApplicationHooks::Install(std::move(hooks));
         },
         L"PERFORMANCESTATISTICS().Initialize() failed!", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_ran.clear();
        g_stepErrors.clear();
        {
            StepsApplication app;
            c.arrange(work.Path());
            // Set anew in each round, because the singletons are destroyed at the end of the one
            // before.
            ERROR()->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&TraceError));
            EXPECT_EQ(app.Initialize(), c.starts);
            app.Shutdown();
        }
        bool found = false;
        for (const std::wstring& line : g_stepErrors)
        {
            found = found || line.find(c.text) != std::wstring::npos;
        }
        // The collected lines serve as the failure message, which shows what was logged in place
        // of the expected text.
        std::wstring all;
        for (const std::wstring& line : g_stepErrors)
        {
            all += line + L"\n";
        }
        EXPECT_TRUE(found) << std::string(all.begin(), all.end());
        DestroySingletons();
        ActiveContentPacks().clear();
        std::filesystem::remove_all(work.Path() / "init" / "menucontrollers");
        ApplicationHooks::Reset();
        d3d9::SetCreationFaults(d3d9::CreationFaults{});
        // Comes after the reset, which would otherwise remove the hooks again. It also replaces
        // the ones changed by the statistics case and sets the audio factory on the new singleton.
        InstallNumberedHooks();
        ERROR()->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&TraceConsole));
    }
}

// The shader cache is built below the shared settings folder before the shader system is set up
// on its source folder; a source folder that cannot be made ends the start there.
TEST_F(SystemStepsTest, TheShaderSystemStartsOnTheCacheFolderAndAnUnwritableOneEndsTheStart)
{
    {
        // An application that was only constructed gets a plain false answer, so a rebuild may be
        // asked for before the start has come this far.
        StepsApplication notStarted;
        EXPECT_FALSE(InitExternShaders(notStarted, true)) << "before the start reached the shaders";
    }
    std::wstring shared;
    {
        StepsApplication app;
        ASSERT_TRUE(app.Initialize());
        // Read while the first application is up and kept outside the block, since the second half
        // needs the same folder after the singletons are gone.
        shared = GetBaseFolder(kBaseFolderSharedSettings, false);
        EXPECT_EQ(app.GetShaderSystemFolders(), std::vector<std::string>{ToNarrow(shared + L"\\shader")});
        EXPECT_LT(Place(L"Init Extern Shaders"), Place(L"step 10"));
        EXPECT_LT(Place(L"step 10"), Place(L"ShaderHelper initialized"));
        EXPECT_LT(Place(L"ShaderHelper initialized"), Place(L"step 11"));
        // ResolvePath turns the path with backslashes into one that std::filesystem can find on
        // the host.
        EXPECT_TRUE(std::filesystem::exists(win32::ResolvePath(shared + L"\\shader\\GlobalShaderDefines.h")));
        // Later rebuilds set the shader system up again through the reload entry.
        ApplicationHooks hooks = ApplicationHooks::Get();
        // Uses a number outside the table, so the single 40 below shows that the rebuild went
        // through the reload entry and did not run step 10 a second time.
        hooks.systems.reloadShaders = &Start<40>;
        ApplicationHooks::Install(hooks);
        g_ran.clear();
        EXPECT_TRUE(InitExternShaders(app, true));
        EXPECT_EQ(g_ran, std::vector<int>{40});
        app.Shutdown();
    }
    DestroySingletons();
    ActiveContentPacks().clear();
    const std::filesystem::path source = win32::ResolvePath(shared + L"\\shader");
    // The folder must go first: only then can a plain file take its name, and that file keeps the
    // start from making the folder again.
    std::filesystem::remove_all(source);
    std::ofstream(source) << "not a folder";
    g_ran.clear();
    g_stepErrors.clear();
    // The earlier hooks went with the destroyed singletons, so both are set again before the
    // second start.
    ERROR()->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&TraceConsole));
    ERROR()->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&TraceError));
    StepsApplication app;
    EXPECT_FALSE(app.Initialize());
    // The start ends inside StartExternShaders but before its hook: step 9 is the last to run, and
    // 10 is missing although it would not have refused.
    EXPECT_EQ(g_ran, Range(0, 9)) << "the shader system is not set up";
    EXPECT_EQ(std::count_if(g_stepErrors.begin(), g_stepErrors.end(),
                            [](const std::wstring& line)
                            { return line.find(L"ShaderHelper->SetupShaderSystem() failed!") != std::wstring::npos; }),
              1);
    app.Shutdown();
}

TEST_F(SystemStepsTest, AGameThatCannotStartEndsTheStartAfterItsLine)
{
    StepsApplication app;
    app.gameStarts = false;
    EXPECT_FALSE(app.Initialize());
    EXPECT_LT(Place(L"InitializeGame() failed!"), g_trace.size());
    EXPECT_EQ(Place(L"InitializeGame succeeded"), g_trace.size());
    // Step 29 is the first numbered entry behind the game's record, so its absence shows that the
    // start ended at the game.
    EXPECT_EQ(std::count(g_ran.begin(), g_ran.end(), 29), 0) << "no entry after the game";
    app.Shutdown();
}

TEST_F(SystemStepsTest, TheGuiLayoutFoldersFollowTheInitFoldersAndTheScreenSize)
{
    // A layout folder for the screen size named by the folder configuration (every size the
    // offscreen display offers maps to it).
    work.Write("init/folder.ini", "[guirelation]\n800x600 = wide\n1024x768 = wide\n1280x720 = wide\n"
                                  "1920x1080 = wide\n");
    StepsApplication app;
    ASSERT_TRUE(app.Initialize());
    // The general menu folder comes first and the one for the screen size after it. The value
    // "wide" from the relation is used as the name of a folder below "init\menu".
    EXPECT_EQ(app.GetGuiLayoutIndex().folders, (std::vector<std::wstring>{L"init\\menu", L"init\\menu\\wide"}));
    app.Shutdown();
}
