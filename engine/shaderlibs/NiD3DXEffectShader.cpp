/*
 * Draws geometry with one technique of a D3DX effect file in place of the base shader's own
 * passes. A draw goes through PreProcessPipeline, which restores a dropped effect and selects the
 * technique, and FirstPass, which calls Begin. Each pass then writes the parameter values in
 * SetupTransformations, opens the pass in SetupShaderPrograms and closes it in PostRender, and
 * AdvancePass moves on and calls End when no passes are left. These steps share the effect
 * pointer, the technique handle and the current pass index. ReleaseDeviceObjects drops the effect,
 * and the next Initialize or draw fetches it again through the file.
 */
#include "engine/shaderlibs/NiD3DXEffectShader.h"

#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/geometry/NiGeometryData.h"
#include "engine/main/scene/NiNode.h"
#include "engine/renderer/NiD3DRenderState.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/shaders/NiD3DPass.h"
#include "engine/renderer/shaders/NiD3DTimeSyncController.h"
#include "engine/renderer/shaders/NiDX9ShaderDeclaration.h"
#include "engine/renderer/shaders/ShaderUtilities.h"
#include "engine/shaderlibs/NiD3DXEffectFactory.h"
#include "engine/shaderlibs/NiD3DXEffectFile.h"
#include "engine/shaderlibs/NiD3DXEffectParameter.h"
#include "engine/shaderlibs/NiD3DXEffectStateManager.h"
#include "engine/shaderlibs/NiD3DXEffectTechnique.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

const ClassTypeRecord NiD3DXEffectShader::ms_kTypeRecord{"NiD3DXEffectShader", &NiD3DShader::ms_kTypeRecord};

namespace
{
// Report holds at most this many messages, and the oldest makes room for the newest.
constexpr std::size_t kKeptMessages = 16;
constexpr std::uint32_t kTexCoordIndex = 11;  // D3DTSS_TEXCOORDINDEX
constexpr std::uint32_t kTransformFlags = 24; // D3DTSS_TEXTURETRANSFORMFLAGS
} // namespace

NiD3DXEffectShader::NiD3DXEffectShader() = default;

NiD3DXEffectShader::~NiD3DXEffectShader()
{
    ReleaseEffect();
}

// Formats into a fixed buffer, so text beyond 511 characters is cut off. The message goes to the
// debug output and is also kept in m_kMessages; the seventeenth message pushes out the first.
void NiD3DXEffectShader::Report(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    ShaderDebugMessage("%s", text);
    if (m_kMessages.size() == kKeptMessages)
    {
        m_kMessages.erase(m_kMessages.begin());
    }
    m_kMessages.emplace_back(text);
}

// Gives back the reference this shader took in RestoreDeviceObjects; the effect file's own hold on
// the effect is separate. Clearing the pointer makes a second call do nothing and tells the draw
// path that the effect must be restored.
void NiD3DXEffectShader::ReleaseEffect()
{
    if (m_pkEffect)
    {
        m_pkEffect->Release();
        m_pkEffect = nullptr;
    }
}

void NiD3DXEffectShader::SetPassLimit(std::uint32_t limit)
{
    // Before the first Begin the shader has counted no passes: the technique knows them.
    const std::uint32_t passes = std::max(m_uiPassCount, m_pkTechnique ? m_pkTechnique->GetPassCount() : 0u);
    // A limit above the pass count is cut down to it: before the first Begin, with a technique of
    // 3 passes, a limit of 5 becomes 3. Initialize sets the limit back to kNoPassLimit when it
    // does its work, so a limit has to be set after it.
    m_uiPassLimit = std::min(limit, passes);
}

// The answer follows m_uiCurrentPass and so can change with each AdvancePass. Without a technique
// it is false, which sends SetupTransformations to the base class.
bool NiD3DXEffectShader::CurrentPassHasVertexShader() const
{
    return m_pkTechnique && m_pkTechnique->PassHasVertexShader(m_uiCurrentPass);
}

