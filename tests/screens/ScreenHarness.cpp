/*
 * Runs the GUI without the game around it: a window, an offscreen renderer and the GUI's
 * singletons are built once, then driven by SDL events and a clock that moves only when told to.
 * Input goes the player's way, through the SDL queue and the window messages to the event system,
 * while time passes in fixed ticks apart from it. A screenshot draws the GUI as it stands and is
 * compared with a stored PNG. A suite may hand its whole harness from test to test; the singletons
 * must go before the renderers, and those before the window.
 */
#include "ScreenHarness.h"

#include "DX9RendererFixture.h"
#include "TemporaryHome.h"

#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/Application/ObjectFolders.h"
#include "base/gui/components/Component.h"
#include "base/gui/components/Manager.h"
#include "base/gui/core/GuiApplication.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/guidx/GuiDxDevice.h"
#include "base/guidx/GuiRendererDX.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/d3dx9/ImageCodecs.h"
#include "platform/win32/HostEvents.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/PathResolver.h"
#include "platform/win32/WindowApi.h"
#include "platform/win32/WindowObject.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
// Seconds per tick, 50 to the second. The event system gets the same value as its interval, so
// each step of Tick advances it by one interval.
constexpr float kTick = 0.02f;

// The GUI's view of the screen: the harness's size, the bundled folders first.
class HarnessScreen : public gui::IGuiApplication
{
public:
    std::int32_t GetScreenWidth() const override { return width; }
    std::int32_t GetScreenHeight() const override { return height; }
    std::vector<std::wstring> GetLayoutFolders() const override { return layoutFolders; }
    std::vector<std::wstring> GetTextureFolders() const override { return castFolders; }

    // Filled in SetUp before the GUI is given this object.
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::wstring> layoutFolders;
    std::vector<std::wstring> castFolders;
};

std::wstring ProgramPath(const std::filesystem::path& path)
{
    // The path is normalised as text only, so it need not exist yet.
    return win32::ToProgramPath(path.lexically_normal().string());
}

int Channel(std::uint32_t word, int shift)
{
    // Shift 16 takes red, 8 green and 0 blue: of 0xFF204060, shift 8 gives 0x40, or 64. The signed
    // result lets two channels be subtracted either way round.
    return static_cast<int>((word >> shift) & 0xFF);
}
} // namespace

// The GUI holds the address of the screen in here, so the struct stays in one heap block: handing
// the harness on moves the pointer, never the struct.
struct ScreenHarness::Devices
{
    NiDX9RendererPtr renderer;
    // Owned, though a raw pointer: Stop deletes it, ahead of the renderer whose device it was
    // initialised with.
    GuiRendererDX* guiRenderer = nullptr;
    HarnessScreen screen;
};

// What a suite's kept harness holds between its tests.
struct ScreenHarness::Kept
{
    std::unique_ptr<Devices> devices;
    std::unique_ptr<MinimalApplication> application;
    std::unique_ptr<testsupport::TempFolder> extra;
    // Lies inside the extra folder; declared after it, it is destroyed before it.
    std::unique_ptr<testsupport::TemporaryHome> home;
    float time = 0.0f;
};

// Filled only between two tests of a suite that keeps its harness; SetUp empties it again.
std::unique_ptr<ScreenHarness::Kept> ScreenHarness::s_kept;

// Constructor and destructor are defined here, where Devices is complete, as its unique_ptr needs
// that to delete it.
ScreenHarness::ScreenHarness() = default;

ScreenHarness::~ScreenHarness() = default;

