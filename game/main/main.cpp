// Linux entry: prepares the platform layers, then runs the program entry with the game.
#include "base/Application/Entry.h"
#include "game/shell/Game.h"
#include "platform/win32/MessageQueue.h"

int main(int, char**)
{
    win32::InstallTerminationHandler();
    return WinMain(nullptr, nullptr, nullptr, 0, &CreateGame);
}
