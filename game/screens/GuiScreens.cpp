#include "game/screens/GuiScreens.h"

#include "base/Application/Application.h"
#include "base/gui/components/Manager.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "game/screens/GuiAchievementMenu.h"
#include "game/screens/GuiAnimalList.h"
#include "game/screens/GuiAnimalStatus.h"
#include "game/screens/GuiAnimalStatusCare.h"
#include "game/screens/GuiAnimalStatusFeat.h"
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiAvatarCreate.h"
#include "game/screens/GuiAvatarStatus.h"
#include "game/screens/GuiAvatarStatusExperience.h"
#include "game/screens/GuiAvatarStatusQuestlist.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiBuildoptionsSub.h"
#include "game/screens/GuiCampaignMenu.h"
#include "game/screens/GuiColorSetting.h"
#include "game/screens/GuiCommand.h"
#include "game/screens/GuiCredits.h"
#include "game/screens/GuiCustomize.h"
#include "game/screens/GuiDeposit.h"
#include "game/screens/GuiFacilityList.h"
#include "game/screens/GuiFrontMenu.h"
#include "game/screens/GuiFrontMenuBuildoptions.h"
#include "game/screens/GuiFrontMenuInventory.h"
#include "game/screens/GuiFrontend.h"
#include "game/screens/GuiFrontendBuildoptions.h"
#include "game/screens/GuiGoods.h"
#include "game/screens/GuiHelpMenu.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiIngameOptions.h"
#include "game/screens/GuiInstructionPanel.h"
#include "game/screens/GuiInventory.h"
#include "game/screens/GuiMainMenu.h"
#include "game/screens/GuiMapSelection.h"
#include "game/screens/GuiNeedStatus.h"
#include "game/screens/GuiNewsList.h"
#include "game/screens/GuiNewsMenu.h"
#include "game/screens/GuiNotice.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/GuiOperatorsGuide.h"
#include "game/screens/GuiPieMenu.h"
#include "game/screens/GuiPlantList.h"
#include "game/screens/GuiRadarMap.h"
#include "game/screens/GuiSettings.h"
#include "game/screens/GuiShop.h"
#include "game/screens/GuiSkills.h"
#include "game/screens/GuiStaffList.h"
#include "game/screens/GuiStatistics.h"
#include "game/screens/GuiTradeShop.h"
#include "game/screens/GuiTradeShopInfo.h"
#include "game/screens/GuiUpgrades.h"
#include "game/screens/GuiUserManager.h"
#include "game/screens/GuiVisitorList.h"

namespace
{
// The rows that close the location-service and the client walks.
constexpr std::int32_t kLastLocationServiceRow = 1;
constexpr std::int32_t kLastClientRow = 27;
// Rows 2 to 4 are the online screens, made in client mode only.
constexpr std::int32_t kFirstOnlineRow = 2;
constexpr std::int32_t kLastOnlineRow = 4;

template <class T, T* (*Accessor)()> GuiAppContainer* AccessScreen()
{
    return Accessor();
}

std::uint32_t ModeFlags()
{
    const Application* application = GetApplication();
    return application ? application->GetAppModeFlags() : 0;
}

bool IsDseditorStart()
{
    const Application* application = GetApplication();
    return application && application->GetStartStateName() == "dseditor";
}

void InitRow(const GuiScreenRow& row)
{
    GuiAppContainer* screen = row.access();
    if (screen->Init(row.deferred))
    {
        return;
    }
    if (row.consoleLog)
    {
        LogConsoleFormat(LOGSOURCE(), row.failureMessage);
    }
    else
    {
        LogDebugFormat(LOGSOURCE(), row.failureMessage);
    }
}
} // namespace

