/*
 * Property translators look engine values up in small tables and hand the results to
 * WriteRenderState, which compares them with a current/saved pair per state and calls the device
 * only on a change. Stage states, textures and pixel shaders follow the same compare-then-send
 * path, while vertex shaders, vertex formats and sampler states are left to a derived class.
 * Skipping equal writes is correct only while the cache mirrors the device, so ResetAllDeviceState
 * has to bring both to known values before the cache is relied on. Fog range, fog limit, cull swap
 * and W-buffer choice are just stored, and take effect when the matching property is next
 * translated.
 */
#include "engine/renderer/NiD3DRenderState.h"

#include "engine/main/math/Transform.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiFlagProperties.h"
#include "engine/main/scene/NiFogProperty.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/scene/NiStencilProperty.h"
#include "engine/main/scene/NiZBufferProperty.h"
#include "engine/renderer/shaders/NiD3DPass.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace
{
// Translation tables, indexed by the engine's values.
constexpr std::uint32_t kRsVertexBlend[5] = {0, 1, 1, 2, 3};
// Not the D3DBLEND order: engine 0 is ONE (2) and 1 is ZERO (1), the two destination-colour
// factors come at 4 and 5, and source alpha and its inverse at 6 and 7 (D3DBLEND 5 and 6).
constexpr std::uint32_t kRsBlendFunction[11] = {2, 1, 3, 4, 9, 10, 5, 6, 7, 8, 11};
// Here 0 means always (8) and 7 means never (1), with the comparisons between them in D3DCMP
// order.
constexpr std::uint32_t kRsAlphaTest[8] = {8, 2, 3, 4, 5, 6, 7, 1};
// Unlike the alpha and z tests, stencil functions start at never, so the Direct3D value is simply
// the index plus 1. The two orders must not be mixed: index 0 passes everything in kRsAlphaTest
// and nothing here.
constexpr std::uint32_t kRsStencilTest[8] = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr std::uint32_t kRsStencilAction[6] = {1, 2, 3, 4, 5, 6};
// Draw mode x 2 + swap: modes 0 and 1 cull clockwise, 2 the reverse, 3 nothing.
constexpr std::uint32_t kRsCull[8] = {2, 3, 2, 3, 3, 2, 1, 1};
constexpr std::uint32_t kRsZTest[8] = {8, 2, 3, 4, 5, 6, 7, 1};

// Direct3D's documented initial values; the z-enable row is set at creation.
constexpr std::uint32_t kRsDefaultRenderStates[][2] = {
    {7, 0},
    {8, 3},
    {9, 2},
    {14, 1},
    {15, 0},
    {16, 1},
    {19, 2},
    {20, 1},
    {22, 3},
    {23, 4},
    {24, 0},
    {25, 8},
    {26, 0},
    {27, 0},
    {28, 0},
    {29, 0},
    {34, 0},
    {35, 0},
    {36, 0},
    {37, 0x3F800000},
    {38, 0x3F800000},
    {48, 0},
    {52, 0},
    {53, 1},
    {54, 1},
    {55, 1},
    {56, 8},
    {57, 0},
    {58, 0xFFFFFFFF},
    {59, 0xFFFFFFFF},
    {60, 0xFFFFFFFF},
    {128, 0},
    {129, 0},
    {130, 0},
    {131, 0},
    {132, 0},
    {133, 0},
    {134, 0},
    {135, 0},
    {136, 1},
    {137, 1},
    {139, 0},
    {140, 0},
    {141, 1},
    {142, 1},
    {143, 0},
    {145, 1},
    {146, 2},
    {147, 0},
    {148, 0},
    {151, 0},
    {152, 0},
    {154, 0x3F800000},
    {155, 0x3F800000},
    {156, 0},
    {157, 0},
    {158, 0x3F800000},
    {159, 0},
    {160, 0},
    {161, 1},
    {162, 0xFFFFFFFF},
    {163, 0},
    {165, 0},
    {166, 0x42800000},
    {167, 0},
    {168, 15},
    {170, 0},
    {171, 1},
    {172, 3},
    {173, 1},
    {174, 0},
    {175, 0},
    {176, 0},
    {178, 0x3F800000},
    {179, 0x3F800000},
    {180, 0},
    {181, 0},
    {182, 0x3F800000},
    {183, 0},
    {184, 0},
    {185, 0},
    {186, 1},
    {187, 1},
    {188, 1},
    {189, 8},
    {190, 15},
    {191, 15},
    {192, 15},
    {193, 0xFFFFFFFF},
    {194, 0},
    {195, 0},
    {198, 0},
    {199, 0},
    {200, 0},
    {201, 0},
    {202, 0},
    {203, 0},
    {204, 0},
    {205, 0},
    {206, 0},
    {207, 2},
    {208, 1},
    {209, 1},
};

// The fallback is a finished Direct3D value, not an index. The size has to match the table's real
// length, since it is the sole bound on the read.
std::uint32_t RsLookup(const std::uint32_t* table, std::uint32_t size, std::uint32_t index, std::uint32_t fallback)
{
    return index < size ? table[index] : fallback;
}

// SetRenderState takes every value as a 32-bit integer, so float states travel as their bit
// pattern: 1.0f becomes 0x3F800000.
std::uint32_t RsFloatBits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

// Channel x 255 truncated, cut to its low 8 bits.
std::uint32_t RsFogChannel(float value)
{
    // The clamp keeps the product inside the signed 32-bit range, where converting a float to an
    // integer is defined; 2147483520 is the largest float below 2^31.
    const float scaled = std::clamp(value * 255.0f, -2147483520.0f, 2147483520.0f);
    // Values above 1 wrap instead of saturating: 0.5 gives 127, but 1.5 gives 382, which is cut to
    // 126.
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled)) & 0xFF;
}

