// The display-device dialog driven as a user would, without drawing: its template, the lists it
// fills, the renderer requests its choices make, and the creation loop's retry and cancel.
#include "base/graphic/shell/DisplayDeviceDialog.h"
#include "StubDirect3D.h"
#include "base/Application/ApplicationHooks.h"
#include "base/graphic/shell/FrameBufferFormatFromD3D.h"
#include "base/graphic/shell/GraphicShellSteps.h"
#include "engine/renderer/NiDX9AdapterList.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/dialogs/CommCtrl.h"
#include "platform/dialogs/Controls.h"
#include "platform/dialogs/DialogDriver.h"
#include "platform/dialogs/DialogPainting.h"
#include "platform/win32/HostEvents.h"
#include "platform/win32/MessageQueue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using Dialog = DisplayDeviceDialog;
namespace driver = dialogs::driver;

// The owner window needs a procedure of its own class but no behaviour, so every message gets the
// default handling.
LRESULT OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// The texts are read through the same messages any program would send, so the result is what the
// control really holds. CB_GETLBTEXT is given no buffer size, so an item must fit in 256
// characters with its terminator. An empty combo box gives an empty list.
std::vector<std::wstring> ComboTexts(HWND dialog, int id)
{
    std::vector<std::wstring> texts;
    const auto count = SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
    {
        wchar_t text[256] = {};
        SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        texts.emplace_back(text);
    }
    return texts;
}

// CB_GETCURSEL answers a negative number when nothing is selected, which becomes an empty string
// here. Tests use that to tell "no selection" from a chosen entry.
std::wstring SelectedText(HWND dialog, int id)
{
    const auto index = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
    return index < 0 ? L"" : ComboTexts(dialog, id).at(static_cast<std::size_t>(index));
}

// Entry 1 of the mode list is full screen; the dialog opens on the windowed entry. The choice goes
// through the driver so that the dialog reacts to it and refills its other lists, which the tests
// read straight afterwards.
void ChooseFullScreen(HWND dialog)
{
    driver::SelectComboItem(GetDlgItem(dialog, Dialog::kModeCombo), 1);
}

void PressOk(HWND dialog)
{
    driver::Click(GetDlgItem(dialog, IDOK));
}

// A plain adapter with two 32-bit modes, 640 x 480 first. Tests start from it and change just the
// property they are about.
StubAdapter WindowedAdapter(const std::string& description)
{
    StubAdapter adapter;
    adapter.description = description;
    adapter.modes = {StubMode(640, 480, D3DFMT_X8R8G8B8), StubMode(800, 600, D3DFMT_X8R8G8B8)};
    return adapter;
}

