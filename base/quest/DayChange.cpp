#include "base/quest/DayChange.h"

bool DayChange::OnEvent(Objective* event)
{
    // Only day events reach this objective (same type code); a game object joining the systems
    // sends one with the flag clear.
    if (const auto* day = dynamic_cast<const DayChange*>(event); day && day->m_dayFlag)
    {
        m_dayFlag = true;
    }
    return false;
}

Objective* DayChange::Create()
{
    auto* objective = new DayChange();
    objective->InitParameters();
    return objective;
}
