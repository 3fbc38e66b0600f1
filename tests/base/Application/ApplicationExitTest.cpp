// Application::Exit: when it asks, when it saves, and when the main loop ends (and restarts).
#include "base/Application/ApplicationHooks.h"

#include "MinimalApplication.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The code the question returns: 8 saves and exits, 9 exits, and 10 cancels. Each case sets its
// own.
int g_exitAnswer = 10;
int g_asked = 0;
int g_modalLoopsEnded = 0;
std::wstring g_question;

// Folds the caption, the text and each button with its result code into one string, so a single
// comparison covers wording, button order and codes.
int AskExit(const std::wstring& caption, const std::wstring& text, const std::wstring buttons[3], const int results[3])
{
    ++g_asked;
    g_question = caption + L"/" + text + L"/" + buttons[0] + L"=" + std::to_wstring(results[0]) + L"/" + buttons[1] +
                 L"=" + std::to_wstring(results[1]) + L"/" + buttons[2] + L"=" + std::to_wstring(results[2]);
    return g_exitAnswer;
}

void EndModalLoops()
{
    ++g_modalLoopsEnded;
}

class ExitApplication : public MinimalApplication
{
public:
    // The returned name tells Exit whether the save worked. An empty name counts as a failed save,
    // and the program then keeps running.
    std::wstring SaveGame(bool quiet) override
    {
        EXPECT_FALSE(quiet);
        ++saves;
        return savedName;
    }
    int saves = 0;
    std::wstring savedName;
};

class ApplicationExitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ApplicationHooks hooks;
        hooks.states.askExit = &AskExit;
        hooks.states.endModalLoops = &EndModalLoops;
        // The counters are cleared here and again per case, as one test body runs through the
        // whole table.
        ApplicationHooks::Install(std::move(hooks));
        g_asked = 0;
        g_modalLoopsEnded = 0;
    }
    void TearDown() override
    {
        ApplicationHooks::Reset();
        DestroySingletons();
    }
};
} // namespace

TEST_F(ApplicationExitTest, AsksSavesAndEndsTheLoopByCallerStateAndAnswer)
{
    constexpr int kSaveAndExit = 8;
    constexpr int kExit = 9;
    constexpr int kCancel = 10;
    // The first columns set up the call, and the last four are what must follow. Where asked is
    // false the answer is never fetched, so kCancel there shows that it has no influence. For
    // "save & exit, nothing saved" the question returns 8, SaveGame returns an empty name, and the
    // loop goes on with no modal loop ended.
    const struct
    {
        const char* name;
        bool running;
        bool confirm;
        bool restart;
        bool offerSave;
        const char* state;
        int answer;
        const wchar_t* savedName;
        bool asked;
        bool saved;
        bool stillRunning;
        bool restartFlag;
    } cases[] = {
        {"main menu: no question", true, true, false, true, "mainmenu", kCancel, L"", false, false, false, false},
        {"cancel: play on", true, true, false, true, "ingame", kCancel, L"", true, false, true, false},
        {"closed box: play on", true, true, false, true, "ingame", -1, L"", true, false, true, false},
        {"save & exit", true, true, false, true, "ingame", kSaveAndExit, L"park", true, true, false, false},
        {"save & exit, nothing saved", true, true, false, true, "ingame", kSaveAndExit, L"", true, true, true, false},
        {"exit without saving", true, true, false, true, "ingame", kExit, L"", true, false, false, false},
        {"no save offered", true, true, false, false, "ingame", kCancel, L"", false, false, false, false},
        {"unconfirmed save", true, false, false, true, "ingame", kCancel, L"park", false, true, false, false},
        {"unconfirmed save failed", true, false, false, true, "ingame", kCancel, L"", false, true, true, false},
        {"unconfirmed quit", true, false, false, false, "ingame", kCancel, L"", false, false, false, false},
        {"restart after the question", true, true, true, true, "ingame", kExit, L"", true, false, false, true},
        {"restart, cancelled", true, true, true, true, "ingame", kCancel, L"", true, false, true, false},
        {"restart unconfirmed", true, false, true, false, "mainmenu", kCancel, L"", false, false, false, true},
        {"not running: saved unasked", false, true, false, true, "ingame", kCancel, L"", false, true, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new application per case, so the save count, the running state and the restart flag
        // start afresh.
        ExitApplication app;
        app.RequestState(c.state, false);
        // RequestState only notes the wish; the update makes the state current. Without it Exit
        // would not see "mainmenu" or "ingame", and the state decides whether it asks.
        app.StringStateMachine::Update();
        // Set after the state change and right before Exit. In the last case it is false, and Exit
        // then saves without asking even though confirm is true.
        app.SetRunning(c.running);
        app.savedName = c.savedName;
        g_exitAnswer = c.answer;
        g_asked = 0;
        g_modalLoopsEnded = 0;
        app.Exit(c.confirm, c.restart, c.offerSave);
        EXPECT_EQ(g_asked, c.asked ? 1 : 0);
        EXPECT_EQ(app.saves, c.saved ? 1 : 0);
        EXPECT_EQ(app.IsRunning(), c.stillRunning);
        EXPECT_EQ(app.IsRestartRequested(), c.restartFlag);
        // A cancelled exit or a failed save must leave open modal loops alone, as the game goes on
        // behind them.
        EXPECT_EQ(g_modalLoopsEnded, c.stillRunning ? 0 : 1) << "modal loops end with the main loop only";
    }
    // The question is not reset between cases, so this is the text of the last case that asked,
    // "restart, cancelled". The two cases after it do not ask.
    EXPECT_EQ(g_question, L"captionexitgame/textquit/save & exit=8/exit=9/cancel=10");
}
