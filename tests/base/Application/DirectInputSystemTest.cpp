/*
 * Drives the direct input system with a scripted device system, and in one test with a real window
 * and an SDL mouse event. The fixture installs a device factory through ApplicationHooks;
 * Initialize gets the devices from it, Poll turns their axis values into events, and the event
 * system hands these to Collect in its next Update. Tests steer the fake through the global g_fake
 * and read the outcome with Delivered. The factory has to be in place before Initialize, and Poll
 * yields nothing until enabled is set.
 */
#include "base/Application/ApplicationHooks.h"
#include "base/Application/DirectInputSystemImpl.h"
#include "base/Application/EventSystem.h"
#include "base/Application/InputDeviceSystem.h"
#include "base/Application/InputSystemImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"
#include "platform/win32/HostEvents.h"
#include "platform/win32/WindowApi.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
// The script of the fake devices. It is global because the fake is created inside Initialize,
// where a test has no hold on it.
struct FakeState
{
    // Answers of CheckEnumerationDone, taken from the front one per call; once the list is used up
    // the answer is 0.
    std::vector<std::int32_t> enumeration{0};
    std::int32_t update = 0;
    std::int32_t axes[3] = {0, 0, 0};
    bool mouse = true;
    int reacquired = 0;
    int mouseCreated = 0;
} g_fake;

class FakeSystem : public InputDeviceSystem
{
public:
    std::int32_t CheckEnumerationDone() override
    {
        if (g_fake.enumeration.empty())
        {
            return 0;
        }
        const std::int32_t status = g_fake.enumeration.front();
        g_fake.enumeration.erase(g_fake.enumeration.begin());
        return status;
    }
    void CreateMouseDevice() override { ++g_fake.mouseCreated; }
    std::int32_t UpdateDevices() override { return g_fake.update; }
    std::int32_t ReacquireDevices() override
    {
        ++g_fake.reacquired;
        return 0;
    }
    bool GetMouseAxes(std::int32_t& x, std::int32_t& y, std::int32_t& z) const override
    {
        x = g_fake.axes[0];
        y = g_fake.axes[1];
        z = g_fake.axes[2];
        return g_fake.mouse;
    }
};

// The expectations run whenever a device system is created, so the tests that use this factory
// also check the parameters Initialize passes.
InputDeviceSystem* MakeFake(const InputDeviceParams& params)
{
    EXPECT_EQ(params.mouseMode, 0x90000000u);
    EXPECT_EQ(params.gamePadCount, 0u);
    return new FakeSystem;
}

// The device system comes from the one the program installs with the application's hooks.
void UseDeviceSystem(InputDeviceSystemFactory create)
{
    // A fresh hooks object leaves the other hooks at their defaults. A null factory is allowed and
    // makes the input system fall back on devices of its own.
    ApplicationHooks hooks;
    hooks.createInputDevices = create;
    ApplicationHooks::Install(hooks);
}

std::vector<EventData> g_events;
bool Collect(const EventData& event)
{
    // The false answer leaves the event unconsumed.
    g_events.push_back(event);
    return false;
}

class DirectInputSystemFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_fake = FakeState{};
        g_events.clear();
        EVENTSYSTEM()->Reset();
        for (int type : {evtDirectMouseMoveX, evtDirectMouseMoveY, evtDirectMouseMoveZ})
        {
            EVENTSYSTEM()->AddListener("collect", NewCallback<FunctionCallback1Param<bool, const EventData&>>(&Collect),
                                       type, 0, 0, 0, 0);
        }
        UseDeviceSystem(&MakeFake);
    }
    void TearDown() override
    {
        // The devices are released and the hook is taken back while the singletons still exist.
        DIRECTINPUTSYSTEM()->enabled = false;
        DIRECTINPUTSYSTEM()->ReleaseInputSystem();
        ApplicationHooks::Reset();
        DestroySingletons();
    }
    // Runs one update and returns what arrived since the last call, in order of delivery. An event
    // becomes type * 1000 + value, so a Z movement of -120 reads as evtDirectMouseMoveZ * 1000 -
    // 120.
    std::vector<std::int32_t> Delivered()
    {
        // The added time grows with each call, so the update always lies later than the current
        // time.
        m_time += 0.001f;
        EVENTSYSTEM()->Update(EVENTSYSTEM()->GetCurrentTime() + m_time);
        std::vector<std::int32_t> types;
        for (const EventData& event : g_events)
        {
            types.push_back(event.type * 1000 + event.value);
        }
        g_events.clear();
        return types;
    }
    float m_time = 0.0f;
};

