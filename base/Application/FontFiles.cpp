/*
 * Registers and unregisters the game's font files, searching the folder anew each time, so removal
 * covers the files present at that moment.
 */
#include "base/Application/FontFiles.h"

#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "platform/gdi/FontResources.h"

#include <string>
#include <vector>

namespace
{
std::vector<std::wstring> FontFileList()
{
    const std::wstring& install = GetWorkingFolder();
    // Without the "." an empty install folder would give a path starting with a backslash, which
    // means the root of the current drive.
    const std::wstring folder = (install.empty() ? std::wstring(L".") : install) + L"\\init\\menucontrollers";
    std::vector<std::wstring> files;
    FindFilesByExtension(folder, L".ttf", false, files, false);
    return files;
}
} // namespace

bool InitFonts()
{
    for (const std::wstring& file : FontFileList())
    {
        if (AddFontResourceW(file.c_str()) == 0)
        {
            LogConsoleWString(LOGSOURCE(), L"Font file # cannot be registered", file);
            return false;
        }
    }
    return true;
}

void RemoveFonts()
{
    for (const std::wstring& file : FontFileList())
    {
        RemoveFontResourceW(file.c_str());
    }
}
