/*
 * Turns SDL keys into the numbers that Windows key messages carry, by lookups that keep no state.
 * A virtual key is sought in three stages: the keypad with NumLock, then the layout's keycode for
 * letters and digits, then the key's position. The scan code comes from the position alone, and
 * its 0x80 bit turns into the extended flag when the lParam is packed. Control characters are
 * worked out from the finished virtual key, not from SDL's codes.
 */
#include "platform/win32/KeyTranslation.h"

#include "platform/win32/WindowApi.h"

namespace
{
// Answers -1 rather than 0 for a key it does not list, which tells the caller to go on to the
// other stages. Keypad equals and comma are not listed, so they end with virtual key 0 although
// they do have scan codes.
int KeypadKey(SDL_Scancode scancode, bool numLock)
{
    // With NumLock the digits, without it the navigation keys that share the keycaps.
    switch (scancode)
    {
    case SDL_SCANCODE_KP_0:
        return numLock ? VK_NUMPAD0 + 0 : VK_INSERT;
    case SDL_SCANCODE_KP_1:
        return numLock ? VK_NUMPAD0 + 1 : VK_END;
    case SDL_SCANCODE_KP_2:
        return numLock ? VK_NUMPAD0 + 2 : VK_DOWN;
    case SDL_SCANCODE_KP_3:
        return numLock ? VK_NUMPAD0 + 3 : VK_NEXT;
    case SDL_SCANCODE_KP_4:
        return numLock ? VK_NUMPAD0 + 4 : VK_LEFT;
    case SDL_SCANCODE_KP_5:
        return numLock ? VK_NUMPAD0 + 5 : VK_CLEAR;
    case SDL_SCANCODE_KP_6:
        return numLock ? VK_NUMPAD0 + 6 : VK_RIGHT;
    case SDL_SCANCODE_KP_7:
        return numLock ? VK_NUMPAD0 + 7 : VK_HOME;
    case SDL_SCANCODE_KP_8:
        return numLock ? VK_NUMPAD0 + 8 : VK_UP;
    case SDL_SCANCODE_KP_9:
        return numLock ? VK_NUMPAD0 + 9 : VK_PRIOR;
    case SDL_SCANCODE_KP_PERIOD:
        return numLock ? VK_DECIMAL : VK_DELETE;
    // The operators and Enter have no second meaning, so NumLock is ignored from here on.
    case SDL_SCANCODE_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDL_SCANCODE_KP_PLUS:
        return VK_ADD;
    case SDL_SCANCODE_KP_MINUS:
        return VK_SUBTRACT;
    case SDL_SCANCODE_KP_DIVIDE:
        return VK_DIVIDE;
    // Same virtual key as the main Enter; only the scan code (0x9C against 0x1C) tells the two
    // apart.
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    default:
        return -1;
    }
}

// Names a key by where it sits, using the US layout's meaning of each position. Keypad digits and
// operators are missing here because KeypadKey has already dealt with them; 0 means no virtual
// key.
int KeyFromScancode(SDL_Scancode scancode)
{
    // SDL numbers the letters without gaps, so the offset carries over: SDL_SCANCODE_C is 2 past A
    // and gives 'A' + 2 = 'C'.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    {
        return 'A' + (scancode - SDL_SCANCODE_A);
    }
    // SDL puts 0 after 9, while in ASCII it comes before 1, so 0 cannot join this range and has
    // its own case below.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    {
        return '1' + (scancode - SDL_SCANCODE_1);
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
    {
        return VK_F1 + (scancode - SDL_SCANCODE_F1);
    }
    // F13 to F24 are a separate run in SDL's numbering; one range from F1 to F24 would swallow
    // Print Screen, the arrows and the keypad lying between.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
    {
        return VK_F13 + (scancode - SDL_SCANCODE_F13);
    }
    switch (scancode)
    {
    case SDL_SCANCODE_0:
        return '0';
    case SDL_SCANCODE_RETURN:
        return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
        return VK_BACK;
    case SDL_SCANCODE_TAB:
        return VK_TAB;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    case SDL_SCANCODE_MINUS:
        return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS:
        return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET:
        return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET:
        return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH:
        return VK_OEM_5;
    // The extra key of ISO keyboards counts as the backslash key, just as both share scan code
    // 0x2B.
    case SDL_SCANCODE_NONUSHASH:
        return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON:
        return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE:
        return VK_OEM_7;
    case SDL_SCANCODE_GRAVE:
        return VK_OEM_3;
    case SDL_SCANCODE_COMMA:
        return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD:
        return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH:
        return VK_OEM_2;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return VK_OEM_102;
    case SDL_SCANCODE_CAPSLOCK:
        return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN:
        return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK:
        return VK_SCROLL;
    case SDL_SCANCODE_PAUSE:
        return VK_PAUSE;
    case SDL_SCANCODE_INSERT:
        return VK_INSERT;
    case SDL_SCANCODE_HOME:
        return VK_HOME;
    case SDL_SCANCODE_PAGEUP:
        return VK_PRIOR;
    case SDL_SCANCODE_DELETE:
        return VK_DELETE;
    case SDL_SCANCODE_END:
        return VK_END;
    case SDL_SCANCODE_PAGEDOWN:
        return VK_NEXT;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDL_SCANCODE_APPLICATION:
        return VK_APPS;
    // Left and right collapse into the generic code, as in Windows key messages. The side survives
    // in the scan code: 0x1D and 0x9D for Ctrl, 0x2A and 0x36 for Shift.
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return VK_CONTROL;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return VK_SHIFT;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return VK_MENU;
    case SDL_SCANCODE_LGUI:
        return VK_LWIN;
    case SDL_SCANCODE_RGUI:
        return VK_RWIN;
    default:
        return 0;
    }
}
} // namespace

