/*
 * Keeps one shader's techniques in slots numbered by implementation and hands out a drawable
 * shader from them. StoreTechnique fills the slots, and ShaderFor and BestShader then ask a
 * technique to make its shader for a renderer. BestShader remembers the technique that succeeded,
 * so later calls go straight to it. ShaderDescription takes the requirements out of the
 * techniques, so they should all be stored before its first call.
 */
#include "engine/shaderlibs/NiD3DXEffectTechniqueSet.h"

#include "engine/renderer/shaders/NiShaderAttributeDesc.h"
#include "engine/renderer/shaders/ShaderUtilities.h"
#include "engine/shaderlibs/NSBAttributeList.h"
#include "engine/shaderlibs/NiD3DXEffectShader.h"

NiD3DXEffectTechniqueSet::NiD3DXEffectTechniqueSet(const char* name) : m_kName(name ? name : "") {}

NiD3DXEffectTechniqueSet::~NiD3DXEffectTechniqueSet()
{
    ShaderDebugMessage("Killing NiD3DXEffectTechniqueSet %s\n", m_kName.c_str());
}

// Slots below the index are made empty as needed: index 3 in an empty set gives four slots, the
// first three null. Code that walks the slots must therefore test each one.
void NiD3DXEffectTechniqueSet::StoreTechnique(NiD3DXEffectTechnique* technique)
{
    if (!technique)
    {
        return;
    }
    const std::uint32_t index = technique->GetImplementation();
    if (index >= m_kTechniques.size())
    {
        m_kTechniques.resize(index + 1);
    }
    // The remembered best is a plain pointer that holds no reference, so it is cleared before the
    // assignment below can release the technique it points to.
    if (m_kTechniques[index] && m_kTechniques[index] == m_pkBest)
    {
        m_pkBest = nullptr;
    }
    m_kTechniques[index] = technique;
}

NiD3DXEffectShader* NiD3DXEffectTechniqueSet::ShaderFor(NiD3DRendererServices* renderer, std::uint32_t implementation)
{
    if (NiD3DXEffectTechnique* technique = TechniqueAt(implementation))
    {
        return technique->MakeShader(renderer);
    }
    return BestShader(renderer);
}

NiD3DXEffectShader* NiD3DXEffectTechniqueSet::BestShader(NiD3DRendererServices* renderer)
{
    if (m_pkBest)
    {
        // Made again after its effect was dropped; the tag goes with every new shader.
        NiD3DXEffectShader* shader = m_pkBest->MakeShader(renderer);
        if (shader)
        {
            shader->SetImplementation(0xFFFFFFFFu);
        }
        return shader;
    }
    for (const NiD3DXEffectTechniquePtr& technique : m_kTechniques)
    {
        NiD3DXEffectShader* shader = technique ? technique->MakeShader(renderer) : nullptr;
        if (shader)
        {
            m_pkBest = technique;
            shader->SetImplementation(0xFFFFFFFFu);
            return shader;
        }
    }
    return nullptr;
}

// The remembered best technique stays, so the next BestShader call asks that same technique to
// make its shader again.
void NiD3DXEffectTechniqueSet::DropShaders()
{
    for (const NiD3DXEffectTechniquePtr& technique : m_kTechniques)
    {
        if (technique)
        {
            technique->DropShader();
        }
    }
}

// Counts filled slots only: techniques at indices 0 and 3 give 2, while GetSlotCount gives 4.
std::uint32_t NiD3DXEffectTechniqueSet::GetTechniqueCount() const
{
    std::uint32_t count = 0;
    for (const NiD3DXEffectTechniquePtr& technique : m_kTechniques)
    {
        count += technique ? 1 : 0;
    }
    return count;
}

NiShaderDesc* NiD3DXEffectTechniqueSet::ShaderDescription(const NSBAttributeList& attributes)
{
    if (m_spDescription)
    {
        return m_spDescription;
    }
    NiShaderDesc* description = new NiShaderDesc;
    m_spDescription = description;
    description->ReplaceName(m_kName.c_str());
    // The text has to be read before the loop at the end, because once a technique has handed over
    // its requirements GetRequirements returns null.
    if (NiD3DXEffectTechnique* first = TechniqueAt(0))
    {
        if (NiShaderRequirementDesc* requirements = first->GetRequirements())
        {
            description->ReplaceDescription(requirements->DescriptionText());
        }
    }
    description->StoreImplementationCount(GetTechniqueCount());
    for (std::uint32_t i = 0; i < attributes.GetAttributeCount(); ++i)
    {
        auto* copy = new NiShaderAttributeDesc;
        copy->CopyFromAttribute(*attributes.AttributeAt(i));
        description->AppendAttribute(copy);
    }
    // Each technique gives up its requirements here, and the description owns them afterwards.
    // Both ends of every version range are passed on. The Store calls for bone limit, tangent
    // method and software processing run once per implementation, in rising index order.
    for (std::uint32_t index = 0; index < m_kTechniques.size(); ++index)
    {
        NiD3DXEffectTechnique* technique = m_kTechniques[index];
        NiShaderRequirementDesc* requirements = technique ? technique->HandOverRequirements() : nullptr;
        if (!requirements)
        {
            continue;
        }
        description->IncludePixelShaderVersion(requirements->LowestPixelShaderVersion());
        description->IncludePixelShaderVersion(requirements->HighestPixelShaderVersion());
        description->IncludeVertexShaderVersion(requirements->LowestVertexShaderVersion());
        description->IncludeVertexShaderVersion(requirements->HighestVertexShaderVersion());
        description->IncludeUserVersion(requirements->LowestUserVersion());
        description->IncludeUserVersion(requirements->HighestUserVersion());
        description->AllowPlatforms(requirements->PlatformMask());
        description->StoreBoneLimit(requirements->BoneLimit());
        description->StoreTangentFrameMethod(requirements->TangentFrameMethod());
        description->StoreAllowsSoftwareFallback(requirements->AllowsSoftwareFallback());
        description->StoreNeedsSoftwareVertexProcessing(requirements->NeedsSoftwareVertexProcessing());
        description->StoreImplementationRequirements(index, requirements);
    }
    return description;
}
