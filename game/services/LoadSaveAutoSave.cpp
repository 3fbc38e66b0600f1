// The autosave: a timer listener that saves the running game at a fixed period.
#include "game/services/LoadSaveImpl.h"

#include "base/Application/Application.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LocationState.h"
#include "base/utils/Callback.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/UserManager.h"
#include "game/screens/GuiFrontend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
constexpr float kDefaultTickLength = 0.02f;
constexpr std::uint16_t kAutoSavePriority = 1;
} // namespace

std::uint64_t LoadSaveImpl::AutoSaveTicks(std::uint32_t minutes, float tickLength)
{
    if (!(tickLength > 0.0f) || !std::isfinite(tickLength))
    {
        tickLength = kDefaultTickLength;
    }
    const double exact = static_cast<double>(minutes) * 60.0 / static_cast<double>(tickLength);
    // Compared as a double first: no period may pass through an overflowing cast.
    constexpr double kLongest = 1.8e19;
    const std::uint64_t ticks =
        exact >= kLongest ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(exact);
    if (ticks == 0 && minutes > 0)
    {
        return 1;
    }
    return ticks;
}

std::uint16_t LoadSaveImpl::AutoSaveListenerTicks(std::uint64_t periodTicks, float tickLength)
{
    // The listener wakes at least once a minute and counts; the period itself may be any length.
    const std::uint64_t minute = std::max<std::uint64_t>(AutoSaveTicks(1, tickLength), 1);
    const std::uint64_t step =
        std::min({periodTicks, minute, std::uint64_t{std::numeric_limits<std::uint16_t>::max()}});
    return static_cast<std::uint16_t>(std::max<std::uint64_t>(step, 1));
}

void LoadSaveImpl::SetAutoSave(const std::wstring& fileName, bool enabled, std::uint32_t minutes,
                               const std::wstring& folder)
{
    m_autoSaveFileName = fileName;
    m_autoSaveFolder = folder;
    m_autoSaveMinutes = minutes;
    m_autoSaveEnabled = enabled;
    m_autoSaveElapsedTicks = 0;
    EventSystem* events = EVENTSYSTEM();
    events->RemoveListener(evtTimer, kAutoSaveListenerName);
    if (!enabled)
    {
        return;
    }
    m_autoSavePeriodTicks = AutoSaveTicks(minutes, events->GetTickInterval());
    const std::uint16_t step = AutoSaveListenerTicks(m_autoSavePeriodTicks, events->GetTickInterval());
    m_autoSaveStepTicks = step;
    events->AddListener(
        kAutoSaveListenerName,
        NewCallback<MethodCallback1Param<LoadSaveImpl, bool, const EventData&>>(this, &LoadSaveImpl::UpdateTimed),
        evtTimer, 0, 0, step, kAutoSavePriority);
}

bool LoadSaveImpl::AdvanceAutoSaveClock(std::uint64_t ticks)
{
    m_autoSaveElapsedTicks += ticks;
    if (m_autoSavePeriodTicks == 0 || m_autoSaveElapsedTicks < m_autoSavePeriodTicks)
    {
        return false;
    }
    m_autoSaveElapsedTicks = 0;
    return true;
}

bool LoadSaveImpl::UpdateTimed(const EventData&)
{
    if (!AdvanceAutoSaveClock(m_autoSaveStepTicks))
    {
        return false;
    }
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
    if (m_document)
    {
        // Nothing half-written may be finished by a close at exit.
        m_document->Abandon();
    }
}

std::wstring GetUserLevelFolder()
{
    std::wstring folder;
    if (!USERMANAGER()->GetCurrentUserFolder(folder))
    {
        return std::wstring();
    }
    return folder + L"\\leveleditor\\level";
}
