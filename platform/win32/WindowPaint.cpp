#include "platform/win32/WindowPaint.h"

#include "platform/win32/ImageObjects.h"
#include "platform/win32/WindowObject.h"

#include <SDL.h>

#include <algorithm>

HDC GetWindowDC(HWND window)
{
    if (!IsWindow(window))
    {
        return nullptr;
    }
    auto* dc = new HDC__;
    dc->window = window;
    return dc;
}

int ReleaseDC(HWND, HDC dc)
{
    delete dc;
    return dc ? 1 : 0;
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0)
    {
        return nullptr;
    }
    auto* brush = new HBRUSH__;
    brush->width = bitmap->width;
    brush->height = bitmap->height;
    brush->pattern = bitmap->pixels;
    return brush;
}

BOOL DeleteBrush(HBRUSH brush)
{
    if (!brush || brush->stockIndex >= 0)
    {
        return FALSE;
    }
    delete brush;
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    if (!dc || !rect || !brush || brush->pattern.empty())
    {
        return 0;
    }
    SDL_Window* window = win32::GetSdlWindow(dc->window);
    if (!window)
    {
        return 0;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface)
    {
        return 0;
    }
    SDL_Surface* pattern = SDL_CreateRGBSurfaceWithFormatFrom(brush->pattern.data(), brush->width, brush->height, 32,
                                                              brush->width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!pattern)
    {
        return 0;
    }
    // The pattern repeats from the window's origin, as a GDI pattern brush does.
    const int right = std::min<int>(rect->right, surface->w);
    const int bottom = std::min<int>(rect->bottom, surface->h);
    for (int y = (std::max<int>(rect->top, 0) / brush->height) * brush->height; y < bottom; y += brush->height)
    {
        for (int x = (std::max<int>(rect->left, 0) / brush->width) * brush->width; x < right; x += brush->width)
        {
            SDL_Rect target{x, y, brush->width, brush->height};
            SDL_BlitSurface(pattern, nullptr, surface, &target);
        }
    }
    SDL_FreeSurface(pattern);
    return SDL_UpdateWindowSurface(window) == 0 ? 1 : 0;
}
