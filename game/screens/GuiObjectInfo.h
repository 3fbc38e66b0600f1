#pragma once
// The object information screen. So far its place among the screens (the operator's guide hides
// it when it shows, and ends the guide's length callback at shutdown) and what it shows: an
// object or a terrain cell, on a page that hiding turns back to the first unless the selection
// asked to keep it.
#include "base/GameObject/GameObjectPtr.h"
#include "game/screens/GuiScreen.h"

#include <cstdint>

class GuiObjectInfo : public GuiScreen<GuiObjectInfo>
{
public:
    GuiObjectInfo() : GuiScreen(L"objectinfo") {}
    // Frees the guide's length callback when one is still installed.
    ~GuiObjectInfo() override;

    // The next hide keeps the page (and clears this flag).
    void OnHide() override;

    std::int32_t selectedPage = 0;
    bool keepPageOnHide = false;
    // The terrain cell shown, -1 for none.
    std::int32_t shownCell = -1;
    // The pages that draw them (and refresh on a change) come with the screen's layout.
    GameObjectPtr shownObject;
};

GuiObjectInfo* GUIOBJECTINFO();
