#pragma once
// The user-made content system: owns at most one back end (IUGCInterface), null when the
// platform is not running, so every caller tests GetInterface() before using it.
#include <memory>
#include <string>

class IUGCInterface;

class UGCSystemImpl
{
public:
    // The outcome of creating or publishing an item; the caller shows the label of the language
    // section "ugcsystem" named with each value (eAcceptAgreements as information).
    enum EResult
    {
        eOK = 0,
        eAcceptAgreements = 1, // "acceptagreements"
        eNotLoggedIn = 2,      // "notloggedin"
        eNotAllowed = 3,       // "notallowed"
        eTimeout = 4,          // "timeout"
        eEmptyFolder = 5,      // "emptyfolder"
        eLimitExceeded = 6,    // "limitexceeded"
        eError = 7,            // "error"
    };

    // The kind of item published: eLevel carries the single tag "level"; other values no tags.
    enum EItemType
    {
        eLevel = 0,
    };

    UGCSystemImpl();
    virtual ~UGCSystemImpl();
    UGCSystemImpl(const UGCSystemImpl&) = delete;
    UGCSystemImpl& operator=(const UGCSystemImpl&) = delete;

    // Creates the back end; true in every case, so the game starts without the workshop when
    // the platform is missing.
    bool Initialize();
    // Shuts the back end down and deletes it.
    void Shutdown();
    // The back end, null when there is none.
    IUGCInterface* GetInterface() const { return m_interface.get(); }
    // The back end's GetLocalCopyItemName, empty without a back end.
    std::wstring GetLocalCopyItemName(const std::wstring& idText);

    // The language label of a result ("" for eOK).
    static const wchar_t* GetResultLabel(EResult result);

private:
    std::unique_ptr<IUGCInterface> m_interface;
};

UGCSystemImpl* UGCSYSTEM();
