#pragma once
// The Win32 file and folder calls the program makes, over POSIX. Every path goes through the
// path resolver, so the program keeps its Windows view of paths.
#include "platform/win32/Win32Types.h"

#include <cstdio>

// Neither a file nor a folder: a device, a pipe or a socket.
constexpr DWORD FILE_ATTRIBUTE_DEVICE = 0x40;
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

struct WIN32_FIND_DATAW
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    wchar_t cFileName[MAX_PATH];
    wchar_t cAlternateFileName[14];
};

DWORD GetFileAttributesW(const wchar_t* path);
BOOL CreateDirectoryW(const wchar_t* path, void* securityAttributes);
BOOL RemoveDirectoryW(const wchar_t* path);
BOOL DeleteFileW(const wchar_t* path);
// Without MOVEFILE_REPLACE_EXISTING an existing target is never replaced; with it the
// replacement is atomic.
BOOL MoveFileExW(const wchar_t* from, const wchar_t* to, DWORD flags);
BOOL CopyFileW(const wchar_t* from, const wchar_t* to, BOOL failIfExists);
// The current folder in program form ("Z:\..."); returns the length, or the size needed.
DWORD GetCurrentDirectoryW(DWORD bufferLength, wchar_t* buffer);
BOOL SetCurrentDirectoryW(const wchar_t* path);
// Opens a file with a C mode given as wide text ("rb", "w", "a+", ...).
std::FILE* _wfopen(const wchar_t* path, const wchar_t* mode);

// Folder enumeration in the program's order: ".", "..", then names sorted by their upper-cased
// UTF-16 units, filtered by the wildcard pattern of the last component.
HANDLE FindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data);
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE find);

// The running program's file in program form; module null means the executable.
DWORD GetModuleFileNameW(HMODULE module, wchar_t* buffer, DWORD size);
