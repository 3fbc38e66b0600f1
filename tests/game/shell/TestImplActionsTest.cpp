// The input-action table: every row with its event, key, modifier, interval and priority in
// registration order, the client-mode row, the removal at shutdown, and what the event
// system's delivery rules make of the bindings.
#include "MinimalApplication.h"
#include "QuestFixture.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/time/AITime.h"
#include "base/utils/Callback.h"
#include "game/shell/TestImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Checks the bindings at three levels: the static rows of TestImpl, the listeners the event system
// holds after InitializeAfterGUI, and the call counts after pushed key events. The expected table
// is written in registration order; the delivery order for an event type is derived from it and
// compared as text with what the listeners say. The fixture owns the application and the action
// object, and takes the bindings off before the base fixture ends. Key events go through the event
// queue one update at a time, because modifiers and repeats depend on which keys earlier events
// left down.
struct ExpectedActionRow
{
    std::string name;
    std::int32_t type;
    std::int32_t key;
    std::int32_t modifier;
    std::uint16_t interval;
    std::uint16_t priority;
    // Comes last with a default, so a row names it just where it is true; DoPerformanceCheck is
    // the one such row.
    bool clientModeOnly = false;
};

// Short names keep a row on one line. The double-click and mouse-move types occur once each and
// are spelled out in the table.
constexpr std::int32_t T = evtTimer;
constexpr std::int32_t P = evtKeyPress;
constexpr std::int32_t R = evtKeyRelease;

// The table of the park's bindings, row by row.
const std::vector<ExpectedActionRow> kExpectedActionRows = {
    {"AnimateFocus", T, 0, 0, 1, 0},
    {"OnUpdate", T, 0, 0, 1, 2},
    {"SetUserAnimation", T, 0, 0, 1, 0},
    {"UpdateDebugGraphics", T, 0, 0, 25, 1},
    {"UpdateMouseCursor", T, 0, 0, 25, 1},
    {"DoPerformanceCheck", T, 0, 0, 50, 0, true},
    {"OnMouseMove", T, 0, 0, 4, 0},
    {"OnMouseLPress", P, 256, 0, 0, 2},
    {"OnMouseLPress", P, 256, 16, 0, 2},
    {"OnMouseLPress", P, 256, 17, 0, 2},
    {"OnMouseLRelease", R, 256, 0, 0, 2},
    {"OnMouseDoubleClick", evtDoubleClick, 256, 0, 0, 0},
    {"Deselect", R, 258, 0, 0, 1},
    {"MultiSelect", P, 256, 17, 0, 0},
    {"MultiDeSelect", P, 258, 0, 0, 0},
    {"Escape", R, 27, 0, 0, 0},
    {"TogglePause", P, 19, 0, 0, 0},
    {"EnableGui", P, 9, 0, 0, 0},
    {"IncBuildSize", P, 107, 0, 0, 0},
    {"DecBuildSize", P, 109, 0, 0, 0},
    {"IncBuildSize", P, 187, 0, 0, 0},
    {"DecBuildSize", P, 189, 0, 0, 0},
    {"IncBuildSize", P, 84, 0, 0, 0},
    {"DecBuildSize", P, 71, 0, 0, 0},
    {"IncBuildSizeWidth", P, 107, 16, 0, 0},
    {"DecBuildSizeWidth", P, 109, 16, 0, 0},
    {"IncBuildSizeWidth", P, 187, 16, 0, 0},
    {"DecBuildSizeWidth", P, 189, 16, 0, 0},
    {"IncBuildSizeWidth", P, 84, 16, 0, 0},
    {"DecBuildSizeWidth", P, 71, 16, 0, 0},
    {"IncBuildSizeHeight", P, 107, 17, 0, 0},
    {"DecBuildSizeHeight", P, 109, 17, 0, 0},
    {"IncBuildSizeHeight", P, 187, 17, 0, 0},
    {"DecBuildSizeHeight", P, 189, 17, 0, 0},
    {"IncBuildSizeHeight", P, 84, 17, 0, 0},
    {"DecBuildSizeHeight", P, 71, 17, 0, 0},
    {"EnableGui", P, 32, 0, 0, 0},
    {"EnableGui", P, 13, 0, 0, 0},
    {"Delete", P, 46, 0, 0, 0},
    {"TakeScreenShot", P, 112, 0, 0, 0},
    {"LoadSav", P, 113, 0, 0, 1},
    {"SaveSav", P, 114, 0, 0, 1},
    {"ToggleIndications", P, 9, 17, 0, 0},
    {"RotateBuildObjectStep", P, 82, 0, 0, 0},
    {"RotateBuildObject", evtMouseMove, 0, 0, 0, 0},
    {"Undo", P, 90, 17, 0, 0},
    {"Redo", P, 89, 17, 0, 0},
};

