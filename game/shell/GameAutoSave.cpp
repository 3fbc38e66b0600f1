#include "game/shell/Game.h"

#include "game/services/LoadSaveImpl.h"

namespace
{
constexpr const wchar_t* kAutoSaveFileName = L"autosave.sav";
// What the load-save system keeps while the autosave is off.
constexpr std::uint32_t kIdleAutoSaveMinutes = 600;
} // namespace

void Game::SetAutoSave(std::uint32_t minutes)
{
    if (minutes == 0)
    {
        LOADSAVE()->SetAutoSave(kAutoSaveFileName, false, kIdleAutoSaveMinutes, L".");
        return;
    }
    LOADSAVE()->SetAutoSave(kAutoSaveFileName, true, minutes, GetUserSaveFolder());
}
