/*
 * Checks how logged errors, warnings and console lines reach the user. The fixture installs hooks
 * that record each box and GUI console line, then a test logs through ERROR() and pumps the
 * application's messages. A box asked for on the main thread is recorded during the log call,
 * while the end of the program and lines from other threads wait for a message step. g_answer is
 * the code the recorded box returns, so it must be set before the line is logged. The later tests
 * answer -1, which passes the question on to the system box or, in full screen, to the first
 * button.
 */
#include "base/Application/AppError.h"
#include "base/Application/ApplicationHooks.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/MinimalApplication.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// One call of the box hook. The codes are copied out of the caller's array, so they can still be
// compared after the call has returned.
struct Box
{
    std::wstring caption;
    std::wstring text;
    std::vector<int> codes;
    bool onMainThread = false;
};

// The hooks are plain function pointers without a context argument, so what they record has to
// live at namespace scope. SetUp clears it before each test.
std::vector<Box> g_boxes;
// Must be set after SetUp, which puts it back to 0.
int g_answer = 0;
std::thread::id g_mainThread;
// Lines the GUI console of the hooks received, with whether each came on the main thread.
std::vector<std::pair<std::wstring, bool>> g_guiConsole;

// Compares the calling thread with the one that ran SetUp, which the tests take as the main
// thread.
void RecordGuiConsole(std::wstring line)
{
    g_guiConsole.emplace_back(std::move(line), std::this_thread::get_id() == g_mainThread);
}

int RecordBox(const std::wstring& caption, const std::wstring& text, const int codes[3])
{
    g_boxes.push_back({caption, text, {codes[0], codes[1], codes[2]}, std::this_thread::get_id() == g_mainThread});
    return g_answer;
}

class ExitRecordingApp : public MinimalApplication
{
public:
    // Records the arguments and still calls the real Exit, because the tests also check that
    // IsRunning turns false.
    void Exit(bool confirm, bool restart, bool offerSave) override
    {
        exits.push_back({confirm, restart, offerSave});
        Application::Exit(confirm, restart, offerSave);
    }
    std::vector<std::vector<bool>> exits;
};

class ErrorReporter : public ::testing::Test
{
protected:
    // The hooks are installed before the reporter, and the application already counts as running
    // but has no window yet. Tests that need the window call Create themselves.
    void SetUp() override
    {
        g_boxes.clear();
        g_guiConsole.clear();
        g_answer = 0;
        g_mainThread = std::this_thread::get_id();
        SetLogFolder(m_logs.ProgramPath() + L"\\");
        app = std::make_unique<ExitRecordingApp>();
        app->SetRunning(true);
        ApplicationHooks hooks;
        hooks.errorReporter.box = &RecordBox;
        hooks.errorReporter.console = &RecordGuiConsole;
        ApplicationHooks::Install(hooks);
        APPERROR()->Install();
    }
    // The application goes before the singletons. The log folder is pointed away from m_logs last,
    // since that folder is a member and ends with the fixture.
    void TearDown() override
    {
        app.reset();
        DestroySingletons();
        ApplicationHooks::Install({});
        SetLogFolder(testsupport::ProgramLifetimeFolder());
    }
    // Pumps until the queue is empty.
    void Pump()
    {
        // Stops at the first step that reports no more work. The limit of 100 steps keeps a queue
        // that never empties from hanging the test.
        for (int i = 0; i < 100 && app->ProcessMessages(); ++i)
        {
        }
    }

    testsupport::TempFolder m_logs;
    std::unique_ptr<ExitRecordingApp> app;
};

TEST_F(ErrorReporter, AnErrorBeforeTheWindowShowsItsBoxAndTheStartGoesOn)
{
    LogError(ERROR(), false, L"Data store failed");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, L"ERROR");
    EXPECT_EQ(g_boxes[0].text, L"Data store failed");
    // An error offers codes 11, 0 and 11, in contrast to the 6, 11 and 1 of a warning.
    EXPECT_EQ(g_boxes[0].codes, (std::vector<int>{11, 0, 11}));
    // An end of the program would only take effect in a message step, so the checks below mean
    // something only after pumping.
    Pump();
    EXPECT_TRUE(app->IsRunning());
    EXPECT_TRUE(app->exits.empty());
}

TEST_F(ErrorReporter, AnErrorOnceTheWindowExistsEndsTheProgramAtTheNextPumpWithoutSaving)
{
    app->Create();
    ASSERT_NE(app->GetWindowHandle(), nullptr);
    // Handles the messages of the window's creation first, so that the later Pump shows the effect
    // of the error alone.
    Pump();
    LogError(ERROR(), false, L"Lost the park");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_TRUE(app->IsRunning()) << "the program ends at the next message step, not inside the hook";
    Pump();
    EXPECT_FALSE(app->IsRunning());
    ASSERT_EQ(app->exits.size(), 1u);
    // The order is confirm, restart, offerSave, as ExitRecordingApp::Exit pushes them.
    EXPECT_EQ(app->exits[0], (std::vector<bool>{false, false, false})) << "no question, no save dialog";
}

