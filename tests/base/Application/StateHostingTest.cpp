// The application's hosting of named states: the order of a change, a refused change, a change to
// a name no state has, the one load-bar count a change shares between its halves, a missing load
// bar and the states' shutdown.
#include "base/Application/ApplicationHooks.h"
#include "base/Application/ApplicationState.h"

#include "LogLines.h"
#include "MinimalApplication.h"
#include "TempFolder.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The load-bar hooks are plain functions, so they, the states and the application write to one
// global list; that is what lets a test check the order across all three.
std::vector<std::string> g_hostingCalls;
bool g_hostingBarAvailable = true;
// Set by begin and cleared by close, so the enter half can see that the leave half has already
// begun the bar and does not begin another.
bool g_barRunning = false;

bool HostingBarAvailable()
{
    return g_hostingBarAvailable;
}
bool BarRunning()
{
    return g_barRunning;
}
void BarBegin(int steps)
{
    g_hostingCalls.push_back("begin " + std::to_string(steps));
    g_barRunning = true;
}
// The states here advance nothing and no expected list holds such an entry, so a call from the
// application itself would fail the comparison.
void HostingBarAdvance(const std::wstring& label)
{
    g_hostingCalls.push_back("advance " + ToNarrow(label));
}
void BarClose()
{
    g_hostingCalls.push_back("close");
    g_barRunning = false;
}

class RecordedState : public ApplicationState
{
public:
    // With these defaults a change from one state to another counts 1 + 2 = 3 steps, and a first
    // change with nothing to leave counts 2.
    RecordedState(const std::string& name, int enterSteps = 2, int leaveSteps = 1)
        : ApplicationState(name), m_enterSteps(enterSteps), m_leaveSteps(leaveSteps)
    {
    }
    void Update() override { g_hostingCalls.push_back("tick " + GetName()); }
    void Enter(const std::string& previous) override
    {
        g_hostingCalls.push_back("enter " + GetName() + "<" + previous);
    }
    void Leave(const std::string& next, bool unload) override
    {
        // The "kept" mark appears only when unload is false; the expected lists without it
        // therefore also check that the state was told to unload.
        g_hostingCalls.push_back("leave " + GetName() + ">" + next + (unload ? "" : " kept"));
    }
    int GetEnterLoadSteps() const override { return m_enterSteps; }
    int GetLeaveLoadSteps() const override { return m_leaveSteps; }
    void Shutdown() override { g_hostingCalls.push_back("shutdown " + GetName()); }

private:
    int m_enterSteps;
    int m_leaveSteps;
};

class HostApplication : public MinimalApplication
{
public:
    bool OnStateChanging(const std::string& to, const std::string& from) override
    {
        // Recorded before the answer, so a refused change still shows that it was asked.
        g_hostingCalls.push_back("veto? " + to + "<" + from);
        return to != refused;
    }
    bool OnStateChanged(const std::string& to, const std::string& from) override
    {
        g_hostingCalls.push_back("changed " + to + "<" + from);
        return true;
    }
    // Runs the change (and a tick) and answers what it called.
    std::vector<std::string> Change(const std::string& to)
    {
        g_hostingCalls.clear();
        RequestState(to, false);
        // One update carries out the request and then ticks the new state. The qualified call runs
        // the state machine's own update, not an override of it.
        StringStateMachine::Update();
        return g_hostingCalls;
    }
    std::string refused;
};

class StateHostingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ApplicationHooks hooks;
        hooks.loadBar.available = &HostingBarAvailable;
        hooks.loadBar.isRunning = &BarRunning;
        hooks.loadBar.begin = &BarBegin;
        hooks.loadBar.advance = &HostingBarAdvance;
        hooks.loadBar.close = &BarClose;
        ApplicationHooks::Install(std::move(hooks));
        // The globals outlive the fixture, so what the previous test left in them has to be
        // cleared.
        g_hostingCalls.clear();
        g_hostingBarAvailable = true;
        g_barRunning = false;
        app.AddState(&menu);
        app.AddState(&park);
    }
    void TearDown() override
    {
        ApplicationHooks::Reset();
        DestroySingletons();
    }

    LogLines log{testsupport::ProgramLifetimeFolder()};
    RecordedState menu{"menu"};
    RecordedState park{"park"};
    // Declared after the states it is given pointers to, so it is destroyed before them.
    HostApplication app;
};
} // namespace

TEST_F(StateHostingTest, AChangeAsksTheVetoThenLeavesEntersReportsAndTicks)
{
    EXPECT_EQ(app.Change("menu"), (std::vector<std::string>{"veto? menu<init", "begin 2", "enter menu<init", "close",
                                                            "changed menu<init", "tick menu"}))
        << "nothing leaves \"init\"; the enter half begins the bar itself";
    // The bar begins before the old state leaves, and already counts the new state's steps: 1 to
    // leave menu plus 2 to enter park.
    EXPECT_EQ(app.Change("park"),
              (std::vector<std::string>{"veto? park<menu", "begin 3", "leave menu>park", "enter park<menu", "close",
                                        "changed park<menu", "tick park"}));
    EXPECT_EQ(app.GetPreviousStateName(), "menu");
    EXPECT_EQ(log.Console(L"Perform state change to state park succeed"), 1);
}

