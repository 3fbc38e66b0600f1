/*
 * Checks the pure conversions from SDL keys to Windows key data, with no window or message queue
 * involved. They cover virtual key numbers, scan codes, the packed lParam of key messages and the
 * characters made by control keys. The expected values are the numbers Windows programs compare
 * against, so they are fixed by that platform.
 */
#include "platform/win32/KeyTranslation.h"

#include <gtest/gtest.h>

namespace
{
struct KeyCase
{
    SDL_Keycode key;
    SDL_Scancode scancode;
    Uint16 modifiers;
    int virtualKey;
};

TEST(KeyTranslation, VirtualKeysFollowWindowsNumbering)
{
    // Letters and digits use their ASCII codes, and Shift does not change them. Left and right
    // Shift share one number. On the keypad the result depends on NumLock: key 1 is 0x61 with it
    // and End (0x23) without. An unknown key gives 0.
    const KeyCase cases[] = {
        {SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 'A'},
        {SDLK_q, SDL_SCANCODE_A, KMOD_NONE, 'Q'}, // layouts move letters: the keycode decides
        {SDLK_7, SDL_SCANCODE_7, KMOD_SHIFT, '7'},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, 16},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, 16},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, 17},
        {SDLK_RALT, SDL_SCANCODE_RALT, KMOD_RALT, 18},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, 27},
        {SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_NONE, 19},
        {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, 44},
        {SDLK_F5, SDL_SCANCODE_F5, KMOD_NONE, 116},
        {SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, 123},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, 37},
        {SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_NONE, 0xBC},
        // Keypad with NumLock: digits and operators.
        {SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NUM, 0x61},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, KMOD_NUM, 0x60},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NUM, 0x6E},
        // Without NumLock: the navigation keys printed on the same caps.
        {SDLK_KP_1, SDL_SCANCODE_KP_1, KMOD_NONE, 0x23},
        {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NONE, 0x26},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, 0x0C},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, 0x2E},
        // The replay keys: numeric plus and minus whatever NumLock says.
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NONE, 107},
        {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, KMOD_NUM, 109},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, 13},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, KMOD_NONE, 0},
    };
    for (const KeyCase& c : cases)
    {
        EXPECT_EQ(win32::VirtualKeyFromSdl(c.key, c.scancode, c.modifiers), c.virtualKey)
            << "scancode " << static_cast<int>(c.scancode) << " mod " << c.modifiers;
    }
}

// An extended key has 0x80 added to its scan code: right Ctrl is 0x1D + 0x80 = 0x9D.
TEST(KeyTranslation, ScanCodesMarkExtendedKeys)
{
    EXPECT_EQ(win32::ScanCodeFromSdl(SDL_SCANCODE_ESCAPE), 0x01);
    EXPECT_EQ(win32::ScanCodeFromSdl(SDL_SCANCODE_LSHIFT), 0x2A);
    EXPECT_EQ(win32::ScanCodeFromSdl(SDL_SCANCODE_RCTRL), 0x9D);
    EXPECT_EQ(win32::ScanCodeFromSdl(SDL_SCANCODE_RALT), 0xB8);
    EXPECT_EQ(win32::ScanCodeFromSdl(SDL_SCANCODE_NONUSBACKSLASH), 0x56);
    EXPECT_EQ(win32::ScanCodeFromSdl(SDL_SCANCODE_UNKNOWN), 0);

    // A release sets bit 31, so the value is cut to 32 unsigned bits to compare without a sign.
    const auto bits = [](LPARAM value) { return static_cast<std::uint32_t>(value); };
    // The low word is the repeat count of 1 and the scan code sits in bits 16 to 23. A repeat adds
    // bit 30, a release bits 30 and 31, and Alt bit 29. For 0x9D the 0x80 moves to bit 24, which
    // leaves 0x1D as the code.
    EXPECT_EQ(bits(win32::KeyMessageLParam(0x1E, false, false, false)), 0x001E0001u);
    EXPECT_EQ(bits(win32::KeyMessageLParam(0x1E, false, true, false)), 0x401E0001u);  // auto-repeat
    EXPECT_EQ(bits(win32::KeyMessageLParam(0x1E, false, false, true)), 0xC01E0001u);  // release
    EXPECT_EQ(bits(win32::KeyMessageLParam(0x9D, false, false, false)), 0x011D0001u); // extended
    EXPECT_EQ(bits(win32::KeyMessageLParam(0x38, true, false, false)), 0x20380001u);  // Alt context
}

TEST(KeyTranslation, ControlCharactersAsWindowsMakesThem)
{
    EXPECT_EQ(win32::ControlCharacter(0x08, false, false), L'\b');
    EXPECT_EQ(win32::ControlCharacter(0x09, false, false), L'\t');
    EXPECT_EQ(win32::ControlCharacter(0x0D, false, false), L'\r');
    EXPECT_EQ(win32::ControlCharacter(0x1B, false, false), 27);
    // Ctrl with a letter gives its place in the alphabet: 'A' is 65 - 64 = 1 and 'Z' is 90 - 64 =
    // 26.
    EXPECT_EQ(win32::ControlCharacter('A', true, false), 1);
    EXPECT_EQ(win32::ControlCharacter('Z', true, false), 26);
    // 0xDB is the [ key on a US keyboard, and Ctrl with it gives Escape.
    EXPECT_EQ(win32::ControlCharacter(0xDB, true, false), 27);
    EXPECT_EQ(win32::ControlCharacter('A', false, false), 0); // letters come from the layout's text
    EXPECT_EQ(win32::ControlCharacter('A', true, true), 0);   // Ctrl+Alt is AltGr
}
} // namespace
