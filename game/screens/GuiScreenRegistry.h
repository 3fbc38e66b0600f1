#pragma once
// The screens by layer name. An entry holds the screen that last ran its Init under that name
// and does not own it. Main thread only.
#include <cstdint>
#include <string>

class GuiAppContainer;

// Replaces whatever was stored under the screen's layer name.
void RegisterGuiScreen(GuiAppContainer* screen);
// Removes the entry of the screen's name only when it holds this very screen.
void UnregisterGuiScreen(GuiAppContainer* screen);
// Null when no screen is registered under the name (case-sensitive).
GuiAppContainer* FindGuiScreen(const std::wstring& name);
// Shows or hides the screen registered under the name; false (nothing done) when none is, so
// that a state can name the screens it uses before every one of them exists.
bool ShowGuiScreenByName(const std::wstring& name);
bool HideGuiScreenByName(const std::wstring& name);
// Whether a registered screen that is showing or shown is hit at the point (screen pixels).
bool IsMouseOverGuiScreen(std::int32_t x, std::int32_t y);
