#include "game/screens/GuiMainMenu.h"

#include "base/utils/Singleton.h"
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/ScreensHooks.h"

GuiMainMenu::~GuiMainMenu()
{
    ReleaseSingleton(this);
}

GuiMainMenu* GUIMAINMENU()
{
    return AccessSingleton<GuiMainMenu>();
}

void GuiMainMenu::StartGame(bool stressTest)
{
    ++startCount;
    const auto request = ScreensHooks::Get().requestLocationState;
    if (request)
    {
        request(L"", L"", stressTest ? "stresstest" : "ingame");
    }
}

void GuiMainMenu::ShowCampaignMenu()
{
    const GuiAppContainer* menu = FindGuiScreen(L"mainmenu");
    if (menu && menu->loaded)
    {
        campaignMenuShown = true;
    }
}
