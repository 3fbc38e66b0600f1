// The application's frame hooks in the GUI: a modal container opened during a frame step runs
// the application's message pump and frame steps while it waits, so the event system keeps
// ticking the timers at and above the GUI's level until the container is answered.
#include "GuiFixture.h"

#include "base/Application/ApplicationHooks.h"
#include "base/Application/EventSystem.h"
#include "base/gui/manager/GuiStartSteps.h"
#include "base/utils/Callback.h"
#include "tests/support/MinimalApplication.h"

#include <functional>
#include <memory>

namespace
{
using gui::Container;

class ModalFrameApp : public MinimalApplication
{
public:
    ModalFrameApp()
    {
        AddAppFlags(kAppFlagNoSync);
        FrameServices services;
        services.cooperativeLevel = [](HRESULT& level)
        {
            level = 0;
            return true;
        };
        services.isForeground = [] { return true; };
        services.sleep = [](DWORD) {};
        // One tick of 0.02 s per frame step.
        services.readTimer = [this] { return static_cast<float>(++m_frames) * 0.02f; };
        services.createThread = [](DWORD (*)(void*), void*) -> HANDLE { return nullptr; };
        SetFrameServices(services);
    }
    void TickFrameAI() override
    {

        if (aiTick)
        {
            aiTick();
        }
    }
    std::function<void()> aiTick;

private:
    int m_frames = 0;
};

// A timer listener running a test's function.
class FrameHooksTimer : public Callback1Param<bool, const EventData&>
{
public:
    explicit FrameHooksTimer(std::function<bool(const EventData&)>* body) : m_body(body) {}
    bool Invoke(const EventData& event) override { return (*m_body)(event); }
    bool Execute(const EventData& event) override { return (*m_body)(event); }

private:
    std::function<bool(const EventData&)>* m_body;
};

class GuiFrameHooksTest : public GuiTest
{
protected:
    void TearDown() override
    {
        ApplicationHooks::Reset();
        GuiTest::TearDown();
    }
};

TEST_F(GuiFrameHooksTest, AModalBoxOpenedInAFrameKeepsTheTimersRunningUntilAnswered)
{
    ModalFrameApp app;
    ApplicationHooks hooks;
    gui::AddGuiFrameHooks(hooks.systems);
    ApplicationHooks::Install(hooks);
    app.InstallFrameHooks();
    ASSERT_TRUE(Gui()->processMessages);
    ASSERT_TRUE(Gui()->updateFrame);

    auto box = std::make_unique<Container>(nullptr, gui::GuiTypeContainer);
    box->name = L"question";
    box->showOnTop = false;
    box->modal = true;

    // A timer above the GUI's own tick (priority 4) answers the box after five ticks with it
    // open; a game-level one (priority 0) is held while the box waits, as the GUI's tick takes
    // every tick from the listeners below it while a modal container is in front.
    int guiTicks = 0;
    int gameTicks = 0;
    int guiTicksWhileOpen = 0;
    int gameTicksWhileOpen = 0;
    std::function<bool(const EventData&)> guiTimer = [&](const EventData&)
    {
        ++guiTicks;
        if (box->modalLoopRunning && ++guiTicksWhileOpen == 5)
        {
            box->Hide();
        }
        return false;
    };
    std::function<bool(const EventData&)> gameTimer = [&](const EventData&)
    {
        ++gameTicks;
        gameTicksWhileOpen += box->modalLoopRunning ? 1 : 0;
        return false;
    };
    ASSERT_TRUE(EVENTSYSTEM()->AddListener("gui timer", NewCallback<FrameHooksTimer>(&guiTimer), evtTimer, 0, 0, 1, 4));
    ASSERT_TRUE(
        EVENTSYSTEM()->AddListener("game timer", NewCallback<FrameHooksTimer>(&gameTimer), evtTimer, 0, 0, 1, 0));

    int boxesOpened = 0;
    app.aiTick = [&]
    {
        if (boxesOpened == 0 && gameTicks >= 2)
        {
            ++boxesOpened;
            box->Show(); // returns once answered
        }
    };
    for (int frame = 0; frame < 6 && boxesOpened == 0; ++frame)
    {
        app.UpdateFrame();
    }
    ASSERT_EQ(boxesOpened, 1);
    EXPECT_EQ(guiTicksWhileOpen, 5);
    EXPECT_EQ(gameTicksWhileOpen, 0);
    EXPECT_FALSE(box->modalLoopRunning);
    const int gameTicksAfterAnswer = gameTicks;
    app.UpdateFrame();
    EXPECT_GT(gameTicks, gameTicksAfterAnswer) << "the game's timers run again";
}
} // namespace
