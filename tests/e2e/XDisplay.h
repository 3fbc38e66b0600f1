#pragma once
// Whole-program tests under a virtual X display (xvfb-run): running a test again inside a fresh
// display, finding the program's window, closing it as a window manager does, typing into it
// through the XTEST extension, and capturing it with ImageMagick. The X libraries are loaded at
// run time, so the test program needs none of them to build or to skip.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace e2e
{
// Why tests under a virtual display cannot run here (xvfb-run, Xvfb or libX11 missing); empty when
// they can.
std::string XvfbMissing();

// Whether this process is the copy that runs inside the display.
bool InsideXvfb();

struct XvfbRunResult
{
    bool exited = false;
    int exitCode = -1;
    std::string output;
};

// Runs this test program again, filtered to `testName`, inside a fresh 1280x1024 display.
XvfbRunResult RunSelfInsideXvfb(const std::string& testName);
// Whether the run inside the display ended with its one test passed (its output on failure).
::testing::AssertionResult PassedInsideXvfb(const XvfbRunResult& run);
// The body of a test under a virtual display: inside the display `inside` runs; outside it, the
// test runs itself again inside a fresh display and expects that run to pass (and skips where no
// display can be made, or where the run inside skipped). The inner run's output is printed.
void RunUnderXvfb(const std::string& testName, const std::function<void()>& inside);

// A connection to the display named by DISPLAY.
class XDisplay
{
public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // False when libX11 could not be loaded or the display not opened.
    bool Open();
    // Also false without the XTEST extension's library.
    bool CanType() const;

    // The first window below the root (depth first) that carries a title; 0 when none does.
    unsigned long FindTitledWindow(std::string& title);
    // The same, asked again until one shows or the timeout passes.
    unsigned long WaitForTitledWindow(std::string& title, std::chrono::milliseconds timeout);
    // The close request a window manager sends (WM_DELETE_WINDOW).
    void SendCloseRequest(unsigned long window);
    // Key presses and releases, one key per X key symbol name ("Return", "r", ...), sent to the
    // window after it was given the input focus.
    void TapKeys(unsigned long window, const std::initializer_list<const char*>& keys);
    // Each character of a lower-case name and digits as a key.
    void TypeText(unsigned long window, const std::string& text);
    // The pointer moved to the point of the window (its pixels) and the left button clicked there.
    void Click(unsigned long window, int x, int y);
    // The key (an X key symbol name) held down for the time, then let go.
    void HoldKey(unsigned long window, const char* key, std::chrono::milliseconds time);
    // Notches of the mouse wheel over the point of the window, each its press and release of
    // button 4 (away from the user) or 5 (towards the user), a pause after each.
    void Wheel(unsigned long window, int x, int y, bool away, int notches, std::chrono::milliseconds pause);

private:
    struct Library;
    std::unique_ptr<Library> m_x;
};

// The window's picture as a PNG file (ImageMagick's import); false when it could not be taken.
bool CaptureWindow(unsigned long window, const std::filesystem::path& png);
// How many pixels of two pictures of one size differ by more than `fuzzPercent` of the colour
// range (ImageMagick's compare, absolute error count); -1 when they cannot be compared.
long DifferingPixels(const std::filesystem::path& a, const std::filesystem::path& b, int fuzzPercent);

// Pictures of the window until two in a row agree within the fuzz (ImageMagick), so that what it
// shows is drawn and still; up to `movingPixels` may differ, for a park whose visitors walk.
::testing::AssertionResult CaptureStill(unsigned long window, const std::filesystem::path& png, int fuzzPercent,
                                        long movingPixels = 0);

// A picture's pixels as red, green, blue bytes, row by row (ImageMagick's convert).
struct RgbPicture
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    // The pixel's three channels; false outside the picture.
    bool At(int x, int y, unsigned char (&out)[3]) const;
    // The share of the 9 x 9 square around the point whose pixels pass the test (pixels outside
    // the picture left out; 0 when none is inside).
    double ShareAround(int cx, int cy, const std::function<bool(const unsigned char (&)[3])>& test) const;
};
// False when the picture cannot be read.
bool ReadRgbPicture(const std::filesystem::path& png, RgbPicture& picture);
} // namespace e2e
