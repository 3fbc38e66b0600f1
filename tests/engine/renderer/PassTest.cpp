// Passes: the pool, stage bookkeeping, the limits, and the states and programs a pass sets.
#include "ShaderCoreFixture.h"

#include "engine/main/math/BoundSphere.h"
#include "engine/main/math/Transform.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"

namespace
{
using PassTest = ShaderCoreTest;

// A constant map that records the calls the pass makes.
class RecordingConstantMap final : public NiD3DShaderConstantMap
{
public:
    // Notes the arguments and sets no constants. Returning 0 lets the pass go on as if the
    // constants had been set.
    std::uint32_t SetShaderConstants(NiD3DShaderProgram* program, NiGeometry*, NiSkinInstance*,
                                     NiSkinPartition::Partition*, GeometryBufferRecord* rendererData, NiPropertyState*,
                                     NiDynamicEffectState*, const Transform&, const BoundSphere&, std::uint32_t pass,
                                     bool shaderLevel) override
    {
        m_kPrograms.push_back(program);
        m_pkRendererData = rendererData;
        m_uiPass = pass;
        m_bShaderLevel = shaderLevel;
        return 0;
    }
    // One item per call, so a test can check the number of calls as well as the program; the
    // fields below keep the latest call only.
    std::vector<NiD3DShaderProgram*> m_kPrograms;
    GeometryBufferRecord* m_pkRendererData = nullptr;
    // The starting 99, like the starting true below, differs from the values expected in the
    // tests, so a call that never came cannot pass for a correct one.
    std::uint32_t m_uiPass = 99;
    bool m_bShaderLevel = true;
};

TEST_F(PassTest, PoolGrowsInDoublingBlocksAndReturnsEmptyPasses)
{
    // A pool of its own for this test.
    ClosePassPools();
    // Closing and opening resets the counts. Otherwise blocks made earlier would be included in
    // the totals below.
    OpenPassPools();
    std::vector<NiD3DPassPtr> passes;
    // Totals after blocks of 8, 16 and 32 passes: 8, then 8 + 16 = 24, then 24 + 32 = 56.
    const std::uint32_t madeAfter[] = {8, 24, 56};
    const std::size_t takenBefore[] = {0, 8, 24};
    for (int block = 0; block < 3; ++block)
    {
        // Takes one pass more than the earlier blocks held, which forces the next block. The
        // vector ends up with 1, 9 and then 25 passes.
        while (passes.size() <= takenBefore[block])
        {
            passes.push_back(NiD3DPass::TakePooledPass());
        }
        EXPECT_EQ(NiD3DPass::GetPool()->GetMadeCount(), madeAfter[block]);
        EXPECT_EQ(NiD3DPass::GetPool()->GetBlockCount(), static_cast<std::uint32_t>(block + 1));
    }
    EXPECT_TRUE(passes[0]->IsPooled());
    // The vector's pointer is the sole owner, so a taken pass carries no hidden reference from the
    // pool. The release further down depends on this.
    EXPECT_EQ(passes[0]->GetRefCount(), 1u);

    // Fill one pass with everything a shader gives it, and let it go.
    NiD3DPass* filled = passes.back();
    CountedShaderObject<IDirect3DPixelShader9> deviceShader;
    {
        // The inner scope ends the test's own hold on the program, which leaves the pass as its
        // last owner.
        NiPointer<NiD3DPixelShader> program = new NiD3DPixelShader;
        program->StoreDeviceShader(&deviceShader);
        filled->m_spPixelShader = program;
    }
    filled->m_spVertexConstantMap = new RecordingConstantMap;
    filled->StorePixelProgramFile("Water.psh");
    filled->StoreVertexEntryPoint("main");
    // An empty name is kept as null, so a reader needs one test for a missing target.
    filled->StoreVertexTarget("");
    EXPECT_EQ(filled->VertexTarget(), nullptr);
    RenderStateSet* states = RenderStateSet::Obtain();
    states->Store(D3DRS_ZENABLE, 0, true);
    filled->AdoptRenderStateSet(states);
    filled->m_bSoftwareVP = true;
    filled->PutStage(0, NiD3DTextureStage::Obtain());
    // The object starts with one reference, and the program holds the second.
    EXPECT_EQ(deviceShader.m_uiRefs, 2u);
    passes.pop_back();
    EXPECT_EQ(deviceShader.m_uiRefs, 1u) << "the program went with the pass";
    // Of 56 passes made, 24 are still in the vector, so 32 are free: 57 - 24 - 1. The released
    // pass is counted among them.
    EXPECT_EQ(NiD3DPass::GetPool()->GetFreeCount(), 57u - passes.size() - 1);

    // Drain the pool until the released pass comes back.
    NiD3DPassPtr again;
    // The free count bounds the search, so the pool never has to grow a new block. Keeping the
    // passes that were taken in the vector stops the pool from handing the same one out again.
    while (again.Get() != filled && NiD3DPass::GetPool()->GetFreeCount() > 0)
    {
        again = NiD3DPass::TakePooledPass();
        passes.push_back(again);
    }
    ASSERT_EQ(again.Get(), filled);
    // From here on nothing given to the pass before may remain. A leftover would leak into
    // whatever shader takes the pass next.
    EXPECT_EQ(again->m_spPixelShader, nullptr);
    EXPECT_EQ(again->m_spVertexConstantMap, nullptr);
    EXPECT_EQ(again->PixelProgramFile(), nullptr);
    EXPECT_EQ(again->VertexEntryPoint(), nullptr);
    EXPECT_EQ(again->GetRenderStateSet(), nullptr);
    EXPECT_FALSE(again->m_bSoftwareVP);
    EXPECT_EQ(again->GetStage(0), nullptr);
    EXPECT_EQ(again->GetStageCount(), 0u);
    EXPECT_EQ(again->GetNextStageIndex(), 0u);

    // A pass made directly is deleted at its last reference.
    NiD3DPassPtr direct = new NiD3DPass;
    EXPECT_FALSE(direct->IsPooled());
    EXPECT_EQ(direct->GetStageSlotCount(), 4u);
}

TEST_F(PassTest, PutStageKeepsTheIndices)
{
    NiD3DPassPtr pass = NiD3DPass::TakePooledPass();
    NiPointer<StandInTexture> texture = new StandInTexture;
    NiD3DTextureStagePtr stages[3] = {NiD3DTextureStage::Obtain(), NiD3DTextureStage::Obtain(),
                                      NiD3DTextureStage::Obtain()};
    // The middle stage alone has a texture, so the texture count can be told apart from the stage
    // count.
    stages[1]->HoldTexture(texture);
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        // Putting a stage also tells it its index, as the next check shows; a result of 0 means
        // accepted.
        EXPECT_EQ(pass->PutStage(pass->GetNextStageIndex(), stages[i]), 0u);
        EXPECT_EQ(stages[i]->GetStage(), i);
    }
    EXPECT_EQ(pass->GetNextStageIndex(), 3u);
    EXPECT_EQ(pass->GetStageCount(), 3u);
    EXPECT_EQ(pass->GetTextureCount(), 1u);
    // A null stage empties the slot. As this was the highest one, the next free index falls back
    // from 3 to 2.
    EXPECT_EQ(pass->PutStage(2, nullptr), 0u);
    EXPECT_EQ(pass->GetNextStageIndex(), 2u);
    EXPECT_EQ(pass->GetStageCount(), 2u);
    EXPECT_EQ(pass->PutStage(2, stages[2]), 0u);
    // Emptying a lower slot leaves a hole: the next index remains 3, because it follows the
    // highest used slot rather than the number of stages.
    EXPECT_EQ(pass->PutStage(0, nullptr), 0u);
    EXPECT_EQ(pass->GetNextStageIndex(), 3u);
    // Replacing the textured stage counts its texture out.
    EXPECT_EQ(pass->PutStage(1, stages[0]), 0u);
    // The slot was already occupied, so the stage count stays at 2 while the texture count falls
    // from 1 to 0.
    EXPECT_EQ(pass->GetTextureCount(), 0u);
    EXPECT_EQ(pass->GetStageCount(), 2u);

