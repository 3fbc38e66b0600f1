/*
 * Checks the cache of Direct3D 9 device state by running it against a device that logs the calls
 * it receives, so a test can compare the cached values as well as the exact traffic. The fixture
 * builds a new cache and device for each test, which then writes states or translates properties
 * and compares the log with what it expects. Sent() empties the log as it reads it, so a call
 * whose result is dropped marks the point where measuring starts. States have a current and a
 * saved half: a write with a final true can move the old value to the saved half, and a recall
 * brings it back.
 */
#include "CountingDevice.h"

#include "engine/main/math/Transform.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiFlagProperties.h"
#include "engine/main/scene/NiFogProperty.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/scene/NiStencilProperty.h"
#include "engine/main/scene/NiZBufferProperty.h"
#include "engine/renderer/NiDX9RenderState.h"
#include "engine/renderer/shaders/NiD3DPass.h"
#include "platform/d3d9/Direct3D9.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <set>

namespace
{
using Call = CountingDevice::Call;

// The tests start from what the layer itself reports, so a change in its capabilities can change
// the expected mode flags. Tests that need other capabilities edit a copy.
D3DCAPS9 LayerCaps()
{
    D3DCAPS9 caps;
    d3d9::FillCaps(caps);
    return caps;
}

std::uint32_t Bits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

// A cache over a counting device, built as the renderer builds it.
class RenderStateTest : public ::testing::Test
{
protected:
    void SetUp() override { Make(LayerCaps()); }
    // The stage limit is static and outlives the fixture, so it is put back to 0 here. Otherwise
    // the limit of 2 set by one test would carry over into the next.
    void TearDown() override { NiD3DPass::StoreStageLimit(0); }

    void Make(const D3DCAPS9& caps, DWORD behavior = D3DCREATE_HARDWARE_VERTEXPROCESSING, bool wBuffer = false)
    {
        // The old cache goes first, because the next line destroys the device that it was built
        // on.
        m_spState = nullptr;
        m_kDevice = std::make_unique<CountingDevice>(behavior);
        NiDX9RenderState* state = NiDX9RenderState::Build(nullptr, m_kDevice.get(), caps, true, true, wBuffer, false);
        m_spState = state;
        // Build hands over an object that already carries one reference, and the smart pointer has
        // added its own. Dropping the first leaves m_spState as the only owner, so clearing it
        // really deletes the cache.
        state->DecRefCount();
    }
    // The render states sent since the last call.
    std::vector<Call> Sent()
    {
        // The log is copied before it is cleared, so each call starts the next measurement from
        // empty.
        std::vector<Call> calls = m_kDevice->m_kCalls;
        m_kDevice->m_kCalls.clear();
        return calls;
    }