// Alpha is fixed at 0xFF whatever the colour. Red 1, green 0.5 and blue 0 pack to 0xFFFF7F00.
D3DCOLOR RsPackFogColor(const NiColor& color)
{
    return 0xFF000000u | (RsFogChannel(color.r) << 16) | (RsFogChannel(color.g) << 8) | RsFogChannel(color.b);
}
} // namespace

// Fills the members but sends no state to the device; that waits for the reset methods. A null
// device is accepted: the object then works as a cache alone, which is why the device calls in the
// write methods are guarded.
NiD3DRenderState::NiD3DRenderState(NiRenderer* renderer, IDirect3DDevice9* device)
    : m_spDefaultAlpha(new NiAlphaProperty), m_kFogColor(NiFogProperty::ms_kDefaultColor),
      m_spMaterials(new NiDX9MaterialManager), m_pkDevice(device), m_pkRenderer(renderer)
{
    // The packed colour must match m_kFogColor from the start, because TranslateFogProperty
    // repacks only when the property's colour differs from it.
    m_uiFogColor = RsPackFogColor(m_kFogColor);
    if (m_pkDevice)
    {
        // This reference is given back by the Release in the destructor.
        m_pkDevice->AddRef();
        D3DDEVICE_CREATION_PARAMETERS parameters{};
        // If the call fails, the behaviour flags keep their initial 0.
        if (SUCCEEDED(m_pkDevice->GetCreationParameters(&parameters)))
        {
            m_uiBehaviorFlags = parameters.BehaviorFlags;
        }
    }
    // The rows are copied into the object so that SetDefaultZEnable can change one for this
    // instance without touching the shared constant table.
    for (const auto& row : kRsDefaultRenderStates)
    {
        m_akDefaults[m_uiDefaultCount++] = {row[0], row[1]};
    }
}

NiD3DRenderState::~NiD3DRenderState()
{
    // The smart pointers are emptied by hand because members are otherwise destroyed after this
    // body, and so after the device reference has been released.
    m_spMaterials = nullptr;
    m_spConstants = nullptr;
    m_spDefaultAlpha = nullptr;
    if (m_pkDevice)
    {
        m_pkDevice->Release();
    }
}

// Changes the default row alone; the cache and the device see the new value at the next
// ResetRenderStates.
void NiD3DRenderState::SetDefaultZEnable(std::uint32_t value)
{
    for (std::uint32_t i = 0; i < m_uiDefaultCount; ++i)
    {
        // State 7 is D3DRS_ZENABLE.
        if (m_akDefaults[i].m_uiState == 7)
        {
            m_akDefaults[i].m_uiValue = value;
        }
    }
}

// A linear search, as the rows are stored by position and not by state code. Code 10, for example,
// has no row and yields UNSET_STATE.
std::uint32_t NiD3DRenderState::ReadDefaultRenderState(std::uint32_t state) const
{
    for (std::uint32_t i = 0; i < m_uiDefaultCount; ++i)
    {
        if (m_akDefaults[i].m_uiState == state)
        {
            return m_akDefaults[i].m_uiValue;
        }
    }
    return UNSET_STATE;
}

