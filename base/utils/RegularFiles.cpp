/*
 * Walks a folder tree and collects the full paths of its regular files. An entry is judged by its
 * own attributes, and just an exact plain-file or plain-folder answer is acted on; anything else
 * is passed over.
 */
#include "base/utils/RegularFiles.h"

#include "platform/win32/FileApi.h"
#include "platform/win32/FileLinks.h"

namespace
{
std::wstring RegularFilesPrefix(const std::wstring& folder)
{
    // The text must not be empty, because back() needs a last character; FindRegularFiles rejects
    // an empty folder first.
    std::wstring prefix = folder;
    if (prefix.back() != L'\\' && prefix.back() != L'/')
    {
        prefix += L"\\";
    }
    return prefix;
}
} // namespace

int FindRegularFiles(const std::wstring& folder, std::vector<std::wstring>& out)
{
    if (folder.empty() || win32::GetOwnFileAttributes(folder.c_str()) != FILE_ATTRIBUTE_DIRECTORY)
    {
        return 0;
    }
    const std::wstring prefix = RegularFilesPrefix(folder);
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((prefix + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
    {
        return 0;
    }
    int count = 0;
    // Sub-folders wait here until the search handle is closed, so deep trees don't hold one open
    // handle per level.
    std::vector<std::wstring> folders;
    do
    {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
        {
            continue;
        }
        const std::wstring full = prefix + name;
        const DWORD attributes = win32::GetOwnFileAttributes(full.c_str());
        if (attributes == FILE_ATTRIBUTE_NORMAL)
        {
            out.push_back(full);
            ++count;
        }
        else if (attributes == FILE_ATTRIBUTE_DIRECTORY)
        {
            folders.push_back(full);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    for (const std::wstring& sub : folders)
    {
        count += FindRegularFiles(sub, out);
    }
    return count;
}
