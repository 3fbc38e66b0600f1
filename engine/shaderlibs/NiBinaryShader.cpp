/*
 * Turns the settings of a binary shader into live render state. Initialize runs the base set-up
 * and then loads each pass's programs, which SetupTransformations later relies on to choose
 * between its own skinning and the base's. SetupGeometry prepares a geometry once its states and
 * constant maps are known: it derives an alpha property, attaches time syncing and marks the
 * declaration for software processing. SetupTransformations runs per pass and computes the bone
 * palette only on pass 0, so passes must be drawn starting from 0.
 */
#include "engine/shaderlibs/NiBinaryShader.h"

#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiNode.h"
#include "engine/renderer/NiD3DRenderState.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/shaders/NiD3DShaderProgramFactory.h"
#include "engine/renderer/shaders/NiD3DTimeSyncController.h"
#include "engine/renderer/shaders/RenderStateSet.h"
#include "engine/renderer/shaders/ShaderUtilities.h"

constinit const ClassTypeRecord NiBinaryShader::ms_kTypeRecord =
    InitClassTypeRecord("NiBinaryShader", &NiD3DShader::ms_kTypeRecord);

namespace
{
const char* const kTimeConstants[] = {"time", "sin_time", "cos_time", "tan_time", "time_sin_cos_tan"};

// One matching constant is enough; a null map reads no time.
bool MapReadsTime(const NiD3DShaderConstantMap* map)
{
    if (!map)
    {
        return false;
    }
    for (const char* name : kTimeConstants)
    {
        if (map->FindConstant(name))
        {
            return true;
        }
    }
    return false;
}

// True only when the state is present with the value 1. A missing set, a missing state or another
// value all give false.
bool SetHolds(const RenderStateSet* set, std::uint32_t code)
{
    std::uint32_t value = 0;
    bool restore = false;
    return set && set->Find(code, value, restore) && value == 1;
}
} // namespace

NiBinaryShader::NiBinaryShader() = default;

NiBinaryShader::~NiBinaryShader() = default;

NSBUserDefinedDataSet* NiBinaryShader::GetPassUserDefinedDataSet(std::uint32_t pass) const
{
    return pass < m_kPassUserData.size() ? m_kPassUserData[pass].Get() : nullptr;
}

void NiBinaryShader::SetPassUserDefinedDataSet(std::uint32_t pass, NSBUserDefinedDataSet* set)
{
    if (pass >= m_kPassUserData.size())
    {
        // Slots skipped over stay null: setting pass 3 on an empty list makes four slots, with 0
        // to 2 empty.
        m_kPassUserData.resize(pass + 1);
    }
    m_kPassUserData[pass] = set;
}

// Any directory in the stored name is dropped. With the default ".vsh", "fx/Skin" becomes
// "Skin.vsh", while "fx/Skin.hlsl" becomes "Skin.hlsl".
std::string NiBinaryShader::ProgramFile(const char* stored, const char* defaultExtension)
{
    PathParts parts;
    SplitPath(stored ? stored : "", parts);
    return parts.m_kFname + (parts.m_kExt.empty() ? std::string(defaultExtension) : parts.m_kExt);
}

// Unlike ProgramFile this keeps the stored name whole. "fx/Skin.hlsl" with entry point "main"
// gives "fx/Skin.hlsl##main", so two entry points of one file get separate names; without an entry
// point the stored name stands alone.
std::string NiBinaryShader::ProgramName(const char* stored, const char* entryPoint)
{
    std::string name = stored ? stored : "";
    if (entryPoint && *entryPoint)
    {
        name += "##";
        name += entryPoint;
    }
    return name;
}

bool NiBinaryShader::Initialize(NiD3DRendererServices* renderer)
{
    // A repeated call succeeds at once and does not load the programs again.
    if (m_bInitialized)
    {
        return true;
    }
    if (!NiD3DShader::Initialize(renderer))
    {
        return false;
    }
    for (const NiD3DPassPtr& pass : m_kPasses)
    {
        if (pass)
        {
            LoadPassPrograms(*pass);
        }
    }
    // Set even when some program failed to load, since LoadPassPrograms reports no result.
    m_bInitialized = true;
    return true;
}

void NiBinaryShader::LoadPassPrograms(NiD3DPass& pass)
{
    if (const char* stored = pass.VertexProgramFile())
    {
        const std::string file = ProgramFile(stored, ".vsh");
        const std::string name = ProgramName(stored, pass.VertexEntryPoint());
        IDirect3DVertexDeclaration9* declaration = m_spDeclaration ? m_spDeclaration->BuildD3DDeclaration() : nullptr;
        // A null result leaves the shader the pass already had. The pixel program below is handled
        // the same way, and neither failure stops the other from loading.
        if (NiD3DVertexShader* program = ObtainVertexProgram(file.c_str(), name.c_str(), pass.VertexEntryPoint(),
                                                             pass.VertexTarget(), declaration, 0, pass.m_bSoftwareVP))
        {
            pass.m_spVertexShader = program;
        }
    }
    if (const char* stored = pass.PixelProgramFile())
    {
        const std::string file = ProgramFile(stored, ".psh");
        const std::string name = ProgramName(stored, pass.PixelEntryPoint());
        if (NiD3DPixelShader* program =
                ObtainPixelProgram(file.c_str(), name.c_str(), pass.PixelEntryPoint(), pass.PixelTarget()))
        {
            pass.m_spPixelShader = program;
        }
    }
}

