#pragma once
// The techniques of one effect file that share a shader name, by implementation index, and the
// description of that shader they make together.
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"
#include "engine/renderer/shaders/NiShaderDesc.h"
#include "engine/shaderlibs/NiD3DXEffectTechnique.h"

#include <cstdint>
#include <string>
#include <vector>

class NSBAttributeList;
class NiD3DRendererServices;
class NiD3DXEffectShader;

class NiD3DXEffectTechniqueSet : public NiRefObject
{
public:
    explicit NiD3DXEffectTechniqueSet(const char* name);
    ~NiD3DXEffectTechniqueSet() override;

    const std::string& GetName() const { return m_kName; }
    // At the technique's implementation index, in place of any technique there.
    void StoreTechnique(NiD3DXEffectTechnique* technique);
    NiD3DXEffectTechnique* TechniqueAt(std::uint32_t implementation) const
    {
        return implementation < m_kTechniques.size() ? m_kTechniques[implementation].Get() : nullptr;
    }
    std::uint32_t GetSlotCount() const { return static_cast<std::uint32_t>(m_kTechniques.size()); }
    std::uint32_t GetTechniqueCount() const;

    // The shader of the technique at that implementation (null when it cannot be made; no other
    // is tried); for an index that holds no technique, the best shader.
    NiD3DXEffectShader* ShaderFor(NiD3DRendererServices* renderer, std::uint32_t implementation);
    // The first technique's shader that can be made, remembered; tagged implementation -1, the
    // implementation the factory asks for and caches a default under.
    NiD3DXEffectShader* BestShader(NiD3DRendererServices* renderer);
    // Every technique forgets its handle and lets its shader release its device objects.
    void DropShaders();

    // Built on the first call from the techniques and the file's attributes, then kept.
    NiShaderDesc* ShaderDescription(const NSBAttributeList& attributes);

private:
    std::string m_kName;
    std::vector<NiD3DXEffectTechniquePtr> m_kTechniques;
    NiD3DXEffectTechnique* m_pkBest = nullptr;
    NiShaderDescPtr m_spDescription;
};

using NiD3DXEffectTechniqueSetPtr = NiPointer<NiD3DXEffectTechniqueSet>;