const std::vector<GuiScreenRow>& GuiScreenRows()
{
    static const std::vector<GuiScreenRow> rows = {
        {1, &AccessScreen<GuiNotice, &GUINOTICE>, true, false, L"Init GUINOTICE failed!"},
        {5, &AccessScreen<GuiCommand, &GUICOMMAND>, true, false, L"Init GUICOMMAND failed!"},
        {6, &AccessScreen<GuiPieMenu, &GUIPIEMENU>, true, false, L"Init GUIPIEMENU failed!"},
        {7, &AccessScreen<GuiDeposit, &GUIDEPOSIT>, true, false, L"Init GUIDEPOSIT failed!"},
        {8, &AccessScreen<GuiFrontend, &GUIFRONTEND>, true, false, L"Init GUIFRONTEND failed!"},
        {10, &AccessScreen<GuiFrontMenu, &GUIFRONTMENU>, true, false, L"Init GUIFRONTMENU failed!"},
        {11, &AccessScreen<GuiAchievementMenu, &GUIACHIEVEMENTMENU>, true, false, L"Init GUIACHIEVEMENTMENU failed!"},
        {12, &AccessScreen<GuiCustomize, &GUICUSTOMIZE>, true, false, L"Init GUICUSTOMIZE failed!"},
        {13, &AccessScreen<GuiAnimalList, &GUIANIMALLIST>, true, false, L"Init GUIANIMALLIST failed!"},
        {14, &AccessScreen<GuiPlantList, &GUIPLANTLIST>, true, false, L"Init GUIPLANTLIST failed!"},
        {15, &AccessScreen<GuiFacilityList, &GUIFACILITYLIST>, true, false, L"Init GUIFACILITYLIST failed!"},
        {16, &AccessScreen<GuiVisitorList, &GUIVISITORLIST>, true, false, L"Init GUIVISITORLIST failed!"},
        {17, &AccessScreen<GuiStaffList, &GUISTAFFLIST>, true, false, L"Init GUISTAFFLIST failed!"},
        {18, &AccessScreen<GuiGoods, &GUIGOODS>, true, false, L"Init GUIGOODS failed!"},
        {19, &AccessScreen<GuiUpgrades, &GUIUPGRADES>, true, false, L"Init GUIUPGRADES failed!"},
        {20, &AccessScreen<GuiSkills, &GUISKILLS>, true, false, L"Init GUISKILLS failed!"},
        {21, &AccessScreen<GuiAvatarStatusQuestlist, &GUIAVATARSTATUSQUESTLIST>, true, false,
         L"Init GUIAVATARSTATUSQUESTLIST failed!"},
        {22, &AccessScreen<GuiInstructionPanel, &GUIINSTRUCTIONPANEL>, false, false,
         L"Init GUIINSTRUCTIONPANEL failed!"},
        {24, &AccessScreen<GuiOperatorsGuide, &GUIOPERATORSGUIDE>, false, false, L"Init GUIOPERATORSGUIDE failed!"},
        {25, &AccessScreen<GuiStatistics, &GUISTATISTICS>, true, false, L"Init GUISTATISTICS failed!"},
        {26, &AccessScreen<GuiColorSetting, &GUICOLORSETTING>, true, false, L"Init GUICOLORSETTING failed!"},
        {27, &AccessScreen<GuiSettings, &GUISETTINGS>, false, false, L"Init GUISETTINGS failed!"},
        {28, &AccessScreen<GuiMainMenu, &GUIMAINMENU>, true, false, L"Init GUIMAINMENU failed!"},
        {29, &AccessScreen<GuiAvatarCreate, &GUIAVATARCREATE>, true, false, L"Init GuiAvatarCreate failed!"},
        {30, &AccessScreen<GuiUserManager, &GUIUSERMANAGER>, true, false, L"Init GUIUSERMANAGER failed!"},
        {33, &AccessScreen<GuiCredits, &GUICREDITS>, true, false, L"Init GUICREDITS failed!"},
        {34, &AccessScreen<GuiFrontendBuildoptions, &GUIFRONTENDBUILDOPTIONS>, true, true,
         L"GUIFRONTENDBUILDOPTIONS().Init() failed"},
        {35, &AccessScreen<GuiFrontMenuBuildoptions, &GUIFRONTMENUBUILDOPTIONS>, true, true,
         L"GUIFRONTMENUBUILDOPTIONS().Init() failed"},
        {36, &AccessScreen<GuiBuildoptions, &GUIBUILDOPTIONS>, true, true, L"GUIBUILDOPTIONS().Init() failed"},
        {37, &AccessScreen<GuiBuildoptionsSub, &GUIBUILDOPTIONSSUB>, true, true,
         L"GUIBUILDOPTIONSSUB().Init() failed!"},
        {38, &AccessScreen<GuiIngameOptions, &GUIINGAMEOPTIONS>, true, true, L"GUIINGAMEOPTIONS().Init() failed"},
        {39, &AccessScreen<GuiMapSelection, &GUIMAPSELECTION>, true, true, L"GUIMAPSELECTION().Init() failed"},
        {40, &AccessScreen<GuiCampaignMenu, &GUICAMPAIGNMENU>, true, true, L"GUICAMPAIGNMENU().Init() failed"},
        {42, &AccessScreen<GuiObjectInfo, &GUIOBJECTINFO>, true, true, L"GUIOBJECTINFO().Init() failed"},
        {43, &AccessScreen<GuiTradeShopInfo, &GUITRADESHOPINFO>, true, true, L"GUITRADESHOPINFO().Init() failed"},
        {44, &AccessScreen<GuiNewsMenu, &GUINEWSMENU>, true, true, L"GUINEWSMENU().Init() failed"},
        {45, &AccessScreen<GuiNewsList, &GUINEWSLIST>, true, true, L"GUINEWSLIST().Init() failed"},
        {46, &AccessScreen<GuiHelpMenu, &GUIHELPMENU>, true, true, L"GUIHELPMENU().Init() failed"},
        // Rows after the framework's table, for screens no start-up step initialises yet that are
        // opened by the world's double click and the animal list: the animal status and its two
        // tabs, loaded on their first show.
        {50, &AccessScreen<GuiAnimalStatus, &GUIANIMALSTATUS>, true, true, L"GUIANIMALSTATUS().Init() failed"},
        {51, &AccessScreen<GuiAnimalStatusCare, &GUIANIMALSTATUSCARE>, true, true,
         L"GUIANIMALSTATUSCARE().Init() failed"},
        {52, &AccessScreen<GuiAnimalStatusFeat, &GUIANIMALSTATUSFEAT>, true, true,
         L"GUIANIMALSTATUSFEAT().Init() failed"},
        // Shown by the park's states: the radar map's frame, loaded on its first show.
        {53, &AccessScreen<GuiRadarMap, &GUIRADARMAP>, true, true, L"GUIRADARMAP().Init() failed"},
        // Shown, hidden and raised by the quest list and the state change: the avatar status and
        // its experience tab, loaded on their first show.
        {54, &AccessScreen<GuiAvatarStatus, &GUIAVATARSTATUS>, true, true, L"GUIAVATARSTATUS().Init() failed"},
        {55, &AccessScreen<GuiAvatarStatusExperience, &GUIAVATARSTATUSEXPERIENCE>, true, true,
         L"GUIAVATARSTATUSEXPERIENCE().Init() failed"},
        // Without a row it never loaded while the location states showed it: the front menu's
        // inventory bar, loaded on its first show.
        {56, &AccessScreen<GuiFrontMenuInventory, &GUIFRONTMENUINVENTORY>, true, true,
         L"GUIFRONTMENUINVENTORY().Init() failed"},
        // Shown by the running park under its layer "shop", which a screen without a row never
        // held: the trade shop panel, loaded on its first show.
        {57, &AccessScreen<GuiTradeShop, &GUITRADESHOP>, true, true, L"GUITRADESHOP().Init() failed"},
        // The avatar's screens, opened by the command ring's talk and the front menu's inventory
        // bar; loaded on their first show.
        {58, &AccessScreen<GuiInventory, &GUIINVENTORY>, true, true, L"GUIINVENTORY().Init() failed"},
        {59, &AccessScreen<GuiShop, &GUISHOP>, true, true, L"GUISHOP().Init() failed"},
        // Shown by its own watch, which the location states start on entering: the need status,
        // loaded when the avatar first serves a need.
        {60, &AccessScreen<GuiNeedStatus, &GUINEEDSTATUS>, true, true, L"GUINEEDSTATUS().Init() failed"},
    };
    return rows;
}

