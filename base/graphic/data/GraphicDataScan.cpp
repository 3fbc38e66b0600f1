// The scan of the cast folders: every file of the searched extensions becomes an entry, admitted
// against the language tables.
#include "base/Application/EncryptionImpl.h"
#include "base/Application/LanguageImpl.h"
#include "base/graphic/data/GraphicData.h"
#include "base/utils/FileTimestamp.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "platform/win32/FileApi.h"

namespace
{
struct FoundFile
{
    std::wstring path;
    std::int64_t timestamp;
};

// The lower-cased extension of a file name without its dot; empty without one.
std::wstring ExtensionOf(const std::wstring& name)
{
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : LowerCase(name.substr(dot + 1));
}

// One walk of the folder collects the files of every wanted extension (lower case, in the
// order wanted) in the order the folder calls list them, depth first, with their stamps, so the
// tree is read once rather than once per extension. Paths keep the case found on disk; only the
// keys are lower-cased.
void CollectFiles(const std::wstring& folder, bool recursive, const std::vector<std::wstring>& wanted,
                  std::vector<std::vector<FoundFile>>& found)
{
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
    {
        return;
    }
    do
    {
        const std::wstring name = data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            if (recursive && name != L"." && name != L"..")
            {
                CollectFiles(folder + name + L"\\", recursive, wanted, found);
            }
            continue;
        }
        const std::wstring extension = ExtensionOf(name);
        for (std::size_t index = 0; index < wanted.size(); ++index)
        {
            if (extension == wanted[index])
            {
                found[index].push_back({folder + name, FileTimeToTimestamp(data.ftLastWriteTime)});
                break;
            }
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

// The file's folder after the searched folder, without separators at either end; "." when the
// file lies in the searched folder itself.
std::wstring RelativeFolder(const std::wstring& searchFolder, const std::wstring& path)
{
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos || separator <= searchFolder.size())
    {
        return L".";
    }
    return path.substr(searchFolder.size(), separator - searchFolder.size());
}

std::wstring FileTitle(const std::wstring& path)
{
    const std::size_t separator = path.find_last_of(L"\\/");
    const std::size_t start = separator == std::wstring::npos ? 0 : separator + 1;
    const std::size_t dot = path.rfind(L'.');
    const std::size_t end = dot == std::wstring::npos || dot < start ? path.size() : dot;
    return path.substr(start, end - start);
}
} // namespace

void GraphicData::ScanFolders(const std::wstring& subFolder, bool recursive, bool strict)
{
    EncryptionImpl* encryption = ENCRYPTION();
    const std::vector<std::wstring> extensions = {
        encryption->IsScrambled(L"KFM") ? L"STM" : L"KFM",
        encryption->IsScrambled(L"NIF") ? L"MOD" : L"NIF",
        encryption->IsScrambled(L"KF") ? L"ANI" : L"KF",
        L"BMP",
        L"TGA",
        L"PNG",
        L"DDS",
    };
    const std::vector<bool> strictFlags = {strict, strict, strict, false, false, false, false};
    for (std::size_t root = 0; root < m_castFolders.size(); ++root)
    {
        ScanFolder(static_cast<std::int32_t>(root), subFolder, extensions, strictFlags, recursive);
    }
}

void GraphicData::ScanFolder(std::int32_t rootIndex, const std::wstring& subFolder,
                             const std::vector<std::wstring>& extensions, const std::vector<bool>& strictFlags,
                             bool recursive)
{
    const bool whole = subFolder.empty() || subFolder == L".";
    const std::wstring lowerSub = LowerCase(subFolder);
    std::wstring searchFolder = m_castFolders[rootIndex] + L"\\";
    if (!whole)
    {
        searchFolder += subFolder + L"\\";
    }

    std::vector<std::wstring> wanted;
    for (const std::wstring& extension : extensions)
    {
        wanted.push_back(LowerCase(extension));
    }
    std::vector<std::vector<FoundFile>> found(extensions.size());
    CollectFiles(searchFolder, recursive, wanted, found);

    LanguageImpl* language = LANGUAGE();
    for (std::size_t kind = 0; kind < extensions.size(); ++kind)
    {
        const std::wstring& extension = extensions[kind];
        for (const FoundFile& file : found[kind])
        {
            if (file.timestamp != -1 && file.timestamp > m_newestFileTime)
            {
                m_newestFileTime = file.timestamp;
            }
            const std::wstring name = LowerCase(FileTitle(file.path));
            const std::wstring relative = LowerCase(RelativeFolder(searchFolder, file.path));
            std::wstring folderKey = relative;
            if (!whole)
            {
                folderKey = relative == L"." ? lowerSub : lowerSub + L"\\" + relative;
            }
            // A folder the tables lack admits nothing: its selection keeps the folder chosen
            // before, whose labels say nothing about this one.
            const bool labelled = language->SelectFolder(folderKey) && language->HasText(name);
            if (!labelled)
            {
                if (strictFlags[kind])
                {
                    LogConsoleFormat(LOGSOURCE(), L"Warning: Security check failed for cast:\t#\t#\t#", folderKey, name,
                                     file.path);
                    continue;
                }
                if (extension == L"KFM" || extension == L"NIF" || extension == L"MOD")
                {
                    LogConsoleFormat(LOGSOURCE(), L"Warning: Security check would fail for cast:\t#\t#\t#", folderKey,
                                     name, file.path);
                }
            }
            AddEntry(file.path, folderKey, name, extension, rootIndex);
        }
    }
}