// Each translator returns early on a null property, so a missing one leaves the states of the
// previous call in force. The casts are unchecked and depend on GetProperty answering an object of
// the class that belongs to the requested type.
void NiD3DRenderState::ApplyPropertyState(NiPropertyState* state)
{
    if (!state)
    {
        return;
    }
    TranslateWireframeProperty(static_cast<const NiWireframeProperty*>(state->GetProperty(NiProperty::WIREFRAME)));
    TranslateShadeProperty(static_cast<const NiShadeProperty*>(state->GetProperty(NiProperty::SHADE)));
    TranslateAlphaProperty(static_cast<const NiAlphaProperty*>(state->GetProperty(NiProperty::ALPHA)));
    TranslateZBufferProperty(static_cast<const NiZBufferProperty*>(state->GetProperty(NiProperty::ZBUFFER)));
    TranslateDitherProperty(static_cast<const NiDitherProperty*>(state->GetProperty(NiProperty::DITHER)));
    TranslateSpecularProperty(static_cast<const NiSpecularProperty*>(state->GetProperty(NiProperty::SPECULAR)));
    TranslateStencilProperty(static_cast<const NiStencilProperty*>(state->GetProperty(NiProperty::STENCIL)));
    TranslateMaterialProperty(static_cast<NiMaterialProperty*>(state->GetProperty(NiProperty::MATERIAL)));
    TranslateFogProperty(static_cast<const NiFogProperty*>(state->GetProperty(NiProperty::FOG)));
}

std::uint32_t NiD3DRenderState::BlendFactor(std::uint32_t alphaFunction)
{
    // Function 6 gives 5 (D3DBLEND_SRCALPHA); 11 is past the table and gives 2.
    return RsLookup(kRsBlendFunction, 11, alphaFunction, 2);
}

void NiD3DRenderState::TranslateAlphaProperty(const NiAlphaProperty* property)
{
    if (!property)
    {
        return;
    }
    if (property->GetAlphaBlending())
    {
        WriteRenderState(D3DRS_ALPHABLENDENABLE, 1);
        // An unknown source mode falls back to ONE and an unknown destination mode to ZERO, which
        // together overwrite the target as if blending were off.
        WriteRenderState(D3DRS_SRCBLEND, RsLookup(kRsBlendFunction, 11, property->GetSrcBlendMode(), 2));
        WriteRenderState(D3DRS_DESTBLEND, RsLookup(kRsBlendFunction, 11, property->GetDestBlendMode(), 1));
    }
    else
    {
        // The factors stay as they were; they have no effect until blending is enabled, and that
        // branch writes both again.
        WriteRenderState(D3DRS_ALPHABLENDENABLE, 0);
    }
    if (property->GetAlphaTesting())
    {
        WriteRenderState(D3DRS_ALPHATESTENABLE, 1);
        // An unknown test mode becomes 8, always, so no pixel is rejected.
        WriteRenderState(D3DRS_ALPHAFUNC, RsLookup(kRsAlphaTest, 8, property->GetTestMode(), 8));
        WriteRenderState(D3DRS_ALPHAREF, property->GetTestRef());
    }
    else
    {
        WriteRenderState(D3DRS_ALPHATESTENABLE, 0);
    }
}

void NiD3DRenderState::TranslateDitherProperty(const NiDitherProperty* property)
{
    if (property)
    {
        WriteRenderState(D3DRS_DITHERENABLE, property->GetSwitch() ? 1 : 0);
    }
}

void NiD3DRenderState::TranslateFogProperty(const NiFogProperty* property)
{
    if (!property)
    {
        return;
    }
    if (!property->GetFog())
    {
        // Start, end, modes and colour are left alone here, since the enabled path rewrites what
        // it needs.
        WriteRenderState(D3DRS_FOGENABLE, 0);
        return;
    }
    WriteRenderState(D3DRS_FOGENABLE, 1);
    // Places the fog so that its strength at the far distance equals the fog limit. With near 10,
    // far 110, property depth 0.5 and limit 0.5, depth is 50 and the factor 1: fog starts at 60
    // and ends at 160, so at 110 it is half strength. With limit 1 the factor is 0 and fog ends
    // exactly at the far distance.
    const float depth = (m_fFogFar - m_fFogNear) * property->GetDepth();
    WriteRenderState(D3DRS_FOGDENSITY, RsFloatBits(1.0f / depth));
    WriteRenderState(D3DRS_FOGSTART, RsFloatBits(m_fFogFar - depth));
    WriteRenderState(D3DRS_FOGEND, RsFloatBits(m_fFogFar + depth * m_fFogFactor));
    const bool tableFog = (m_uiModeFlags & MODE_TABLE_FOG) != 0;
    switch (property->GetFogFunction())
    {
    // Function 0 is linear fog by depth. Where table fog is available it is used and vertex fog is
    // turned off; otherwise the mode states keep their values, which after ResetAllDeviceState
    // means linear vertex fog.
    case 0:
        if (tableFog)
        {
            WriteRenderState(D3DRS_FOGTABLEMODE, 3);
            WriteRenderState(D3DRS_FOGVERTEXMODE, 0);
        }
        WriteRenderState(D3DRS_RANGEFOGENABLE, 0);
        break;
    // Function 1 measures the true distance from the viewer. Direct3D offers range fog for vertex
    // fog only, so table fog has to be switched off here.
    case 1:
        if (tableFog)
        {
            WriteRenderState(D3DRS_FOGTABLEMODE, 0);
            WriteRenderState(D3DRS_FOGVERTEXMODE, 3);
        }
        WriteRenderState(D3DRS_RANGEFOGENABLE, 1);
        break;
    // Any other function takes back the enable written above, leaving fog off.
    default:
        WriteRenderState(D3DRS_FOGENABLE, 0);
        break;
    }
    // Saves repacking when the same colour is used again. The colour and its packed form must
    // change together for this test to hold.
    if (property->GetFogColor() != m_kFogColor)
    {
        m_kFogColor = property->GetFogColor();
        m_uiFogColor = RsPackFogColor(m_kFogColor);
    }
    WriteRenderState(D3DRS_FOGCOLOR, m_uiFogColor);
}

