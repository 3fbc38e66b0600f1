/*
 * Turns a shape's texturing, alpha and fog properties and its projected texture effects into
 * fixed-function passes and texture stages. RefreshPipeline drops the previous passes and calls
 * BuildPasses, which sorts the effects and places lights, base maps, decals, shadows, environment,
 * glow and fog maps in that order. OpenPass starts a pass and sets its stage and texture budget,
 * the Append methods spend that budget, and ClosePass completes the pass. Later steps add to the
 * open pass when its frame-buffer blend suits them and otherwise close it. AppendFogPasses runs
 * last because it needs the finished passes.
 */
#include "engine/renderer/NiD3DDefaultShader.h"

#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/geometry/NiGeometryData.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiDynamicEffectState.h"
#include "engine/main/scene/NiFogProperty.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/scene/NiTextureEffect.h"
#include "engine/renderer/NiD3DRenderState.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/shaders/RenderStateSet.h"
#include "engine/renderer/shaders/StageStateSet.h"

#include <algorithm>
#include <bit>

const ClassTypeRecord NiD3DDefaultShader::ms_kTypeRecord{"NiD3DDefaultShader", &NiD3DShader::ms_kTypeRecord};

namespace
{
constexpr std::uint32_t kApplyReplace = 0;
constexpr std::uint32_t kApplyDecal = 1;
constexpr std::uint32_t kApplyModulate = 2;
constexpr std::uint32_t kMaxTextureSets = 8;
// A pass loop that neither places a texture nor closes a pass would never end; devices with odd
// limits stop here instead.
constexpr std::uint32_t kMaxPassIterations = 64;

bool Present(const NiTexturingProperty::Map* map, std::uint32_t textureSets)
{
    return textureSets > 0 && map && map->m_spTexture;
}

bool UsesAlphaFunction(std::uint32_t function)
{
    return function >= NiAlphaProperty::ALPHA_SRCALPHA && function <= NiAlphaProperty::ALPHA_SRCALPHASAT;
}

// A null stage is ignored, so callers can pass the result of an Append method straight in even
// when the pass had no room.
void StoreStage(NiD3DTextureStage* stage, std::uint32_t state, std::uint32_t value)
{
    if (stage)
    {
        stage->GetStageStates()->StoreStageState(state, value, false);
    }
}

std::uint32_t Bits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

D3DMATRIX ZeroMatrix()
{
    D3DMATRIX m;
    std::fill(&m.m[0][0], &m.m[0][0] + 16, 0.0f);
    return m;
}
} // namespace

NiD3DDefaultShader::NiD3DDefaultShader()
{
    m_kPasses.reserve(2);
}

NiD3DDefaultShader::~NiD3DDefaultShader()
{
    m_spBuildPass = nullptr;
}

// Repeated calls with the same renderer return early. Otherwise the base class must succeed first,
// and then the device's texture operation caps decide which optional operations BuildPasses may
// use: blending by texture alpha, and bump mapping, with luminance in preference to without.
bool NiD3DDefaultShader::Initialize(NiD3DRendererServices* renderer)
{
    if (m_bInitialized && renderer && renderer == m_pkRenderer)
    {
        return true;
    }
    if (!NiD3DShader::Initialize(renderer))
    {
        return false;
    }
    const DWORD operations = renderer->GetDeviceCaps().TextureOpCaps;
    // Direct3D gives operation n the cap bit n - 1: D3DTOP_BLENDTEXTUREALPHA is 13, so its bit is
    // 1 << 12 = 0x1000. The two bump operations, 22 and 23, have 0x200000 and 0x400000 in the same
    // way.
    m_bBlendTextureAlpha = (operations & 0x1000) != 0;
    if (operations & 0x400000)
    {
        m_uiBumpOperation = D3DTOP_BUMPENVMAPLUMINANCE;
    }
    else if (operations & 0x200000)
    {
        m_uiBumpOperation = D3DTOP_BUMPENVMAP;
    }
    return true;
}

std::uint32_t NiD3DDefaultShader::PreProcessPipeline(NiGeometry* geometry, NiSkinInstance* skin,
                                                     GeometryBufferRecord* rendererData, NiPropertyState* properties,
                                                     NiDynamicEffectState* effects, const Transform& world,
                                                     const BoundSphere& bound)
{
    if (m_pkRenderState && properties)
    {
        m_pkRenderState->ApplyPropertyState(properties);
    }
    if (m_pkRenderer)
    {
        m_pkRenderer->ApplyLightState(effects, properties);
    }
    const std::uint32_t result =
        NiD3DShader::PreProcessPipeline(geometry, skin, rendererData, properties, effects, world, bound);
    if (m_pkRenderState)
    {
        // Read after the property and light state are applied, so this is the lighting value that
        // belongs to the shape; FinishPipeline writes it back in case the passes changed it.
        m_uiSavedLighting = m_pkRenderState->ReadRenderState(D3DRS_LIGHTING);
    }
    return result;
}

// Rebuilds the passes from nothing on every call. ResetPasses has to come first, because
// BuildPasses numbers its passes from m_uiCompletedPasses and assumes that none is open. Any
// nonzero result is reported as BUILD_FAILED.
std::uint32_t NiD3DDefaultShader::RefreshPipeline(NiGeometry* geometry, NiSkinInstance*,
                                                  GeometryBufferRecord* rendererData, NiPropertyState* properties,
                                                  NiDynamicEffectState* effects, const Transform&, const BoundSphere&)
{
    ResetPasses();
    return BuildPasses(geometry, rendererData, properties, effects) == 0 ? 0 : BUILD_FAILED;
}

std::uint32_t NiD3DDefaultShader::FinishPipeline(NiGeometry* geometry, NiSkinInstance* skin,
                                                 GeometryBufferRecord* rendererData, NiPropertyState* properties,
                                                 NiDynamicEffectState* effects, const Transform& world,
                                                 const BoundSphere& bound)
{
    if (m_pkRenderState)
    {
        m_pkRenderState->WriteRenderState(D3DRS_LIGHTING, m_uiSavedLighting);
    }
    return NiD3DShader::FinishPipeline(geometry, skin, rendererData, properties, effects, world, bound);
}

