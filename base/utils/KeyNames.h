#pragma once
// The names of keyboard keys and mouse buttons used in data files and editor tools ("space",
// "f1", "mousel") and their key codes (Windows virtual-key codes; 256-258 for the mouse buttons).
#include <cstdint>
#include <string>

// out = the code's name, or empty for a code without one.
void GetKeyboardKeyName(std::wstring& out, const std::int32_t& code);
// Lower-cases name in place and returns its code; 0 for "none" and for unknown names.
std::int32_t GetKeyboardKeyCode(std::wstring& name);
