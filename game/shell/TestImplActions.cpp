// The table of input actions: which action listens to which event, key, modifier, interval and
// priority, and the life of the registrations.
#include "base/Application/Application.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/utils/Callback.h"
#include "game/shell/TestImpl.h"

#include <array>
#include <string>

namespace
{
// The key and modifier columns of the table hold Windows virtual-key codes, so Shift is 16 and
// Ctrl is 17.
constexpr std::int32_t kTestImplShift = 16;
constexpr std::int32_t kTestImplCtrl = 17;
// One bit of the mode flags, tested with a mask, so it is found even when other bits are set: 0x6
// & 0x2 gives 0x2.
constexpr std::uint32_t kTestImplClientModeFlag = 0x2;

using TestImplRow = TestImpl::Row;

// Key and modifier are 0 for a timer row. The interval counts event ticks: at 0.02 seconds a tick,
// 25 means about twice a second and 50 about once.
constexpr TestImplRow TimerRow(const char* name, TestImpl::Action action, std::uint16_t interval,
                               std::uint16_t priority, bool clientModeOnly = false)
{
    // The braces fill Row by position. Type, key and modifier share one integer type, as do
    // interval and priority, so a swapped pair would still compile; keep this order in step with
    // the struct.
    return {name, action, evtTimer, 0, 0, interval, priority, clientModeOnly};
}

// Leaves the interval at 0 and clientModeOnly false, so a key row is registered in every
// application mode.
constexpr TestImplRow KeyRow(const char* name, TestImpl::Action action, std::int32_t type, std::int32_t key,
                             std::int32_t modifier, std::uint16_t priority)
{
    return {name, action, type, key, modifier, 0, priority, false};
}

// The array size must equal the number of rows: a larger size would compile and leave rows with a
// null name, which TestImplListenerName cannot turn into a string. One action may have several
// rows, such as IncBuildSize on keys 107, 187 and 84. Ctrl with the left button is bound twice, to
// OnMouseLPress at priority 2 and to MultiSelect at priority 0.
const std::array<TestImplRow, 47> kTestImplRows{{
    TimerRow("AnimateFocus", &TestImpl::AnimateFocus, 1, 0),
    TimerRow("OnUpdate", &TestImpl::OnUpdate, 1, 2),
    TimerRow("SetUserAnimation", &TestImpl::SetUserAnimation, 1, 0),
    TimerRow("UpdateDebugGraphics", &TestImpl::UpdateDebugGraphics, 25, 1),
    TimerRow("UpdateMouseCursor", &TestImpl::UpdateMouseCursor, 25, 1),
    TimerRow("DoPerformanceCheck", &TestImpl::DoPerformanceCheck, 50, 0, true),
    TimerRow("OnMouseMove", &TestImpl::OnMouseMove, 4, 0),
    KeyRow("OnMouseLPress", &TestImpl::OnMouseLPress, evtKeyPress, kKeyMouseLeft, 0, 2),
    KeyRow("OnMouseLPress", &TestImpl::OnMouseLPress, evtKeyPress, kKeyMouseLeft, kTestImplShift, 2),
    KeyRow("OnMouseLPress", &TestImpl::OnMouseLPress, evtKeyPress, kKeyMouseLeft, kTestImplCtrl, 2),
    KeyRow("OnMouseLRelease", &TestImpl::OnMouseLRelease, evtKeyRelease, kKeyMouseLeft, 0, 2),
    KeyRow("OnMouseDoubleClick", &TestImpl::OnMouseDoubleClick, evtDoubleClick, kKeyMouseLeft, 0, 0),
    KeyRow("Deselect", &TestImpl::Deselect, evtKeyRelease, kKeyMouseRight, 0, 1),
    KeyRow("MultiSelect", &TestImpl::MultiSelect, evtKeyPress, kKeyMouseLeft, kTestImplCtrl, 0),
    KeyRow("MultiDeSelect", &TestImpl::MultiDeSelect, evtKeyPress, kKeyMouseRight, 0, 0),
    KeyRow("Escape", &TestImpl::Escape, evtKeyRelease, 27, 0, 0),
    KeyRow("TogglePause", &TestImpl::TogglePause, evtKeyPress, 19, 0, 0),
    KeyRow("EnableGui", &TestImpl::EnableGui, evtKeyPress, 9, 0, 0),
    KeyRow("IncBuildSize", &TestImpl::IncBuildSize, evtKeyPress, 107, 0, 0),
    KeyRow("DecBuildSize", &TestImpl::DecBuildSize, evtKeyPress, 109, 0, 0),
    KeyRow("IncBuildSize", &TestImpl::IncBuildSize, evtKeyPress, 187, 0, 0),
    KeyRow("DecBuildSize", &TestImpl::DecBuildSize, evtKeyPress, 189, 0, 0),
    KeyRow("IncBuildSize", &TestImpl::IncBuildSize, evtKeyPress, 84, 0, 0),
    KeyRow("DecBuildSize", &TestImpl::DecBuildSize, evtKeyPress, 71, 0, 0),
    KeyRow("IncBuildSizeWidth", &TestImpl::IncBuildSizeWidth, evtKeyPress, 107, kTestImplShift, 0),
    KeyRow("DecBuildSizeWidth", &TestImpl::DecBuildSizeWidth, evtKeyPress, 109, kTestImplShift, 0),
    KeyRow("IncBuildSizeWidth", &TestImpl::IncBuildSizeWidth, evtKeyPress, 187, kTestImplShift, 0),
    KeyRow("DecBuildSizeWidth", &TestImpl::DecBuildSizeWidth, evtKeyPress, 189, kTestImplShift, 0),
    KeyRow("IncBuildSizeWidth", &TestImpl::IncBuildSizeWidth, evtKeyPress, 84, kTestImplShift, 0),
    KeyRow("DecBuildSizeWidth", &TestImpl::DecBuildSizeWidth, evtKeyPress, 71, kTestImplShift, 0),
    KeyRow("IncBuildSizeHeight", &TestImpl::IncBuildSizeHeight, evtKeyPress, 107, kTestImplCtrl, 0),
    KeyRow("DecBuildSizeHeight", &TestImpl::DecBuildSizeHeight, evtKeyPress, 109, kTestImplCtrl, 0),
    KeyRow("IncBuildSizeHeight", &TestImpl::IncBuildSizeHeight, evtKeyPress, 187, kTestImplCtrl, 0),
    KeyRow("DecBuildSizeHeight", &TestImpl::DecBuildSizeHeight, evtKeyPress, 189, kTestImplCtrl, 0),
    KeyRow("IncBuildSizeHeight", &TestImpl::IncBuildSizeHeight, evtKeyPress, 84, kTestImplCtrl, 0),
    KeyRow("DecBuildSizeHeight", &TestImpl::DecBuildSizeHeight, evtKeyPress, 71, kTestImplCtrl, 0),
    KeyRow("EnableGui", &TestImpl::EnableGui, evtKeyPress, 32, 0, 0),
    KeyRow("EnableGui", &TestImpl::EnableGui, evtKeyPress, 13, 0, 0),
    KeyRow("Delete", &TestImpl::Delete, evtKeyPress, 46, 0, 0),
    KeyRow("TakeScreenShot", &TestImpl::TakeScreenShot, evtKeyPress, 112, 0, 0),
    KeyRow("LoadSav", &TestImpl::LoadSav, evtKeyPress, 113, 0, 1),
    KeyRow("SaveSav", &TestImpl::SaveSav, evtKeyPress, 114, 0, 1),
    KeyRow("ToggleIndications", &TestImpl::ToggleIndications, evtKeyPress, 9, kTestImplCtrl, 0),
    KeyRow("RotateBuildObjectStep", &TestImpl::RotateBuildObjectStep, evtKeyPress, 82, 0, 0),
    KeyRow("RotateBuildObject", &TestImpl::RotateBuildObject, evtMouseMove, 0, 0, 0),
    KeyRow("Undo", &TestImpl::Undo, evtKeyPress, 90, kTestImplCtrl, 0),
    KeyRow("Redo", &TestImpl::Redo, evtKeyPress, 89, kTestImplCtrl, 0),
}};

// Turns "OnUpdate" into "TestImpl::OnUpdate". Registration and removal both build the name here,
// so the two cannot drift apart.
std::string TestImplListenerName(const char* action)
{
    return std::string("TestImpl::") + action;
}

bool IsTestImplClientMode()
{
    const Application* application = GetApplication();
    return application && (application->GetAppModeFlags() & kTestImplClientModeFlag) != 0;
}
} // namespace

