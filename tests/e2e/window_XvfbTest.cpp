// The program under a real X display: it opens its main window, and closing that window ends
// the program through its exit path with a clean shutdown.
#include "ProgramRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define MENAGERIE_HAVE_XLIB 1
#endif

namespace
{
using namespace std::chrono_literals;

std::string FindProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size())
    {
        const std::size_t end = folders.find(':', start);
        const std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
        {
            return candidate;
        }
        if (end == std::string::npos)
        {
            break;
        }
        start = end + 1;
    }
    return {};
}

#ifdef MENAGERIE_HAVE_XLIB
// Xlib is loaded at run time, so the test binary needs no X library to build or to skip.
struct Xlib
{
    void* library = nullptr;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    Status (*queryTree)(Display*, ::Window, ::Window*, ::Window*, ::Window**, unsigned int*) = nullptr;
    Status (*fetchName)(Display*, ::Window, char**) = nullptr;
    Status (*sendEvent)(Display*, ::Window, Bool, long, XEvent*) = nullptr;
    int (*flush)(Display*) = nullptr;
    int (*free)(void*) = nullptr;

    bool Load()
    {
        library = dlopen("libX11.so.6", RTLD_NOW);
        if (!library)
        {
            return false;
        }
        openDisplay = reinterpret_cast<decltype(openDisplay)>(dlsym(library, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype(closeDisplay)>(dlsym(library, "XCloseDisplay"));
        internAtom = reinterpret_cast<decltype(internAtom)>(dlsym(library, "XInternAtom"));
        queryTree = reinterpret_cast<decltype(queryTree)>(dlsym(library, "XQueryTree"));
        fetchName = reinterpret_cast<decltype(fetchName)>(dlsym(library, "XFetchName"));
        sendEvent = reinterpret_cast<decltype(sendEvent)>(dlsym(library, "XSendEvent"));
        flush = reinterpret_cast<decltype(flush)>(dlsym(library, "XFlush"));
        free = reinterpret_cast<decltype(free)>(dlsym(library, "XFree"));
        return openDisplay && closeDisplay && internAtom && queryTree && fetchName && sendEvent && flush && free;
    }
};

// The first window below `parent` (depth first) that carries a title.
::Window FindTitledWindow(Xlib& x, Display* display, ::Window parent, std::string& title)
{
    ::Window root = 0, parentOut = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!x.queryTree(display, parent, &root, &parentOut, &children, &count))
    {
        return 0;
    }
    ::Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
    {
        char* name = nullptr;
        if (x.fetchName(display, children[i], &name) && name)
        {
            title = name;
            x.free(name);
            found = children[i];
        }
        else
        {
            found = FindTitledWindow(x, display, children[i], title);
        }
    }
    if (children)
    {
        x.free(children);
    }
    return found;
}

// Runs inside the virtual display: start the program, wait for its main menu and its window,
// ask the window to close as a window manager does, and expect a clean end.
void RunInsideDisplay()
{
    Xlib x;
    ASSERT_TRUE(x.Load()) << "libX11 is needed inside the display";
    const char* displayName = std::getenv("DISPLAY");
    ASSERT_NE(displayName, nullptr);

    testsupport::TempFolder home;
    e2e::ProgramRun run(home.Path(), MENAGERIE_RUN_DIR);
    run.SetEnv("SDL_VIDEODRIVER", "x11");
    run.SetEnv("DISPLAY", displayName);
    ASSERT_TRUE(run.Start());
    const auto console = run.LogFolder() / "console.log";
    ASSERT_TRUE(run.WaitFor(
        [&] { return testsupport::FileContains(console, "Perform state change to state mainmenu succeed"); }, 30s))
        << testsupport::ReadFile(console) << testsupport::ReadFile(run.StderrFile());

    Display* display = x.openDisplay(displayName);
    ASSERT_NE(display, nullptr);
    ::Window window = 0;
    std::string title;
    run.WaitFor(
        [&]
        {
            window = FindTitledWindow(x, display, DefaultRootWindow(display), title);
            return window != 0;
        },
        10s);
    ASSERT_NE(window, 0u) << "the program shows no window on the display";

    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = x.internAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(x.internAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    x.sendEvent(display, window, False, NoEventMask, &close);
    x.flush(display);

    // Generous: under a full parallel test run the shutdown has once taken longer than 20 s (see
    // docs/NOTES.md); the logs tell where it stood.
    const e2e::RunResult result = run.Wait(e2e::kProgramWait);
    x.closeDisplay(display);
    ASSERT_TRUE(result.exited) << "closing the window must end the program\n"
                               << testsupport::ReadFile(console) << testsupport::ReadFile(run.StderrFile());
    EXPECT_EQ(result.exitCode, 0);
    const std::string log = testsupport::ReadFile(console);
    EXPECT_NE(log.find("Create Window"), std::string::npos);
    EXPECT_NE(log.find("Main menu left for state "), std::string::npos) << "shutdown leaves the current state";
    EXPECT_EQ(testsupport::ReadFile(run.LogFolder() / "error.log"), "");
    std::printf("window title: %s\n", title.c_str());
}
#endif
} // namespace

TEST(WindowUnderXvfb, OpensARealWindowAndClosingItEndsTheProgram)
{
#ifndef MENAGERIE_HAVE_XLIB
    GTEST_SKIP() << "no X11 headers here";
#else
    if (std::getenv("MENAGERIE_INSIDE_XVFB"))
    {
        RunInsideDisplay();
        return;
    }
    const std::string xvfbRun = FindProgram("xvfb-run");
    if (xvfbRun.empty() || FindProgram("Xvfb").empty())
    {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11)
    {
        GTEST_SKIP() << "libX11 is not installed";
    }
    dlclose(x11);
    // This same test, run again inside a fresh virtual display.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "MENAGERIE_INSIDE_XVFB=1 '" + xvfbRun + "' -a -s '-screen 0 1280x1024x24' '" + self +
                                "' --gtest_filter=WindowUnderXvfb.OpensARealWindowAndClosingItEndsTheProgram 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof(buffer), pipe))
    {
        output += buffer;
    }
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
#endif
}
