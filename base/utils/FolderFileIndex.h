#pragma once
// An ordered list of data folders of one kind with the (lower-cased) names of the files each
// holds directly, so the folder that provides a file is found without touching the disk. Earlier
// folders take precedence. Relative folders are taken below the executable's folder.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class FolderFileIndex
{
public:
    FolderFileIndex();
    // For tests and tools: relative folders below the given base instead of the executable's.
    explicit FolderFileIndex(std::wstring base);

    // The owner appends folders here, then calls Rebuild.
    std::vector<std::wstring> folders;

    // Forgets the index and scans every folder of the list again.
    void Rebuild();
    // The first folder holding the name (any case); the last folder when none does, so the
    // caller opens the file there and finds it missing; empty for an empty list.
    void FindFolderOfFile(std::wstring& out, const std::wstring& name) const;
    std::vector<std::wstring> FindFoldersOfFile(const std::wstring& name) const;

    const std::wstring& GetBase() const { return m_base; }

private:
    void ScanFolder(const std::wstring& folder);
    bool Holds(const std::wstring& folder, const std::wstring& lowerName) const;

    std::wstring m_base;
    std::unordered_map<std::wstring, std::unordered_set<std::wstring>> m_index;
};
