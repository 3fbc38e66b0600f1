// The effect state manager: what an effect sets reaches the device only through the render-state
// cache (which drops repeats and keeps its record true) and the shader-constant manager, and the
// manager's lifetime follows the effects holding it.
#include "NSBLayerFixture.h"
#include "ShaderCoreFixture.h"

#include "engine/renderer/NiD3DRenderState.h"
#include "engine/renderer/NiDX9RenderState.h"
#include "engine/shaderlibs/NiD3DXEffectStateManager.h"
#include "platform/d3dx9/D3DX9Effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
// Holds one reference on the process-wide manager for a test, so it lives as an effect would
// keep it.
class StateManagerTest : public ShaderCoreTest
{
protected:
    // The base class has to run first, because it provides the services and the device used here.
    // Instance returns the manager without a reference for the caller, so one is taken explicitly.
    // The closing Sent() throws away the calls recorded during setup, so that a test sees only its
    // own.
    void SetUp() override
    {
        ShaderCoreTest::SetUp();
        m_pkManager = NiD3DXEffectStateManager::Instance(m_kServices->GetRenderState(), m_kDevice.get());
        ASSERT_NE(m_pkManager, nullptr);
        m_pkManager->AddRef();
        Sent();
    }
    // The pointer is null when the setup failed or when a test has already released its reference.
    // The manager goes before the base class tears down the device and the cache it works on.
    void TearDown() override
    {
        if (m_pkManager)
        {
            m_pkManager->Release();
        }
        ShaderCoreTest::TearDown();
    }
    NiDX9RenderState* Cache() const { return m_kServices->GetDX9RenderState(); }

    NiD3DXEffectStateManager* m_pkManager = nullptr;
};