// The fixture owns a real owner window and records what the dialog asks for. RunLoop fills the
// list, the requests and the number of showings, and the tests read them afterwards.
class DisplayDeviceDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a video driver already chosen in the environment. The variable
        // has to be set before the host video starts, since it is read then.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        win32::InitHostVideo();
        dialogs::SetDrawingEnabled(false);
        InitCommonControls();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &OwnerProcedure;
        windowClass.lpszClassName = L"DisplayDeviceOwner";
        RegisterClassW(&windowClass);
        // The position and size differ from the 0, 0, 640 x 480 that the failed-creation test
        // moves the window to, so a missing restore shows up there.
        window = CreateWindowExW(0, L"DisplayDeviceOwner", L"owner", WS_POPUP | WS_CAPTION, 100, 50, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
        ShowWindow(window, SW_SHOWNA);
        // Messages left over from creating and showing the owner are thrown away so that they do
        // not reach the first dialog.
        win32::ClearMessageQueue();
    }
    void TearDown() override
    {
        // The script may hold references to variables of a finished test, so it goes first. The
        // window is destroyed before its class, because a class cannot be unregistered while a
        // window of it exists.
        driver::SetModalScript({});
        DestroyWindow(window);
        UnregisterClassW(L"DisplayDeviceOwner", nullptr);
        win32::ClearMessageQueue();
    }

    // Runs the creation loop over the stub's adapters: each showing of the dialog runs the next
    // script (cancel when none is left); every request is recorded and refused.
    NiDX9Renderer* RunLoop(std::vector<StubAdapter> adapters, std::vector<std::function<void(HWND)>> scripts)
    {
        StubDirect3D direct3D(std::move(adapters));
        // The list is kept in the fixture because the dialog refers to it, and because a test may
        // use it again after this call returns.
        list = direct3D.Enumerate();
        shows = 0;
        // The script captures this call's parameters by reference and stays installed after the
        // return. A test that shows another dialog afterwards must set a new script first.
        driver::SetModalScript(
            [&](HWND dialog)
            {
                // The first showing runs script 0, the second script 1, and so on. With one script
                // that presses OK, the request is refused, the dialog comes back, and the second
                // showing cancels: two showings and one request.
                const std::size_t index = shows++;
                if (index < scripts.size())
                {
                    scripts[index](dialog);
                }
                else
                {
                    // Since every request is refused, cancelling is what ends the creation loop.
                    driver::Click(GetDlgItem(dialog, IDCANCEL));
                }
            });
        Dialog dialog(*list,
                      [&](const DisplayDeviceRequest& request) -> NiDX9Renderer*
                      {
                          // The request is copied before the refusal, so it can be examined once
                          // the dialog is gone.
                          requests.push_back(request);
                          return nullptr;
                      });
        return dialog.CreateRenderer(fullScreen, window, deviceWindow);
    }

    HWND window = nullptr;
    // This is not a real window. It only has to differ from the owner, so that a test can see
    // which of the two handles ended up in a request.
    HWND deviceWindow = reinterpret_cast<HWND>(0x4711);
    std::unique_ptr<NiDX9AdapterList> list;
    std::vector<DisplayDeviceRequest> requests;
    std::size_t shows = 0;
    // Written by CreateRenderer, and false at the start of each test.
    bool fullScreen = false;
};
} // namespace

// The bytes are read back through the template parser and compared field by field, which checks
// the alignment and the strings as well as the values.
TEST(DisplayDeviceTemplate, HoldsTheElevenItemsOfTheLayoutInUtf16)
{
    const std::vector<std::uint8_t> bytes = Dialog::BuildTemplate();
    EXPECT_LE(bytes.size(), 900u);
    dialogs::DialogTemplate parsed;
    std::string reason;
    ASSERT_TRUE(dialogs::ParseDialogTemplate(bytes.data(), bytes.size(), parsed, &reason)) << reason;
    EXPECT_FALSE(parsed.extended);
    EXPECT_EQ(parsed.style, 0x90C80BC4u);
    EXPECT_EQ(parsed.exStyle, 0u);
    EXPECT_EQ(parsed.x, 0);
    EXPECT_EQ(parsed.y, 0);
    EXPECT_EQ(parsed.cx, 200);
    EXPECT_EQ(parsed.cy, 140);
    EXPECT_TRUE(parsed.menu.Empty());
    EXPECT_TRUE(parsed.windowClass.Empty());
    // The caption in the template is not the one the user sees. The open dialog carries "Select
    // DX9 Display Device", as a later test checks.
    EXPECT_EQ(parsed.title, L"Select Desired DirectX9 Device");
    EXPECT_EQ(parsed.pointSize, 8);
    EXPECT_EQ(parsed.typeface, L"DejaVu Sans");

    // Positions and sizes are in dialog units, not pixels. For the combo boxes the height includes
    // the drop-down list.
    struct Row
    {
        const wchar_t* windowClass;
        DWORD id;
        const wchar_t* text;
        DWORD style;
        short x, y, cx, cy;
    };
    // The order matters as well as the content, since the items' tab order follows it. The labels
    // share the id 0xFFFF and cannot be looked up one by one, while 1 and 2 are IDOK and IDCANCEL,
    // the ids the tests click.
    const Row rows[] = {
        {L"COMBOBOX", 1001, L"", 0x50210003, 55, 5, 133, 45},
        {L"STATIC", 0xFFFF, L"Mode:", 0x50000000, 5, 5, 41, 13},
        {L"COMBOBOX", 1000, L"", 0x50210003, 55, 27, 133, 45},
        {L"STATIC", 0xFFFF, L"Adapter:", 0x50000000, 5, 27, 41, 13},
        {L"COMBOBOX", 1002, L"", 0x50210003, 55, 49, 133, 45},
        {L"STATIC", 0xFFFF, L"Resolution:", 0x50000000, 5, 49, 41, 13},
        {L"BUTTON", 1003, L"Use 24/32-bit ZBuffer if available", 0x50010003, 40, 66, 120, 14},
        {L"COMBOBOX", 1004, L"", 0x50210003, 55, 88, 133, 45},
        {L"STATIC", 0xFFFF, L"MultiSample:", 0x50000000, 5, 88, 41, 13},
        {L"BUTTON", 2, L"CANCEL", 0x50010000, 123, 110, 51, 14},
        {L"BUTTON", 1, L"OK", 0x50010000, 40, 110, 51, 14},
    };
    // This has to stop the test on a mismatch, because the loop below indexes the parsed items by
    // row.
    ASSERT_EQ(parsed.items.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(i);
        const dialogs::DialogItemTemplate& item = parsed.items[i];
        EXPECT_EQ(item.windowClass.name, rows[i].windowClass);
        EXPECT_EQ(item.id, rows[i].id);
        EXPECT_EQ(item.text.name, rows[i].text);
        EXPECT_EQ(item.style, rows[i].style);
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_EQ(item.x, rows[i].x);
        EXPECT_EQ(item.y, rows[i].y);
        EXPECT_EQ(item.cx, rows[i].cx);
        EXPECT_EQ(item.cy, rows[i].cy);
        EXPECT_TRUE(item.creationData.empty());
    }
}

