// The application's own start pieces: the start words with the developer word's setting, the
// mode word, the single-instance rule across processes and the renderer with its fallback size.
#include "MinimalApplication.h"

#include "LogLines.h"
#include "TempFolder.h"
#include "WithoutRootRights.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/Options.h"
#include "base/utils/Singleton.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/win32/PathResolver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Opens up what the tests need: ApplyModeFlags becomes public, and the screen size is written
// straight into the configuration instead of coming from a file.
class StartApplication : public MinimalApplication
{
public:
    using Application::ApplyModeFlags;
    void SetConfiguredSize(std::uint32_t width, std::uint32_t height, bool fullScreen)
    {
        m_config.screenWidth = width;
        m_config.screenHeight = height;
        m_config.fullscreen = fullScreen;
    }
};

// One entry per call of a developer mode hook, holding what the application answered at that
// moment.
std::vector<bool> g_developerSwitches;

// Installed for the graphic and the quest system alike, so a file that was read adds two entries.
bool RecordDeveloperMode(Application& application)
{
    g_developerSwitches.push_back(application.IsDeveloperMode());
    return true;
}

// Turns a host path into the form of path that the program's own file functions take.
std::wstring Wide(const std::filesystem::path& path)
{
    return win32::ToProgramPath(path.string());
}
} // namespace

TEST(ApplicationStart, StartWordsAddTheirFlagsExactly)
{
    struct Case
    {
        const char* name;
        const char* contents; // null: no file
        std::uint32_t flags;
    };
    // Words match by exact case, so "Nosync" sets nothing. In the "zoo42" case the word stands
    // above the section that names it and still counts, so the words can only be judged once the
    // setting is known. Naming another word replaces the default one, while an empty setting does
    // not.
    const Case cases[] = {
        {"nosync", "nosync\n", kAppFlagNoSync},
        {"capital N", "Nosync\n", 0},
        {"unknown word", "fastforward\n", 0},
        {"server", "server\n", kAppFlagServer},
        {"three words", "noaudio\nnovideo\nnocompression\n", kAppFlagNoAudio | kAppFlagNoVideo | kAppFlagNoCompression},
        {"words that set nothing here", "nolodshader\nclient\n", 0},
        {"the default developer word", "lqv5836\n", kAppFlagDeveloper},
        {"a word below a section", "[other]\nnosync\n", 0},
        {"a developer word named by the setting", "zoo42\n[startoptions]\ndeveloperword=zoo42\n", kAppFlagDeveloper},
        {"the old word once another is named", "lqv5836\n[startoptions]\ndeveloperword=zoo42\n", 0},
        {"an empty setting keeps the default", "lqv5836\n[startoptions]\ndeveloperword=\n", kAppFlagDeveloper},
        {"no file", nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder folder;
        // A null pointer means the file is not created at all, which is different from an empty
        // file: the hooks are then not called.
        if (c.contents)
        {
            folder.Write("config.ini", c.contents);
        }
        g_developerSwitches.clear();
        ApplicationHooks hooks;
        hooks.systems.graphicDeveloperMode = &RecordDeveloperMode;
        hooks.systems.questDeveloperMode = &RecordDeveloperMode;
        ApplicationHooks::Install(std::move(hooks));
        {
            // The inner scope ends the application before the hooks are reset.
            StartApplication app;
            app.ReadStartOptionsFile(Wide(folder.Path() / "config.ini"));
            EXPECT_EQ(app.GetAppFlags(), c.flags);
            // Both systems hear developer mode after every file that could be read.
            const bool developer = (c.flags & kAppFlagDeveloper) != 0;
            // For "server" this is {false, false}: the systems are also told when developer mode
            // is off. Without a file the list stays empty.
            const std::vector<bool> expected =
                c.contents ? std::vector<bool>{developer, developer} : std::vector<bool>{};
            EXPECT_EQ(g_developerSwitches, expected);
        }
        ApplicationHooks::Reset();
    }
}

TEST(ApplicationStart, FlagsAreOnlyAddedAndTheNamedDeveloperWordStays)
{
    testsupport::TempFolder folder;
    // The first file only names the developer word. The second uses it without naming it again, so
    // the word has to be kept by the application between the two reads.
    folder.Write("first.ini", "nosync\n[startoptions]\ndeveloperword=zoo42\n");
    folder.Write("second.ini", "noaudio\nzoo42\n");
    StartApplication app;
    app.ReadStartOptionsFile(Wide(folder.Path() / "first.ini"));
    app.ReadStartOptionsFile(Wide(folder.Path() / "second.ini"));
    // NoSync comes from the first file only, so reading the second one must add to the flags and
    // not replace them.
    EXPECT_EQ(app.GetAppFlags(), kAppFlagNoSync | kAppFlagNoAudio | kAppFlagDeveloper);
    EXPECT_EQ(app.GetDeveloperWord(), "zoo42");
}

TEST(ApplicationStart, TheModeWordFollowsTheClientOptionAndTheServerWord)
{
    struct Case
    {
        bool client;
        bool server;
        std::uint32_t mode;
    };
    // Each source sets its own bit, and both together give both bits. Only when neither is set is
    // the mode local.
    const Case cases[] = {
        {false, false, kAppModeLocal},
        {true, false, kAppModeClient},
        {false, true, kAppModeLocationService},
        {true, true, kAppModeClient | kAppModeLocationService},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.client) + std::to_string(c.server));
        testsupport::TempFolder folder;
        // The settings folder is never written here, so the option has its default value, which is
        // how the case chooses client or not.
        folder.Write("init/options.ini",
                     std::string("[Client]\nOrdner=system\nDefaultvalue=") + (c.client ? "1" : "0") + "\nValues=0,1\n");
        // Without the server word the file still exists and holds an empty line, so both cases
        // take the path of a file that was read.
        folder.Write("config.ini", c.server ? "server\n" : "\n");
        {
            StartApplication app;
            app.ReadStartOptionsFile(Wide(folder.Path() / "config.ini"));
            ASSERT_TRUE(OPTIONS()->Initialize({Wide(folder.Path() / "init")}, Wide(folder.Path() / "settings")));
            // Needs both sources in place: the flags from the start options file and the client
            // value from the options.
            app.ApplyModeFlags();
            EXPECT_EQ(app.GetAppModeFlags(), c.mode);
        }
        // The options are a singleton and would carry this case's client value into the next one.
        DestroySingletons();
    }
}

