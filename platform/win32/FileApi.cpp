/*
 * Carries out Windows-style file calls with POSIX ones. Paths go through the resolver on the way
 * in, and folder or program paths handed back go through ToProgramPath. Failures of system calls
 * are mostly turned from errno into a Windows error code by SetErrorFromErrno. A folder search
 * keeps its state in a heap object that serves as the handle: FindFirstFileW creates it,
 * FindNextFileW advances it and FindClose deletes it.
 */
#include "platform/win32/FileApi.h"
#include "platform/win32/FileLinks.h"

#include "platform/win32/PathResolver.h"
#include "platform/win32/TextEncoding.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace
{
// Must run straight after the failing call, before another library call can overwrite errno.
void SetErrorFromErrno()
{
    switch (errno)
    {
    case ENOENT:
        SetLastError(ERROR_FILE_NOT_FOUND);
        break;
    case ENOTDIR:
        SetLastError(ERROR_PATH_NOT_FOUND);
        break;
    case EEXIST:
    case ENOTEMPTY:
        SetLastError(ERROR_ALREADY_EXISTS);
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        SetLastError(ERROR_ACCESS_DENIED);
        break;
    default:
        // Codes without a mapping are passed on as the raw errno number.
        SetLastError(static_cast<DWORD>(errno));
        break;
    }
}

std::string Host(const wchar_t* path)
{
    return win32::ResolvePath(path ? std::wstring(path) : std::wstring());
}

FILETIME ToFileTime(const struct timespec& ts)
{
    // 100 ns steps since 1601-01-01.
    const std::uint64_t value = (static_cast<std::uint64_t>(ts.tv_sec) + 11644473600ull) * 10000000ull +
                                static_cast<std::uint64_t>(ts.tv_nsec) / 100;
    // The 1970 epoch gives 116444736000000000, split into high 0x019DB1DE and low 0xD53E8000. For
    // times before 1970 the negative seconds wrap as unsigned, and adding the offset wraps them
    // back.
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

// The names are a snapshot taken when the search starts; next is the index of the first name not
// yet tried. Files created later do not appear in the search.
struct FindState
{
    std::string folder;
    std::wstring pattern;
    std::vector<std::string> names;
    std::size_t next = 0;
};

// False when the entry cannot be read, such as a file deleted since the listing or a link whose
// target is gone; NextMatch then skips it.
bool FillFindData(const FindState& state, const std::string& name, WIN32_FIND_DATAW* data)
{
    std::memset(data, 0, sizeof(*data));
    const std::string full = state.folder + (state.folder.empty() || state.folder.back() == '/' ? "" : "/") + name;
    struct stat st
    {
    };
    if (stat(full.c_str(), &st) != 0)
    {
        return false;
    }
    data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    data->ftCreationTime = ToFileTime(st.st_ctim);
    data->ftLastAccessTime = ToFileTime(st.st_atim);
    data->ftLastWriteTime = ToFileTime(st.st_mtim);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // A file of 5 GiB (0x140000000 bytes) gives high 1 and low 0x40000000.
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    const std::wstring wide = win32::Utf8ToWide(name);
    // Longer names are cut to leave room for the terminator in cFileName.
    const std::size_t count = std::min<std::size_t>(wide.size(), MAX_PATH - 1);
    std::wmemcpy(data->cFileName, wide.c_str(), count);
    data->cFileName[count] = L'\0';
    return true;
}

bool NextMatch(FindState& state, WIN32_FIND_DATAW* data)
{
    while (state.next < state.names.size())
    {
        // The index moves on before the tests, so a rejected name is not tried again by the next
        // call.
        const std::string& name = state.names[state.next++];
        if (win32::MatchesPattern(win32::Utf8ToWide(name), state.pattern) && FillFindData(state, name, data))
        {
            return true;
        }
    }
    return false;
}
} // namespace

namespace
{
// Folders, regular files, and the rest (devices, pipes) that readers must refuse.
DWORD AttributesOfMode(mode_t mode)
{
    if (S_ISDIR(mode))
    {
        return FILE_ATTRIBUTE_DIRECTORY;
    }
    return S_ISREG(mode) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_DEVICE;
}
} // namespace

DWORD GetFileAttributesW(const wchar_t* path)
{
    struct stat st
    {
    };
    // stat follows links, so a link reports the attributes of its target and a dangling one fails.
    if (!path || stat(Host(path).c_str(), &st) != 0)
    {
        SetErrorFromErrno();
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOfMode(st.st_mode);
}

DWORD win32::GetOwnFileAttributes(const wchar_t* path)
{
    struct stat st
    {
    };
    // lstat looks at the link itself, so a link is reported as a reparse point whether its target
    // is a folder, a file or missing.
    if (!path || lstat(Host(path).c_str(), &st) != 0)
    {
        SetErrorFromErrno();
        return INVALID_FILE_ATTRIBUTES;
    }
    return S_ISLNK(st.st_mode) ? FILE_ATTRIBUTE_REPARSE_POINT : AttributesOfMode(st.st_mode);
}

BOOL CreateDirectoryW(const wchar_t* path, void*)
{
    // The process umask takes its bits away from 0777.
    if (!path || mkdir(Host(path).c_str(), 0777) != 0)
    {
        SetErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryW(const wchar_t* path)
{
    // rmdir removes only an empty folder; one with contents fails and stays as it is.
    if (!path || rmdir(Host(path).c_str()) != 0)
    {
        SetErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileW(const wchar_t* path)
{
    if (!path || unlink(Host(path).c_str()) != 0)
    {
        SetErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags)
{
    if (!from || !to)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    const std::string source = Host(from);
    const std::string target = Host(to);
    int result = 0;
    if (flags & MOVEFILE_REPLACE_EXISTING)
    {
        // rename replaces an existing target in one step, so the target name does not go missing
        // in between.
        result = rename(source.c_str(), target.c_str());
    }
    else
    {
        // The kernel tests for the target and renames in one operation, leaving no gap for another
        // process to create it. An existing target fails with EEXIST, which becomes
        // ERROR_ALREADY_EXISTS.
        result = static_cast<int>(
            syscall(SYS_renameat2, AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), 1u /* RENAME_NOREPLACE */));
    }
    if (result != 0)
    {
        SetErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL CopyFileW(const wchar_t* from, const wchar_t* to, BOOL failIfExists)
{
    const std::string target = Host(to);
    struct stat st
    {
    };
    // Has to come before the target is opened, because mode "wb" empties an existing file.
    if (failIfExists && stat(target.c_str(), &st) == 0)
    {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    // The source is opened first, so a missing source leaves an existing target untouched.
    std::FILE* in = std::fopen(Host(from).c_str(), "rb");
    if (!in)
    {
        SetErrorFromErrno();
        return FALSE;
    }
    std::FILE* out = std::fopen(target.c_str(), "wb");
    if (!out)
    {
        SetErrorFromErrno();
        std::fclose(in);
        return FALSE;
    }
    char buffer[65536];
    bool ok = true;
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), in)) > 0)
    {
        if (std::fwrite(buffer, 1, n, out) != n)
        {
            ok = false;
            break;
        }
    }
    std::fclose(in);
    // Buffered data may be written only on closing, so a full disk can show up here after every
    // fwrite succeeded.
    if (std::fclose(out) != 0)
    {
        ok = false;
    }
    return ok ? TRUE : FALSE;
}

DWORD GetCurrentDirectoryW(DWORD bufferLength, wchar_t* buffer)
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof(cwd)))
    {
        SetErrorFromErrno();
        return 0;
    }
    const std::wstring path = win32::ToProgramPath(cwd);
    // The two results count differently: too small a buffer returns the size needed with the
    // terminator, success returns the length without it. For a path of 8 characters, a buffer of 8
    // returns 9 and a buffer of 9 returns 8.
    if (!buffer || bufferLength <= path.size())
    {
        return static_cast<DWORD>(path.size() + 1);
    }
    std::wmemcpy(buffer, path.c_str(), path.size());
    buffer[path.size()] = L'\0';
    return static_cast<DWORD>(path.size());
}

BOOL SetCurrentDirectoryW(const wchar_t* path)
{
    // The working folder belongs to the whole process, so this moves relative paths for all
    // threads.
    if (!path || chdir(Host(path).c_str()) != 0)
    {
        SetErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

std::FILE* _wfopen(const wchar_t* path, const wchar_t* mode)
{
    if (!path || !mode)
    {
        return nullptr;
    }
    std::string narrowMode;
    for (const wchar_t* m = mode; *m; ++m)
    {
        // The text/binary distinction and ccs= suffixes mean nothing here.
        if (*m == L't' || *m == L',')
        {
            // Everything from the comma on is dropped, while a 't' is only skipped: "rt,
            // ccs=UTF-8" becomes "r".
            if (*m == L',')
            {
                break;
            }
            continue;
        }
        narrowMode.push_back(static_cast<char>(*m));
    }
    std::FILE* file = std::fopen(Host(path).c_str(), narrowMode.c_str());
    if (!file)
    {
        SetErrorFromErrno();
        return nullptr;
    }
    // Linux opens folders for reading; Windows refuses them, and readers would take a folder's
    // bogus size for a file's.
    struct stat st = {};
    // The check uses the open descriptor rather than the path, so it describes the very file that
    // was opened.
    if (fstat(fileno(file), &st) == 0 && S_ISDIR(st.st_mode))
    {
        std::fclose(file);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return file;
}

HANDLE FindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data)
{
    if (!pattern || !data)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::wstring full = pattern;
    const std::size_t slash = full.find_last_of(L"\\/");
    // The slash stays with the folder, so a root remains a root. "saves\*.dat" splits into
    // "saves\" and "*.dat"; a pattern without a slash searches the current folder.
    std::wstring folder = slash == std::wstring::npos ? std::wstring(L".") : full.substr(0, slash + 1);
    std::wstring last = slash == std::wstring::npos ? full : full.substr(slash + 1);
    auto* state = new FindState;
    state->folder = win32::ResolvePath(folder);
    state->pattern = last;
    struct stat st
    {
    };
    if (stat(state->folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    {
        delete state;
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // The two dot entries come first and pass the same pattern test as the listed names.
    state->names = {".", ".."};
    for (auto& name : win32::ListFolder(state->folder))
    {
        state->names.push_back(std::move(name));
    }
    // With no match the caller gets no handle to close, so the state is freed here.
    if (!NextMatch(*state, data))
    {
        delete state;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // The caller now owns the state through the handle and must release it with FindClose.
    return state;
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data)
{
    if (!find || find == INVALID_HANDLE_VALUE || !data)
    {
        return FALSE;
    }
    if (!NextMatch(*static_cast<FindState*>(find), data))
    {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE find)
{
    if (!find || find == INVALID_HANDLE_VALUE)
    {
        return FALSE;
    }
    // The handle is dangling after this and must not be used or closed again.
    delete static_cast<FindState*>(find);
    return TRUE;
}

DWORD GetModuleFileNameW(HMODULE, wchar_t* buffer, DWORD size)
{
    char exe[4096];
    // readlink writes no terminator, so one byte is kept back for the zero added below.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0 || !buffer || size == 0)
    {
        return 0;
    }
    exe[n] = '\0';
    const std::wstring path = win32::ToProgramPath(exe);
    // A path that does not fit is cut and still terminated: size 10 yields 9 characters and
    // returns 9.
    const DWORD count = static_cast<DWORD>(std::min<std::size_t>(path.size(), size - 1));
    std::wmemcpy(buffer, path.c_str(), count);
    buffer[count] = L'\0';
    return count;
}