// The code is the format number less 19: D3DFMT_X8R8G8B8 is 22 and gives 3, D3DFMT_X4R4G4B4 is 30
// and gives 11. The neighbours 19 and 31 and the depth format give 0, and codes outside 1 to 11
// turn back into D3DFMT_UNKNOWN.
TEST(FrameBufferFormat, FormatsTwentyToThirtyAreCodesOneToEleven)
{
    const std::pair<D3DFORMAT, std::uint32_t> cases[] = {
        {D3DFMT_UNKNOWN, 0},   {19, 0}, {D3DFMT_R8G8B8, 1}, {D3DFMT_X8R8G8B8, 3}, {D3DFMT_R5G6B5, 4},
        {D3DFMT_X4R4G4B4, 11}, {31, 0}, {D3DFMT_D16, 0}};
    for (const auto& [format, code] : cases)
    {
        EXPECT_EQ(FrameBufferFormatFromD3D(format), code) << format;
    }
    EXPECT_EQ(D3DFromFrameBufferFormat(3), D3DFMT_X8R8G8B8);
    EXPECT_EQ(D3DFromFrameBufferFormat(0), D3DFMT_UNKNOWN);
    EXPECT_EQ(D3DFromFrameBufferFormat(12), D3DFMT_UNKNOWN);
}

