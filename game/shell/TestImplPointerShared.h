#pragma once
// What the park's pointer actions ask of the running game; internal to game/shell.
#include <cstdint>
#include <functional>

class Game;

// The object id under a client pixel. The renderer's colour picker by default; tests put in
// their own (there is no renderer in them). Called only after the frame's render thread ended.
struct TestImplPicking
{
    static std::function<std::uint32_t(std::int32_t x, std::int32_t y)> frontObject;
};

namespace testimplpointer
{
// The running game, null when the application is no Game.
Game* RunningGame();
// The game's start finished (every pointer action but a few waits for it).
bool IsGameReady();
bool IsEditorDialogShown();
// A catalogue entry or tool is chosen in the build system.
bool IsToolSelected();
// The object under the mouse: waits for the frame's render thread first, since colour picking
// reads what it drew. 0 when nothing is there.
std::uint32_t PickUnderMouse();
// Whether the application runs as a network client.
bool IsClientMode();
} // namespace testimplpointer
