#pragma once
// A named collection that makes shaders on request. The Direct3D library adds its description
// and the renderer it makes shaders for.
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"

#include <cstdint>
#include <string>

class NiD3DRendererServices;
class NiShader;
class NiShaderLibraryDesc;

class NiShaderLibrary : public NiRefObject
{
public:
    // Null or empty leaves no name.
    explicit NiShaderLibrary(const char* name) : m_kName(name ? name : "") {}

    const char* GetName() const { return m_kName.empty() ? nullptr : m_kName.c_str(); }
    // The shader of that name and implementation, or null.
    virtual NiShader* ShaderFor(NiD3DRendererServices*, const char*, std::uint32_t) { return nullptr; }
    virtual NiShaderLibraryDesc* LibraryDescription() const = 0;
    virtual void ReplaceLibraryDescription(NiShaderLibraryDesc* description) = 0;

private:
    std::string m_kName;
};

using NiShaderLibraryPtr = NiPointer<NiShaderLibrary>;
