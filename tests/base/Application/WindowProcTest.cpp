/*
 * Feeds Win32 messages straight into MainWindowProc with a null window handle and checks the
 * events that come out of the event system. The fixture registers Collect as a listener; a test
 * sends messages, runs EVENTSYSTEM()->Update to have the events delivered into g_delivered,
 * compares them and clears the list before the next round. Tests of the exit and replay hooks
 * install ApplicationHooks whose lambdas capture nothing and write to globals instead. The last
 * three tests also go through files in the temporary directory: they steer a replay, compare a
 * recorded run with its replay and offer damaged files.
 */
#include "base/Application/ApplicationHooks.h"
#include "base/Application/EventSystem.h"
#include "base/Application/Window.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/WindowApi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Shared by all tests here because Collect is a free function with no fixture to write to. It has
// to be emptied between rounds, or old events would count as new ones.
std::vector<EventData> g_delivered;

bool Collect(const EventData& event)
{
    g_delivered.push_back(event);
    return false;
}

class WindowProcFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EVENTSYSTEM()->Reset();
        // Registers one listener per event type, which relies on the enumerators from evtChar to
        // evtDirectMouseMoveZ having no gaps that AddListener would refuse.
        for (int type = evtChar; type <= evtDirectMouseMoveZ; ++type)
        {
            // Timer and key repeat events depend on the clock and not on a message, so listening
            // to them would upset the exact lists the tests compare.
            if (type == evtTimer || type == evtKeyRepeat)
            {
                continue;
            }
            EVENTSYSTEM()->AddListener("collect", NewCallback<FunctionCallback1Param<bool, const EventData&>>(&Collect),
                                       type, 0, 0, 0, 0);
        }
        g_delivered.clear();
        ApplicationHooks::Reset();
        SetIntroPlayerActive(false);
    }
    void TearDown() override
    {
        ApplicationHooks::Reset();
        DestroySingletons(); // the next test starts with a fresh event system
    }
    // Drops the result; tests that care about the return value call MainWindowProc themselves.
    void Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { MainWindowProc(nullptr, message, wParam, lParam); }
    // Moves the clock on by a millisecond, has the event system deliver, and returns what arrived
    // as (type, key) pairs. It empties g_delivered too, so a second call reports just what came
    // after the first. Some tests call it merely for that draining.
    std::vector<std::pair<int, int>> TypesAndKeys()
    {
        m_time += 0.001f;
        EVENTSYSTEM()->Update(m_time);
        std::vector<std::pair<int, int>> out;
        for (const EventData& event : g_delivered)
        {
            out.emplace_back(event.type, event.key);
        }
        g_delivered.clear();
        return out;
    }
    // googletest builds a new fixture object for each test, so this starts at 0 together with the
    // fresh event system and then only grows.
    float m_time = 0.0f;
};

// One message with the single event expected from it; type, key and value are the expected fields.
struct MessageCase
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::int32_t type;
    std::int32_t key;
    std::int32_t value;
};

