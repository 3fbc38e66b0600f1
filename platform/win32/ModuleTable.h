#pragma once
// Libraries the program loads by name (LoadLibraryW/GetProcAddress) are linked in; `main`
// registers each under its file name with its exported functions, and the loader finds them
// here. A missing module fails with 126, a missing function with 127, as the program shows.
// Exports by ordinal are registered under the name "#<ordinal>".
#include "platform/win32/Win32Types.h"

#include <string>
#include <utility>
#include <vector>

using FARPROC = void (*)();

HMODULE LoadLibraryW(const wchar_t* fileName);
FARPROC GetProcAddress(HMODULE module, const char* procName);
BOOL FreeLibrary(HMODULE module);

namespace win32
{
// Registers a module under its file name (compared without regard to case, folder ignored).
void RegisterModule(const std::wstring& fileName, std::vector<std::pair<std::string, FARPROC>> exports);
void UnregisterModule(const std::wstring& fileName);
} // namespace win32
