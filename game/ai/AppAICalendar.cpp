// The calendar's month and day listeners, run inside the AI step that changed the date.
#include "game/ai/AppAI.h"

#include "base/quest/DayChange.h"
#include "base/quest/MonthChange.h"
#include "base/quest/QuestSystem.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Statistic.h"

void AppAI::OnYearChange() {}

void AppAI::OnMonthChange()
{
    MonthChange event;
    QUESTSYSTEM()->DispatchObjectiveEvent(&event);
    STATISTIC()->CollectMonth(false);
}

void AppAI::OnDayChange()
{
    ECOSIM()->BookInterest();
    STATISTIC()->EvaluateMonth();
    DayChange event(true);
    QUESTSYSTEM()->DispatchObjectiveEvent(&event);
}
