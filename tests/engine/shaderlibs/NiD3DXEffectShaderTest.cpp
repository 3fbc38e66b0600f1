// Techniques and the effect shader: which technique a request gets, validation in the vertex
// processing mode a technique needs, the bone-palette layout, the passes drawn, the stages left
// without a texture and the declaration built from the passes' inputs.
#include "EffectShaderFixture.h"

#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/renderer/NiD3DRenderState.h"
#include "engine/renderer/shaders/NiD3DPass.h"
#include "engine/renderer/shaders/NiD3DShaderDeclaration.h"
#include "engine/shaderlibs/NiD3DXEffectParameter.h"
#include "engine/shaderlibs/NiD3DXEffectStateManager.h"
#include "engine/shaderlibs/NiD3DXEffectTechnique.h"

#include "LayerDevice.h"
#include "RendererServicesStandIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// "Set" in implementations 0 and 2; a three-pass and a two-pass technique; the two-pass one's
// second pass also reads the normal.
const char* const kImplementationsEffect = R"(
row_major float4x4 WVP : WorldViewProjection;
struct Out { float4 pos : POSITION; float2 uv : TEXCOORD0; };
Out VS(float4 pos : POSITION, float2 uv : TEXCOORD0)
{
    Out o; o.pos = mul(pos, WVP); o.uv = uv; return o;
}
Out VSNormal(float4 pos : POSITION, float2 uv : TEXCOORD0, float3 n : NORMAL)
{
    Out o; o.pos = mul(pos, WVP) + float4(n, 0); o.uv = uv; return o;
}
float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return float4(uv, 0, 1); }
technique SetHigh <string shadername = "Set"; int implementation = 0;>
{
    pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); }
}
technique SetLow <string shadername = "Set"; int implementation = 2;>
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
}
technique ThreePasses
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
    pass P1 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
    pass P2 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
}
technique TwoPasses
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
    pass P1 { VertexShader = compile vs_2_0 VSNormal(); PixelShader = compile ps_2_0 PS(); }
}
technique Required <bool softwarevprequired = true;>
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
}
technique Fallback <bool softwarevpfallback = true;>
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
}
)";

// A skinned technique of 20 bones per partition reading a 30-matrix "BoneMatrix3" array.
const char* const kSkinnedEffect = R"(
row_major float4x4 Bones[30] : BoneMatrix3;
float4 VS(float4 pos : POSITION, float4 index : BLENDINDICES) : POSITION
{
    return mul(pos, Bones[(int)index.x]);
}
float4 PS() : COLOR0 { return float4(1, 1, 1, 1); }
technique Skinned <int bonesperpartition = 20;>
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
}
)";

// Textures on stages 0 and 1 of its pass.
const char* const kTwoTextureEffect = R"(
texture First;
texture Second;
sampler2D SamplerFirst = sampler_state { Texture = <First>; };
sampler2D SamplerSecond = sampler_state { Texture = <Second>; };
float4 VS(float4 pos : POSITION) : POSITION { return pos; }
float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(SamplerFirst, uv) * tex2D(SamplerSecond, uv); }
technique Textured
{
    pass P0
    {
        Texture[0] = <First>;
        Texture[1] = <Second>;
        VertexShader = compile vs_2_0 VS();
        PixelShader = compile ps_2_0 PS();
    }
}
)";

// Reduces the recorded calls to the begin and end calls, in their original order. The prefix test
// takes both "Begin 7" and "BeginPass 0", while the end calls are compared whole. Parameter writes
// and other calls are dropped, so a test can compare the exact sequence of passes.
std::vector<std::string> PassCalls(const CountingEffect& effect)
{
    std::vector<std::string> calls;
    for (const std::string& call : effect.m_kCalls)
    {
        if (call.rfind("Begin", 0) == 0 || call == "EndPass" || call == "End")
        {
            calls.push_back(call);
        }
    }
    return calls;
}
} // namespace