bool NiD3DXEffectShader::Initialize(NiD3DRendererServices* renderer)
{
    if (m_bInitialized)
    {
        return true;
    }
    if (!NiD3DShader::Initialize(renderer))
    {
        return false;
    }
    // RestoreDeviceObjects looks the technique up by this name, so a shader without one cannot be
    // initialised.
    if (!GetName() || !*GetName())
    {
        return false;
    }
    RestoreDeviceObjects();
    if (!m_pkEffect || !m_hTechnique)
    {
        return false;
    }
    m_uiPassLimit = kNoPassLimit;
    return true;
}

// Brings the effect, technique handle and vertex declaration back after a loss. It is called from
// Initialize and also in the middle of a draw, so it returns quietly when something is not
// available and leaves the caller to check m_pkEffect and m_hTechnique.
void NiD3DXEffectShader::RestoreDeviceObjects()
{
    if (!m_pkTechnique || !m_pkTechnique->GetFile())
    {
        return;
    }
    NiD3DXEffectFile* file = m_pkTechnique->GetFile();
    if (!file->GetEffect())
    {
        file->ReloadForRenderer(m_pkRenderer);
    }
    ID3DXEffect* effect = file->GetLiveEffect();
    if (!effect)
    {
        return;
    }
    // The file may hold a different effect object than the one kept here. The old reference is
    // released before the query, so a failed query leaves m_pkEffect null rather than pointing at
    // the former effect. A successful QueryInterface adds the reference that ReleaseEffect later
    // gives back.
    if (effect != m_pkEffect)
    {
        ReleaseEffect();
        void* queried = nullptr;
        if (FAILED(effect->QueryInterface(IID_ID3DXEffect, &queried)) || !queried)
        {
            return;
        }
        m_pkEffect = static_cast<ID3DXEffect*>(queried);
    }
    // An effect compiled again (device change, reset) comes without the engine's state manager;
    // without it the cache would no longer know what the passes set.
    ID3DXEffectStateManager* current = nullptr;
    if (SUCCEEDED(m_pkEffect->GetStateManager(&current)) && current)
    {
        // GetStateManager returns a counted reference; only its presence matters here, so it is
        // given back at once.
        current->Release();
    }
    else if (NiD3DXEffectStateManager* manager = NiD3DXEffectStateManager::Instance(m_pkRenderState, m_pkDevice))
    {
        m_pkEffect->SetStateManager(manager);
    }
    // A technique handle belongs to one effect object, so it is looked up again by name and
    // implementation each time instead of being carried over from an earlier effect.
    NiD3DXEffectTechnique* technique = file->TechniqueFor(GetName(), m_uiImplementation);
    m_hTechnique = technique ? technique->GetHandle() : nullptr;
    BuildVertexDeclaration();
    if (m_hTechnique && m_pkRenderer)
    {
        m_bInitialized = true;
    }
}

// Drops the effect held by the file as well as this shader's own reference, since both keep device
// resources alive. The handle and declaration go too: the handle means nothing without its effect,
// and BuildVertexDeclaration would keep an old declaration if one were still set.
void NiD3DXEffectShader::ReleaseDeviceObjects()
{
    if (m_pkTechnique && m_pkTechnique->GetFile())
    {
        m_pkTechnique->GetFile()->DropEffect();
    }
    ReleaseEffect();
    m_hTechnique = nullptr;
    m_spDeclaration = nullptr;
    m_bInitialized = false;
}