    // The device is declared before the cache, and members are destroyed in reverse order, so the
    // cache still has its device while it is torn down.
    std::unique_ptr<CountingDevice> m_kDevice;
    NiDX9RenderStatePtr m_spState;
};

// The fourth field stays 0 because a render state has only a code and a value, while stage and
// sampler calls fill all the fields.
Call RS(std::uint32_t state, std::uint32_t value)
{
    return {"RS", state, value, 0};
}

TEST_F(RenderStateTest, EveryEntryStartsUnsetAndBuildFollowsItsFlags)
{
    // Codes 0 and 255 are the two ends of the cache. Code 7 is D3DRS_ZENABLE, whose default is
    // already 1 while its current value is still unset: defaults are held apart from what was
    // sent.
    for (std::uint32_t state : {0u, 7u, 137u, 255u})
    {
        EXPECT_EQ(m_spState->ReadRenderState(state), NiD3DRenderState::UNSET_STATE);
        EXPECT_EQ(m_spState->ReadSavedRenderState(state), NiD3DRenderState::UNSET_STATE);
    }
    // Stage 15 with index 32, and sampler 15 with index 16, are the last valid entries.
    EXPECT_EQ(m_spState->ReadStageState(15, 32), NiD3DRenderState::UNSET_STATE);
    EXPECT_EQ(m_spState->ReadSamplerState(15, 16), NiD3DRenderState::UNSET_STATE);
    EXPECT_TRUE(m_kDevice->m_kCalls.empty()) << "building sends nothing";
    EXPECT_EQ(m_spState->ReadDefaultRenderState(D3DRS_ZENABLE), 1u) << "z-buffer flag";
    // The layer offers table and W fog and independent addressing, but no W-buffer.
    const std::uint32_t mode = m_spState->GetModeFlags();
    // The whole word is compared, so an unexpected extra mode bit fails as well as a missing one.
    EXPECT_EQ(mode, NiD3DRenderState::MODE_TABLE_FOG | NiD3DRenderState::MODE_CREATION_A |
                        NiD3DRenderState::MODE_ZBUFFER | NiD3DRenderState::MODE_INDEPENDENT_UV);
    // The result tells whether the W-buffer is now in use, not whether the call was understood:
    // true is refused here for lack of the capability.
    EXPECT_FALSE(m_spState->EnableWBuffer(true));
    EXPECT_NE(m_spState->GetShaderConstantManager(), nullptr);

    {
        // The fifth argument asks for a z-buffer and the last one forces it. This cache has
        // neither, and the next one has only the forced flag, which alone is enough to turn the
        // default on.
        NiDX9RenderStatePtr noZ =
            NiDX9RenderState::Build(nullptr, m_kDevice.get(), LayerCaps(), true, false, false, false);
        noZ->DecRefCount();
        EXPECT_EQ(noZ->ReadDefaultRenderState(D3DRS_ZENABLE), 0u);
        NiDX9RenderStatePtr forced =
            NiDX9RenderState::Build(nullptr, m_kDevice.get(), LayerCaps(), true, false, false, true);
        forced->DecRefCount();
        EXPECT_EQ(forced->ReadDefaultRenderState(D3DRS_ZENABLE), 1u);
        EXPECT_TRUE(forced->GetModeFlags() & NiD3DRenderState::MODE_FORCED_ZBUFFER);
    }

    D3DCAPS9 wCaps = LayerCaps();
    wCaps.RasterCaps |= D3DPRASTERCAPS_WBUFFER;
    // Taking away W fog alone is enough to lose the table fog mode, even though the layer's table
    // fog bit is left as it was.
    wCaps.RasterCaps &= ~D3DPRASTERCAPS_WFOG;
    Make(wCaps, D3DCREATE_SOFTWARE_VERTEXPROCESSING, true);
    EXPECT_EQ(m_spState->GetModeFlags() & (NiD3DRenderState::MODE_TABLE_FOG | NiD3DRenderState::MODE_WBUFFER),
              NiD3DRenderState::MODE_WBUFFER);
    EXPECT_TRUE(m_spState->UsesSoftwareProcessing()) << "software vertex processing only";
    EXPECT_TRUE(m_spState->EnableWBuffer(true));
    EXPECT_FALSE(m_spState->EnableWBuffer(false));
}

TEST_F(RenderStateTest, RedundantWritesSendNothingButStillSave)
{
    // The entry is still unset, so the first write is sent. The second finds 1 already there and
    // stops at the cache.
    m_spState->WriteRenderState(D3DRS_LIGHTING, 1);
    m_spState->WriteRenderState(D3DRS_LIGHTING, 1);
    EXPECT_EQ(Sent(), std::vector<Call>{RS(D3DRS_LIGHTING, 1)});
    // The old current value 1 moves to the saved half, and 0 becomes current and is sent.
    m_spState->WriteRenderState(D3DRS_LIGHTING, 0, true);
    EXPECT_EQ(m_spState->ReadSavedRenderState(D3DRS_LIGHTING), 1u);
    // Nothing is sent, since 0 is already current, but the saved half goes from 1 to 0. A caller
    // who saves twice therefore loses the older value.
    m_spState->WriteRenderState(D3DRS_LIGHTING, 0, true);
    EXPECT_EQ(m_spState->ReadSavedRenderState(D3DRS_LIGHTING), 0u) << "an equal value still saves";
    EXPECT_EQ(Sent(), std::vector<Call>{RS(D3DRS_LIGHTING, 0)});

    // Recall touches only states whose saved half differs.
    m_spState->WriteRenderState(D3DRS_AMBIENT, 5);
    // Storing copies the current 5 to the saved half. The write of 9 then makes the halves differ,
    // so the recall sends 5, while D3DRS_LIGHTING has 0 in both halves and is left alone.
    m_spState->StoreAllRenderStates();
    m_spState->WriteRenderState(D3DRS_AMBIENT, 9);
    Sent();
    m_spState->RecallAllRenderStates();
    EXPECT_EQ(Sent(), std::vector<Call>{RS(D3DRS_AMBIENT, 5)});

    // Stage states follow the same rule; samplers leave the saved half alone on an equal value.
    m_spState->WriteStageState(2, D3DTSS_COLOROP, 4);
    m_spState->WriteStageState(2, D3DTSS_COLOROP, 4, true);
    EXPECT_EQ(m_spState->ReadSavedStageState(2, D3DTSS_COLOROP), 4u);
    // Engine sampler indices lie one below the Direct3D codes: index 4 is sent as
    // D3DSAMP_MAGFILTER, which is 5.
    m_spState->WriteSamplerState(3, 4, 2);
    m_spState->WriteSamplerState(3, 4, 2, true);
    EXPECT_EQ(m_spState->ReadSavedSamplerState(3, 4), NiD3DRenderState::UNSET_STATE);
    // Now the value does change, so the old 2 is saved and 3 is sent.
    m_spState->WriteSamplerState(3, 4, 3, true);
    EXPECT_EQ(m_spState->ReadSavedSamplerState(3, 4), 2u);
    EXPECT_EQ(Sent(),
              (std::vector<Call>{
                  {"TSS", 2, D3DTSS_COLOROP, 4}, {"SS", 3, D3DSAMP_MAGFILTER, 2}, {"SS", 3, D3DSAMP_MAGFILTER, 3}}));
}

TEST_F(RenderStateTest, CodesFromFilesOutsideTheCacheAreIgnored)
{
    // The valid ranges are 0 to 255 for render states, stages 0 to 15 with indices 0 to 32, and
    // samplers 0 to 15 with indices 0 to 16. Most of the calls here are one step past an end, and
    // each must be dropped before it is used as an array index.
    m_spState->WriteRenderState(256, 1);
    m_spState->WriteRenderState(0xFFFFFFFF, 1, true);
    m_spState->RecallRenderState(300);
    m_spState->WriteStageState(16, 1, 1);
    m_spState->WriteStageState(0, 33, 1);
    m_spState->RecallStageState(99, 0);
    m_spState->WriteSamplerState(16, 0, 1);
    m_spState->WriteSamplerState(0, 17, 1);
    m_spState->RecallSamplerState(0, 40);
    m_spState->BindTexture(16, reinterpret_cast<IDirect3DBaseTexture9*>(0x10));
    EXPECT_TRUE(Sent().empty());
    // Reads past the end give the same answer as an entry that was never written.
    EXPECT_EQ(m_spState->ReadRenderState(256), NiD3DRenderState::UNSET_STATE);
    EXPECT_EQ(m_spState->ReadStageState(16, 0), NiD3DRenderState::UNSET_STATE);
    EXPECT_EQ(m_spState->ReadSamplerState(0, 17), NiD3DRenderState::UNSET_STATE);
    EXPECT_EQ(m_spState->BoundTexture(16), nullptr);
    // Engine sampler indices 13 to 16 are kept but have no device state.
    m_spState->WriteSamplerState(1, 13, 7);
    EXPECT_EQ(m_spState->ReadSamplerState(1, 13), 7u);
    EXPECT_TRUE(Sent().empty());
    // Index 12 is the last one with a device code, D3DSAMP_DMAPOFFSET, which is 13.
    m_spState->WriteSamplerState(1, 12, 7);
    EXPECT_EQ(Sent(), (std::vector<Call>{{"SS", 1, D3DSAMP_DMAPOFFSET, 7}}));
}

TEST_F(RenderStateTest, ResetSendsEveryDefaultRowOnce)
{
    // 3 is also the default fill mode, so an ordinary write of the default would be filtered out
    // as redundant. The reset must send it all the same.
    m_spState->WriteRenderState(D3DRS_FILLMODE, 3);
    Sent();
    m_spState->ResetRenderStates();
    const std::vector<Call> sent = Sent();
    std::set<std::uint32_t> codes;
    for (const Call& call : sent)
    {
        ASSERT_EQ(call.m_kName, "RS");
        // insert returns false in its second member when the code is already in the set, which
        // catches a state that is sent twice.
        EXPECT_TRUE(codes.insert(call.m_uiFirst).second) << "state " << call.m_uiFirst << " sent twice";
        EXPECT_EQ(call.m_uiSecond, m_spState->ReadDefaultRenderState(call.m_uiFirst));
        EXPECT_EQ(m_spState->ReadRenderState(call.m_uiFirst), call.m_uiSecond);
        // The reset fills both halves, so a recall straight after it has nothing to send.
        EXPECT_EQ(m_spState->ReadSavedRenderState(call.m_uiFirst), call.m_uiSecond);
    }
    // This is the number of rows that have a default. Adding or removing a default row means
    // changing it.
    EXPECT_EQ(sent.size(), 103u);
    EXPECT_TRUE(codes.count(D3DRS_FILLMODE)) << "sent even though the device had it";
    // These are the bits of 64.0f.
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_POINTSIZE_MAX), 0x42800000u);
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_SRCBLENDALPHA), 2u);
}

