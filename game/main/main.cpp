// Linux entry: prepares the platform layers, then runs the program entry with the game.
#include "base/Application/EngineInputDeviceSystem.h"
#include "base/Application/Entry.h"
#include "game/shell/Game.h"
#include "platform/win32/MessageQueue.h"

int main(int, char**)
{
    win32::InstallTerminationHandler();
    SetInputDeviceSystemFactory(&CreateEngineInputDeviceSystem);
    return WinMain(nullptr, nullptr, nullptr, 0, &CreateGame);
}
