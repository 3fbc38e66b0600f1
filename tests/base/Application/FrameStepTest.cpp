/*
 * Drives the application's frame step on scripted time, device state and window focus, and checks
 * what it slept, skipped, muted, counted and drew. The fixture feeds those values in through frame
 * services, while hooks and a logging renderer append the drawing steps to one shared string. The
 * render thread writes that string, so code that touches it during the AI tick must join the
 * thread first. Table tests call TearDown and SetUp before each case, because hooks, singletons
 * and globals outlive one application.
 */
#include "base/Application/ApplicationHooks.h"
#include "base/Application/PerformanceStatistics.h"
#include "base/Application/RenderThread.h"
#include "base/audio/AudioHooks.h"
#include "base/audio/AudioOutput.h"
#include "base/audio/AudioSystem.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"
#include "platform/d3d9/D3D9.h"
#include "tests/engine/main/EngineTestSupport.h"
#include "tests/support/MinimalApplication.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Minimising and exiting are only counted, so a test can provoke either without ending the
// process. The using declarations let tests call LimitFrameRate and TestDevice outside a full
// UpdateFrame.
class FrameApp : public MinimalApplication
{
public:
    using Application::LimitFrameRate;
    using Application::TestDevice;

    void SetStamp(float stamp) { m_previousFrameStamp = stamp; }
    void Minimize() override { ++minimised; }
    void Exit(bool, bool, bool) override { ++exits; }
    // Reached when no render thread could be created. It runs the procedure the thread would have
    // run, so the draw log keeps the same form.
    void RenderFrame() override
    {
        ++mainThreadDraws;
        drawnOnMainThread = std::this_thread::get_id() == mainThread;
        RenderThreadProc(*this);
    }
    // The counter rises before the callback, so aiTick finds its own tick already counted.
    void TickFrameAI() override
    {
        ++aiTicks;
        if (aiTick)
        {
            aiTick(*this);
        }
    }

    std::thread::id mainThread = std::this_thread::get_id();
    int minimised = 0;
    int exits = 0;
    int mainThreadDraws = 0;
    int aiTicks = 0;
    bool drawnOnMainThread = false;
    std::function<void(FrameApp&)> aiTick;
};

class RecordingOutput : public AudioOutput
{
public:
    void SetSuspended(bool) override {}
    std::uint32_t PauseMusic(bool) override { return 0; }
    void SetMuted(bool muted) override { calls += muted ? "mute," : "unmute,"; }
    std::string calls;
};

// What the render thread did, in order; written by the drawing thread, read after the join.
std::string g_drawLog;

class LoggingRenderer : public TestRenderer
{
public:
    bool PresentFrame() override
    {
        g_drawLog += "present,";
        return true;
    }
    bool ClearTargetRegion(const ViewportRect*, std::uint32_t flags) override
    {
        g_drawLog += "clear" + std::to_string(flags) + ",";
        return true;
    }
    void OpenFrame() override { g_drawLog += "open,"; }
    void CloseFrame() override { g_drawLog += "close,"; }
};

// The hook hands out this object's address, so the frame step clears pending here, where the test
// can see it.
ScreenshotRequest g_screenshot;
NiCamera* g_camera = nullptr;
// Threads inside drawGui now and, below, the highest number seen. They are atomic because
// overlapping draws would update them from two threads.
std::atomic<int> g_drawing{0};
std::atomic<int> g_mostDrawing{0};
std::atomic<bool> g_selfWaitAnswered{true};