TEST_F(RenderStateTest, ResetAllDeviceStateLeavesTheEngineDefaults)
{
    // A limit of 2 makes the reset cover stages 0 and 1, which is why stage 2 is still unset
    // further down.
    NiD3DPass::StoreStageLimit(2);
    m_spState->BindTexture(0, reinterpret_cast<IDirect3DBaseTexture9*>(0x20));
    m_spState->ResetAllDeviceState();
    EXPECT_EQ(m_spState->BoundTexture(0), nullptr);
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_CULLMODE), 2u);
    // Source alpha and inverse source alpha, the usual pair for transparency. The plain render
    // state reset sets other values, so the engine's own come on top of it.
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_SRCBLEND), 5u);
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_DESTBLEND), 6u);
    // 8 is D3DCMP_ALWAYS, here and for the depth test below.
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_ALPHAFUNC), 8u);
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_ZFUNC), 8u);
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_FOGTABLEMODE), 3u) << "table fog usable";
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_FOGVERTEXMODE), 3u);
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_NORMALIZENORMALS), 1u);
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_ZENABLE), 1u);
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_COLORVERTEX), 1u);
    EXPECT_EQ(m_spState->ReadPackedFogColor(), 0xFF000000u);

    // Stages below the limit: stage 0 modulates, later ones are off and read their own set.
    EXPECT_EQ(m_spState->ReadStageState(0, D3DTSS_COLOROP), 4u);
    // 1 is D3DTOP_DISABLE, which ends the texture cascade at this stage.
    EXPECT_EQ(m_spState->ReadStageState(1, D3DTSS_COLOROP), 1u);
    EXPECT_EQ(m_spState->ReadStageState(1, D3DTSS_ALPHAOP), 1u);
    EXPECT_EQ(m_spState->ReadStageState(1, D3DTSS_TEXCOORDINDEX), 1u);
    EXPECT_EQ(m_spState->ReadStageState(2, D3DTSS_COLOROP), NiD3DRenderState::UNSET_STATE);
    EXPECT_EQ(m_spState->ReadSamplerState(1, 12), 256u);
    EXPECT_EQ(m_spState->ReadSavedSamplerState(1, 12), 256u);
    std::uint32_t samplersSent = 0;
    for (const Call& call : m_kDevice->Of("SS"))
    {
        // Only sampler 1 is counted. Indices 0 to 12 have a device code, which makes 13 calls,
        // while 13 to 16 stay in the cache.
        samplersSent += call.m_uiFirst == 1 ? 1 : 0;
    }
    EXPECT_EQ(samplersSent, 13u) << "every sampler default reaches the device";
}

