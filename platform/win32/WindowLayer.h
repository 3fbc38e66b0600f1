#pragma once
// Internal to platform/win32: the state that the window calls share.
#include "platform/win32/WindowObject.h"

#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace win32::detail
{
struct ClassRecord
{
    WNDCLASSW info{};
    std::wstring name;
    bool painted = false;
};

struct TimerRecord
{
    HWND window;
    UINT_PTR id;
    UINT interval;
    DWORD due;
};

struct Layer
{
    Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    ~Layer();

    std::recursive_mutex mutex;
    std::vector<ClassRecord> classes;
    std::vector<HWND> windows; // alive windows in creation order
    std::unordered_set<HWND> alive;
    // Destroyed windows that a procedure call is still running on; freed when the last returns.
    std::unordered_set<HWND> zombies;
    // Addresses of freed window objects. A handle is the object's address, so a new window
    // placed where a destroyed one lay would answer to the old handle; new windows never take
    // one of these addresses, which keeps every stale handle dead.
    std::unordered_set<HWND> retired;
    std::vector<TimerRecord> timers;
    std::vector<HWND> paintPending;
    HWND focus = nullptr; // the foreground top-level window
    HWND capture = nullptr;
    bool clipped = false;
    RECT clip{};
    int cursorCounter = 0;
};

Layer& L();
// Frees a destroyed window's object and retires its address (call without the mutex held).
void FreeWindowObject(HWND window);
// Call with the layer's mutex held.
bool Alive(HWND window);
ClassRecord* FindClass(const std::wstring& name);
bool SameClassName(const std::wstring& a, const std::wstring& b);
// Screen position of a window's outer top-left corner (mutex held).
POINT WindowOrigin(HWND window);
// The first shown window waiting for WM_PAINT (only `filter` when that is set); `remove`
// validates it.
bool TakeWindowToPaint(HWND filter, bool remove, HWND& window);
} // namespace win32::detail
