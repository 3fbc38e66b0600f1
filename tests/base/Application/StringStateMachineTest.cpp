/*
 * Checks, through a recording subclass, when a string-named state machine changes state and in
 * which order it calls its hooks. RequestState only stores a name; the next Update asks
 * OnStateChanging and then runs ExitState, EnterState and UpdateState. The tests compare the
 * recorded calls as a whole list, so those that need a set-up change first clear the list before
 * the step under test.
 */
#include "base/Application/StringStateMachine.h"

#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class Machine : public StringStateMachine
{
public:
    Machine() : StringStateMachine("init") {}
    void UpdateState() override { calls.push_back("tick " + GetCurrentStateName()); }
    void ExitState(const std::string& from, const std::string& to) override
    {
        calls.push_back("exit " + from + ">" + to);
    }
    void EnterState(const std::string& to, const std::string& from) override
    {
        calls.push_back("enter " + to + "<" + from);
        if (!requestOnEnter.empty())
        {
            // The request is made while the change into the state is still running. The name is
            // emptied afterwards, so entering "game" later does not request it again.
            RequestState(requestOnEnter, false);
            requestOnEnter.clear();
        }
    }
    // Refuses just the name held in veto, whether or not the request is forced.
    bool OnStateChanging(const std::string& to, const std::string&) override { return to != veto; }

    std::vector<std::string> calls;
    std::string veto = "forbidden";
    std::string requestOnEnter;
};

class StateMachineTest : public ::testing::Test
{
protected:
    // Runs before the fixture's members are destroyed, so the machine outlives the singletons.
    void TearDown() override { DestroySingletons(); }
    Machine machine;
};
} // namespace

TEST_F(StateMachineTest, ChangesAreCarriedOutAtTheNextUpdate)
{
    machine.RequestState("menu", false);
    EXPECT_EQ(machine.GetCurrentStateName(), "init");
    machine.RequestState("game", false); // replaces the first request
    machine.Update();
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"exit init>game", "enter game<init", "tick game"}));
    EXPECT_EQ(machine.GetPreviousStateName(), "init");
}

TEST_F(StateMachineTest, SameStateOnlyWithForceReenters)
{
    machine.RequestState("menu", false);
    machine.Update();
    machine.calls.clear();
    machine.RequestState("menu", false);
    machine.Update();
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"tick menu"}));
    machine.calls.clear();
    machine.RequestState("menu", true);
    machine.Update();
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"exit menu>menu", "enter menu<menu", "tick menu"}));
    EXPECT_FALSE(machine.IsForced());
}

TEST_F(StateMachineTest, VetoKeepsStateAndSkipsTheTick)
{
    machine.RequestState("menu", false);
    machine.Update();
    machine.calls.clear();
    machine.RequestState("forbidden", true);
    machine.Update();
    EXPECT_TRUE(machine.calls.empty());
    EXPECT_EQ(machine.GetCurrentStateName(), "menu");
    EXPECT_EQ(machine.GetPreviousStateName(), "init");
    EXPECT_EQ(machine.GetRequestedStateName(), "menu");
    // The refusal puts the requested name back to "menu" but leaves the force flag set. The next
    // Update therefore sees a forced request for the current state and re-enters it.
    EXPECT_TRUE(machine.IsForced()) << "a vetoed forced request asks again";
    machine.Update();
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"exit menu>menu", "enter menu<menu", "tick menu"}));
}

TEST_F(StateMachineTest, RequestsDuringAChangeWaitForTheNextUpdate)
{
    machine.requestOnEnter = "game";
    machine.RequestState("menu", false);
    machine.Update();
    EXPECT_EQ(machine.GetCurrentStateName(), "menu");
    machine.Update();
    EXPECT_EQ(machine.GetCurrentStateName(), "game");
}

TEST_F(StateMachineTest, LeaveCurrentStateExitsWithoutEntering)
{
    machine.RequestState("menu", false);
    machine.Update();
    machine.calls.clear();
    machine.LeaveCurrentState();
    // Nothing follows the state, so the target name after ">" is empty, while the current name
    // stays "menu".
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"exit menu>"}));
    EXPECT_EQ(machine.GetCurrentStateName(), "menu");
}