// Takes over the harness the previous test left, or builds a new one. The order of building
// matters: the folders before what reads them, the window before the renderer, and both renderers
// before the GUI manager.
void ScreenHarness::SetUp()
{
    if (s_kept)
    {
        m_devices = std::move(s_kept->devices);
        application = std::move(s_kept->application);
        m_extra = std::move(s_kept->extra);
        m_home = std::move(s_kept->home);
        // The clock goes on from where it stood, since the event system has already seen that
        // time; from zero it would run backwards.
        m_time = s_kept->time;
        s_kept.reset();
        return;
    }
    // The last argument keeps a driver already set in the environment, so the tests can also be
    // watched in a real window.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* reason = "";
    if (!d3d9::CanCreateDevice(&reason))
    {
        // Returns from this function only; a derived SetUp has to ask IsSkipped before it goes on.
        GTEST_SKIP() << "no OpenGL 3.3 core context in this environment: " << reason;
    }
    ASSERT_TRUE(std::filesystem::is_directory(std::filesystem::path(MENAGERIE_RUN_DIR) / "init" / "menu"))
        << "the staged run folder is missing (target stage_run)";
    // Made first, as the private home and the written folder.ini both lie in it.
    m_extra = std::make_unique<testsupport::TempFolder>();
    // The user's folders (the log's first among them) lie in a private home; the test's log lines
    // go to a folder of the whole run.
    m_home = std::make_unique<testsupport::TemporaryHome>(m_extra->Path() / "home");
    ASSERT_TRUE(m_home->ready);
    ERROR();
    SetLogFolder(testsupport::ProgramLifetimeFolder());
    m_devices = std::make_unique<Devices>();

    // The main window the window procedure serves, as the program makes it.
    ASSERT_TRUE(win32::InitHostVideo());
    application = std::make_unique<MinimalApplication>();
    application->SetClientSize(kWidth, kHeight);
    application->Create();
    ASSERT_NE(application->GetWindowHandle(), nullptr);
    ShowWindow(application->GetWindowHandle(), SW_SHOW);
    SetForegroundWindow(application->GetWindowHandle());

    m_devices->renderer = MakeHeadlessRenderer(kWidth, kHeight);
    ASSERT_NE(m_devices->renderer, nullptr) << NiRenderer::GetLastErrorText();
    IDirect3DDevice9* device = m_devices->renderer->GetD3DDevice();

    // Fonts are sized for the screen's own height, as a full-screen game of this size sees them.
    m_extra->Write("init/folder.ini", "[guirelation]\n" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + "=" +
                                          std::to_string(kWidth) + "x" + std::to_string(kHeight) + "\n");
    // The harness's own folder, with the folder.ini just written, is named ahead of the bundled
    // one; the layout and cast folders below are named the other way round.
    InitFolders({m_extra->ProgramPath() + L"\\init", RunFolder("init")});
    m_devices->guiRenderer = new GuiRendererDX;
    ASSERT_TRUE(m_devices->guiRenderer->Initialize(device, L"DejaVu Sans", 10));

    HarnessScreen& screen = m_devices->screen;
    // The screen is completed before SetGuiApplication makes it known to the GUI.
    screen.width = kWidth;
    screen.height = kHeight;
    screen.layoutFolders = {RunFolder("init\\menu"), m_extra->ProgramPath() + L"\\menu"};
    screen.castFolders = {RunFolder("cast"), m_extra->ProgramPath() + L"\\cast"};
    gui::SetGuiApplication(&screen);
    gui::SetGuiRenderer(m_devices->guiRenderer);
    GUIDXDEVICE()->SetDevice(device);
    gui::GUITEXTUREMANAGER()->SetFactory(&GUIDXDEVICE()->GetTextureFactory());
    // Must agree with the step that Tick adds to the clock.
    EVENTSYSTEM()->SetTickInterval(kTick);
    ASSERT_TRUE(gui::GUIMANAGER()->Initialize(kWidth, kHeight));
    ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {RunFolder("text")}, false));
    // Whatever the window said while it was made is no input of a test.
    Pump();
}

// Keeps the harness for the next test or takes it down. A fatal failure always takes it down, as
// the state it leaves is unknown, and so does a skipped test, which has no devices; failed EXPECTs
// alone do not prevent keeping.
void ScreenHarness::TearDown()
{
    if (KeptForTheSuite() && m_devices && !HasFatalFailure())
    {
        s_kept = std::make_unique<Kept>();
        s_kept->devices = std::move(m_devices);
        s_kept->application = std::move(application);
        s_kept->extra = std::move(m_extra);
        s_kept->home = std::move(m_home);
        s_kept->time = m_time;
        return;
    }
    Stop(m_devices, application);
    // The home lies inside the extra folder and so goes first.
    m_home.reset();
    m_extra.reset();
}

