/*
 * Represents one technique of an effect file and makes the single shader that draws with it.
 * BuildFromDescription supplies the name and requirements, and AppendParameter adds the
 * parameters. Refresh then finds the technique by that name in a live effect, which MakeShader
 * needs before it can validate anything. When the effect goes, DropShader forgets the handle but
 * keeps the shader object, so geometry holding it can go on using it once the effect is back. The
 * technique and its shader point at each other, and the destructor cuts the shader's link.
 */
#include "engine/shaderlibs/NiD3DXEffectTechnique.h"

#include "engine/renderer/NiD3DRenderState.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/shaders/NiShaderDesc.h"
#include "engine/renderer/shaders/ShaderUtilities.h"
#include "engine/shaderlibs/EffectSemantics.h"
#include "engine/shaderlibs/NiD3DXEffectFile.h"
#include "engine/shaderlibs/NiD3DXEffectParameter.h"
#include "engine/shaderlibs/NiD3DXEffectShader.h"
#include "engine/shaderlibs/NiD3DXEffectStateManager.h"

NiD3DXEffectTechnique::NiD3DXEffectTechnique() = default;

NiD3DXEffectTechnique::~NiD3DXEffectTechnique()
{
    ShaderDebugMessage("Killing NiD3DXEffectTechnique %d\n", static_cast<int>(m_uiImplementation));
    // The requirements belong to this object until HandOverRequirements gives them away; after
    // that, deleting them here would free them twice.
    if (!m_bRequirementsHandedOver)
    {
        delete m_pkRequirements;
    }
    // Geometry may keep the shader after its file went: it must not reach back into this one.
    if (m_spShader)
    {
        m_spShader->SetTechnique(nullptr);
        m_spShader = nullptr;
    }
}

NiD3DXEffectShader* NiD3DXEffectTechnique::GetShader() const
{
    return m_spShader;
}

// The effect is asked from the file each time and not stored, so a replaced effect cannot leave a
// stale pointer here.
ID3DXEffect* NiD3DXEffectTechnique::LiveEffect() const
{
    return m_pkFile ? m_pkFile->GetLiveEffect() : nullptr;
}

// Looks the technique up again and rereads its pass data. A null effect, or one without this name,
// leaves a null handle, no passes and cleared flags.
void NiD3DXEffectTechnique::Refresh(ID3DXEffect* effect)
{
    const D3DXHANDLE handle = effect ? effect->GetTechniqueByName(m_kName.c_str()) : nullptr;
    // An unchanged handle means the pass data is taken as current. DropShader clears the handle so
    // that an effect created anew gets past this test.
    if (handle == m_hHandle)
    {
        return;
    }
    m_hHandle = handle;
    D3DXTECHNIQUE_DESC desc{};
    m_uiPassCount = handle && SUCCEEDED(effect->GetTechniqueDesc(handle, &desc)) ? desc.Passes : 0;
    // The flag arrays grow but never shrink. If the technique goes from three passes to two, they
    // keep three entries, and the loop below sets the last one to 0 because no such pass is found.
    if (m_kPassHasVertexShader.size() < m_uiPassCount)
    {
        m_kPassHasVertexShader.assign(m_uiPassCount, 0);
        m_kPassHasPixelShader.assign(m_uiPassCount, 0);
    }
    for (std::uint32_t pass = 0; pass < m_kPassHasVertexShader.size(); ++pass)
    {
        D3DXPASS_DESC passDesc{};
        const D3DXHANDLE passHandle = handle ? effect->GetPass(handle, pass) : nullptr;
        const bool described = passHandle && SUCCEEDED(effect->GetPassDesc(passHandle, &passDesc));
        m_kPassHasVertexShader[pass] = described && passDesc.pVertexShaderFunction ? 1 : 0;
        m_kPassHasPixelShader[pass] = described && passDesc.pPixelShaderFunction ? 1 : 0;
    }
}

