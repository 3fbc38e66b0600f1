#pragma once
// The Win32 calls that make a font file available to the process only.
#include "platform/win32/Win32Types.h"

// Registers the faces in the bytes (copied); answers a non-null handle and the face count, or null.
HANDLE AddFontMemResourceEx(void* data, DWORD size, void* reserved, DWORD* faceCount);
// Faces stay registered for the life of the process; the handle only reports success.
BOOL RemoveFontMemResourceEx(HANDLE handle);
// Registers the faces of a font file (a program path); answers how many, 0 when the file is
// missing or holds no font.
int AddFontResourceW(const wchar_t* fileName);
// Drops one registration of the file; FALSE when it was not registered.
BOOL RemoveFontResourceW(const wchar_t* fileName);
