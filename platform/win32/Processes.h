#pragma once
// Child processes with Win32 semantics over posix_spawn. The command line is split into its
// arguments by the Windows rules (blanks separate, quotation marks group, backslashes escape
// only before a quotation mark) and the program is started from that argument vector, never
// through a shell. A program named without a folder is searched on PATH. An argument that is a
// program path ("Z:\..."), alone or after a switch such as /Fo, reaches the child as its host
// path. Process handles are kernel objects: WaitForSingleObject waits for the end,
// GetExitCodeProcess reads the exit code (STILL_ACTIVE while it runs), CloseHandle releases.
#include "platform/win32/Win32Types.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD CREATE_NO_WINDOW = 0x08000000;
constexpr DWORD CREATE_UNICODE_ENVIRONMENT = 0x00000400;
constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;

struct STARTUPINFOW
{
    DWORD cb;
    wchar_t* lpReserved;
    wchar_t* lpDesktop;
    wchar_t* lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    BYTE* lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};

struct PROCESS_INFORMATION
{
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};

// Starts the program. The application name, when given, is the program file (a program path);
// otherwise the first argument of the command line names it. An environment block, when given,
// is a sequence of wide "NAME=value" texts ending with an empty one; the current directory a
// program path. Standard handles are inherited; a suspended start is refused. False, with the
// last error set (ERROR_FILE_NOT_FOUND for a program that cannot be started), when nothing was
// started; the handles are then null.
BOOL CreateProcessW(const wchar_t* applicationName, wchar_t* commandLine, void* processAttributes,
                    void* threadAttributes, BOOL inheritHandles, DWORD creationFlags, void* environment,
                    const wchar_t* currentDirectory, STARTUPINFOW* startupInfo,
                    PROCESS_INFORMATION* processInformation);
// The exit code once the process has ended, STILL_ACTIVE before; a process ended by a signal
// reports 128 plus the signal number. FALSE for a handle that is no process.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);

// The shell's start of a file, for program files only: the operation must be empty or "open",
// the file a program (path or name on PATH); the parameters are split by the Windows rules and
// passed as its arguments, never through a shell; the directory, when given, becomes its working
// folder (otherwise this process's). The show command is accepted and not used. The started
// program runs on its own (it is reaped when it ends). Answers a value above 32 when it was
// started, else SE_ERR_NOASSOC for another operation, SE_ERR_FNF for a file that cannot be started
// and SE_ERR_ACCESSDENIED when it may not be run.
constexpr std::intptr_t SE_ERR_FNF = 2;
constexpr std::intptr_t SE_ERR_ACCESSDENIED = 5;
constexpr std::intptr_t SE_ERR_NOASSOC = 31;
HINSTANCE ShellExecuteW(HWND window, const wchar_t* operation, const wchar_t* file, const wchar_t* parameters,
                        const wchar_t* directory, int showCommand);

namespace win32
{
// The command line's arguments by the Windows rules.
std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine);
// The argument quoted so that SplitCommandLine gives it back unchanged.
std::wstring QuoteArgument(const std::wstring& argument);
// WaitForSingleObject's share for process handles (and the thread handle of a process): false
// when the handle is no process.
bool WaitForProcess(HANDLE object, DWORD milliseconds, DWORD& result);
} // namespace win32