TEST_F(RenderStateTest, ShaderAndFormatBindings)
{
    // These are plain numbers cast to pointers, and they turn up in the log as the first value. No
    // object lies behind them, so the cache may compare them but must not call through them.
    auto* shaderA = reinterpret_cast<IDirect3DPixelShader9*>(0x100);
    auto* shaderB = reinterpret_cast<IDirect3DPixelShader9*>(0x200);
    m_spState->ResetShaderBindings();
    m_spState->RecallPixelShader();
    m_spState->RecallFVF();
    m_spState->RecallDeclaration();
    EXPECT_TRUE(Sent().empty()) << "nothing saved, nothing to put back";

    m_spState->BindPixelShader(shaderA);
    m_spState->BindPixelShader(shaderA);
    // Binding with true saves shader A before B replaces it, so the recall sends A again. The
    // repeated bind of A above adds nothing to the log.
    m_spState->BindPixelShader(shaderB, true);
    m_spState->RecallPixelShader();
    EXPECT_EQ(Sent(), (std::vector<Call>{{"PS", 0x100, 0, 0}, {"PS", 0x200, 0, 0}, {"PS", 0x100, 0, 0}}));
    // Forgetting the bound shader also unbinds it on the device. If its address stayed in the
    // cache, a later shader created at the same address would be taken as already bound.
    m_spState->ForgetPixelShader(shaderA);
    EXPECT_EQ(m_spState->BoundPixelShader(), nullptr);
    EXPECT_EQ(Sent(), (std::vector<Call>{{"PS", 0, 0, 0}}));

    // A format of 0 is ignored and does not show up in the log.
    m_spState->BindFVF(0);
    m_spState->BindFVF(0x152);
    m_spState->BindFVF(0x152);
    m_spState->BindFVF(0x142, true);
    EXPECT_EQ(Sent(), (std::vector<Call>{{"FVF", 0x152, 0, 0}, {"FVF", 0x142, 0, 0}}));
    // There is no null vertex format to fall back on, so forgetting the bound one sends D3DFVF_XYZ
    // instead.
    m_spState->ForgetFVF(0x142);
    EXPECT_EQ(m_spState->BoundFVF(), D3DFVF_XYZ);
    EXPECT_EQ(Sent(), (std::vector<Call>{{"FVF", D3DFVF_XYZ, 0, 0}}));

    auto* declaration = reinterpret_cast<IDirect3DVertexDeclaration9*>(0x300);
    // A null declaration is ignored too, so only 0x300 is logged.
    m_spState->BindDeclaration(nullptr);
    m_spState->BindDeclaration(declaration);
    EXPECT_TRUE(m_spState->InDeclarationMode());
    EXPECT_EQ(m_spState->BoundFVF(), 0u);
    EXPECT_EQ(m_spState->BoundDeclaration(), declaration);
    // Nothing is sent, because a declaration is in force and no vertex format counts as bound.
    m_spState->ForgetFVF(D3DFVF_XYZ);
    m_spState->BindFVF(D3DFVF_XYZ);
    EXPECT_FALSE(m_spState->InDeclarationMode()) << "the same code is sent again after a declaration";
    EXPECT_EQ(Sent(), (std::vector<Call>{{"Decl", 0x300, 0, 0}, {"FVF", D3DFVF_XYZ, 0, 0}}));

    // The stored set remembers whether a format or a declaration was in force, not just the last
    // value of each. Here the format is in force, so the recall must leave declaration mode again.
    m_spState->StoreShaderBindings();
    m_spState->BindDeclaration(declaration);
    m_spState->RecallShaderBindings();
    EXPECT_EQ(m_spState->BoundFVF(), D3DFVF_XYZ) << "the stored vertex format, not the older declaration";
    // The same trip the other way round: the declaration is stored, a format replaces it, and the
    // recall brings the declaration back.
    m_spState->BindDeclaration(declaration);
    m_spState->StoreShaderBindings();
    m_spState->BindFVF(0x142);
    m_spState->RecallShaderBindings();
    EXPECT_EQ(m_spState->BoundDeclaration(), declaration);

    auto* texture = reinterpret_cast<IDirect3DBaseTexture9*>(0x400);
    m_spState->BindTexture(0, texture);
    m_spState->BindTexture(3, texture);
    m_spState->BindTexture(3, texture);
    Sent();
    // The texture is cleared from each stage that holds it, here 0 and 3, with one call per stage.
    m_spState->ForgetTexture(texture);
    EXPECT_EQ(Sent(), (std::vector<Call>{{"Texture", 0, 0, 0}, {"Texture", 3, 0, 0}}));
}

