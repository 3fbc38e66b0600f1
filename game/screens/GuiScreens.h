#pragma once
// Making every game screen at game start, in the fixed order of the start-up table, and hiding
// them all at state changes.
#include <cstdint>
#include <vector>

class GuiAppContainer;

// One row of the start-up table. Screens that a later change brings enter their row here.
struct GuiScreenRow
{
    // The row number; rows run in this order, the modes cut the walk at rows 2 and 27.
    std::int32_t row = 0;
    // The screen's accessor (makes the screen).
    GuiAppContainer* (*access)() = nullptr;
    // Init(true): loaded on the first Show; Init(false): loaded at start-up.
    bool deferred = true;
    // Where a failed Init is reported: the console log, else the debug log.
    bool consoleLog = false;
    const wchar_t* failureMessage = L"";
};

// The rows of the screens that exist, in row order.
const std::vector<GuiScreenRow>& GuiScreenRows();

// Nothing for the start state "dseditor"; without the game icons ("Init game icons failed!")
// nothing either; in location-service mode the notice screen only, in client mode rows 1 to 27;
// otherwise every row and the modal background "modalback", which the GUI manager then owns.
// A screen whose Init fails is logged with its row's message and the walk goes on.
void InitGuiScreens();
// Hides the screens that belong to a state, in their fixed order (making those that do not
// exist yet without initialising them).
void HideAllGuiScreens();