TEST_F(DisplayDeviceDialogTest, WindowedListsOnlyWindowedAdaptersAndFullScreenEveryValidOne)
{
    StubAdapter fullScreenOnly = WindowedAdapter("Full-screen only");
    fullScreenOnly.rendersWindowed = false;
    StubAdapter broken = WindowedAdapter("Broken");
    broken.valid = false;
    std::vector<std::wstring> windowedAdapters;
    std::vector<std::wstring> windowedResolutions;
    std::vector<std::wstring> fullScreenAdapters;
    std::wstring chosenResolution;
    std::wstring title;
    // One showing reads the lists twice, before and after the switch to full screen. The values
    // are stored and compared after the loop has ended.
    auto script = [&](HWND dialog)
    {
        wchar_t text[64] = {};
        GetWindowTextW(dialog, text, 64);
        title = text;
        EXPECT_EQ(SelectedText(dialog, Dialog::kModeCombo), L"Windowed");
        EXPECT_EQ(IsDlgButtonChecked(dialog, Dialog::kDeepZBufferCheck), static_cast<UINT>(BST_CHECKED));
        windowedAdapters = ComboTexts(dialog, Dialog::kAdapterCombo);
        windowedResolutions = ComboTexts(dialog, Dialog::kResolutionCombo);
        ChooseFullScreen(dialog);
        fullScreenAdapters = ComboTexts(dialog, Dialog::kAdapterCombo);
        chosenResolution = SelectedText(dialog, Dialog::kResolutionCombo);
        PressOk(dialog);
    };
    // The invalid adapter comes first on purpose, so that positions in the combo box and adapter
    // ordinals differ. The byte E9 in the last name is é in Windows-1252.
    EXPECT_EQ(RunLoop({broken, fullScreenOnly, WindowedAdapter("Caf\xe9 Graphics")}, {script}), nullptr);

    EXPECT_EQ(title, L"Select DX9 Display Device");
    EXPECT_EQ(windowedAdapters, std::vector<std::wstring>{L"Caf\u00e9 Graphics"}) << "from Windows-1252";
    // The resolution list is filled only in full-screen mode.
    EXPECT_TRUE(windowedResolutions.empty());
    EXPECT_EQ(fullScreenAdapters, (std::vector<std::wstring>{L"Full-screen only", L"Caf\u00e9 Graphics"}));
    EXPECT_EQ(chosenResolution, L"640 x 480 x 32 bpp");

    ASSERT_EQ(requests.size(), 1u);
    const DisplayDeviceRequest& request = requests[0];
    EXPECT_EQ(request.width, 640u);
    EXPECT_EQ(request.height, 480u);
    // Full screen adds 0x04 to the 0x28 that a windowed request carries with the deep Z-buffer box
    // checked.
    EXPECT_EQ(request.useFlags, 0x2Cu);
    EXPECT_EQ(request.frameBufferFormat, 3u);
    // The broken adapter holds ordinal 0 but is not listed, so entry 0 of the combo box must turn
    // into ordinal 1. Passing on the list position would ask for the broken one.
    EXPECT_EQ(request.adapter, 1u) << "the first listed adapter is ordinal 1";
    EXPECT_EQ(request.deviceCode, 0u);
    // Full screen draws to the owner window and ignores the separate device window handed to the
    // loop.
    EXPECT_EQ(request.deviceWindow, window);
    EXPECT_EQ(request.focusWindow, window);
    EXPECT_EQ(request.presentationInterval, 0u);
    // The chosen mode is reported even though the request was refused and the second showing was
    // cancelled.
    EXPECT_TRUE(fullScreen);
}

TEST_F(DisplayDeviceDialogTest, TheResolutionListPrefersSixForty32ThenSixForty16)
{
    struct Case
    {
        const char* what;
        std::vector<D3DDISPLAYMODE> modes;
        std::wstring selected;
    };
    // The order of the modes varies so that neither "first" nor "last" would pass. In the second
    // case four modes are offered and the fourth wins, although a 16-bit mode of the same size
    // comes earlier.
    const Case cases[] = {
        {"only 32-bit modes, 640 x 480 first",
         {StubMode(640, 480, D3DFMT_X8R8G8B8), StubMode(1024, 768, D3DFMT_X8R8G8B8)},
         L"640 x 480 x 32 bpp"},
        {"the 32-bit one over the 16-bit one",
         {StubMode(800, 600, D3DFMT_R5G6B5), StubMode(640, 480, D3DFMT_R5G6B5), StubMode(800, 600, D3DFMT_X8R8G8B8),
          StubMode(640, 480, D3DFMT_X8R8G8B8)},
         L"640 x 480 x 32 bpp"},
        {"16 bits when there is no 32-bit one",
         {StubMode(1024, 768, D3DFMT_X8R8G8B8), StubMode(640, 480, D3DFMT_R5G6B5)},
         L"640 x 480 x 16 bpp"},
        {"nothing without a 640 x 480 mode", {StubMode(800, 600, D3DFMT_X8R8G8B8)}, L""},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        StubAdapter adapter = WindowedAdapter("Only");
        adapter.modes = test.modes;
        // This starting value differs from an empty selection, so a script that never ran cannot
        // pass as "nothing selected".
        std::wstring selected = L"unset";
        std::size_t listed = 0;
        RunLoop({adapter}, {[&](HWND dialog)
                            {
                                ChooseFullScreen(dialog);
                                selected = SelectedText(dialog, Dialog::kResolutionCombo);
                                listed = ComboTexts(dialog, Dialog::kResolutionCombo).size();
                            }});
        EXPECT_EQ(selected, test.selected);
        // The preference decides only what is selected; every mode must still be listed.
        EXPECT_EQ(listed, test.modes.size());
    }
}

