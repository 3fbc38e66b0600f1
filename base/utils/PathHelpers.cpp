/*
 * Keeps the table of the program's base folders and offers helpers for path text, folder creation,
 * access rights and file searches. Names are set with SetBaseFolderName first; InitBaseFolders
 * then joins them to a root, creates the folders and fills the table that GetBaseFolder reads.
 * Names, table, working folder and failed folder are shared static objects without a lock. The
 * path text helpers do not touch the disk, while the checks and searches ask the file system anew
 * on each call. Folders made by InitBaseFolders for shared use, by CreateFolderPath or by
 * MoveFolder are passed to GrantEveryoneAccess.
 */
#include "base/utils/PathHelpers.h"

#include "base/utils/StringConvert.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/Security.h"
#include "platform/win32/ShellFolders.h"

#include <cstdio>
#include <cwctype>

namespace
{
// The access-right steps report each call; standard output is never seen by a player, so the
// reports go to the debugger channel.
template <class... Args> void TracePrintf(const char* format, Args... args)
{
    // Longer reports are cut to 255 characters; snprintf still ends them with a zero.
    char line[256];
    std::snprintf(line, sizeof(line), format, args...);
    OutputDebugStringA(line);
}

// Chosen over the template for a call without arguments, so the text is not read as a format and a
// percent sign would pass unchanged.
void TracePrintf(const char* text)
{
    OutputDebugStringA(text);
}

// Empty until the first SetBaseFolderName call, which gives it its full size.
std::vector<std::wstring>& BaseNames()
{
    static std::vector<std::wstring> names;
    return names;
}

std::vector<std::wstring>& BaseTable()
{
    static std::vector<std::wstring> table;
    return table;
}

// ResetBaseFolders leaves this alone; only the next InitBaseFolders clears it, so the reason for a
// failure can still be read after a reset.
std::wstring& BaseFolderFailure()
{
    static std::wstring folder;
    return folder;
}

// The first folder that failed is the one to name.
void NoteBaseFolderFailure(const std::wstring& folder)
{
    if (BaseFolderFailure().empty())
    {
        BaseFolderFailure() = folder;
    }
}

std::wstring& WorkingFolder()
{
    static std::wstring folder;
    return folder;
}

// Gives an empty name for an index past the end, which includes the case that no names were set.
// The index must not be negative. The static empty string keeps the returned reference valid.
const std::wstring& BaseName(int index)
{
    static const std::wstring empty;
    const auto& names = BaseNames();
    return index < static_cast<int>(names.size()) ? names[index] : empty;
}

// An empty name yields the folder itself, so a base folder without a name coincides with its
// parent.
std::wstring Join(const std::wstring& folder, const std::wstring& name)
{
    return name.empty() ? folder : folder + L"\\" + name;
}

// _wsplitpath: drive, directory (with its trailing separator), title, extension (with its dot).
void SplitPath(const std::wstring& path, std::wstring* drive, std::wstring* dir, std::wstring* title, std::wstring* ext)
{
    // "C:\data\save.v1.txt" splits into "C:", "\data\", "save.v1" and ".txt". Parts whose pointer
    // is null are left out, and a part that is absent from the path is cleared, so no old text
    // stays in the output.
    std::size_t pos = 0;
    if (path.size() >= 2 && path[1] == L':')
    {
        if (drive)
        {
            *drive = path.substr(0, 2);
        }
        pos = 2;
    }
    else if (drive)
    {
        drive->clear();
    }
    const std::size_t lastSep = path.find_last_of(L"\\/");
    std::size_t nameStart = pos;
    if (lastSep != std::wstring::npos && lastSep >= pos)
    {
        if (dir)
        {
            *dir = path.substr(pos, lastSep + 1 - pos);
        }
        nameStart = lastSep + 1;
    }
    else if (dir)
    {
        dir->clear();
    }
    const std::wstring name = path.substr(nameStart);
    // Searched in the name alone, so a dot in a folder name does not count. The last dot decides,
    // and ".cfg" has an empty title and the extension ".cfg".
    const std::size_t dot = name.find_last_of(L'.');
    if (dot == std::wstring::npos)
    {
        if (title)
        {
            *title = name;
        }
        if (ext)
        {
            ext->clear();
        }
    }
    else
    {
        if (title)
        {
            *title = name.substr(0, dot);
        }
        if (ext)
        {
            *ext = name.substr(dot);
        }
    }
}

// CreateDirectoryW makes one level only, so the parent has to exist already; InitBaseFolders
// therefore goes from the outer folder to the inner one.
bool EnsureFolder(const std::wstring& folder)
{
    if (FolderExists(folder))
    {
        return true;
    }
    if (!CreateDirectoryW(folder.c_str(), nullptr))
    {
        return false;
    }
    return FolderExists(folder);
}

// Switches the take-ownership privilege on or off in the token, which must have been opened with
// TOKEN_ADJUST_PRIVILEGES. The name is first looked up as a LUID, because the token knows
// privileges only by that number.
bool EnablePrivilege(HANDLE token, bool enable)
{
    const char* privilege = "SeTakeOwnershipPrivilege";
    LUID luid{};
    if (!LookupPrivilegeValueW(nullptr, L"SeTakeOwnershipPrivilege", &luid))
    {
        TracePrintf("LookupPrivilegeValue() of %s error: %u\n", privilege, GetLastError());
        return false;
    }
    TracePrintf("LookupPrivilegeValue() of %s is OK\n", privilege);
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Luid = luid;
    privileges.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
    TracePrintf(enable ? "tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED\n" : "tp.Privileges[0].Attributes = 0\n");
    if (!AdjustTokenPrivileges(token, FALSE, &privileges, sizeof(privileges), nullptr, nullptr))
    {
        TracePrintf("AdjustTokenPrivileges() error: %u\n\n", GetLastError());
        return false;
    }
    TracePrintf("AdjustTokenPrivileges() is OK, last error if any: %u\n", GetLastError());
    TracePrintf("Should be 0, means the operation completed successfully = ERROR_SUCCESS\n\n");
    return true;
}
} // namespace

