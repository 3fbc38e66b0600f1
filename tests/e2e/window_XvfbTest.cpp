// The program under a real X display: it opens its main window, and closing that window ends
// the program through its exit path with a clean shutdown.
#include "ProgramRun.h"
#include "TempFolder.h"
#include "XDisplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
using namespace std::chrono_literals;

// Runs inside the virtual display: start the program, wait for its main menu and its window,
// ask the window to close as a window manager does, and expect a clean end.
void RunInsideDisplay()
{
    e2e::XDisplay x;
    ASSERT_TRUE(x.Open()) << "libX11 and the display are needed inside the display";
    const char* displayName = std::getenv("DISPLAY");

    testsupport::TempFolder home;
    e2e::ProgramRun run(home.Path(), MENAGERIE_RUN_DIR);
    run.SetEnv("SDL_VIDEODRIVER", "x11");
    run.SetEnv("DISPLAY", displayName);
    ASSERT_TRUE(run.Start());
    const auto console = run.LogFolder() / "console.log";
    ASSERT_TRUE(run.WaitFor(
        [&] { return testsupport::FileContains(console, "Perform state change to state mainmenu succeed"); }, 30s))
        << testsupport::ReadFile(console) << testsupport::ReadFile(run.StderrFile());

    std::string title;
    const unsigned long window = x.WaitForTitledWindow(title, 10s);
    ASSERT_NE(window, 0u) << "the program shows no window on the display";
    x.SendCloseRequest(window);

    // Generous: under a full parallel test run the shutdown has once taken longer than 20 s (see
    // docs/NOTES.md); the logs tell where it stood.
    const e2e::RunResult result = run.Wait(e2e::kProgramWait);
    ASSERT_TRUE(result.exited) << "closing the window must end the program\n"
                               << testsupport::ReadFile(console) << testsupport::ReadFile(run.StderrFile());
    EXPECT_EQ(result.exitCode, 0);
    const std::string log = testsupport::ReadFile(console);
    EXPECT_NE(log.find("Create Window"), std::string::npos);
    EXPECT_NE(log.find("Main menu left for state "), std::string::npos) << "shutdown leaves the current state";
    EXPECT_EQ(testsupport::ReadFile(run.LogFolder() / "error.log"), "");
    std::printf("window title: %s\n", title.c_str());
}
} // namespace

TEST(WindowUnderXvfb, OpensARealWindowAndClosingItEndsTheProgram)
{
    e2e::RunUnderXvfb("WindowUnderXvfb.OpensARealWindowAndClosingItEndsTheProgram", RunInsideDisplay);
}