TEST_F(EffectShaderTest, ATechniqueSetAnswersItsImplementationsAndTheBestShaderForTheRest)
{
    CountingEffect* counting = nullptr;
    NiD3DXEffectFile* file = AdoptText("sets.fx", kImplementationsEffect, counting);
    ASSERT_NE(file, nullptr);
    NiD3DXEffectTechniqueSet* set = file->TechniqueSetFor("Set");
    ASSERT_NE(set, nullptr);
    // The slots run up to the highest implementation number: 0 and 2 are used, so there are three
    // slots and slot 1 is empty.
    ASSERT_EQ(set->GetSlotCount(), 3u);

    NiD3DXEffectShader* second = set->ShaderFor(m_kServices.get(), 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetImplementation(), 2u);
    EXPECT_STREQ(second->GetName(), "Set");
    EXPECT_EQ(second->GetTechnique(), set->TechniqueAt(2));

    // An empty slot and an index past the end both give the best shader, tagged -1, which stays
    // the same object.
    NiD3DXEffectShader* best = set->ShaderFor(m_kServices.get(), 1);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->GetTechnique(), set->TechniqueAt(0));
    // 0xFFFFFFFF is -1 in an unsigned 32-bit value and marks a shader handed out as the best one,
    // not as an exact match. The implementation of the technique behind it is still available
    // separately, here 0 for SetHigh.
    EXPECT_EQ(best->GetImplementation(), 0xFFFFFFFFu);
    EXPECT_EQ(best->GetEffectImplementation(), 0u);
    EXPECT_EQ(set->ShaderFor(m_kServices.get(), 5), best);

    // A technique that does not validate gives nothing for its own index; no other is tried.
    NiD3DXEffectTechniqueSet* three = file->TechniqueSetFor("ThreePasses");
    ASSERT_NE(three, nullptr);
    counting->m_kValidate = [](D3DXHANDLE) { return E_FAIL; };
    // No shader has been asked of TwoPasses before in this test, so the request has to validate
    // the technique and meets the forced failure. The shaders of "Set" were made earlier and are
    // not touched by it.
    EXPECT_EQ(file->TechniqueSetFor("TwoPasses")->ShaderFor(m_kServices.get(), 0), nullptr);
    // Through the file: the same answers by shader name.
    counting->m_kValidate = nullptr;
    // The comparison is by pointer: asking through the file gives the shader object already made
    // for slot 2, not a second one for the same technique.
    EXPECT_EQ(file->ShaderFor(m_kServices.get(), "Set", 2), second);
    EXPECT_EQ(file->ShaderFor(m_kServices.get(), "Unknown", 0), nullptr);
}

