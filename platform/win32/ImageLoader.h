#pragma once
// LoadImageW for files: icons (.ico) and bitmaps (.bmp), the two kinds the program loads.
#include "platform/win32/WindowApi.h"

struct HBITMAP__;
using HBITMAP = HBITMAP__*;

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT LR_LOADFROMFILE = 0x10;

// Only LR_LOADFROMFILE is supported; a missing or unreadable file answers null.
HANDLE LoadImageW(HINSTANCE instance, const wchar_t* name, UINT type, int width, int height, UINT flags);
BOOL DestroyIcon(HICON icon);
// Frees a bitmap from LoadImageW.
BOOL DeleteBitmap(HBITMAP bitmap);
BOOL GetBitmapSize(HBITMAP bitmap, int* width, int* height);