TEST_F(RenderStateTest, SoftwareProcessingChangesOnlyOnMixedDevices)
{
    auto* shader = reinterpret_cast<IDirect3DVertexShader9*>(0x500);
    m_spState->BindVertexShader(shader);
    // The default device does hardware vertex processing only, so the request is ignored and the
    // cache goes on reporting hardware.
    m_spState->SelectSoftwareProcessing(true);
    EXPECT_FALSE(m_spState->UsesSoftwareProcessing());
    Make(LayerCaps(), D3DCREATE_MIXED_VERTEXPROCESSING);
    m_spState->BindVertexShader(shader);
    Sent();
    m_spState->SelectSoftwareProcessing(true);
    EXPECT_TRUE(m_spState->UsesSoftwareProcessing());
    // Switching the mode also unbinds the vertex shader, after the mode itself is sent. A caller
    // has to bind its shader again after a switch.
    EXPECT_EQ(m_spState->BoundVertexShader(), nullptr);
    EXPECT_EQ(Sent(), (std::vector<Call>{{"SWVP", 1, 0, 0}, {"VS", 0, 0, 0}}));
    m_spState->SelectSoftwareProcessing(true);
    EXPECT_TRUE(Sent().empty());
}

// One property with the complete list of calls that its translation must cause, in order. The
// property is built by a function, so each case gets a new one when its turn comes.
struct TranslationCase
{
    const char* name;
    std::function<NiProperty*()> make;
    std::vector<Call> sent;
};