TEST_F(WindowProcFixture, EveryInputMessageBecomesItsEvent)
{
    // In a key message's lParam, bit 30 says the key was already down and bit 31 that it is being
    // released, so 0x001E0001 is a first press and 0xC01E0001 a release. A mouse position is
    // packed as y in the high word and x in the low: (34 << 16) | 12 is 2228236. The wheel delta
    // sits in the high word of wParam and must come back signed, as -120 and not 65416. The order
    // matters, because a release counts only after its press. The left double click is absent
    // since it yields two events.
    const MessageCase cases[] = {
        {WM_KEYDOWN, 'A', 0x001E0001, evtKeyPress, 'A', 0},
        {WM_KEYUP, 'A', static_cast<LPARAM>(0xC01E0001u), evtKeyRelease, 'A', 0},
        {WM_SYSKEYDOWN, 18, 0x20380001, evtKeyPress, 18, 0},
        {WM_SYSKEYUP, 18, static_cast<LPARAM>(0xC0380001u), evtKeyRelease, 18, 0},
        {WM_CHAR, L'x', 1, evtChar, 0, L'x'},
        {WM_MOUSEMOVE, 0, MAKELPARAM(12, 34), evtMouseMove, 0, (34 << 16) | 12},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0, evtMouseWheel, 0, -120},
        {WM_LBUTTONDOWN, 0, 0, evtKeyPress, kKeyMouseLeft, 0},
        {WM_LBUTTONUP, 0, 0, evtKeyRelease, kKeyMouseLeft, 0},
        {WM_MBUTTONDOWN, 0, 0, evtKeyPress, kKeyMouseMiddle, 0},
        {WM_MBUTTONUP, 0, 0, evtKeyRelease, kKeyMouseMiddle, 0},
        {WM_RBUTTONDOWN, 0, 0, evtKeyPress, kKeyMouseRight, 0},
        {WM_RBUTTONUP, 0, 0, evtKeyRelease, kKeyMouseRight, 0},
        {WM_MBUTTONDBLCLK, 0, 0, evtDoubleClick, kKeyMouseMiddle, 0},
        {WM_RBUTTONDBLCLK, 0, 0, evtDoubleClick, kKeyMouseRight, 0},
    };
    for (const MessageCase& c : cases)
    {
        EXPECT_EQ(MainWindowProc(nullptr, c.message, c.wParam, c.lParam), 1) << c.message;
        m_time += 0.001f;
        EVENTSYSTEM()->Update(m_time);
        // Stops the test here if nothing arrived, because the next lines index element 0.
        ASSERT_EQ(g_delivered.size(), 1u) << "message " << c.message;
        EXPECT_EQ(g_delivered[0].type, c.type) << c.message;
        EXPECT_EQ(g_delivered[0].key, c.key) << c.message;
        EXPECT_EQ(g_delivered[0].value, c.value) << c.message;
        g_delivered.clear();
    }
}

TEST_F(WindowProcFixture, AutoRepeatsAndOtherMessagesPushNothing)
{
    // Bit 30 is set in both lParams (0x40300001 and 0x60300001), which marks an auto-repeat. The
    // message still counts as handled and returns 1, but gives no event, whereas the dead
    // character and paint messages return 0.
    EXPECT_EQ(MainWindowProc(nullptr, WM_KEYDOWN, 'B', 0x40300001), 1);
    EXPECT_EQ(MainWindowProc(nullptr, WM_SYSKEYDOWN, 'B', 0x60300001), 1);
    EXPECT_EQ(MainWindowProc(nullptr, WM_DEADCHAR, '^', 0), 0);
    EXPECT_EQ(MainWindowProc(nullptr, WM_PAINT, 0, 0), 0);
    EXPECT_TRUE(TypesAndKeys().empty());
}

TEST_F(WindowProcFixture, DoubleClicksFollowTheButton)
{
    // Left: press, release, press (from the double click), double click, release.
    Send(WM_LBUTTONDOWN);
    Send(WM_LBUTTONUP);
    // This one message gives two events, a press and a double click, so the four messages make
    // five events.
    Send(WM_LBUTTONDBLCLK);
    Send(WM_LBUTTONUP);
    EXPECT_EQ(TypesAndKeys(), (std::vector<std::pair<int, int>>{{evtKeyPress, 256},
                                                                {evtKeyRelease, 256},
                                                                {evtKeyPress, 256},
                                                                {evtDoubleClick, 256},
                                                                {evtKeyRelease, 256}}));
    // Right: the double click is no press, so its release is dropped.
    Send(WM_RBUTTONDOWN);
    Send(WM_RBUTTONUP);
    // Here the double click message gives just the double click. The button is not held
    // afterwards, so four messages make three events.
    Send(WM_RBUTTONDBLCLK);
    Send(WM_RBUTTONUP);
    EXPECT_EQ(TypesAndKeys(),
              (std::vector<std::pair<int, int>>{{evtKeyPress, 258}, {evtKeyRelease, 258}, {evtDoubleClick, 258}}));
}