// Neither adapter has a 640 x 480 mode, so no resolution gets selected. OK must still produce a
// complete request with fixed values.
TEST_F(DisplayDeviceDialogTest, FullScreenWithoutAChosenModeAsksForSixFortyByFourEightyOnAdapterZero)
{
    StubAdapter first = WindowedAdapter("First");
    StubAdapter second = WindowedAdapter("Second");
    second.modes = {StubMode(800, 600, D3DFMT_X8R8G8B8)};
    second.sampleCounts = {2, 4};
    first.modes = second.modes;
    RunLoop({first, second}, {[](HWND dialog)
                              {
                                  ChooseFullScreen(dialog);
                                  // The second adapter is chosen so that the fallback becomes
                                  // visible: the request below still names adapter 0.
                                  driver::SelectComboItem(GetDlgItem(dialog, Dialog::kAdapterCombo), 1);
                                  PressOk(dialog);
                              }});
    ASSERT_EQ(requests.size(), 1u);
    const DisplayDeviceRequest& request = requests[0];
    EXPECT_EQ(request.width, 640u);
    EXPECT_EQ(request.height, 480u);
    EXPECT_EQ(request.adapter, 0u);
    EXPECT_EQ(request.deviceCode, 0u);
    // Without a chosen mode there is no format to pass on, and 0 is the code for an unknown
    // format.
    EXPECT_EQ(request.frameBufferFormat, 0u);
    EXPECT_EQ(request.multisampling, 0u);
    // The interval is 1 here, while a request made from a chosen resolution carries 0.
    EXPECT_EQ(request.presentationInterval, 1u);
    EXPECT_EQ(request.useFlags, 0x2Cu);
    EXPECT_EQ(request.deviceWindow, window);
}

TEST_F(DisplayDeviceDialogTest, WindowedWithoutAnyListedAdapterAsksForAdapterZero)
{
    // This description would give device code 5 if the adapter were current. It cannot render
    // windowed and so is never listed, which keeps the code at 0.
    StubAdapter adapter = WindowedAdapter("NVIDIA PerfHUD");
    adapter.rendersWindowed = false;
    std::vector<std::wstring> adapters{L"unset"};
    RunLoop({adapter}, {[&](HWND dialog)
                        {
                            adapters = ComboTexts(dialog, Dialog::kAdapterCombo);
                            PressOk(dialog);
                        }});
    EXPECT_TRUE(adapters.empty());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].adapter, 0u);
    EXPECT_EQ(requests[0].deviceCode, 0u) << "the unlisted adapter's name does not count";
    // A windowed request leaves the size at 0 instead of using the full-screen fallback of 640 x
    // 480.
    EXPECT_EQ(requests[0].width, 0u);
    EXPECT_EQ(requests[0].useFlags, 0x28u);
    // Windowed mode draws to the device window that was passed in, not to the owner.
    EXPECT_EQ(requests[0].deviceWindow, deviceWindow);
    EXPECT_FALSE(fullScreen);
}

TEST_F(DisplayDeviceDialogTest, MultisamplingListsLevelsAndCountsAndPassesNonmaskableLevels)
{
    StubAdapter adapter = WindowedAdapter("Samples");
    // Three levels are offered as 0, 1 and 2, and the sample counts follow them in the list.
    adapter.nonmaskableLevels = 3;
    adapter.sampleCounts = {2, 4};
    std::vector<std::wstring> offered;
    RunLoop({adapter}, {[&](HWND dialog)
                        {
                            offered = ComboTexts(dialog, Dialog::kMultisamplingCombo);
                            EXPECT_EQ(SelectedText(dialog, Dialog::kMultisamplingCombo), L"No Multisampling");
                            // Entry 3 is "Nonmaskable Level 2", since entry 0 is "No
                            // Multisampling". The request then holds 0x80000002: the level in the
                            // low bits, with the top bit keeping it apart from a plain count of 2.
                            driver::SelectComboItem(GetDlgItem(dialog, Dialog::kMultisamplingCombo), 3);
                            // The box starts checked, so a single click clears it. The flags then
                            // change from 0x28 to 0x38.
                            driver::Click(GetDlgItem(dialog, Dialog::kDeepZBufferCheck));
                            PressOk(dialog);
                        }});
    EXPECT_EQ(offered, (std::vector<std::wstring>{L"No Multisampling", L"Nonmaskable Level 0", L"Nonmaskable Level 1",
                                                  L"Nonmaskable Level 2", L"2 Multisamples", L"4 Multisamples"}));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].multisampling, 0x80000002u);
    EXPECT_EQ(requests[0].useFlags, 0x38u) << "without the deep Z-buffer";
    EXPECT_EQ(requests[0].width, 0u);
    EXPECT_EQ(requests[0].frameBufferFormat, 0u);
    EXPECT_EQ(requests[0].presentationInterval, 0u);
    EXPECT_EQ(requests[0].deviceWindow, deviceWindow);
}