// Derives the vertex layout from what the technique's vertex shaders read: it gathers the input
// semantics of all passes, then turns them into entries of a single stream. It does nothing once a
// declaration exists, so SetupGeometry can call it for each geometry.
void NiD3DXEffectShader::BuildVertexDeclaration()
{
    if (m_spDeclaration || !m_pkEffect || !m_hTechnique || !m_pkRenderer)
    {
        return;
    }
    D3DXTECHNIQUE_DESC technique{};
    if (FAILED(m_pkEffect->GetTechniqueDesc(m_hTechnique, &technique)))
    {
        return;
    }
    std::vector<D3DXSEMANTIC> inputs;
    for (UINT pass = 0; pass < technique.Passes; ++pass)
    {
        D3DXPASS_DESC desc{};
        const D3DXHANDLE handle = m_pkEffect->GetPass(m_hTechnique, pass);
        // A pass without a vertex shader has no input semantics to add, and one that cannot be
        // described is passed over while the others still count.
        if (!handle || FAILED(m_pkEffect->GetPassDesc(handle, &desc)) || !desc.pVertexShaderFunction)
        {
            continue;
        }
        D3DXSEMANTIC semantics[MAXD3DDECLLENGTH];
        UINT count = 0;
        if (FAILED(D3DXGetShaderInputSemantics(desc.pVertexShaderFunction, semantics, &count)))
        {
            continue;
        }
        // Marks where the earlier passes' inputs end, so the search below does not compare a pass
        // with itself. If pass 0 reads position 0 and texture coordinate 0, and pass 1 reads
        // position 0 and normal 0, pass 1 adds only the normal.
        const std::size_t before = inputs.size();
        for (UINT i = 0; i < std::min<UINT>(count, MAXD3DDECLLENGTH); ++i)
        {
            // A later pass adds only what the earlier passes did not read.
            const bool seen =
                std::any_of(inputs.begin(), inputs.begin() + static_cast<std::ptrdiff_t>(before),
                            [&](const D3DXSEMANTIC& known) {
                                return known.Usage == semantics[i].Usage && known.UsageIndex == semantics[i].UsageIndex;
                            });
            if (!seen)
            {
                inputs.push_back(semantics[i]);
            }
        }
    }
    if (inputs.empty())
    {
        return;
    }
    const auto entries = static_cast<std::uint32_t>(std::min<std::size_t>(inputs.size(), MAXD3DDECLLENGTH));
    NiPointer<NiDX9ShaderDeclaration> declaration = NiDX9ShaderDeclaration::Make(m_pkRenderer, entries, 1);
    if (!declaration)
    {
        return;
    }
    // Counts the entries really defined, apart from the input index. If the second of three inputs
    // has no engine parameter type, the first and third become entries 0 and 1, with no gap
    // between them.
    std::uint32_t next = 0;
    for (std::uint32_t i = 0; i < entries; ++i)
    {
        std::uint32_t parameterType = 0;
        std::uint32_t dataType = 0;
        std::uint32_t usage = 0;
        std::uint32_t usageIndex = 0;
        if (ParameterTypeForUsage(inputs[i].Usage, inputs[i].UsageIndex, parameterType, dataType, usage, usageIndex))
        {
            declaration->DefineStandardEntry(next, next, parameterType, dataType, 0);
            ++next;
        }
    }
    declaration->StoreSoftwareProcessingFlag(m_bSoftwareVP);
    ReplaceVertexDeclaration(declaration);
}

bool NiD3DXEffectShader::SetupGeometry(NiGeometry* geometry)
{
    if (!geometry)
    {
        return false;
    }
    // A technique that reads time needs a time controller on the geometry. It is attached here,
    // before any draw.
    if (m_pkTechnique && m_pkTechnique->UsesTime())
    {
        NiD3DTimeSyncController::AttachOnce(geometry);
    }
    BuildVertexDeclaration();
    return NiD3DShader::SetupGeometry(geometry);
}

std::uint32_t NiD3DXEffectShader::PreProcessPipeline(NiGeometry* geometry, NiSkinInstance* skin,
                                                     GeometryBufferRecord* rendererData, NiPropertyState* properties,
                                                     NiDynamicEffectState* effects, const Transform& world,
                                                     const BoundSphere& bound)
{
    // A dropped effect (device change or reset) is restored before the base looks at the
    // initialised flag, so this draw and the later ones are not refused.
    if (!m_pkEffect || !m_hTechnique)
    {
        RestoreDeviceObjects();
        if (!m_pkEffect)
        {
            Report("NiD3DXEffectShader::PreProcessPipeline - %s - Effect failed to load\n", GetName());
        }
    }
    const std::uint32_t result =
        NiD3DShader::PreProcessPipeline(geometry, skin, rendererData, properties, effects, world, bound);
    if (m_pkEffect)
    {
        // Begin starts whichever technique is selected on the effect, and one effect can hold
        // several, so the choice is made again for each draw before FirstPass.
        m_pkEffect->SetTechnique(m_hTechnique);
    }
    return result;
}