TEST_F(ErrorReporter, AWarningEndsOnAbortAndGoesOnOnIgnore)
{
    struct Case
    {
        const char* name;
        int answer;
        bool running;
    };
    // The answers are codes of the warning box: 6 is its first button and ends the program, 1 is
    // its third and lets it go on.
    const Case cases[] = {{"abort", 6, false}, {"ignore", 1, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // gtest runs SetUp once per test, so each case rebuilds the fixture by hand. The pair must
        // stay in this order, and gtest's own TearDown then closes the last SetUp.
        TearDown();
        SetUp();
        app->Create();
        Pump();
        ERROR()->debugEnabled = true;
        g_answer = c.answer;
        LogDebug(ERROR(), false, L"Odd value");
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0].text, L"Odd value");
        EXPECT_EQ(g_boxes[0].codes, (std::vector<int>{6, 11, 1}));
        Pump();
        EXPECT_EQ(app->IsRunning(), c.running);
    }
    // Without "Debug" a debug line shows nothing.
    TearDown();
    // The loop left debugEnabled on, so this check also relies on the rebuilt fixture starting
    // with it off.
    SetUp();
    LogDebug(ERROR(), false, L"Quiet");
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(ErrorReporter, LinesFromOtherThreadsAreShownOnTheMainThreadAtItsNextMessageStep)
{
    std::thread worker(
        []
        {
            LogError(ERROR(), false, L"From a worker");
            ERROR()->WriteConsoleLine(L"Worker console line");
        });
    // Joining first means both lines are written before the checks, so the result does not depend
    // on timing.
    worker.join();
    EXPECT_TRUE(g_boxes.empty()) << "no box opens on the writing thread";
    // A single step, not Pump: one message step has to deliver both the box and the console line.
    app->ProcessMessages();
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_TRUE(g_boxes[0].onMainThread);
    EXPECT_EQ(g_boxes[0].text, L"From a worker");
    const std::vector<std::wstring> console = APPERROR()->ConsoleLines();
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console.back(), L"Worker console line");
    // The GUI console belongs to the main thread: the worker's line reaches it only there.
    ASSERT_FALSE(g_guiConsole.empty());
    EXPECT_EQ(g_guiConsole.back(), std::make_pair(std::wstring(L"Worker console line"), true));
}

TEST_F(ErrorReporter, ConsoleLinesReachTheConsoleWhileLoggingIsOn)
{
    ERROR()->WriteConsoleLine(L"first");
    ERROR()->consoleEnabled = false;
    ERROR()->WriteConsoleLine(L"hidden");
    ERROR()->consoleEnabled = true;
    // The line written while the console was off is dropped, not held back: turning it on again
    // does not bring it up.
    EXPECT_EQ(APPERROR()->ConsoleLines(), (std::vector<std::wstring>{L"first"}));
    ASSERT_EQ(g_guiConsole.size(), 1u);
    EXPECT_EQ(g_guiConsole[0].first, L"first");
}
} // namespace

namespace
{
std::vector<UINT> g_systemBoxStyles;

// Stands in for the system's message box, so no real window waits for a click. It keeps the style
// and answers Cancel.
int AnswerSystemBox(HWND, const std::wstring&, const std::wstring&, UINT type)
{
    g_systemBoxStyles.push_back(type);
    return IDCANCEL;
}
} // namespace

TEST_F(ErrorReporter, ABoxTheGuiCannotShowYetFallsBackToTheSystemBox)
{
    // The GUI's box answers -1 before the GUI exists: the reporter asks the system box itself.
    g_answer = -1;
    g_systemBoxStyles.clear();
    win32::SetMessageBoxPresenter(&AnswerSystemBox);
    app->Create();
    Pump();
    ERROR()->debugEnabled = true;
    LogDebug(ERROR(), false, L"Odd value");
    // Taken out before the first ASSERT, which would leave the test early and keep the presenter
    // installed for later tests.
    win32::SetMessageBoxPresenter(nullptr);
    // The GUI box is still asked once; only its answer of -1 leads to the system box.
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_systemBoxStyles, (std::vector<UINT>{MB_OKCANCEL | MB_ICONWARNING}));
    Pump();
    EXPECT_FALSE(app->IsRunning()) << "Cancel of the system box aborts";
}

TEST_F(ErrorReporter, AnUnseenBoxInFullScreenTakesItsFirstButton)
{
    // Without a GUI box nothing can be seen over the full screen: the first button counts as
    // pressed, which for a warning is abort.
    struct Case
    {
        const char* name;
        bool warning;
    };
    const Case cases[] = {{"error", false}, {"warning", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Set after SetUp, which resets the answer to 0. With -1 the GUI box reports that it could
        // not be shown.
        g_answer = -1;
        g_systemBoxStyles.clear();
        win32::SetMessageBoxPresenter(&AnswerSystemBox);
        // Full screen is set before the window is created, and it is the one difference in setup
        // from the test above that did reach the system box.
        app->SetFullScreen(true);
        app->Create();
        Pump();
        ERROR()->debugEnabled = true;
        if (c.warning)
        {
            LogDebug(ERROR(), false, L"Odd value");
        }
        else
        {
            LogError(ERROR(), false, L"Lost the park");
        }
        win32::SetMessageBoxPresenter(nullptr);
        EXPECT_TRUE(g_systemBoxStyles.empty()) << "no system box over the full screen";
        Pump();
        EXPECT_FALSE(app->IsRunning());
        // Both kinds end the program exactly once: the error as it would anyway, the warning
        // because its first button is abort.
        EXPECT_EQ(app->exits.size(), 1u);
    }
}