// Clears the build state but keeps the sorted effect lists, which serve the next shape with the
// same effect state too; ForgetEffects drops those.
void NiD3DDefaultShader::ResetPasses()
{
    NiD3DShader::ResetPasses();
    m_spBuildPass = nullptr;
    m_bPassOpen = false;
    m_uiCompletedPasses = 0;
    m_uiStagesLeft = 0;
    m_uiTexturesLeft = 0;
    m_bBaseAlphaStage = false;
    m_bFirstStageAlpha = false;
    m_kFogFlags.clear();
}

void NiD3DDefaultShader::ForgetEffects()
{
    for (auto& list : m_akEffects)
    {
        list.clear();
    }
    m_pkEffectState = nullptr;
}

// Distributes the effects into one list per kind, which BuildPasses then consumes. The result is
// cached by the address of the effect state, so a state whose contents have changed is sorted
// again only after ForgetEffects or after another state came in between. The lists hold plain
// pointers and do not keep the effects alive.
void NiD3DDefaultShader::SortEffects(NiDynamicEffectState* effects)
{
    if (effects == m_pkEffectState)
    {
        return;
    }
    ForgetEffects();
    m_pkEffectState = effects;
    if (!effects)
    {
        return;
    }
    // Skips effects that are switched off, have no texture or whose texture has no usable format;
    // BuildPasses counts stages from the list sizes, so an unusable effect must not get in.
    auto take = [this](NiDynamicEffect* candidate)
    {
        if (!candidate || candidate->GetEffectType() != NiDynamicEffect::TEXTURE_EFFECT)
        {
            return;
        }
        auto* effect = static_cast<NiTextureEffect*>(candidate);
        if (!effect->GetSwitch() || !effect->GetEffectTexture() ||
            (m_pkRenderer &&
             m_pkRenderer->TextureFormatWord(effect->GetEffectTexture()) == NiD3DRendererServices::NO_USABLE_FORMAT))
        {
            return;
        }
        const bool plane = effect->GetClippingPlaneEnable();
        switch (effect->GetTextureType())
        {
        case NiTextureEffect::PROJECTED_LIGHT:
            m_akEffects[plane ? LIGHTS_WITH_PLANE : LIGHTS].push_back(effect);
            break;
        case NiTextureEffect::PROJECTED_SHADOW:
            m_akEffects[plane ? SHADOWS_WITH_PLANE : SHADOWS].push_back(effect);
            break;
        case NiTextureEffect::ENVIRONMENT_MAP:
            m_akEffects[ENVIRONMENT_MAPS].push_back(effect);
            break;
        case NiTextureEffect::FOG_MAP:
            m_akEffects[FOG_MAPS].push_back(effect);
            break;
        default:
            break;
        }
    };
    for (NiDynamicEffect* effect : effects->GetProjectedLights())
    {
        take(effect);
    }
    for (NiDynamicEffect* effect : effects->GetProjectedShadows())
    {
        take(effect);
    }
    take(effects->GetEnvironmentMap());
    take(effects->GetFogMap());
}

// Builds the matrix that takes a camera-space vector, which the device generates per vertex, to
// the effect's texture coordinates. The effect's projection is defined for world space, so the
// camera's transform is folded in. False for a mode past DIFFUSE_CUBE_MAP, with the outputs
// untouched.
bool NiD3DDefaultShader::EffectCoordinates(std::uint32_t mode, const NiTextureEffect& effect,
                                           const D3DMATRIX& cameraToWorld, std::uint32_t projectedFlags,
                                           std::uint32_t& generation, std::uint32_t& flags, D3DMATRIX& transform)
{
    if (mode > NiTextureEffect::DIFFUSE_CUBE_MAP)
    {
        return false;
    }
    const Matrix3x3& e = effect.GetWorldProjectionMatrix();
    const NiPoint3& et = effect.GetWorldProjectionTranslation();
    // The camera's axes (right, up, direction) in world space and its location.
    const NiPoint3 axes[3] = {{cameraToWorld.m[0][0], cameraToWorld.m[0][1], cameraToWorld.m[0][2]},
                              {cameraToWorld.m[1][0], cameraToWorld.m[1][1], cameraToWorld.m[1][2]},
                              {cameraToWorld.m[2][0], cameraToWorld.m[2][1], cameraToWorld.m[2][2]}};
    const NiPoint3 location{cameraToWorld.m[3][0], cameraToWorld.m[3][1], cameraToWorld.m[3][2]};
    transform = ZeroMatrix();
    // Row vectors: the camera-space vector goes back to world space, then through the effect.
    for (int row = 0; row < 3; ++row)
    {
        const NiPoint3 effectRow{e.m[row][0], e.m[row][1], e.m[row][2]};
        for (int axis = 0; axis < 3; ++axis)
        {
            transform.m[axis][row] = effectRow * axes[axis];
        }
    }
    const bool positional = mode == NiTextureEffect::WORLD_PARALLEL || mode == NiTextureEffect::WORLD_PERSPECTIVE;
    // Positions need the camera's location, while normals and reflection vectors are directions
    // and do not. With an identity projection, et = (0.5, 0.5, 0) and the camera at (10, 0, 0),
    // the camera-space origin maps to (10.5, 0.5, 0) in a positional mode.
    const NiPoint3 translation = positional ? e * location + et : et;
    transform.m[3][0] = translation.x;
    transform.m[3][1] = translation.y;
    transform.m[3][2] = translation.z;
    transform.m[3][3] = 1.0f;
    switch (mode)
    {
    case NiTextureEffect::WORLD_PARALLEL:
        generation = D3DTSS_TCI_CAMERASPACEPOSITION;
        flags = D3DTTFF_COUNT2;
        break;
    case NiTextureEffect::WORLD_PERSPECTIVE:
        generation = D3DTSS_TCI_CAMERASPACEPOSITION;
        flags = projectedFlags;
        break;
    case NiTextureEffect::SPHERE_MAP:
        generation = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
        flags = D3DTTFF_COUNT2;
        break;
    case NiTextureEffect::SPECULAR_CUBE_MAP:
        generation = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
        flags = D3DTTFF_COUNT3;
        break;
    default:
        generation = D3DTSS_TCI_CAMERASPACENORMAL;
        flags = D3DTTFF_COUNT3;
        break;
    }
    return true;
}