    // The sampler limit refuses; between the stage and sampler limits the slots grow.
    EXPECT_EQ(pass->PutStage(16, stages[2]), 1u);
    EXPECT_EQ(pass->GetStageCount(), 2u);
    EXPECT_EQ(pass->PutStage(11, stages[2]), 0u);
    // Index 11 needs 12 slots. The slots between stay empty, so the slot count is no measure of
    // the stages in use.
    EXPECT_EQ(pass->GetStageSlotCount(), 12u);
    EXPECT_EQ(pass->GetStage(11), stages[2].Get());
}

TEST_F(PassTest, StagesFitTheDeviceLimits)
{
    // The limits belong to the class, not to one pass. Setting them here makes the sums below
    // independent of the device.
    NiD3DPass::StoreStageLimit(8);
    NiD3DPass::StoreTextureLimit(8);
    NiD3DPassPtr pass = new NiD3DPass;
    // The arguments are stages and textures to be added. Reaching a limit exactly is allowed: 0 +
    // 8 fits, 9 does not, even with no texture.
    EXPECT_TRUE(pass->StagesFit(8, 8));
    EXPECT_FALSE(pass->StagesFit(9, 0));
    NiPointer<StandInTexture> texture = new StandInTexture;
    for (std::uint32_t i = 0; i < 8; ++i)
    {
        NiD3DTextureStagePtr stage = NiD3DTextureStage::Obtain();
        stage->HoldTexture(texture);
        pass->PutStage(i, stage);
    }
    // With eight of each in place, one more makes 9 against a limit of 8, while adding nothing
    // still fits a full pass.
    EXPECT_FALSE(pass->StagesFit(1, 1));
    EXPECT_TRUE(pass->StagesFit(0, 0));
}

