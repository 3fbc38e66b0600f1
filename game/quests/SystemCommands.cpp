/*
 * Carries out quest commands by passing values read from XML to the game's shared managers and
 * screens. Create hands the document to CreateLoadedCommand; the loaded members are then what
 * Execute applies and SaveParameters writes back. The helpers at the top keep the entry names
 * "questname" and "value" the same for loading and saving. Where an Execute changes data that a
 * screen or listener shows, it stores the data first and tells the screen or listener afterwards.
 */
#include "game/quests/SystemCommands.h"

#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/Achievement.h"
#include "game/economy/Statistic.h"
#include "game/economy/UserManager.h"
#include "game/quests/QuestKeyed.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiInstructionPanel.h"
#include "game/services/LevelAccess.h"
#include "game/services/LevelSettings.h"
#include "platform/steam/SteamApi.h"

namespace
{
const char* const kParkLevelLeaderboard = "parklevel";
// The progress shown for the "parklevel" leaderboard is out of the highest park level.
constexpr std::uint32_t kHighestParkLevel = 6;

// Dereferences the document without a test, so callers must rule out null first, as both do with a
// short-circuit. The text is read into a narrow temporary, which leaves the caller's name
// untouched when the entry cannot be read.
bool LoadQuestName(XMLDocument* document, std::wstring& name)
{
    std::string narrow;
    if (!Keyed(document->GetString("questname", narrow), L"Could not load quest name"))
    {
        return false;
    }
    name = ToWide(narrow);
    return true;
}

bool SaveQuestName(XMLDocument* document, const std::wstring& name)
{
    return Keyed(document->SetString("questname", ToNarrow(name)), L"Could not save quest name");
}

// Unlike the quest name helpers, this one accepts a null document and answers false for it, so its
// callers pass theirs on untested.
bool LoadLevel(XMLDocument* document, std::int16_t& level)
{
    return document && Keyed(document->GetShort("value", level), L"Could not load level parameter");
}

bool SaveLevel(XMLDocument* document, std::int16_t level)
{
    return document && Keyed(document->SetShort("value", level), L"Could not save value");
}
} // namespace

bool SystemDeleteQuest::Execute()
{
    USERMANAGER()->RemoveQuestByName(m_questName);
    return true;
}

bool SystemDeleteQuest::LoadParameters(XMLDocument* document)
{
    return document && LoadQuestName(document, m_questName);
}

// Written in the form the load reads, so that a quest saved by the editor loads again.
bool SystemDeleteQuest::SaveParameters(XMLDocument* document)
{
    return document && SaveQuestName(document, m_questName);
}

Command* SystemDeleteQuest::Create(XMLDocument* document)
{
    return CreateLoadedCommand<SystemDeleteQuest>(document);
}

bool SystemGiveQuest::Execute()
{
    UserManager* users = USERMANAGER();
    // The panel is updated only when AddQuest reports success; a refused quest leaves it as it is.
    if (users->AddQuest(m_questName))
    {
        GUIINSTRUCTIONPANEL()->UpdatePanel();
    }
    // Also for a quest the user held already.
    if (m_assignLocation)
    {
        const std::string location = QUESTSYSTEM()->GetLocationName();
        QuestHandle quest;
        // The lookup comes after AddQuest so that a quest given just now is found too. Both the
        // answer and the handle are tested before the handle is dereferenced.
        if (users->FindQuest(m_questName, quest) && quest)
        {
            quest->assignedLocation = location;
        }
    }
    return true;
}

bool SystemGiveQuest::LoadParameters(XMLDocument* document)
{
    if (!document || !LoadQuestName(document, m_questName))
    {
        return false;
    }
    // The answer is ignored on purpose of the entry being optional: a missing "assignlocation"
    // does not make the load fail.
    document->GetBool("assignlocation", m_assignLocation, true);
    return true;
}