void SetBaseFolderName(const std::wstring& name, int index)
{
    auto& names = BaseNames();
    if (names.empty())
    {
        names.resize(kBaseFolderCount);
    }
    // An index outside the table is ignored without a report.
    if (index >= 0 && index < static_cast<int>(names.size()))
    {
        names[index] = name;
    }
}

// Drops the names too, so they have to be set again before the next InitBaseFolders; otherwise the
// folders fall together with their roots.
void ResetBaseFolders()
{
    BaseNames().clear();
    BaseTable().clear();
    WorkingFolder().clear();
}

const std::wstring& GetWorkingFolder()
{
    return WorkingFolder();
}

const std::wstring& GetBaseFolderFailure()
{
    return BaseFolderFailure();
}

// Returns false at once when the working folder, the root or one of the two outer user folders
// cannot be had, since everything else lies below them. A failure further in is noted and the
// remaining folders are still tried, so false can also come with a filled table.
bool InitBaseFolders(bool useDocuments)
{
    BaseFolderFailure().clear();
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, buffer);
    // 0 means the call failed; a value above MAX_PATH is the size it would have needed, with no
    // path delivered.
    if (length == 0 || length > MAX_PATH)
    {
        return false;
    }
    WorkingFolder() = buffer;

    // Both roots start as the working folder; useDocuments replaces them with the personal folder
    // and the common application data folder.
    std::wstring root = WorkingFolder();
    std::wstring commonRoot = WorkingFolder();
    if (useDocuments)
    {
        wchar_t path[MAX_PATH] = {};
        root =
            SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path))
                ? std::wstring(path)
                : std::wstring();
        wchar_t common[MAX_PATH] = {};
        commonRoot = SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                                                SHGFP_TYPE_CURRENT, common))
                         ? std::wstring(common)
                         : std::wstring();
    }
    if (root.empty())
    {
        // Named as it would be, though it could not be made.
        wchar_t wanted[MAX_PATH] = {};
        // Asked again without the create flag, so that the path can be reported even though the
        // folder could not be made.
        if (useDocuments && SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, wanted)))
        {
            BaseFolderFailure() = wanted;
        }
        return false;
    }
    auto& table = BaseTable();
    // Empties entries from an earlier run, so those that an early return does not reach read as
    // empty.
    table.assign(kBaseFolderCount, std::wstring());
    table[kBaseFolderCompany] = Join(root, BaseName(0));
    if (!EnsureFolder(table[kBaseFolderCompany]))
    {
        BaseFolderFailure() = table[kBaseFolderCompany];
        return false;
    }
    // With names 0 and 1 set to "A" and "B", the company folder is root\A and the user folder
    // root\A\B.
    table[kBaseFolderUser] = Join(table[kBaseFolderCompany], BaseName(1));
    if (!EnsureFolder(table[kBaseFolderUser]))
    {
        BaseFolderFailure() = table[kBaseFolderUser];
        return false;
    }
    bool result = true;
    // These three lie side by side in the user folder and do not depend on each other, so a
    // failure does not end the loop.
    for (int index : {4, 5, 6})
    {
        table[index] = Join(table[kBaseFolderUser], BaseName(index));
        if (!FolderExists(table[index]) && !CreateDirectoryW(table[index].c_str(), nullptr))
        {
            NoteBaseFolderFailure(table[index]);
            result = false;
        }
    }
    // Uses name 1 directly under the common root, without the company level in between.
    table[kBaseFolderShared] = Join(commonRoot, BaseName(1));
    if (!FolderExists(table[kBaseFolderShared]))
    {
        if (!CreateDirectoryW(table[kBaseFolderShared].c_str(), nullptr))
        {
            NoteBaseFolderFailure(table[kBaseFolderShared]);
            result = false;
        }
        // Reached only when the folder was missing at the check, so one that already exists keeps
        // its access rights. The result is not used: a refusal here does not make the start-up
        // fail.
        GrantEveryoneAccess(table[kBaseFolderShared]);
    }
    // Takes name 4 again, the same one that entry 4 has in the user folder.
    table[kBaseFolderSharedSettings] = Join(table[kBaseFolderShared], BaseName(4));
    if (!FolderExists(table[kBaseFolderSharedSettings]))
    {
        if (!CreateDirectoryW(table[kBaseFolderSharedSettings].c_str(), nullptr))
        {
            NoteBaseFolderFailure(table[kBaseFolderSharedSettings]);
            result = false;
        }
        GrantEveryoneAccess(table[kBaseFolderSharedSettings]);
    }
    return result;
}