// Opens the effect and returns its number of passes; 0 means there is nothing to draw. The
// matching End for a technique with passes comes from AdvancePass.
std::uint32_t NiD3DXEffectShader::FirstPass()
{
    m_uiCurrentPass = 0;
    m_spCurrentPass = nullptr;
    if (!m_pkEffect)
    {
        m_uiPassCount = 0;
        return 0;
    }
    UINT passes = 0;
    if (FAILED(m_pkEffect->Begin(&passes, kBeginFlags)))
    {
        Report("NiD3DXEffectShader::FirstPass - %s - ID3DXEffect::Begin failed\n", GetName());
    }
    m_uiPassCount = passes;
    if (passes == 0)
    {
        m_pkEffect->End();
    }
    return passes;
}

// Returns how many passes are left, counting the one now current: with 3 passes FirstPass gives 3,
// then this gives 2, 1 and 0. Whichever way it reaches 0, by the limit or by the count, it ends
// the effect, so callers must not advance further.
std::uint32_t NiD3DXEffectShader::AdvancePass()
{
    ++m_uiCurrentPass;
    if (m_uiCurrentPass > m_uiPassLimit)
    {
        if (m_pkEffect)
        {
            m_pkEffect->End();
        }
        return 0;
    }
    const std::uint32_t left = m_uiCurrentPass < m_uiPassCount ? m_uiPassCount - m_uiCurrentPass : 0;
    if (left == 0 && m_pkEffect)
    {
        m_pkEffect->End();
    }
    return left;
}

// Prepares transforms and writes all parameter values for the current pass. It must run before
// SetupShaderPrograms, whose BeginPass and CommitChanges send those values to the device. A pass
// without a vertex shader leaves the transforms to the base class, and only then can the result
// differ from 0.
std::uint32_t NiD3DXEffectShader::SetupTransformations(NiGeometry* geometry, NiSkinInstance* skin,
                                                       NiSkinPartition::Partition* partition,
                                                       GeometryBufferRecord* rendererData, NiPropertyState* properties,
                                                       NiDynamicEffectState* effects, const Transform& world,
                                                       const BoundSphere& bound)
{
    if (m_pkRenderState)
    {
        m_pkRenderState->SelectSoftwareProcessing(m_bSoftwareVP);
    }
    std::uint32_t result = 0;
    if (CurrentPassHasVertexShader())
    {
        if (m_pkRenderer)
        {
            // The bone palette is computed in pass 0 only, and later passes of the draw reuse it.
            // The world transform is handed over in each pass with a vertex shader.
            if (partition && m_uiCurrentPass == 0)
            {
                m_pkRenderer->ComputeBonePalette(skin, world, true, m_uiBonePaletteKind, m_bIncludeRoot);
            }
            m_pkRenderer->KeepWorldTransform(world);
        }
        if (m_pkRenderState)
        {
            // Geometry without a partition is not skinned and gets 0 blend weights, so a count
            // left by an earlier skinned draw does not carry over.
            m_pkRenderState->SelectBlendWeights(partition ? partition->m_usBonesPerVertex : 0);
        }
    }
    else
    {
        result = NiD3DShader::SetupTransformations(geometry, skin, partition, rendererData, properties, effects, world,
                                                   bound);
    }
    if (!m_pkTechnique || !m_pkEffect)
    {
        return result;
    }
    // The object that computes engine values is tied to one renderer; it is created on first use
    // and replaced when the renderer changes.
    if (!m_spValues || m_spValues->Renderer() != m_pkRenderer)
    {
        m_spValues = new EffectDefinedValues(m_pkRenderer);
    }
    // Parameters are applied in each pass, because the pass index is among their inputs. One that
    // finds no source is reported and the rest still follow, so a single missing value does not
    // stop the draw.
    for (NiD3DXEffectParameter* parameter : m_pkTechnique->GetParameters())
    {
        if (!parameter->ApplyValue(m_pkEffect, m_spValues, geometry, skin, partition, rendererData, properties, effects,
                                   world, bound, m_uiCurrentPass))
        {
            Report("NiD3DXEffectShader::SetupTransformations - %s - Parameter %s failed to be set\n", GetName(),
                   parameter->GetName().c_str());
        }
    }
    return result;
}

