// Linux entry: prepares the platform layers, then runs the program entry with the game.
#include "base/Application/EngineInputDeviceSystem.h"
#include "base/Application/Entry.h"
#include "engine/libraries/EngineLibraries.h"
#include "game/shell/Game.h"
#include "platform/d3d9/D3D9.h"
#include "platform/pathfinding/PathFindingModule.h"
#include "platform/win32/MessageQueue.h"

int main(int, char**)
{
    win32::InstallTerminationHandler();
    // Libraries the program loads by name are linked in and registered with the module table.
    RegisterD3D9Module();
    RegisterPathFindingModule();
    // The engine libraries start with the application, in this order.
    RegisterEngineLibraries();
    SetInputDeviceSystemFactory(&CreateEngineInputDeviceSystem);
    return WinMain(nullptr, nullptr, nullptr, 0, &CreateGame);
}
