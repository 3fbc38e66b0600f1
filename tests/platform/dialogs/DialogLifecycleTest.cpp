/*
 * Tests how dialogs come and go: destruction from inside a handler, timers, the order of creation
 * messages, unknown control classes, separation from the game's input, and modal results. The
 * closing tests use EditorProc, which reaches a heap-allocated EditorDialog through g_editor;
 * closing destroys the window first and then runs a callback that deletes the object. The other
 * tests use the recording procedure of the shared fixture. Posted messages, timers and SDL events
 * are delivered when a test pumps, so the checks on them follow a pump.
 */
#include "DialogFixture.h"

#include "platform/win32/HostEvents.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/WindowObject.h"

#include <SDL.h>

#include <functional>
#include <memory>

using dialogs::driver::AltF4;
using dialogs::driver::Click;
using dialogs::driver::CloseBox;
using dialogs::driver::DoubleClickListItem;
using dialogs::driver::Pump;
using namespace dialogtest;

namespace
{
constexpr int kLauncherList = 1112;
constexpr int kNameField = 1038;
constexpr int kCloseButton = 8;

// What the editor's dialog base does: a close callback that deletes the dialog object while
// the dialog's own procedure is still running.
struct EditorDialog
{
    HWND window = nullptr;
    // Not owned. It must outlive the object, because the destructor still writes to it.
    std::vector<std::string>* log = nullptr;
    std::function<void()> onClosed;
    ~EditorDialog() { log->push_back("deleted"); }
};
// The editor that EditorProc serves, or null when none is open; the procedure then leaves messages
// unhandled.
EditorDialog* g_editor = nullptr;

INT_PTR EditorProc(HWND window, UINT message, WPARAM wParam, LPARAM)
{
    EditorDialog* self = g_editor;
    if (!self)
    {
        return FALSE;
    }
    // Taken from the message because messages already arrive while the create call is still
    // running and has returned no handle.
    self->window = window;
    auto close = [&]()
    {
        // Sends WM_DESTROY at once, which enters EditorProc again for the same object. `self` must
        // still be alive and g_editor still set at that point, which is why the callback comes
        // after this call.
        DestroyWindow(self->window);
        self->window = nullptr;
        self->onClosed(); // may delete `self`: nothing touches it afterwards
    };
    switch (message)
    {
    case WM_INITDIALOG:
        return TRUE;
    case WM_DESTROY:
        self->log->push_back("WM_DESTROY");
        return TRUE;
    case WM_SYSCOMMAND:
        if (wParam == SC_CLOSE)
        {
            self->log->push_back("SC_CLOSE");
            close();
            return TRUE;
        }
        // Other system commands are left to the default handling.
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == kCloseButton)
        {
            close();
            return TRUE;
        }
        if (LOWORD(wParam) == kLauncherList && HIWORD(wParam) == LBN_SELCHANGE)
        {
            self->log->push_back("LBN_SELCHANGE");
            close(); // the list's own procedure is still running below this
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

class Lifecycle : public DialogTest
{
protected:
    // Opens a modeless editor dialog with a list, a field and a close button. The EditorDialog
    // belongs to g_editor until its callback or TearDown deletes it.
    HWND OpenEditor()
    {
        auto* editor = new EditorDialog;
        editor->log = &log;
        editor->onClosed = [this, editor]()
        {
            log.push_back("callback");
            // Cleared before the delete, so that later messages find no object and TearDown does
            // not delete it a second time.
            g_editor = nullptr;
            // This also destroys the lambda being run, as it is stored in editor->onClosed. It has
            // to stay the last statement, and no capture may be used after it.
            delete editor;
        };
        // Set before the window is created: WM_INITDIALOG arrives during creation and needs the
        // object.
        g_editor = editor;
        const auto bytes = dialogs::EncodeDialogTemplate(
            Dialog({Item(L"LISTBOX", kLauncherList, LBS_NOTIFY | WS_BORDER, 5, 5, 80, 60),
                    Item(L"EDIT", kNameField, WS_BORDER | WS_TABSTOP, 5, 70, 80, 12),
                    Item(L"BUTTON", kCloseButton, BS_DEFPUSHBUTTON, 100, 5, 50, 14, L"Close")}));
        HWND window = CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DLGTEMPLATE*>(bytes.data()),
                                                 bytes.size(), nullptr, &EditorProc, 0);
        // One entry is enough to give the double click at index 0 something to select.
        SendDlgItemMessageW(window, kLauncherList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Anim"));
        ShowWindow(window, SW_SHOWNA);
        return window;
    }
    void TearDown() override
    {
        // Frees an editor that a failed test left open. After a normal close the pointer is null
        // and the delete does nothing. It runs while `log` still exists, which the destructor
        // needs.
        delete g_editor;
        g_editor = nullptr;
        DialogTest::TearDown();
    }
    std::vector<std::string> log;
};

TEST_F(Lifecycle, TheCloseBoxDestroysTheWindowBeforeTheCallbackDeletesTheDialog)
{
    // Round 0 uses the close box and round 1 Alt+F4. Each opens a new editor, since the one before
    // has been deleted.
    for (int way = 0; way < 2; ++way)
    {
        log.clear();
        HWND window = OpenEditor();
        ASSERT_NE(window, nullptr);
        if (way == 0)
        {
            CloseBox(window);
        }
        else
        {
            AltF4(GetDlgItem(window, kNameField)); // Alt+F4 on a control closes its dialog the same way
        }
        // The exact order is the point: WM_DESTROY is logged from inside DestroyWindow, the
        // callback runs once the window is gone, and the destructor logs last.
        EXPECT_EQ(log, (std::vector<std::string>{"SC_CLOSE", "WM_DESTROY", "callback", "deleted"})) << "way " << way;
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(g_editor, nullptr);
    }
}

TEST_F(Lifecycle, AHandlerMayDestroyItsWindowFromInsideAControlsNotification)
{
    HWND window = OpenEditor();
    HWND list = GetDlgItem(window, kLauncherList);
    // The double click's first press selects and the handler closes everything; the list's
    // procedure returns into a destroyed window, whose memory stays until then.
    DoubleClickListItem(list, 0);
    // A single LBN_SELCHANGE: once the first press has closed the dialog, the rest of the double
    // click must have no effect.
    EXPECT_EQ(log, (std::vector<std::string>{"LBN_SELCHANGE", "WM_DESTROY", "callback", "deleted"}));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(list));
    // Messages to dead or made-up handles are answered with 0.
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(window, WM_COMMAND, kCloseButton, 0), 0);
    EXPECT_EQ(SendMessageW(nullptr, WM_CLOSE, 0, 0), 0);
    // An HWND here points to an object, so a made-up value has to be rejected by looking it up;
    // following it would crash.
    HWND madeUp = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234));
    EXPECT_EQ(SendMessageW(madeUp, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(GetDlgItem(madeUp, kLauncherList), nullptr);
    EXPECT_FALSE(ShowWindow(madeUp, SW_SHOWNA));
    EXPECT_EQ(GetWindowLongPtrW(madeUp, GWLP_WNDPROC), 0);
    EXPECT_FALSE(PostMessageW(list, WM_USER, 0, 0));
    EXPECT_EQ(GetDlgItem(window, kLauncherList), nullptr);
    EXPECT_FALSE(SetDlgItemTextW(window, kNameField, L"x"));
    EXPECT_EQ(SendDlgItemMessageW(nullptr, kLauncherList, LB_GETCOUNT, 0, 0), 0);
    EXPECT_FALSE(EndDialog(window, 1));
    EXPECT_FALSE(DestroyWindow(window));
    // Works off whatever is still queued, which must not bring the destroyed windows back into
    // play.
    Pump();
}

TEST_F(Lifecycle, TimersArriveThroughTheQueueAfterOtherMessages)
{
    ASSERT_NE(Open(Dialog({Item(L"STATIC", 1, SS_LEFT, 5, 5, 50, 10, L"x")})), nullptr);
    SetTimer(dialog, 4, 10, nullptr);
    SetTimer(dialog, 9, 10, nullptr);
    // Longer than the 10 ms interval, so both timers are due before the message below is posted.
    SDL_Delay(25);
    PostMessageW(dialog, WM_USER + 1, 0, 0);
    seen.clear();
    Pump();
    std::vector<UINT> order;
    for (const Seen& entry : seen)
    {
        if (entry.message == WM_TIMER)
        {
            order.push_back(static_cast<UINT>(entry.wParam));
        }
        else if (entry.message == WM_USER + 1)
        {
            order.push_back(0);
        }
    }
    // 0 stands for the posted WM_USER + 1. It comes first although the timers were due earlier,
    // and the timers follow as 4, then 9.
    EXPECT_EQ(order, (std::vector<UINT>{0, 4, 9}));
    // A timer that still waits in the queue is not posted again.
    KillTimer(dialog, 4);
    // Both timers are stopped so that only timer 5 can add WM_TIMER messages to the count further
    // down.
    KillTimer(dialog, 9);
    SetTimer(dialog, 5, 200, nullptr);
    SDL_Delay(210);
    win32::PumpHostEvents();
    // A second interval passes while the first WM_TIMER is still unread. PumpHostEvents lets
    // timers post but does not hand the message to the dialog, so two elapsed intervals must still
    // give one message.
    SDL_Delay(210);
    win32::PumpHostEvents();
    EXPECT_TRUE(win32::HasQueuedMessage(dialog, WM_TIMER, 5));
    seen.clear();
    Pump();
    EXPECT_EQ(Of(WM_TIMER).size(), 1u);
    // A destroyed dialog's timers go with it.
    DestroyWindow(dialog);
    // Waits out another interval, in which a surviving timer would have posted again.
    SDL_Delay(210);
    win32::PumpHostEvents();
    EXPECT_FALSE(win32::HasQueuedMessage(dialog, WM_TIMER, 5));
}

TEST_F(Lifecycle, FontFirstThenInitialisationThenRegisteredTemplates)
{
    ASSERT_NE(Open(Dialog({Item(L"EDIT", kNameField, WS_BORDER | WS_TABSTOP, 5, 5, 80, 12)})), nullptr);
    // Guards the two indexed reads below.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_SETFONT));
    EXPECT_EQ(seen[1].message, static_cast<UINT>(WM_INITDIALOG));
    // The wParam of WM_INITDIALOG names the control that is to get the focus, here the only one
    // with WS_TABSTOP.
    EXPECT_EQ(reinterpret_cast<HWND>(seen[1].wParam), GetDlgItem(dialog, kNameField));
    // The template sizes in dialog units of "MS Shell Dlg" 8 pt.
    RECT rect{0, 0, 4, 8};
    // A rectangle of 4 by 8 dialog units maps to exactly one base unit each way, so the result is
    // the font's average character width and height in pixels. The ranges leave room for
    // differences between fonts.
    ASSERT_TRUE(MapDialogRect(dialog, &rect));
    EXPECT_GE(rect.right, 5);
    EXPECT_LE(rect.right, 8);
    EXPECT_GE(rect.bottom, 12);
    EXPECT_LE(rect.bottom, 16);
    // Must happen before `dialog` is overwritten below, because TearDown destroys only the window
    // stored last.
    DestroyWindow(dialog);

    dialogs::RegisterDialogTemplate(
        117, Dialog({Item(L"LISTBOX", kLauncherList, LBS_SORT | LBS_NOTIFY, 5, 5, 80, 60)}, L"DialogSystem"));
    dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(117), nullptr, &DialogTest::Procedure, 0);
    ASSERT_NE(dialog, nullptr);
    wchar_t title[32] = {};
    GetWindowTextW(dialog, title, 32);
    EXPECT_EQ(std::wstring(title), L"DialogSystem");
    EXPECT_FALSE(IsWindowVisible(dialog)) << "a template without WS_VISIBLE stays hidden";
    // An id that was not registered gives a null handle and sets the last error, which is read
    // directly afterwards before another call can change it.
    EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(999), nullptr, &DialogTest::Procedure, 0), nullptr);
    EXPECT_EQ(GetLastError(), 1814u);
    // The registered templates are not part of the fixture and TearDown leaves them alone, so they
    // are removed here.
    dialogs::ClearDialogTemplates();
}

