#pragma once
// The framework's small file-system layer: the user's base folders, path splitting with
// backslash separators, file and folder tests, folder scans and the executable's own names.
#include <cstdint>
#include <string>
#include <vector>

// Base-folder indexes.
enum BaseFolderIndex : unsigned
{
    kBaseFolderCompany = 0,
    kBaseFolderUser = 1,
    kBaseFolderShared = 2,
    kBaseFolderSharedSettings = 3,
    kBaseFolderSettings = 4,
    kBaseFolderLog = 5,
    kBaseFolderScreenshots = 6,
    kBaseFolderCount = 7,
};

void SetBaseFolderName(const std::wstring& name, int index);
bool InitBaseFolders(bool useDocuments);
// The folder the last InitBaseFolders could not find or create (empty after a success).
const std::wstring& GetBaseFolderFailure();
void GetBaseFolder(std::wstring& out, unsigned index, bool withBackslash);
std::wstring GetBaseFolder(unsigned index, bool withBackslash);
std::wstring GetUserSettingsFolder();
std::wstring GetAppDataFolder();
// The working folder recorded by InitBaseFolders.
const std::wstring& GetWorkingFolder();
// Forgets the names and the table (tests build several tables in one process).
void ResetBaseFolders();

std::wstring GetExecutableTitle();
// The running program's folder, without a trailing backslash.
// The running program's file as a program path ("Z:\..."), at most 1024 characters (a longer
// path is cut).
void GetProgramPath(std::wstring& out);
void GetExecutableFolder(std::wstring& out);
std::wstring GetExecutableFolder();

void GetFileExtension(std::wstring& out, const std::wstring& path);
void GetFileTitle(std::wstring& out, const std::wstring& path, bool lowerCase);
// The part after the last backslash (a data path's object name); the whole text when there is none.
std::wstring StripPath(const std::wstring& path);
void GetFileFolder(std::wstring& out, const std::wstring& path, bool lowerCase);
void SplitFilePath(std::wstring& title, const std::wstring& path, std::wstring& folder, bool lowerCase);
void SplitFilePathA(std::wstring& title, std::wstring& folder, const std::string& path);
bool GetRelativeFolder(const std::wstring& base, const std::wstring& path, std::wstring& out);
bool MakePathRelative(std::wstring base, std::wstring& path);
// `folder` and `name` joined by one backslash; an empty folder, or one that already ends in a
// separator, is used as it stands.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);
void SplitString(const std::wstring& text, const std::wstring& separators, std::vector<std::wstring>& out);

// Whether the file opens for reading: a usable file, for the readers that pick one.
bool FileExists(const std::wstring& path);
// Whether anything is at the path (a file, a folder), readable or not: asked of its attributes,
// never by opening it. Only "no such file or folder" counts as free; a folder on the way that
// refuses a look counts as taken, so a file that may be there is never taken for absent and
// written over.
bool PathIsTaken(const std::wstring& path);
bool FolderExists(const std::wstring& path);
bool CreateFolder(const std::wstring& path);
bool CreateFolderPath(const std::wstring& path);
bool GetFileSizeByName(const std::wstring& path, std::uint32_t& size);
bool MoveFolder(const std::wstring& source, const std::wstring& target);
bool GrantEveryoneAccess(const std::wstring& folder);

int FindFilesByExtension(const std::wstring& folder, const std::wstring& extension, bool recursive,
                         std::vector<std::wstring>& out, bool lowerCase);
bool HasFileWithExtension(const std::wstring& folder, const std::wstring& extension, bool recursive, bool lowerCase);
// As FindFilesByExtension, but every path keeps the case it has on disk, in sub-folders too
// (FindFilesByExtension lower-cases what it finds below the top folder).
int FindFilesByExtensionKeepingCase(const std::wstring& folder, const std::wstring& extension, bool recursive,
                                    std::vector<std::wstring>& out);
