/*
 * Tracks which cursor handles are live and which one is current, and mirrors the current one to
 * SDL when a video driver is there. The shared state sits behind one non-recursive mutex. A handle
 * must pass through AddLiveCursor before SetCursor or DestroyCursor accepts it. SetCursor shows
 * the first step and notes the time, from which AnimateHostCursor later works out the step that is
 * due.
 */
#include "platform/win32/CursorApi.h"

#include "platform/win32/CursorFileReader.h"
#include "platform/win32/HostEvents.h"
#include "platform/win32/ImageObjects.h"
#include "platform/win32/WindowLayer.h"

#include <SDL.h>

#include <mutex>
#include <unordered_set>

namespace
{
struct CursorState
{
    std::mutex mutex;
    std::unordered_set<HCURSOR> live;
    HCURSOR current = nullptr;
    // SetCursor(nullptr) hides the cursor until a cursor is set again.
    bool removed = false;
    std::uint32_t setAtMs = 0;
    std::size_t shownStep = 0;
};

CursorState& C()
{
    static CursorState state;
    return state;
}

// The host cursor of one frame, made on first use (mutex held, video available).
SDL_Cursor* HostCursorFor(HCURSOR cursor, std::size_t frameIndex)
{
    // Keeps one slot for each frame; null means not made yet, so a failed creation is tried again
    // at the next showing.
    if (cursor->hostCursors.size() < cursor->frames.size())
    {
        cursor->hostCursors.resize(cursor->frames.size(), nullptr);
    }
    if (frameIndex >= cursor->frames.size())
    {
        return nullptr;
    }
    SDL_Cursor*& host = cursor->hostCursors[frameIndex];
    if (!host)
    {
        win32::CursorFrame& frame = cursor->frames[frameIndex];
        // The surface borrows the frame's pixels, and the colour cursor makes its own copy, so the
        // surface can be freed at once.
        if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(frame.pixels.data(), frame.width, frame.height,
                                                                      32, frame.width * 4, SDL_PIXELFORMAT_ARGB8888))
        {
            host = SDL_CreateColorCursor(surface, frame.hotSpotX, frame.hotSpotY);
            SDL_FreeSurface(surface);
        }
    }
    return host;
}

void ShowHostStep(HCURSOR cursor, std::size_t step)
{
    // A static cursor has no steps and shows its only frame.
    const std::size_t frame = cursor->steps.empty() ? 0 : cursor->steps[step].frame;
    if (SDL_Cursor* host = HostCursorFor(cursor, frame))
    {
        SDL_SetCursor(host);
    }
}

int ShowCounter()
{
    std::lock_guard<std::recursive_mutex> lock(win32::detail::L().mutex);
    return win32::detail::L().cursorCounter;
}
} // namespace

namespace win32
{
void AddLiveCursor(HCURSOR cursor)
{
    std::lock_guard<std::mutex> lock(C().mutex);
    C().live.insert(cursor);
}

void AnimateHostCursor()
{
    std::lock_guard<std::mutex> lock(C().mutex);
    HCURSOR cursor = C().current;
    if (!cursor || cursor->steps.size() < 2 || !HostVideoAvailable())
    {
        return;
    }
    // Unsigned subtraction keeps the elapsed time right when the 32-bit tick count wraps.
    const std::size_t step = CursorStepAt(*cursor, SDL_GetTicks() - C().setAtMs);
    if (step != C().shownStep)
    {
        C().shownStep = step;
        ShowHostStep(cursor, step);
    }
}

void ApplyHostCursorVisibility(int showCounter)
{
    bool removed = false;
    {
        std::lock_guard<std::mutex> lock(C().mutex);
        removed = C().removed;
    }
    if (HostVideoAvailable())
    {
        SDL_ShowCursor(showCounter >= 0 && !removed ? SDL_ENABLE : SDL_DISABLE);
    }
}
} // namespace win32

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(C().mutex);
        // The lookup uses only the handle's value, so a destroyed cursor is refused without
        // reading its memory.
        if (cursor && C().live.count(cursor) == 0)
        {
            return nullptr;
        }
        previous = C().current;
        C().current = cursor;
        C().removed = cursor == nullptr;
        C().shownStep = 0;
        if (win32::HostVideoAvailable())
        {
            C().setAtMs = SDL_GetTicks();
            if (cursor)
            {
                ShowHostStep(cursor, 0);
            }
        }
    }
    // Called after the block has released the mutex, because ApplyHostCursorVisibility locks it
    // again.
    win32::ApplyHostCursorVisibility(ShowCounter());
    return previous;
}

HCURSOR GetCursor()
{
    std::lock_guard<std::mutex> lock(C().mutex);
    return C().current;
}

BOOL DestroyCursor(HCURSOR cursor)
{
    std::lock_guard<std::mutex> lock(C().mutex);
    if (!cursor || C().live.erase(cursor) == 0)
    {
        return FALSE;
    }
    if (C().current == cursor)
    {
        C().current = nullptr;
        if (win32::HostVideoAvailable())
        {
            // The host moves to the default arrow before the cursor's own host cursors are freed
            // below. `removed` stays false, so that arrow is visible.
            SDL_SetCursor(SDL_GetDefaultCursor());
        }
    }
    for (SDL_Cursor* host : cursor->hostCursors)
    {
        if (host)
        {
            SDL_FreeCursor(host);
        }
    }
    delete cursor;
    return TRUE;
}