TEST_F(RenderStateTest, PropertiesBecomeDeviceStates)
{
    const TranslationCase cases[] = {
        {"blending alpha",
         []
         {
             // State 27 turns blending on, and 19 and 20 take the two factors. With the alpha test
             // off, state 15 goes out as 0 and the compare function and reference are not sent.
             auto* alpha = new NiAlphaProperty;
             alpha->SetAlphaBlending(true);
             alpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_DESTCOLOR);
             alpha->SetDestBlendMode(NiAlphaProperty::ALPHA_SRCALPHASAT);
             return alpha;
         },
         {RS(27, 1), RS(19, 9), RS(20, 11), RS(15, 0)}},
        {"alpha test",
         []
         {
             // The opposite case: with blending off the factors 19 and 20 are skipped, and the
             // alpha test sends its function and its reference of 128.
             auto* alpha = new NiAlphaProperty;
             alpha->SetAlphaBlending(false);
             alpha->SetAlphaTesting(true);
             alpha->SetTestMode(NiAlphaProperty::TEST_GREATEREQUAL);
             alpha->SetTestRef(128);
             return alpha;
         },
         {RS(27, 0), RS(15, 1), RS(25, 7), RS(24, 128)}},
        {"dither on",
         []
         {
             auto* dither = new NiDitherProperty;
             dither->SetSwitch(true);
             return dither;
         },
         {RS(26, 1)}},
        {"flat shading",
         []
         {
             // A switch that is off means flat shading, which is 1 in Direct3D.
             auto* shade = new NiShadeProperty;
             shade->SetSwitch(false);
             return shade;
         },
         {RS(9, 1)}},
        {"specular",
         []
         {
             auto* specular = new NiSpecularProperty;
             specular->SetSwitch(true);
             return specular;
         },
         {RS(29, 1)}},
        {"wireframe",
         []
         {
             // Fill mode 2 is wireframe in Direct3D.
             auto* wire = new NiWireframeProperty;
             wire->SetSwitch(true);
             return wire;
         },
         {RS(8, 2)}},
        {"z test and write",
         []
         {
             auto* z = new NiZBufferProperty;
             z->SetZBufferTest(true);
             z->SetZBufferWrite(true);
             z->SetTestFunction(NiAlphaProperty::TEST_GREATER);
             return z;
         },
         {RS(7, 1), RS(23, 5), RS(14, 1)}},
        {"no z test",
         []
         {
             // With the test off, the compare function in state 23 is not sent, but the write flag
             // in state 14 still is.
             auto* z = new NiZBufferProperty;
             z->SetZBufferTest(false);
             z->SetZBufferWrite(false);
             return z;
         },
         {RS(7, 0), RS(14, 0)}},
        {"stencil",
         []
         {
             // Enable, function, reference, mask and the three actions are followed by the cull
             // mode in state 22, which the draw mode of this property sets. DRAW_CW becomes cull
             // value 3.
             auto* stencil = new NiStencilProperty;
             stencil->SetStencilOn(true);
             stencil->SetStencilFunction(NiStencilProperty::TEST_LESSEQUAL);
             stencil->SetStencilReference(3);
             stencil->SetStencilMask(0xF0);
             stencil->SetStencilFailAction(NiStencilProperty::ACTION_REPLACE);
             stencil->SetStencilPassZFailAction(NiStencilProperty::ACTION_INVERT);
             stencil->SetStencilPassAction(NiStencilProperty::ACTION_INCREMENT);
             stencil->SetDrawMode(NiStencilProperty::DRAW_CW);
             return stencil;
         },
         {RS(52, 1), RS(56, 4), RS(57, 3), RS(58, 0xF0), RS(53, 3), RS(54, 6), RS(55, 4), RS(22, 3)}},
    };
    for (const TranslationCase& c : cases)
    {
        // Each case needs an empty cache. Otherwise a value left by an earlier case would filter
        // out a call, and the list would no longer be complete.
        Make(LayerCaps());
        NiPropertyPtr property = c.make();
        // The type picks the translator and makes the cast valid. A new kind of property in the
        // table needs a branch here, or it ends in the failure below.
        switch (property->GetPropertyType())
        {
        case NiProperty::ALPHA:
            m_spState->TranslateAlphaProperty(static_cast<NiAlphaProperty*>(property.Get()));
            break;
        case NiProperty::DITHER:
            m_spState->TranslateDitherProperty(static_cast<NiDitherProperty*>(property.Get()));
            break;
        case NiProperty::SHADE:
            m_spState->TranslateShadeProperty(static_cast<NiShadeProperty*>(property.Get()));
            break;
        case NiProperty::SPECULAR:
            m_spState->TranslateSpecularProperty(static_cast<NiSpecularProperty*>(property.Get()));
            break;
        case NiProperty::WIREFRAME:
            m_spState->TranslateWireframeProperty(static_cast<NiWireframeProperty*>(property.Get()));
            break;
        case NiProperty::ZBUFFER:
            m_spState->TranslateZBufferProperty(static_cast<NiZBufferProperty*>(property.Get()));
            break;
        case NiProperty::STENCIL:
            m_spState->TranslateStencilProperty(static_cast<NiStencilProperty*>(property.Get()));
            break;
        default:
            FAIL() << c.name;
        }
        EXPECT_EQ(Sent(), c.sent) << c.name;
    }
}

TEST_F(RenderStateTest, APropertyStateIsAppliedInItsFixedOrder)
{
    NiPropertyState state;
    m_spState->ApplyPropertyState(&state);
    std::vector<std::uint32_t> order;
    for (const Call& call : m_kDevice->m_kCalls)
    {
        // Only repeats that follow each other are folded into one. A state that came back later
        // would be listed again and break the comparison.
        if (call.m_kName == "RS" && (order.empty() || order.back() != call.m_uiFirst))
        {
            order.push_back(call.m_uiFirst);
        }
    }
    // Wireframe, shade, alpha, z-buffer, dither, specular, stencil, then the material, then fog.
    const std::vector<std::uint32_t> expected = {8, 9, 27, 15, 7, 23, 14, 26, 29, 52, 22, 28};
    // States 19, 20, 24 and 25 are missing because a default alpha property neither blends nor
    // tests. The order is part of the check, so moving one translation ahead of another fails
    // here.
    EXPECT_EQ(order, expected);
    // The material is logged under its own name, not as a render state, so the list above cannot
    // show it.
    EXPECT_EQ(m_kDevice->Of("Material").size(), 1u);

    // The same state again: nothing reaches the device.
    m_kDevice->m_kCalls.clear();
    m_spState->ApplyPropertyState(&state);
    EXPECT_TRUE(m_kDevice->m_kCalls.empty());
}

