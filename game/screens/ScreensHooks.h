#pragma once
// Calls of the screens into game modules above them, installed once at start-up (game/main).
// An empty entry answers as a game without that system would: no notice style is known.
#include "platform/win32/HookTable.h"

#include <array>
#include <cstdint>
#include <string>

// How a notice is shown: its text's font and colour and how long it stays.
struct GuiNoticeStyle
{
    std::wstring fontName = L"Arial";
    std::int32_t fontSize = 14;
    // Red, green, blue, alpha as written; the notice screen clamps them.
    std::array<float, 4> color{1.0f, 1.0f, 1.0f, 1.0f};
    // Seconds; 0 or less keeps the notice until it is clicked away.
    float displayTime = -1.0f;
};

struct ScreensHooks : HookTable<ScreensHooks>
{
    // The notice system's definition of a notice name (exact match); false when it has none.
    bool (*findNotice)(const std::string& name, GuiNoticeStyle& style) = nullptr;
    // The build system leaves the tool the player holds (its preview object leaves the game).
    void (*stopBuildTool)() = nullptr;
    // SetLocationState: the state asked for with that location (empty: the state only).
    void (*requestLocationState)(const std::wstring& location, const std::string& state) = nullptr;
};

// Empty entry: false, the style untouched.
bool FindNoticeStyle(const std::string& name, GuiNoticeStyle& style);