TEST_F(PassTest, VertexProgramPassesUseEachStagesOwnCoordinates)
{
    NiD3DPassPtr pass = NiD3DPass::TakePooledPass();
    CountedShaderObject<IDirect3DVertexShader9> deviceShader;
    NiPointer<NiD3DVertexShader> program = new NiD3DVertexShader;
    program->StoreDeviceShader(&deviceShader);
    pass->m_spVertexShader = program;
    // The pass owns the map; the raw pointer just lets the test read the record afterwards and
    // must not outlive that ownership.
    auto* map = new RecordingConstantMap;
    pass->m_spVertexConstantMap = map;
    NiD3DTextureStagePtr projected = NiD3DTextureStage::Obtain();
    projected->GetStageStates()->StoreStageState(D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED,
                                                 false);
    NiD3DTextureStagePtr flat = NiD3DTextureStage::Obtain();
    flat->GetStageStates()->StoreStageState(D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2, false);
    // Coordinate set 3 must not reach the device: with a vertex program, stage 0 is expected to
    // use set 0.
    flat->SetTexCoordWord(3, false);
    pass->PutStage(0, flat);
    pass->PutStage(1, projected);
    for (std::uint32_t stage = 0; stage < 4; ++stage)
    {
        // Values that differ from the expected ones are put in the cache first. A write that
        // matched the cache would be dropped, and no call would be there to compare.
        m_kServices->GetRenderState()->WriteStageState(stage, D3DTSS_TEXCOORDINDEX, 9);
        m_kServices->GetRenderState()->WriteStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT4);
    }
    GeometryBufferRecord record;
    // Discards the calls made by the setup above.
    Sent();
    EXPECT_EQ(pass->BindPrograms(nullptr, nullptr, nullptr, &record, nullptr, nullptr, Transform(), BoundSphere(), 2),
              0u);
    // Transform flags lose their count, since the vertex program supplies the coordinates: COUNT2
    // becomes 0, and COUNT3 with PROJECTED keeps PROJECTED alone. Stages 2 and 3 are reset as well
    // although the pass has no such stages.
    EXPECT_EQ(Sent(), (std::vector<Call>{
                          // No pixel program: none bound, which the cache already has.
                          {"VS", TagOf(&deviceShader), 0, 0},
                          TSS(0, D3DTSS_TEXCOORDINDEX, 0),
                          TSS(0, D3DTSS_TEXTURETRANSFORMFLAGS, 0),
                          TSS(1, D3DTSS_TEXCOORDINDEX, 1),
                          TSS(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_PROJECTED),
                          TSS(2, D3DTSS_TEXCOORDINDEX, 2),
                          TSS(2, D3DTSS_TEXTURETRANSFORMFLAGS, 0),
                          TSS(3, D3DTSS_TEXCOORDINDEX, 3),
                          TSS(3, D3DTSS_TEXTURETRANSFORMFLAGS, 0),
                      }));
    ASSERT_EQ(map->m_kPrograms.size(), 1u);
    EXPECT_EQ(map->m_kPrograms[0], program.Get());
    EXPECT_EQ(map->m_pkRendererData, &record);
    EXPECT_EQ(map->m_uiPass, 2u);
    EXPECT_FALSE(map->m_bShaderLevel);
    // The device shader is a local declared after the pass and so dies before it. The pass and the
    // render state must let go of it first, or they would be left with a dead object.
    pass->m_spVertexShader = nullptr;
    m_kServices->GetRenderState()->BindVertexShader(nullptr);
}

