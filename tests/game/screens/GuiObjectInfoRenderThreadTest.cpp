// The object information panel refreshed while the frame's render thread draws the GUI, as the
// game runs its frames: the event update (the panel's own listeners), then the render thread
// started with the real entry drawing the GUI manager's layers, and on the main thread the park's
// step, which changes what the panel shows and refreshes it as a selection from the park would.
// Built with ThreadSanitizer (-DMENAGERIE_TSAN=ON), a refresh that changes what is drawn without
// joining the render thread first shows as a race; without it the frames must draw and the panel
// must show the last values.
#include "EngineTestSupport.h"
#include "ObjectInfoFixture.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Text.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiObjectInfo.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace
{
// The frame's start of the render thread is the application's own (protected) step.
struct RenderThreadStep : Application
{
    static void Start(Application& application) { (application.*(&RenderThreadStep::StartRenderThread))(); }
};

std::atomic<bool> g_parkStepStarted{false};
std::atomic<int> g_guiDraws{0};

// The frame's GUI pass as the game installs it, waiting until the park's step has begun so that
// the two overlap.
void DrawGuiWhileTheParkSteps()
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!g_parkStepStarted.load() && std::chrono::steady_clock::now() < giveUp)
    {
        std::this_thread::yield();
    }
    if (gui::Manager* manager = gui::ExistingGuiManager())
    {
        manager->Draw();
    }
    ++g_guiDraws;
}

class GuiObjectInfoRenderThreadTest : public ObjectInfoTest
{
protected:
    void SetUp() override
    {
        ObjectInfoTest::SetUp();
        savedHooks = ApplicationHooks::Get();
        ApplicationHooks hooks = savedHooks;
        hooks.renderFrame.drawGui = &DrawGuiWhileTheParkSteps;
        ApplicationHooks::Install(hooks);
        g_guiDraws = 0;
    }
    void TearDown() override
    {
        application->WaitForRenderThread();
        ApplicationHooks::Install(savedHooks);
        ObjectInfoTest::TearDown();
    }

    ApplicationHooks savedHooks;
};
} // namespace

TEST_F(GuiObjectInfoRenderThreadTest, ThePanelRefreshesWhileFramesDraw)
{
    TestRenderer renderer(800, 600);
    const GameObjectPtr keeper = Make(7, {"staff"});
    keeper->AddWString("objectname", L"Keeper 0");
    world.messages[7] = {GuiLocalMessage{L"tired", {L"0.25"}, L"about tired"}};
    ShowInfoOn(7);
    GuiObjectInfo* info = GUIOBJECTINFO();
    ASSERT_TRUE(info->IsShown());

    EventSystem* events = EVENTSYSTEM();
    float time = events->GetCurrentTime();
    constexpr int kFrames = 60;
    for (int frame = 1; frame <= kFrames; ++frame)
    {
        // The frame's event update: the panel's listeners come due every twelfth and fiftieth tick.
        time += 0.02f;
        events->Update(time);

        g_parkStepStarted = false;
        RenderThreadStep::Start(*application);
        g_parkStepStarted = true;
        *keeper->WStringAt(OBJECTNAME) = L"Keeper " + std::to_wstring(frame);
        world.messages[7] = {
            GuiLocalMessage{frame % 2 ? L"tired" : L"hungry", {std::to_wstring(frame % 10 / 10.0f)}, L"about"}};
        info->Refresh();
        application->WaitForRenderThread();
    }
    EXPECT_EQ(g_guiDraws.load(), kFrames) << "every frame drew the GUI on its render thread";
    ASSERT_NE(info->objectNameText, nullptr);
    EXPECT_NE(info->objectNameText->GetText().find(L"Keeper 60"), std::wstring::npos);
    EXPECT_EQ(info->indicationCells[0].messageName, L"hungry");
}
