/*
 * Gives the game date and the calendar their tick rates and starting points, and undoes their
 * setup at shutdown.
 */
#include "base/time/CalendarStartSteps.h"

#include "base/time/CDateImpl.h"
#include "base/time/CalendarLogic.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"

namespace
{
// The same 500 ticks move the game date by a day but the calendar by a minute.
constexpr std::int64_t kTicksPerDay = 500;
constexpr std::int64_t kTicksPerMinute = 500;
} // namespace

bool StartGlobalDate(Application&)
{
    LogConsoleFormat(LOGSOURCE(), L"Init GlobalDate");
    CDateImpl* date = GLOBALDATE();
    // Set before SetStartDate, whose silent update already divides by it.
    date->m_TicksPerDay = kTicksPerDay;
    date->SetStartDate(2012, 1, 1);
    LogConsoleFormat(LOGSOURCE(), L"GLOBALDATE initialized");
    return true;
}

bool StartCalendarLogic(Application&)
{
    LogConsoleFormat(LOGSOURCE(), L"Init CalendarLogic");
    CalendarLogic* calendar = CALENDARLOGIC();
    // Reset recomputes the clock with this rate, so it must come first.
    calendar->m_TicksPerMinute = kTicksPerMinute;
    calendar->Reset();
    LogConsoleFormat(LOGSOURCE(), L"CALENDARLOGIC initialized");
    return true;
}

void ShutdownGlobalDate(Application&)
{
    // The callbacks may belong to systems that are gone after the shutdown.
    if (SingletonExists<CDateImpl>())
    {
        GLOBALDATE()->ResetCallbacks();
    }
}

void ShutdownCalendarLogic(Application&)
{
    DeleteSingleton<CalendarLogic>();
}