TEST_F(PassTest, FixedFunctionPassesBindTheDataFormat)
{
    NiD3DPassPtr pass = NiD3DPass::TakePooledPass();
    GeometryBufferRecord fvfData;
    fvfData.m_uiFVF = D3DFVF_XYZ | D3DFVF_TEX1;
    Sent();
    // The format comes from the geometry's buffer record here, as there is no partition and no
    // vertex program.
    pass->BindPrograms(nullptr, nullptr, nullptr, &fvfData, nullptr, nullptr, Transform(), BoundSphere(), 0);
    EXPECT_EQ(Sent(), (std::vector<Call>{{"FVF", D3DFVF_XYZ | D3DFVF_TEX1, 0, 0}}));

    // Without an FVF code the partition's declaration is bound.
    CountedDeclaration declaration;
    NiSkinPartition::Partition partition;
    auto* partitionData = new GeometryBufferRecord;
    partitionData->SetDeclaration(&declaration);
    // The partition's record is used in place of the geometry's, which is null in this call.
    partition.m_pkRendererData = partitionData;
    pass->BindPrograms(nullptr, nullptr, &partition, nullptr, nullptr, nullptr, Transform(), BoundSphere(), 0);
    EXPECT_EQ(Sent(), (std::vector<Call>{{"Decl", TagOf(&declaration), 0, 0}}));
    delete partitionData;
    // Cleared after the delete so that the partition is not destroyed with a dangling pointer.
    partition.m_pkRendererData = nullptr;
    // A single remaining reference shows that the deleted record gave back its hold on the
    // declaration.
    EXPECT_EQ(declaration.m_uiRefs, 1u);
}

