#include "engine/shaderlibs/NiD3DXEffectTechnique.h"

#include "engine/renderer/shaders/NiShaderDesc.h"
#include "engine/renderer/shaders/ShaderUtilities.h"
#include "engine/shaderlibs/EffectSemantics.h"
#include "engine/shaderlibs/NiD3DXEffectParameter.h"

NiD3DXEffectTechnique::~NiD3DXEffectTechnique()
{
    ShaderDebugMessage("Killing NiD3DXEffectTechnique %d\n", static_cast<int>(m_uiImplementation));
    if (!m_bRequirementsHandedOver)
    {
        delete m_pkRequirements;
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
    if (IsTimeMapping(parameter->GetMappingId()))
    {
        m_bUsesTime = true;
    }
}

NiShaderRequirementDesc* NiD3DXEffectTechnique::HandOverRequirements()
{
    if (m_bRequirementsHandedOver)
    {
        return nullptr;
    }
    m_bRequirementsHandedOver = true;
    return m_pkRequirements;
}