void GetBaseFolder(std::wstring& out, unsigned index, bool withBackslash)
{
    const auto& table = BaseTable();
    // An index outside the table, or any index before InitBaseFolders has filled it, gives empty
    // text. With withBackslash the result is then a single backslash and not empty.
    out = index < table.size() ? table[index] : std::wstring();
    if (withBackslash)
    {
        out += L"\\";
    }
}

std::wstring GetBaseFolder(unsigned index, bool withBackslash)
{
    std::wstring out;
    GetBaseFolder(out, index, withBackslash);
    return out;
}

std::wstring GetUserSettingsFolder()
{
    return GetBaseFolder(kBaseFolderSettings, true);
}

// Asks the system on each call and does not use the base folder table, so it works before
// InitBaseFolders. Empty on failure.
std::wstring GetAppDataFolder()
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path)))
    {
        return std::wstring();
    }
    return path;
}

std::wstring GetExecutableTitle()
{
    // One element more than the limit passed below, and zeroed, so the text is terminated even
    // when the path is cut.
    wchar_t buffer[513] = {};
    GetModuleFileNameW(nullptr, buffer, 512);
    std::wstring title;
    GetFileTitle(title, buffer, true);
    // The title arrives in lower case, so "Game-Develop.exe" is first "game-develop" and then
    // "game". Anything after the marker goes as well.
    for (const wchar_t* cut : {L"-develop", L"-steam", L"-Steam"})
    {
        const std::size_t pos = title.find(cut);
        if (pos != std::wstring::npos)
        {
            title.resize(pos);
        }
    }
    return title;
}

void GetProgramPath(std::wstring& out)
{
    constexpr DWORD kMaxLength = 1024;
    wchar_t buffer[kMaxLength + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, buffer, kMaxLength + 1);
    // A failed call returns length 0 and leaves out empty.
    out.assign(buffer, length);
}

