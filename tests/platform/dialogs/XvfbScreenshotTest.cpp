// A dialog under a real X display: its window shows, and a screenshot of the screen taken by
// another program finds the dialog drawn there.
#include "DialogFixture.h"

#include "HostCommands.h"
#include "TempFolder.h"
#include "platform/dialogs/DialogPainting.h"
#include "platform/win32/WindowObject.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace dialogtest;
using testsupport::FindProgram;
using testsupport::RunCommand;

namespace
{
// A binary PPM (P6, 8 bits) as 0xRRGGBB pixels.
bool ReadPpm(const std::filesystem::path& file, int& width, int& height, std::vector<std::uint32_t>& pixels)
{
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maximum = 0;
    // Refuses anything but three bytes per pixel. The limit of 8192 per side bounds the allocation
    // below to about 201 MB, whatever the header claims. On failure `pixels` is left alone, though
    // width and height may already be overwritten.
    if (!(in >> magic >> width >> height >> maximum) || magic != "P6" || maximum != 255 || width <= 0 || height <= 0 ||
        width > 8192 || height > 8192)
    {
        return false;
    }
    // Exactly one whitespace byte separates the header from the pixels. The extraction above
    // leaves it in the stream, and skipping more could swallow pixel bytes that happen to look
    // like whitespace.
    in.get();
    std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * height * 3);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    {
        return false;
    }
    pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i)
    {
        // Red comes first in the file, so the bytes 10 20 30 become 0x102030.
        pixels[i] = (bytes[i * 3] << 16) | (bytes[i * 3 + 1] << 8) | bytes[i * 3 + 2];
    }
    return true;
}

class DialogUnderXvfb : public DialogTest
{
protected:
    void SetUp() override
    {
        if (std::getenv("MENAGERIE_INSIDE_XVFB"))
        {
            // Has to precede the base set-up, because SDL reads this variable when its video part
            // starts. The last argument replaces a value that is already set.
            setenv("SDL_VIDEODRIVER", "x11", 1);
        }
        DialogTest::SetUp();
    }

    // The half of the test that runs in the child process, where a display is certain. It shows a
    // dialog, has ImageMagick photograph the whole screen, and then examines only the part of the
    // picture where the dialog's client area should be.
    void RunInsideDisplay()
    {
        ASSERT_NE(Open(Dialog({Item(L"STATIC", 1, SS_LEFT, 5, 5, 80, 10, L"Gamemode:"),
                               Item(L"LISTBOX", 2, WS_BORDER | WS_VSCROLL, 5, 20, 90, 60),
                               Item(L"BUTTON", 3, BS_DEFPUSHBUTTON, 110, 20, 50, 14, L"Save Location"),
                               Item(TRACKBAR_CLASSW, 4, TBS_NOTICKS, 110, 45, 80, 15)},
                              L"DS Editor")),
                  nullptr);
        for (const wchar_t* kind : {L"camp", L"paddock", L"shop", L"village"})
        {
            SendDlgItemMessageW(dialog, 2, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kind));
        }
        ASSERT_NE(dialog->sdlWindow, nullptr) << "the dialog has a window on the display";
        // A fixed place near the upper left corner keeps the dialog within the 1024 by 768 screen.
        SetWindowPos(dialog, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        dialogs::SetDrawingEnabled(true);
        ShowWindow(dialog, SW_SHOW);
        // Let the display map the window and the pump draw it.
        for (int i = 0; i < 60; ++i)
        {
            // Sixty rounds with 10 ms pauses give the display at least 600 ms, and pumping in each
            // round handles events that arrive late.
            dialogs::driver::Pump();
            SDL_Delay(10);
        }
        testsupport::TempFolder folder;
        const std::filesystem::path shot = folder.Path() / "screen.ppm";
        int status = 0;
        const std::string output =
            RunCommand("/usr/bin/import -window root -depth 8 'ppm:" + shot.string() + "' 2>&1", status);
        // The status is in the form wait() gives, so a normal exit is checked before the exit code
        // is taken from it.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels;
        ASSERT_TRUE(ReadPpm(shot, width, height, pixels));
        RECT client{};
        GetClientRect(dialog, &client);
        // The picture covers the root window from its corner, so screen coordinates serve directly
        // as pixel indexes.
        const POINT origin = win32::ClientOrigin(dialog);
        std::set<std::uint32_t> colours;
        int face = 0;
        int dark = 0;
        // Stops at the edge of the picture too, so a dialog reaching beyond the screen does not
        // index past the pixels.
        for (int y = origin.y; y < origin.y + client.bottom && y < height; ++y)
        {
            for (int x = origin.x; x < origin.x + client.right && x < width; ++x)
            {
                const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
                colours.insert(pixel);
                // The match is exact, which relies on the screen's 24-bit depth keeping 0xF0F0F0
                // unrounded.
                face += pixel == 0xF0F0F0 ? 1 : 0;
                // Dark means all three channels below 0x80, so strongly coloured pixels are not
                // taken for text or frames.
                dark += (pixel & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 && (pixel >> 16) < 0x80 ? 1 : 0;
            }
        }
        EXPECT_GT(face, client.right * client.bottom / 4) << "the dialog's face fills its window";
        EXPECT_GT(dark, 200) << "its texts and frames are drawn";
        EXPECT_GT(colours.size(), 10u);
        std::printf("dialog at %ld,%ld, %zu colours on screen\n", static_cast<long>(origin.x),
                    static_cast<long>(origin.y), colours.size());
    }
};

TEST_F(DialogUnderXvfb, AScreenshotFindsTheDialogDrawn)
{
    // The variable is set only on the command built below, so it marks the child process and keeps
    // the test from starting itself again and again.
    if (std::getenv("MENAGERIE_INSIDE_XVFB"))
    {
        RunInsideDisplay();
        return;
    }
    const std::string xvfbRun = FindProgram("xvfb-run");
    // xvfb-run is only a wrapper that starts Xvfb, so both have to be present, as does the
    // screenshot program at the fixed path used above.
    if (xvfbRun.empty() || FindProgram("Xvfb").empty() || access("/usr/bin/import", X_OK) != 0)
    {
        GTEST_SKIP() << "xvfb-run or ImageMagick's import is not installed";
    }
    // This same test, run again inside a fresh virtual display.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // -a picks a free display number, so parallel runs do not collide. The filter repeats this
    // test's full name and has to change with it.
    const std::string command = "MENAGERIE_INSIDE_XVFB=1 '" + xvfbRun + "' -a -s '-screen 0 1024x768x24' '" + self +
                                "' --gtest_filter=DialogUnderXvfb.AScreenshotFindsTheDialogDrawn 2>&1";
    int status = 0;
    const std::string output = RunCommand(command, status);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    // The exit code alone is not enough: a filter that matches nothing, or a skipped test, also
    // exits with 0 but reports 0 tests passed.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}
} // namespace