void InitGuiScreens()
{
    // The object information panel's page fillers of the animals, visitors and plants.
    GuiObjectInfo::pageFillers[static_cast<std::size_t>(GuiObjectInfo::PageKind::Animal)] =
        &GuiObjectInfo::FillAnimalPages;
    GuiObjectInfo::pageFillers[static_cast<std::size_t>(GuiObjectInfo::PageKind::Visitor)] =
        &GuiObjectInfo::FillVisitorPages;
    GuiObjectInfo::pageFillers[static_cast<std::size_t>(GuiObjectInfo::PageKind::Plant)] =
        &GuiObjectInfo::FillPlantPages;
    // The object information panel's page fillers of the facilities.
    GuiObjectInfo::pageFillers[static_cast<std::size_t>(GuiObjectInfo::PageKind::Ride)] = &GuiObjectInfo::FillRidePages;
    GuiObjectInfo::pageFillers[static_cast<std::size_t>(GuiObjectInfo::PageKind::Service)] =
        &GuiObjectInfo::FillServicePages;
    GuiObjectInfo::pageFillers[static_cast<std::size_t>(GuiObjectInfo::PageKind::Building)] =
        &GuiObjectInfo::FillBuildingPages;
    if (IsDseditorStart())
    {
        return;
    }
    if (!GuiLoadGameIcons())
    {
        LogDebugFormat(LOGSOURCE(), L"Init game icons failed!");
        return;
    }
    const std::uint32_t mode = ModeFlags();
    const bool client = (mode & kAppModeClient) != 0;
    const bool locationService = (mode & kAppModeLocationService) != 0;
    for (const GuiScreenRow& row : GuiScreenRows())
    {
        if ((locationService && row.row > kLastLocationServiceRow) || (client && row.row > kLastClientRow))
        {
            return;
        }
        if (!client && row.row >= kFirstOnlineRow && row.row <= kLastOnlineRow)
        {
            continue;
        }
        InitRow(row);
    }
    if (client || locationService)
    {
        return;
    }
    auto* modalBack = new GuiAppContainer(nullptr, L"modalback", gui::GuiTypeContainer);
    modalBack->Init(false);
    gui::Manager* manager = gui::GUIMANAGER();
    delete manager->modalBackdrop;
    manager->modalBackdrop = modalBack;
}

