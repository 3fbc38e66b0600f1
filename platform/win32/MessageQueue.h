#pragma once
// The thread message queue of the main thread, in Win32 numbering and order.
// The window layer registers the procedures of its windows and an event pump that turns
// host events into messages before each look at the queue.
#include "platform/win32/Win32Types.h"

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_USER = 0x0400;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

struct MSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Posted messages first, then WM_PAINT for a shown window that waits for one, then WM_TIMER.
BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage);
// Fails for a window handle that is not alive (null posts to the thread).
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);

namespace win32
{
// Called at the start of every PeekMessageW: moves pending host events into the queue.
using EventPump = void (*)();
void SetEventPump(EventPump pump);

// Translation of key messages into character messages (installed by the window layer).
using MessageTranslator = BOOL (*)(const MSG&);
void SetMessageTranslator(MessageTranslator translator);

// SIGINT and SIGTERM post WM_QUIT to the main thread's queue, so the program leaves its loop
// and shuts down in order instead of dying mid-frame.
void InstallTerminationHandler();

// Queues a message ahead of everything waiting: TranslateMessage's characters come before
// input that arrived after their key, as Windows delivers posted messages before input.
void PostMessageToFront(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Removes every queued message (tests and shutdown).
void ClearMessageQueue();
// Removes the queued messages of a window (it was destroyed).
void RemoveWindowMessages(HWND window);
// Whether a message with this window, number and wParam waits in the queue.
bool HasQueuedMessage(HWND window, UINT message, WPARAM wParam);
} // namespace win32