TEST_F(EffectShaderTest, SoftwareVertexProcessingIsRequiredOrTriedAsAFallback)
{
    CountingEffect* counting = nullptr;
    NiD3DXEffectFile* file = AdoptText("modes.fx", kImplementationsEffect, counting);
    ASSERT_NE(file, nullptr);
    // Hardware device: a technique that needs software processing cannot be drawn.
    EXPECT_EQ(file->TechniqueFor("Required", 0)->MakeShader(m_kServices.get()), nullptr);

    // Mixed device: the fallback technique fails in hardware, validates in software, and the
    // device is back in hardware mode afterwards.
    std::string reason;
    // A mixed device can change between hardware and software vertex processing while it runs,
    // which the fallback needs in order to try both.
    IDirect3DDevice9* mixed = CreateLayerDevice(reason, D3DCREATE_MIXED_VERTEXPROCESSING);
    ASSERT_NE(mixed, nullptr) << reason;
    {
        // The inner block ends the life of these services before the device they were built on is
        // released below.
        RendererServicesStandIn services(mixed, LayerDeviceCaps(), D3DCREATE_MIXED_VERTEXPROCESSING);
        NiD3DXEffectFactory::UseRenderer(&services);
        NiD3DXEffectFile* mixedFile = AdoptText("mixed.fx", kImplementationsEffect, counting);
        ASSERT_NE(mixedFile, nullptr);
        // (AdoptText made the effect on the fixture's device; this one validates on the mixed.)
        std::vector<BOOL> modes;
        // Notes the device's mode at the time of each validation and accepts only software mode.
        // The recorded list therefore shows how many attempts were made, in which mode, and in
        // what order.
        counting->m_kValidate = [&](D3DXHANDLE)
        {
            modes.push_back(mixed->GetSoftwareVertexProcessing());
            return modes.back() ? D3D_OK : E_FAIL;
        };
        NiD3DXEffectShader* shader = mixedFile->TechniqueFor("Fallback", 0)->MakeShader(&services);
        ASSERT_NE(shader, nullptr);
        EXPECT_TRUE(shader->UsesSoftwareVertexProcessing());
        // The hardware attempt comes first and fails, then the software attempt succeeds. A
        // technique that validated in hardware at once would leave a single FALSE here.
        EXPECT_EQ(modes, (std::vector<BOOL>{FALSE, TRUE}));
        // The mode is checked both on the device and in the render-state cache. If the two
        // disagreed, the cache could drop a later change of mode as a repeat and the device would
        // draw in the wrong one.
        EXPECT_FALSE(mixed->GetSoftwareVertexProcessing());
        EXPECT_FALSE(services.GetRenderState()->UsesSoftwareProcessing());

        // A required technique on a mixed device in hardware mode validates in software.
        modes.clear();
        NiD3DXEffectShader* required = mixedFile->TechniqueFor("Required", 0)->MakeShader(&services);
        ASSERT_NE(required, nullptr);
        EXPECT_TRUE(required->UsesSoftwareVertexProcessing());
        // One entry, and it is TRUE: a technique that requires software processing is not tried in
        // hardware first.
        EXPECT_EQ(modes, (std::vector<BOOL>{TRUE}));
        EXPECT_FALSE(mixed->GetSoftwareVertexProcessing());
        // Points the factory back at the fixture's renderer while the local services still exist,
        // so that it is not left with an object that is about to be destroyed.
        NiD3DXEffectFactory::UseRenderer(m_kServices.get());
    }
    mixed->Release();
}

TEST_F(EffectShaderTest, BeginsWithoutSavingStateAndStopsAfterThePassLimit)
{
    CountingEffect* counting = nullptr;
    NiD3DXEffectFile* file = AdoptText("passes.fx", kImplementationsEffect, counting);
    ASSERT_NE(file, nullptr);
    NiD3DXEffectShader* shader = file->TechniqueFor("ThreePasses", 0)->MakeShader(m_kServices.get());
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->Initialize(m_kServices.get()));
    EXPECT_EQ(shader->GetPassLimit(), NiD3DXEffectShader::kNoPassLimit);

    // Making and initializing the shader may have recorded calls of its own, so the list is
    // emptied to hold this one run.
    counting->m_kCalls.clear();
    RunPipeline(*shader);
    // The 7 is the sum of D3DXFX_DONOTSAVESTATE (1), D3DXFX_DONOTSAVESHADERSTATE (2) and
    // D3DXFX_DONOTSAVESAMPLERSTATE (4). With all three set, the effect neither saves the device's
    // state at Begin nor puts it back at End.
    EXPECT_EQ(PassCalls(*counting), (std::vector<std::string>{"Begin 7", "BeginPass 0", "EndPass", "BeginPass 1",
                                                              "EndPass", "BeginPass 2", "EndPass", "End"}));

    // The limit is the highest pass drawn; a limit past the passes is the pass count.
    shader->StoreEffectValue(1);
    // The effect value is the pass limit under another name. It is an index and not a count: a
    // value of 1 draws passes 0 and 1, so two passes appear below.
    EXPECT_EQ(shader->EffectValue(), 1u);
    counting->m_kCalls.clear();
    RunPipeline(*shader);
    EXPECT_EQ(PassCalls(*counting),
              (std::vector<std::string>{"Begin 7", "BeginPass 0", "EndPass", "BeginPass 1", "EndPass", "End"}));
    shader->SetPassLimit(9);
    // The value 9 is cut down to 3, the number of passes. As the highest index is 2, a limit of 3
    // holds no pass back.
    EXPECT_EQ(shader->GetPassLimit(), 3u);
    EXPECT_TRUE(shader->AllPassesHaveVertexShaders());
    EXPECT_TRUE(shader->AnyPassHasPixelShader());
}