TEST_F(StateManagerTest, AnswersOnlyItsOwnInterfaces)
{
    struct Case
    {
        const IID* m_pkIid;
        bool m_bOffered;
    };
    const Case cases[] = {{&IID_IUnknown, true},
                          {&IID_ID3DXEffectStateManager, true},
                          {&IID_ID3DXEffect, false},
                          {&IID_ID3DXEffectCompiler, false}};
    for (const Case& c : cases)
    {
        // The pointer starts as something other than null, so a null afterwards proves that the
        // refusal cleared it and did not merely leave it alone.
        void* object = reinterpret_cast<void*>(1);
        const HRESULT result = m_pkManager->QueryInterface(*c.m_pkIid, &object);
        if (c.m_bOffered)
        {
            EXPECT_EQ(result, S_OK);
            EXPECT_EQ(object, static_cast<ID3DXEffectStateManager*>(m_pkManager));
            // A successful QueryInterface adds a reference, which would otherwise keep the manager
            // alive beyond this test.
            m_pkManager->Release();
        }
        else
        {
            EXPECT_EQ(result, E_NOINTERFACE);
            EXPECT_EQ(object, nullptr);
        }
    }
    // A missing out pointer is an error of its own, reported even though the interface asked for
    // is one the manager offers.
    EXPECT_EQ(m_pkManager->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(StateManagerTest, OneInstanceLivesWhileHeldAndAnotherCacheGetsItsOwn)
{
    // The same cache gets the same manager back, while a null cache gets none.
    EXPECT_EQ(NiD3DXEffectStateManager::Instance(m_kServices->GetRenderState(), m_kDevice.get()), m_pkManager);
    EXPECT_EQ(NiD3DXEffectStateManager::Existing(), m_pkManager);
    EXPECT_EQ(NiD3DXEffectStateManager::Instance(nullptr, m_kDevice.get()), nullptr);

    // A second renderer's cache: a new manager for it; the first keeps working for its holders.
    CountingDevice otherDevice;
    RendererServicesStandIn other(&otherDevice, m_kServices->GetDeviceCaps());
    NiD3DXEffectStateManager* second = NiD3DXEffectStateManager::Instance(other.GetRenderState(), &otherDevice);
    ASSERT_NE(second, m_pkManager);
    second->AddRef();
    EXPECT_EQ(NiD3DXEffectStateManager::Existing(), second);
    // The write goes through the replaced manager. It must show up in the cache that manager was
    // made for, and the other renderer's device must see no render state at all.
    m_pkManager->SetRenderState(D3DRS_ZENABLE, 0);
    EXPECT_EQ(Cache()->ReadRenderState(D3DRS_ZENABLE), 0u);
    EXPECT_EQ(otherDevice.Of("RS").size(), 0u);

    // The old one's last release does not forget the current one; the current one's does.
    m_pkManager->Release();
    // The reference is gone, so the member is cleared to stop TearDown from releasing it a second
    // time.
    m_pkManager = nullptr;
    EXPECT_EQ(NiD3DXEffectStateManager::Existing(), second);
    // AddRef returns the count including the new reference, so AddRef followed by Release reads
    // the count without changing it. With 3 references it gives 4; after the manager has dropped
    // its own, the same probe gives 3, which is deviceRefs - 1.
    const ULONG deviceRefs = otherDevice.AddRef();
    otherDevice.Release();
    // Zero means that this was the last reference and the manager has been destroyed. As it was
    // also the current one, Existing() must not go on returning it.
    EXPECT_EQ(second->Release(), 0u);
    EXPECT_EQ(NiD3DXEffectStateManager::Existing(), nullptr);
    // The manager's device reference went with it.
    EXPECT_EQ(otherDevice.AddRef(), deviceRefs - 1);
    otherDevice.Release();
}

TEST_F(StateManagerTest, RenderStageAndSamplerStatesGoThroughTheCache)
{
    m_pkManager->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_pkManager->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_pkManager->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    m_pkManager->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    // D3DSAMP_MAGFILTER is 5: the cache keeps it as its entry 4.
    m_pkManager->SetSamplerState(2, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    m_pkManager->SetSamplerState(2, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    // No such sampler state, sampler or stage: nothing reaches the device.
    m_pkManager->SetSamplerState(2, static_cast<D3DSAMPLERSTATETYPE>(0), 7);
    // Sampler 300 and stage 40 lie beyond what the cache keeps. They have to be refused before
    // they are used as an index into its records.
    m_pkManager->SetSamplerState(300, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    m_pkManager->SetTextureStageState(40, D3DTSS_COLOROP, D3DTOP_ADD);

    // Nine calls were made: three valid states set twice each and three invalid ones. The repeats
    // and the invalid calls are dropped, which leaves three on the device, in the order they were
    // first made.
    EXPECT_EQ(Sent(), (std::vector<Call>{RS(D3DRS_CULLMODE, D3DCULL_NONE), TSS(1, D3DTSS_COLOROP, D3DTOP_ADD),
                                         SS(2, D3DSAMP_MAGFILTER, D3DTEXF_POINT)}));
    EXPECT_EQ(Cache()->ReadRenderState(D3DRS_CULLMODE), static_cast<std::uint32_t>(D3DCULL_NONE));
    // The manager takes Direct3D's sampler state numbers, which start at 1, while the cache is
    // read with numbers that start at 0, hence the - 1 here.
    EXPECT_EQ(Cache()->ReadSamplerState(2, D3DSAMP_MAGFILTER - 1), static_cast<std::uint32_t>(D3DTEXF_POINT));
    // Effects never save: a pass's state stays until the engine writes its own.
    EXPECT_NE(Cache()->ReadSavedRenderState(D3DRS_CULLMODE), static_cast<std::uint32_t>(D3DCULL_NONE));
    EXPECT_NE(Cache()->ReadSavedSamplerState(2, D3DSAMP_MAGFILTER - 1), static_cast<std::uint32_t>(D3DTEXF_POINT));

    // A value the engine already sent is not sent again for the effect.
    Cache()->WriteRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // Empties the record after the engine's own write, so that anything found below can come only
    // from the effect's write.
    Sent();
    m_pkManager->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(StateManagerTest, TexturesRecordTheHighestPixelStage)
{
    // The cache and the recording device only pass the pointer on.
    auto* texture = reinterpret_cast<IDirect3DBaseTexture9*>(0x400);
    // No stage has been set yet. The value is -1 and not 0, because 0 would mean that stage 0
    // holds a texture.
    EXPECT_EQ(m_pkManager->GetHighestTextureStage(), -1);
    // Stage 1 is set before stage 0 on purpose of the check below: the result must stay 1, the
    // highest stage, and not become 0, the latest one.
    m_pkManager->SetTexture(1, texture);
    m_pkManager->SetTexture(0, texture);
    EXPECT_EQ(m_pkManager->GetHighestTextureStage(), 1);
    // A vertex-texture sampler is not a pixel stage above the effect's.
    m_pkManager->SetTexture(D3DVERTEXTEXTURESAMPLER0, texture);
    // The vertex-texture samplers are numbered from 257. Counted as a stage, one would raise the
    // highest stage far above 1, and the stages the effect left unused would no longer be
    // recognized as such.
    EXPECT_EQ(m_pkManager->GetHighestTextureStage(), 1);
    EXPECT_EQ(Cache()->BoundTexture(1), texture);
    EXPECT_EQ(Sent(), (std::vector<Call>{Texture(1, TagOf(texture)), Texture(0, TagOf(texture))}));
    m_pkManager->ResetHighestTextureStage();
    EXPECT_EQ(m_pkManager->GetHighestTextureStage(), -1);
}

TEST_F(StateManagerTest, ShadersAndFormatsGoThroughTheCache)
{
    CountedShaderObject<IDirect3DVertexShader9> vertexShader;
    CountedShaderObject<IDirect3DPixelShader9> pixelShader;
    // Gives stage 2 settings that differ from what a vertex shader needs: coordinate set 0 in
    // place of 2, and a transform of two components. Without them the cache would have no change
    // to send and the reset could not be seen on the device.
    Cache()->WriteStageState(2, D3DTSS_TEXCOORDINDEX, 0);
    Cache()->WriteStageState(2, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    Sent();

    // A null vertex shader touches no stage.
    m_pkManager->SetVertexShader(nullptr);
    // Nothing is sent, so stage 2 keeps its old settings until a real shader is bound.
    EXPECT_TRUE(Sent().empty());
    m_pkManager->SetVertexShader(&vertexShader);
    m_pkManager->SetPixelShader(&pixelShader);
    EXPECT_EQ(Cache()->BoundVertexShader(), &vertexShader);
    EXPECT_EQ(Cache()->BoundPixelShader(), &pixelShader);
    // Every stage below the stage limit (4 here) reads its own coordinates, untransformed.
    for (std::uint32_t stage = 0; stage < 4; ++stage)
    {
        EXPECT_EQ(Cache()->ReadStageState(stage, D3DTSS_TEXCOORDINDEX), stage);
        EXPECT_EQ(Cache()->ReadStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS), 0u);
    }
    const std::vector<Call> sent = Sent();
    // The search looks for single calls and does not compare the whole list, which also holds the
    // shader bindings and may hold writes for other stages.
    EXPECT_NE(std::find(sent.begin(), sent.end(), TSS(2, D3DTSS_TEXCOORDINDEX, 2)), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), TSS(2, D3DTSS_TEXTURETRANSFORMFLAGS, 0)), sent.end());
    // Stage 4 is the first one at the limit and must be left alone. Had the reset run one stage
    // too far, it would read 4 and differ from stage 5, which was not touched either.
    EXPECT_EQ(Cache()->ReadStageState(4, D3DTSS_TEXCOORDINDEX), Cache()->ReadStageState(5, D3DTSS_TEXCOORDINDEX));

    m_pkManager->SetFVF(D3DFVF_XYZ);
    m_pkManager->SetFVF(D3DFVF_XYZ);
    EXPECT_EQ(Cache()->BoundFVF(), static_cast<DWORD>(D3DFVF_XYZ));
    // The format was set twice, but the second call is a repeat that the cache drops, so the
    // device sees one.
    EXPECT_EQ(m_kDevice->Of("FVF").size(), 1u);
}

TEST_F(StateManagerTest, ConstantsWaitInTheConstantManagerUntilCommit)
{
    NiD3DShaderConstantManager* constants = Cache()->GetShaderConstantManager();
    ASSERT_NE(constants, nullptr);
    const float floats[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const int integers[4] = {3, 0, 1, 0};
    const BOOL bools[2] = {TRUE, FALSE};
    EXPECT_EQ(m_pkManager->SetVertexShaderConstantF(4, floats, 2), S_OK);
    EXPECT_EQ(m_pkManager->SetPixelShaderConstantF(1, floats, 1), S_OK);
    EXPECT_EQ(m_pkManager->SetVertexShaderConstantI(2, integers, 1), S_OK);
    EXPECT_EQ(m_pkManager->SetPixelShaderConstantI(0, integers, 1), S_OK);
    EXPECT_EQ(m_pkManager->SetVertexShaderConstantB(5, bools, 2), S_OK);
    EXPECT_EQ(m_pkManager->SetPixelShaderConstantB(3, bools, 1), S_OK);
    // All six writes were accepted, yet the device has seen none of them; they wait in the
    // constant manager.
    EXPECT_TRUE(Sent().empty());

    float second[4];
    // Eight floats from register 4 on fill two registers: register 4 holds 1 to 4, register 5
    // holds 5 to 8. The banks are read as raw register contents, so the floats are copied out by
    // their bytes and not converted.
    std::memcpy(second, constants->ReadRegister(NiD3DShaderConstantManager::VERTEX_FLOAT, 5), sizeof(second));
    EXPECT_EQ(second[0], 5.0f);
    EXPECT_EQ(second[3], 8.0f);
    EXPECT_EQ(static_cast<int>(constants->ReadRegister(NiD3DShaderConstantManager::VERTEX_INTEGER, 2)[0]), 3);
    EXPECT_EQ(constants->ReadRegister(NiD3DShaderConstantManager::VERTEX_BOOL, 5)[0], 1u);
    EXPECT_EQ(constants->ReadRegister(NiD3DShaderConstantManager::PIXEL_BOOL, 3)[0], 1u);

    // Past a bank's end (or without data) the write is refused and nothing changes.
    const std::uint32_t count = constants->GetRegisterCount(NiD3DShaderConstantManager::PIXEL_FLOAT);
    // The start is the last valid register, but two registers are asked for, so the write would
    // end one past the bank.
    EXPECT_EQ(m_pkManager->SetPixelShaderConstantF(count - 1, floats, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_pkManager->SetVertexShaderConstantB(0, nullptr, 1), D3DERR_INVALIDCALL);
    // The start plus 2 wraps round to 1 in 32 bits. A check that only compared this sum with the
    // size of the bank would let the write through, so the start must be judged as well.
    EXPECT_EQ(m_pkManager->SetPixelShaderConstantI(0xFFFFFFFFu, integers, 2), D3DERR_INVALIDCALL);

    constants->Commit();
    // Registers 4 and 5 lie next to each other and go out as one call with a count of 2.
    EXPECT_EQ(m_kDevice->Of("VSF"), (std::vector<Call>{{"VSF", 4, 2, 0}}));
    // The array holds two values, but the write above asked for one register, and one is what is
    // sent.
    EXPECT_EQ(m_kDevice->Of("PSB"), (std::vector<Call>{{"PSB", 3, 1, 0}}));
}

TEST_F(StateManagerTest, TransformsMaterialsAndLightsGoStraightToTheDeviceAndNPatchesStayOff)
{
    D3DMATRIX matrix{};
    matrix.m[0][0] = 2.0f;
    D3DMATERIAL9 material{};
    material.Power = 9.0f;
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    EXPECT_EQ(m_pkManager->SetTransform(D3DTS_VIEW, &matrix), D3D_OK);
    EXPECT_EQ(m_pkManager->SetMaterial(&material), D3D_OK);
    EXPECT_EQ(m_pkManager->SetLight(3, &light), D3D_OK);
    EXPECT_EQ(m_pkManager->LightEnable(3, TRUE), D3D_OK);
    EXPECT_EQ(m_pkManager->SetNPatchMode(0.0f), D3D_OK);
    // A mode of 0 turns N-patches off, which is how they already are, so it succeeds without a
    // device call. Any other value would turn them on and is refused; neither call appears in the
    // list below.
    EXPECT_EQ(m_pkManager->SetNPatchMode(4.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(Sent(), (std::vector<Call>{{"Transform", D3DTS_VIEW, 0, 0},
                                         {"Material", 0, 0, 0},
                                         {"Light", 3, D3DLIGHT_POINT, 0},
                                         {"LightEnable", 3, 1, 0}}));
    EXPECT_EQ(m_kDevice->m_kLastMaterial.Power, 9.0f);
}

// A real effect on the layer's device: every state its pass sets lands in the cache.
class EffectStateRoutingTest : public NSBLayerTest
{
};

TEST_F(EffectStateRoutingTest, APassSetsItsStatesThroughTheCache)
{
    // The pass sets two render states directly. The filter and the address mode belong to the
    // sampler and take effect because the pixel shader samples through it.
    const char* const source = R"(
texture Base;
sampler2D BaseSampler = sampler_state { Texture = <Base>; MagFilter = Point; AddressU = Clamp; };
float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(BaseSampler, uv); }
float4 VS(float4 p : POSITION) : POSITION { return p; }
technique T
{
    pass P0
    {
        ZEnable = false;
        CullMode = None;
        VertexShader = compile vs_2_0 VS();
        PixelShader = compile ps_2_0 PS();
    }
}
)";
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    ASSERT_EQ(D3DXCreateEffect(m_pkDevice, source, static_cast<UINT>(std::strlen(source)), nullptr, nullptr, 0, nullptr,
                               &effect, &errors),
              D3D_OK);
    NiD3DRenderState* cache = m_kServices->GetRenderState();
    NiD3DXEffectStateManager* manager = NiD3DXEffectStateManager::Instance(cache, m_pkDevice);
    // Instance gives no reference to its caller; the effect takes one of its own here. From now on
    // that reference alone keeps the manager alive.
    ASSERT_EQ(effect->SetStateManager(manager), D3D_OK);
    EXPECT_EQ(NiD3DXEffectStateManager::Existing(), manager);

    UINT passes = 0;
    // With these flags the effect does not restore earlier state at End, a step the cache is not
    // meant to see from effects.
    ASSERT_EQ(
        effect->Begin(&passes, D3DXFX_DONOTSAVESTATE | D3DXFX_DONOTSAVESHADERSTATE | D3DXFX_DONOTSAVESAMPLERSTATE),
        D3D_OK);
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    EXPECT_EQ(cache->ReadRenderState(D3DRS_ZENABLE), 0u);
    EXPECT_EQ(cache->ReadRenderState(D3DRS_CULLMODE), static_cast<std::uint32_t>(D3DCULL_NONE));
    // Sampler 0 is the register given to the one sampler the shader uses. Less one, the
    // magnification filter is entry 4 of the cache and the address mode entry 0.
    EXPECT_EQ(cache->ReadSamplerState(0, D3DSAMP_MAGFILTER - 1), static_cast<std::uint32_t>(D3DTEXF_POINT));
    EXPECT_EQ(cache->ReadSamplerState(0, D3DSAMP_ADDRESSU - 1), static_cast<std::uint32_t>(D3DTADDRESS_CLAMP));
    EXPECT_NE(cache->BoundVertexShader(), nullptr);
    EXPECT_NE(cache->BoundPixelShader(), nullptr);
    // Base was never given a texture, and stage 0 is recorded all the same: the stage counts once
    // the effect sets it, even to null.
    EXPECT_EQ(manager->GetHighestTextureStage(), 0);
    effect->EndPass();
    effect->End();

    // The effect's reference is the only one: letting go of the manager destroys it.
    effect->SetStateManager(nullptr);
    EXPECT_EQ(NiD3DXEffectStateManager::Existing(), nullptr);
    effect->Release();
    // Nothing unbinds the shaders at the end of the pass, so the cache still names them after the
    // effect that owned them is released. They are taken out of its record here.
    cache->ForgetVertexShader(cache->BoundVertexShader());
    cache->ForgetPixelShader(cache->BoundPixelShader());
}
} // namespace