// The adapter claims sample counts and levels but has no entry for the format, so neither may be
// offered. The resolution must still be listed and selected.
TEST_F(DisplayDeviceDialogTest, ADeviceWithoutAnEntryForTheFormatOffersNoMultisamplingOnly)
{
    StubAdapter adapter = WindowedAdapter("No formats");
    adapter.takesFormats = false;
    adapter.sampleCounts = {2, 4};
    adapter.nonmaskableLevels = 2;
    std::vector<std::wstring> offered;
    RunLoop({adapter}, {[&](HWND dialog)
                        {
                            ChooseFullScreen(dialog);
                            EXPECT_EQ(SelectedText(dialog, Dialog::kResolutionCombo), L"640 x 480 x 32 bpp");
                            offered = ComboTexts(dialog, Dialog::kMultisamplingCombo);
                        }});
    EXPECT_EQ(offered, std::vector<std::wstring>{L"No Multisampling"});
}

// The description is looked at before the device type. A reference device alone gives 4, but the
// last row gives 5 because its description decides first.
TEST(DisplayDeviceRequest, TheDeviceCodeFollowsTheDescriptionThenTheDeviceType)
{
    struct Case
    {
        const char* description;
        D3DDEVTYPE type;
        std::uint32_t code;
    };
    const Case cases[] = {{"Plain card", D3DDEVTYPE_HAL, 0},
                          {"Plain card", D3DDEVTYPE_REF, 4},
                          {"NVIDIA PerfHUD", D3DDEVTYPE_HAL, 5},
                          {"NVPerfHUD on a plain card", D3DDEVTYPE_REF, 5}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.description);
        StubAdapter adapter = WindowedAdapter(test.description);
        adapter.capsDeviceType = test.type;
        StubDirect3D direct3D({adapter});
        const std::unique_ptr<NiDX9AdapterList> list = direct3D.Enumerate();
        // No dialog is shown here. The fields that the controls would normally set are filled in
        // directly, and only the making of the request is tested.
        Dialog dialog(*list);
        dialog.currentAdapter = list->GetAdapter(0);
        // The HAL description is used in every row; the type under test comes from the
        // capabilities the stub reports through it.
        dialog.currentDevice = dialog.currentAdapter->GetHALDesc();
        dialog.multisampling = 4;
        const DisplayDeviceRequest request = dialog.MakeRequest(nullptr, nullptr);
        EXPECT_EQ(request.deviceCode, test.code);
        EXPECT_EQ(request.multisampling, 4u);
    }
}

// The creation callback moves the window as a failed full-screen attempt would, and the second
// showing records where the window is by then.
TEST_F(DisplayDeviceDialogTest, AFailedCreationShowsTheDialogAgainWithTheWindowRestored)
{
    RECT before{};
    ASSERT_TRUE(GetWindowRect(window, &before));
    RECT seenAgain{};
    StubDirect3D direct3D({WindowedAdapter("Only")});
    list = direct3D.Enumerate();
    driver::SetModalScript(
        [&](HWND dialog)
        {
            // The first showing presses OK to cause the failure. The second measures the window
            // while the dialog is open, which shows that the restore happens before the user is
            // asked again.
            if (shows++ == 0)
            {
                PressOk(dialog);
                return;
            }
            GetWindowRect(window, &seenAgain);
            driver::Click(GetDlgItem(dialog, IDCANCEL));
        });
    Dialog dialog(*list,
                  [&](const DisplayDeviceRequest& request) -> NiDX9Renderer*
                  {
                      requests.push_back(request);
                      // A failed full-screen attempt leaves the window resized.
                      MoveWindow(window, 0, 0, 640, 480, TRUE);
                      return nullptr;
                  });
    EXPECT_EQ(dialog.CreateRenderer(fullScreen, window, window), nullptr);
    EXPECT_EQ(shows, 2u);
    EXPECT_EQ(requests.size(), 1u);
    // The rectangle is compared with the one measured at the start, so the test does not depend on
    // the numbers used to create the window.
    EXPECT_EQ(seenAgain.left, before.left);
    EXPECT_EQ(seenAgain.top, before.top);
    EXPECT_EQ(seenAgain.right, before.right);
    EXPECT_EQ(seenAgain.bottom, before.bottom);
}