TEST_F(WindowProcFixture, LosingFocusForgetsHeldKeys)
{
    Send(WM_KEYDOWN, 'W', 0x00110001);
    // Called to deliver the press and empty the list, so that the final check sees only what
    // follows the loss of focus.
    TypesAndKeys();
    EXPECT_TRUE(EVENTSYSTEM()->IsKeyDown('W', true));
    Send(WM_KILLFOCUS);
    // There is no update between the message and this check: losing focus clears the key state at
    // once. The release sent next then finds no held key and gives no event.
    EXPECT_FALSE(EVENTSYSTEM()->IsKeyDown('W', true));
    Send(WM_KEYUP, 'W', static_cast<LPARAM>(0xC0110001u));
    EXPECT_TRUE(TypesAndKeys().empty());
}

struct ExitCall
{
    int calls = 0;
    bool confirm = false;
    bool offerSave = false;
} g_exit;

TEST_F(WindowProcFixture, CloseAsksAndDestroyLeaves)
{
    // The struct is global and outlives a test, so the count has to start from zero here.
    g_exit = {};
    ApplicationHooks hooks;
    hooks.windowProcedure.exitApplication = [](bool confirm, bool offerSave)
    {
        ++g_exit.calls;
        g_exit.confirm = confirm;
        g_exit.offerSave = offerSave;
    };
    ApplicationHooks::Install(hooks);
    EXPECT_EQ(MainWindowProc(nullptr, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(g_exit.calls, 1);
    EXPECT_TRUE(g_exit.confirm);
    EXPECT_TRUE(g_exit.offerSave);
    // Closing passed true for both flags, so the two false values below can only come from this
    // second call.
    EXPECT_EQ(MainWindowProc(nullptr, WM_DESTROY, 0, 0), 0);
    EXPECT_EQ(g_exit.calls, 2);
    EXPECT_FALSE(g_exit.confirm);
    EXPECT_FALSE(g_exit.offerSave);
    ApplicationHooks::Reset();
    EXPECT_EQ(MainWindowProc(nullptr, WM_QUIT, 0, 0), 0); // no application: nothing happens
}

TEST_F(WindowProcFixture, MinMaxInfoAllowsTheOuterSizePlusMargins)
{
    MINMAXINFO info{};
    // Starts from a nonzero value so that the 0 checked below must have been written by the window
    // procedure, which fills the structure in place through lParam.
    info.ptMinTrackSize = {100, 100};
    EXPECT_EQ(MainWindowProc(nullptr, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.ptMinTrackSize.x, 0);
    // The title bar button width serves as margin on both axes, and the height adds the caption.
    // With a button width of 30 and a caption of 20, the limits are 1084 and 848.
    EXPECT_EQ(info.ptMaxTrackSize.x, 1024 + 2 * GetSystemMetrics(SM_CXSIZE));
    EXPECT_EQ(info.ptMaxTrackSize.y, 768 + 2 * GetSystemMetrics(SM_CXSIZE) + GetSystemMetrics(SM_CYCAPTION));
}

// The process id in the name keeps test processes that run side by side from using each other's
// files.
std::filesystem::path TempFile(const char* name)
{
    return std::filesystem::temp_directory_path() / (std::string("menagerie_") + std::to_string(getpid()) + name);
}

// Turns a host path such as /tmp/a.rec into Z:/tmp/a.rec for the event system's open calls. The
// tests' own fopen and remove calls keep using the host path.
std::wstring Program(const std::filesystem::path& path)
{
    return L"Z:" + path.wstring();
}

// Writes the records as raw memory, with no header or count, so the file layout is that of
// EventData itself. A failed ASSERT_NE leaves only this helper; the calling test carries on.
void WriteRecords(const std::filesystem::path& path, const std::vector<EventData>& records, std::size_t extraBytes = 0)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    for (const EventData& record : records)
    {
        std::fwrite(&record, 1, sizeof(record), file);
    }
    for (std::size_t i = 0; i < extraBytes; ++i)
    {
        std::fputc(0, file);
    }
    std::fclose(file);
}

// These three stand in for the application's state, since the hook lambdas capture nothing and
// need globals to work on.
float g_timeScale = 1.0f;
bool g_cursorReplay = true;
int g_debugToggles = 0;

TEST_F(WindowProcFixture, ReplayKeysSteerTheReplayInsteadOfTheGame)
{
    const auto path = TempFile("_steer.rec");
    // A single event at 100 seconds keeps the replay open for the whole test, as the clock here
    // moves by mere milliseconds.
    WriteRecords(path, {EventData{evtTimer, 0, 0, 0, 0, 100.0f}});
    ASSERT_TRUE(EVENTSYSTEM()->OpenReplayFile(Program(path)));
    g_timeScale = 1.0f;
    g_cursorReplay = true;
    g_debugToggles = 0;
    ApplicationHooks installed;
    WindowProcHooks& hooks = installed.windowProcedure;
    hooks.getTimeScale = [] { return g_timeScale; };
    hooks.setTimeScale = [](float scale) { g_timeScale = scale; };
    hooks.setCursorReplay = [](bool replay) { g_cursorReplay = replay; };
    hooks.toggleDebug = [] { ++g_debugToggles; };
    ApplicationHooks::Install(installed);

    Send(WM_KEYDOWN, 107, 0);
    EXPECT_FLOAT_EQ(g_timeScale, 2.0f);
    // An lParam of 0 has bit 30 clear, so the second press is no auto-repeat. Two halvings take
    // the scale from 2 over 1 to 0.5.
    Send(WM_KEYDOWN, 109, 0);
    Send(WM_KEYDOWN, 109, 0);
    EXPECT_FLOAT_EQ(g_timeScale, 0.5f);
    Send(WM_KEYDOWN, 19, 0);
    EXPECT_FLOAT_EQ(g_timeScale, 0.0f);
    // Pausing a second time resumes at 1, not at the 0.5 that was set before the pause.
    Send(WM_KEYDOWN, 19, 0);
    EXPECT_FLOAT_EQ(g_timeScale, 1.0f);
    Send(WM_KEYDOWN, 116, 0);
    EXPECT_EQ(g_debugToggles, 1);
    Send(WM_KEYDOWN, 'A', 0); // an ordinary key does nothing during a replay
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(TypesAndKeys().empty());

    // Escape ends the replay within the message itself, without an update, and also switches the
    // cursor back through its hook. The same 'A' that was swallowed above is then delivered as a
    // press.
    Send(WM_KEYDOWN, 27, 0);
    EXPECT_FALSE(EVENTSYSTEM()->IsReplaying());
    EXPECT_FALSE(g_cursorReplay);
    Send(WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(TypesAndKeys(), (std::vector<std::pair<int, int>>{{evtKeyPress, 'A'}}));
    std::filesystem::remove(path);
}

TEST_F(WindowProcFixture, RecordedRunReplaysToTheSameEvents)
{
    const auto record = TempFile("_run.rec");
    const auto log = TempFile("_run.txt");
    ASSERT_TRUE(EVENTSYSTEM()->OpenRecordFile(Program(record)));
    ASSERT_TRUE(EVENTSYSTEM()->OpenEventLog(Program(log)));
    std::vector<EventData> live;
    auto capture = [&]
    {
        for (const EventData& event : g_delivered)
        {
            live.push_back(event);
        }
        g_delivered.clear();
    };
    // Frame times are offsets from this start, and the replay below uses the same values so that
    // its updates line up with the recorded ones.
    const float start = EVENTSYSTEM()->GetCurrentTime();
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
    Send(WM_KEYDOWN, 'Q', 0);
    EVENTSYSTEM()->Update(start + 0.05f);
    capture();
    Send(WM_CHAR, 'q', 0);
    Send(WM_KEYUP, 'Q', 0);
    Send(WM_KEYDOWN, 44, 0); // the screenshot key is recorded but never replayed
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0);
    EVENTSYSTEM()->Update(start + 0.11f);
    capture();
    EVENTSYSTEM()->Reset(); // closes the record file and the log
    ASSERT_FALSE(live.empty());

    // Replay: the same listeners see the same events (timer ticks included) in the same order.
    SetUp();
    std::vector<EventData> replayed;
    std::vector<std::int32_t> timers;
    // The fixture leaves timers out, so this adds them for the replay. They land in g_delivered
    // through the same Collect and are taken out again before the comparison.
    EVENTSYSTEM()->AddListener("timers", NewCallback<FunctionCallback1Param<bool, const EventData&>>(&Collect),
                               evtTimer, 0, 0, 0, 0);
    // A fresh run starts with the cursor elsewhere; move it so the recorded move is news again.
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(0, 0));
    EVENTSYSTEM()->Update(EVENTSYSTEM()->GetCurrentTime());
    g_delivered.clear();
    ASSERT_TRUE(EVENTSYSTEM()->OpenReplayFile(Program(record)));
    Send(WM_KEYDOWN, 'Z', 0); // live input is ignored while replaying
    // The first two times are the recorded frames; the later ones run past the last record so that
    // the replay reaches the end of the file.
    for (float t : {start + 0.05f, start + 0.11f, start + 0.2f, start + 0.3f, start + 0.4f, start + 0.5f, start + 0.6f})
    {
        EVENTSYSTEM()->Update(t);
        for (const EventData& event : g_delivered)
        {
            replayed.push_back(event);
        }
        g_delivered.clear();
    }
    // Key and value are packed into one number to fit a pair: 'Q' is 81, so its press becomes
    // 8100000, and the wheel event with key 0 becomes 240.
    std::vector<std::pair<int, int>> a, b;
    for (const EventData& e : live)
    {
        // The live run saw this key but the replay leaves it out, so it must go from this side.
        if (e.key != kReplayStopKeyPrintScreen)
        {
            a.emplace_back(e.type, e.key * 100000 + e.value);
        }
    }
    for (const EventData& e : replayed)
    {
        if (e.type != evtTimer)
        {
            b.emplace_back(e.type, e.key * 100000 + e.value);
        }
    }
    EXPECT_EQ(a, b);
    EXPECT_FALSE(EVENTSYSTEM()->IsReplaying()); // the end of the file ends the replay

    std::FILE* text = std::fopen(log.c_str(), "r");
    ASSERT_NE(text, nullptr);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof(line), text), nullptr);
    std::fclose(text);
    EXPECT_NE(std::string(line).find("key="), std::string::npos);
    std::filesystem::remove(record);
    std::filesystem::remove(log);
}

