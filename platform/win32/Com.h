#pragma once
// The small part of COM the platform layers share: GUIDs, IUnknown, and in-process class
// creation by class id. Layers that offer COM classes register a factory for their class id.
#include "platform/win32/Win32Types.h"

#include <atomic>

struct GUID
{
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline bool IsEqualGUID(REFGUID a, REFGUID b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
    {
        return false;
    }
    for (int i = 0; i < 8; ++i)
    {
        if (a.Data4[i] != b.Data4[i])
        {
            return false;
        }
    }
    return true;
}
inline bool operator==(REFGUID a, REFGUID b)
{
    return IsEqualGUID(a, b);
}

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);

extern const IID IID_IUnknown;

class IUnknown
{
public:
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

namespace win32
{
// The common QueryInterface of an object that offers IUnknown and its own interfaces: `offered`
// tells whether `iid` names one of its own; the answer is `asInterface` with one more reference.
HRESULT AnswerQuery(REFIID iid, bool offered, IUnknown* self, void* asInterface, void** object);

// Reference counting shared by the layers' COM objects; Release deletes at zero.
template <class Interface> class ComObject : public Interface
{
public:
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
        {
            delete this;
        }
        return left;
    }

private:
    std::atomic<ULONG> m_refs{1};
};

// A factory answers a new object (one reference) for the interface, or fails.
using ComClassFactory = HRESULT (*)(REFIID iid, void** object);
void RegisterComClass(REFCLSID clsid, ComClassFactory factory);
} // namespace win32

HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD flags);
void CoUninitialize();
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
