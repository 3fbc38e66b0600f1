#pragma once
// Access-control calls. A Linux user owns the folders the program creates; there is nothing
// to open up for other accounts, so these succeed without changing anything.
#include "platform/win32/KernelObject.h"
#include "platform/win32/Win32Types.h"

using PSID = void*;
using PACL = void*;

struct SID_IDENTIFIER_AUTHORITY
{
    BYTE Value[6];
};

constexpr DWORD GENERIC_ALL = 0x10000000;
constexpr int SET_ACCESS = 2;
constexpr DWORD NO_INHERITANCE = 0;
constexpr int TRUSTEE_IS_SID = 0;
constexpr int TRUSTEE_IS_GROUP = 2;
constexpr int TRUSTEE_IS_WELL_KNOWN_GROUP = 5;
constexpr int SE_FILE_OBJECT = 1;
constexpr DWORD OWNER_SECURITY_INFORMATION = 0x1;
constexpr DWORD DACL_SECURITY_INFORMATION = 0x4;
constexpr DWORD SE_PRIVILEGE_ENABLED = 0x2;
constexpr DWORD TOKEN_ADJUST_PRIVILEGES = 0x20;

struct EXPLICIT_ACCESSW
{
    DWORD grfAccessPermissions;
    int grfAccessMode;
    DWORD grfInheritance;
    int trusteeForm;
    int trusteeType;
    PSID sid;
};

BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY* authority, BYTE subAuthorityCount, DWORD sub0, DWORD sub1,
                              DWORD sub2, DWORD sub3, DWORD sub4, DWORD sub5, DWORD sub6, DWORD sub7, PSID* sid);
void* FreeSid(PSID sid);
DWORD SetEntriesInAclW(ULONG count, const EXPLICIT_ACCESSW* entries, PACL oldAcl, PACL* newAcl);
DWORD SetNamedSecurityInfoW(const wchar_t* objectName, int objectType, DWORD securityInfo, PSID owner, PSID group,
                            PACL dacl, PACL sacl);
void* LocalFree(void* memory);
BOOL OpenProcessToken(HANDLE process, DWORD access, HANDLE* token);

struct LUID
{
    DWORD LowPart;
    LONG HighPart;
};
struct LUID_AND_ATTRIBUTES
{
    LUID Luid;
    DWORD Attributes;
};
struct TOKEN_PRIVILEGES
{
    DWORD PrivilegeCount;
    LUID_AND_ATTRIBUTES Privileges[1];
};
// A named privilege gets a number of its own; an unnamed one or a missing output fails.
BOOL LookupPrivilegeValueW(const wchar_t* systemName, const wchar_t* name, LUID* luid);
BOOL AdjustTokenPrivileges(HANDLE token, BOOL disableAll, const TOKEN_PRIVILEGES* newState, DWORD bufferLength,
                           TOKEN_PRIVILEGES* previousState, DWORD* returnLength);
HANDLE GetCurrentProcess();