// The table's listeners of one event type as the event system holds them.
std::vector<ExpectedActionRow> RegisteredActionRows(std::int32_t type)
{
    std::vector<ExpectedActionRow> out;
    for (const EventListener* listener : EVENTSYSTEM()->GetListeners(type))
    {
        // Listeners registered by others are passed over. The prefix is ten characters long, so
        // substr(10) turns TestImpl::Escape into Escape.
        if (listener->name.starts_with("TestImpl::"))
        {
            // The client-mode flag is not filled in and stays false; ExpectedDeliveryOrder clears
            // it in its copies so that both lists have the same form.
            out.push_back({listener->name.substr(10), listener->type, listener->key, listener->modifier,
                           static_cast<std::uint16_t>(listener->interval), listener->priority});
        }
    }
    return out;
}

// The expected rows of the type in delivery order: higher priority first, then registration.
std::vector<ExpectedActionRow> ExpectedDeliveryOrder(std::int32_t type, bool clientMode)
{
    // For the timer type in local play this gives OnUpdate (2), then UpdateDebugGraphics and
    // UpdateMouseCursor (1), then AnimateFocus, SetUserAnimation and OnMouseMove (0). Client mode
    // adds DoPerformanceCheck between SetUserAnimation and OnMouseMove.
    std::vector<ExpectedActionRow> out;
    for (const ExpectedActionRow& row : kExpectedActionRows)
    {
        if (row.type == type && (clientMode || !row.clientModeOnly))
        {
            out.push_back(row);
            out.back().clientModeOnly = false;
        }
    }
    // The sort has to be stable: rows of equal priority must keep the order of the table, which
    // std::sort would not promise.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.priority > b.priority; });
    return out;
}

// Puts a whole list into one string, so a failed comparison prints both orders in full. The
// client-mode flag is left out.
std::string Describe(const std::vector<ExpectedActionRow>& rows)
{
    std::string text;
    for (const ExpectedActionRow& row : rows)
    {
        text += row.name + "(" + std::to_string(row.type) + "," + std::to_string(row.key) + "," +
                std::to_string(row.modifier) + "," + std::to_string(row.interval) + "," + std::to_string(row.priority) +
                ") ";
    }
    return text;
}

// Name alone does not pick a binding: IncBuildSize is bound to keys 107, 187 and 84, so key and
// modifier must match as well. Without a match the test is marked failed and goes on with 0.
std::uint32_t CallsOf(const std::string& name, std::int32_t type, std::int32_t key, std::int32_t modifier)
{
    for (const EventListener* listener : EVENTSYSTEM()->GetListeners(type))
    {
        if (listener->name == name && listener->key == key && listener->modifier == modifier)
        {
            return listener->callCount;
        }
    }
    ADD_FAILURE() << "no listener " << name;
    return 0;
}

class ActionTable : public QuestFixture
{
protected:
    void TearDown() override
    {
        // The listeners call into this object, so they go before the base fixture's own teardown.
        // A test that has already called Shutdown may pass here again, as a second call changes
        // nothing.
        actions.Shutdown();
        QuestFixture::TearDown();
    }

    // Delivers one key event in an update of its own; the timer rows stay quiet.
    void Key(std::int32_t type, std::int32_t key)
    {
        // The modifier is left at its default. What a binding sees as modifier comes from keys 16
        // and 17 being held by earlier events.
        EventData event;
        event.type = type;
        event.key = key;
        EVENTSYSTEM()->PushEvent(event);
        EVENTSYSTEM()->Update(0.01f);
    }

    void SilenceTimers()
    {
        // Goes through the whole table, so the client-mode row is asked for as well, whether or
        // not it was registered.
        for (const TestImpl::Row& row : TestImpl::Rows())
        {
            if (row.type == evtTimer)
            {
                EVENTSYSTEM()->RemoveListener(evtTimer, std::string("TestImpl::") + row.name);
            }
        }
    }

    // Declared before the actions, so the application is built first and destroyed last.
    MinimalApplication application;
    TestImpl actions;
};
} // namespace

TEST_F(ActionTable, RowsFollowTheTableInOrder)
{
    const auto rows = TestImpl::Rows();
    // The loop indexes the expected table by the position in the other one, so unequal sizes have
    // to end the test here.
    ASSERT_EQ(rows.size(), kExpectedActionRows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const ExpectedActionRow& expected = kExpectedActionRows[i];
        SCOPED_TRACE("row " + std::to_string(i) + " " + expected.name);
        EXPECT_EQ(rows[i].name, expected.name);
        EXPECT_EQ(rows[i].type, expected.type);
        EXPECT_EQ(rows[i].key, expected.key);
        EXPECT_EQ(rows[i].modifier, expected.modifier);
        EXPECT_EQ(rows[i].interval, expected.interval);
        EXPECT_EQ(rows[i].priority, expected.priority);
        EXPECT_EQ(rows[i].clientModeOnly, expected.clientModeOnly);
    }
}