RenderFrameHooks LoggingHooks()
{
    RenderFrameHooks hooks;
    hooks.masterCamera = [] { return g_camera; };
    hooks.screenshotRequest = [] { return &g_screenshot; };
    hooks.drawScene = [](NiRenderer&, NiCamera&, bool) { g_drawLog += "scene,"; };
    hooks.drawAfterScene = [](NiCamera&, bool screenshotPending)
    { g_drawLog += screenshotPending ? "after-no-highlight," : "after,"; };
    hooks.writeScreenshot = [](const std::wstring&, const std::wstring&)
    {
        g_drawLog += "shot,";
        return true;
    };
    hooks.drawGui = []
    {
        // Raises the recorded maximum to this call's count. A failed exchange reloads most, so the
        // loop ends once another thread has stored an equal or higher value. With now 2 and most 1
        // it stores 2, which fails the nested frames test.
        const int now = ++g_drawing;
        int most = g_mostDrawing.load();
        while (now > most && !g_mostDrawing.compare_exchange_weak(most, now))
        {
        }
        g_drawLog += "gui,";
        // The render thread never waits for itself.
        g_selfWaitAnswered = GetApplication()->WaitForRenderThread();
        // Lowered last, so the log write and the self-wait still count as drawing.
        --g_drawing;
    };
    return hooks;
}

class FrameStep : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_drawLog.clear();
        g_screenshot = ScreenshotRequest{};
        g_camera = nullptr;
        g_drawing = 0;
        g_mostDrawing = 0;
        sleeps.clear();
        clock.clear();
        deviceLevel = D3D_OK;
        foreground = true;
        app = std::make_unique<FrameApp>();
        Application::FrameServices services;
        services.cooperativeLevel = [this](HRESULT& level)
        {
            level = deviceLevel;
            return true;
        };
        services.isForeground = [this] { return foreground; };
        services.sleep = [this](DWORD milliseconds) { sleeps.push_back(milliseconds); };
        // Each reading uses up one clock entry. An empty clock reads 0, so tests that script no
        // time can still run frames.
        services.readTimer = [this] { return clock.empty() ? 0.0f : TakeClock(); };
        app->SetFrameServices(services);
        // The frame's muting reaches the audio system's output.
        ApplicationHooks hooks;
        AddAudioApplicationHooks(hooks);
        ApplicationHooks::Install(hooks);
    }
    void TearDown() override
    {
        ApplicationHooks none;
        ApplicationHooks::Install(none);
        AUDIOSYSTEM()->SetOutput(nullptr);
        app.reset();
        DestroySingletons();
    }
    float TakeClock()
    {
        const float now = clock.front();
        clock.erase(clock.begin());
        return now;
    }
    // Frame steps that draw through the logging hooks, without waiting for the tick.
    void UseLoggingHooks()
    {
        // With an empty clock the timer stays at 0, so a frame waiting for a whole tick would see
        // no time pass.
        app->AddAppFlags(kAppFlagNoSync);
        ApplicationHooks hooks;
        hooks.renderFrame = LoggingHooks();
        ApplicationHooks::Install(hooks);
    }

    std::unique_ptr<FrameApp> app;
    HRESULT deviceLevel = D3D_OK;
    bool foreground = true;
    std::vector<DWORD> sleeps;
    std::vector<float> clock;
};

TEST_F(FrameStep, TheLimiterSleepsToTheTickBoundsTheFrameAndScalesTheGameTime)
{
    struct Case
    {
        const char* name;
        bool noSync;
        float timeScale;
        // Successive timer readings in seconds. Sleeps are in milliseconds, so the 0.01 s missing
        // from a 0.02 s tick appears as 10.
        std::vector<float> clock;
        std::vector<DWORD> sleeps;
        float gameTime;
        std::uint32_t clamped;
    };
    const Case cases[] = {
        // Half a tick in: sleep the other half, then go on with a whole tick.
        {"short frame", false, 1.0f, {0.01f, 0.02f}, {10, 0}, 0.02f, 0},
        // A long frame advances by the longest frame only, and counts.
        {"long frame", false, 1.0f, {0.2f}, {0}, 0.06f, 1},
        {"long frame, time scale 2", false, 2.0f, {0.2f}, {0}, 0.12f, 1},
        {"normal frame, time scale 2", false, 2.0f, {0.03f}, {0}, 0.06f, 0},
        // "nosync" never waits: one zero sleep, the short elapsed time taken as it is.
        {"nosync", true, 1.0f, {0.001f}, {0}, 0.001f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.noSync)
        {
            app->AddAppFlags(kAppFlagNoSync);
        }
        clock = c.clock;
        // The scale applies after the bound: 0.2 is cut to 0.06, then doubled to 0.12. Scaling
        // first would cut 0.4 to 0.06 instead.
        app->SetTimeScale(c.timeScale);
        app->LimitFrameRate();
        EXPECT_EQ(sleeps, c.sleeps);
        EXPECT_NEAR(app->GetGameTime(), c.gameTime, 1e-5f);
        EXPECT_EQ(app->GetClampedFrameCount(), c.clamped);
        EXPECT_TRUE(clock.empty());
    }
}

