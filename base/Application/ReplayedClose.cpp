#include "base/Application/ReplayedClose.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/Window.h"
#include "base/utils/Callback.h"
#include "platform/win32/WindowApi.h"

namespace
{
constexpr std::int32_t kKeyAlt = 18;
constexpr std::int32_t kKeyF4 = 115;
const char* const kListenerName = "Application::ReplayedClose";

bool CloseMainWindow(const EventData&)
{
    // The listener stays once the replay is over; live keys after it are the player's, and the
    // system (not this) answers their Alt+F4.
    if (!EVENTSYSTEM()->IsReplaying())
    {
        return false;
    }
    if (Window* window = GetMainWindow(); window && window->GetWindowHandle())
    {
        // Posted, not sent: the close comes with the window's next messages, outside the event
        // delivery, as the system's own does.
        PostMessageW(window->GetWindowHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    return false;
}
} // namespace

void ListenForReplayedClose()
{
    EventSystem* events = EVENTSYSTEM();
    events->RemoveListener(evtKeyPress, kListenerName);
    events->AddListener(kListenerName, NewCallback<FunctionCallback1Param<bool, const EventData&>>(&CloseMainWindow),
                        evtKeyPress, kKeyF4, kKeyAlt, 0, 0);
}
