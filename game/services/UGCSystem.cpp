/*
 * Owns the workshop back end and forwards the name query to it, answering with empty text while
 * there is none. Starting again with a back end present keeps the existing one. Shutdown leaves
 * the pointer null, so a second call does nothing and a later Initialize builds a new back end.
 */
#include "game/services/UGCSystem.h"

#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/services/IUGCInterface.h"
#include "game/services/UGCInterfaceSteam.h"

UGCSystemImpl::UGCSystemImpl() = default;

UGCSystemImpl::~UGCSystemImpl()
{
    Shutdown();
    ReleaseSingleton(this);
}

bool UGCSystemImpl::Initialize()
{
    if (m_interface)
    {
        LogConsoleFormat(LOGSOURCE(), L"UGCInterface already created.");
        return true;
    }
    // Held in a local until its own Initialize succeeds; after a failure it is destroyed on return
    // and m_interface stays null.
    auto steam = std::make_unique<UGCInterfaceSteam>();
    if (steam->Initialize())
    {
        m_interface = std::move(steam);
    }
    else
    {
        LogConsoleFormat(LOGSOURCE(), L"Failed to initialize UGCInterface.");
    }
    return true;
}

void UGCSystemImpl::Shutdown()
{
    if (m_interface)
    {
        m_interface->Shutdown();
        m_interface.reset();
    }
}

std::wstring UGCSystemImpl::GetLocalCopyItemName(const std::wstring& idText)
{
    return m_interface ? m_interface->GetLocalCopyItemName(idText) : std::wstring();
}

const wchar_t* UGCSystemImpl::GetResultLabel(EResult result)
{
    switch (result)
    {
    case eOK:
        return L"";
    case eAcceptAgreements:
        return L"acceptagreements";
    case eNotLoggedIn:
        return L"notloggedin";
    case eNotAllowed:
        return L"notallowed";
    case eTimeout:
        return L"timeout";
    case eEmptyFolder:
        return L"emptyfolder";
    case eLimitExceeded:
        return L"limitexceeded";
    case eError:
        break;
    }
    // Reached by eError and by a value outside the enumeration, so the label is never null.
    return L"error";
}

UGCSystemImpl* UGCSYSTEM()
{
    return AccessSingleton<UGCSystemImpl>();
}
