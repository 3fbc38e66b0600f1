/*
 * Keeps one set of lower-cased file names per folder and answers lookups by walking the folder
 * list in order. Rebuild fills the sets from disk, so folders added or files changed afterwards go
 * unnoticed until it runs again.
 */
#include "base/utils/FolderFileIndex.h"

#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "platform/win32/FileApi.h"

FolderFileIndex::FolderFileIndex() : m_base(GetExecutableFolder()) {}

FolderFileIndex::FolderFileIndex(std::wstring base) : m_base(std::move(base)) {}

void FolderFileIndex::Rebuild()
{
    m_index.clear();
    for (const std::wstring& folder : folders)
    {
        ScanFolder(folder);
    }
}

void FolderFileIndex::ScanFolder(const std::wstring& folder)
{
    // A colon marks a path with a drive, which is used as it is; other folders go below m_base.
    const std::wstring pattern =
        folder.find(L':') != std::wstring::npos ? folder + L"\\*.*" : m_base + L"\\" + folder + L"\\*.*";
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
    {
        return;
    }
    // The key is the folder exactly as the list spells it, since Holds looks it up by that text. A
    // folder that cannot be listed gets no entry and holds nothing.
    auto& names = m_index[folder];
    do
    {
        const std::wstring name = data.cFileName;
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == L"." || name == L"..")
        {
            continue;
        }
        names.insert(LowerCase(name));
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

// Expects the name already lower-cased, so the callers convert it once and not for each folder.
bool FolderFileIndex::Holds(const std::wstring& folder, const std::wstring& lowerName) const
{
    auto it = m_index.find(folder);
    return it != m_index.end() && it->second.count(lowerName) != 0;
}

void FolderFileIndex::FindFolderOfFile(std::wstring& out, const std::wstring& name) const
{
    const std::wstring lowerName = LowerCase(name);
    for (const std::wstring& folder : folders)
    {
        if (Holds(folder, lowerName))
        {
            out = folder;
            return;
        }
    }
    out = folders.empty() ? std::wstring() : folders.back();
}

std::vector<std::wstring> FolderFileIndex::FindFoldersOfFile(const std::wstring& name) const
{
    const std::wstring lowerName = LowerCase(name);
    std::vector<std::wstring> found;
    for (const std::wstring& folder : folders)
    {
        if (Holds(folder, lowerName))
        {
            found.push_back(folder);
        }
    }
    return found;
}