TEST_F(EffectShaderTest, BonesPerPartitionChooseThePaletteOfTheBoneMatrixParameter)
{
    CountingEffect* counting = nullptr;
    NiD3DXEffectFile* file = AdoptText("skinned.fx", kSkinnedEffect, counting);
    ASSERT_NE(file, nullptr);
    NiD3DXEffectParameter* bones = file->ParameterNamed("Bones");
    ASSERT_NE(bones, nullptr);
    EXPECT_EQ(bones->GetMappingId(), 33u);
    // The array size comes from the declaration Bones[30] in the effect. It is independent of the
    // 20 bones per partition that the technique's annotation gives.
    EXPECT_EQ(bones->GetArrayCount(), 30u);

    NiD3DXEffectShader* shader = file->TechniqueFor("Skinned", 0)->MakeShader(m_kServices.get());
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->GetBonePaletteKind(), 3u);
    EXPECT_TRUE(shader->IncludesRoot());
    ASSERT_TRUE(shader->Initialize(m_kServices.get()));

    // A partition of 40 bones against a parameter of 30: the palette is asked for once, in the
    // shader's layout, and only 30 matrices go into the effect.
    NiPointer<NiSkinInstance> skin = new NiSkinInstance;
    NiSkinPartition::Partition partition;
    partition.m_usBoneCount = 40;
    partition.m_usBonesPerVertex = 2;
    partition.m_pusBones = std::make_unique<std::uint16_t[]>(40);
    for (std::uint16_t i = 0; i < 40; ++i)
    {
        // Fills the list in reverse, so that entry 0 names bone 39 and entry 39 names bone 0. A
        // bone's place in the partition thus differs from its number in the skin.
        partition.m_pusBones[i] = static_cast<std::uint16_t>(39 - i);
    }
    m_kServices->m_uiRegistersPerBone = 3;
    m_kServices->m_kPalette.assign(40 * 3 * 4, 0.5f);
    m_kServices->m_kPipeline.clear();
    counting->m_kCalls.clear();
    RunPipeline(*shader, nullptr, skin, &partition);
    // The count must be exactly one, so a palette fetched a second time within the same run fails
    // the test, as does one asked for with other arguments.
    EXPECT_EQ(std::count(m_kServices->m_kPipeline.begin(), m_kServices->m_kPipeline.end(), "palette 1 3 1"), 1);
    // The number recorded is that of the matrices written. It is the smaller of the partition's 40
    // and the parameter's 30; writing 40 would run past the end of the effect's array.
    EXPECT_NE(std::find(counting->m_kCalls.begin(), counting->m_kCalls.end(), "SetMatrixTransposeArray 30"),
              counting->m_kCalls.end());
    // The buffer that the matrices pass through belongs to the class and is shared by its
    // parameters, so it outlives this shader. It grew to the 30 matrices used, and it has to be
    // freed by an explicit call, after which the size reads 0 again.
    EXPECT_EQ(NiD3DXEffectParameter::BoneMatrixBufferSize(), 30u);
    // The text after << is evaluated only when the check fails, which means there is at least one
    // message, so front() is not called on an empty list.
    EXPECT_TRUE(shader->Messages().empty()) << shader->Messages().front();
    NiD3DXEffectParameter::FreeBoneMatrixBuffer();
    EXPECT_EQ(NiD3DXEffectParameter::BoneMatrixBufferSize(), 0u);
}

