/*
 * Hands out device contexts and brushes as heap objects, keeps their addresses in one
 * mutex-guarded registry, and fills rectangles through them. A fill checks the context and the
 * brush, then takes one of two paths: a window not marked as painted gets its SDL surface filled
 * and shown at once, while the rest goes through ResolveDc to a block of 32-bit pixels. Whoever
 * draws into a resolved window canvas must call NoteDcDrawn afterwards, as FillRect does, or the
 * window's serial does not move. Release and deletion take the object out of the registry before
 * freeing it, so an address found there still belongs to a live object.
 */
#include "platform/win32/WindowPaint.h"

#include "platform/win32/ImageObjects.h"
#include "platform/win32/WindowObject.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace
{
struct Registry
{
    std::mutex mutex;
    std::unordered_map<const void*, win32::GdiKind> objects;
};

Registry& Objects()
{
    // Built on the first call, with initialisation the language makes thread-safe, so code that
    // registers objects during static start-up finds a ready registry.
    static Registry registry;
    return registry;
}

// The colours of the stock brushes (white, light grey, grey, dark grey, black; null paints
// nothing), as B, G, R, A pixels.
bool StockColour(int index, std::uint32_t& colour)
{
    static const std::uint32_t colours[] = {0xFFFFFFFFu, 0xFFC0C0C0u, 0xFF808080u, 0xFF404040u, 0xFF000000u};
    if (index < 0 || index > 4)
    {
        return false;
    }
    colour = colours[index];
    return true;
}

// Right and bottom are exclusive, and clipping to the target keeps each write inside it: a
// rectangle from -5 to 10 on a target 8 wide fills x 0 to 7. An inverted or fully outside
// rectangle gives an empty loop. A brush that is neither solid nor a known stock colour must have
// a pattern with positive sizes, because the loop divides by them; FillRect checks this first.
void FillPixels(const win32::DcPixels& target, const RECT& rect, const HBRUSH__& brush)
{
    const int left = std::max<int>(rect.left, 0);
    const int top = std::max<int>(rect.top, 0);
    const int right = std::min<int>(rect.right, target.width);
    const int bottom = std::min<int>(rect.bottom, target.height);
    std::uint32_t solid = 0;
    const bool isSolid = brush.solid || (brush.stockIndex >= 0 && StockColour(brush.stockIndex, solid));
    if (brush.solid)
    {
        solid = brush.colour;
    }
    for (int y = top; y < bottom; ++y)
    {
        // The pitch counts bytes, so the row is found on the byte pointer before the cast to
        // pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch);
        for (int x = left; x < right; ++x)
        {
            // Pattern positions come from the target's coordinates, not the rectangle's corner, so
            // neighbouring fills join without a seam. With an 8 by 8 pattern, pixel (10, 3) reads
            // entry 3 * 8 + 2 = 26.
            if (isSolid)
            {
                row[x] = solid;
            }
            else
            {
                // GDI fills opaquely, whatever the pattern's alpha byte holds.
                row[x] = brush.pattern[static_cast<std::size_t>(y % brush.height) * brush.width + x % brush.width] |
                         0xFF000000u;
            }
        }
    }
}

int FillHostSurface(HWND window, const RECT& rect, const HBRUSH__& brush)
{
    SDL_Window* sdl = win32::GetSdlWindow(window);
    if (!sdl)
    {
        return 0;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(sdl);
    if (!surface)
    {
        return 0;
    }
    // FillPixels writes 32-bit ARGB words, while the window surface may have another format. The
    // fill therefore works on a converted copy, which also carries the pixels outside the
    // rectangle, and is blitted back.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!converted)
    {
        return 0;
    }
    win32::DcPixels target;
    target.pixels = static_cast<std::uint8_t*>(converted->pixels);
    target.width = converted->w;
    target.height = converted->h;
    target.pitch = converted->pitch;
    FillPixels(target, rect, brush);
    SDL_BlitSurface(converted, nullptr, surface, nullptr);
    SDL_FreeSurface(converted);
    // SDL reports success as 0, GDI as non-zero, hence the swap.
    return SDL_UpdateWindowSurface(sdl) == 0 ? 1 : 0;
}
} // namespace

namespace win32
{
void AddGdiObject(const void* object, GdiKind kind)
{
    std::lock_guard<std::mutex> lock(Objects().mutex);
    Objects().objects[object] = kind;
}

// Compares the address without reading through it, so a handle that was already freed can be asked
// about. `kind` is left untouched when nothing is found.
bool FindGdiObject(const void* object, GdiKind& kind)
{
    std::lock_guard<std::mutex> lock(Objects().mutex);
    const auto found = Objects().objects.find(object);
    if (found == Objects().objects.end())
    {
        return false;
    }
    kind = found->second;
    return true;
}

// The kind check and the erase share one lock, so when two threads give up the same handle only
// one gets true and goes on to free it.
bool RemoveGdiObject(const void* object, GdiKind kind)
{
    std::lock_guard<std::mutex> lock(Objects().mutex);
    const auto found = Objects().objects.find(object);
    if (found == Objects().objects.end() || found->second != kind)
    {
        return false;
    }
    Objects().objects.erase(found);
    return true;
}

// Returns a snapshot, so the caller can walk the contexts without holding the registry's lock, and
// may call the other registry functions meanwhile.
std::vector<HDC> LiveDcs()
{
    std::vector<HDC> dcs;
    std::lock_guard<std::mutex> lock(Objects().mutex);
    for (const auto& [object, kind] : Objects().objects)
    {
        if (kind == GdiKind::Dc)
        {
            dcs.push_back(static_cast<HDC>(const_cast<void*>(object)));
        }
    }
    return dcs;
}

void DetachBitmap(HBITMAP bitmap)
{
    for (HDC dc : LiveDcs())
    {
        if (dc->bitmap == bitmap)
        {
            dc->bitmap = nullptr;
        }
    }
}

// Sources are tried in a fixed order: the window's canvas, the caller's pixels, the selected
// bitmap, then the context's own scratch pixel. The registry is asked before the handle is
// dereferenced.
bool ResolveDc(HDC dc, DcPixels& target)
{
    GdiKind kind{};
    if (!dc || !FindGdiObject(dc, kind) || kind != GdiKind::Dc)
    {
        return false;
    }
    target = DcPixels{};
    if (dc->window)
    {
        // An unpainted window has no canvas to draw on here; FillRect sends it to the host surface
        // before it gets this far.
        if (!IsWindow(dc->window) || !dc->window->painted)
        {
            return false;
        }
        int width = 0, height = 0;
        // This may replace the canvas storage, so the pointer in `target` holds only until the
        // canvas is next resized.
        std::uint32_t* canvas = WindowCanvas(dc->window, width, height);
        if (!canvas)
        {
            return false;
        }
        target = {reinterpret_cast<std::uint8_t*>(canvas), width, height, width * 4, dc->window};
        return true;
    }
    if (dc->pixels)
    {
        target = {dc->pixels, dc->width, dc->height, dc->pitch, nullptr};
        return true;
    }
    if (dc->bitmap)
    {
        target = {reinterpret_cast<std::uint8_t*>(dc->bitmap->pixels.data()), dc->bitmap->width, dc->bitmap->height,
                  dc->bitmap->width * 4, nullptr};
        return true;
    }
    target = {reinterpret_cast<std::uint8_t*>(&dc->scratch), 1, 1, 4, nullptr};
    return true;
}

void NoteDcDrawn(HDC dc)
{
    GdiKind kind{};
    if (dc && FindGdiObject(dc, kind) && kind == GdiKind::Dc && dc->window && IsWindow(dc->window))
    {
        ++dc->window->canvasSerial;
        NoteVisualChange(dc->window);
    }
}

std::uint32_t* WindowCanvas(HWND window, int& width, int& height)
{
    RECT client{};
    if (!IsWindow(window) || !GetClientRect(window, &client))
    {
        return nullptr;
    }
    // At least one pixel each way, so an empty client area still gets a canvas with storage behind
    // it.
    width = std::max<int>(1, client.right);
    height = std::max<int>(1, client.bottom);
    if (window->canvasWidth != width || window->canvasHeight != height)
    {
        std::vector<std::uint32_t> resized(static_cast<std::size_t>(width) * height, 0);
        // Keeps the overlapping top left part. Going from 100 by 50 to 80 by 60 copies 50 rows of
        // 80 pixels, and the 10 new rows stay zero.
        for (int y = 0; y < std::min(height, window->canvasHeight); ++y)
        {
            std::copy_n(window->canvas.begin() + static_cast<std::ptrdiff_t>(y) * window->canvasWidth,
                        std::min(width, window->canvasWidth), resized.begin() + static_cast<std::ptrdiff_t>(y) * width);
        }
        window->canvas = std::move(resized);
        window->canvasWidth = width;
        window->canvasHeight = height;
    }
    return window->canvas.data();
}
} // namespace win32

// Each call allocates a new context, which the caller must hand to ReleaseDC to be freed.
HDC GetDC(HWND window)
{
    if (!IsWindow(window))
    {
        return nullptr;
    }
    auto* dc = new HDC__;
    dc->window = window;
    win32::AddGdiObject(dc, win32::GdiKind::Dc);
    return dc;
}

HDC GetWindowDC(HWND window)
{
    return GetDC(window);
}

int ReleaseDC(HWND, HDC dc)
{
    if (!dc || !dc->window || !win32::RemoveGdiObject(dc, win32::GdiKind::Dc))
    {
        return 0;
    }
    delete dc;
    return 1;
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    auto* brush = new HBRUSH__;
    brush->solid = true;
    // COLORREF keeps red in the low byte, the pixels keep it in the third, so the channels swap
    // ends: RGB(255, 128, 0) is 0x000080FF and becomes 0xFFFF8000.
    brush->colour = 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
                    (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
    win32::AddGdiObject(brush, win32::GdiKind::Brush);
    return brush;
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    win32::GdiKind kind{};
    if (!bitmap || !win32::FindGdiObject(bitmap, kind) || kind != win32::GdiKind::Bitmap || bitmap->width <= 0 ||
        bitmap->height <= 0)
    {
        return nullptr;
    }
    auto* brush = new HBRUSH__;
    brush->width = bitmap->width;
    brush->height = bitmap->height;
    brush->pattern = bitmap->pixels;
    win32::AddGdiObject(brush, win32::GdiKind::Brush);
    return brush;
}

BOOL DeleteBrush(HBRUSH brush)
{
    if (!brush || !win32::RemoveGdiObject(brush, win32::GdiKind::Brush))
    {
        return FALSE;
    }
    delete brush;
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    win32::GdiKind kind{};
    if (!dc || !rect || !brush || !win32::FindGdiObject(dc, kind) || kind != win32::GdiKind::Dc)
    {
        return 0;
    }
    const bool stock = brush->stockIndex >= 0;
    if (!stock && (!win32::FindGdiObject(brush, kind) || kind != win32::GdiKind::Brush))
    {
        return 0;
    }
    // StockColour serves only as a range check here. Patterns without pixels or size are refused
    // because FillPixels would divide by zero.
    std::uint32_t unused = 0;
    if ((stock && !StockColour(brush->stockIndex, unused)) ||
        (!stock && !brush->solid && (brush->pattern.empty() || brush->width <= 0 || brush->height <= 0)))
    {
        return 0;
    }
    if (dc->window && !dc->window->painted)
    {
        return FillHostSurface(dc->window, *rect, *brush);
    }
    win32::DcPixels target;
    if (!win32::ResolveDc(dc, target))
    {
        return 0;
    }
    FillPixels(target, *rect, *brush);
    win32::NoteDcDrawn(dc);
    return 1;
}