// Looks at the shader-wide maps first and then at those of each pass, stopping at the first that
// reads the time.
bool NiBinaryShader::UsesTimeConstants() const
{
    if (MapReadsTime(m_spPixelConstantMap) || MapReadsTime(m_spVertexConstantMap))
    {
        return true;
    }
    for (const NiD3DPassPtr& pass : m_kPasses)
    {
        if (pass && (MapReadsTime(pass->m_spPixelConstantMap) || MapReadsTime(pass->m_spVertexConstantMap)))
        {
            return true;
        }
    }
    return false;
}

bool NiBinaryShader::SetupGeometry(NiGeometry* geometry)
{
    if (!geometry)
    {
        return false;
    }

    // Only the shader-wide states and those of pass 0 count; blending switched on in a later pass
    // makes no alpha property. Either source is enough, so a 0 in pass 0 does not cancel a
    // shader-wide 1.
    const RenderStateSet* firstPassStates = GetPass(0) ? GetPass(0)->GetRenderStateSet() : nullptr;
    const bool blends =
        SetHolds(m_pkRenderStateSet, D3DRS_ALPHABLENDENABLE) || SetHolds(firstPassStates, D3DRS_ALPHABLENDENABLE);
    const bool tests =
        SetHolds(m_pkRenderStateSet, D3DRS_ALPHATESTENABLE) || SetHolds(firstPassStates, D3DRS_ALPHATESTENABLE);
    if (blends || tests)
    {
        NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
        alpha->SetAlphaBlending(blends);
        alpha->SetAlphaTesting(tests);
        auto* current = static_cast<NiAlphaProperty*>(geometry->FindPropertyOfType(NiProperty::ALPHA));
        // An existing property that already blends or tests is kept as it is. One with both
        // switched off is detached before the new one goes on.
        if (!current)
        {
            geometry->AttachProperty(alpha);
        }
        else if (!current->GetAlphaBlending() && !current->GetAlphaTesting())
        {
            geometry->DetachPropertyOfType(NiProperty::ALPHA);
            geometry->AttachProperty(alpha);
        }
    }

    if (UsesTimeConstants())
    {
        NiD3DTimeSyncController::AttachOnce(geometry);
    }

    if (m_spDeclaration)
    {
        // The passes share one declaration and so one flag: a single pass that wants software
        // vertex processing sets it for all of them.
        bool software = false;
        for (const NiD3DPassPtr& pass : m_kPasses)
        {
            software = software || (pass && pass->m_bSoftwareVP);
        }
        m_spDeclaration->StoreSoftwareProcessingFlag(software);
    }
    return NiD3DShader::SetupGeometry(geometry);
}

std::uint32_t NiBinaryShader::SetupTransformations(NiGeometry* geometry, NiSkinInstance* skin,
                                                   NiSkinPartition::Partition* partition,
                                                   GeometryBufferRecord* rendererData, NiPropertyState* properties,
                                                   NiDynamicEffectState* effects, const Transform& world,
                                                   const BoundSphere& bound)
{
    // This 0 is the same value a completed set-up returns, so callers cannot tell the two apart by
    // it.
    if (!m_pkRenderer)
    {
        return 0;
    }
    // The palette in the layout this shader's programs read: shader-constant rows, its own
    // registers per bone, the root apart when its bone matrices are declared without it.
    auto computePalette = [&]
    { m_pkRenderer->ComputeBonePalette(skin, world, true, m_uiBoneMatrixRegisters, m_uiBoneCalcMethod == 1); };
    // With more than 4 bones per partition the palette path is taken whether or not the pass has a
    // vertex shader. At 4 or fewer, a pass without one goes to the base class.
    if (m_uiBonesPerPartition > 4 && partition)
    {
        if (m_uiCurrentPass == 0)
        {
            computePalette();
        }
        if (m_pkRenderState)
        {
            m_pkRenderState->SelectBlendWeights(partition->m_usBonesPerVertex);
        }
    }
    else
    {
        NiD3DPass* pass = CurrentPass();
        if (!pass || !pass->m_spVertexShader)
        {
            return NiD3DShader::SetupTransformations(geometry, skin, partition, rendererData, properties, effects,
                                                     world, bound);
        }
        // Later passes do not recompute the palette and depend on the one from pass 0.
        if (m_uiCurrentPass == 0 && partition)
        {
            computePalette();
        }
        if (m_pkRenderState)
        {
            // Without a partition the geometry is not skinned here, so zero blend weights are
            // selected.
            m_pkRenderState->SelectBlendWeights(partition ? partition->m_usBonesPerVertex : 0);
        }
    }
    // Reached only on the paths handled here; the base-class path returns earlier.
    m_pkRenderer->KeepWorldTransform(world);
    return 0;
}
