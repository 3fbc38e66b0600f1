#pragma once
// The base of the Direct3D shader libraries: the library's description and the renderer its
// shaders are made for.
#include "engine/renderer/shaders/NiShaderDesc.h"
#include "engine/renderer/shaders/NiShaderLibrary.h"

class NiD3DShaderLibrary : public NiShaderLibrary
{
public:
    explicit NiD3DShaderLibrary(const char* name) : NiShaderLibrary(name) {}

    NiShaderLibraryDesc* LibraryDescription() const override { return m_spDescription; }
    void ReplaceLibraryDescription(NiShaderLibraryDesc* description) override { m_spDescription = description; }
    virtual void AttachRenderer(NiD3DRendererServices* renderer) { m_pkRenderer = renderer; }
    // No library uses it yet; answers null.
    virtual void* ThreeArgumentQuery(void*, void*, void*) { return nullptr; }

    NiD3DRendererServices* AttachedRenderer() const { return m_pkRenderer; }

private:
    NiD3DRendererServices* m_pkRenderer = nullptr;
    NiShaderLibraryDescPtr m_spDescription;
};

using NiD3DShaderLibraryPtr = NiPointer<NiD3DShaderLibrary>;
