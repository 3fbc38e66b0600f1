#include "game/ai/AppAI.h"

#include <algorithm>
#include <limits>

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "base/time/CDateImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/ControllerPrototypes.h"
#include "game/services/LevelSettings.h"
#include "platform/win32/Timing.h"

namespace
{
std::uint32_t SystemMilliseconds()
{
    return timeGetTime();
}
} // namespace

AppAI* APPAI()
{
    return AccessSingleton<AppAI>();
}

AppAI::AppAI() : m_clock(&SystemMilliseconds) {}

AppAI::~AppAI()
{
    ReleaseSingleton(this);
}

void AppAI::SetMillisecondClock(MillisecondClock clock)
{
    m_clock = clock ? clock : &SystemMilliseconds;
}

bool AppAI::Initialize()
{
    DropPendingTicks();
    LEVELSETTINGS()->ClearLocationFlags();
    RegisterControllerPrototypes(*AISYSTEM());

    // A second initialisation must not count every tick twice.
    EventSystem* events = EVENTSYSTEM();
    events->RemoveListener(evtTimer, kListenerName);
    events->AddListener(kListenerName,
                        NewCallback<MethodCallback1Param<AppAI, bool, const EventData&>>(this, &AppAI::UpdateAI),
                        evtTimer, 0, 0, 1, 1);

    LoadDiseaseTable();
    LoadFacilityTable(L"item", false);
    LoadFacilityTable(L"visitor", true);
    LoadFacilityTable(L"special", false);
    LoadFacilityTable(L"upgrade", false);
    LoadFacilityTable(L"service", false);

    CDateImpl* date = GLOBALDATE();
    date->SetYearChanged(NewCallback<MethodCallback<AppAI, void>>(this, &AppAI::OnYearChange));
    date->SetMonthChanged(NewCallback<MethodCallback<AppAI, void>>(this, &AppAI::OnMonthChange));
    date->SetDayChanged(NewCallback<MethodCallback<AppAI, void>>(this, &AppAI::OnDayChange));
    return true;
}

bool AppAI::UpdateAI(const EventData&)
{
    ++m_PendingTicks;
    if (EVENTSYSTEM()->IsReplaying())
    {
        ++m_replayedTicks;
    }
    AdvanceTerraform(EVENTSYSTEM()->GetCurrentTime());
    return false;
}

void AppAI::Step()
{
    AITime* time = AITIME();
    time->IncCount();
    EVENTSYSTEM()->LogAction("AITIME().IncCount");
    GLOBALDATE()->Update(false);
    StepWeather();
    // The terrain has no work per step: only its clock follows the AI time, except while the
    // terraform tools are changing the ground.
    if (!TerraformChangedGround())
    {
        const double seconds = time->TotalSeconds();
        TERRAIN()->Advance(static_cast<float>(seconds));
    }
    COLLISIONSYSTEM()->UpdateEnvironmentCellsTick();
    AISYSTEM()->UpdateControllers();
}

void AppAI::StepWeather()
{
    CAIWeatherSystemImpl* weather = AIWEATHERSYSTEM();
    // Intervals come from files and quest commands: one that is not positive skips its step
    // instead of dividing by zero.
    if (weather->m_TemperatureInterval > 0 && weather->m_TickCounter % weather->m_TemperatureInterval == 0)
    {
        weather->UpdateTemperature();
    }
    if (weather->m_WeatherInterval > 0 && weather->m_TickCounter % weather->m_WeatherInterval == 0)
    {
        weather->UpdateWeather();
    }
    weather->UpdateThunderstorm();
    // The counter is 32 bits and would overflow after about 500 days of play: it starts over.
    weather->m_TickCounter =
        weather->m_TickCounter == std::numeric_limits<std::int32_t>::max() ? 0 : weather->m_TickCounter + 1;
}

void AppAI::TickFromFrame()
{
    const std::uint32_t start = m_clock();
    m_replayedTicks = std::clamp(m_replayedTicks, 0, std::max(m_PendingTicks, 0));
    while (m_PendingTicks > 0)
    {
        --m_PendingTicks;
        const bool replayed = m_replayedTicks > 0;
        if (replayed)
        {
            --m_replayedTicks;
        }
        const std::int32_t steps = AITIME()->StepsPerTick();
        for (std::int32_t step = 0; step < steps; ++step)
        {
            Step();
            // Unsigned difference: a start close to the timer's end still gets its full budget;
            // a timer that went back (wrapped) ends the frame's AI.
            const std::uint32_t now = m_clock();
            if (!replayed && (now < start || now - start > kFrameBudgetMs))
            {
                DropPendingTicks();
                return;
            }
        }
    }
}

void AppAI::Tick()
{
    Step();
}

void AppAI::Shutdown()
{
    const CDateImpl* date = GLOBALDATE();
    LogConsoleFormat(LOGSOURCE(), L"AppAI shut down at AI count # (#-#-#)", AITIME()->m_Count, date->m_Year,
                     date->m_Month, date->m_Day);
    EVENTSYSTEM()->RemoveListener(evtTimer, kListenerName);
    m_facilities.clear();
    m_diseases.clear();
}