TEST_F(StateHostingTest, ARefusedChangeDropsTheRequestAndSkipsTheTick)
{
    app.Change("menu");
    app.refused = "park";
    EXPECT_EQ(app.Change("park"), (std::vector<std::string>{"veto? park<menu"}));
    EXPECT_EQ(log.Console(L"Perform state change to state park failed"), 1);
    EXPECT_EQ(app.GetCurrentStateName(), "menu");
    EXPECT_EQ(app.GetRequestedStateName(), "menu") << "the request is dropped";
    g_hostingCalls.clear();
    // Another update asks no veto, which shows that the refused request is not tried again.
    app.StringStateMachine::Update();
    EXPECT_EQ(g_hostingCalls, (std::vector<std::string>{"tick menu"}));
}

TEST_F(StateHostingTest, AChangeToANameNoStateHasLeavesAndEntersNothing)
{
    app.Change("menu");
    // Only menu's single leave step is counted, as there is no state to ask for enter steps. The
    // new name still becomes current.
    EXPECT_EQ(app.Change("nowhere"), (std::vector<std::string>{"veto? nowhere<menu", "begin 1", "leave menu>nowhere",
                                                               "close", "changed nowhere<menu"}))
        << "the bar the leave half began does not stay on screen";
    // This second update falls within the same stay, so the message counted below must still have
    // come only once.
    app.Change("nowhere");
    EXPECT_EQ(app.GetCurrentStateName(), "nowhere");
    EXPECT_EQ(log.Console(L"Unknown State nowhere ticked"), 1) << "reported once per stay, not every tick";
}

TEST_F(StateHostingTest, LeaveAndEnterStepsMakeOneLoadBarCount)
{
    // The leave half begins the bar with the sum, 3 + 4 giving 7, and the enter half only closes
    // it. A sum of 0 begins no bar at all, yet close is still called.
    const struct
    {
        int leaveSteps;
        int enterSteps;
        std::vector<std::string> calls;
    } cases[] = {
        {1, 2, {"begin 3", "leave a>b", "enter b<a", "close"}}, {0, 2, {"begin 2", "leave a>b", "enter b<a", "close"}},
        {1, 0, {"begin 1", "leave a>b", "enter b<a", "close"}}, {0, 0, {"leave a>b", "enter b<a", "close"}},
        {3, 4, {"begin 7", "leave a>b", "enter b<a", "close"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.leaveSteps) + "+" + std::to_string(c.enterSteps));
        // The counts this change should not use, a's enter and b's leave, are 0, so the total
        // comes from a's leave and b's enter alone.
        RecordedState a("a", 0, c.leaveSteps);
        RecordedState b("b", c.enterSteps, 0);
        app.AddState(&a);
        app.AddState(&b);
        g_hostingCalls.clear();
        // The halves are called directly, so no veto, report or tick appears in the lists.
        app.ExitState("a", "b");
        app.EnterState("b", "a");
        EXPECT_EQ(g_hostingCalls, c.calls);
    }
}

TEST_F(StateHostingTest, WithoutALoadBarTheHalvesReturnAndTheProgramIsAskedToEnd)
{
    app.Change("menu");
    // Set to true first, so that the false found at the end can only come from the missing bar.
    app.SetRunning(true);
    g_hostingBarAvailable = false;
    // Neither state is left or entered, but the change is still reported and the new state ticked.
    EXPECT_EQ(app.Change("park"), (std::vector<std::string>{"veto? park<menu", "changed park<menu", "tick park"}));
    EXPECT_EQ(log.Errors(L"Could not get Loadbar, App will quit"), 2) << "both halves";
    EXPECT_FALSE(app.IsRunning());
    EXPECT_FALSE(app.IsRestartRequested());
}

TEST_F(StateHostingTest, AProgramWithoutGuiChangesStatesWithoutABar)
{
    // Without the hooks there is no bar to ask for, unlike a hook that answers "not available":
    // the state is entered and the program goes on running.
    ApplicationHooks::Reset();
    app.SetRunning(true);
    EXPECT_EQ(app.Change("park"),
              (std::vector<std::string>{"veto? park<init", "enter park<init", "changed park<init", "tick park"}));
    EXPECT_TRUE(app.IsRunning());
    EXPECT_EQ(log.Errors(L"Loadbar"), 0);
}

TEST_F(StateHostingTest, ShuttingTheStatesDownAsksEachAndEmptiesTheMap)
{
    app.ShutdownStates();
    // Sorted because the order in which the states are shut down is not part of what is checked.
    std::sort(g_hostingCalls.begin(), g_hostingCalls.end());
    EXPECT_EQ(g_hostingCalls, (std::vector<std::string>{"shutdown menu", "shutdown park"}));
    EXPECT_EQ(app.GetState("menu"), nullptr);
    EXPECT_EQ(app.GetState("park"), nullptr);
}