bool SystemGiveQuest::SaveParameters(XMLDocument* document)
{
    if (!document || !SaveQuestName(document, m_questName))
    {
        return false;
    }
    return Keyed(document->SetBool("assignlocation", m_assignLocation), L"Could not save assign location");
}

Command* SystemGiveQuest::Create(XMLDocument* document)
{
    return CreateLoadedCommand<SystemGiveQuest>(document);
}

bool SetParkLevel::Execute()
{
    Statistic* statistic = STATISTIC();
    // Stored before the notification, so that whoever reacts to it reads the new level.
    statistic->m_parkLevel = m_level;
    statistic->NotifyParkLevelChanged();

    Achievement* achievement = ACHIEVEMENT();
    std::int32_t best = 0;
    // The tests run from left to right: the old value must be readable, the new level must be
    // strictly higher, and the write must succeed before any progress is shown. With best = 2 and
    // level 4 the leaderboard becomes 4 and the progress is reported as 2 of 6; with level 2
    // nothing is written.
    if (achievement->GetLeaderboardInt(kParkLevelLeaderboard, best) && m_level > best &&
        achievement->SetLeaderboardInt(kParkLevelLeaderboard, m_level))
    {
        // Without the Steam interface only the progress display is left out; the leaderboard has
        // been raised by then.
        if (ISteamUserStats* stats = SteamUserStats())
        {
            stats->IndicateAchievementProgress(kParkLevelLeaderboard, static_cast<std::uint32_t>(best),
                                               kHighestParkLevel);
        }
    }
    return true;
}

bool SetParkLevel::LoadParameters(XMLDocument* document)
{
    return LoadLevel(document, m_level);
}

bool SetParkLevel::SaveParameters(XMLDocument* document)
{
    return SaveLevel(document, m_level);
}

Command* SetParkLevel::Create(XMLDocument* document)
{
    return CreateLoadedCommand<SetParkLevel>(document);
}

// The level is still read and required although Execute does not use it, so a quest file holding
// this command loads and can be saved again with its value.
bool SetMaxParkLevel::LoadParameters(XMLDocument* document)
{
    return LoadLevel(document, m_level);
}

bool SetMaxParkLevel::SaveParameters(XMLDocument* document)
{
    return SaveLevel(document, m_level);
}

Command* SetMaxParkLevel::Create(XMLDocument* document)
{
    return CreateLoadedCommand<SetMaxParkLevel>(document);
}

bool SetMissionAvailable::Execute()
{
    LEVELACCESS()->SetMissionAvailable(m_missionName);
    return true;
}

bool SetMissionAvailable::LoadParameters(XMLDocument* document)
{
    return document && Keyed(document->GetString("location", m_missionName), L"Could not load mission filename");
}

bool SetMissionAvailable::SaveParameters(XMLDocument* document)
{
    return document && Keyed(document->SetString("location", m_missionName), L"Could not save mission filename");
}

Command* SetMissionAvailable::Create(XMLDocument* document)
{
    return CreateLoadedCommand<SetMissionAvailable>(document);
}

bool SetCategories::Execute()
{
    // Replaces the whole list instead of adding to it, so an empty list hides no category. It must
    // be set before the refresh below, which brings the build options up to date.
    LEVELSETTINGS()->hiddenBuildCategories = m_categories;
    GUIBUILDOPTIONS()->Refresh();
    return true;
}

bool SetCategories::LoadParameters(XMLDocument* document)
{
    return document && Keyed(XMLDocument::GetStringVector(m_categories, *document, "categories"),
                             L"Could not load categories vector");
}

// Written in the form the load reads, so that a quest saved by the editor loads again.
bool SetCategories::SaveParameters(XMLDocument* document)
{
    return document && XMLDocument::SetStringVector(m_categories, *document, "categories");
}

Command* SetCategories::Create(XMLDocument* document)
{
    return CreateLoadedCommand<SetCategories>(document);
}
