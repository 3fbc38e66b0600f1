/*
 * Keeps one message queue for the whole process, guarded by a mutex, and hands its messages out in
 * Windows' order of priority. PeekMessageW first turns a termination signal into WM_QUIT, then
 * runs the event pump, then looks for posted messages, a window to paint and timers. The caller
 * passes what it gets to TranslateMessage and DispatchMessageW, which calls the window directly.
 */
#include "platform/win32/MessageQueue.h"

#include "platform/win32/Timing.h"
#include "platform/win32/WindowApi.h"
#include "platform/win32/WindowLayer.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <deque>
#include <mutex>

namespace
{
std::mutex g_queueMutex;
// Built on first use, so it does not depend on the order of static initialisation. Callers hold
// g_queueMutex.
std::deque<MSG>& Queue()
{
    static std::deque<MSG> queue;
    return queue;
}

std::atomic<win32::EventPump> g_pump{nullptr};
std::atomic<win32::MessageTranslator> g_translator{nullptr};
volatile std::sig_atomic_t g_terminationRequested = 0;
std::atomic<bool> g_terminationPosted{false};

// A signal handler may not lock the queue or allocate, so it only sets a flag for PeekMessageW to
// find.
void OnTerminationSignal(int)
{
    g_terminationRequested = 1;
}

// A null window matches every message, and a range of 0 to 0 lets every message number through.
bool InFilter(const MSG& msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (window && msg.hwnd != window)
    {
        return false;
    }
    if (filterMin == 0 && filterMax == 0)
    {
        return true;
    }
    return msg.message >= filterMin && msg.message <= filterMax;
}

// Takes the oldest match. With timers set it sees only WM_TIMER, otherwise everything but
// WM_TIMER; without PM_REMOVE the message stays queued.
bool Take(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage, bool timers)
{
    std::lock_guard<std::mutex> lock(g_queueMutex);
    auto& queue = Queue();
    for (auto it = queue.begin(); it != queue.end(); ++it)
    {
        if ((it->message == WM_TIMER) != timers || !InFilter(*it, window, filterMin, filterMax))
        {
            continue;
        }
        if (msg)
        {
            *msg = *it;
        }
        if (removeMessage & PM_REMOVE)
        {
            // This invalidates the iterator, so the loop must not go on after it.
            queue.erase(it);
        }
        return true;
    }
    return false;
}
} // namespace

BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage)
{
    // The exchange lets only one caller post the quit message, even with several threads peeking.
    if (g_terminationRequested && !g_terminationPosted.exchange(true))
    {
        PostQuitMessage(0);
    }
    if (auto pump = g_pump.load())
    {
        // Called without the queue lock, which is not recursive, so the pump can post messages
        // itself.
        pump();
    }
    if (Take(msg, window, filterMin, filterMax, removeMessage, false))
    {
        return TRUE;
    }
    // As on Windows: WM_PAINT once nothing is posted, WM_TIMER only when nothing else waits.
    const bool paintInFilter = (filterMin == 0 && filterMax == 0) || (WM_PAINT >= filterMin && WM_PAINT <= filterMax);
    HWND invalid = nullptr;
    if (paintInFilter && win32::detail::TakeWindowToPaint(window, (removeMessage & PM_REMOVE) != 0, invalid))
    {
        if (msg)
        {
            *msg = MSG{invalid, WM_PAINT, 0, 0, timeGetTime(), {0, 0}};
        }
        return TRUE;
    }
    return Take(msg, window, filterMin, filterMax, removeMessage, true) ? TRUE : FALSE;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is allowed; WM_QUIT travels that way, and DispatchMessageW ignores such
    // messages.
    if (window && !IsWindow(window))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    MSG msg{window, message, wParam, lParam, timeGetTime(), {0, 0}};
    std::lock_guard<std::mutex> lock(g_queueMutex);
    Queue().push_back(msg);
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    PostMessageW(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg)
    {
        return FALSE;
    }
    if (auto translator = g_translator.load())
    {
        return translator(*msg);
    }
    return FALSE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg || !msg->hwnd)
    {
        return 0;
    }
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

namespace win32
{
void SetEventPump(EventPump pump)
{
    g_pump.store(pump);
}

void SetMessageTranslator(MessageTranslator translator)
{
    g_translator.store(translator);
}

void InstallTerminationHandler()
{
    // The empty braces zero sa_flags, so SA_RESTART is off and a signal can interrupt a blocking
    // system call.
    struct sigaction action
    {
    };
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Does not check the window, unlike PostMessageW. Of two messages put in front, the later one
// comes out first.
void PostMessageToFront(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg{window, message, wParam, lParam, timeGetTime(), {0, 0}};
    std::lock_guard<std::mutex> lock(g_queueMutex);
    Queue().push_front(msg);
}

void ClearMessageQueue()
{
    std::lock_guard<std::mutex> lock(g_queueMutex);
    Queue().clear();
}

// Messages without a window, such as WM_QUIT, stay when a real window is given.
void RemoveWindowMessages(HWND window)
{
    std::lock_guard<std::mutex> lock(g_queueMutex);
    auto& queue = Queue();
    queue.erase(std::remove_if(queue.begin(), queue.end(), [window](const MSG& msg) { return msg.hwnd == window; }),
                queue.end());
}

// Null is no wildcard here, unlike in InFilter, and lParam is not compared.
bool HasQueuedMessage(HWND window, UINT message, WPARAM wParam)
{
    std::lock_guard<std::mutex> lock(g_queueMutex);
    for (const MSG& msg : Queue())
    {
        if (msg.hwnd == window && msg.message == message && msg.wParam == wParam)
        {
            return true;
        }
    }
    return false;
}
} // namespace win32
