/*
 * Puts the avatar selection in front of its own location and keeps the quest system disabled from
 * Enter to Leave. Enter replaces the base behaviour with its own loading, and a location that
 * fails to load is only logged, so the selection still appears.
 */
#include "game/shell/StateLoadGame.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/audio/AudioSystem.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/economy/UserManager.h"
#include "game/screens/GuiAvatarSelection.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/shell/StateSupport.h"

StateLoadGame* STATELOADGAME()
{
    return AccessSingleton<StateLoadGame>();
}

StateLoadGame::StateLoadGame() : LocationState("loadgame")
{
    SetLocation(L"avatar");
    musicList = game::ReadMusicList(L"audio", "musicloadgame");
}

StateLoadGame::~StateLoadGame()
{
    ReleaseSingleton(this);
}

void StateLoadGame::Enter(const std::string&)
{
    const bool loadBar = game::TakeStateLoadBar();
    game::AdvanceStateLoadBar(loadBar, L"LoadingLocation");
    const Application* application = GetApplication();
    // The order of the tests matters: front() may only be called on a list that is not empty.
    const bool loaded = application && !application->GetLevelFolders().empty() &&
                        LoadLocationFromFolder(m_locationPath, application->GetLevelFolders().front());
    if (!loaded)
    {
        LogDebugFormat(LOGSOURCE(), L"Could not load location #", m_locationPath);
    }
    QUESTSYSTEM()->enabled = false;
    // The selection is made on its first use.
    if (!FindGuiScreen(L"avatarselection"))
    {
        GUIAVATARSELECTION();
    }
    ShowGuiScreenByName(L"avatarselection");
    AUDIOSYSTEM()->SetMusicList(musicList);
}

void StateLoadGame::Leave(const std::string&, bool)
{
    game::TakeStateLoadBar();
    QuestSystem* quests = QUESTSYSTEM();
    // An id of 0 is skipped as no quest. Each quest's objective handlers go before the quest
    // itself, and the system is enabled again only after the loop, so it does not resume with
    // these quests still in it.
    for (const std::int32_t id : USERMANAGER()->GetQuestIds())
    {
        if (id == 0)
        {
            continue;
        }
        quests->RemoveObjectiveHandlers(id);
        quests->RemoveQuest(id);
    }
    HideGuiScreenByName(L"avatarselection");
    quests->enabled = true;
}
