/*
 * Provides the harness for the dialog tests: helpers that build templates and expected messages,
 * and a fixture that records what a dialog receives. Open encodes a template and creates a
 * modeless dialog with the static Procedure, which finds the running test through a file-level
 * pointer that SetUp sets and TearDown clears. A derived SetUp must therefore call the base one
 * before it opens a dialog, and one test at a time can be current.
 */
#include "DialogFixture.h"

#include "platform/dialogs/CommDlg.h"
#include "platform/dialogs/DialogPainting.h"
#include "platform/win32/HostEvents.h"
#include "platform/win32/MessageQueue.h"

#include <cstdlib>
#include <ostream>

namespace dialogtest
{
namespace
{
DialogTest* g_current = nullptr;
} // namespace

std::ostream& operator<<(std::ostream& out, const Seen& seen)
{
    return out << "{message 0x" << std::hex << seen.message << std::dec << ", id " << seen.id << ", code " << seen.code
               << "}";
}

Seen Command(int id, int code)
{
    // The zero wParam and lParam do no harm, as comparing two Seen values looks at message, id and
    // code alone.
    return Seen{WM_COMMAND, id, code, 0, 0};
}

Seen Notify(int id, UINT code)
{
    // The same cast to int as in Procedure, so that large unsigned codes compare equal.
    return Seen{WM_NOTIFY, id, static_cast<int>(code), 0, 0};
}

dialogs::DialogItemTemplate Item(const wchar_t* windowClass, DWORD id, DWORD style, short x, short y, short cx,
                                 short cy, const std::wstring& text)
{
    dialogs::DialogItemTemplate item;
    item.windowClass.name = windowClass;
    item.id = id;
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.text.name = text;
    return item;
}

dialogs::DialogTemplate Dialog(std::vector<dialogs::DialogItemTemplate> items, const std::wstring& title)
{
    dialogs::DialogTemplate dialog;
    dialog.extended = true;
    // DS_SETFONT is what makes the point size and typeface below count.
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    dialog.cx = 200;
    dialog.cy = 160;
    dialog.title = title;
    dialog.pointSize = 8;
    dialog.typeface = L"MS Shell Dlg";
    dialog.items = std::move(items);
    return dialog;
}

void DialogTest::SetUp()
{
    // The last argument, 0, keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    win32::InitHostVideo();
    dialogs::SetDrawingEnabled(false);
    InitCommonControls();
    g_current = this;
}

void DialogTest::TearDown()
{
    // A test may have destroyed its dialog already. This runs while g_current is still set, so the
    // closing messages still reach the test's handler.
    if (IsWindow(dialog))
    {
        DestroyWindow(dialog);
    }
    // These hooks live outside the fixture and would otherwise carry over into the next test.
    dialogs::driver::SetModalScript({});
    dialogs::SetFileChooserPresenter({});
    dialogs::SetColourChooserPresenter({});
    dialogs::SetDrawingEnabled(true);
    win32::ClearMessageQueue();
    g_current = nullptr;
}

INT_PTR DialogTest::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DialogTest* test = g_current;
    if (!test)
    {
        return FALSE;
    }
    Seen entry{message, 0, 0, wParam, lParam};
    if (message == WM_COMMAND)
    {
        entry.id = LOWORD(wParam);
        entry.code = HIWORD(wParam);
    }
    else if (message == WM_NOTIFY)
    {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        entry.id = static_cast<int>(header->idFrom);
        entry.code = static_cast<int>(header->code);
    }
    // Recorded before the handler runs, so messages the handler causes come later in `seen` than
    // the one it is answering.
    test->seen.push_back(entry);
    if (test->handler)
    {
        return test->handler(window, message, wParam, lParam);
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

HWND DialogTest::Open(const dialogs::DialogTemplate& dialogTemplate)
{
    const std::vector<std::uint8_t> bytes = dialogs::EncodeDialogTemplate(dialogTemplate);
    // `dialog` is assigned when creation returns. A handler that runs during WM_INITDIALOG must
    // use its window argument instead.
    dialog = CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), bytes.size(),
                                        nullptr, &DialogTest::Procedure, 0);
    return dialog;
}

std::vector<Seen> DialogTest::Commands() const
{
    return Of(WM_COMMAND);
}

std::vector<Seen> DialogTest::Of(UINT message) const
{
    std::vector<Seen> found;
    for (const Seen& entry : seen)
    {
        if (entry.message == message)
        {
            found.push_back(entry);
        }
    }
    return found;
}
} // namespace dialogtest
