/*
 * Turns the library's file name into wide text, loads the module, looks up its entry point and
 * calls that with the handler, whose result is the root. Each step depends on the one before, so a
 * failure is shown to the user and ends the load with null.
 */
#include "base/collision/LoadPathFindingLibrary.h"

#include "platform/pathfinding/PathFindingModule.h"
#include "platform/win32/CodePages.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/ModuleTable.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace
{
constexpr const char* kLibraryFile = "pathEngine";
constexpr int kMaxNameLength = 512;

void ShowFailure(const wchar_t* caption, const std::wstring& fileName, DWORD code)
{
    MessageBoxW(nullptr, fileName.c_str(), caption, MB_OK);
    wchar_t text[32];
    std::swprintf(text, 32, L"%d", static_cast<int>(code));
    MessageBoxW(nullptr, text, L"GetLastError()", MB_OK);
}
} // namespace

iPathLibrary* LoadPathFindingLibrary(iErrorHandler* handler)
{
    // One element longer than the limit given to the conversion, and zeroed, so the text stays
    // terminated even if nothing is converted.
    wchar_t converted[kMaxNameLength + 1] = {};
    MultiByteToWideChar(CP_ACP, 0, kLibraryFile, -1, converted, kMaxNameLength);
    const std::wstring fileName(converted);
    HMODULE module = LoadLibraryW(fileName.c_str());
    if (!module)
    {
        ShowFailure(L"Error: failed calling LoadLibrary() for", fileName, GetLastError());
        return nullptr;
    }
    // Clears any older code, so the one shown below belongs to this lookup.
    SetLastError(0);
    // The entry point is exported by ordinal 1.
    FARPROC entry = GetProcAddress(module, reinterpret_cast<const char*>(static_cast<std::uintptr_t>(1)));
    if (!entry)
    {
        ShowFailure(L"Error: Failed to obtain PathEngine entrypoint in", fileName, GetLastError());
        return nullptr;
    }
    return reinterpret_cast<PathFindingEntry>(entry)(handler);
}