// A start-options file that is there but cannot be read is named, not passed over. The player's
// own file is read by the options right after, and between the two readers it is named once,
// whether it cannot be read or is damaged and cannot be moved aside; it stays as it was.
TEST(ApplicationStart, AStartOptionsFileThatCannotBeUsedIsNamedOnce)
{
    // playersFile selects whether the options read the same file a second time; unreadable selects
    // between missing rights and damaged contents.
    const struct
    {
        const char* name;
        bool playersFile;
        bool unreadable;
        const wchar_t* what;
    } cases[] = {
        {"the install's file cannot be read", false, true, L"config.ini: the file cannot be read"},
        {"the player's file cannot be read", true, true, L"config.ini: the file cannot be read"},
        {"the player's file is damaged, the place aside taken", true, false, L"config.ini: the file is damaged"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder folder;
        folder.Write("init/options.ini", "[Client]\nOrdner=system\nDefaultvalue=0\nValues=0,1\n");
        // The damaged version also begins with a good "nosync" line. The flags are still expected
        // to be 0, so nothing from a damaged file may be used.
        const std::filesystem::path file =
            folder.Write("settings/config.ini", c.unreadable ? "nosync\n" : "nosync\n\x01\x02 broken\n");
        // Makes a folder with something in it at the name for damaged files, so the file cannot be
        // moved there.
        folder.Write("settings/config.ini.damaged/inside", "x");
        LogLines logs{folder.ProgramPath() + L"\\log\\"};
        // The check runs without root rights, so the folder has to be opened up for it first. Root
        // could read the file whatever its permission bits say, and the unreadable cases would
        // then not be tested.
        ASSERT_TRUE(testsupport::OpenFolderToChild(folder.Path()));
        if (c.unreadable)
        {
            ASSERT_TRUE(testsupport::MakeUnreadableToChild(file));
        }
        const std::string before = testsupport::ReadFile(file);
        // The outcome comes back as text, so the error count and the flags are put into one string
        // inside the function and compared here.
        const std::string told = testsupport::RunWithoutRootRights(
            [&]
            {
                // Drops what was logged before, so the count covers only this run.
                logs.Clear();
                StartApplication app;
                app.ReadStartOptionsFile(Wide(file), c.playersFile);
                // Two readers now meet the same unusable file, and the count below must still be
                // 1.
                if (c.playersFile)
                {
                    OPTIONS()->Initialize({Wide(folder.Path() / "init")}, Wide(folder.Path() / "settings"));
                }
                return "errors " + std::to_string(logs.Errors(c.what)) + ", flags " + std::to_string(app.GetAppFlags());
            });
        EXPECT_EQ(told, "errors 1, flags 0");
        // Compares the bytes, so neither reader may have repaired, emptied or moved the file.
        EXPECT_EQ(testsupport::ReadFile(file), before);
    }
}

class SingleInstanceTest : public ::testing::Test
{
protected:
    // Points the runtime folder at a new temporary one, so that an instance running on the same
    // machine cannot affect the result.
    void SetUp() override
    {
        const char* previous = std::getenv("XDG_RUNTIME_DIR");
        // Copied into a string, because the pointer from getenv may no longer be valid after
        // setenv.
        m_previous = previous ? previous : "";
        // Tells an unset variable from an empty one, so that TearDown can restore either exactly.
        m_hadPrevious = previous != nullptr;
        setenv("XDG_RUNTIME_DIR", m_runtime.Path().c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadPrevious)
        {
            setenv("XDG_RUNTIME_DIR", m_previous.c_str(), 1);
        }
        else
        {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }

    // The exit status of a child process that runs its own application's check and then ends
    // without any cleanup: 0 when it may run, 1 when another instance holds the mutex.
    static int CheckInChild()
    {
        // A real second process is needed, since the rule is about instances in different
        // processes. The child builds its own application and does not use the parent's.
        const pid_t child = fork();
        if (child == 0)
        {
            StartApplication app;
            // _exit runs no destructors, so the lock can only end because the process does. It
            // also keeps the child from returning into the test run and reporting results a second
            // time.
            _exit(app.CheckSingleInstance() ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A child killed by a signal gives -1, which matches neither expected answer and so fails
        // the check.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    testsupport::TempFolder m_runtime;
    std::string m_previous;
    bool m_hadPrevious = false;
};

TEST_F(SingleInstanceTest, ASecondProcessLeavesAndTheLockEndsWithTheFirst)
{
    EXPECT_EQ(CheckInChild(), 0) << "nobody holds it yet; the child's lock ends with the child";
    {
        StartApplication app;
        ASSERT_TRUE(app.CheckSingleInstance());
        EXPECT_TRUE(app.CheckSingleInstance()) << "asking again keeps the own mutex";
        // The parent's application is still in scope and holds the lock, so the child has to be
        // turned away with 1.
        EXPECT_EQ(CheckInChild(), 1);
    }
    EXPECT_EQ(CheckInChild(), 0) << "the application's end released the mutex";
}

class ApplicationRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a driver already chosen in the environment; "offscreen" is
        // only the default.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const char* reason = "";
        if (!d3d9::CanCreateDevice(&reason))
        {
            // The skip returns from SetUp at once and the test body does not run, but TearDown
            // still does. m_started is false then, so no library is shut down that was never
            // started.
            GTEST_SKIP() << "no OpenGL 3.3 core context in this environment: " << reason;
        }
        RegisterD3D9Module();
        RegisterEngineLibraries();
        // Runs after both registrations, so that the registry knows the libraries it has to start.
        LibraryLifecycleRegistry::RunInits();
        m_started = true;
    }
    void TearDown() override
    {
        // The mode list is global to the display layer, so it is emptied here for the next test.
        d3d9::SetAdapterModes({});
        if (m_started)
        {
            LibraryLifecycleRegistry::RunShutdowns();
        }
    }

    bool m_started = false;
};

TEST_F(ApplicationRendererTest, AFullScreenSizeTheDisplayLacksFallsBackTo1024x768)
{
    // 1280 x 720 is missing from the list and 1024 x 768 is in it. The first attempt therefore
    // fails and the fallback size is taken, which the width and height then show.
    d3d9::SetAdapterModes({{1024, 768, 60, D3DFMT_UNKNOWN}, {800, 600, 60, D3DFMT_UNKNOWN}});
    StartApplication app;
    app.SetConfiguredSize(1280, 720, true);
    ASSERT_TRUE(app.CreateRenderer());
    EXPECT_EQ(app.GetWidth(), 1024);
    EXPECT_EQ(app.GetHeight(), 768);
    auto* renderer = dynamic_cast<NiDX9Renderer*>(app.GetRenderer());
    ASSERT_NE(renderer, nullptr);
    // The renderer must be created with the multithreaded flag, also when it comes from the
    // fallback.
    EXPECT_NE(renderer->GetCreationParameters().m_uiUseFlags & NiDX9Renderer::USE_MULTITHREADED, 0u);
}

TEST_F(ApplicationRendererTest, TheClientSizeFollowsTheBackBufferAndNoSyncPresentsAtOnce)
{
    struct Case
    {
        bool noSync;
        std::uint32_t interval;
    };
    // Without the flag the renderer presents with interval 1, with it at interval 0.
    for (const Case c : {Case{false, 1}, Case{true, 0}})
    {
        StartApplication app;
        if (c.noSync)
        {
            // Has to come before CreateRenderer, because the interval is one of the parameters the
            // renderer is created with.
            app.AddAppFlags(kAppFlagNoSync);
        }
        // A window, not full screen, so the size is taken as configured and no display modes are
        // set up.
        app.SetConfiguredSize(640, 480, false);
        ASSERT_TRUE(app.CreateRenderer());
        EXPECT_EQ(app.GetWidth(), 640);
        EXPECT_EQ(app.GetHeight(), 480);
        auto* renderer = dynamic_cast<NiDX9Renderer*>(app.GetRenderer());
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->GetCreationParameters().m_uiPresentationInterval, c.interval);
    }
}

TEST_F(ApplicationRendererTest, NoRendererAtAnySizeIsAFailureAndTheDebugPathNeedsItsFactory)
{
    d3d9::SetAdapterModes({{800, 600, 60, D3DFMT_UNKNOWN}});
    {
        StartApplication app;
        app.SetConfiguredSize(1280, 720, true); // neither this nor 1024 x 768 is a display mode
        EXPECT_FALSE(app.CreateRenderer());
        EXPECT_EQ(app.GetRenderer(), nullptr);
    }
    {
        StartApplication app;
        // Selects the debug path, which creates its renderer through a factory. None is installed,
        // so it must fail and not fall back to the normal renderer.
        app.GetConfig().debug = true;
        EXPECT_FALSE(app.CreateRenderer()) << "no debug renderer factory installed";
    }
}