TEST_F(EffectShaderTest, StagesAboveTheEffectsTexturesAreLeftEmpty)
{
    CountingEffect* counting = nullptr;
    NiD3DXEffectFile* file = AdoptText("stages.fx", kTwoTextureEffect, counting);
    ASSERT_NE(file, nullptr);
    NiD3DXEffectShader* shader = file->TechniqueFor("Textured", 0)->MakeShader(m_kServices.get());
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->Initialize(m_kServices.get()));
    // The limits a renderer takes from the caps.
    const std::uint32_t stages = NiD3DPass::StageLimit();
    const std::uint32_t samplers = NiD3DPass::SamplerLimit();
    NiD3DPass::StoreStageLimit(8);
    NiD3DPass::StoreSamplerLimit(16);

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_pkDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    ID3DXEffect* effect = shader->GetEffect();
    ASSERT_NE(effect, nullptr);
    effect->SetTexture(effect->GetParameterByName(nullptr, "First"), texture);
    effect->SetTexture(effect->GetParameterByName(nullptr, "Second"), texture);
    // Something an earlier draw left on stages 2 and 3.
    NiD3DRenderState* cache = m_kServices->GetRenderState();
    // The textures are bound through the cache and not straight on the device. The cache drops
    // repeats, so if it believed stages 2 and 3 were already empty, the call that empties them
    // would not reach the device.
    cache->BindTexture(2, texture);
    cache->BindTexture(3, texture);

    const Transform world;
    const BoundSphere bound;
    shader->PreProcessPipeline(nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
    // FirstPass starts the run over the passes and returns how many there are to draw, here one.
    ASSERT_EQ(shader->FirstPass(), 1u);
    shader->SetupShaderPrograms(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
    // The pass sets stages 0 and 1, which makes 1 the highest stage recorded. Clearing has to
    // begin at the stage after it, 2, to leave the effect's own textures in place.
    EXPECT_EQ(NiD3DXEffectStateManager::Existing()->GetHighestTextureStage(), 1);
    for (DWORD stage = 0; stage < 4; ++stage)
    {
        IDirect3DBaseTexture9* bound = nullptr;
        m_pkDevice->GetTexture(stage, &bound);
        // Asks the device itself, not the cache: stages 0 and 1 must hold a texture, and stages 2
        // and 3 must hold none.
        EXPECT_EQ(bound != nullptr, stage < 2) << "stage " << stage;
        if (bound)
        {
            // GetTexture adds a reference to the texture it returns, which has to be given back
            // for each stage that had one.
            bound->Release();
        }
    }
    // Closes the run in the order a draw does: the pass ends, AdvancePass moves beyond it, and
    // FinishPipeline ends the effect.
    shader->PostRender(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
    shader->AdvancePass();
    shader->FinishPipeline(nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
    // The cache and the effect both still refer to the texture. They are cleared before the test
    // drops its own reference, so neither keeps a pointer to it.
    cache->BindTexture(0, nullptr);
    cache->BindTexture(1, nullptr);
    effect->SetTexture(effect->GetParameterByName(nullptr, "First"), nullptr);
    effect->SetTexture(effect->GetParameterByName(nullptr, "Second"), nullptr);
    texture->Release();
    NiD3DPass::StoreStageLimit(stages);
    NiD3DPass::StoreSamplerLimit(samplers);
}

TEST_F(EffectShaderTest, TheDeclarationHoldsEachInputOfThePassesOnce)
{
    CountingEffect* counting = nullptr;
    NiD3DXEffectFile* file = AdoptText("declaration.fx", kImplementationsEffect, counting);
    ASSERT_NE(file, nullptr);
    NiD3DXEffectShader* shader = file->TechniqueFor("TwoPasses", 0)->MakeShader(m_kServices.get());
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->Initialize(m_kServices.get()));
    NiD3DShaderDeclaration* declaration = shader->VertexDeclarationObject();
    ASSERT_NE(declaration, nullptr);
    EXPECT_EQ(declaration->GetStreamCount(), 1u);
    // The first pass reads position and texture coordinates, the second reads those two and the
    // normal. Five inputs come down to three entries, since a semantic already present is not
    // added again. The assertion also guards the loop below, which reads entries 0 to 2.
    ASSERT_EQ(declaration->GetEntriesPerStream(), 3u);
    std::vector<std::uint32_t> types;
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        types.push_back(declaration->GetEntry(0, i)->m_uiParameterType);
    }
    // The order follows the first appearance of each input: position and texture coordinates from
    // pass P0, then the normal, which first turns up in P1.
    EXPECT_EQ(types, (std::vector<std::uint32_t>{NiD3DShaderDeclaration::PARAMETER_POSITION,
                                                 NiD3DShaderDeclaration::PARAMETER_TEXCOORD0,
                                                 NiD3DShaderDeclaration::PARAMETER_NORMAL}));
}

TEST_F(EffectShaderTest, ADroppedEffectIsReloadedByTheNextDraw)
{
    NiD3DXEffectFile* file = nullptr;
    // The effect comes from a file on disk here and is not adopted from text, since the draw
    // further down has to compile it a second time.
    m_kFolder->Write("reload.fx", kImplementationsEffect);
    file = Obtain("reload.fx");
    ASSERT_NE(file, nullptr);
    // The static cast is unchecked. It relies on the shaders of an effect file being effect
    // shaders.
    NiD3DXEffectShader* shader = static_cast<NiD3DXEffectShader*>(file->ShaderFor(m_kServices.get(), "ThreePasses", 0));
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->Initialize(m_kServices.get()));
    ASSERT_NE(shader->GetEffect(), nullptr);

    // A device change drops every effect: handles and the shader's effect go.
    NiD3DXEffectFactory::DropAllEffects();
    // The file, its technique and the shader remain as objects, and the pointers to them stay
    // usable; only what belonged to the effect is gone. A technique handle is valid for the effect
    // it came from alone, so it has to be cleared together with it.
    EXPECT_EQ(file->GetEffect(), nullptr);
    EXPECT_EQ(shader->GetEffect(), nullptr);
    EXPECT_EQ(file->TechniqueFor("ThreePasses", 0)->GetHandle(), nullptr);
    EXPECT_FALSE(shader->HasBeenInitialized());

    // The next draw restores it and draws the three passes.
    const Transform world;
    const BoundSphere bound;
    // The return value 0 stands for success. The shader finds its effect missing, has it loaded
    // again and initializes itself, with no call to Initialize from outside.
    EXPECT_EQ(shader->PreProcessPipeline(nullptr, nullptr, nullptr, nullptr, nullptr, world, bound), 0u);
    EXPECT_NE(shader->GetEffect(), nullptr);
    EXPECT_TRUE(shader->HasBeenInitialized());
    // The effect compiled again has the engine's state manager too.
    ID3DXEffectStateManager* manager = nullptr;
    ASSERT_EQ(shader->GetEffect()->GetStateManager(&manager), D3D_OK);
    EXPECT_EQ(manager, NiD3DXEffectStateManager::Existing());
    if (manager)
    {
        // GetStateManager adds a reference for the caller. Keeping it would hold the process-wide
        // manager alive after the last effect has let go.
        manager->Release();
    }
    EXPECT_EQ(shader->FirstPass(), 3u);
    // AdvancePass returns 0 once no pass is left, and that ends the loop. A pass that failed on
    // the reloaded effect would be expected to leave a message, which the last check looks for.
    while (shader->AdvancePass() != 0)
    {
    }
    EXPECT_TRUE(shader->Messages().empty());
}

