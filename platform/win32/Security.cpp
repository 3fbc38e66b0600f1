#include "platform/win32/Security.h"

#include <cstdlib>
#include <cwchar>

namespace
{
// Distinct non-null tokens, so callers that test their handles see success.
char g_sidToken;
char g_aclToken;
// The process pseudo-handle and its token live for the whole run; closing them does nothing.
class PermanentObject : public win32::KernelObject
{
public:
    bool Close() override { return true; }
};
PermanentObject g_processToken;
} // namespace

BOOL AllocateAndInitializeSid(const SID_IDENTIFIER_AUTHORITY*, BYTE, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                              DWORD, PSID* sid)
{
    if (!sid)
    {
        return FALSE;
    }
    *sid = &g_sidToken;
    return TRUE;
}

void* FreeSid(PSID)
{
    return nullptr;
}

DWORD SetEntriesInAclW(ULONG, const EXPLICIT_ACCESSW*, PACL, PACL* newAcl)
{
    if (newAcl)
    {
        *newAcl = &g_aclToken;
    }
    return ERROR_SUCCESS;
}

DWORD SetNamedSecurityInfoW(const wchar_t*, int, DWORD, PSID, PSID, PACL, PACL)
{
    return ERROR_SUCCESS;
}

void* LocalFree(void*)
{
    return nullptr;
}

BOOL OpenProcessToken(HANDLE, DWORD, HANDLE* token)
{
    if (!token)
    {
        return FALSE;
    }
    *token = &g_processToken;
    return TRUE;
}

HANDLE GetCurrentProcess()
{
    return &g_processToken;
}

BOOL LookupPrivilegeValueW(const wchar_t*, const wchar_t* name, LUID* luid)
{
    if (!name || !*name || !luid)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Any stable number will do: no privilege is ever checked against it.
    *luid = {static_cast<DWORD>(std::wcslen(name)), 0};
    return TRUE;
}

BOOL AdjustTokenPrivileges(HANDLE token, BOOL, const TOKEN_PRIVILEGES* newState, DWORD, TOKEN_PRIVILEGES*, DWORD*)
{
    if (!token || !newState)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
