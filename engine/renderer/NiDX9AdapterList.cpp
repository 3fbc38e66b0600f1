/*
 * Builds the adapter list and keeps one for the whole process. GetAdapterList makes it on the
 * first call from a temporary Direct3D object and stores it only on success, so later calls return
 * the same pointer. That pointer is good until DestroyAdapterList; a call after that builds a new
 * list.
 */
#include "engine/renderer/NiDX9AdapterList.h"

#include "engine/renderer/NiDX9Library.h"
#include "platform/win32/DebugOutput.h"

#include <string>

namespace
{
std::unique_ptr<NiDX9AdapterList> s_spAdapterList;
}

std::unique_ptr<NiDX9AdapterList> NiDX9AdapterList::Build(IDirect3D9* direct3D,
                                                          const std::vector<D3DFORMAT>& candidates)
{
    auto list = std::make_unique<NiDX9AdapterList>();
    const UINT count = direct3D->GetAdapterCount();
    list->m_kAdapters.reserve(count);
    for (UINT ordinal = 0; ordinal < count; ++ordinal)
    {
        // Pushing in ordinal order makes the vector index equal the adapter ordinal, which
        // GetAdapter relies on.
        list->m_kAdapters.push_back(NiDX9AdapterDesc::Build(direct3D, ordinal, candidates));
    }
    return list;
}

const NiDX9AdapterDesc* NiDX9AdapterList::GetAdapter(std::uint32_t ordinal) const
{
    return ordinal < m_kAdapters.size() ? m_kAdapters[ordinal].get() : nullptr;
}

const NiDX9AdapterList* GetAdapterList()
{
    if (s_spAdapterList)
    {
        return s_spAdapterList.get();
    }
    const char* reason = nullptr;
    const Direct3DCreate9Function create = LoadDirect3DCreate9(&reason);
    if (!create)
    {
        OutputDebugStringA((std::string("GetAdapterList> no adapter list: ") + reason + "\n").c_str());
        return nullptr;
    }
    IDirect3D9* direct3D = create(D3D_SDK_VERSION);
    if (!direct3D)
    {
        OutputDebugStringA("GetAdapterList> no adapter list: Direct3DCreate9 gave no Direct3D object\n");
        return nullptr;
    }
    s_spAdapterList = NiDX9AdapterList::Build(direct3D, GetDisplayFormats());
    // The descriptions keep copied data and no pointer to the Direct3D object, so it can go as
    // soon as the list is built.
    direct3D->Release();
    return s_spAdapterList.get();
}

void DestroyAdapterList()
{
    s_spAdapterList.reset();
}
