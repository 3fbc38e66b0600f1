/*
 * Walks a folder through the Win32 find functions and appends each file whose extension matches to
 * the caller's list. The narrow overload converts the folder name and passes it to the wide one,
 * which calls itself for subfolders and adds their counts to its own. AddFileIfExtension makes the
 * final choice by comparing the whole extension, so a search for ".FX" does not pick up ".FXO"
 * files.
 */
#include "engine/shaderlibs/ShaderFileSearch.h"

#include "engine/shaderlibs/ShaderLoadTrace.h"

#include "platform/win32/FileApi.h"
#include "platform/win32/TextEncoding.h"

#include <cwctype>

namespace
{
constexpr std::size_t kMaxDirectory = 260;

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (std::towupper(a[i]) != std::towupper(b[i]))
        {
            return false;
        }
    }
    return true;
}
} // namespace

std::uint32_t FindShaderFiles(const char* directory, const char* extension, bool recurse, ShaderFileList& list,
                              ShaderLoadTrace* trace)
{
    if (!directory || !*directory)
    {
        return 0;
    }
    return FindShaderFiles(win32::Cp1252ToWide(directory), extension, recurse, list, trace);
}

std::uint32_t FindShaderFiles(const std::wstring& directory, const char* extension, bool recurse, ShaderFileList& list,
                              ShaderLoadTrace* trace)
{
    // The length limit is checked for every subfolder as well, so a branch whose path grows past
    // it adds nothing while the rest of the search goes on.
    if (directory.empty() || !extension || !*extension || directory.size() > kMaxDirectory)
    {
        return 0;
    }
    std::wstring folder = directory;
    if (folder.back() != L'\\' && folder.back() != L'/')
    {
        folder += L'\\';
    }
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
    {
        return 0;
    }
    std::uint32_t count = 0;
    do
    {
        const std::wstring name = found.cFileName;
        const std::wstring path = folder + name;
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        {
            // The entries "." and ".." lead back to this folder and its parent, and following them
            // would never end. A folder is not tested as a file, even when its name ends in the
            // extension or recursion is off.
            if (name != L"." && name != L".." && recurse)
            {
                if (trace)
                {
                    trace->Add("    Recurse directory %s\n", win32::WideToCp1252(path + L"\\").c_str());
                }
                count += FindShaderFiles(path + L"\\", extension, true, list, trace);
            }
        }
        else if (AddFileIfExtension(path, extension, list))
        {
            if (trace)
            {
                trace->Add("        Found %s File %s\n", extension, win32::WideToCp1252(path).c_str());
            }
            ++count;
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}

std::uint32_t FindEffectFiles(const char* directory, bool recurse, ShaderFileList& list, ShaderLoadTrace* trace)
{
    const std::uint32_t sources = FindShaderFiles(directory, ".FX", recurse, list, trace);
    return sources + FindShaderFiles(directory, ".FXO", recurse, list, trace);
}

bool AddFileIfExtension(const std::wstring& path, const char* extension, ShaderFileList& list)
{
    if (path.empty() || !extension)
    {
        return false;
    }
    const std::size_t separator = path.find_last_of(L"\\/");
    const std::size_t point = path.find_last_of(L'.');
    // A point before the last separator belongs to a folder name: "a.b\readme" has no extension,
    // while "fx\water.fx" gives ".fx".
    const std::wstring own = point == std::wstring::npos || (separator != std::wstring::npos && point < separator)
                                 ? L""
                                 : path.substr(point);
    if (!SameIgnoringCase(own, win32::Cp1252ToWide(extension)))
    {
        return false;
    }
    list.Append(path);
    return true;
}