namespace win32
{
// Mixes layout and position on purpose: on a French layout the key in the US Q position has
// keycode SDLK_a and gives 'A', while ScanCodeFromSdl still answers 0x10 for it.
int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers)
{
    // The keypad must be tried first, since KeyFromScancode would answer 0 for its digits and
    // operators.
    const int keypad = KeypadKey(scancode, (modifiers & KMOD_NUM) != 0);
    if (keypad >= 0)
    {
        return keypad;
    }
    // Letters and digits follow the layout, as Windows' virtual keys do; everything else
    // (and letters of layouts without Latin keycodes) goes by the key's position.
    if (key >= SDLK_a && key <= SDLK_z)
    {
        // SDL's letter keycodes are lower-case ASCII and virtual keys are upper-case: SDLK_c (99)
        // becomes 67, 'C'.
        return 'A' + (key - SDLK_a);
    }
    // A number-row key whose keycode is a symbol, such as SDLK_AMPERSAND on the 1 key, misses this
    // range and gets its digit from its position below.
    if (key >= SDLK_0 && key <= SDLK_9)
    {
        return '0' + (key - SDLK_0);
    }
    return KeyFromScancode(scancode);
}

// Searches the table from the top. A key without an entry gives 0, even if it has a virtual key:
// F16 is one such.
int ScanCodeFromSdl(SDL_Scancode scancode)
{
    // Some keys share their low seven bits and differ only in 0x80, so that bit must not be lost:
    // keypad 7 is 0x47 and Home 0xC7, NumLock 0x45 and Pause 0xC5.
    static const struct
    {
        SDL_Scancode sdl;
        int dik;
    } kTable[] = {
        {SDL_SCANCODE_ESCAPE, 0x01},
        {SDL_SCANCODE_1, 0x02},
        {SDL_SCANCODE_2, 0x03},
        {SDL_SCANCODE_3, 0x04},
        {SDL_SCANCODE_4, 0x05},
        {SDL_SCANCODE_5, 0x06},
        {SDL_SCANCODE_6, 0x07},
        {SDL_SCANCODE_7, 0x08},
        {SDL_SCANCODE_8, 0x09},
        {SDL_SCANCODE_9, 0x0A},
        {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_MINUS, 0x0C},
        {SDL_SCANCODE_EQUALS, 0x0D},
        {SDL_SCANCODE_BACKSPACE, 0x0E},
        {SDL_SCANCODE_TAB, 0x0F},
        {SDL_SCANCODE_Q, 0x10},
        {SDL_SCANCODE_W, 0x11},
        {SDL_SCANCODE_E, 0x12},
        {SDL_SCANCODE_R, 0x13},
        {SDL_SCANCODE_T, 0x14},
        {SDL_SCANCODE_Y, 0x15},
        {SDL_SCANCODE_U, 0x16},
        {SDL_SCANCODE_I, 0x17},
        {SDL_SCANCODE_O, 0x18},
        {SDL_SCANCODE_P, 0x19},
        {SDL_SCANCODE_LEFTBRACKET, 0x1A},
        {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
        {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_S, 0x1F},
        {SDL_SCANCODE_D, 0x20},
        {SDL_SCANCODE_F, 0x21},
        {SDL_SCANCODE_G, 0x22},
        {SDL_SCANCODE_H, 0x23},
        {SDL_SCANCODE_J, 0x24},
        {SDL_SCANCODE_K, 0x25},
        {SDL_SCANCODE_L, 0x26},
        {SDL_SCANCODE_SEMICOLON, 0x27},
        {SDL_SCANCODE_APOSTROPHE, 0x28},
        {SDL_SCANCODE_GRAVE, 0x29},
        {SDL_SCANCODE_LSHIFT, 0x2A},
        {SDL_SCANCODE_BACKSLASH, 0x2B},
        {SDL_SCANCODE_NONUSHASH, 0x2B},
        {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_X, 0x2D},
        {SDL_SCANCODE_C, 0x2E},
        {SDL_SCANCODE_V, 0x2F},
        {SDL_SCANCODE_B, 0x30},
        {SDL_SCANCODE_N, 0x31},
        {SDL_SCANCODE_M, 0x32},
        {SDL_SCANCODE_COMMA, 0x33},
        {SDL_SCANCODE_PERIOD, 0x34},
        {SDL_SCANCODE_SLASH, 0x35},
        {SDL_SCANCODE_RSHIFT, 0x36},
        {SDL_SCANCODE_KP_MULTIPLY, 0x37},
        {SDL_SCANCODE_LALT, 0x38},
        {SDL_SCANCODE_SPACE, 0x39},
        {SDL_SCANCODE_CAPSLOCK, 0x3A},
        {SDL_SCANCODE_F1, 0x3B},
        {SDL_SCANCODE_F2, 0x3C},
        {SDL_SCANCODE_F3, 0x3D},
        {SDL_SCANCODE_F4, 0x3E},
        {SDL_SCANCODE_F5, 0x3F},
        {SDL_SCANCODE_F6, 0x40},
        {SDL_SCANCODE_F7, 0x41},
        {SDL_SCANCODE_F8, 0x42},
        {SDL_SCANCODE_F9, 0x43},
        {SDL_SCANCODE_F10, 0x44},
        {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
        {SDL_SCANCODE_SCROLLLOCK, 0x46},
        {SDL_SCANCODE_KP_7, 0x47},
        {SDL_SCANCODE_KP_8, 0x48},
        {SDL_SCANCODE_KP_9, 0x49},
        {SDL_SCANCODE_KP_MINUS, 0x4A},
        {SDL_SCANCODE_KP_4, 0x4B},
        {SDL_SCANCODE_KP_5, 0x4C},
        {SDL_SCANCODE_KP_6, 0x4D},
        {SDL_SCANCODE_KP_PLUS, 0x4E},
        {SDL_SCANCODE_KP_1, 0x4F},
        {SDL_SCANCODE_KP_2, 0x50},
        {SDL_SCANCODE_KP_3, 0x51},
        {SDL_SCANCODE_KP_0, 0x52},
        {SDL_SCANCODE_KP_PERIOD, 0x53},
        {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
        {SDL_SCANCODE_F11, 0x57},
        {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_F13, 0x64},
        {SDL_SCANCODE_F14, 0x65},
        {SDL_SCANCODE_F15, 0x66},
        {SDL_SCANCODE_KP_EQUALS, 0x8D},
        {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_KP_COMMA, 0xB3},
        {SDL_SCANCODE_KP_DIVIDE, 0xB5},
        {SDL_SCANCODE_PRINTSCREEN, 0xB7},
        {SDL_SCANCODE_RALT, 0xB8},
        {SDL_SCANCODE_PAUSE, 0xC5},
        {SDL_SCANCODE_HOME, 0xC7},
        {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_PAGEUP, 0xC9},
        {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD},
        {SDL_SCANCODE_END, 0xCF},
        {SDL_SCANCODE_DOWN, 0xD0},
        {SDL_SCANCODE_PAGEDOWN, 0xD1},
        {SDL_SCANCODE_INSERT, 0xD2},
        {SDL_SCANCODE_DELETE, 0xD3},
        {SDL_SCANCODE_LGUI, 0xDB},
        {SDL_SCANCODE_RGUI, 0xDC},
        {SDL_SCANCODE_APPLICATION, 0xDD},
        {SDL_SCANCODE_POWER, 0xDE},
        {SDL_SCANCODE_SLEEP, 0xDF},
    };
    for (const auto& entry : kTable)
    {
        if (entry.sdl == scancode)
        {
            return entry.dik;
        }
    }
    return 0;
}

// Builds the flags as a 16-bit word, then shifts them above the repeat count. Releasing right Ctrl
// (0x9D) gives 0x1D, plus extended 0x100, previous state 0x4000 and release 0x8000, which is
// 0xC11D and so 0xC11D0001 in the low 32 bits.
LPARAM KeyMessageLParam(int scanCode, bool altDown, bool repeat, bool release)
{
    // Bit 0x80 is taken out of the scan code here and goes in as KF_EXTENDED instead.
    std::uint32_t flags = static_cast<std::uint32_t>(scanCode & 0x7F);
    if (scanCode & 0x80)
    {
        flags |= KF_EXTENDED;
    }
    if (altDown)
    {
        flags |= KF_ALTDOWN;
    }
    // A key being released was down before, so a release sets the previous-state bit even without
    // auto-repeat.
    if (repeat || release)
    {
        flags |= KF_REPEAT;
    }
    if (release)
    {
        flags |= KF_UP;
    }
    const std::uint32_t repeatCount = 1u;
    // The release flag lands in bit 31. Going through int32_t makes a release negative, as a
    // 32-bit lParam would be, also where LPARAM is wider.
    return static_cast<LPARAM>(static_cast<std::int32_t>((flags << 16) | repeatCount));
}

// Two steps: the Ctrl combinations first, then the four keys that make a character by themselves.
wchar_t ControlCharacter(int virtualKey, bool ctrlDown, bool altDown)
{
    // Ctrl with Alt is how Windows sees AltGr, so it must not produce control codes: Ctrl+Alt+C
    // gives 0.
    if (ctrlDown && !altDown)
    {
        if (virtualKey >= 'A' && virtualKey <= 'Z')
        {
            // Ctrl+C is 67 - 65 + 1 = 3, and Ctrl+Z is 26.
            return static_cast<wchar_t>(virtualKey - 'A' + 1);
        }
        // The ASCII control codes: Ctrl+[ is Escape, Ctrl+Enter a line feed, Ctrl+Backspace DEL.
        switch (virtualKey)
        {
        case VK_OEM_4:
            return 27;
        case VK_OEM_5:
            return 28;
        case VK_OEM_6:
            return 29;
        case VK_RETURN:
            return 10;
        case VK_BACK:
            return 127;
        // Other keys fall through to the plain cases, so Ctrl+Tab still gives 9 and Ctrl+Escape
        // 27.
        default:
            break;
        }
    }
    switch (virtualKey)
    {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
        // These virtual-key codes equal their ASCII characters: 8, 9, 13 and 27.
        return static_cast<wchar_t>(virtualKey);
    default:
        return 0;
    }
}
} // namespace win32
