/*
 * Drives a program's window for tests in three stages: RunUnderXvfb starts the test executable a
 * second time through the shell and judges it by its exit code and printed text, XDisplay talks to
 * the X server, and the picture functions hand the work to ImageMagick commands. An environment
 * variable tells the second process that it is the inner one. XDisplay keeps its function pointers
 * and connection in Library, which Open must fill before events are sent. CaptureStill builds on
 * CaptureWindow and DifferingPixels, while ReadRgbPicture fills the bytes that RgbPicture::At and
 * ShareAround read.
 */
#include "XDisplay.h"

#include "HostCommands.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
// Set only where the Xlib header exists; it selects the working XDisplay below or the one whose
// methods do nothing, and makes XvfbMissing give its reason.
#define MENAGERIE_HAVE_XLIB 1
#endif

namespace e2e
{
namespace
{
// Single quotes make the shell pass blanks and $ unchanged; the text itself must hold no single
// quote, since that would end the quoting.
std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Runs a shell command; its exit status (-1 when it did not end normally) and its output.
int RunCommand(const std::string& command, std::string& output)
{
    // The output is appended, so callers pass an empty string to get this command's text alone. A
    // wait status is decoded first: a command ending with exit 3 yields 3, one ended by a signal
    // yields -1.
    int status = 0;
    output += testsupport::RunCommand(command, status);
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

std::string XvfbMissing()
{
#ifndef MENAGERIE_HAVE_XLIB
    return "no X11 headers here";
#else
    if (testsupport::FindProgram("xvfb-run").empty() || testsupport::FindProgram("Xvfb").empty())
    {
        return "xvfb-run is not installed";
    }
    // Loaded only to learn whether it can be, then released; XDisplay::Open loads it again for its
    // own use.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11)
    {
        return "libX11 is not installed";
    }
    dlclose(x11);
    return {};
#endif
}

bool InsideXvfb()
{
    // Only the variable's presence counts, not its value; RunSelfInsideXvfb sets it for the
    // process it starts.
    return std::getenv("MENAGERIE_INSIDE_XVFB") != nullptr;
}

::testing::AssertionResult PassedInsideXvfb(const XvfbRunResult& run)
{
    // Exit code 0 alone proves too little: GoogleTest also ends with 0 when the filter matches no
    // test or the test was skipped, and then reports 0 tests passed.
    if (!run.exited || run.exitCode != 0 || run.output.find("[  PASSED  ] 1 test") == std::string::npos)
    {
        return ::testing::AssertionFailure()
               << "the run inside the display did not pass (exit code " << run.exitCode << ")\n"
               << run.output;
    }
    return ::testing::AssertionSuccess();
}

void RunUnderXvfb(const std::string& testName, const std::function<void()>& inside)
{
    // This branch ends the recursion: without it the inner process would start yet another display
    // and another copy of itself.
    if (InsideXvfb())
    {
        inside();
        return;
    }
    const std::string missing = XvfbMissing();
    if (!missing.empty())
    {
        GTEST_SKIP() << missing;
    }
    const XvfbRunResult run = RunSelfInsideXvfb(testName);
    std::printf("%s", run.output.c_str());
    // Asked before the pass check, because a skipped inner run reports no passed test and would
    // count as a failure there.
    if (run.output.find("[  SKIPPED ] 1 test") != std::string::npos)
    {
        GTEST_SKIP() << "skipped inside the display";
    }
    EXPECT_TRUE(PassedInsideXvfb(run));
}

XvfbRunResult RunSelfInsideXvfb(const std::string& testName)
{
    // The link names the running executable itself, so the second run does not depend on the
    // working directory or on how the first was started.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The assignment in front holds for this command and its children only, so the outer process
    // never takes itself for the inner one. With -a xvfb-run picks a free display number, and 2>&1
    // puts error text into the output that is searched later.
    const std::string command = "MENAGERIE_INSIDE_XVFB=1 " + Quoted(testsupport::FindProgram("xvfb-run")) +
                                " -a -s '-screen 0 1280x1024x24' " + Quoted(self) + " --gtest_filter=" + testName +
                                " 2>&1";
    XvfbRunResult result;
    result.exitCode = RunCommand(command, result.output);
    result.exited = result.exitCode >= 0;
    return result;
}

#ifdef MENAGERIE_HAVE_XLIB
// Owns the library handles and the display connection. Xlib's header gives the types and constants
// only; each call goes through a pointer looked up at run time, so nothing links against X11.
struct XDisplay::Library
{
    void* library = nullptr;
    void* testLibrary = nullptr;
    Display* display = nullptr;
    Display* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(Display*) = nullptr;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    Status (*queryTree)(Display*, ::Window, ::Window*, ::Window*, ::Window**, unsigned int*) = nullptr;
    Status (*fetchName)(Display*, ::Window, char**) = nullptr;
    Status (*sendEvent)(Display*, ::Window, Bool, long, XEvent*) = nullptr;
    int (*setInputFocus)(Display*, ::Window, int, Time) = nullptr;
    KeySym (*stringToKeysym)(const char*) = nullptr;
    KeyCode (*keysymToKeycode)(Display*, KeySym) = nullptr;
    int (*sync)(Display*, Bool) = nullptr;
    // Holds XFree and hides the C library's free inside this struct, so the free calls in
    // FindTitled release memory that Xlib allocated.
    int (*free)(void*) = nullptr;
    // This pointer and fakeButtonEvent come from libXtst and stay null without it, which is how
    // CanType and the mouse methods notice that input cannot be faked.
    int (*fakeKeyEvent)(Display*, unsigned int, Bool, unsigned long) = nullptr;
    int (*fakeButtonEvent)(Display*, unsigned int, Bool, unsigned long) = nullptr;
    int (*warpPointer)(Display*, ::Window, ::Window, int, int, unsigned int, unsigned int, int, int) = nullptr;
    XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;

    // A request about a window that is not viewable yet (the focus of a window still being
    // mapped) is refused by the server; Xlib's default answer ends the test program.
    static int IgnoreError(Display*, XErrorEvent*) { return 0; }

    // The pointer type is deduced from the member passed in. A missing symbol leaves null there,
    // and Load decides at its end whether that matters.
    template <class Function> void Find(void* from, Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(dlsym(from, name));
    }

    bool Load()
    {
        library = dlopen("libX11.so.6", RTLD_NOW);
        if (!library)
        {
            return false;
        }
        Find(library, openDisplay, "XOpenDisplay");
        Find(library, closeDisplay, "XCloseDisplay");
        Find(library, internAtom, "XInternAtom");
        Find(library, queryTree, "XQueryTree");
        Find(library, fetchName, "XFetchName");
        Find(library, sendEvent, "XSendEvent");
        Find(library, setInputFocus, "XSetInputFocus");
        Find(library, stringToKeysym, "XStringToKeysym");
        Find(library, keysymToKeycode, "XKeysymToKeycode");
        Find(library, sync, "XSync");
        Find(library, free, "XFree");
        Find(library, warpPointer, "XWarpPointer");
        Find(library, setErrorHandler, "XSetErrorHandler");
        // The handler applies to the whole process, not to one connection, and is set before the
        // display is opened.
        if (setErrorHandler)
        {
            setErrorHandler(&IgnoreError);
        }
        testLibrary = dlopen("libXtst.so.6", RTLD_NOW);
        if (testLibrary)
        {
            Find(testLibrary, fakeKeyEvent, "XTestFakeKeyEvent");
            Find(testLibrary, fakeButtonEvent, "XTestFakeButtonEvent");
        }
        // Only the functions used without a further check are required. XWarpPointer and the XTEST
        // functions may be missing, since their users test for them; finding windows and asking
        // them to close still works then.
        return openDisplay && closeDisplay && internAtom && queryTree && fetchName && sendEvent && setInputFocus &&
               stringToKeysym && keysymToKeycode && sync && free;
    }

    // The connection is closed first because closeDisplay points into libX11, which must still be
    // loaded. After a Load that failed halfway, the null checks release just what was obtained.
    ~Library()
    {
        if (display)
        {
            closeDisplay(display);
        }
        if (testLibrary)
        {
            dlclose(testLibrary);
        }
        if (library)
        {
            dlclose(library);
        }
    }

    ::Window FindTitled(::Window parent, std::string& title)
    {
        ::Window root = 0, parentOut = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        // Fails, for instance, when the window vanished after its parent was listed; that branch
        // then counts as having no titled window.
        if (!queryTree(display, parent, &root, &parentOut, &children, &count))
        {
            return 0;
        }
        ::Window found = 0;
        // A child's own title is tried before its descendants, and a whole branch before the next
        // sibling. With an untitled A holding a titled A1, followed by a titled B, A1 is found.
        // The title is written only on a find.
        for (unsigned int i = 0; i < count && !found; ++i)
        {
            char* name = nullptr;
            if (fetchName(display, children[i], &name) && name)
            {
                title = name;
                free(name);
                found = children[i];
            }
            else
            {
                found = FindTitled(children[i], title);
            }
        }
        if (children)
        {
            free(children);
        }
        return found;
    }
};

XDisplay::XDisplay() : m_x(std::make_unique<Library>()) {}

// Defined here rather than in the header because unique_ptr needs the complete Library type to
// delete it.
XDisplay::~XDisplay() = default;

bool XDisplay::Open()
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !m_x->Load())
    {
        return false;
    }
    m_x->display = m_x->openDisplay(name);
    // On failure display stays null, which CanType and FindTitledWindow check for.
    return m_x->display != nullptr;
}

bool XDisplay::CanType() const
{
    return m_x->display && m_x->fakeKeyEvent;
}

unsigned long XDisplay::FindTitledWindow(std::string& title)
{
    return m_x->display ? m_x->FindTitled(DefaultRootWindow(m_x->display), title) : 0;
}

unsigned long XDisplay::WaitForTitledWindow(std::string& title, std::chrono::milliseconds timeout)
{
    // The search runs at least once, even with a timeout of zero, and the steady clock keeps
    // changes of the system time from altering the wait.
    const auto end = std::chrono::steady_clock::now() + timeout;
    unsigned long window = FindTitledWindow(title);
    while (window == 0 && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        window = FindTitledWindow(title);
    }
    return window;
}

// Needs an Open that succeeded, as the display is used without a check. The program receives a
// request it may answer in its own time, so the window can still exist on return.
void XDisplay::SendCloseRequest(unsigned long window)
{
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = m_x->internAtom(m_x->display, "WM_PROTOCOLS", False);
    // Format 32 makes the server treat the data as long values: the first is the protocol's atom,
    // the second the time stamp.
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(m_x->internAtom(m_x->display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window.
    m_x->sendEvent(m_x->display, window, False, NoEventMask, &close);
    m_x->sync(m_x->display, False);
}

void XDisplay::TapKeys(unsigned long window, const std::initializer_list<const char*>& keys)
{
    if (!CanType())
    {
        return;
    }
    // Without a window manager nobody gives the window the focus the keys go to.
    m_x->setInputFocus(m_x->display, window, RevertToParent, CurrentTime);
    for (const char* key : keys)
    {
        // XTEST takes physical key codes, not symbols, and no Shift is pressed here, so "A" and
        // "a" both tap the same key unshifted.
        const KeyCode code = m_x->keysymToKeycode(m_x->display, m_x->stringToKeysym(key));
        // The last argument is a delay in milliseconds; CurrentTime is 0, so nothing is delayed.
        m_x->fakeKeyEvent(m_x->display, code, True, CurrentTime);
        m_x->fakeKeyEvent(m_x->display, code, False, CurrentTime);
    }
    m_x->sync(m_x->display, False);
}

void XDisplay::Click(unsigned long window, int x, int y)
{
    if (!CanType() || !m_x->fakeButtonEvent || !m_x->warpPointer)
    {
        return;
    }
    m_x->setInputFocus(m_x->display, window, RevertToParent, CurrentTime);
    // With a destination window, x and y count from its top left corner; None and the four zeros
    // mean that the pointer moves wherever it was before.
    m_x->warpPointer(m_x->display, None, window, 0, 0, 0, 0, x, y);
    m_x->sync(m_x->display, False);
    // The pauses keep move, press and release apart in time, so a program that reads its input
    // once per frame can meet each as a separate state. A click therefore takes at least 200 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    m_x->fakeButtonEvent(m_x->display, 1, True, CurrentTime);
    m_x->sync(m_x->display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    m_x->fakeButtonEvent(m_x->display, 1, False, CurrentTime);
    m_x->sync(m_x->display, False);
}

void XDisplay::HoldKey(unsigned long window, const char* key, std::chrono::milliseconds time)
{
    if (!CanType())
    {
        return;
    }
    m_x->setInputFocus(m_x->display, window, RevertToParent, CurrentTime);
    const KeyCode code = m_x->keysymToKeycode(m_x->display, m_x->stringToKeysym(key));
    m_x->fakeKeyEvent(m_x->display, code, True, CurrentTime);
    // Sends the press out before the sleep; left in Xlib's buffer, it would reach the server
    // together with the release and the key would not be held.
    m_x->sync(m_x->display, False);
    std::this_thread::sleep_for(time);
    m_x->fakeKeyEvent(m_x->display, code, False, CurrentTime);
    m_x->sync(m_x->display, False);
}

void XDisplay::Wheel(unsigned long window, int x, int y, bool away, int notches, std::chrono::milliseconds pause)
{
    if (!CanType() || !m_x->fakeButtonEvent || !m_x->warpPointer)
    {
        return;
    }
    m_x->setInputFocus(m_x->display, window, RevertToParent, CurrentTime);
    m_x->warpPointer(m_x->display, None, window, 0, 0, 0, 0, x, y);
    m_x->sync(m_x->display, False);
    const unsigned int button = away ? 4 : 5;
    // X reports a wheel notch as a button click, hence the press and release in pairs. Three
    // notches with a 50 ms pause take at least 150 ms; with zero only focus and pointer change.
    for (int notch = 0; notch < notches; ++notch)
    {
        m_x->fakeButtonEvent(m_x->display, button, True, CurrentTime);
        m_x->fakeButtonEvent(m_x->display, button, False, CurrentTime);
        m_x->sync(m_x->display, False);
        std::this_thread::sleep_for(pause);
    }
}

void XDisplay::TypeText(unsigned long window, const std::string& text)
{
    for (const char character : text)
    {
        // A letter or digit is its own key symbol name, which is why one character suffices;
        // punctuation has longer names, such as "minus", and needs TapKeys.
        const char key[2] = {character, '\0'};
        TapKeys(window, {key});
    }
}
#else
// Empty but complete, so that make_unique and the destructor compile without the Xlib types. Tests
// started through RunUnderXvfb skip before they reach these methods, because XvfbMissing reports
// the absent headers.
struct XDisplay::Library
{
};

XDisplay::XDisplay() : m_x(std::make_unique<Library>()) {}

XDisplay::~XDisplay() = default;

bool XDisplay::Open()
{
    return false;
}

bool XDisplay::CanType() const
{
    return false;
}

unsigned long XDisplay::FindTitledWindow(std::string&)
{
    return 0;
}

// Returns at once instead of using up the timeout, since no window can ever show here.
unsigned long XDisplay::WaitForTitledWindow(std::string&, std::chrono::milliseconds)
{
    return 0;
}

void XDisplay::SendCloseRequest(unsigned long) {}

void XDisplay::TapKeys(unsigned long, const std::initializer_list<const char*>&) {}

void XDisplay::TypeText(unsigned long, const std::string&) {}

void XDisplay::Click(unsigned long, int, int) {}

void XDisplay::HoldKey(unsigned long, const char*, std::chrono::milliseconds) {}

void XDisplay::Wheel(unsigned long, int, int, bool, int, std::chrono::milliseconds) {}
#endif

bool CaptureWindow(unsigned long window, const std::filesystem::path& png)
{
    // An older picture must go first, or the existence check at the end could take it for the new
    // one.
    std::filesystem::remove(png);
    std::string output;
    char id[32];
    std::snprintf(id, sizeof(id), "0x%lx", window);
    // A capture can wait on the display while the display waits on the program: such a capture
    // fails after a minute instead of holding the test for ever.
    const int status = RunCommand(
        "timeout 60 import -window " + std::string(id) + " " + Quoted("png:" + png.string()) + " 2>&1", output);
    // When the time limit strikes, timeout ends with 124, so an overlong capture also counts as
    // failed.
    return status == 0 && std::filesystem::exists(png);
}

long DifferingPixels(const std::filesystem::path& a, const std::filesystem::path& b, int fuzzPercent)
{
    std::string output;
    // compare answers 0 (alike) or 1 (different) with the count on its error stream, 2 on failure.
    const int status = RunCommand("compare -metric AE -fuzz " + std::to_string(fuzzPercent) + "% " +
                                      Quoted(a.string()) + " " + Quoted(b.string()) + " null: 2>&1",
                                  output);
    if (status != 0 && status != 1)
    {
        return -1;
    }
    try
    {
        // stod reads the leading number and ignores what follows, and it accepts exponents:
        // "1.5e+06" becomes 1500000. Text that does not start with a number throws and ends as -1.
        return static_cast<long>(std::stod(output));
    }
    catch (const std::exception&)
    {
        return -1;
    }
}

::testing::AssertionResult CaptureStill(unsigned long window, const std::filesystem::path& png, int fuzzPercent,
                                        long movingPixels)
{
    const std::filesystem::path previous = png.string() + ".previous.png";
    bool havePrevious = false;
    // Bounded by time, not by a count of captures: while the program's own replay runs, its
    // pulsing stop hint changes every frame, and under load that replay can outlast any fixed
    // number of quick captures.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    // The limit is checked between captures only, so a slow last capture can run past it.
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (!CaptureWindow(window, png))
        {
            return ::testing::AssertionFailure() << "ImageMagick could not capture the window";
        }
        // The first round has nothing to compare with and gets -1, so success takes at least two
        // captures. Pictures that cannot be compared also give -1 and lead to another round, not
        // to a failure. With movingPixels at 50, a count of 50 passes and 51 does not.
        const long differing = havePrevious ? DifferingPixels(previous, png, fuzzPercent) : -1;
        if (differing >= 0 && differing <= movingPixels)
        {
            std::filesystem::remove(previous);
            return ::testing::AssertionSuccess();
        }
        // Each capture is measured against the one just before it, not the first, so a window that
        // changed and then settled still passes.
        std::filesystem::copy_file(png, previous, std::filesystem::copy_options::overwrite_existing);
        havePrevious = true;
    }
    std::filesystem::remove(previous);
    return ::testing::AssertionFailure() << "the window's picture never held still";
}

bool RgbPicture::At(int x, int y, unsigned char (&out)[3]) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
    {
        return false;
    }
    // Three bytes per pixel, row by row: in a picture 100 wide, x 2 and y 1 start at (1 * 100 + 2)
    // * 3 = 306. The bounds check above relies on rgb holding width * height * 3 bytes, as
    // ReadRgbPicture verifies.
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    out[0] = rgb[at];
    out[1] = rgb[at + 1];
    out[2] = rgb[at + 2];
    return true;
}

double RgbPicture::ShareAround(int cx, int cy, const std::function<bool(const unsigned char (&)[3])>& test) const
{
    int passing = 0;
    int all = 0;
    // At the corner point 0, 0 only 25 of the 81 pixels lie inside; if 5 of them pass, the share
    // is 5 / 25 = 0.2.
    for (int y = cy - 4; y <= cy + 4; ++y)
    {
        for (int x = cx - 4; x <= cx + 4; ++x)
        {
            unsigned char pixel[3];
            if (At(x, y, pixel))
            {
                ++all;
                passing += test(pixel) ? 1 : 0;
            }
        }
    }
    return all ? double(passing) / all : 0.0;
}

bool ReadRgbPicture(const std::filesystem::path& png, RgbPicture& picture)
{
    std::string size;
    // The raw bytes written below carry no header, so the size has to come from identify. Its
    // error text is dropped to keep warnings out of the two numbers.
    if (RunCommand("identify -format '%w %h' " + Quoted(png.string()) + " 2>/dev/null", size) != 0 ||
        std::sscanf(size.c_str(), "%d %d", &picture.width, &picture.height) != 2)
    {
        return false;
    }
    const std::filesystem::path raw = png.string() + ".rgb";
    std::string output;
    if (RunCommand("convert " + Quoted(png.string()) + " -depth 8 " + Quoted("rgb:" + raw.string()) + " 2>&1",
                   output) != 0)
    {
        return false;
    }
    const std::string bytes = testsupport::ReadFile(raw);
    std::filesystem::remove(raw);
    picture.rgb.assign(bytes.begin(), bytes.end());
    // Catches a short or oversized conversion: 640 x 480 must give exactly 921600 bytes. After
    // false the picture may be partly filled and should not be used.
    return picture.rgb.size() == static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3;
}
} // namespace e2e