std::uint32_t NiD3DXEffectShader::SetupShaderPrograms(NiGeometry* geometry, NiSkinInstance*,
                                                      NiSkinPartition::Partition* partition,
                                                      GeometryBufferRecord* rendererData, NiPropertyState*,
                                                      NiDynamicEffectState*, const Transform&, const BoundSphere&)
{
    // Each stage is set to read the texture coordinate set of its own number, stage 2 reading set
    // 2, with texture transforms off. This is done once per draw and before BeginPass, so that
    // states set by the effect's passes come later and win.
    if (m_uiCurrentPass == 0 && m_pkRenderState)
    {
        for (std::uint32_t stage = 0; stage < NiD3DPass::StageLimit(); ++stage)
        {
            m_pkRenderState->WriteStageState(stage, kTexCoordIndex, stage);
            m_pkRenderState->WriteStageState(stage, kTransformFlags, 0);
        }
    }
    // The highest stage is cleared before BeginPass so that it afterwards reflects this pass
    // alone, not an earlier one that used more textures.
    NiD3DXEffectStateManager* manager = NiD3DXEffectStateManager::Existing();
    if (manager)
    {
        manager->ResetHighestTextureStage();
    }
    if (m_pkEffect)
    {
        if (FAILED(m_pkEffect->BeginPass(m_uiCurrentPass)))
        {
            Report("NiD3DXEffectShader::SetupShaderPrograms - %s - ID3DXEffect::BeginPass failed\n", GetName());
        }
        // Sends parameter changes still pending once the pass is open, so that they reach the
        // device before the geometry is drawn.
        if (FAILED(m_pkEffect->CommitChanges()))
        {
            Report("NiD3DXEffectShader::SetupShaderPrograms - %s - ID3DXEffect::CommitChanges failed\n", GetName());
        }
    }
    if (m_pkRenderState)
    {
        // Stages the effect left alone must not sample what an earlier draw bound there.
        const std::int32_t highest = manager ? manager->GetHighestTextureStage() : -1;
        // Clearing starts one above the highest stage used: if that is 2, stages 3 and up are
        // unbound. The addition is done while the value is still signed, so -1 becomes stage 0.
        for (std::uint32_t stage = static_cast<std::uint32_t>(highest + 1); stage < NiD3DPass::SamplerLimit(); ++stage)
        {
            m_pkRenderState->BindTexture(stage, nullptr);
        }
    }
    // The vertex format is bound in pass 0 and stays for the later passes. The buffer record is
    // sought first in the argument, then in the skin partition, then in the model data; with none
    // found, the binding is left alone.
    if (m_uiCurrentPass == 0 && m_pkRenderState)
    {
        const GeometryBufferRecord* record = rendererData;
        if (!record && partition)
        {
            record = static_cast<const GeometryBufferRecord*>(partition->m_pkRendererData);
        }
        if (!record && geometry && geometry->GetModelData())
        {
            record = static_cast<const GeometryBufferRecord*>(geometry->GetModelData()->GetRendererData());
        }
        if (record)
        {
            // A nonzero FVF code describes the vertices completely, and the declaration is used
            // only when there is none.
            if (record->m_uiFVF != 0)
            {
                m_pkRenderState->BindFVF(record->m_uiFVF);
            }
            else
            {
                m_pkRenderState->BindDeclaration(record->GetDeclaration());
            }
        }
    }
    return 0;
}

