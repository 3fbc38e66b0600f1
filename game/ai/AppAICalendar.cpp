// The calendar's month and day listeners, run inside the AI step that changed the date.
#include "game/ai/AppAI.h"

#include "base/quest/DayChange.h"
#include "base/quest/MonthChange.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/LogFormat.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Statistic.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The yearly rate is charged per day of a 360-day year.
constexpr float kDayShareOfYear = 1.0f / 360.0f;
} // namespace

void AppAI::OnYearChange() {}

void AppAI::OnMonthChange()
{
    MonthChange event;
    QUESTSYSTEM()->DispatchObjectiveEvent(&event);
    STATISTIC()->CollectMonth(false);
}

void AppAI::OnDayChange()
{
    EcoSimImpl* economy = ECOSIM();
    const std::int64_t deposit = economy->m_Deposit;
    if (deposit < 0)
    {
        const double interest = -static_cast<double>(deposit) * economy->m_InterestRate * kDayShareOfYear;
        // The booking takes a 32-bit amount: a rate that is not a number books nothing, a debt
        // whose daily interest passes that range books the largest amount it can.
        if (std::isnan(interest))
        {
            LogErrorFormat(LOGSOURCE(), false, L"AppAI: interest rate # is not a number", economy->m_InterestRate);
        }
        else
        {
            constexpr double kMax = std::numeric_limits<std::int32_t>::max();
            const double whole = std::trunc(std::clamp(interest, -kMax, kMax));
            economy->Transaction("interest", static_cast<std::int32_t>(whole), 1.0f, true, false, false);
        }
    }
    STATISTIC()->EvaluateMonth();
    DayChange event(true);
    QUESTSYSTEM()->DispatchObjectiveEvent(&event);
}