NiD3DXEffectShader* NiD3DXEffectTechnique::MakeShader(NiD3DRendererServices* renderer)
{
    // There is one shader per technique; later calls return it without validating again, whichever
    // renderer they pass.
    if (m_spShader)
    {
        return m_spShader;
    }
    ID3DXEffect* effect = LiveEffect();
    if (!m_hHandle || !effect || !renderer)
    {
        return nullptr;
    }

    // The bone-palette layout the technique's bone matrices read.
    std::uint32_t paletteKind = 4;
    bool includeRoot = false;
    // With no bones per partition the layout is never set, and the shader keeps kind 0, none
    // chosen.
    if (m_uiBonesPerPartition != 0)
    {
        for (NiD3DXEffectParameter* parameter : m_kParameters)
        {
            const std::uint32_t id = parameter->GetMappingId();
            // A parameter decides the layout only if it is a bone matrix array with room for a
            // full partition and this technique really uses it. The first match wins; without one,
            // the layout stays at 4 rows without the root.
            if (!IsBoneMatrixMapping(id) || parameter->GetArrayCount() < m_uiBonesPerPartition ||
                !effect->IsParameterUsed(parameter->GetHandle(), m_hHandle))
            {
                continue;
            }
            // Mapping 33 gives 3 rows with the root, 34 gives 4 rows with it, and 35 gives 3 rows
            // without it; the other bone mappings give 4 rows without it.
            paletteKind = id == 33 || id == 35 ? 3 : 4;
            includeRoot = id == 33 || id == 34;
            break;
        }
    }

    // Validation in the vertex-processing mode the technique needs; the device's mode is put
    // back afterwards.
    NiD3DRenderState* cache = renderer->GetRenderState();
    const bool current = cache && cache->UsesSoftwareProcessing();
    const bool mixed = renderer->UsesMixedProcessing();
    const bool softwareCapable = !renderer->UsesPureHardwareProcessing();
    bool software = current;
    bool switched = false;
    // Changes the mode and records it: software ends up as the mode last validated in, which the
    // shader is told, and switched says the old mode must be restored.
    auto select = [&](bool mode)
    {
        if (cache)
        {
            cache->SelectSoftwareProcessing(mode);
        }
        software = mode;
        switched = true;
    };
    if (m_bSoftwareVPRequired)
    {
        // Software processing is out of reach on a pure hardware device, and on a device now in
        // hardware mode unless it is a mixed one.
        if (!softwareCapable || (!current && !mixed))
        {
            return nullptr;
        }
        if (!current)
        {
            select(true);
        }
    }
    else if (m_bSoftwareVPFallback && current)
    {
        if (!mixed)
        {
            return nullptr;
        }
        select(false);
    }
    bool valid = SUCCEEDED(effect->ValidateTechnique(m_hHandle));
    if (!valid && m_bSoftwareVPFallback && mixed)
    {
        select(true);
        valid = SUCCEEDED(effect->ValidateTechnique(m_hHandle));
    }
    // Done before the result is tested, so a failed validation also leaves the device in the mode
    // it was found in.
    if (switched && cache)
    {
        cache->SelectSoftwareProcessing(current);
    }
    if (!valid)
    {
        return nullptr;
    }

    // The effect's state changes go through the engine's cache, which then knows what the
    // device holds.
    if (NiD3DXEffectStateManager* manager = NiD3DXEffectStateManager::Instance(cache, renderer->GetD3DDevice()))
    {
        effect->SetStateManager(manager);
    }

    NiD3DXEffectShader* shader = new NiD3DXEffectShader;
    // This member holds a counted reference that keeps the shader alive, while the shader's own
    // pointer back to the technique is a plain one. Callers receive an uncounted pointer.
    m_spShader = shader;
    shader->SetTechnique(this);
    shader->SetName(GetKeyName().c_str());
    shader->SetImplementation(m_uiImplementation);
    shader->SetEffectImplementation(m_uiImplementation);
    shader->m_bUsesEngineRenderState = m_bUsesEngineRenderState;
    shader->m_bUsesEngineLightState = m_bUsesEngineLightState;
    shader->SetSoftwareVertexProcessing(software);
    if (m_uiBonesPerPartition != 0)
    {
        shader->SetBoneLayout(paletteKind, includeRoot);
    }
    return shader;
}

void NiD3DXEffectTechnique::DropShader()
{
    m_hHandle = nullptr;
    // The shader gives up its device objects but stays in place, so MakeShader returns the same
    // one afterwards.
    if (m_spShader)
    {
        m_spShader->ReleaseDeviceObjects();
    }
}

void NiD3DXEffectTechnique::BuildFromDescription(const EffectTechniqueDescription& description)
{
    m_kName = description.m_kName;
    m_kShaderName = description.m_kShaderName;
    m_uiImplementation = description.m_uiImplementation;
    m_uiBonesPerPartition = description.m_uiBonesPerPartition;
    m_bUsesEngineRenderState = description.m_bUsesEngineRenderState;
    m_bUsesEngineLightState = description.m_bUsesEngineLightState;
    m_bSoftwareVPRequired = description.m_bSoftwareVPRequired;
    m_bSoftwareVPFallback = description.m_bSoftwareVPFallback;
    // A second build replaces the earlier requirements. They are deleted only if still owned, and
    // the new set starts out owned again, so it can be handed over once more.
    if (!m_bRequirementsHandedOver)
    {
        delete m_pkRequirements;
    }
    m_pkRequirements = new NiShaderRequirementDesc;
    m_bRequirementsHandedOver = false;
    m_pkRequirements->ReplaceName(m_kName.c_str());
    m_pkRequirements->ReplaceDescription(description.m_kHelp.c_str());
    m_pkRequirements->IncludePixelShaderVersion(description.m_uiPixelShaderVersion);
    m_pkRequirements->IncludeVertexShaderVersion(description.m_uiVertexShaderVersion);
    m_pkRequirements->IncludeUserVersion(description.m_uiUserVersion);
    m_pkRequirements->EnableDX8(false);
    m_pkRequirements->EnableDX9(true);
    m_pkRequirements->EnableXbox(false);
    m_pkRequirements->StoreBoneLimit(description.m_uiBonesPerPartition);
    m_pkRequirements->StoreTangentFrameMethod(description.m_uiNBTMethod);
    m_pkRequirements->StoreAllowsSoftwareFallback(description.m_bSoftwareVPFallback);
    m_pkRequirements->StoreNeedsSoftwareVertexProcessing(description.m_bSoftwareVPRequired);
}

void NiD3DXEffectTechnique::AppendParameter(NiD3DXEffectParameter* parameter)
{
    if (!parameter)
    {
        return;
    }
    m_kParameters.push_back(parameter);
    // One parameter that maps to the time is enough to mark the technique, and adding others does
    // not clear the mark.
    if (IsTimeMapping(parameter->GetMappingId()))
    {
        m_bUsesTime = true;
    }
}

// Gives the requirements and their ownership to the caller. This works once per build; further
// calls return null, so two owners cannot both delete them.
NiShaderRequirementDesc* NiD3DXEffectTechnique::HandOverRequirements()
{
    if (m_bRequirementsHandedOver)
    {
        return nullptr;
    }
    m_bRequirementsHandedOver = true;
    return m_pkRequirements;
}
