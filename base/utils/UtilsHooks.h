#pragma once
// What the utilities need of the modules above them: the language tables translate log texts,
// the cell partition answers which cell a ground position lies in. The program installs all of
// it in one call before its entry (game/main); an entry left empty does nothing. The entries are
// reached through TranslateLogText (ErrorImpl.h) and CellIndexAt (GeometryHelpers.h).
#include "platform/win32/HookTable.h"
#include <cstdint>
#include <string>

struct UtilsHooks : HookTable<UtilsHooks>
{
    // Replaces a debug or error log text by its translation; false leaves the text as it is.
    bool (*translateLogText)(std::wstring& text) = nullptr;
    // The cell index of a ground position, -1 outside the grid; empty: every position is outside.
    std::int32_t (*cellIndexAt)(float x, float y) = nullptr;
};
