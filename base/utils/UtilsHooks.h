#pragma once
// What the utilities need of the modules above them: the language tables translate log texts,
// the cell partition answers which cell a ground position lies in. The program installs all of
// it in one call before its entry (game/main); an entry left empty does nothing.
#include <cstdint>
#include <string>

struct UtilsHooks
{
    // Replaces a debug or error log text by its translation; false leaves the text as it is.
    bool (*translateLogText)(std::wstring& text) = nullptr;
    // The cell index of a ground position, -1 outside the grid; empty: every position is outside.
    std::int32_t (*cellIndexAt)(float x, float y) = nullptr;
};

// Replaces every hook at once; UtilsHooks{} brings back the empty entries.
void InstallUtilsHooks(const UtilsHooks& hooks);
const UtilsHooks& GetUtilsHooks();