// Adds an empty stage to the open pass and charges it to the budget, or returns null when there is
// no open pass, no stage left or, for a textured stage, no texture left. The budget is touched
// only after PutStage succeeds. The plain pointer handed back relies on the pass holding the
// stage.
NiD3DTextureStage* NiD3DDefaultShader::AppendStage(bool withTexture)
{
    if (!m_bPassOpen || m_uiStagesLeft == 0 || (withTexture && m_uiTexturesLeft == 0))
    {
        return nullptr;
    }
    NiPointer<NiD3DTextureStage> stage = NiD3DTextureStage::Obtain();
    if (m_spBuildPass->PutStage(m_spBuildPass->GetNextStageIndex(), stage) != 0)
    {
        return nullptr;
    }
    --m_uiStagesLeft;
    // A stage without a texture also uses up a texture slot while there are any: with 8 stages and
    // 4 textures left, it leaves 7 and 3.
    if (withTexture || m_uiTexturesLeft > 0)
    {
        --m_uiTexturesLeft;
    }
    StoreStage(stage, D3DTSS_RESULTARG, D3DTA_CURRENT);
    return stage;
}

// Sets neutral defaults that callers then override: the colour comes from the texture, or from the
// vertex without a map, and alpha passes through from the stage before. When the pass was opened
// with first-stage alpha, the first stage takes the vertex alpha instead, and the flag is cleared
// so that later stages carry it on.
NiD3DTextureStage* NiD3DDefaultShader::AppendMapStage(const NiTexturingProperty::Map* map, std::uint32_t coordinate)
{
    NiD3DTextureStage* stage = AppendStage(map != nullptr);
    if (!stage)
    {
        return nullptr;
    }
    if (map)
    {
        stage->HoldTexture(map->m_spTexture);
        stage->SetTexCoordWord(coordinate, false);
        StoreStage(stage, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        StoreStage(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        StoreStage(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
        StoreStage(stage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        StoreStage(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        StoreStage(stage, D3DTSS_ALPHAARG2, m_bFirstStageAlpha ? D3DTA_DIFFUSE : D3DTA_CURRENT);
        m_bFirstStageAlpha = false;
        stage->UseFilterMode(map->m_eFilter);
        stage->UseClampMode(map->m_eClamp);
        if (map->m_pkTransform)
        {
            TextureTransform& transform = *map->m_pkTransform;
            // The matrix is brought up to date only when flagged; the stage then receives its
            // first two rows, which is all that u and v need.
            if (transform.m_bNeedsRecompute)
            {
                transform.Recompute();
            }
            const float(*t)[3] = transform.m_afMatrix;
            const float values[6] = {t[0][0], t[0][1], t[0][2], t[1][0], t[1][1], t[1][2]};
            stage->UseMapTransform(values);
        }
        else
        {
            StoreStage(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        }
    }
    else
    {
        StoreStage(stage, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        StoreStage(stage, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        StoreStage(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
        StoreStage(stage, D3DTSS_ALPHAOP, m_bFirstStageAlpha ? D3DTOP_SELECTARG1 : D3DTOP_SELECTARG2);
        StoreStage(stage, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        StoreStage(stage, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        m_bFirstStageAlpha = false;
    }
    return stage;
}

// Needs a map, as its matrix and luminance values are read without a test. In Direct3D a bump
// stage shifts the texture coordinates of the stage after it, so the environment map has to be
// appended directly behind this one.
NiD3DTextureStage* NiD3DDefaultShader::AppendBumpStage(const NiTexturingProperty::BumpMap* map,
                                                       std::uint32_t coordinate)
{
    NiD3DTextureStage* stage = AppendMapStage(map, coordinate);
    if (!stage)
    {
        return nullptr;
    }
    StoreStage(stage, D3DTSS_COLOROP, m_uiBumpOperation);
    StoreStage(stage, D3DTSS_BUMPENVMAT00, Bits(map->m_fBumpMat00));
    StoreStage(stage, D3DTSS_BUMPENVMAT01, Bits(map->m_fBumpMat01));
    StoreStage(stage, D3DTSS_BUMPENVMAT10, Bits(map->m_fBumpMat10));
    StoreStage(stage, D3DTSS_BUMPENVMAT11, Bits(map->m_fBumpMat11));
    StoreStage(stage, D3DTSS_BUMPENVLSCALE, Bits(map->m_fLumaScale));
    StoreStage(stage, D3DTSS_BUMPENVLOFFSET, Bits(map->m_fLumaOffset));
    return stage;
}

// Starts from the same neutral defaults as AppendMapStage, but with coordinates generated from
// camera space. An effect whose mode EffectCoordinates refuses keeps D3DTTFF_DISABLE and gets no
// transform.
NiD3DTextureStage* NiD3DDefaultShader::AppendEffectStage(NiTextureEffect* effect)
{
    NiD3DTextureStage* stage = AppendStage(true);
    if (!stage)
    {
        return nullptr;
    }
    stage->HoldTexture(effect->GetEffectTexture());
    StoreStage(stage, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    StoreStage(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    StoreStage(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
    StoreStage(stage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    StoreStage(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    StoreStage(stage, D3DTSS_ALPHAARG2, m_bFirstStageAlpha ? D3DTA_DIFFUSE : D3DTA_CURRENT);
    m_bFirstStageAlpha = false;
    std::uint32_t generation = 0;
    std::uint32_t flags = D3DTTFF_DISABLE;
    D3DMATRIX transform;
    const D3DMATRIX& camera = m_pkRenderer ? m_pkRenderer->GetCameraToWorld() : NiD3DRendererServices::Identity();
    if (EffectCoordinates(effect->GetTextureCoordGen(), *effect, camera, NiDX9Renderer::GetProjectedTextureFlags(),
                          generation, flags, transform))
    {
        stage->SetTexCoordWord(generation, false);
        stage->SetTransform(transform);
        if (flags != D3DTTFF_DISABLE && flags != D3DTTFF_PROJECTED)
        {
            stage->ChooseTransformSource(
                NiD3DTextureStage::TRANSFORM_KIND_OWN << NiD3DTextureStage::TRANSFORM_KIND_SHIFT | 1, nullptr);
        }
    }
    StoreStage(stage, D3DTSS_TEXTURETRANSFORMFLAGS, flags);
    stage->UseClampMode(effect->GetTextureClamp());
    stage->UseFilterMode(effect->GetTextureFilter());
    return stage;
}

// Appends the stage that cuts a projected light or shadow off at its clipping plane. For a unit
// normal, u is the signed distance to the plane plus 0.5, so the plane itself falls on the middle
// of the clip texture. It must follow directly after its effect, since it works on the colour
// accumulated so far.
NiD3DTextureStage* NiD3DDefaultShader::AppendClipStage(NiTextureEffect* effect)
{
    NiD3DTextureStage* stage = AppendStage(true);
    if (!stage)
    {
        return nullptr;
    }
    stage->HoldTexture(m_spClipTexture);
    stage->SetTexCoordWord(D3DTSS_TCI_CAMERASPACEPOSITION, false);
    StoreStage(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    StoreStage(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
    StoreStage(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    StoreStage(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
    StoreStage(stage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    StoreStage(stage, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    StoreStage(stage, D3DTSS_ALPHAARG2, m_bFirstStageAlpha ? D3DTA_DIFFUSE : D3DTA_CURRENT);
    m_bFirstStageAlpha = false;
    stage->UseFilterMode(0);
    stage->UseClampMode(0);

    // u = n.p - d + 0.5 for the world position p: the normal in camera space, and the constant
    // at the camera's location. A shadow keeps the other side of its plane.
    const Plane& plane = effect->GetWorldClippingPlane();
    // With normal (1, 0, 0) and constant 3, a point at x = 4 gets u = 4 - 3 + 0.5 = 1.5. For a
    // shadow both signs flip, giving -4 + 3 + 0.5 = -0.5, past the other end of the texture.
    NiPoint3 normal = plane.m_kNormal;
    float constant = plane.m_fConstant;
    if (effect->GetTextureType() == NiTextureEffect::PROJECTED_SHADOW)
    {
        normal = -normal;
        constant = -constant;
    }
    const D3DMATRIX& camera = m_pkRenderer ? m_pkRenderer->GetCameraToWorld() : NiD3DRendererServices::Identity();
    D3DMATRIX transform = ZeroMatrix();
    for (int axis = 0; axis < 3; ++axis)
    {
        transform.m[axis][0] = normal * NiPoint3{camera.m[axis][0], camera.m[axis][1], camera.m[axis][2]};
    }
    transform.m[3][0] = normal * NiPoint3{camera.m[3][0], camera.m[3][1], camera.m[3][2]} + 0.5f - constant;
    transform.m[3][3] = 1.0f;
    stage->SetTransform(transform);
    stage->ChooseTransformSource(NiD3DTextureStage::TRANSFORM_KIND_OWN << NiD3DTextureStage::TRANSFORM_KIND_SHIFT | 1,
                                 nullptr);
    return stage;
}

RenderStateSet* NiD3DDefaultShader::PassStates(NiD3DPass* pass)
{
    if (!pass->GetRenderStateSet())
    {
        pass->AdoptRenderStateSet(RenderStateSet::Obtain());
    }
    return pass->GetRenderStateSet();
}

// Does nothing while a pass is open, so the arguments count only when a new pass really starts.
// The first pass stores no blend states and so keeps the blending already applied for the shape;
// later passes combine with what the earlier ones drew.
void NiD3DDefaultShader::OpenPass(std::uint32_t sourceBlend, std::uint32_t destinationBlend, bool baseAlpha,
                                  bool firstStageAlpha)
{
    if (m_bPassOpen)
    {
        return;
    }
    m_spBuildPass = NiD3DPass::TakePooledPass();
    PutPass(m_uiCompletedPasses, m_spBuildPass);
    m_bPassOpen = true;
    if (m_uiCompletedPasses > 0)
    {
        RenderStateSet* states = PassStates(m_spBuildPass);
        if (sourceBlend == D3DBLEND_ONE && destinationBlend == D3DBLEND_ZERO)
        {
            states->Store(D3DRS_ALPHABLENDENABLE, 0, true);
        }
        else
        {
            states->Store(D3DRS_SRCBLEND, sourceBlend, true);
            states->Store(D3DRS_DESTBLEND, destinationBlend, true);
            states->Store(D3DRS_ALPHABLENDENABLE, 1, true);
        }
    }
    m_bBaseAlphaStage = baseAlpha;
    m_bFirstStageAlpha = firstStageAlpha;
    m_uiStagesLeft = NiD3DPass::StageLimit();
    m_uiTexturesLeft = NiD3DPass::TextureLimit();
    // Keeps one stage and one texture back for ClosePass: with limits of 4 and 4 the steps in
    // between see only 3 and 3.
    if (baseAlpha)
    {
        m_uiStagesLeft = m_uiStagesLeft > 0 ? m_uiStagesLeft - 1 : 0;
        m_uiTexturesLeft = m_uiTexturesLeft > 0 ? m_uiTexturesLeft - 1 : 0;
    }
}

// Completes the open pass, if there is one. Callers pass the base map when the pass may still owe
// its base alpha stage, and null when the pass makes its own alpha.
void NiD3DDefaultShader::ClosePass(const NiTexturingProperty::Map* baseMap)
{
    if (!m_bPassOpen)
    {
        return;
    }
    if (m_bBaseAlphaStage && baseMap)
    {
        // The stage kept back when the pass was opened: the base map's alpha times the vertex's.
        ++m_uiStagesLeft;
        ++m_uiTexturesLeft;
        NiD3DTextureStage* stage = AppendMapStage(baseMap, std::min(baseMap->m_uiTexCoord, m_uiMaxTexCoord));
        StoreStage(stage, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        StoreStage(stage, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        StoreStage(stage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }
    m_spBuildPass = nullptr;
    m_bPassOpen = false;
    ++m_uiCompletedPasses;
    m_uiStagesLeft = 0;
    m_uiTexturesLeft = 0;
}

// Tells whether further stages may join the open pass. The first pass accepts any, because its
// stages are combined before the result meets the frame buffer. With no pass open the answer is
// also true, and callers go on to open one. An open later pass that overwrites the frame has no
// stored factors and so does not match.
bool NiD3DDefaultShader::PassBlendsWith(std::uint32_t sourceBlend, std::uint32_t destinationBlend) const
{
    if (m_uiCompletedPasses == 0 || !m_bPassOpen)
    {
        return true;
    }
    const RenderStateSet* states = m_spBuildPass->GetRenderStateSet();
    std::uint32_t source = 0;
    std::uint32_t destination = 0;
    bool restore = false;
    return states && states->Find(D3DRS_SRCBLEND, source, restore) && source == sourceBlend &&
           states->Find(D3DRS_DESTBLEND, destination, restore) && destination == destinationBlend;
}

// Plans all passes for one shape. The steps share the open pass through the members, and the
// vertex colour through vertexPending, which stays true until some stage has taken it in. Step
// order is drawing order, so moving a step changes the picture. Fails without a buffer record;
// geometry may be null only when the record has all its chips and there are properties.
std::uint32_t NiD3DDefaultShader::BuildPasses(NiGeometry* geometry, GeometryBufferRecord* rendererData,
                                              NiPropertyState* properties, NiDynamicEffectState* effects)
{
    // 1. What there is to draw.
    if (!rendererData || (!geometry && (!rendererData->HasAllChips() || !properties)))
    {
        return BUILD_FAILED;
    }
    SortEffects(effects);

    // 2. Texture sets.
    NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
    // Geometry that is not fixed is counted from its data, otherwise the buffer record has the
    // count. Maps asking for a set beyond the last use the last one: with 2 sets, coordinate 3
    // becomes 1.
    std::uint32_t sets = data && data->GetConsistency() != NiGeometryData::CONSISTENCY_FIXED
                             ? data->GetTextureSets()
                             : rendererData->GetTextureSetCount();
    sets = std::min(sets, kMaxTextureSets);
    m_uiMaxTexCoord = sets > 0 ? sets - 1 : 0;

    // 3. The properties.
    const auto* texturing =
        properties ? static_cast<const NiTexturingProperty*>(properties->GetProperty(NiProperty::TEXTURING)) : nullptr;
    const auto* alpha =
        properties ? static_cast<const NiAlphaProperty*>(properties->GetProperty(NiProperty::ALPHA)) : nullptr;
    const auto* fog =
        properties ? static_cast<const NiFogProperty*>(properties->GetProperty(NiProperty::FOG)) : nullptr;
    auto mapAt = [&](std::uint32_t slot) -> const NiTexturingProperty::Map*
    {
        const NiTexturingProperty::Map* map = texturing ? texturing->GetMapAt(slot) : nullptr;
        return Present(map, sets) ? map : nullptr;
    };
    auto coordinate = [this](const NiTexturingProperty::Map* map)
    { return std::min(map->m_uiTexCoord, m_uiMaxTexCoord); };
    const NiTexturingProperty::Map* base = mapAt(NiTexturingProperty::BASE_INDEX);
    const NiTexturingProperty::Map* dark = mapAt(NiTexturingProperty::DARK_INDEX);
    const NiTexturingProperty::Map* detail = mapAt(NiTexturingProperty::DETAIL_INDEX);
    const NiTexturingProperty::Map* gloss = mapAt(NiTexturingProperty::GLOSS_INDEX);
    const NiTexturingProperty::Map* glow = mapAt(NiTexturingProperty::GLOW_INDEX);
    const auto* bump = static_cast<const NiTexturingProperty::BumpMap*>(mapAt(NiTexturingProperty::BUMP_INDEX));
    std::vector<const NiTexturingProperty::Map*> decals;
    for (std::uint32_t slot = NiTexturingProperty::DECAL_BASE; texturing && slot < texturing->GetMapArrayLength();
         ++slot)
    {
        if (const NiTexturingProperty::Map* decal = mapAt(slot))
        {
            decals.push_back(decal);
        }
    }
    const std::uint32_t applyMode = texturing ? texturing->GetApplyMode() : kApplyModulate;
    bool vertexPending = applyMode != kApplyReplace;
    const bool alphaBlends = alpha && alpha->GetAlphaBlending();
    const bool blendUsesAlpha =
        alphaBlends && (UsesAlphaFunction(alpha->GetSrcBlendMode()) || UsesAlphaFunction(alpha->GetDestBlendMode()));
    const bool alphaTests = alpha && alpha->GetAlphaTesting();
    // Alpha matters only when blending or testing reads it. Passes that do not draw the base map
    // must then still produce its alpha, which is what the extra stage in ClosePass is for.
    const bool needBaseAlpha = (blendUsesAlpha || alphaTests) && base && applyMode != kApplyDecal;
    const bool needVertexAlpha = (blendUsesAlpha || alphaTests) && applyMode != kApplyReplace;
    // Additive passes are weighted by the shape's own source factor when alpha takes part in the
    // blend, so a half-transparent shape also adds only half of its light.
    const std::uint32_t lightSource =
        blendUsesAlpha ? NiD3DRenderState::BlendFactor(alpha->GetSrcBlendMode()) : D3DBLEND_ONE;

    // 4. Light and base textures still to place.
    const std::vector<NiTextureEffect*>& planeLights = m_akEffects[LIGHTS_WITH_PLANE];
    const std::vector<NiTextureEffect*>& lights = m_akEffects[LIGHTS];
    std::size_t nextPlaneLight = 0;
    std::size_t nextLight = 0;
    bool darkUsed = false;
    // Counts the light textures still to place: one for each plain light, two for each light with
    // a plane and one for the dark map. One of each makes 1 + 2 + 1 = 4. g does the same for base
    // and detail, which multiply the light.
    std::uint32_t h = static_cast<std::uint32_t>(lights.size() + 2 * planeLights.size()) + (dark ? 1 : 0);
    std::uint32_t g = (base ? 1 : 0) + (detail ? 1 : 0);
    bool baseUsed = false;
    bool detailUsed = false;
    // With at most one light texture the vertex colour can be multiplied in at the light's own
    // stage. With more it has to wait until the lights are summed: (0.3 + 0.4) * 0.5 is 0.35, but
    // 0.3 * 0.5 + 0.4 is 0.55.
    const bool fewLightTextures = planeLights.size() + lights.size() + (dark ? 1 : 0) < 2;

    // Folds a light-like stage (dark map or projected light) into the pass.
    auto combineLight = [&](NiD3DTextureStage* stage, bool earlierStage)
    {
        if (!stage)
        {
            return;
        }
        if (earlierStage)
        {
            StoreStage(stage, D3DTSS_COLOROP, D3DTOP_ADD);
        }
        else if (vertexPending && fewLightTextures)
        {
            StoreStage(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
            StoreStage(stage, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
            StoreStage(stage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
            StoreStage(stage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
            vertexPending = false;
        }
    };
    auto stageInPass = [this]() { return m_bPassOpen && m_spBuildPass->GetNextStageIndex() > 0; };

    // 5. Lights, dark, base, detail and vertex colour, one pass per repetition.
    for (std::uint32_t iteration = 0; iteration < kMaxPassIterations; ++iteration)
    {
        // With 4 stages and textures and no alpha in use, a dark map, two plain lights, base,
        // detail and vertex colour give h = 3 and g = 2. The first round needs 6 textures, so it
        // draws the sum of dark map and lights and closes. The second has h = 0, fits, and
        // multiplies the frame by base, vertex colour and detail. The third finds nothing left and
        // stops, leaving that pass open for the later steps.
        const bool planeLeft = nextPlaneLight < planeLights.size();
        std::uint32_t k = g;
        if (vertexPending && (planeLeft || h > 1 || g == 0))
        {
            k = g + 1;
        }
        if (!vertexPending && g + h == 0)
        {
            break;
        }
        bool fits;
        if (m_uiCompletedPasses == 0)
        {
            // Only the first pass may hold lights and base together. A later one has to add light
            // to the frame or multiply the frame by the base maps, and one blend cannot do both.
            // Two plane lights never share a pass, as the second clip stage would also cut the
            // first light.
            fits = planeLights.size() - nextPlaneLight < 2 && NiD3DPass::TextureLimit() >= k + h;
        }
        else
        {
            fits = h == 0 && NiD3DPass::TextureLimit() >= k;
        }
        // Once no light is left the pass multiplies the frame (zero, source colour); until then it
        // adds to it. The alpha stage is reserved only for passes that are closed below without
        // drawing the base map.
        OpenPass(h == 0 ? D3DBLEND_ZERO : lightSource, h == 0 ? D3DBLEND_SRCCOLOR : D3DBLEND_ONE,
                 fits ? false : needBaseAlpha, fits ? false : needVertexAlpha);

        // Placed first in the pass, because the clip stage multiplies everything accumulated
        // before it.
        if (nextPlaneLight < planeLights.size() && HasRoom())
        {
            NiTextureEffect* light = planeLights[nextPlaneLight++];
            AppendEffectStage(light);
            if (HasRoom())
            {
                NiD3DTextureStage* clip = AppendClipStage(light);
                StoreStage(clip, D3DTSS_COLOROP, D3DTOP_MODULATE);
                StoreStage(clip, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
            }
            h = h >= 2 ? h - 2 : 0;
        }
        if (dark && !darkUsed && HasRoom())
        {
            const bool earlier = stageInPass();
            combineLight(AppendMapStage(dark, coordinate(dark)), earlier);
            darkUsed = true;
            --h;
        }
        while (nextLight < lights.size() && HasRoom())
        {
            const bool earlier = stageInPass();
            combineLight(AppendEffectStage(lights[nextLight++]), earlier);
            --h;
        }
        if (!fits)
        {
            ClosePass(base);
            continue;
        }
        if (base && !baseUsed)
        {
            const bool earlier = stageInPass();
            NiD3DTextureStage* stage = AppendMapStage(base, coordinate(base));
            if (earlier)
            {
                StoreStage(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
                // The texture's alpha stands alone when vertex alpha is not needed or its own
                // stage is still to come; otherwise it is multiplied with the alpha carried from
                // the earlier stages.
                StoreStage(stage, D3DTSS_ALPHAOP,
                           !needVertexAlpha || vertexPending ? D3DTOP_SELECTARG1 : D3DTOP_MODULATE);
            }
            else if (!vertexPending)
            {
                StoreStage(stage, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
                StoreStage(stage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
            }
            else
            {
                StoreStage(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
                StoreStage(stage, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
                StoreStage(stage, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
                StoreStage(stage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
                vertexPending = false;
            }
            baseUsed = true;
            --g;
        }
        if (detail && !detailUsed)
        {
            const bool earlier = stageInPass();
            NiD3DTextureStage* stage = AppendMapStage(detail, coordinate(detail));
            if (!earlier)
            {
                StoreStage(stage, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
                StoreStage(stage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
                StoreStage(stage, D3DTSS_ALPHAOP, D3DTOP_MODULATE2X);
                vertexPending = false;
            }
            // Doubling makes 0.5 the neutral detail texel: 2 * 0.5 * c = c, so darker texels
            // darken and brighter ones brighten.
            StoreStage(stage, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
            detailUsed = true;
            --g;
        }
        // Reached when no light, base or detail stage took the vertex colour in. After earlier
        // stages, modulate mode multiplies their result by it; as the first stage it simply
        // provides the colour.
        if (vertexPending)
        {
            const bool earlier = stageInPass();
            NiD3DTextureStage* stage = AppendMapStage(nullptr, 0);
            const std::uint32_t operation =
                earlier && applyMode == kApplyModulate ? D3DTOP_MODULATE : D3DTOP_SELECTARG1;
            StoreStage(stage, D3DTSS_COLOROP, operation);
            StoreStage(stage, D3DTSS_ALPHAOP, operation);
            vertexPending = false;
        }
    }

    // 6. Decals.
    std::size_t nextDecal = 0;
    if (!decals.empty())
    {
        const bool merging = m_bBlendTextureAlpha && m_bMergeDecals && applyMode == kApplyReplace;
        // While alpha is otherwise unused, decals can be blended inside the first pass as decal *
        // a + current * (1 - a), which saves drawing the shape again.
        if (merging && m_uiCompletedPasses == 0 && !alphaBlends && !alphaTests)
        {
            while (nextDecal < decals.size() && HasRoom())
            {
                const NiTexturingProperty::Map* decal = decals[nextDecal++];
                StoreStage(AppendMapStage(decal, coordinate(decal)), D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);
            }
            if (nextDecal < decals.size())
            {
                ClosePass(nullptr);
            }
        }
        // Decals left over are blended over the frame in passes of their own, so the pass that
        // holds the base must be completed first.
        if (nextDecal < decals.size())
        {
            ClosePass(base);
        }
        while (nextDecal < decals.size())
        {
            if (!m_bPassOpen)
            {
                OpenPass(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, false);
            }
            const NiTexturingProperty::Map* decal = decals[nextDecal++];
            NiD3DTextureStage* stage = AppendMapStage(decal, coordinate(decal));
            if (merging)
            {
                StoreStage(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
                StoreStage(stage, D3DTSS_COLORARG2, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE);
                StoreStage(stage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
                while (nextDecal < decals.size() && HasRoom())
                {
                    const NiTexturingProperty::Map* next = decals[nextDecal++];
                    NiD3DTextureStage* joined = AppendMapStage(next, coordinate(next));
                    StoreStage(joined, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);
                    StoreStage(joined, D3DTSS_ALPHAOP, D3DTOP_ADD);
                }
                if (nextDecal < decals.size())
                {
                    ClosePass(nullptr);
                }
                continue;
            }
            if (applyMode != kApplyReplace)
            {
                StoreStage(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
                StoreStage(stage, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
                StoreStage(stage, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
                StoreStage(stage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
            }
            else
            {
                StoreStage(stage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
            }
            ClosePass(nullptr);
        }
    }

    // 7. Projected shadows.
    const std::vector<NiTextureEffect*>& planeShadows = m_akEffects[SHADOWS_WITH_PLANE];
    const std::vector<NiTextureEffect*>& shadows = m_akEffects[SHADOWS];
    if (!planeShadows.empty() || !shadows.empty())
    {
        // Plain shadows may join a pass that already multiplies the frame. A shadow with a plane
        // needs a fresh one, because its clip stage would otherwise work on the earlier stages
        // too.
        if (!planeShadows.empty() || !PassBlendsWith(D3DBLEND_ZERO, D3DBLEND_SRCCOLOR))
        {
            ClosePass(base);
        }
        std::size_t nextPlaneShadow = 0;
        std::size_t nextShadow = 0;
        for (std::uint32_t iteration = 0;
             iteration < kMaxPassIterations && (nextPlaneShadow < planeShadows.size() || nextShadow < shadows.size());
             ++iteration)
        {
            if (!m_bPassOpen)
            {
                OpenPass(D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, needBaseAlpha, needVertexAlpha);
                if (nextPlaneShadow < planeShadows.size())
                {
                    NiTextureEffect* shadow = planeShadows[nextPlaneShadow++];
                    AppendEffectStage(shadow);
                    if (HasRoom())
                    {
                        // Where the clip texture is white, the sum saturates at 1 and the frame is
                        // multiplied by 1, so no shadow falls there.
                        StoreStage(AppendClipStage(shadow), D3DTSS_COLOROP, D3DTOP_ADD);
                    }
                }
            }
            while (nextShadow < shadows.size() && HasRoom())
            {
                const bool earlier = stageInPass();
                NiD3DTextureStage* stage = AppendEffectStage(shadows[nextShadow++]);
                if (earlier)
                {
                    StoreStage(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
                }
            }
            if (nextPlaneShadow < planeShadows.size() || nextShadow < shadows.size())
            {
                ClosePass(base);
            }
        }
    }

    // 8. Environment map, with bump and gloss maps.
    if (!m_akEffects[ENVIRONMENT_MAPS].empty())
    {
        bool bumpUsed = m_uiBumpOperation != NO_BUMP && bump;
        bool glossUsed = gloss != nullptr;
        std::uint32_t k = 1 + (glossUsed ? 1 : 0) + (bumpUsed ? 1 : 0);
        const std::uint32_t reserve = needBaseAlpha ? 1 : 0;
        while (k > 1 && k + reserve > NiD3DPass::StageLimit() && k + reserve > NiD3DPass::TextureLimit())
        {
            if (glossUsed)
            {
                glossUsed = false;
            }
            else
            {
                bumpUsed = false;
            }
            --k;
        }
        // A gloss map multiplies the whole colour of its pass, so it must not share that pass with
        // any colour but the environment map's.
        if (glossUsed || !PassBlendsWith(D3DBLEND_ONE, D3DBLEND_ONE) || m_uiStagesLeft < k || m_uiTexturesLeft < k)
        {
            ClosePass(base);
        }
        const bool wasOpen = m_bPassOpen;
        if (!m_bPassOpen)
        {
            OpenPass(lightSource, D3DBLEND_ONE, needBaseAlpha, needVertexAlpha);
        }
        if (bumpUsed && m_uiStagesLeft >= 2 && m_uiTexturesLeft >= 2)
        {
            AppendBumpStage(bump, coordinate(bump));
        }
        NiD3DTextureStage* stage = AppendEffectStage(m_akEffects[ENVIRONMENT_MAPS].front());
        if (wasOpen)
        {
            StoreStage(stage, D3DTSS_COLOROP, D3DTOP_ADD);
        }
        if (glossUsed)
        {
            StoreStage(AppendMapStage(gloss, coordinate(gloss)), D3DTSS_COLOROP, D3DTOP_MODULATE);
        }
    }

    // 9. Glow map.
    if (glow)
    {
        if (!PassBlendsWith(D3DBLEND_ONE, D3DBLEND_ONE) || !HasRoom())
        {
            ClosePass(base);
        }
        const bool newPass = !m_bPassOpen;
        if (newPass)
        {
            OpenPass(lightSource, D3DBLEND_ONE, needBaseAlpha, needVertexAlpha);
        }
        // In a fresh pass the glow is added by the frame-buffer blend; in a shared pass the stage
        // does the adding.
        StoreStage(AppendMapStage(glow, coordinate(glow)), D3DTSS_COLOROP, newPass ? D3DTOP_SELECTARG1 : D3DTOP_ADD);
    }

    // 10. Fog maps.
    const std::vector<NiTextureEffect*>& fogMaps = m_akEffects[FOG_MAPS];
    std::size_t nextFogMap = 0;
    // While everything is still in the first pass, fog maps can be blended in by their own alpha.
    // Later the frame already holds part of the colour, so they have to be blended over the frame.
    if (m_bBlendTextureAlpha && m_uiCompletedPasses == 0)
    {
        while (nextFogMap < fogMaps.size() && HasRoom())
        {
            StoreStage(AppendEffectStage(fogMaps[nextFogMap++]), D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA);
        }
        if (nextFogMap < fogMaps.size())
        {
            ClosePass(base);
        }
    }
    if (nextFogMap < fogMaps.size())
    {
        if (!PassBlendsWith(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA))
        {
            ClosePass(base);
        }
        while (nextFogMap < fogMaps.size())
        {
            if (m_bPassOpen && !HasRoom())
            {
                ClosePass(base);
            }
            if (!m_bPassOpen)
            {
                OpenPass(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, needBaseAlpha, needVertexAlpha);
            }
            StoreStage(AppendEffectStage(fogMaps[nextFogMap++]), D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
            ClosePass(nullptr);
        }
    }

    // 11. The last pass, then fog.
    ClosePass(base);
    AppendFogPasses(fog, alpha, base, applyMode);
    return 0;
}

// Spreads fog over several passes so that the sum matches fog applied once. The colour passes are
// fogged towards black, which only fades them, and a last pass adds the fog colour by itself. With
// fog factor 0.75 and passes adding 0.4 and 0.2, the frame gets 0.3 + 0.15 and then 0.25 times the
// fog colour, the same as fogging 0.6. A single pass needs none of this.
void NiD3DDefaultShader::AppendFogPasses(const NiFogProperty* fog, const NiAlphaProperty* alpha,
                                         const NiTexturingProperty::Map* baseMap, std::uint32_t applyMode)
{
    if (m_uiCompletedPasses < 2 || !fog || !fog->GetFog())
    {
        return;
    }
    const bool alphaUsed = alpha && (alpha->GetAlphaBlending() || alpha->GetAlphaTesting());
    const bool baseAlpha = alphaUsed && baseMap && applyMode != kApplyDecal;
    const bool vertexAlpha = alphaUsed && applyMode != kApplyReplace;

    // A pass that multiplies the frame (or keeps it) must not add fog again; one that replaces
    // what is below it makes the earlier fog pointless.
    m_kFogFlags.assign(m_uiCompletedPasses, true);
    // A base pass, a multiplying pass (zero, source colour) and an additive glow pass end up with
    // the flags true, false, true. A pass without stored factors keeps the defaults one and zero,
    // which fits a pass that OpenPass set to overwrite the frame.
    for (std::uint32_t i = 1; i < m_uiCompletedPasses; ++i)
    {
        std::uint32_t source = D3DBLEND_ONE;
        std::uint32_t destination = D3DBLEND_ZERO;
        bool restore = false;
        if (const RenderStateSet* states = GetPass(i) ? GetPass(i)->GetRenderStateSet() : nullptr)
        {
            states->Find(D3DRS_SRCBLEND, source, restore);
            states->Find(D3DRS_DESTBLEND, destination, restore);
        }
        if (source != D3DBLEND_SRCCOLOR && source != D3DBLEND_INVSRCCOLOR && destination != D3DBLEND_INVSRCCOLOR &&
            destination != D3DBLEND_DESTCOLOR)
        {
            if (source == D3DBLEND_ZERO || source == D3DBLEND_DESTCOLOR)
            {
                m_kFogFlags[i] = false;
            }
            else if (destination == D3DBLEND_ZERO || destination == D3DBLEND_SRCCOLOR)
            {
                std::fill(m_kFogFlags.begin(), m_kFogFlags.begin() + i, false);
            }
        }
    }
    const std::uint32_t fogColor = m_pkRenderState ? m_pkRenderState->ReadRenderState(D3DRS_FOGCOLOR) : 0;
    for (std::uint32_t i = 0; i < m_uiCompletedPasses; ++i)
    {
        NiD3DPass* pass = GetPass(i);
        if (!pass)
        {
            continue;
        }
        RenderStateSet* states = PassStates(pass);
        if (m_kFogFlags[i])
        {
            states->Store(D3DRS_FOGENABLE, 1, true);
            states->Store(D3DRS_FOGCOLOR, 0xFF000000, true);
        }
        else
        {
            states->Store(D3DRS_FOGENABLE, 0, true);
        }
    }

    // The fog colour alone, added where the colour passes left black fog.
    const std::uint32_t source = alpha ? NiD3DRenderState::BlendFactor(alpha->GetSrcBlendMode()) : D3DBLEND_ONE;
    OpenPass(source, D3DBLEND_ONE, false, false);
    NiD3DTextureStage* stage =
        AppendMapStage(baseAlpha ? baseMap : nullptr, baseAlpha ? std::min(baseMap->m_uiTexCoord, m_uiMaxTexCoord) : 0);
    RenderStateSet* states = PassStates(m_spBuildPass);
    states->Store(D3DRS_TEXTUREFACTOR, 0xFF000000, true);
    StoreStage(stage, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    StoreStage(stage, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    // The alpha has to follow that of the colour passes, or the fog colour would show where the
    // shape is cut out or transparent.
    if (vertexAlpha)
    {
        StoreStage(stage, D3DTSS_ALPHAOP, baseAlpha ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
        StoreStage(stage, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }
    else
    {
        StoreStage(stage, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    }
    states->Store(D3DRS_FOGENABLE, 1, true);
    states->Store(D3DRS_FOGCOLOR, fogColor, true);
    m_kFogFlags.push_back(true);
    ClosePass(nullptr);
}