TEST_F(RenderStateTest, StencilDrawModeThreeCullsNothingWhateverTheSwap)
{
    NiPointer<NiStencilProperty> stencil = new NiStencilProperty;
    // Rows are draw modes and columns are the cull swap, off and then on. Mode 2 gives 3 without
    // the swap and 2 with it, and modes 0 and 1 do the reverse. 1 is D3DCULL_NONE, which has no
    // opposite side to swap to.
    const std::uint32_t expected[4][2] = {{2, 3}, {2, 3}, {3, 2}, {1, 1}};
    for (std::uint32_t mode = 0; mode < 4; ++mode)
    {
        stencil->SetDrawMode(mode);
        for (bool swap : {false, true})
        {
            m_spState->WriteCullSwap(swap);
            m_spState->TranslateStencilProperty(stencil);
            EXPECT_EQ(m_spState->ReadRenderState(D3DRS_CULLMODE), expected[mode][swap ? 1 : 0])
                << "mode " << mode << " swap " << swap;
        }
    }
}

TEST_F(RenderStateTest, FogValuesAsBitPatterns)
{
    NiPointer<NiFogProperty> fog = new NiFogProperty;
    fog->SetFog(true);
    fog->SetDepth(0.25f);
    fog->SetFogColor(NiColor(1.0f, 0.5f, 0.2f));
    // The range is 100 wide, so the depth of 0.25 makes a fog band of 25 that ends at the far
    // value 110.
    m_spState->WriteFogRange(10.0f, 110.0f);
    m_spState->TranslateFogProperty(fog);
    // a = 100 x 0.25 = 25; density 1/25, start 110 - 25, end 110 + 25 x (1/1 - 1).
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_FOGENABLE), 1u);
    // The bits of 0.04f, which is 1/25. The start below is 85.0f and the end 110.0f.
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_FOGDENSITY), 0x3D23D70Au);
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_FOGSTART), 0x42AA0000u);
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_FOGEND), 0x42DC0000u);
    // This fog function uses linear table fog. Vertex fog and range fog are switched off, so the
    // two kinds are not active together.
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_FOGTABLEMODE), 3u);
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_FOGVERTEXMODE), 0u);
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_RANGEFOGENABLE), 0u);
    // 255, 127, 51 truncated.
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_FOGCOLOR), 0xFFFF7F33u);

    // A lower limit moves the end of the fog further out: 1/0.5 - 1 = 1 adds one whole band of 25.
    // With the limit of 1 before, that term was 0.
    m_spState->WriteFogLimit(0.5f);
    fog->SetFogFunction(NiFogProperty::FOG_RANGE_SQ);
    m_spState->TranslateFogProperty(fog);
    // End 110 + 25 x (1/0.5 - 1) = 135.
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_FOGEND), Bits(135.0f));
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_FOGTABLEMODE), 0u);
    // The range function takes the other path: linear vertex fog with range fog on and table fog
    // off.
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_FOGVERTEXMODE), 3u);
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_RANGEFOGENABLE), 1u);

    fog->SetFogFunction(static_cast<NiFogProperty::FogFunction>(2));
    m_spState->TranslateFogProperty(fog);
    // A fog function that the translation does not handle turns fog off, although the property
    // itself is still switched on.
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_FOGENABLE), 0u);

    fog->SetFog(false);
    fog->SetFogColor(NiColor(0.0f, 0.0f, 0.0f));
    m_kDevice->m_kCalls.clear();
    m_spState->TranslateFogProperty(fog);
    EXPECT_TRUE(m_kDevice->m_kCalls.empty()) << "fog already off; the colour stays";
    EXPECT_EQ(m_spState->ReadPackedFogColor(), 0xFFFF7F33u);

    m_spState->WriteFogLimit(0.0f);
    // Limits of zero or below are raised to 0.00001, which keeps the division 1/limit finite. The
    // factor is then 1/0.00001 - 1 = 99999.
    EXPECT_EQ(m_spState->ReadFogLimit(), 0.00001f);
    EXPECT_EQ(m_spState->ReadFogFactor(), 99999.0f);
    m_spState->WriteFogLimit(-3.0f);
    EXPECT_EQ(m_spState->ReadFogLimit(), 0.00001f);
}