TEST_F(Lifecycle, UnknownControlClassesAreSkippedWithALogLine)
{
    const dialogs::DialogTemplate dialogTemplate =
        Dialog({Item(L"SysListView32", 5, 0, 5, 5, 50, 50), Item(L"EDIT", kNameField, WS_BORDER, 5, 60, 80, 12)});
    // Capturing has to start before Open, as the line is written while the controls are being
    // created.
    testing::internal::CaptureStderr();
    ASSERT_NE(Open(dialogTemplate), nullptr);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("SysListView32"), std::string::npos) << errors;
    EXPECT_EQ(GetDlgItem(dialog, 5), nullptr);
    // The field comes after the unknown class in the template, so creation went on past the
    // skipped item.
    EXPECT_NE(GetDlgItem(dialog, kNameField), nullptr);
}

TEST_F(Lifecycle, KeysAndClicksInADialogNeverReachTheGame)
{
    // The game's main window and a DirectInput-like sink see nothing of what happens in a dialog.
    static int gameMessages = 0;
    // Both counters are static because the two callbacks are plain function pointers and cannot
    // capture. Statics keep their values between runs, hence the reset below.
    static int sinkEvents = 0;
    gameMessages = 0;
    sinkEvents = 0;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = +[](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT
    {
        // The first range covers key presses, releases and characters, including the system
        // variants; the second covers mouse moves, buttons and the wheel.
        if ((message >= WM_KEYDOWN && message <= WM_SYSCHAR) || (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL))
        {
            ++gameMessages;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    };
    windowClass.lpszClassName = L"GameWindow";
    RegisterClassW(&windowClass);
    HWND game =
        CreateWindowExW(0, L"GameWindow", L"game", WS_POPUP, 0, 0, 320, 200, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(game, SW_SHOW);
    auto sink = +[](const SDL_Event&, void*) { ++sinkEvents; };
    win32::AddHostEventSink(sink, nullptr);
    ASSERT_NE(Open(Dialog({Item(L"EDIT", kNameField, WS_BORDER | WS_TABSTOP, 5, 5, 80, 12)})), nullptr);
    ShowWindow(dialog, SW_SHOWNA);
    SetForegroundWindow(game);
    Pump();
    // Showing and activating the windows may have been counted already. Counting starts again so
    // that only the events pushed below matter.
    gameMessages = 0;
    sinkEvents = 0;
    SDL_Window* host = dialog->sdlWindow;
    ASSERT_NE(host, nullptr);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(host);
    key.key.keysym.sym = SDLK_a;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_PushEvent(&key);
    // SDL reports a key press and the text it produces as separate events, so typing "a" takes
    // both.
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = key.key.windowID;
    SDL_strlcpy(text.text.text, "a", sizeof(text.text.text));
    SDL_PushEvent(&text);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.windowID = key.key.windowID;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.clicks = 1;
    click.button.x = 20;
    click.button.y = 12;
    SDL_PushEvent(&click);
    // The same event is reused with another type, which releases the button at the point where it
    // was pressed.
    click.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&click);
    Pump();
    EXPECT_EQ(gameMessages, 0);
    EXPECT_EQ(sinkEvents, 0);
    wchar_t typed[8] = {};
    GetDlgItemTextW(dialog, kNameField, typed, 8);
    EXPECT_EQ(std::wstring(typed), L"a") << "the key went to the dialog's focused field";
    // Removed with the same function and argument it was added with. The window goes before its
    // class, since a class with open windows cannot be unregistered.
    win32::RemoveHostEventSink(sink, nullptr);
    DestroyWindow(game);
    UnregisterClassW(L"GameWindow", nullptr);
}

TEST_F(Lifecycle, ModalDialogsMapEnterAndEscapeAndCancelWithoutADisplay)
{
    // Two distinct results, 11 for IDOK and 22 for IDCANCEL, show which command ended the dialog.
    // Procedure records the message and then passes on this handler's answer.
    handler = [](HWND window, UINT message, WPARAM wParam, LPARAM) -> INT_PTR
    {
        if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
        {
            EndDialog(window, LOWORD(wParam) == IDOK ? 11 : 22);
            return TRUE;
        }
        return message == WM_INITDIALOG;
    };
    const auto bytes = dialogs::EncodeDialogTemplate(
        Dialog({Item(L"EDIT", kNameField, WS_BORDER | WS_TABSTOP, 5, 5, 80, 12),
                Item(L"BUTTON", IDOK, BS_PUSHBUTTON | WS_TABSTOP, 5, 30, 50, 14, L"OK"),
                Item(L"BUTTON", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 60, 30, 50, 14, L"Cancel")}));
    // Points into `bytes`, which therefore has to stay alive for the modal runs below.
    const auto* data = reinterpret_cast<const DLGTEMPLATE*>(bytes.data());
    // Nobody to answer: the procedure hears IDCANCEL at once.
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, data, bytes.size(), nullptr, &DialogTest::Procedure, 0), 22);
    // Neither button has the default style, yet Enter pressed in the field must still arrive as
    // IDOK and Escape as IDCANCEL.
    for (const auto& [key, expected] : std::vector<std::pair<int, INT_PTR>>{{VK_RETURN, 11}, {VK_ESCAPE, 22}})
    {
        // The key is copied by name because a structured binding cannot be captured directly
        // before C++20.
        dialogs::driver::SetModalScript([key = key](HWND modal)
                                        { dialogs::driver::PressKey(GetDlgItem(modal, kNameField), key); });
        EXPECT_EQ(DialogBoxIndirectParamW(nullptr, data, bytes.size(), nullptr, &DialogTest::Procedure, 0), expected);
    }
    // The owner is disabled while the dialog runs and enabled afterwards.
    Open(Dialog({}));
    // Kept under its own name to be the owner; the modal dialog's handle reaches the script as
    // `modal` and never replaces `dialog`.
    HWND owner = dialog;
    bool ownerDisabled = false;
    dialogs::driver::SetModalScript(
        [&](HWND modal)
        {
            // Sampled while the modal dialog is open, since the owner is enabled again by the time
            // the call returns.
            ownerDisabled = !IsWindowEnabled(owner);
            Click(GetDlgItem(modal, IDOK));
        });
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, data, bytes.size(), owner, &DialogTest::Procedure, 0), 11);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
}
} // namespace
