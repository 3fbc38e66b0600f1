// Application::Shutdown: the current state left first, then the game, the shutdown list in its
// order (the game objects cleared between the graphic object lists and the graphic system), the
// states; the reports written also after a failed start.
#include "base/Application/ApplicationHooks.h"
#include "base/Application/ApplicationState.h"
#include "base/Application/FrameworkSteps.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"

#include "MinimalApplication.h"
#include "TempFolder.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The shared log of the steps, the state and the game. Its order is what the tests compare.
std::vector<std::string> g_order;

// Each N makes a separate function, so a plain function pointer in the list can still tell which
// step ran. The manager is asked for its count only if it exists, so a step that runs after its
// end records just the number.
template <int N> void Stop(Application&)
{
    std::string entry = std::to_string(N);
    if (SingletonExists<GameObjectManager>() && GAMEOBJECTMANAGER()->GetObjectCount() > 0)
    {
        entry += " with objects";
    }
    g_order.push_back(entry);
}

class ShutdownState : public ApplicationState
{
public:
    explicit ShutdownState(const std::string& name) : ApplicationState(name) {}
    void Enter(const std::string&) override {}
    // Shutdown leaves the state without a successor, so next is empty and the entry reads "leave
    // menu>".
    void Leave(const std::string& next, bool) override { g_order.push_back("leave " + GetName() + ">" + next); }
    void Shutdown() override { g_order.push_back("shutdown " + GetName()); }
};

class ShutdownApplication : public MinimalApplication
{
public:
    ShutdownApplication() { AddAppFlags(kAppFlagNoVideo); }
    void ShutdownGame() override { g_order.push_back("game"); }
};

// A shutdown list of numbered steps with the shell's clearing of the game objects where the
// program has it, between the graphic object lists and the graphic system.
std::vector<ShutdownRecord> RecordedShutdown()
{
    // ClearGameObjects stands between steps 106 and 107. Steps 100 to 106 therefore still see the
    // test's object, and from 107 on the count is zero.
    return {{&Stop<100>}, {&Stop<101>}, {&Stop<102>}, {&Stop<103>},
            {&Stop<104>}, {&Stop<105>}, {&Stop<106>}, {&FrameworkSteps::ClearGameObjects},
            {&Stop<107>}, {&Stop<108>}, {&Stop<109>}, {&Stop<110>},
            {&Stop<111>}, {&Stop<112>}, {&Stop<113>}, {&Stop<114>},
            {&Stop<115>}, {&Stop<116>}, {&Stop<117>}, {&Stop<118>},
            {&Stop<119>}, {&Stop<120>}};
}

class ApplicationShutdownTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ApplicationHooks hooks;
        hooks.sequence.shutdown = RecordedShutdown();
        ApplicationHooks::Install(std::move(hooks));
        g_order.clear();
        // The log folder is given by the relative name "log", so the test moves into its own
        // temporary folder to have the reports written there.
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(work.Path());
        ResetBaseFolders();
        SetBaseFolderName(L"log", kBaseFolderLog);
        ASSERT_TRUE(InitBaseFolders(false));
    }
    void TearDown() override
    {
        ApplicationHooks::Reset();
        // Goes back before the fixture's members are destroyed, so the process does not stay in a
        // folder that is about to end.
        std::filesystem::current_path(m_previous);
        ResetBaseFolders();
        DestroySingletons();
    }

    testsupport::TempFolder work;
    std::filesystem::path m_previous;
};
} // namespace

TEST_F(ApplicationShutdownTest, TearsDownInOrderAfterLeavingTheCurrentState)
{
    // Declared before the application, so it is destroyed after it: AddState gets only a pointer
    // to it.
    ShutdownState menu("menu");
    ShutdownApplication app;
    app.AddState(&menu);
    app.RequestState("menu", false);
    // Makes "menu" the current state. The second test leaves this call out, and there no state is
    // left.
    app.StringStateMachine::Update();
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, L"keeper", L"staff", 0);
    // Gives up the test's own reference. The object must still count afterwards, so that the list
    // step, and not this pointer, is what removes it.
    object = nullptr;

    app.Shutdown();
    const std::vector<std::string> expected = {
        "leave menu>",
        "game",
        "100 with objects",
        "101 with objects",
        "102 with objects",
        "103 with objects",
        "104 with objects",
        "105 with objects",
        "106 with objects",
        "107",
        "108",
        "109",
        "110",
        "111",
        "112",
        "113",
        "114",
        "115",
        "116",
        "117",
        "118",
        "119",
        "120",
        "shutdown menu",
    };
    // The state appears twice: it is left before the game shuts down, and it is shut down itself
    // after the whole list.
    EXPECT_EQ(g_order, expected);
    // After Shutdown the application no longer knows the state, although the object still exists
    // here.
    EXPECT_EQ(app.GetState("menu"), nullptr);
}

TEST_F(ApplicationShutdownTest, AfterAFailedStartNoStateIsLeftAndTheReportsAreStillWritten)
{
    ShutdownState menu("menu");
    ShutdownApplication app;
    // Logging is switched on for the memory report that is looked for below.
    app.GetConfig().logging = true;
    app.AddState(&menu);
    app.RequestState("menu", false); // the start failed before the first tick

    app.Shutdown();
    ASSERT_FALSE(g_order.empty());
    EXPECT_EQ(g_order.front(), "game") << "still in \"init\": nothing to leave";
    // The state was never entered, yet it is shut down, since that goes by the states added and
    // not by the current one.
    EXPECT_EQ(g_order.back(), "shutdown menu");
    EXPECT_TRUE(std::filesystem::exists(work.Path() / "log" / "memory.log"));
    EXPECT_FALSE(app.IsRestartRequested());
}