void GetExecutableFolder(std::wstring& out)
{
    wchar_t buffer[1025] = {};
    GetModuleFileNameW(nullptr, buffer, 1024);
    out = buffer;
    // The separator is cut off too, so callers have to add one before appending a name.
    const std::size_t pos = out.find_last_of(L'\\');
    if (pos != std::wstring::npos)
    {
        out.resize(pos);
    }
}

std::wstring GetExecutableFolder()
{
    std::wstring out;
    GetExecutableFolder(out);
    return out;
}

// The result is in lower case and keeps its dot: "A.TXT" gives ".txt". A name without a dot gives
// empty text.
void GetFileExtension(std::wstring& out, const std::wstring& path)
{
    SplitPath(path, nullptr, nullptr, nullptr, &out);
    LowerCaseInPlace(out);
}

void GetFileTitle(std::wstring& out, const std::wstring& path, bool lowerCase)
{
    SplitPath(path, nullptr, nullptr, &out, nullptr);
    if (lowerCase)
    {
        LowerCaseInPlace(out);
    }
}

// Looks for backslashes only, unlike SplitPath: "a/b.txt" comes back whole.
std::wstring StripPath(const std::wstring& path)
{
    const std::size_t pos = path.find_last_of(L'\\');
    return pos == std::wstring::npos ? path : path.substr(pos + 1);
}

void GetFileFolder(std::wstring& out, const std::wstring& path, bool lowerCase)
{
    std::wstring drive;
    std::wstring dir;
    SplitPath(path, &drive, &dir, nullptr, nullptr);
    out = drive + dir;
    if (lowerCase)
    {
        LowerCaseInPlace(out);
    }
    // Removes one closing separator: "C:\maps\a.txt" gives "C:\maps" and "C:\a.txt" gives "C:". A
    // bare file name gives empty text.
    if (!out.empty() && (out.back() == L'\\' || out.back() == L'/'))
    {
        out.pop_back();
    }
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name)
{
    // An empty folder gives the name alone, with no leading backslash that would turn it into a
    // path from the drive's root.
    if (folder.empty() || folder.back() == L'\\' || folder.back() == L'/')
    {
        return folder + name;
    }
    return folder + L"\\" + name;
}

void SplitFilePath(std::wstring& title, const std::wstring& path, std::wstring& folder, bool lowerCase)
{
    GetFileTitle(title, path, lowerCase);
    GetFileFolder(folder, path, lowerCase);
}

void SplitFilePathA(std::wstring& title, std::wstring& folder, const std::string& path)
{
    SplitFilePath(title, ToWide(path), folder, true);
}

// Uses only the length of base and does not compare its text, so the path has to lie below base.
// With the base "c:\data", "C:\Data\Maps\a.txt" gives "\maps"; if base ends in a backslash, the
// result is "maps". A folder no longer than base gives ".". The result is true in every case.
bool GetRelativeFolder(const std::wstring& base, const std::wstring& path, std::wstring& out)
{
    std::wstring folder;
    GetFileFolder(folder, path, true);
    if (!folder.empty() && folder.size() > base.size())
    {
        out = folder.substr(base.size());
    }
    else
    {
        out = L".";
    }
    return true;
}

// The base "c:\data" turns "C:/Data/Maps/a.txt" into "maps\a.txt". base is taken by value because
// it gets normalised as well. path stays in lower case with backslashes even when the result is
// false, but is untouched when either text is empty.
bool MakePathRelative(std::wstring base, std::wstring& path)
{
    if (base.empty() || path.empty())
    {
        return true;
    }
    auto normalise = [](std::wstring& text)
    {
        LowerCaseInPlace(text);
        for (auto& ch : text)
        {
            if (ch == L'/')
            {
                ch = L'\\';
            }
        }
    };
    normalise(base);
    normalise(path);
    if (path.compare(0, base.size(), base) != 0)
    {
        return false;
    }
    path.erase(0, base.size());
    std::size_t start = 0;
    while (start < path.size() && path[start] == L'\\')
    {
        ++start;
    }
    path.erase(0, start);
    return true;
}

