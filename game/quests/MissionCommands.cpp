/*
 * Asks the player what to do at the end of a mission and carries out the answer: restart the
 * level, go on to the next mission, go to the home park or open the main menu. Questions pass
 * through Ask, which uses a replaceable question function if one is set and the message box
 * otherwise. NextMission marks the current level as completed before it asks, and both of its ways
 * out go through LeavePark, where the player can save or change their mind. Loading and saving use
 * the same keys through shared helpers.
 */
#include "game/quests/MissionCommands.h"

#include "base/Application/Application.h"
#include "base/Application/LanguageImpl.h"
#include "base/gui/components/Manager.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/quests/QuestKeyed.h"
#include "game/quests/QuestObjectiveHooks.h"
#include "game/screens/LevelAccessRecords.h"
#include "game/services/LevelAccess.h"
#include "game/services/LevelSettings.h"

#include <utility>

namespace
{
// Button kinds of the message box: the three custom labels and an empty place.
constexpr std::int32_t kFirst = 8;
constexpr std::int32_t kSecond = 9;
constexpr std::int32_t kThird = 10;
constexpr std::int32_t kNone = 11;

// The question lives in a function's static variable, so it is constructed on first use and is
// ready even for a caller that runs during static initialisation.
MissionQuestion& Question()
{
    static MissionQuestion question;
    return question;
}

// The kinds fill the three places of the box, while the labels belong to kFirst, kSecond and
// kThird in that order, not to the places. With kNone, kFirst, kSecond and the labels home, cancel
// and an empty one, home goes with kFirst. The answer is the kind of the chosen button.
int Ask(const std::wstring& caption, const std::wstring& text, std::int32_t kind1, std::int32_t kind2,
        std::int32_t kind3, const std::wstring& label1, const std::wstring& label2, const std::wstring& label3)
{
    if (const MissionQuestion& question = Question())
    {
        return question(caption, text, kind1, kind2, kind3, label1, label2, label3);
    }
    return gui::GUIMANAGER()->ShowMessageBox(caption, text, kind1, kind2, kind3, label1, label2, label3);
}

bool LoadText(XMLDocument& document, const char* key, std::wstring& out, const wchar_t* failure)
{
    std::string text;
    // On failure out is left untouched, because the text is read into a local string first.
    if (!Keyed(document.GetString(key, text), failure))
    {
        return false;
    }
    out = ToWide(text);
    return true;
}

bool LoadTexts(XMLDocument& document, std::wstring& text, std::wstring& caption)
{
    return LoadText(document, "text", text, L"Could not load text parameter") &&
           LoadText(document, "caption", caption, L"Could not load caption parameter");
}

bool SaveTexts(XMLDocument& document, const std::wstring& text, const std::wstring& caption)
{
    return Keyed(document.SetString("text", ToNarrow(text)), L"Could not save text parameter") &&
           Keyed(document.SetString("caption", ToNarrow(caption)), L"Could not save caption parameter");
}

void RequestMainMenu(bool openCampaignMenu)
{
    // A refused request is only logged; the callers carry on and still report success.
    if (!RequestQuestState("mainmenu", openCampaignMenu))
    {
        LogConsoleFormat(LOGSOURCE(), L"No state machine takes the main menu");
    }
}
} // namespace

void SetMissionQuestion(MissionQuestion question)
{
    // Replaces the question for both commands at once. Handing in an empty one brings the message
    // box back.
    Question() = std::move(question);
}

bool RestartMission::Execute()
{
    LANGUAGE()->SelectFolder(m_textFolder);
    const int answer = Ask(m_caption, m_text, kFirst, kNone, kSecond, L"mainmenu", L"restart", L"");
    // Here kSecond is restart and kFirst the main menu. Any other answer does nothing, and the
    // command returns true in every case, even when the restart fails.
    if (answer == kSecond)
    {
        LevelAccess* access = LEVELACCESS();
        // Copied before the level is started, so the restart uses the settings in force now and
        // does not depend on what the start does to them.
        const LevelSettingsRecord settings = LEVELSETTINGS()->GetCurrent(LevelSettingsRecord());
        std::string name;
        bool started = false;
        if (LevelAccess::GetCurrentLevelName(name))
        {
            const std::wstring level = ToWide(name);
            // Missions and maps have different start calls, and the mission test comes first. A
            // level that is neither, or that has no name, leaves started false and ends in the
            // debug line.
            if (access->IsMissionLevel())
            {
                started = access->StartMission(level, settings) == LevelStartResult::kStarted;
            }
            else if (access->IsMapLevel())
            {
                started = access->StartMap(level, L"", 0, settings) == LevelStartResult::kStarted;
            }
        }
        if (!started)
        {
            LogDebugFormat(LOGSOURCE(), L"RestartMission::Execute: Unknown freeplay map or mission, can't restart");
        }
    }
    else if (answer == kFirst)
    {
        RequestMainMenu(true);
    }
    return true;
}

bool RestartMission::LoadParameters(XMLDocument* document)
{
    // The && guards the dereference: a null document returns false before LoadTexts is reached.
    return document && LoadTexts(*document, m_text, m_caption);
}

// Written in the form the load reads, so a quest saved by the editor loads again.
bool RestartMission::SaveParameters(XMLDocument* document)
{
    return document && SaveTexts(*document, m_text, m_caption);
}

Command* RestartMission::Create(XMLDocument* document)
{
    return CreateLoadedCommand<RestartMission>(document);
}