void NiD3DRenderState::TranslateMaterialProperty(NiMaterialProperty* property)
{
    // Materials do not pass through the render-state cache. The material manager decides:
    // ApplyMaterial runs only when SelectMaterial answers true.
    if (property && m_spMaterials->SelectMaterial(property))
    {
        m_spMaterials->ApplyMaterial(m_pkDevice);
    }
}

void NiD3DRenderState::TranslateShadeProperty(const NiShadeProperty* property)
{
    if (property)
    {
        // 2 is D3DSHADE_GOURAUD and 1 is D3DSHADE_FLAT.
        WriteRenderState(D3DRS_SHADEMODE, property->GetSwitch() ? 2 : 1);
    }
}

void NiD3DRenderState::TranslateSpecularProperty(const NiSpecularProperty* property)
{
    if (property)
    {
        WriteRenderState(D3DRS_SPECULARENABLE, property->GetSwitch() ? 1 : 0);
    }
}

void NiD3DRenderState::TranslateStencilProperty(const NiStencilProperty* property)
{
    if (!property)
    {
        return;
    }
    if (property->GetStencilOn())
    {
        WriteRenderState(D3DRS_STENCILENABLE, 1);
        // An unknown function becomes 1, never, while the unknown actions below become 1, keep,
        // which leaves the stencil buffer unchanged.
        WriteRenderState(D3DRS_STENCILFUNC, RsLookup(kRsStencilTest, 8, property->GetStencilFunction(), 1));
        WriteRenderState(D3DRS_STENCILREF, property->GetStencilReference());
        WriteRenderState(D3DRS_STENCILMASK, property->GetStencilMask());
        WriteRenderState(D3DRS_STENCILFAIL, RsLookup(kRsStencilAction, 6, property->GetStencilFailAction(), 1));
        WriteRenderState(D3DRS_STENCILZFAIL, RsLookup(kRsStencilAction, 6, property->GetStencilPassZFailAction(), 1));
        WriteRenderState(D3DRS_STENCILPASS, RsLookup(kRsStencilAction, 6, property->GetStencilPassAction(), 1));
    }
    else
    {
        WriteRenderState(D3DRS_STENCILENABLE, 0);
    }
    // Culling belongs to this property too and is written even when the stencil test is off. Modes
    // above 3 count as 3. Mode 2 with swap gives index 5 and value 2 (clockwise); without swap,
    // index 4 and value 3 (counter-clockwise).
    const std::uint32_t drawMode = std::min<std::uint32_t>(property->GetDrawMode(), 3);
    WriteRenderState(D3DRS_CULLMODE, kRsCull[drawMode * 2 + (m_bCullSwap ? 1 : 0)]);
}

void NiD3DRenderState::TranslateWireframeProperty(const NiWireframeProperty* property)
{
    if (property)
    {
        // 2 is D3DFILL_WIREFRAME and 3 is D3DFILL_SOLID.
        WriteRenderState(D3DRS_FILLMODE, property->GetSwitch() ? 2 : 3);
    }
}

void NiD3DRenderState::TranslateZBufferProperty(const NiZBufferProperty* property)
{
    if (!property)
    {
        return;
    }
    if (property->GetZBufferTest())
    {
        // 2 is D3DZB_USEW and 1 is D3DZB_TRUE; the choice is the one EnableWBuffer stored.
        WriteRenderState(D3DRS_ZENABLE, m_bUseWBuffer ? 2 : 1);
        WriteRenderState(D3DRS_ZFUNC, RsLookup(kRsZTest, 8, property->GetTestFunction(), 8));
    }
    else
    {
        WriteRenderState(D3DRS_ZENABLE, 0);
    }
    // Follows the property's own write flag, whether or not the test is on.
    WriteRenderState(D3DRS_ZWRITEENABLE, property->GetZBufferWrite() ? 1 : 0);
}