TEST_F(WindowProcFixture, DamagedReplayFilesAreRefusedAndLiveInputGoesOn)
{
    const auto path = TempFile("_bad.rec");
    // A valid record that shows up in two of the cases, to prove that a good record does not save
    // a file with a bad one.
    const EventData good{evtKeyPress, 'A', 0, 0, 0, 0.5f};
    struct BadCase
    {
        const char* what;
        std::vector<EventData> records;
        std::size_t extraBytes;
    };
    const BadCase cases[] = {
        {"empty", {}, 0},
        {"unknown type", {good, EventData{99, 0, 0, 0, 0, 0.6f}}, 0},
        {"time going back", {EventData{evtTimer, 0, 0, 0, 0, 2.0f}, good}, 0},
        {"negative time", {EventData{evtTimer, 0, 0, 0, 0, -1.0f}}, 0},
    };
    for (const BadCase& c : cases)
    {
        WriteRecords(path, c.records, c.extraBytes);
        // The refusal comes from the open call, before any update, so the records are checked as a
        // whole and not as they are played. In the third case 0.5 follows 2.0.
        EXPECT_FALSE(EVENTSYSTEM()->OpenReplayFile(Program(path))) << c.what;
        EXPECT_FALSE(EVENTSYSTEM()->IsReplaying()) << c.what;
    }
    Send(WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(TypesAndKeys(), (std::vector<std::pair<int, int>>{{evtKeyPress, 'A'}}));
    std::filesystem::remove(path);
}
} // namespace
