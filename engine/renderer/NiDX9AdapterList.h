#pragma once
// Every display adapter of the machine, described once per process from a Direct3D object of
// its own, and kept until the renderer library shuts down.
#include "engine/renderer/NiDX9AdapterDesc.h"

#include <cstdint>
#include <memory>
#include <vector>

class NiDX9AdapterList
{
public:
    // One description per adapter, in adapter order, of the candidate display formats.
    static std::unique_ptr<NiDX9AdapterList> Build(IDirect3D9* direct3D, const std::vector<D3DFORMAT>& candidates);

    std::uint32_t GetAdapterCount() const { return static_cast<std::uint32_t>(m_kAdapters.size()); }
    // Null for an ordinal without an adapter.
    const NiDX9AdapterDesc* GetAdapter(std::uint32_t ordinal) const;

private:
    std::vector<std::unique_ptr<NiDX9AdapterDesc>> m_kAdapters;
};

// The process's list, built on first use; null (with the reason in the debug output) when the
// Direct3D 9 library, its entry point or its Direct3D object is missing. A failed call tries
// again next time.
const NiDX9AdapterList* GetAdapterList();
// Destroys the list; the renderer library's shutdown calls it.
void DestroyAdapterList();