std::span<const TestImpl::Row> TestImpl::Rows()
{
    return kTestImplRows;
}

// The callbacks are bound to this object, so it must outlive the registrations. m_initialized is
// not consulted here, so a further call should come only after a Shutdown.
bool TestImpl::InitializeAfterGUI()
{
    EventSystem* events = EVENTSYSTEM();
    // Asked once, so the skipping below and the flag kept for Shutdown rest on the same answer.
    const bool clientMode = IsTestImplClientMode();
    m_leftButtonHeld = false;
    for (const Row& row : kTestImplRows)
    {
        if (row.clientModeOnly && !clientMode)
        {
            continue;
        }
        // A row the event system refuses is left out; the others still work.
        events->AddListener(TestImplListenerName(row.name),
                            NewCallback<MethodCallback1Param<TestImpl, bool, const EventData&>>(this, row.action),
                            row.type, row.key, row.modifier, row.interval, row.priority);
    }
    // Keeps the mode as it was at registration, so a later change of the mode flags cannot make
    // Shutdown skip a row that was added.
    m_performanceCheckRegistered = clientMode;
    m_initialized = true;
    return true;
}

void TestImpl::Shutdown()
{
    // Without this check a Shutdown before InitializeAfterGUI would ask the event system to remove
    // rows it was never given.
    if (!m_initialized)
    {
        return;
    }
    EventSystem* events = EVENTSYSTEM();
    for (const Row& row : kTestImplRows)
    {
        if (row.clientModeOnly && !m_performanceCheckRegistered)
        {
            continue;
        }
        // Key and modifier are not part of the request, so rows sharing a type and name send
        // identical ones: the three OnMouseLPress rows ask three times.
        events->RemoveListener(row.type, TestImplListenerName(row.name));
    }
    m_performanceCheckRegistered = false;
    m_initialized = false;
}