// Runs once after the suite's last test and stops the harness that test left. Nothing is left if
// the suite does not keep it or if its last test failed fatally, as TearDown has then stopped it
// already.
void ScreenHarness::TearDownTestSuite()
{
    if (!s_kept)
    {
        return;
    }
    Stop(s_kept->devices, s_kept->application);
    s_kept.reset();
}

// Takes the owners by reference, so that it serves a test's own members and the kept ones alike,
// and leaves both empty. Either may be empty already, as after a skip.
void ScreenHarness::Stop(std::unique_ptr<Devices>& devices, std::unique_ptr<MinimalApplication>& application)
{
    // Screens, the manager's pictures and the texture pool hold device textures: they go before
    // the renderers and the device.
    DestroySingletons();
    if (devices)
    {
        // The GUI lets go of the renderer and the screen before they are deleted, so it is never
        // left with a dangling pointer.
        gui::SetGuiRenderer(nullptr);
        gui::SetGuiApplication(nullptr);
        delete devices->guiRenderer;
        devices->guiRenderer = nullptr;
        devices.reset();
    }
    if (application && application->GetWindowHandle())
    {
        DestroyWindow(application->GetWindowHandle());
    }
    application.reset();
    // Messages still waiting for the destroyed window must not reach the next harness's one.
    win32::ClearMessageQueue();
}

// Turns a path below the staged run folder into the program's form. Both kinds of slash are
// accepted: init\menu becomes init/menu below the run folder, and an empty string gives the run
// folder itself.
std::wstring ScreenHarness::RunFolder(const std::string& relative)
{
    std::filesystem::path path(MENAGERIE_RUN_DIR);
    std::string part = relative;
    for (char& ch : part)
    {
        ch = ch == '\\' ? '/' : ch;
    }
    return ProgramPath(part.empty() ? path : path / part);
}

// Positions are pixels in the window. The event carries the window's SDL id, as a real one does,
// and is pumped through at once, so its effect is there on return.
void ScreenHarness::MoveMouse(std::int32_t x, std::int32_t y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(application->GetWindowHandle()->sdlWindow);
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
    Pump();
}

// The pointer is moved to the place first, as a hand would do it, so the GUI has seen it there
// before the button changes.
void ScreenHarness::PushButton(std::uint32_t type, std::int32_t x, std::int32_t y, std::uint8_t clicks)
{
    MoveMouse(x, y);
    SDL_Event event{};
    event.type = type;
    event.button.windowID = SDL_GetWindowID(application->GetWindowHandle()->sdlWindow);
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    // The click count is what marks the second press of a double click.
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
    Pump();
}

void ScreenHarness::PressMouse(std::int32_t x, std::int32_t y)
{
    PushButton(SDL_MOUSEBUTTONDOWN, x, y);
}

void ScreenHarness::ReleaseMouse(std::int32_t x, std::int32_t y)
{
    PushButton(SDL_MOUSEBUTTONUP, x, y);
}

void ScreenHarness::Click(std::int32_t x, std::int32_t y)
{
    PressMouse(x, y);
    ReleaseMouse(x, y);
}

// Sends what SDL reports for a real one: a full single click, then a press and a release that
// carry a count of 2. No tick passes between them.
void ScreenHarness::DoubleClick(std::int32_t x, std::int32_t y)
{
    Click(x, y);
    PushButton(SDL_MOUSEBUTTONDOWN, x, y, 2);
    PushButton(SDL_MOUSEBUTTONUP, x, y, 2);
}

// Whole pixels, rounded down: a part at 100 that is 51 wide gives 125. The component must have
// been laid out, as its pixel position is read as it stands.
void ScreenHarness::Centre(const gui::Component* component, std::int32_t& x, std::int32_t& y)
{
    x = component->pixelX + component->pixelWidth / 2;
    y = component->pixelY + component->pixelHeight / 2;
}

// Only the position is passed on. The component is not called directly, so the click has to find
// it as a player's would.
void ScreenHarness::ClickOn(const gui::Component* component)
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    Centre(component, x, y);
    Click(x, y);
}

void ScreenHarness::DoubleClickOn(const gui::Component* component)
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    Centre(component, x, y);
    DoubleClick(x, y);
}

