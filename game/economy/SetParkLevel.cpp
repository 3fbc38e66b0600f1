#include "game/economy/SetParkLevel.h"

#include "base/quest/QuestFactory.h"
#include "base/utils/LogFormat.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/Achievement.h"
#include "game/economy/Statistic.h"

namespace
{
const char* const kLeaderboard = "parklevel";
} // namespace

bool SetParkLevel::Execute()
{
    Statistic* statistic = STATISTIC();
    statistic->m_ParkLevel = m_level;
    statistic->NotifyParkLevelChanged();

    // The offline platform has no user-stats interface to show the progress on.
    ACHIEVEMENT()->RaiseLeaderboardInt(kLeaderboard, m_level);
    return true;
}

bool SetParkLevel::LoadParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    if (!document->GetShort("value", m_level))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load level parameter");
        return false;
    }
    return true;
}

bool SetParkLevel::SaveParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    if (!document->SetShort("value", m_level))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not save value");
        return false;
    }
    return true;
}

Command* SetParkLevel::Create(XMLDocument* document)
{
    return CreateLoadedCommand<SetParkLevel>(document);
}

void RegisterStatisticCommands()
{
    QuestFactory::RegisterCommandCreator(SetParkLevel::kTypeCode, &SetParkLevel::Create);
}
