/*
 * Raises a flag on a month event, builds ready-declared month objectives, and registers the create
 * functions of both calendar objectives under their type codes.
 */
#include "base/quest/MonthChange.h"

#include "base/quest/DayChange.h"
#include "base/quest/QuestFactory.h"

bool MonthChange::OnEvent(Objective*)
{
    m_monthFlag = true;
    return false;
}

Objective* MonthChange::Create()
{
    auto* objective = new MonthChange();
    objective->InitParameters();
    return objective;
}

void RegisterCalendarObjectives()
{
    QuestFactory::RegisterObjectiveCreator(kDayChangeTypeCode, &DayChange::Create);
    QuestFactory::RegisterObjectiveCreator(kMonthChangeTypeCode, &MonthChange::Create);
}