void ScreenHarness::PressOn(const gui::Component* component)
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    Centre(component, x, y);
    PressMouse(x, y);
}

void ScreenHarness::ReleaseOn(const gui::Component* component)
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    Centre(component, x, y);
    ReleaseMouse(x, y);
}

// Key code and scan code are both given by the caller and not checked against each other, so they
// have to name the same key.
void ScreenHarness::PushKey(std::uint32_t type, SDL_Keycode key, SDL_Scancode scancode)
{
    SDL_Event event{};
    event.type = type;
    event.key.windowID = SDL_GetWindowID(application->GetWindowHandle()->sdlWindow);
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
    Pump();
}

void ScreenHarness::PressKey(SDL_Keycode key, SDL_Scancode scancode)
{
    PushKey(SDL_KEYDOWN, key, scancode);
}

void ScreenHarness::ReleaseKey(SDL_Keycode key, SDL_Scancode scancode)
{
    PushKey(SDL_KEYUP, key, scancode);
}

void ScreenHarness::TapKey(SDL_Keycode key, SDL_Scancode scancode)
{
    PressKey(key, scancode);
    ReleaseKey(key, scancode);
}

void ScreenHarness::TypeText(const std::string& utf8)
{
    for (char ch : utf8)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = SDL_GetWindowID(application->GetWindowHandle()->sdlWindow);
        event.text.text[0] = ch;
        SDL_PushEvent(&event);
        Pump();
    }
}

void ScreenHarness::Pump()
{
    // The program's message step: the event hub first, then every window message.
    win32::PumpHostEvents();
    MSG msg{};
    // Runs until the queue is empty, which includes messages added on the way, such as the
    // characters TranslateMessage makes of key presses.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Delivered at the current time: no tick passes.
    EVENTSYSTEM()->Update(m_time);
}

// Moves time on without reading input. Each step is delivered by itself, so anything timed sees
// every interval: Tick(5) is five updates over 0.1 seconds, not one jump.
void ScreenHarness::Tick(int count)
{
    for (int i = 0; i < count; ++i)
    {
        m_time += kTick;
        EVENTSYSTEM()->Update(m_time);
    }
}

// Draws the GUI alone over opaque black and reads the picture back. No time passes, so a second
// shot straight after shows the same state.
Screenshot ScreenHarness::TakeScreenshot()
{
    IDirect3DDevice9* device = m_devices->renderer->GetD3DDevice();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    gui::GUIMANAGER()->Draw();
    device->EndScene();

    Screenshot shot;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    shot.pixels = ReadBackBuffer(device, width, height);
    shot.width = static_cast<std::int32_t>(width);
    shot.height = static_cast<std::int32_t>(height);
    // The back buffer's fourth byte means nothing.
    for (std::uint32_t& word : shot.pixels)
    {
        // Forced to opaque, as ReadScreenshot does too, so the words of both pictures have one
        // form.
        word |= 0xFF000000u;
    }
    return shot;
}

::testing::AssertionResult ScreenHarness::MatchesReference(const Screenshot& shot, const std::string& name)
{
    // Asked before the update mode, so that an empty picture is never written as a reference.
    if (shot.pixels.empty())
    {
        return ::testing::AssertionFailure() << "no screenshot could be read back";
    }
    const std::string reference = std::string(MENAGERIE_SCREEN_REFERENCES) + "/" + name + ".png";
    std::string error;
    const char* update = std::getenv("MENAGERIE_UPDATE_SCREENSHOTS");
    // Only the value 1 turns on updating; the picture then replaces the reference and passes
    // without being compared.
    if (update && std::string(update) == "1")
    {
        if (!WriteScreenshot(reference, shot, error))
        {
            return ::testing::AssertionFailure() << "cannot write " << reference << ": " << error;
        }
        return ::testing::AssertionSuccess() << "wrote " << reference;
    }
    Screenshot expected;
    if (!ReadScreenshot(reference, expected, error))
    {
        return ::testing::AssertionFailure() << "no reference picture " << reference << " (" << error
                                             << "); tests/screens/README.md says how to make it";
    }
    // Sizes are settled first, because the count below goes only as far as the shorter picture and
    // would miss the rest.
    if (expected.width != shot.width || expected.height != shot.height)
    {
        return ::testing::AssertionFailure() << name << ": the screenshot is " << shot.width << " x " << shot.height
                                             << ", the reference " << expected.width << " x " << expected.height;
    }
    const std::size_t different = CountDifferentPixels(shot, expected, kChannelTolerance);
    if (different == 0)
    {
        return ::testing::AssertionSuccess();
    }
    const std::filesystem::path kept = std::filesystem::path(MENAGERIE_SCREEN_FAILURES) / (name + ".png");
    // Made on demand, at the first picture that differs.
    std::filesystem::create_directories(kept.parent_path());
    WriteScreenshot(kept.string(), shot, error);
    return ::testing::AssertionFailure() << name << ": " << different
                                         << " pixels differ from the reference by more than " << kChannelTolerance
                                         << " in a channel; the screenshot is kept in " << kept;
}

