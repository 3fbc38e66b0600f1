// The autosave: a timer listener that saves the running game at a fixed period.
#include "game/services/LoadSaveImpl.h"

#include "base/Application/Application.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LocationState.h"
#include "base/utils/Callback.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/economy/UserManager.h"
#include "game/screens/GuiFrontend.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
constexpr float kDefaultTickLength = 0.02f;
constexpr std::uint16_t kAutoSavePriority = 1;
} // namespace

std::uint16_t LoadSaveImpl::AutoSaveTicks(std::uint32_t minutes, float tickLength)
{
    if (!(tickLength > 0.0f) || !std::isfinite(tickLength))
    {
        tickLength = kDefaultTickLength;
    }
    constexpr std::uint64_t kLongest = std::numeric_limits<std::uint16_t>::max();
    const double exact = static_cast<double>(minutes) * 60.0 / static_cast<double>(tickLength);
    // Compared as a double first: a period of billions of ticks must not pass through a cast.
    const std::uint64_t ticks =
        exact >= static_cast<double>(kLongest) ? kLongest + 1 : static_cast<std::uint64_t>(exact);
    if (ticks > kLongest)
    {
        LogConsoleFormat(LOGSOURCE(), L"Autosave every # minutes is longer than the timer can wait: every # ticks",
                         minutes, kLongest);
        return static_cast<std::uint16_t>(kLongest);
    }
    if (ticks == 0 && minutes > 0)
    {
        return 1;
    }
    return static_cast<std::uint16_t>(ticks);
}

void LoadSaveImpl::SetAutoSave(const std::wstring& fileName, bool enabled, std::uint32_t minutes,
                               const std::wstring& folder)
{
    m_autoSaveFileName = fileName;
    m_autoSaveFolder = folder;
    m_autoSaveMinutes = minutes;
    m_autoSaveEnabled = enabled;
    EventSystem* events = EVENTSYSTEM();
    events->RemoveListener(evtTimer, kAutoSaveListenerName);
    if (!enabled)
    {
        return;
    }
    const std::uint16_t ticks = AutoSaveTicks(minutes, events->GetTickInterval());
    events->AddListener(
        kAutoSaveListenerName,
        NewCallback<MethodCallback1Param<LoadSaveImpl, bool, const EventData&>>(this, &LoadSaveImpl::UpdateTimed),
        evtTimer, 0, 0, ticks, kAutoSavePriority);
}

bool LoadSaveImpl::UpdateTimed(const EventData&)
{
    Application* application = GetApplication();
    if (!application || !IsLocationStateName(application->GetCurrentStateName()))
    {
        return false;
    }
    // The save command writes under the front end's name; the player's own name comes back after.
    GuiFrontend* frontend = GUIFRONTEND();
    const std::wstring playerName = frontend->saveName;
    frontend->saveName = m_autoSaveFileName;
    application->SaveGame(false);
    frontend->saveName = playerName;
    return false;
}

void LoadSaveImpl::Shutdown()
{
    // At the end of the program the event system may already be gone; its listeners with it.
    if (m_autoSaveEnabled && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kAutoSaveListenerName);
    }
    m_autoSaveEnabled = false;
}

std::wstring GetUserLevelFolder()
{
    std::wstring folder;
    if (!USERMANAGER()->TryGetUserString(folder, kUserNameKey))
    {
        return std::wstring();
    }
    return folder + L"\\leveleditor\\level";
}