TEST_F(DirectInputSystemFixture, PollsNothingBeforeItIsEnabled)
{
    // The handle only has to be non-null, since the fake devices never touch a window.
    ASSERT_TRUE(DIRECTINPUTSYSTEM()->Initialize(reinterpret_cast<HWND>(1), nullptr, nullptr));
    EXPECT_EQ(g_fake.mouseCreated, 1);
    g_fake.axes[0] = 4;
    EXPECT_FALSE(DIRECTINPUTSYSTEM()->Poll());
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(DirectInputSystemFixture, MovementBecomesDirectEventsInAxisOrder)
{
    ASSERT_TRUE(DIRECTINPUTSYSTEM()->Initialize(reinterpret_cast<HWND>(1), nullptr, nullptr));
    DIRECTINPUTSYSTEM()->enabled = true;
    g_fake.axes[0] = 7;
    // The Y axis stays 0 and must give no event, so just X and Z are expected.
    g_fake.axes[2] = -120;
    EXPECT_TRUE(DIRECTINPUTSYSTEM()->Poll());
    EXPECT_EQ(Delivered(),
              (std::vector<std::int32_t>{evtDirectMouseMoveX * 1000 + 7, evtDirectMouseMoveZ * 1000 - 120}));
    g_fake.axes[0] = g_fake.axes[2] = 0;
    EXPECT_FALSE(DIRECTINPUTSYSTEM()->Poll());
    // Lost devices are reacquired once and the axes are still read in the same poll, so the Y
    // movement counts.
    g_fake.update = kInputStatusLost;
    g_fake.axes[1] = 2;
    EXPECT_TRUE(DIRECTINPUTSYSTEM()->Poll());
    EXPECT_EQ(g_fake.reacquired, 1);
    // The axes still hold 2, but without a mouse reading Poll reports nothing.
    g_fake.mouse = false;
    EXPECT_FALSE(DIRECTINPUTSYSTEM()->Poll());
}

TEST_F(DirectInputSystemFixture, EnumerationStatusDecidesInitialisation)
{
    // A status that is neither 0 nor one of the two named ones makes Initialize ask again; the 0
    // that follows lets it succeed.
    g_fake.enumeration = {0x1234, 0};
    EXPECT_TRUE(DIRECTINPUTSYSTEM()->Initialize(reinterpret_cast<HWND>(1), nullptr, nullptr));
    // The fake would answer 0 to a second question, so a failure here shows that Initialize gives
    // up on this status at once. The same holds for the failed status below.
    g_fake.enumeration = {kInputStatusEnumerating};
    EXPECT_FALSE(DIRECTINPUTSYSTEM()->Initialize(reinterpret_cast<HWND>(1), nullptr, nullptr));
    g_fake.enumeration = {kInputStatusEnumerationFailed};
    EXPECT_FALSE(DIRECTINPUTSYSTEM()->Initialize(reinterpret_cast<HWND>(1), nullptr, nullptr));
    UseDeviceSystem([](const InputDeviceParams&) -> InputDeviceSystem* { return nullptr; });
    EXPECT_FALSE(DIRECTINPUTSYSTEM()->Initialize(reinterpret_cast<HWND>(1), nullptr, nullptr));
    EXPECT_FALSE(INPUTSYSTEM()->active);
}

LRESULT QuietProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(DirectInputSystemFixture, RealMouseMovementReachesTheEventSystem)
{
    // The last argument 0 keeps a driver that is already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    UseDeviceSystem(nullptr);
    EXPECT_FALSE(DIRECTINPUTSYSTEM()->Initialize(nullptr, nullptr, nullptr)); // no window, no input
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &QuietProc;
    windowClass.lpszClassName = L"DirectInputSystemTest";
    RegisterClassW(&windowClass);
    HWND window =
        CreateWindowExW(0, L"DirectInputSystemTest", L"t", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    ASSERT_TRUE(DIRECTINPUTSYSTEM()->Initialize(window, nullptr, nullptr));
    DIRECTINPUTSYSTEM()->enabled = true;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 3;
    motion.motion.yrel = -4;
    // The movement enters through SDL's queue, as a real mouse's would, and comes out as X +3 and
    // Y -4.
    SDL_PushEvent(&motion);
    EXPECT_TRUE(DIRECTINPUTSYSTEM()->Poll());
    EXPECT_EQ(Delivered(), (std::vector<std::int32_t>{evtDirectMouseMoveX * 1000 + 3, evtDirectMouseMoveY * 1000 - 4}));
    // The first poll used up the movement.
    EXPECT_FALSE(DIRECTINPUTSYSTEM()->Poll());
    // Released before the window it was initialised with is destroyed. TearDown releases once
    // more, so a second call must be possible.
    DIRECTINPUTSYSTEM()->ReleaseInputSystem();
    DestroyWindow(window);
    UnregisterClassW(L"DirectInputSystemTest", nullptr);
    // Drops messages still queued for the window, so that later tests do not receive them.
    win32::ClearMessageQueue();
}
} // namespace