// Gives the picture as 0xFFRRGGBB words, row after row. The shot is written to only after the file
// has been decoded, so a failed read leaves it as it was.
bool ReadScreenshot(const std::string& path, Screenshot& shot, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "cannot open it";
        return false;
    }
    // The extra parentheses keep this from being read as the declaration of a function.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    d3dx9::ImageData image;
    if (!d3dx9::ReadPng(bytes.data(), bytes.size(), image, error) || image.levels.empty())
    {
        return false;
    }
    const d3dx9::ImageLevel& level = image.levels[0];
    shot.width = static_cast<std::int32_t>(level.width);
    shot.height = static_cast<std::int32_t>(level.height);
    // Widened before multiplying, so the product is not formed in 32 bits.
    shot.pixels.resize(std::size_t{level.width} * level.height);
    for (std::size_t i = 0; i < shot.pixels.size(); ++i)
    {
        const std::uint8_t* bgra = &level.bgra[i * 4];
        // The decoder gives blue first: the bytes 0x60, 0x40, 0x20 become 0xFF204060. The file's
        // own alpha is dropped.
        shot.pixels[i] = 0xFF000000u | (std::uint32_t{bgra[2]} << 16) | (std::uint32_t{bgra[1]} << 8) | bgra[0];
    }
    return true;
}

// The reverse of ReadScreenshot: the words are split into blue, green, red and a full alpha, so a
// picture written and read back gives the same words.
bool WriteScreenshot(const std::string& path, const Screenshot& shot, std::string& error)
{
    d3dx9::ImageLevel level = d3dx9::MakeLevel(static_cast<UINT>(shot.width), static_cast<UINT>(shot.height));
    for (std::size_t i = 0; i < shot.pixels.size(); ++i)
    {
        const std::uint32_t word = shot.pixels[i];
        level.bgra[i * 4 + 0] = static_cast<std::uint8_t>(word & 0xFF);
        level.bgra[i * 4 + 1] = static_cast<std::uint8_t>((word >> 8) & 0xFF);
        level.bgra[i * 4 + 2] = static_cast<std::uint8_t>((word >> 16) & 0xFF);
        level.bgra[i * 4 + 3] = 0xFF;
    }
    d3dx9::Bytes bytes;
    // Encoded in memory before the file is opened, so a failure here leaves an existing picture
    // untouched.
    if (!d3dx9::WritePng(level, bytes, error))
    {
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Catches a file that could not be opened as well, since a stream that failed to open stays
    // failed through the write.
    if (!file)
    {
        error = "cannot write it";
        return false;
    }
    return true;
}

// Counts pixels, not channels, and leaves alpha out. The tolerance is inclusive: at 2, a channel
// of 100 against 102 still matches, against 103 it differs.
std::size_t CountDifferentPixels(const Screenshot& shot, const Screenshot& reference, int tolerance)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < shot.pixels.size() && i < reference.pixels.size(); ++i)
    {
        for (int shift : {0, 8, 16})
        {
            if (std::abs(Channel(shot.pixels[i], shift) - Channel(reference.pixels[i], shift)) > tolerance)
            {
                ++count;
                // One channel is enough; stopping here keeps a pixel from being counted up to
                // three times.
                break;
            }
        }
    }
    return count;
}
