#pragma once
// The campaign menu: the missions in the order of the mission table, the first unsolved one
// selected, started with the two start options the player set; start credits and park level are
// the mission's own.
#include "game/screens/GuiBaseMapSelection.h"
#include "game/screens/GuiScreen.h"

class GuiCampaignMenu : public GuiScreen<GuiCampaignMenu, GuiBaseMapSelection>
{
public:
    GuiCampaignMenu();
    ~GuiCampaignMenu() override;

    void OnShow() override;
    void StartSelectedMap() override;
    // Asks, then drops the selected mission's saved game and shows the list again.
    void LoadSelectedMap() override;
    void ScanMaps() override;
};

GuiCampaignMenu* GUICAMPAIGNMENU();