// Closes the pass opened by SetupShaderPrograms. It must come before AdvancePass, since D3DX
// expects EndPass before the next BeginPass or End.
std::uint32_t NiD3DXEffectShader::PostRender(NiGeometry*, NiSkinInstance*, NiSkinPartition::Partition*,
                                             GeometryBufferRecord*, NiPropertyState*, NiDynamicEffectState*,
                                             const Transform&, const BoundSphere&)
{
    if (m_pkEffect && FAILED(m_pkEffect->EndPass()))
    {
        Report("NiD3DXEffectShader::PostRender - %s - ID3DXEffect::EndPass failed\n", GetName());
    }
    return 0;
}

std::uint32_t NiD3DXEffectShader::FinishPipeline(NiGeometry* geometry, NiSkinInstance* skin,
                                                 GeometryBufferRecord* rendererData, NiPropertyState* properties,
                                                 NiDynamicEffectState* effects, const Transform& world,
                                                 const BoundSphere& bound)
{
    // The render state is told to forget the shaders it has on record as bound before the base
    // finishes the draw, so these records do not outlast the effect's use of them.
    if (m_pkRenderState)
    {
        m_pkRenderState->ForgetPixelShader(m_pkRenderState->BoundPixelShader());
        m_pkRenderState->ForgetVertexShader(m_pkRenderState->BoundVertexShader());
    }
    return NiD3DShader::FinishPipeline(geometry, skin, rendererData, properties, effects, world, bound);
}

// Passes the news to the factory together with the renderer's reset count, or 0 without a
// renderer. This shader's own effect and handle are not touched here.
void NiD3DXEffectShader::NoteDeviceLost()
{
    NiD3DXEffectFactory::NotifyDeviceLost(m_pkRenderer ? m_pkRenderer->GetResetCount() : 0);
}

void NiD3DXEffectShader::NoteDeviceReset()
{
    NiD3DXEffectFactory::NotifyDeviceReset(m_pkRenderer ? m_pkRenderer->GetResetCount() : 0);
}

// Stops at the first pass without a vertex shader. A missing technique gives false, while a
// technique with no passes gives true, as no pass fails the test.
bool NiD3DXEffectShader::AllPassesHaveVertexShaders() const
{
    if (!m_pkTechnique)
    {
        return false;
    }
    for (std::uint32_t pass = 0; pass < m_pkTechnique->GetPassCount(); ++pass)
    {
        if (!m_pkTechnique->PassHasVertexShader(pass))
        {
            return false;
        }
    }
    return true;
}

// Stops at the first pass that has a vertex shader. Unlike AllPassesHaveVertexShaders, it gives
// false for a technique with no passes.
bool NiD3DXEffectShader::AnyPassHasVertexShader() const
{
    if (!m_pkTechnique)
    {
        return false;
    }
    for (std::uint32_t pass = 0; pass < m_pkTechnique->GetPassCount(); ++pass)
    {
        if (m_pkTechnique->PassHasVertexShader(pass))
        {
            return true;
        }
    }
    return false;
}

// Same rule as for vertex shaders: false without a technique, true for one with no passes.
bool NiD3DXEffectShader::AllPassesHavePixelShaders() const
{
    if (!m_pkTechnique)
    {
        return false;
    }
    for (std::uint32_t pass = 0; pass < m_pkTechnique->GetPassCount(); ++pass)
    {
        if (!m_pkTechnique->PassHasPixelShader(pass))
        {
            return false;
        }
    }
    return true;
}

// One pass with a pixel shader is enough; a missing technique or one with no passes gives false.
bool NiD3DXEffectShader::AnyPassHasPixelShader() const
{
    if (!m_pkTechnique)
    {
        return false;
    }
    for (std::uint32_t pass = 0; pass < m_pkTechnique->GetPassCount(); ++pass)
    {
        if (m_pkTechnique->PassHasPixelShader(pass))
        {
            return true;
        }
    }
    return false;
}