// Splits at any single character of separators and drops empty pieces: "a,,b;" with ",;" gives "a"
// and "b". Pieces are appended, so what out already holds stays.
void SplitString(const std::wstring& text, const std::wstring& separators, std::vector<std::wstring>& out)
{
    std::size_t start = 0;
    while (start <= text.size())
    {
        const std::size_t end = text.find_first_of(separators, start);
        const std::size_t stop = end == std::wstring::npos ? text.size() : end;
        if (stop > start)
        {
            out.push_back(text.substr(start, stop - start));
        }
        if (end == std::wstring::npos)
        {
            break;
        }
        start = end + 1;
    }
}

bool FileExists(const std::wstring& path)
{
    if (path.empty())
    {
        return false;
    }
    // Tests by opening, so a file that is there but cannot be opened for reading counts as
    // missing.
    std::FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file)
    {
        return false;
    }
    std::fclose(file);
    return true;
}

bool PathIsTaken(const std::wstring& path)
{
    if (path.empty())
    {
        return false;
    }
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
    {
        return true;
    }
    const DWORD error = GetLastError();
    // Only these two errors prove that the name is free. Any other, such as denied access, counts
    // as taken.
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

bool FolderExists(const std::wstring& path)
{
    if (path.empty())
    {
        return false;
    }
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would
    // pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// True also for a folder that already exists. Makes one level only; CreateFolderPath calls it for
// each level in turn.
bool CreateFolder(const std::wstring& path)
{
    if (path.empty())
    {
        return false;
    }
    if (FolderExists(path))
    {
        return true;
    }
    return CreateDirectoryW(path.c_str(), nullptr) != FALSE;
}

bool CreateFolderPath(const std::wstring& path)
{
    // The added backslash lets the loop find the last component like the others. "C:\a\b" is
    // checked as "C:\", "C:\a\" and "C:\a\b\".
    std::wstring remaining = path + L"\\";
    std::wstring accumulated;
    while (true)
    {
        const std::size_t c = remaining.find(L'\\');
        if (c == std::wstring::npos)
        {
            break;
        }
        // Every named component counts, one letter long too ("save\a\b" must not become
        // "save\b"); only the empty ones of doubled separators are skipped.
        if (c >= 1)
        {
            accumulated += remaining.substr(0, c + 1);
            if (!FolderExists(accumulated))
            {
                if (!CreateFolder(accumulated))
                {
                    // Levels made before the failure are not removed.
                    return false;
                }
                GrantEveryoneAccess(accumulated);
            }
        }
        if (remaining.size() <= 1)
        {
            break;
        }
        remaining.erase(0, c + 1);
    }
    return true;
}

bool GetFileSizeByName(const std::wstring& path, std::uint32_t& size)
{
    // Takes the size from the directory entry, without opening the file. size is written only on
    // success.
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
    {
        return false;
    }
    FindClose(find);
    // The high half is set from 4 GiB upwards; such a size does not fit the 32-bit result.
    if (data.nFileSizeHigh != 0)
    {
        return false;
    }
    size = data.nFileSizeLow;
    return true;
}

bool MoveFolder(const std::wstring& source, const std::wstring& target)
{
    // The target must be free, both as a folder and as a readable file, so nothing is merged or
    // overwritten.
    if (source.empty() || target.empty() || !FolderExists(source) || FolderExists(target) || FileExists(target))
    {
        return false;
    }
    if (!MoveFileExW(source.c_str(), target.c_str(), 0))
    {
        return false;
    }
    GrantEveryoneAccess(target);
    return true;
}

// Gives Everyone and Administrators full access to the folder through a new access list. If that
// is denied, it makes Administrators the owner with the help of a privilege and tries once more.
// True only when one of the two attempts to set the list succeeded; the steps are reported through
// TracePrintf.
bool GrantEveryoneAccess(const std::wstring& folder)
{
    SID_IDENTIFIER_AUTHORITY world = {{0, 0, 0, 0, 0, 1}};
    SID_IDENTIFIER_AUTHORITY nt = {{0, 0, 0, 0, 0, 5}};
    PSID everyone = nullptr;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&world, 1, 0, 0, 0, 0, 0, 0, 0, 0, &everyone))
    {
        TracePrintf("AllocateAndInitializeSid() for Everyone group error %u\n", GetLastError());
        return false;
    }
    TracePrintf("AllocateAndInitializeSid() for Everyone group is OK\n");
    if (!AllocateAndInitializeSid(&nt, 2, 32, 544, 0, 0, 0, 0, 0, 0, &administrators))
    {
        TracePrintf("AllocateAndInitializeSid() for Administrators group error %u\n\n", GetLastError());
        // The clean-up at the end is not reached from here, so the first SID is freed on the spot.
        FreeSid(everyone);
        return false;
    }
    TracePrintf("AllocateAndInitializeSid() for Administrators group is OK\n\n");
    // NO_INHERITANCE limits both entries to the folder itself; sub-folders do not receive them, so
    // each new folder needs its own call.
    EXPLICIT_ACCESSW entries[2] = {
        {GENERIC_ALL, SET_ACCESS, NO_INHERITANCE, TRUSTEE_IS_SID, TRUSTEE_IS_WELL_KNOWN_GROUP, everyone},
        {GENERIC_ALL, SET_ACCESS, NO_INHERITANCE, TRUSTEE_IS_SID, TRUSTEE_IS_GROUP, administrators},
    };
    PACL acl = nullptr;
    bool result = false;
    // The null third argument means that no earlier list is merged in; the new one holds just
    // these two entries.
    if (SetEntriesInAclW(2, entries, nullptr, &acl) != ERROR_SUCCESS)
    {
        TracePrintf("SetEntriesInAcl() for Everyone and Administrators group is NOT OK\n");
    }
    else
    {
        TracePrintf("SetEntriesInAcl() Everyone and Administrators group is OK\n");
        const DWORD code = SetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                                 nullptr, acl, nullptr);
        if (code == ERROR_SUCCESS)
        {
            TracePrintf("SetNamedSecurityInfo()-Modifying the DACL is OK, return value: %u\n\n", code);
            TracePrintf("Successfully changed DACL\n");
            result = true;
        }
        else
        {
            TracePrintf("SetNamedSecurityInfo()-Modifying the DACL is NOT OK\n");
            TracePrintf("If return value is 5, it is access denied (ERROR_ACCESS_DENIED)\n");
            TracePrintf("Please get a proper permission!\n\n");
            // Only denied access can be cured by a change of owner; after any other error the
            // result stays false.
            if (code == ERROR_ACCESS_DENIED)
            {
                HANDLE token = nullptr;
                if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token))
                {
                    TracePrintf("OpenProcessToken()-Getting the handle to access token failed: %u\n", GetLastError());
                }
                else
                {
                    TracePrintf("OpenProcessToken()-Getting the handle to access token is OK\n");
                    if (!EnablePrivilege(token, true))
                    {
                        TracePrintf("You must be logged on as Administrator.\n");
                        TracePrintf("SetPrivilege()-Enable the SE_TAKE_OWNERSHIP_NAME privilege is NOT OK\n");
                    }
                    else
                    {
                        TracePrintf("Your login credential is OK\n");
                        TracePrintf("SetPrivilege()-Enable the SE_TAKE_OWNERSHIP_NAME privilege is OK\n");
                        // The owner has to change before the second attempt, because an owner may
                        // rewrite the access list even when the list itself denies it.
                        const DWORD owner =
                            SetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                                  administrators, nullptr, nullptr, nullptr);
                        if (owner != ERROR_SUCCESS)
                        {
                            TracePrintf("SetNamedSecurityInfo()-Could not set the new owner, error: %u\n", owner);
                        }
                        else
                        {
                            TracePrintf("SetNamedSecurityInfo()-Changing the owner is OK\n");
                            const DWORD again =
                                SetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                                      nullptr, nullptr, acl, nullptr);
                            if (again == ERROR_SUCCESS)
                            {
                                TracePrintf("SetNamedSecurityInfo()-Successfully changed the DACL\n");
                                result = true;
                            }
                            else
                            {
                                TracePrintf("SetNamedSecurityInfo()-Failed changing the DACL, return value: %u\n",
                                            again);
                            }
                        }
                        // Runs whether or not the change worked, so the privilege does not stay on
                        // for the rest of the process. It needs the token, which is closed only
                        // afterwards.
                        if (EnablePrivilege(token, false))
                        {
                            TracePrintf("SetPrivilege()-Disable the SE_TAKE_OWNERSHIP_NAME privilege is OK.\n");
                        }
                        else
                        {
                            TracePrintf("SetPrivilege()-Disable the SE_TAKE_OWNERSHIP_NAME privilege is NOT OK.\n");
                            TracePrintf("Or the privilege might be already disabled\n");
                        }
                    }
                    CloseHandle(token);
                }
            }
        }
        // SetEntriesInAclW allocates the list and leaves it to the caller to free with LocalFree.
        // The retry above still uses it, so it is freed last.
        LocalFree(acl);
    }
    FreeSid(everyone);
    FreeSid(administrators);
    return result;
}

