#include "platform/win32/MessageQueue.h"

#include "platform/win32/Timing.h"

#include <atomic>
#include <csignal>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace
{
std::mutex g_queueMutex;
std::deque<MSG>& Queue()
{
    static std::deque<MSG> queue;
    return queue;
}

std::mutex g_procMutex;
std::unordered_map<HWND, WNDPROC>& Procedures()
{
    static std::unordered_map<HWND, WNDPROC> procedures;
    return procedures;
}

std::atomic<win32::EventPump> g_pump{nullptr};
std::atomic<win32::MessageTranslator> g_translator{nullptr};
volatile std::sig_atomic_t g_terminationRequested = 0;
std::atomic<bool> g_terminationPosted{false};

void OnTerminationSignal(int)
{
    g_terminationRequested = 1;
}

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
} // namespace

BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage)
{
    if (g_terminationRequested && !g_terminationPosted.exchange(true))
    {
        PostQuitMessage(0);
    }
    if (auto pump = g_pump.load())
    {
        pump();
    }
    std::lock_guard<std::mutex> lock(g_queueMutex);
    auto& queue = Queue();
    // WM_TIMER only when nothing else waits, as on Windows.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (auto it = queue.begin(); it != queue.end(); ++it)
        {
            const bool isTimer = it->message == WM_TIMER;
            if ((pass == 0) == isTimer || !InFilter(*it, window, filterMin, filterMax))
            {
                continue;
            }
            if (msg)
            {
                *msg = *it;
            }
            if (removeMessage & PM_REMOVE)
            {
                queue.erase(it);
            }
            return TRUE;
        }
    }
    return FALSE;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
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
    if (WNDPROC procedure = win32::GetWindowProcedure(msg->hwnd))
    {
        return procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    }
    return 0;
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

void RegisterWindowProcedure(HWND window, WNDPROC procedure)
{
    std::lock_guard<std::mutex> lock(g_procMutex);
    Procedures()[window] = procedure;
}

void UnregisterWindowProcedure(HWND window)
{
    std::lock_guard<std::mutex> lock(g_procMutex);
    Procedures().erase(window);
}

WNDPROC GetWindowProcedure(HWND window)
{
    std::lock_guard<std::mutex> lock(g_procMutex);
    auto it = Procedures().find(window);
    return it == Procedures().end() ? nullptr : it->second;
}

void InstallTerminationHandler()
{
    struct sigaction action
    {
    };
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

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
} // namespace win32
