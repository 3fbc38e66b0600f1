#pragma once
// The credits the player sees on leaving the game: title and name blocks of the language's
// credits file fade in and out in the middle of the screen as an endless loop, and the first
// release of a mouse button or a key ends the program. Without a credits file the program ends at
// once.
#include "game/screens/CreditsText.h"
#include "game/screens/GuiScreen.h"

#include <string>
#include <vector>

namespace gui
{
class Countdown;
class Picture;
} // namespace gui

class GuiCredits : public GuiScreen<GuiCredits>
{
public:
    GuiCredits();
    ~GuiCredits() override;

    // The six timing and position keys, each only when the configuration has it (nothing is
    // added to it).
    bool ReadCustomConfig(const DataObjectRef& config) override;
    // Fails without the picture "creditsbackscreen".
    bool OnInit() override;
    // Loads the credits file and starts both sequences, hides the main menu and shows.
    void OnShow() override;

    // Set by the main-menu state before the credits are needed.
    void SetBackgroundVisible(bool flag);
    bool IsBackgroundVisible() const { return m_backgroundVisible; }

    // Releases leave the credits (not consumed); presses, double clicks and repeats do nothing.
    bool MouseReleaseL(std::int32_t x, std::int32_t y, bool handled) override;
    bool MouseReleaseM(std::int32_t x, std::int32_t y, bool handled) override;
    bool MouseReleaseR(std::int32_t x, std::int32_t y, bool handled) override;
    bool KeyRelease(std::uint16_t key, bool handled) override;
    bool MousePressL(std::int32_t x, std::int32_t y, bool handled) override;
    bool MousePressR(std::int32_t x, std::int32_t y, bool handled) override;
    bool MouseDoubleClickL(std::int32_t x, std::int32_t y, bool handled) override;
    bool MouseDoubleClickR(std::int32_t x, std::int32_t y, bool handled) override;
    bool KeyPressChar(std::uint16_t character, bool handled) override;
    bool KeyPress(std::uint16_t key, bool handled) override;
    bool KeyRepeat(std::uint16_t key, bool handled) override;

    // The first non-empty credits text of the current language in the language folders.
    static std::wstring FindCreditsText();

    gui::Countdown* GetTitleSequence() const { return m_titles; }
    gui::Countdown* GetNameSequence() const { return m_names; }
    gui::Picture* GetBackground() const { return m_background; }

    // Seconds.
    float openingTime = 0.5f;
    float displayingTime = 0.5f;
    float closingTime = 0.5f;
    float waitingTime = 0.5f;
    // Fractions of the screen height: the tops of the title and of the names.
    float titleHeightOffset = 0.35f;
    float nameHeightOffset = 0.45f;

private:
    void Leave();

    gui::Countdown* m_titles = nullptr;
    gui::Countdown* m_names = nullptr;
    gui::Picture* m_background = nullptr;
    bool m_backgroundVisible = false;
};

GuiCredits* GUICREDITS();