TEST_F(RenderStateTest, NormalisationFollowsTheScaleAndTheForceFlags)
{
    Transform transform;
    transform.SetIdentity();
    // A scale this near to 1 counts as unscaled, so normals are left alone. 1.02 further down is
    // past the tolerance and 0.99 is still inside it.
    transform.m_fScale = 1.005f;
    m_spState->SelectNormalization(transform);
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_NORMALIZENORMALS), 0u);
    m_spState->StoreForceNormalization(true);
    m_spState->SelectNormalization(transform);
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_NORMALIZENORMALS), 1u);
    // The first flag is cleared before the second is set, so each of them is shown to force
    // normalisation alone.
    m_spState->StoreForceNormalization(false);
    m_spState->StoreForceNormalizationForSkin(true);
    m_spState->SelectNormalization(transform);
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_NORMALIZENORMALS), 1u);
    m_spState->StoreForceNormalizationForSkin(false);
    transform.m_fScale = 1.02f;
    m_spState->SelectNormalization(transform);
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_NORMALIZENORMALS), 1u);
    transform.m_fScale = 0.99f;
    m_spState->SelectNormalization(transform);
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_NORMALIZENORMALS), 0u);

    // The last bone's weight follows from the others, so 2, 3 and 4 bones need 1, 2 and 3 weights.
    // A single bone still selects 1, and only zero bones turn blending off.
    const std::uint32_t blends[] = {0, 1, 1, 2, 3};
    for (std::uint32_t bones = 0; bones < 5; ++bones)
    {
        m_spState->SelectBlendWeights(bones);
        EXPECT_EQ(m_spState->ReadRenderState(D3DRS_VERTEXBLEND), blends[bones]);
    }
    // The bias is read back as a float, while the render state holds its raw bits.
    m_spState->WriteDepthBias(0.5f);
    EXPECT_EQ(m_spState->ReadDepthBias(), 0.5f);
    EXPECT_EQ(m_spState->ReadRenderState(D3DRS_DEPTHBIAS), Bits(0.5f));
}

TEST_F(RenderStateTest, MaterialsReachTheDeviceOnlyWhenTheyChange)
{
    NiPointer<NiMaterialProperty> first = new NiMaterialProperty;
    NiPointer<NiMaterialProperty> second = new NiMaterialProperty;
    first->SetDiffuseColor(NiColor(1.0f, 0.0f, 0.0f));
    first->SetAlpha(0.5f);
    m_spState->TranslateMaterialProperty(first);
    m_spState->TranslateMaterialProperty(first);
    ASSERT_EQ(m_kDevice->Of("Material").size(), 1u);
    EXPECT_EQ(m_kDevice->m_kLastMaterial.Diffuse.r, 1.0f);
    EXPECT_EQ(m_kDevice->m_kLastMaterial.Diffuse.a, 0.5f);
    // No shineness has been set at this point, so 4 is the value that the property starts with.
    EXPECT_EQ(m_kDevice->m_kLastMaterial.Power, 4.0f);
    m_spState->TranslateMaterialProperty(second);
    // Only the last applied record is remembered, so going to the second material and back costs
    // two more calls, 1 + 2 = 3.
    m_spState->TranslateMaterialProperty(first);
    EXPECT_EQ(m_kDevice->Of("Material").size(), 3u) << "a different record is sent";
    // The record is the same one, but its contents have changed, so comparing records alone would
    // not be enough.
    first->SetShineness(9.0f);
    m_spState->TranslateMaterialProperty(first);
    EXPECT_EQ(m_kDevice->Of("Material").size(), 4u) << "a changed property is sent";

    NiDX9MaterialManager* materials = m_spState->GetMaterialManager();
    ASSERT_NE(first->GetRendererData(), nullptr);
    EXPECT_EQ(materials->GetCurrentRecord(), first->GetRendererData());
    // Dropping clears the property's pointer and also the manager's current record, which would
    // otherwise point at the dropped one.
    m_spState->DropMaterialRecord(first);
    EXPECT_EQ(first->GetRendererData(), nullptr);
    EXPECT_EQ(materials->GetCurrentRecord(), nullptr);
    // The property no longer has a record, so a second drop has to do nothing.
    m_spState->DropMaterialRecord(first);

    // Selecting only marks the material as changed. ApplyMaterial sends it and clears the mark,
    // which brings the count to 5.
    EXPECT_TRUE(materials->SelectDefaultMaterial());
    EXPECT_TRUE(materials->IsChanged());
    materials->ApplyMaterial(m_kDevice.get());
    EXPECT_FALSE(materials->IsChanged());
    EXPECT_EQ(m_kDevice->Of("Material").size(), 5u);

    // The cache goes away with its records: the properties no longer point at them.
    m_spState = nullptr;
    // The second property is checked because its record was never dropped by hand, so only the end
    // of the cache can have cleared the pointer.
    EXPECT_EQ(second->GetRendererData(), nullptr);
}
} // namespace
