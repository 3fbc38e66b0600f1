/*
 * Runs mouse input through the engine's input system instead of a fake one. The fixture installs
 * CreateEngineInputDeviceSystem as the device factory and opens a window; SDL events then pass
 * through the engine devices to Poll and reach CollectDelivered by way of the event system. A
 * further path leads from the engine's input trace to the error log. Video, hook and window have
 * to be ready before Initialize.
 */
#include "base/Application/EngineInputDeviceSystem.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/DirectInputSystemImpl.h"
#include "base/Application/EventSystem.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/input/NiInputTrace.h"
#include "platform/win32/HostEvents.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WindowApi.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
std::vector<EventData> g_delivered;
bool CollectDelivered(const EventData& event)
{
    // Answers false, so the event is not consumed.
    g_delivered.push_back(event);
    return false;
}

LRESULT PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

class EngineInputDeviceSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The driver has to be chosen before InitHostVideo starts the video; a value already in
        // the environment wins.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        win32::InitHostVideo();
        g_delivered.clear();
        EVENTSYSTEM()->Reset();
        for (int type : {evtDirectMouseMoveX, evtDirectMouseMoveY, evtDirectMouseMoveZ})
        {
            EVENTSYSTEM()->AddListener("collect",
                                       NewCallback<FunctionCallback1Param<bool, const EventData&>>(&CollectDelivered),
                                       type, 0, 0, 0, 0);
        }
        ApplicationHooks hooks;
        hooks.createInputDevices = &CreateEngineInputDeviceSystem;
        ApplicationHooks::Install(hooks);
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &PlainProc;
        windowClass.lpszClassName = L"EngineInputAdapterTest";
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, L"EngineInputAdapterTest", L"t", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                                   nullptr, nullptr);
        // The window is shown and brought to the front before a test starts input on it.
        ShowWindow(m_window, SW_SHOW);
        SetForegroundWindow(m_window);
    }
    void TearDown() override
    {
        DIRECTINPUTSYSTEM()->enabled = false;
        // The input system goes before the window it was initialised with, which is destroyed
        // further down.
        DIRECTINPUTSYSTEM()->ReleaseInputSystem();
        ApplicationHooks::Reset();
        // Initialize leaves a process-wide trace function behind that leads to the error log. It
        // is taken out before the singletons are destroyed.
        NiInputSetTraceFunction(nullptr);
        DestroySingletons();
        DestroyWindow(m_window);
        UnregisterClassW(L"EngineInputAdapterTest", nullptr);
        win32::ClearMessageQueue();
    }
    // Runs one update slightly later than the current time and returns the new events as type *
    // 1000 + value, so an X movement of 5 reads as evtDirectMouseMoveX * 1000 + 5.
    std::vector<std::int32_t> Delivered()
    {
        m_time += 0.001f;
        EVENTSYSTEM()->Update(EVENTSYSTEM()->GetCurrentTime() + m_time);
        std::vector<std::int32_t> values;
        for (const EventData& event : g_delivered)
        {
            values.push_back(event.type * 1000 + event.value);
        }
        g_delivered.clear();
        return values;
    }

    HWND m_window = nullptr;
    float m_time = 0.0f;
};

TEST_F(EngineInputDeviceSystemTest, MouseMovementTravelsThroughTheEngineInputSystem)
{
    // The program has no module handle; the engine still gets one.
    ASSERT_TRUE(DIRECTINPUTSYSTEM()->Initialize(m_window, nullptr, nullptr));
    ASSERT_NE(DIRECTINPUTSYSTEM()->GetInputSystem(), nullptr);
    // The result must be false even though the devices exist.
    EXPECT_FALSE(DIRECTINPUTSYSTEM()->Poll()); // not enabled yet
    DIRECTINPUTSYSTEM()->enabled = true;

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 5;
    SDL_PushEvent(&motion);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // One wheel notch towards the user; the engine reports it as -120 on the Z axis, 120 being the
    // Windows unit for one notch.
    wheel.wheel.y = -1;
    SDL_PushEvent(&wheel);
    // A single poll takes in both the movement and the wheel.
    EXPECT_TRUE(DIRECTINPUTSYSTEM()->Poll());
    EXPECT_EQ(Delivered(),
              (std::vector<std::int32_t>{evtDirectMouseMoveX * 1000 + 5, evtDirectMouseMoveZ * 1000 - 120}));
    EXPECT_FALSE(DIRECTINPUTSYSTEM()->Poll()); // no movement, no events
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(EngineInputDeviceSystemTest, NoWindowMeansNoInputSystem)
{
    // The default parameters carry no window, which the factory answers with null; Initialize then
    // fails and keeps no input system.
    InputDeviceParams params;
    EXPECT_EQ(CreateEngineInputDeviceSystem(params), nullptr);
    EXPECT_FALSE(DIRECTINPUTSYSTEM()->Initialize(nullptr, nullptr, nullptr));
    EXPECT_EQ(DIRECTINPUTSYSTEM()->GetInputSystem(), nullptr);
}

std::vector<std::wstring> g_errorLines;
void CollectError(std::wstring line)
{
    g_errorLines.push_back(std::move(line));
}

TEST_F(EngineInputDeviceSystemTest, BadInputTraceReachesTheErrorLog)
{
    g_errorLines.clear();
    // Error lines go to CollectError from here on, so the test can count them.
    ERROR()->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&CollectError));
    ASSERT_TRUE(DIRECTINPUTSYSTEM()->Initialize(m_window, nullptr, nullptr));
    // Initialize has installed the trace function; without it the two calls below would lead
    // nowhere.
    ASSERT_NE(NiInputGetTraceFunction(), nullptr);
    NiInputTrace("SYSTEM MOUSE FOUND.\n"); // progress notes stay out of the error log
    NiInputTraceError("Keyboard> Scan code 0x%02x has no key number - ignored.\n", 0x54);
    // The hook is removed before the checks, so that a failing ASSERT cannot leave it set.
    ERROR()->SetErrorHook(nullptr);
    ASSERT_EQ(g_errorLines.size(), 1u);
    // The quotation mark directly after "ignored." shows that the message is quoted in the log and
    // that its trailing line break was removed.
    EXPECT_NE(g_errorLines[0].find(L"Scan code 0x54 has no key number - ignored.\""), std::wstring::npos);
}
} // namespace