// Both shaders come from one file and share its one effect, so each notice arrives twice but must
// reach the effect once.
TEST_F(EffectShaderTest, DeviceLossAndResetReachTheEffectOncePerResetCount)
{
    CountingEffect* counting = nullptr;
    NiD3DXEffectFile* file = AdoptText("notices.fx", kImplementationsEffect, counting);
    ASSERT_NE(file, nullptr);
    NiD3DXEffectShader* first = file->TechniqueFor("ThreePasses", 0)->MakeShader(m_kServices.get());
    NiD3DXEffectShader* second = file->TechniqueFor("TwoPasses", 0)->MakeShader(m_kServices.get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(first->Initialize(m_kServices.get()));
    ASSERT_TRUE(second->Initialize(m_kServices.get()));
    for (std::uint32_t count : {1u, 2u})
    {
        // The reset count tells one device loss from the next. The second shader's notices carry a
        // count the effect has already dealt with and are dropped; in the second round the count
        // is new, so the first shader's notices pass again.
        m_kServices->m_uiResetCount = count;
        first->NoteDeviceLost();
        second->NoteDeviceLost();
        first->NoteDeviceReset();
        second->NoteDeviceReset();
    }
    // Two rounds with two shaders make four notices of each kind, and the effect receives two, one
    // for each reset count.
    EXPECT_EQ(counting->m_iLost, 2);
    EXPECT_EQ(counting->m_iReset, 2);
}
