#pragma once
// The game's screens as the player meets them, without a display: the bundled layouts and
// pictures of the staged run folder, the Direct3D GUI renderer on a headless device of the
// game's smallest resolution, a main window under SDL's offscreen driver whose procedure feeds the
// event system, and the GUI manager listening there. Input goes in as SDL events, so it takes the
// program's own road (event hub, window messages, window procedure, event system, manager,
// component); time goes on in event-system ticks of 0.02 s; screenshots are the back buffer read
// back and are compared with the pictures in tests/screens/reference (README.md says how they
// are made again). Tests skip where the machine has no OpenGL 3.3 context.
#include "MinimalApplication.h"
#include "TempFolder.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testsupport
{
class TemporaryHome;
}

namespace gui
{
class Component;
}

// A screenshot: X8R8G8B8 words, row by row.
struct Screenshot
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(std::int32_t x, std::int32_t y) const { return pixels[std::size_t(y) * width + x]; }
};

class ScreenHarness : public ::testing::Test
{
protected:
    static constexpr std::int32_t kWidth = 800;
    static constexpr std::int32_t kHeight = 600;
    // The largest difference of one channel that still matches the reference.
    static constexpr int kChannelTolerance = 8;

    ScreenHarness();
    ~ScreenHarness() override;
    void SetUp() override;
    void TearDown() override;
    // Stops the harness a suite kept running (see KeptForTheSuite); a fixture that hides it calls
    // it after its own end.
    static void TearDownTestSuite();

    // True when the suite's tests share one start: the first test starts the harness, the others
    // find it running as the test before left it, and the suite's end stops it. For fixtures whose
    // own start costs more than a test (a whole park).
    virtual bool KeptForTheSuite() const { return false; }

    // Input through SDL. The pointer moves before every button event, as a real mouse does.
    void MoveMouse(std::int32_t x, std::int32_t y);
    void PressMouse(std::int32_t x, std::int32_t y);
    void ReleaseMouse(std::int32_t x, std::int32_t y);
    // Press and release with no tick between them.
    void Click(std::int32_t x, std::int32_t y);
    // Two clicks, the second one counted as the double click, as SDL reports them.
    void DoubleClick(std::int32_t x, std::int32_t y);
    // The centre of a component on the screen.
    void ClickOn(const gui::Component* component);
    void DoubleClickOn(const gui::Component* component);
    void PressOn(const gui::Component* component);
    void ReleaseOn(const gui::Component* component);
    void PressKey(SDL_Keycode key, SDL_Scancode scancode);
    void ReleaseKey(SDL_Keycode key, SDL_Scancode scancode);
    // A key pressed and released.
    void TapKey(SDL_Keycode key, SDL_Scancode scancode);
    // Typed text as a keyboard's text input gives it (one event per character).
    void TypeText(const std::string& utf8);

    // Takes SDL's pending events through the window procedure into the event system, and delivers
    // them (without a tick).
    void Pump();
    // Lets `count` ticks pass, one event-system update each.
    void Tick(int count = 1);

    // The GUI drawn on black, read back.
    Screenshot TakeScreenshot();
    // Compares with reference/<name>.png; with MENAGERIE_UPDATE_SCREENSHOTS=1 in the environment it
    // writes the reference instead. A mismatch keeps the screenshot in the build folder and says
    // where.
    ::testing::AssertionResult MatchesReference(const Screenshot& shot, const std::string& name);

    // The staged run folder and its parts in the program's path form ("Z:\...").
    static std::wstring RunFolder(const std::string& relative = std::string());

    // A private folder for layouts and pictures a test adds: its "menu" is searched for layouts
    // after the bundled ones, its "cast" for pictures after the bundled ones.
    testsupport::TempFolder& Extra() { return *m_extra; }

    std::unique_ptr<MinimalApplication> application;

private:
    void PushButton(std::uint32_t type, std::int32_t x, std::int32_t y, std::uint8_t clicks = 1);
    void PushKey(std::uint32_t type, SDL_Keycode key, SDL_Scancode scancode);
    static void Centre(const gui::Component* component, std::int32_t& x, std::int32_t& y);

    struct Devices;
    struct Kept;
    static std::unique_ptr<Kept> s_kept;
    static void Stop(std::unique_ptr<Devices>& devices, std::unique_ptr<MinimalApplication>& application);
    std::unique_ptr<Devices> m_devices;
    std::unique_ptr<testsupport::TempFolder> m_extra;
    std::unique_ptr<testsupport::TemporaryHome> m_home;
    float m_time = 0.0f;
};

// Reads and writes the reference pictures (PNG, opaque).
bool ReadScreenshot(const std::string& path, Screenshot& shot, std::string& error);
bool WriteScreenshot(const std::string& path, const Screenshot& shot, std::string& error);
// The pixels whose channels differ from the reference's by more than the tolerance.
std::size_t CountDifferentPixels(const Screenshot& shot, const Screenshot& reference, int tolerance);
