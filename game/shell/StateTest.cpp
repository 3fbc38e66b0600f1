#include "game/shell/StateTest.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/audio/AudioSystem.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestHandle.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/economy/Statistic.h"
#include "game/economy/UserManager.h"
#include "game/screens/GuiNewsMenu.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/GuiTradingPanel.h"
#include "game/services/LevelAccess.h"
#include "game/services/LoadSaveImpl.h"
#include "game/shell/Game.h"
#include "game/shell/StateSupport.h"

#include <vector>

namespace
{
// The front end's screens the park replaces, and the park's own.
constexpr const wchar_t* kFrontEndScreens[] = {L"mainmenu", L"mapselection", L"campaignmenu", L"gallery",
                                               L"glossary", L"settings",     L"editormode"};
constexpr const wchar_t* kTradeShopLayer = L"shop";
constexpr const wchar_t* kParkScreens[] = {
    L"frontend", L"undoredo", L"frontend_buildoptions", L"frontmenu", L"radarmap", L"deposit", L"shop"};

bool CanOpen(const std::wstring& path)
{
    return FileExists(path);
}

// Whether the file of the path is there where entering will look for it.
bool LocationFileExists(const std::wstring& path)
{
    if (path.find(L'\\') != std::wstring::npos && CanOpen(path))
    {
        return true;
    }
    if (IsSavedGamePath(path))
    {
        return CanOpen(JoinPath(GetUserSaveFolder(), path));
    }
    const Application* application = GetApplication();
    if (!application)
    {
        return false;
    }
    for (const std::wstring& folder : application->GetLevelFolders())
    {
        if (CanOpen(JoinPath(folder, path)))
        {
            return true;
        }
    }
    return false;
}

std::string CurrentStateName()
{
    const Application* application = GetApplication();
    return application ? application->GetCurrentStateName() : std::string();
}
} // namespace

StateTest* STATETEST()
{
    return AccessSingleton<StateTest>();
}

bool IsSavedGamePath(const std::wstring& path)
{
    std::wstring extension;
    GetFileExtension(extension, path);
    return !extension.empty() && extension != L".loc" && extension != L".dvk";
}

void StartParkLevelQuest()
{
    UserManager* users = USERMANAGER();
    const std::wstring quest = L"parklevel" + std::to_wstring(STATISTIC()->m_parkLevel);
    // A level's quest may be a chain ("parklevel1", "parklevel1_1", ...): any step held means
    // the level's quest is under way.
    std::vector<QuestHandle> held;
    users->GetQuests(held);
    const std::wstring chain = quest + L"_";
    for (const QuestHandle& step : held)
    {
        if (step && (step->name == quest || step->name.starts_with(chain)))
        {
            return;
        }
    }
    QuestHandle given;
    if (users->AddQuest(quest) && users->FindQuest(quest, given) && given)
    {
        users->GetUserString(given->owner, kUserNameKey);
    }
}

StateTest::StateTest() : StateTest("ingame") {}

StateTest::StateTest(const std::string& name) : LocationState(name)
{
    musicList = game::ReadMusicList(L"audio", "musicingame");
}

StateTest::~StateTest()
{
    ReleaseSingleton(this);
}

void StateTest::SetLocation(const std::wstring& location)
{
    m_locationName = location;
    if (location.empty())
    {
        return;
    }
    m_locationPath = location;
    std::wstring extension;
    GetFileExtension(extension, location);
    if (extension.empty())
    {
        m_locationPath += L".loc";
    }
    else
    {
        GetFileTitle(m_locationName, location, true);
    }
    if (!LocationFileExists(m_locationPath))
    {
        LogDebugWStringString(LOGSOURCE(), L"Targetlocation (#) for state (#) does not exist!", m_locationName,
                              GetName());
    }
}

void StateTest::Enter(const std::string& previousStateName)
{
    if (m_locationName.empty())
    {
        SetLocation(L"1x1");
    }
    const bool loadBar = game::TakeStateLoadBar();
    AUDIOSYSTEM()->StopMusic(false);
    game::AdvanceStateLoadBar(loadBar, L"LoadingLocation");

    const bool savedGame = IsSavedGamePath(m_locationPath);
    if (m_locationPath.find(L'\\') != std::wstring::npos)
    {
        std::wstring title;
        std::wstring folder;
        std::wstring extension;
        SplitFilePath(title, m_locationPath, folder, true);
        GetFileExtension(extension, m_locationPath);
        LoadLocationFromFolder(title + extension, folder);
    }
    else if (!savedGame)
    {
        game::LoadFromLevelFolders(m_locationPath);
    }

    for (const wchar_t* screen : kFrontEndScreens)
    {
        HideGuiScreenByName(screen);
    }
    for (const wchar_t* screen : kParkScreens)
    {
        ShowGuiScreenByName(screen);
    }

    game::FollowControlledActor(true);

    bool startQuest = savedGame;
    if (!arrivalQuest.empty())
    {
        GiveArrivalQuest(arrivalQuest);
        arrivalQuest.clear();
        startQuest = LOADSAVE()->IsLocation();
    }
    if (startQuest && LEVELACCESS()->IsMapLevel() && CurrentStateName() != "editor")
    {
        StartParkLevelQuest();
    }
    SelectMasterCamera(L"master");
    // The ticker watches the log from here on; what the park brought along is not news.
    GUINEWSMENU()->StartMessageCheck();
    OnLocationEntered(previousStateName, IsLocationChange(GetName(), previousStateName));
    AUDIOSYSTEM()->SetMusicList(musicList);
}

void StateTest::Leave(const std::string& nextStateName, bool)
{
    game::TakeStateLoadBar();
    // Stopped, the check stays so through the hides of every screen: no ticker outside the park.
    GUINEWSMENU()->StopMessageCheck();
    // Trading belongs to the park: left on, the next park would find the grid in the trade mode
    // and the panel's category chosen.
    if (auto* shop = dynamic_cast<GuiTradingPanel*>(FindGuiScreen(kTradeShopLayer)); shop && shop->IsTrading())
    {
        shop->EndTrading();
    }
    // The hide-all leaves out some of the park's own screens (the radar map, the trade panel):
    // shown on entering, they are hidden on leaving, or they stay over the main menu.
    for (const wchar_t* screen : kParkScreens)
    {
        HideGuiScreenByName(screen);
    }
    HideAllGuiScreens();
    // Every leave, also for a state of the same location: the park is the user's to keep.
    if (!SaveCurrentUser())
    {
        LogDebugFormat(LOGSOURCE(), L"Could not store user objects");
    }
    OnLocationLeft(nextStateName);
}