TEST_F(ActionTable, RegistrationWithAndWithoutClientModeAndShutdownTwice)
{
    // Both passes use the same object, so the second also shows that it can be initialized again
    // after a shutdown.
    for (const bool clientMode : {false, true})
    {
        SCOPED_TRACE(clientMode ? "client mode" : "local play");
        application.SetAppModeFlags(clientMode ? 0x2 : 0x1);
        EXPECT_FALSE(actions.IsInitialized());
        ASSERT_TRUE(actions.InitializeAfterGUI());
        EXPECT_TRUE(actions.IsInitialized());
        EXPECT_FALSE(actions.IsLeftButtonHeld());
        // These five types cover all rows of the expected table.
        for (std::int32_t type : {evtTimer, evtMouseMove, evtKeyPress, evtKeyRelease, evtDoubleClick})
        {
            EXPECT_EQ(Describe(RegisteredActionRows(type)), Describe(ExpectedDeliveryOrder(type, clientMode)))
                << "event type " << type;
        }
        // Leaving client mode later does not take the warning with it: it goes by the rule it
        // came by.
        application.SetAppModeFlags(0x1);
        actions.Shutdown();
        EXPECT_FALSE(actions.IsInitialized());
        std::size_t left = 0;
        // Goes through all event types, not just the five above, so a row left under an unexpected
        // type would be counted too.
        for (std::int32_t type = 0; type < kEventTypeCount; ++type)
        {
            left += RegisteredActionRows(type).size();
        }
        EXPECT_EQ(left, 0u);
        // Counts the key-press listeners of everyone, so a second Shutdown that took away somebody
        // else's would be noticed.
        const std::size_t others = EVENTSYSTEM()->GetListeners(evtKeyPress).size();
        actions.Shutdown();
        EXPECT_EQ(EVENTSYSTEM()->GetListeners(evtKeyPress).size(), others);
    }
}

TEST_F(ActionTable, DeliveryRulesTheBindingsRelyOn)
{
    ASSERT_TRUE(actions.InitializeAfterGUI());
    SilenceTimers();

    // Plain T both sides, Shift+T only the width, Ctrl+T only the height.
    Key(P, 84);
    // Without this release the next press of T would count as the key still being held and would
    // not be delivered.
    Key(R, 84);
    Key(P, 16);
    Key(P, 84);
    Key(R, 84);
    Key(R, 16);
    Key(P, 17);
    Key(P, 84);
    Key(R, 84);
    Key(R, 17);
    // T was pressed three times, with modifier 0, 16 and 17 in turn. One call per row shows that
    // the plain binding does not also fire under Shift or Ctrl.
    EXPECT_EQ(CallsOf("TestImpl::IncBuildSize", P, 84, 0), 1u);
    EXPECT_EQ(CallsOf("TestImpl::IncBuildSizeWidth", P, 84, 16), 1u);
    EXPECT_EQ(CallsOf("TestImpl::IncBuildSizeHeight", P, 84, 17), 1u);

    // A held Pause is not delivered again: one pause, not a pause and a resume.
    AITIME()->m_Speed = 1;
    Key(P, 19);
    Key(P, 19);
    // The first press took the speed from 1 to 0. Had the second come through, it would be back at
    // 1.
    EXPECT_EQ(AITIME()->m_Speed, 0);
    EXPECT_EQ(CallsOf("TestImpl::TogglePause", P, 19, 0), 1u);
    Key(R, 19);
    Key(P, 19);
    EXPECT_EQ(AITIME()->m_Speed, 1);

    // F2 and F3 run at priority 1 and take the key from the listeners of priority 0.
    int lowerCalls = 0;
    auto lower = [&lowerCalls](const EventData&)
    {
        ++lowerCalls;
        return false;
    };
    // The callback binds an object and a member function, so this struct gives the lambda a method
    // to be called by.
    struct Lower
    {
        decltype(lower)* call;
        bool Invoke(const EventData& event) { return (*call)(event); }
    } holder{&lower};
    for (std::int32_t key : {113, 114})
    {
        EVENTSYSTEM()->AddListener(
            "lower", NewCallback<MethodCallback1Param<Lower, bool, const EventData&>>(&holder, &Lower::Invoke), P, key,
            0, 0, 0);
    }
    Key(P, 114);
    Key(R, 114);
    // SaveSav returns true, which ends the delivery. The listener of priority 0 on the same key is
    // therefore not reached.
    EXPECT_EQ(CallsOf("TestImpl::SaveSav", P, 114, 0), 1u);
    EXPECT_EQ(lowerCalls, 0);
}