// Runs a default-constructed alpha property through the usual translation, so the result follows
// that class's defaults.
void NiD3DRenderState::ResetAlphaProperty()
{
    TranslateAlphaProperty(m_spDefaultAlpha);
}

void NiD3DRenderState::SelectBlendWeights(std::uint32_t bonesPerVertex)
{
    // Direct3D derives the last weight from the others, so 2, 3 and 4 bones need 1, 2 and 3 stored
    // weights. One bone also selects 1, and counts above 4 turn blending off.
    WriteRenderState(D3DRS_VERTEXBLEND, RsLookup(kRsVertexBlend, 5, bonesPerVertex, 0));
}

void NiD3DRenderState::SelectNormalization(const Transform& transform)
{
    // A NaN scale fails both comparisons and therefore turns normalisation on.
    const bool unitScale = transform.m_fScale >= 0.99f && transform.m_fScale <= 1.01f;
    const bool normalize = !unitScale || m_bForceNormalization || m_bForceNormalizationForSkin;
    WriteRenderState(D3DRS_NORMALIZENORMALS, normalize ? 1 : 0);
}

float NiD3DRenderState::ReadDepthBias() const
{
    return 0.0f;
}

void NiD3DRenderState::WriteDepthBias(float) {}

void NiD3DRenderState::ReservedStateOperation(std::uint32_t) {}

bool NiD3DRenderState::EnableWBuffer(bool enable)
{
    // Nothing is sent here; D3DRS_ZENABLE changes when a z-buffer property with its test on is
    // next translated.
    m_bUseWBuffer = (m_uiModeFlags & MODE_WBUFFER) ? enable : false;
    return m_bUseWBuffer;
}

float NiD3DRenderState::ReadFogLimit() const
{
    return m_fFogLimit;
}

void NiD3DRenderState::WriteFogLimit(float limit)
{
    // The floor keeps the division below away from zero.
    m_fFogLimit = limit <= 0.0f ? 0.00001f : limit;
    // Limit 1 gives factor 0, 0.5 gives 1 and 0.25 gives 3: the weaker the fog may get at the far
    // distance, the further its end is pushed beyond it.
    m_fFogFactor = 1.0f / m_fFogLimit - 1.0f;
}

void NiD3DRenderState::WriteFogRange(float nearDistance, float farDistance)
{
    m_fFogNear = nearDistance;
    m_fFogFar = farDistance;
    m_fFogRange = farDistance - nearDistance;
}

bool NiD3DRenderState::ReadCullSwap() const
{
    return m_bCullSwap;
}

void NiD3DRenderState::WriteCullSwap(bool swap)
{
    // The device's cull mode stays as it is until the next stencil property is translated.
    m_bCullSwap = swap;
}

void NiD3DRenderState::DropMaterialRecord(NiMaterialProperty* property)
{
    m_spMaterials->DropMaterialRecord(property);
}

void NiD3DRenderState::ResetRenderStates()
{
    for (std::uint32_t i = 0; i < m_uiDefaultCount; ++i)
    {
        const DefaultRow& row = m_akDefaults[i];
        // Written directly, because WriteRenderState would skip a value the cache already holds
        // even if the device had lost it. Row codes index the array unchecked, so each must stay
        // below RENDER_STATE_COUNT. States without a row keep their cached values.
        m_akRenderStates[row.m_uiState] = {row.m_uiValue, row.m_uiValue};
        if (m_pkDevice)
        {
            m_pkDevice->SetRenderState(row.m_uiState, row.m_uiValue);
        }
    }
}

// There is one saved value per state, not a stack: a second store before the recall overwrites the
// first.
void NiD3DRenderState::StoreAllRenderStates()
{
    for (StatePair& pair : m_akRenderStates)
    {
        pair.m_uiSaved = pair.m_uiCurrent;
    }
}

void NiD3DRenderState::RecallRenderState(std::uint32_t state)
{
    if (state < RENDER_STATE_COUNT)
    {
        // Written without the save flag, so the saved half survives and the same recall can be
        // repeated.
        WriteRenderState(state, m_akRenderStates[state].m_uiSaved);
    }
}

void NiD3DRenderState::RecallAllRenderStates()
{
    // Codes that were never written hold UNSET_STATE in both halves, compare equal and send
    // nothing.
    for (std::uint32_t state = 0; state < RENDER_STATE_COUNT; ++state)
    {
        RecallRenderState(state);
    }
}