TEST_F(FrameStep, ClampedFramesAreCountedInARowUntilANormalFrame)
{
    app->AddAppFlags(kAppFlagNoSync);
    // The elapsed times are 0.2, 0.2 and 0.01, so the game advances by 0.06 + 0.06 + 0.01 = 0.13.
    // The third frame is normal only because a clamped frame still moves the previous stamp to the
    // real reading. Moving it by 0.06 each time would leave 0.29 to catch up and clamp again.
    clock = {0.2f, 0.4f, 0.41f};
    app->LimitFrameRate();
    app->LimitFrameRate();
    EXPECT_EQ(app->GetClampedFrameCount(), 2u);
    app->LimitFrameRate();
    EXPECT_EQ(app->GetClampedFrameCount(), 0u);
    EXPECT_NEAR(app->GetGameTime(), 0.13f, 1e-5f);
}

// Lost focus minimises and skips only in full screen; a window keeps running and is just muted, or
// not even that with Debug set. A lost device mutes and sleeps 250 ms even in front. Only a
// resettable device raises the reset flag, and a driver internal error asks for one exit.
TEST_F(FrameStep, TheDeviceTestSkipsResetsMinimisesAndMutesAsTheWindowAndDeviceAsk)
{
    struct Case
    {
        const char* name;
        HRESULT level;
        bool foreground;
        bool fullScreen;
        bool debug;
        bool skip;
        bool reset;
        int minimised;
        int exits;
        std::vector<DWORD> sleeps;
        const char* audio;
    };
    const Case cases[] = {
        {"in front", D3D_OK, true, true, false, false, false, 0, 0, {}, ""},
        {"behind, full screen", D3D_OK, false, true, false, true, false, 1, 0, {}, "mute,"},
        {"behind, full screen, Debug", D3D_OK, false, true, true, true, false, 1, 0, {}, "mute,"},
        {"behind, window", D3D_OK, false, false, false, false, false, 0, 0, {}, "mute,"},
        {"behind, window, Debug", D3D_OK, false, false, true, false, false, 0, 0, {}, ""},
        {"device lost", D3DERR_DEVICELOST, true, false, false, true, false, 0, 0, {250}, "mute,"},
        {"device can be reset", D3DERR_DEVICENOTRESET, true, true, false, true, true, 0, 0, {}, ""},
        {"driver internal error", D3DERR_DRIVERINTERNALERROR, true, false, false, true, false, 0, 1, {}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        RecordingOutput output;
        AUDIOSYSTEM()->SetOutput(&output);
        deviceLevel = c.level;
        foreground = c.foreground;
        app->SetFullScreen(c.fullScreen);
        app->GetConfig().debug = c.debug;
        // Starts at the wrong value, so TestDevice has to write the flag in every case, also when
        // the answer is false.
        bool reset = !c.reset;
        EXPECT_EQ(app->TestDevice(reset), c.skip);
        EXPECT_EQ(reset, c.reset);
        EXPECT_EQ(app->minimised, c.minimised);
        EXPECT_EQ(app->exits, c.exits);
        EXPECT_EQ(sleeps, c.sleeps);
        EXPECT_EQ(output.calls, c.audio);
        // The audio system would otherwise keep a pointer to output after this iteration destroys
        // it.
        AUDIOSYSTEM()->SetOutput(nullptr);
    }
}

// Four device tests give two calls, since the second test in each state finds nothing changed.
TEST_F(FrameStep, SoundIsMutedOncePerChangeOfActivity)
{
    RecordingOutput output;
    AUDIOSYSTEM()->SetOutput(&output);
    bool reset = false;
    foreground = false;
    app->TestDevice(reset);
    app->TestDevice(reset);
    foreground = true;
    app->TestDevice(reset);
    app->TestDevice(reset);
    EXPECT_EQ(output.calls, "mute,unmute,");
}

// A shot without the GUI is written after the scene pass and a further pass with nothing in it;
// the GUI then gets its own pass before presenting. With the GUI, the shot waits for the GUI pass.
// Without a camera there is no scene, and the shot follows the GUI even though withGui is false.
// An unpresented request ends the frame at the shot.
TEST_F(FrameStep, AScreenshotIsServedOnceBeforeOrAfterTheGui)
{
    struct Case
    {
        const char* name;
        bool withCamera;
        bool withGui;
        bool unpresented;
        const char* log;
    };
    const Case cases[] = {
        {"scene only", true, false, false,
         "clear5,open,scene,after-no-highlight,close,open,close,shot,open,gui,close,present,"},
        {"scene only, unpresented", true, false, true, "clear5,open,scene,after-no-highlight,close,open,close,shot,"},
        {"with GUI", true, true, false, "clear5,open,scene,after-no-highlight,close,open,gui,close,shot,present,"},
        {"with GUI, unpresented", true, true, true, "clear5,open,scene,after-no-highlight,close,open,gui,close,shot,"},
        {"no camera", false, false, false, "clear5,open,gui,close,shot,present,"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseLoggingHooks();
        LoggingRenderer renderer;
        NiCameraPtr camera = new NiCamera;
        // g_camera is a plain pointer and the local smart pointer holds the reference, so g_camera
        // is cleared before the iteration ends.
        g_camera = c.withCamera ? camera.Get() : nullptr;
        g_screenshot.pending = true;
        g_screenshot.withGui = c.withGui;
        g_screenshot.leaveUnpresented = c.unpresented;

        app->UpdateFrame();
        EXPECT_EQ(g_drawLog, c.log);
        EXPECT_FALSE(g_screenshot.pending);
        g_drawLog.clear();
        app->UpdateFrame();
        EXPECT_EQ(g_drawLog.find("shot"), std::string::npos) << "served once: " << g_drawLog;
        g_camera = nullptr;
    }
}

TEST_F(FrameStep, TheAITickOverlapsTheDrawingAndTheJoinAnswersOnce)
{
    UseLoggingHooks();
    LoggingRenderer renderer;
    std::vector<bool> answers;
    // The first wait joins the render thread and answers true; the second has nothing left to join
    // and answers false.
    app->aiTick = [&answers](FrameApp& self)
    {
        answers.push_back(self.WaitForRenderThread());
        answers.push_back(self.WaitForRenderThread());
    };
    app->UpdateFrame();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(app->mainThreadDraws, 0);
    EXPECT_FALSE(g_selfWaitAnswered) << "the render thread's own wait must answer false";
    EXPECT_NE(g_drawLog.find("present,"), std::string::npos);
    EXPECT_FALSE(app->WaitForRenderThread()) << "no render thread outlives its frame step";
}

TEST_F(FrameStep, WithoutAThreadTheFrameIsDrawnOnTheMainThread)
{
    UseLoggingHooks();
    LoggingRenderer renderer;
    Application::FrameServices services;
    services.cooperativeLevel = [](HRESULT& level)
    {
        level = D3D_OK;
        return true;
    };
    services.isForeground = [] { return true; };
    // A null handle plays a failed thread creation. The frame then draws through RenderFrame, and
    // the AI tick's wait answers false because there is no thread to join.
    services.createThread = [](DWORD (*)(void*), void*) -> HANDLE { return nullptr; };
    app->SetFrameServices(services);
    bool joined = true;
    app->aiTick = [&joined](FrameApp& self) { joined = self.WaitForRenderThread(); };

    app->UpdateFrame();
    EXPECT_EQ(app->mainThreadDraws, 1);
    EXPECT_TRUE(app->drawnOnMainThread);
    EXPECT_EQ(app->aiTicks, 1);
    EXPECT_FALSE(joined);
    EXPECT_EQ(g_drawLog, "clear5,open,gui,close,present,");
}

TEST_F(FrameStep, ASkippedFrameRunsNeitherEventsNorGameNorDrawing)
{
    UseLoggingHooks();
    LoggingRenderer renderer;
    deviceLevel = D3DERR_DEVICELOST;
    app->UpdateFrame();
    EXPECT_EQ(app->aiTicks, 0);
    EXPECT_EQ(g_drawLog, "");
    // A device that can be reset is presented to (which resets it), nothing is drawn.
    deviceLevel = D3DERR_DEVICENOTRESET;
    app->UpdateFrame();
    EXPECT_EQ(g_drawLog, "present,");
    EXPECT_EQ(app->aiTicks, 0);
}

// Constructing the renderer is the only change between the two frames; it is not passed to the
// application. Without one, a failed level query still lets the AI tick run. With one, the same
// failure skips the frame, so aiTicks stays at 1.
TEST_F(FrameStep, WithoutARendererFramesRunUndrawnAndARendererWithoutDeviceSkipsThem)
{
    UseLoggingHooks();
    Application::FrameServices services;
    services.cooperativeLevel = [](HRESULT&) { return false; };
    app->SetFrameServices(services);
    app->UpdateFrame();
    EXPECT_EQ(app->aiTicks, 1);
    EXPECT_EQ(g_drawLog, "");
    LoggingRenderer renderer;
    app->UpdateFrame();
    EXPECT_EQ(app->aiTicks, 1);
    EXPECT_EQ(g_drawLog, "");
}

// Frames whose AI tick sometimes opens a "modal box" that runs nested frame steps while the
// outer frame's render thread may still draw. At most one thread draws at any time, and the
// AI tick changes what the render thread reads only after joining it. Run it under
// ThreadSanitizer (-DMENAGERIE_TSAN=ON) to check the overlap for races.
TEST_F(FrameStep, NestedFramesNeverDrawTwiceAtOnce)
{
    UseLoggingHooks();
    LoggingRenderer renderer;
    NiCameraPtr camera = new NiCamera;
    int depth = 0;
    app->aiTick = [&depth, &camera](FrameApp& self)
    {
        // The depth check stops nested frames from nesting again. Ticks 1 and 2 run plain, then
        // tick 3 opens nested ticks 4 and 5, so the next outer tick is 6 and nests too. That gives
        // 2 + 198 * 3 = 596 ticks over 200 outer frames.
        if (depth == 0 && self.aiTicks % 3 == 0)
        {
            ++depth;
            self.UpdateFrame();
            self.UpdateFrame();
            --depth;
        }
        // What the render thread reads changes only after the join.
        self.WaitForRenderThread();
        // aiTicks is read after any nested frames: the tick that began as 3 sees 5 and sets the
        // camera, while the one that began as 6 sees 8 and clears it. Later frames therefore run
        // both with and without a scene.
        g_camera = (self.aiTicks % 2) ? camera.Get() : nullptr;
        g_drawLog.clear();
    };
    for (int frame = 0; frame < 200; ++frame)
    {
        app->UpdateFrame();
    }
    EXPECT_EQ(g_mostDrawing.load(), 1);
    EXPECT_EQ(app->mainThreadDraws, 0);
    // More ticks than outer frames shows that nested frames really ran.
    EXPECT_GT(app->aiTicks, 200);
    EXPECT_FALSE(app->WaitForRenderThread());
    g_camera = nullptr;
}
} // namespace

namespace
{
std::string g_resetLog;
bool g_graphicRestores = true;
int g_queriesMade = 0;

// The one instance has static storage, so Release only logs and frees nothing, and the same object
// can be handed out again afterwards.
class CountingQuery : public IDirect3DQuery9
{
public:
    ULONG AddRef() override { return 1; }
    ULONG Release() override
    {
        g_resetLog += "query released,";
        return 0;
    }
    HRESULT GetDevice(IDirect3DDevice9**) override { return S_OK; }
    D3DQUERYTYPE GetType() override { return D3DQUERYTYPE_RESOURCEMANAGER; }
    DWORD GetDataSize() override { return 0; }
    HRESULT Issue(DWORD) override { return S_OK; }
    HRESULT GetData(void*, DWORD, DWORD) override { return S_FALSE; }
};

CountingQuery g_query;

bool g_rendererReady = false;

ApplicationHooks DeviceResetHooks(bool rendererReady)
{
    ApplicationHooks hooks;
    // The rendererReady lambda captures nothing and reads this global, so a later call here also
    // changes the answer of hooks built earlier.
    g_rendererReady = rendererReady;
    hooks.memoryReport.rendererReady = [] { return g_rendererReady; };
    hooks.memoryReport.createResourceQuery = []() -> IDirect3DQuery9*
    {
        ++g_queriesMade;
        return &g_query;
    };
    RenderFrameHooks& frame = hooks.renderFrame;
    frame.guiRendererDevice = [](bool before) { g_resetLog += before ? "gui released," : "gui restored,"; };
    frame.guiTextureDevice = [](bool before) { g_resetLog += before ? "textures released," : "textures restored,"; };
    // The same result is returned before and after the reset, so a test that wants only the
    // restore to fail must change g_graphicRestores between the two calls.
    frame.graphicSystemDevice = [](bool before)
    {
        g_resetLog += before ? "graphics released," : "graphics restored,";
        return g_graphicRestores;
    };
    frame.weatherDevice = []
    {
        g_resetLog += "weather,";
        return true;
    };
    return hooks;
}
} // namespace

// A failed restore step makes OnDeviceReset answer false but does not stop the rest: when graphics
// fail, the weather step still runs and the query is still remade.
TEST_F(FrameStep, ADeviceResetReleasesAndRestoresInOrderAndRemakesTheStatisticsQuery)
{
    struct Case
    {
        const char* name;
        bool rendererReady;
        bool graphicRestores;
        bool after;
        const char* log;
    };
    const Case cases[] = {
        {"all restored", true, true, true, "gui restored,textures restored,graphics restored,weather,"},
        {"graphics fail", true, false, false, "gui restored,textures restored,graphics restored,weather,"},
        // Without a device the query cannot be made, yet everything else is still restored.
        {"no device", false, true, false, "gui restored,textures restored,graphics restored,weather,"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Initialize needs a ready renderer to make the query that the reset will release. The
        // case's own readiness is installed afterwards, so "no device" has a query to release but
        // cannot make a new one.
        ApplicationHooks::Install(DeviceResetHooks(true));
        ASSERT_TRUE(PERFORMANCESTATISTICS()->Initialize());
        ApplicationHooks::Install(DeviceResetHooks(c.rendererReady));
        g_graphicRestores = true;
        g_resetLog.clear();
        // Leaves the query made by Initialize out of the count, so 1 below means exactly one
        // remake.
        g_queriesMade = 0;

        EXPECT_TRUE(app->OnDeviceReset(true));
        EXPECT_EQ(g_resetLog, "gui released,textures released,query released,graphics released,");
        g_resetLog.clear();
        g_graphicRestores = c.graphicRestores;
        EXPECT_EQ(app->OnDeviceReset(false), c.after);
        EXPECT_EQ(g_resetLog, c.log);
        EXPECT_EQ(g_queriesMade, c.rendererReady ? 1 : 0);
    }
}