namespace
{
// lowerBelow: files of sub-folders are reported lower-cased whatever lowerCase says.
template <class OnMatch>
int WalkFolder(const std::wstring& folder, const std::wstring& extension, bool recursive, bool lowerCase,
               bool lowerBelow, OnMatch&& onMatch, bool& stop)
{
    // Calls onMatch for each matching file and returns their number. A sub-folder is walked
    // completely when it is met, and the order is the one the system delivers, unsorted. stop is
    // one variable shared by all levels, so setting it in onMatch ends the whole walk. A missing
    // folder gives 0.
    if (folder.empty() || !FolderExists(folder))
    {
        return 0;
    }
    std::wstring prefix = folder;
    if (prefix.back() != L'\\' && prefix.back() != L'/')
    {
        prefix += L"\\";
    }
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((prefix + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
    {
        return 0;
    }
    // GetFileExtension returns lower case with the dot, so the extension has to be passed as
    // ".txt", in any case of letters.
    const std::wstring wanted = LowerCase(extension);
    int count = 0;
    do
    {
        const std::wstring name = data.cFileName;
        const std::wstring full = prefix + name;
        const DWORD attributes = GetFileAttributesW(full.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
        {
            // In a do-while loop continue goes to the condition, so the search still moves on to
            // the next entry.
            continue;
        }
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        {
            std::wstring ext;
            GetFileExtension(ext, full);
            if (extension.empty() || ext == wanted)
            {
                onMatch(lowerCase ? LowerCase(full) : full);
                ++count;
                if (stop)
                {
                    // A break and not a return, so that the search handle is closed below.
                    break;
                }
            }
        }
        else if (name != L"." && name != L".." && recursive)
        {
            // lowerBelow takes effect from the first sub-folder on, because it is merged into
            // lowerCase for the next level.
            count += WalkFolder(full + L"\\", extension, recursive, lowerCase || lowerBelow, lowerBelow, onMatch, stop);
            if (stop)
            {
                break;
            }
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return count;
}
} // namespace

// Appends to out and returns how many were added. With lowerCase false, "D:\Data\A.txt" keeps its
// case when "D:\Data" is searched, but a file in a sub-folder comes as "d:\data\sub\b.txt".
int FindFilesByExtension(const std::wstring& folder, const std::wstring& extension, bool recursive,
                         std::vector<std::wstring>& out, bool lowerCase)
{
    bool stop = false;
    return WalkFolder(
        folder, extension, recursive, lowerCase, true, [&out](std::wstring path) { out.push_back(path); }, stop);
}

// Both case switches are off, so paths keep their case at every depth.
int FindFilesByExtensionKeepingCase(const std::wstring& folder, const std::wstring& extension, bool recursive,
                                    std::vector<std::wstring>& out)
{
    bool stop = false;
    return WalkFolder(
        folder, extension, recursive, false, false, [&out](std::wstring path) { out.push_back(path); }, stop);
}

// Ends the walk at the first match. lowerCase affects only the path handed to the callback, which
// ignores it, so it does not change the answer.
bool HasFileWithExtension(const std::wstring& folder, const std::wstring& extension, bool recursive, bool lowerCase)
{
    bool stop = false;
    int found = 0;
    WalkFolder(
        folder, extension, recursive, lowerCase, true,
        [&](const std::wstring&)
        {
            ++found;
            stop = true;
        },
        stop);
    return found > 0;
}
