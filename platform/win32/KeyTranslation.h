#pragma once
// Keys from SDL to the program's terms: Windows virtual-key codes for window messages, and the
// set-1 scan codes that key messages and DirectInput carry (0x80 marks an extended key).
#include "platform/win32/Win32Types.h"

#include <SDL_keycode.h>
#include <SDL_scancode.h>

namespace win32
{
// The virtual-key code of a key, 0 when Windows has none. The keypad follows NumLock
// (digits without it are the navigation keys), as Windows reports them.
int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers);

// The DirectInput scan code of a key (0x80 set for the extended keys), 0 when none.
int ScanCodeFromSdl(SDL_Scancode scancode);

// The lParam of a key message: repeat count 1, scan code, extended flag, Alt context, previous
// state (set for an auto-repeat) and transition (set for a release).
LPARAM KeyMessageLParam(int scanCode, bool altDown, bool repeat, bool release);

// The character a key makes by itself when the host gives no text for it: Backspace, Tab,
// Enter, Escape and the Ctrl combinations of letters and brackets. 0 for none.
wchar_t ControlCharacter(int virtualKey, bool ctrlDown, bool altDown);
} // namespace win32