void NiD3DRenderState::WriteRenderState(std::uint32_t state, std::uint32_t value, bool save)
{
    if (state >= RENDER_STATE_COUNT)
    {
        return;
    }
    StatePair& pair = m_akRenderStates[state];
    if (save)
    {
        // Must come before the current half is replaced. If it holds 5 and 6 is written with save,
        // the saved half becomes 5 and RecallRenderState brings 5 back.
        pair.m_uiSaved = pair.m_uiCurrent;
    }
    if (value != pair.m_uiCurrent)
    {
        pair.m_uiCurrent = value;
        if (m_pkDevice)
        {
            m_pkDevice->SetRenderState(state, value);
        }
    }
}

std::uint32_t NiD3DRenderState::ReadRenderState(std::uint32_t state) const
{
    return state < RENDER_STATE_COUNT ? m_akRenderStates[state].m_uiCurrent : UNSET_STATE;
}

std::uint32_t NiD3DRenderState::ReadSavedRenderState(std::uint32_t state) const
{
    return state < RENDER_STATE_COUNT ? m_akRenderStates[state].m_uiSaved : UNSET_STATE;
}

// Clears the bookkeeping without telling the device. It fits a device with no shader bound,
// because binding null afterwards counts as unchanged and sends nothing.
void NiD3DRenderState::ResetShaderBindings()
{
    m_pkVertexShader = nullptr;
    m_pkSavedVertexShader = nullptr;
    m_bVertexShaderSaved = false;
    m_pkPixelShader = nullptr;
    m_pkSavedPixelShader = nullptr;
    m_bPixelShaderSaved = false;
}

void NiD3DRenderState::StoreShaderBindings()
{
    m_pkSavedVertexShader = m_pkVertexShader;
    m_bVertexShaderSaved = true;
    m_pkSavedPixelShader = m_pkPixelShader;
    m_bPixelShaderSaved = true;
}

void NiD3DRenderState::RecallShaderBindings()
{
    RecallFVF();
    RecallDeclaration();
}

void NiD3DRenderState::BindPixelShader(IDirect3DPixelShader9* shader, bool save)
{
    if (save)
    {
        m_pkSavedPixelShader = m_pkPixelShader;
        // Null is a valid saved value, meaning no shader was bound; the flag tells it apart from
        // nothing having been saved.
        m_bPixelShaderSaved = true;
    }
    if (shader != m_pkPixelShader)
    {
        // A plain pointer is kept and no reference is taken here, so ForgetPixelShader has to be
        // called before the shader goes away.
        m_pkPixelShader = shader;
        if (m_pkDevice)
        {
            m_pkDevice->SetPixelShader(shader);
        }
    }
}

IDirect3DPixelShader9* NiD3DRenderState::BoundPixelShader() const
{
    return m_pkPixelShader;
}

void NiD3DRenderState::RecallPixelShader()
{
    // Before anything was saved there is nothing to put back.
    if (m_bPixelShaderSaved)
    {
        BindPixelShader(m_pkSavedPixelShader);
    }
}

// Removes the shader from both halves. Without clearing the saved one, a later RecallPixelShader
// could bind a shader that no longer exists; the saved flag stays set, so that recall binds null
// instead.
void NiD3DRenderState::ForgetPixelShader(IDirect3DPixelShader9* shader)
{
    if (!shader)
    {
        return;
    }
    if (m_pkPixelShader == shader)
    {
        m_pkPixelShader = nullptr;
        if (m_pkDevice)
        {
            m_pkDevice->SetPixelShader(nullptr);
        }
    }
    if (m_pkSavedPixelShader == shader)
    {
        m_pkSavedPixelShader = nullptr;
    }
}

