#pragma once
// LoadImageW for files: icons (.ico), bitmaps (.bmp) and cursors (.cur, animated .ani;
// IMAGE_CURSOR and LR_DEFAULTSIZE are in platform/win32/CursorApi.h).
#include "platform/win32/WindowApi.h"

#include <string>

struct HBITMAP__;
using HBITMAP = HBITMAP__*;

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT LR_LOADFROMFILE = 0x10;

// Only LR_LOADFROMFILE is supported; a missing file answers null with ERROR_FILE_NOT_FOUND, one
// that cannot be read (or is too large) null with ERROR_ACCESS_DENIED, a file whose contents
// cannot be used null with ERROR_INVALID_DATA.
HANDLE LoadImageW(HINSTANCE instance, const wchar_t* name, UINT type, int width, int height, UINT flags);
namespace win32
{
// Why the calling thread's last LoadImageW answered null; empty after a success.
const std::string& LastImageLoadReason();
} // namespace win32
BOOL DestroyIcon(HICON icon);
// Frees a bitmap from LoadImageW.
BOOL DeleteBitmap(HBITMAP bitmap);
BOOL GetBitmapSize(HBITMAP bitmap, int* width, int* height);