void HideAllGuiScreens()
{
    // The screens of the fixed order that exist so far; the others join at their places.
    GUIACHIEVEMENTMENU()->Hide();
    GUIANIMALLIST()->Hide();
    GUIANIMALSTATUS()->Hide();
    GUIAVATARSTATUS()->Hide();
    GUIAVATARSTATUSQUESTLIST()->Hide();
    GUIBUILDOPTIONS()->Hide();
    GUICOLORSETTING()->Hide();
    GUICOMMAND()->Hide();
    GUICUSTOMIZE()->Hide();
    GUIDEPOSIT()->Hide();
    GUIFACILITYLIST()->Hide();
    GUIFRONTEND()->Hide();
    GUIFRONTENDBUILDOPTIONS()->Hide();
    GUIFRONTMENU()->Hide();
    GUIFRONTMENUBUILDOPTIONS()->Hide();
    GUIFRONTMENUINVENTORY()->Hide();
    GUIGOODS()->Hide();
    GUIHELPMENU()->Hide();
    GUIINGAMEOPTIONS()->Hide();
    GUIINSTRUCTIONPANEL()->Hide();
    GUIINVENTORY()->Hide();
    GUINEEDSTATUS()->Hide();
    GUINEWSLIST()->Hide();
    GUINEWSMENU()->Hide();
    GUINOTICE()->Hide();
    GUIOBJECTINFO()->Hide();
    GUIOPERATORSGUIDE()->Hide();
    GUIPIEMENU()->Hide();
    GUIPLANTLIST()->Hide();
    // The shop is left, not parked: its open-shop button goes with it.
    GUISHOP()->CloseShop(true);
    GUISKILLS()->Hide();
    GUISTAFFLIST()->Hide();
    GUISTATISTICS()->Hide();
    GUIUPGRADES()->Hide();
    GUIVISITORLIST()->Hide();
}