bool NextMission::Execute()
{
    LANGUAGE()->SelectFolder(m_textFolder);
    std::string current;
    // Done before the question, so the mission counts as completed even if the player cancels and
    // stays.
    if (LevelAccess::GetCurrentLevelName(current) && !current.empty())
    {
        LEVELACCESS()->SetMissionCompleted(current);
    }
    const std::wstring next = L"nextmission";
    const std::wstring home = L"backtobase";
    const std::wstring cancel = L"cancel";
    if (m_nextMissionButton)
    {
        // The meaning of kSecond depends on the layout: with three buttons it is the home park,
        // with two it is cancel.
        const int answer = m_homeParkButton ? Ask(m_caption, m_text, kFirst, kSecond, kThird, next, home, cancel)
                                            : Ask(m_caption, m_text, kFirst, kNone, kSecond, next, cancel, L"");
        if (answer == kFirst && !StartNextMission())
        {
            LogConsoleFormat(LOGSOURCE(), L"Could not start next mission");
            return false;
        }
        // The button flag is tested again because in the two-button box kSecond means cancel, and
        // without the test cancelling would send the player home.
        if (answer == kSecond && m_homeParkButton)
        {
            GoHomePark();
        }
        return true;
    }
    // With neither button enabled the && skips the question, and the command only records the
    // completed mission.
    if (m_homeParkButton && Ask(m_caption, m_text, kNone, kFirst, kSecond, home, cancel, L"") == kFirst)
    {
        GoHomePark();
    }
    return true;
}

// True means that the caller may leave the park, false that the player stays. Saving happens only
// for the first answer; choosing exit goes on without it.
bool NextMission::LeavePark()
{
    const int answer =
        Ask(L"captionexitgame", L"textquit", kFirst, kSecond, kThird, L"save & exit", L"exit", L"cancel");
    if (answer == kThird)
    {
        return false;
    }
    if (answer == kFirst)
    {
        // A save that wrote nothing (it failed or its dialog was cancelled): leaving would lose
        // the park.
        Application* application = GetApplication();
        if (!application || application->SaveGame(false).empty())
        {
            LogConsoleFormat(LOGSOURCE(), L"The game was not saved: the player stays in the park");
            return false;
        }
    }
    return true;
}

bool NextMission::StartNextMission()
{
    // Staying is the player's choice and not an error, so this returns true and Execute logs no
    // failure.
    if (!LeavePark())
    {
        return true;
    }
    if (!LEVELACCESS()->StartMissionIfAvailable(m_nextMission))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not start next mission");
        return false;
    }
    return true;
}

// Tries the home park as a mission, then as a map, and falls back to the main menu. It returns
// true on every path, and Execute does not look at the result.
bool NextMission::GoHomePark()
{
    if (!LeavePark())
    {
        return true;
    }
    LevelAccess* access = LEVELACCESS();
    const std::wstring home = ToWide(m_homePark);
    // Only a listed mission is started as one: the start enters an unlisted name into the mission
    // table, and the campaign menu would then list the free-play park among its missions.
    std::uint32_t bits = 0;
    // The bits themselves are not used; the lookup serves to tell whether the name is listed. A
    // listed mission that cannot be started falls through to the map test.
    if (access->FindMissionBits(home, bits) && access->StartMissionIfAvailable(m_homePark))
    {
        return true;
    }
    // The player's own park may be a free map rather than a mission of the campaign.
    if (access->IsMapName(home))
    {
        // These settings are built anew, unlike in RestartMission, so nothing of the finished
        // mission's settings is carried into the home park.
        LevelSettingsRecord settings;
        settings.disposalEnabled = true;
        settings.credits = -1;
        settings.parkLevel = -1;
        if (access->StartMap(home, L"", 0, settings) == LevelStartResult::kStarted)
        {
            return true;
        }
    }
    // Reached when the home park is neither a startable mission nor a startable map. The player
    // has already agreed to leave, so the main menu takes over.
    RequestMainMenu(false);
    return true;
}

bool NextMission::LoadParameters(XMLDocument* document)
{
    if (!document || !LoadTexts(*document, m_text, m_caption))
    {
        return false;
    }
    // All four keys are required, even the name of a mission or park whose button is switched off.
    return Keyed(document->GetString("name", m_nextMission), L"Could not load name parameter") &&
           Keyed(document->GetString("homepark", m_homePark), L"Could not load homepark parameter") &&
           Keyed(document->GetBool("nextmissionbutton", m_nextMissionButton),
                 L"Could not load nextmission button parameter") &&
           Keyed(document->GetBool("homeparkbutton", m_homeParkButton), L"Could not load homepark button parameter");
}

bool NextMission::SaveParameters(XMLDocument* document)
{
    if (!document || !SaveTexts(*document, m_text, m_caption))
    {
        return false;
    }
    // Writes the same keys in the same order as the load; the first failed write ends the chain,
    // and the keys after it are not written.
    return Keyed(document->SetString("name", m_nextMission), L"Could not save name parameter") &&
           Keyed(document->SetString("homepark", m_homePark), L"Could not save homepark parameter") &&
           Keyed(document->SetBool("nextmissionbutton", m_nextMissionButton),
                 L"Could not save nextmission button parameter") &&
           Keyed(document->SetBool("homeparkbutton", m_homeParkButton), L"Could not save homepark button parameter");
}

Command* NextMission::Create(XMLDocument* document)
{
    return CreateLoadedCommand<NextMission>(document);
}