TEST_F(DisplayDeviceDialogTest, CancelEndsWithoutARendererAndWithoutAnyRequest)
{
    // With no scripts at all, the very first showing is cancelled.
    EXPECT_EQ(RunLoop({WindowedAdapter("Only")}, {}), nullptr);
    EXPECT_EQ(shows, 1u);
    EXPECT_TRUE(requests.empty());

    // Headless and without a script nobody can answer: the dialog cancels by itself and the loop
    // ends at once instead of asking again and again.
    driver::SetModalScript({});
    int made = 0;
    // The dialog uses the list left behind by RunLoop. Its callback counts the calls, and a count
    // of 0 shows that the automatic cancel is not mistaken for OK.
    Dialog dialog(*list,
                  [&](const DisplayDeviceRequest&) -> NiDX9Renderer*
                  {
                      ++made;
                      return nullptr;
                  });
    EXPECT_EQ(dialog.CreateRenderer(fullScreen, window, window), nullptr);
    EXPECT_EQ(made, 0);
}

TEST_F(DisplayDeviceDialogTest, OkInWindowedModeMakesARendererOnTheEnginesAdapters)
{
    const char* reason = "";
    // This test needs a real device, so it is skipped with the reason where none can be created.
    if (!d3d9::CanCreateDevice(&reason))
    {
        GTEST_SKIP() << "no OpenGL 3.3 core context in this environment: " << reason;
    }
    RegisterD3D9Module();
    driver::SetModalScript([](HWND dialog) { PressOk(dialog); });
    // The value starts as true so that the false expected below must have been written by the
    // call.
    bool chosenFullScreen = true;
    // The result goes straight into a counted pointer, which releases the renderer at the end of
    // the test.
    NiDX9RendererPtr renderer = CreateRendererWithDialog(window, window, chosenFullScreen);
    ASSERT_NE(renderer, nullptr) << NiRenderer::GetLastErrorText();
    EXPECT_FALSE(chosenFullScreen);
    // These are the flags of a windowed request with the deep Z-buffer box left checked, the same
    // as with the stub adapters.
    EXPECT_EQ(renderer->GetCreationParameters().m_uiUseFlags, 0x28u);
    EXPECT_EQ(renderer->GetCreationParameters().m_uiAdapter, 0u);
}

TEST_F(DisplayDeviceDialogTest, TheDebugRendererFactoryAsksTheDialogAndACancelGivesNoRenderer)
{
    RegisterD3D9Module();
    if (!GetAdapterList())
    {
        GTEST_SKIP() << "no Direct3D adapter enumeration in this environment";
    }
    ApplicationHooks hooks;
    AddGraphicShellHooks(hooks);
    // The hook is called through this pointer further down, so a missing hook must stop the test
    // here.
    ASSERT_NE(hooks.createDebugRenderer, nullptr);
    std::wstring adapter = L"unset";
    // The script notes the selected adapter before it cancels. That shows the dialog was built on
    // the engine's own list and not on a stub.
    driver::SetModalScript(
        [&](HWND dialog)
        {
            ++shows;
            adapter = SelectedText(dialog, Dialog::kAdapterCombo);
            driver::Click(GetDlgItem(dialog, IDCANCEL));
        });
    bool chosenFullScreen = true;
    EXPECT_EQ(hooks.createDebugRenderer(window, chosenFullScreen), nullptr);
    EXPECT_EQ(shows, 1u);
    EXPECT_EQ(adapter, L"OpenGL 3.3 core renderer") << "the engine's own adapter";
    // The flag becomes false even though the dialog was cancelled, because the mode was still
    // windowed when it closed.
    EXPECT_FALSE(chosenFullScreen);
}