void NiD3DRenderState::ResetStageStates()
{
    // Pairs of D3DTSS code and value for the first stage: colour is texture times current, alpha
    // comes from the texture. The loop below adjusts later stages.
    static constexpr std::uint32_t kStageDefaults[][2] = {
        {1, 4},  {2, 2},  {3, 1},  {4, 2},  {5, 2},  {6, 1},  {7, 0},  {8, 0},  {9, 0},
        {10, 0}, {11, 0}, {22, 0}, {23, 0}, {24, 0}, {26, 1}, {27, 1}, {28, 1},
    };
    // Indexed by engine sampler state, one less than the Direct3D code: wrap addressing, point
    // filtering and no mipmaps.
    static constexpr std::uint32_t kSamplerDefaults[13] = {1, 1, 1, 0, 1, 1, 0, 0, 0, 1, 0, 0, 256};
    // StageLimit may exceed the arrays, so it is capped at STAGE_COUNT.
    const std::uint32_t stages = std::min(NiD3DPass::StageLimit(), STAGE_COUNT);
    for (std::uint32_t stage = 0; stage < stages; ++stage)
    {
        for (const auto& row : kStageDefaults)
        {
            std::uint32_t value = row[1];
            if (stage > 0 && (row[0] == D3DTSS_COLOROP || row[0] == D3DTSS_ALPHAOP))
            {
                // 1 is D3DTOP_DISABLE: only stage 0 starts active.
                value = 1;
            }
            else if (row[0] == D3DTSS_TEXCOORDINDEX)
            {
                // Each stage reads the texture coordinate set of its own number, so the 0 in the
                // table holds for stage 0 alone.
                value = stage;
            }
            m_aakStageStates[stage][row[0]] = {value, value};
            if (m_pkDevice)
            {
                m_pkDevice->SetTextureStageState(stage, row[0], value);
            }
        }
        for (std::uint32_t sampler = 0; sampler < std::size(kSamplerDefaults); ++sampler)
        {
            // One off, so the write below reaches the device whatever it holds.
            const std::uint32_t value = kSamplerDefaults[sampler];
            m_aakSamplerStates[stage][sampler] = {value + 1, value + 1};
            WriteSamplerState(stage, sampler, value);
            // The trick above also left value + 1 in the saved half, which a recall would
            // otherwise send. For 256 the pair goes from 257/257 to 256/257 and ends as 256/256.
            m_aakSamplerStates[stage][sampler].m_uiSaved = value;
        }
    }
}

// Stages at or above the limit keep their older saved values.
void NiD3DRenderState::StoreAllStageStates()
{
    const std::uint32_t stages = std::min(NiD3DPass::StageLimit(), STAGE_COUNT);
    for (std::uint32_t stage = 0; stage < stages; ++stage)
    {
        for (StatePair& pair : m_aakStageStates[stage])
        {
            pair.m_uiSaved = pair.m_uiCurrent;
        }
        for (StatePair& pair : m_aakSamplerStates[stage])
        {
            pair.m_uiSaved = pair.m_uiCurrent;
        }
    }
}

void NiD3DRenderState::RecallStageState(std::uint32_t stage, std::uint32_t state)
{
    if (stage < STAGE_COUNT && state < STAGE_STATE_COUNT)
    {
        WriteStageState(stage, state, m_aakStageStates[stage][state].m_uiSaved);
    }
}

void NiD3DRenderState::RecallAllStageStates()
{
    // The limit is read afresh, so it should be the same as at the matching store; a higher one
    // would bring back older saved values on the extra stages.
    const std::uint32_t stages = std::min(NiD3DPass::StageLimit(), STAGE_COUNT);
    for (std::uint32_t stage = 0; stage < stages; ++stage)
    {
        for (std::uint32_t state = 0; state < STAGE_STATE_COUNT; ++state)
        {
            RecallStageState(stage, state);
        }
        for (std::uint32_t sampler = 0; sampler < SAMPLER_STATE_COUNT; ++sampler)
        {
            RecallSamplerState(stage, sampler);
        }
    }
}

void NiD3DRenderState::WriteStageState(std::uint32_t stage, std::uint32_t state, std::uint32_t value, bool save)
{
    if (stage >= STAGE_COUNT || state >= STAGE_STATE_COUNT)
    {
        return;
    }
    // Same compare-and-send rule as WriteRenderState, with the saved half taken before the current
    // one changes.
    StatePair& pair = m_aakStageStates[stage][state];
    if (save)
    {
        pair.m_uiSaved = pair.m_uiCurrent;
    }
    if (value != pair.m_uiCurrent)
    {
        pair.m_uiCurrent = value;
        if (m_pkDevice)
        {
            m_pkDevice->SetTextureStageState(stage, state, value);
        }
    }
}

std::uint32_t NiD3DRenderState::ReadStageState(std::uint32_t stage, std::uint32_t state) const
{
    return stage < STAGE_COUNT && state < STAGE_STATE_COUNT ? m_aakStageStates[stage][state].m_uiCurrent : UNSET_STATE;
}

std::uint32_t NiD3DRenderState::ReadSavedStageState(std::uint32_t stage, std::uint32_t state) const
{
    return stage < STAGE_COUNT && state < STAGE_STATE_COUNT ? m_aakStageStates[stage][state].m_uiSaved : UNSET_STATE;
}

// Only the cache is emptied. The device should have no textures bound at this point, since
// BindTexture with null would then be skipped as unchanged.
void NiD3DRenderState::ResetTextures()
{
    std::fill(std::begin(m_apkTextures), std::end(m_apkTextures), nullptr);
}