TEST_F(PassTest, RenderingStateSendsStatesAndStagesAndRestores)
{
    NiD3DPassPtr pass = NiD3DPass::TakePooledPass();
    RenderStateSet* states = RenderStateSet::Obtain();
    // The last argument asks for the old value to be saved, which is what makes the restore at the
    // end possible.
    states->Store(D3DRS_ALPHABLENDENABLE, 1, true);
    pass->AdoptRenderStateSet(states);
    NiPointer<StandInTexture> texture = new StandInTexture;
    m_kServices->MapTexture(texture, FakeDeviceObject<IDirect3DBaseTexture9>(0x800), true);
    NiD3DTextureStagePtr stage = NiD3DTextureStage::Obtain();
    stage->HoldTexture(texture);
    stage->GetStageStates()->StoreStageState(D3DTSS_COLOROP, D3DTOP_MODULATE, false);
    pass->PutStage(0, stage);
    // Slot 2 is never reached: stage 1 is empty.
    NiD3DTextureStagePtr unreached = NiD3DTextureStage::Obtain();
    unreached->GetStageStates()->StoreStageState(D3DTSS_COLOROP, D3DTOP_ADD, false);
    pass->PutStage(2, unreached);
    // Sets the value that the restore has to bring back, and makes the write of 1 a real change
    // for the cache.
    m_kServices->GetRenderState()->WriteRenderState(D3DRS_ALPHABLENDENABLE, 0);
    // A flag left by earlier drawing; the pass must reset it although its own stage says nothing
    // about transforms.
    m_kServices->GetRenderState()->WriteStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    Sent();
    NiPointer<NiPropertyState> properties = new NiPropertyState;
    // The result is 1 with one reachable stage, although the pass holds two; the empty pass at the
    // end of the test gives 0.
    EXPECT_EQ(pass->ApplyRenderingState(nullptr, nullptr, nullptr, properties, nullptr, Transform(), BoundSphere(), 0),
              1u);
    const std::vector<Call> sent = Sent();
    const std::vector<Call> expectedStart = {RS(D3DRS_ALPHABLENDENABLE, 1), TSS(0, D3DTSS_COLOROP, D3DTOP_MODULATE),
                                             TSS(0, D3DTSS_TEXCOORDINDEX, 0), Texture(0, 0x800),
                                             TSS(0, D3DTSS_TEXTURETRANSFORMFLAGS, 0)};
    // Fatal on failure, because the next line copies the first five calls without checking the
    // length.
    ASSERT_GE(sent.size(), expectedStart.size());
    EXPECT_EQ(std::vector<Call>(sent.begin(), sent.begin() + 5), expectedStart);
    // Stages 1 to 3 are switched off; stage 2's own states are not sent.
    EXPECT_NE(std::find(sent.begin(), sent.end(), TSS(1, D3DTSS_COLOROP, D3DTOP_DISABLE)), sent.end());
    EXPECT_EQ(std::find(sent.begin(), sent.end(), TSS(2, D3DTSS_COLOROP, D3DTOP_ADD)), sent.end());
    // Just the saved render state is undone. The stage states stay as the pass left them, as the
    // single call below shows.
    EXPECT_EQ(pass->RestoreRenderingState(0), 0u);
    EXPECT_EQ(Sent(), std::vector<Call>{RS(D3DRS_ALPHABLENDENABLE, 0)});

    // A pass without stages or states needs none of the arguments, so null is accepted for each
    // pointer.
    NiD3DPassPtr empty = NiD3DPass::TakePooledPass();
    EXPECT_EQ(empty->ApplyRenderingState(nullptr, nullptr, nullptr, nullptr, nullptr, Transform(), BoundSphere(), 0),
              0u);
}

TEST_F(PassTest, StaticRendererBindingHoldsTheDevice)
{
    EXPECT_EQ(NiD3DPass::StaticRenderer(), m_kServices.get());
    // AddRef returns the new count, so subtracting 1 gives the count before the call; the Release
    // that follows undoes the probe.
    const ULONG held = m_kDevice->AddRef() - 1;
    m_kDevice->Release();
    // Unbinding must give back exactly one device reference, the one that the static binding held.
    // The count is read the same way again to show it.
    NiD3DPass::BindStaticRenderer(nullptr);
    EXPECT_EQ(NiD3DPass::StaticRenderer(), nullptr);
    EXPECT_EQ(m_kDevice->AddRef() - 1, held - 1);
    m_kDevice->Release();
}
} // namespace
