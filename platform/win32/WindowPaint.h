#pragma once
// The few painting calls the intro's still pictures need: a window's device context, a pattern
// brush made from a bitmap, and filling a rectangle with it onto the window.
#include "platform/win32/ImageLoader.h"
#include "platform/win32/WindowApi.h"

struct HDC__;
using HDC = HDC__*;

HDC GetWindowDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
// Frees a brush from CreatePatternBrush (stock brushes stay).
BOOL DeleteBrush(HBRUSH brush);
// Paints the rectangle (window coordinates) with the brush and shows the result; fails when
// the window has nothing to paint on (no display, or its surface is taken by the renderer).
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