void NiD3DRenderState::BindTexture(std::uint32_t stage, IDirect3DBaseTexture9* texture)
{
    if (stage >= STAGE_COUNT || m_apkTextures[stage] == texture)
    {
        return;
    }
    // Textures have no saved half, so a caller that wants the old one back must read BoundTexture
    // first. No reference is taken here; ForgetTexture must run before the texture is destroyed.
    m_apkTextures[stage] = texture;
    if (m_pkDevice)
    {
        m_pkDevice->SetTexture(stage, texture);
    }
}

IDirect3DBaseTexture9* NiD3DRenderState::BoundTexture(std::uint32_t stage) const
{
    return stage < STAGE_COUNT ? m_apkTextures[stage] : nullptr;
}

void NiD3DRenderState::ForgetTexture(IDirect3DBaseTexture9* texture)
{
    // Null would match every empty stage and send pointless calls.
    if (!texture)
    {
        return;
    }
    // The search goes on after a match, as one texture may be bound to several stages.
    for (std::uint32_t stage = 0; stage < STAGE_COUNT; ++stage)
    {
        if (m_apkTextures[stage] == texture)
        {
            m_apkTextures[stage] = nullptr;
            if (m_pkDevice)
            {
                m_pkDevice->SetTexture(stage, nullptr);
            }
        }
    }
}

void NiD3DRenderState::SelectSoftwareProcessing(bool) {}

bool NiD3DRenderState::UsesSoftwareProcessing() const
{
    return false;
}

void NiD3DRenderState::StoreForceNormalization(bool force)
{
    // Like the skin flag below, this is read at the next SelectNormalization and sends nothing
    // itself.
    m_bForceNormalization = force;
}

bool NiD3DRenderState::ReadForceNormalization() const
{
    return m_bForceNormalization;
}

void NiD3DRenderState::StoreForceNormalizationForSkin(bool force)
{
    m_bForceNormalizationForSkin = force;
}

bool NiD3DRenderState::ReadForceNormalizationForSkin() const
{
    return m_bForceNormalizationForSkin;
}

// Direct3D's defaults go in first, then the engine's own starting values on top through
// WriteRenderState, which sends just the ones that differ. Cull mode goes from 3 to 2 and is sent;
// fill mode is 3 in both and is not. The saved halves keep the Direct3D defaults, so a recall
// before any store returns to those and not to the values set here.
void NiD3DRenderState::ResetAllDeviceState()
{
    ResetRenderStates();
    ResetShaderBindings();
    ResetStageStates();
    ResetTextures();
    m_spMaterials->Reset();
    WriteRenderState(D3DRS_CULLMODE, 2);
    WriteRenderState(D3DRS_FILLMODE, 3);
    WriteRenderState(D3DRS_SHADEMODE, 2);
    WriteRenderState(D3DRS_ALPHABLENDENABLE, 0);
    // Source alpha and inverse source alpha, ready for use although blending starts off.
    WriteRenderState(D3DRS_SRCBLEND, kRsBlendFunction[6]);
    WriteRenderState(D3DRS_DESTBLEND, kRsBlendFunction[7]);
    WriteRenderState(D3DRS_ALPHATESTENABLE, 0);
    WriteRenderState(D3DRS_ALPHAFUNC, 8);
    WriteRenderState(D3DRS_ALPHAREF, 0);
    // With function 8, always, and writes off, the enabled depth test neither rejects nor records
    // anything until a z-buffer property is translated.
    WriteRenderState(D3DRS_ZFUNC, 8);
    WriteRenderState(D3DRS_ZWRITEENABLE, 0);
    WriteRenderState(D3DRS_DITHERENABLE, 0);
    WriteRenderState(D3DRS_SPECULARENABLE, 0);
    WriteRenderState(D3DRS_FOGENABLE, 0);
    WriteRenderState(D3DRS_FOGTABLEMODE, (m_uiModeFlags & MODE_TABLE_FOG) ? 3 : 0);
    WriteRenderState(D3DRS_FOGVERTEXMODE, 3);
    WriteRenderState(D3DRS_RANGEFOGENABLE, 0);
    WriteRenderState(D3DRS_FOGCOLOR, 0);
    WriteRenderState(D3DRS_NORMALIZENORMALS, 1);
    // Uses the stored preference, not the m_bUseWBuffer flag that TranslateZBufferProperty reads.
    WriteRenderState(D3DRS_ZENABLE, m_bWBufferPreference && (m_uiModeFlags & MODE_WBUFFER) ? 2 : 1);
    WriteRenderState(D3DRS_COLORVERTEX, 1);
    // Restores just the cached colour; the device keeps the 0 written above until
    // TranslateFogProperty sends a colour.
    ResetFogColor();
}

void NiD3DRenderState::ResetFogColor()
{
    m_kFogColor = NiFogProperty::ms_kDefaultColor;
    m_uiFogColor = RsPackFogColor(m_kFogColor);
}
