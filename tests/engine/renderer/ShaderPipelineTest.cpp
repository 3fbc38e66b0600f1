/*
 * Drives a shader through the order of pipeline calls used to draw one geometry and checks what
 * reaches the device. The fixture builds a shader of three passes, with one recording constant map
 * shared by the passes and another on the shader itself. Draw walks the passes, while the maps,
 * the counting declaration and the test services note each call. Tests call Initialize themselves
 * before drawing, because an uninitialised shader must draw nothing. Further tests cover stream
 * binding and the attribute cache that SetupGeometry leaves on a geometry.
 */
#include "EngineTestSupport.h"
#include "ShaderCoreFixture.h"

#include "engine/main/scene/NiArrayExtraData.h"
#include "engine/main/scene/NiValueExtraData.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiVBChip.h"
#include "engine/renderer/shaders/NiD3DShader.h"
#include "engine/renderer/shaders/NiSCMExtraData.h"

#include <string>
#include <vector>

namespace
{
// A declaration that only counts how often its device declaration is asked for.
class CountingDeclaration final : public NiD3DShaderDeclaration
{
public:
    bool DefineEntry(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                     std::uint32_t, std::uint32_t) override
    {
        return true;
    }
    bool DefineStandardEntry(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override
    {
        return true;
    }
    bool BlankEntry(std::uint32_t, std::uint32_t) override { return true; }
    bool BlankStream(std::uint32_t) override { return true; }
    std::uint32_t StrideOfStream(std::uint32_t) override { return 0; }
    NiVBChip* FillStream(NiGeometryData*, NiSkinInstance*, NiSkinPartition::Partition*, const NiD3DCustomVertexSource*,
                         std::uint32_t, NiVBChip* chip, std::uint32_t, void*) override
    {
        // Returns the chip it was given without filling it, so no vertex data is needed for a
        // draw.
        return chip;
    }
    bool DeclarationWithStreamCount(IDirect3DVertexDeclaration9*&, std::uint32_t&) override { return false; }
    IDirect3DVertexDeclaration9* BuildD3DDeclaration() override
    {
        ++m_iBuilt;
        // The returned declaration is a member, so it is valid only as long as this object lives.
        return &m_kDevice;
    }
    int m_iBuilt = 0;
    CountedDeclaration m_kDevice;
};

// A map that records the passes it is set in.
class PassRecordingMap final : public NiD3DShaderConstantMap
{
public:
    std::uint32_t SetShaderConstants(NiD3DShaderProgram*, NiGeometry*, NiSkinInstance*, NiSkinPartition::Partition*,
                                     GeometryBufferRecord*, NiPropertyState*, NiDynamicEffectState*, const Transform&,
                                     const BoundSphere&, std::uint32_t pass, bool shaderLevel) override
    {
        // Stores the pass number and the level, such as "0 pass" or "0 shader", so one comparison
        // checks order, count and origin.
        m_kSeen.push_back(std::to_string(pass) + (shaderLevel ? " shader" : " pass"));
        return 0;
    }
    std::vector<std::string> m_kSeen;
};

class PipelineTest : public ShaderCoreTest
{
protected:
    void SetUp() override
    {
        ShaderCoreTest::SetUp();
        m_spShader = new NiD3DShader;
        // Each pass gets its own vertex shader but the same map, which therefore collects the
        // calls of all three passes in order. No pixel shader is set.
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            NiD3DPassPtr pass = NiD3DPass::TakePooledPass();
            pass->m_spVertexShader = new NiD3DVertexShader;
            pass->m_spVertexConstantMap = m_spPassMap.Get();
            m_spShader->PutPass(i, pass);
        }
        // A separate map at shader level lets a test tell shader-wide calls from those made for a
        // pass.
        m_spShader->m_spVertexConstantMap = m_spShaderMap.Get();
        m_spShader->ReplaceVertexDeclaration(m_spDeclaration);
        m_spGeometry = new TestGeometry(NiPoint3(), 1);
    }
    void TearDown() override
    {
        // The shader and geometry are released before the base fixture is torn down, while what it
        // provides still exists.
        m_spShader = nullptr;
        m_spGeometry = nullptr;
        ShaderCoreTest::TearDown();
    }

    // The renderer's walk over one geometry, optionally skinned in one partition.
    std::uint32_t Draw(NiSkinPartition::Partition* partition)
    {
        NiD3DShader& shader = *m_spShader;
        const std::uint32_t early =
            shader.PreProcessPipeline(m_spGeometry, nullptr, nullptr, nullptr, nullptr, m_kWorld, m_kBound);
        // A nonzero result means the geometry cannot be drawn: the walk ends before any pass and
        // skips FinishPipeline.
        if (early != 0)
        {
            return early;
        }
        // FirstPass already selects a pass, hence the do loop, which advances only after the work
        // is done. A shader without passes goes straight to FinishPipeline.
        if (shader.FirstPass() != 0)
        {
            do
            {
                shader.ApplyPassState(m_spGeometry, nullptr, nullptr, nullptr, nullptr, m_kWorld, m_kBound);
                shader.SetupTransformations(m_spGeometry, nullptr, partition, nullptr, nullptr, nullptr, m_kWorld,
                                            m_kBound);
                // Binding comes before the programs because the record it returns is passed on to
                // SetupShaderPrograms.
                GeometryBufferRecord* data = shader.BindGeometryBuffers(m_spGeometry, partition, nullptr, nullptr);
                shader.SetupShaderPrograms(m_spGeometry, nullptr, partition, data, nullptr, nullptr, m_kWorld,
                                           m_kBound);
            } while (shader.AdvancePass() != 0);
        }
        return shader.FinishPipeline(m_spGeometry, nullptr, nullptr, nullptr, nullptr, m_kWorld, m_kBound);
    }

    NiD3DShaderPtr m_spShader;
    NiPointer<PassRecordingMap> m_spPassMap = new PassRecordingMap;
    NiPointer<PassRecordingMap> m_spShaderMap = new PassRecordingMap;
    NiPointer<CountingDeclaration> m_spDeclaration = new CountingDeclaration;
    NiPointer<TestGeometry> m_spGeometry;
    Transform m_kWorld;
    BoundSphere m_kBound;
};
} // namespace

TEST_F(PipelineTest, PassesCountDownAndAnUninitialisedShaderDrawsNothing)
{
    // Initialize has not run yet, so the draw reports failure, and the empty map below proves that
    // no pass set its constants.
    EXPECT_EQ(Draw(nullptr), 0xFFFFFFFFu);
    EXPECT_TRUE(m_spPassMap->m_kSeen.empty());
    EXPECT_FALSE(m_spShader->Initialize(nullptr));

    ASSERT_TRUE(m_spShader->Initialize(m_kServices.get()));
    // The result is the number of passes still to draw, counting the current one: 3, 2, 1, then 0,
    // which ends the loop in Draw.
    EXPECT_EQ(m_spShader->FirstPass(), 3u);
    EXPECT_EQ(m_spShader->AdvancePass(), 2u);
    EXPECT_EQ(m_spShader->AdvancePass(), 1u);
    EXPECT_EQ(m_spShader->AdvancePass(), 0u);
    // The total does not change with the walk, which has just reached its end.
    EXPECT_EQ(m_spShader->CountPasses(), 3u);
    EXPECT_TRUE(m_spShader->AllPassesHaveVertexShaders());
    EXPECT_FALSE(m_spShader->AnyPassHasPixelShader());

    NiD3DShaderPtr empty = new NiD3DShader;
    // With no passes at all, both "all" questions are true and both "any" questions false, so
    // callers must not take the first as proof that a shader exists.
    EXPECT_TRUE(empty->AllPassesHaveVertexShaders());
    EXPECT_TRUE(empty->AllPassesHavePixelShaders());
    EXPECT_FALSE(empty->AnyPassHasVertexShader());
    EXPECT_FALSE(empty->AnyPassHasPixelShader());
    EXPECT_EQ(empty->FirstPass(), 0u);
}

TEST_F(PipelineTest, ModelTransformAndDeclarationOnlyInTheFirstPass)
{
    ASSERT_TRUE(m_spShader->Initialize(m_kServices.get()));
    EXPECT_EQ(Draw(nullptr), 0u);
    // The later passes of an unskinned geometry draw with the transform already on the device.
    EXPECT_EQ(m_kServices->m_kPipeline, (std::vector<std::string>{"model"}));
    // Three passes were drawn, yet the device declaration was requested once.
    EXPECT_EQ(m_spDeclaration->m_iBuilt, 1);
    EXPECT_EQ(m_spPassMap->m_kSeen, (std::vector<std::string>{"0 pass", "1 pass", "2 pass"}));
    EXPECT_EQ(m_spShaderMap->m_kSeen, (std::vector<std::string>{"0 shader", "1 shader", "2 shader"}));

    // A partition gets its bone transforms in every pass, its bone matrices once.
    m_kServices->m_kPipeline.clear();
    NiSkinPartition::Partition partition;
    partition.m_usBonesPerVertex = 2;
    EXPECT_EQ(Draw(&partition), 0u);
    // Four entries for three passes: "bones" once at the start, then "bone transforms" per pass.
    // The model transform is not set for a partition.
    EXPECT_EQ(m_kServices->m_kPipeline,
              (std::vector<std::string>{"bones", "bone transforms", "bone transforms", "bone transforms"}));
}

TEST_F(PipelineTest, StreamsAreBoundAtTheirBuffersStartWithTheirStrides)
{
    // The record's base vertex places a draw inside its chip, so every stream is bound at offset
    // 0, wherever its chip lies.
    const struct
    {
        const char* name;
        std::uint32_t baseVertex;
        std::vector<std::uint32_t> strides;
        std::vector<std::uint32_t> chipOffsets;
    } cases[] = {
        {"one stream, reached through the base vertex", 10, {32}, {320}},
        {"several streams at the start of their buffers", 0, {12, 20, 4}, {0, 0, 0}},
        {"a stream whose chip lies further in", 10, {32, 16}, {320, 4096}},
    };
    ASSERT_TRUE(m_spShader->Initialize(m_kServices.get()));
    for (const auto& c : cases)
    {
        GeometryBufferRecord record;
        record.SetStreamCount(static_cast<std::uint32_t>(c.strides.size()));
        record.m_uiBaseVertexIndex = c.baseVertex;
        // Sized once and never resized, so the chip addresses handed to the record below stay
        // valid.
        std::vector<NiVBChip> chips(c.strides.size());
        std::vector<Call> expected;
        for (std::uint32_t stream = 0; stream < c.strides.size(); ++stream)
        {
            record.SetStride(stream, c.strides[stream]);
            chips[stream].m_uiOffset = c.chipOffsets[stream];
            record.SetChip(stream, &chips[stream]);
            expected.push_back({"Stream", stream, 0, c.strides[stream]});
        }
        m_kDevice->m_kStreams.clear();
        // Starts the walk afresh for each case, so that binding happens in the first pass.
        ASSERT_TRUE(m_spShader->FirstPass() != 0);
        // Geometry and partition are null: the streams must come from the record passed in, which
        // is also what the call returns.
        EXPECT_EQ(m_spShader->BindGeometryBuffers(nullptr, nullptr, &record, nullptr), &record) << c.name;
        EXPECT_EQ(m_kDevice->m_kStreams, expected) << c.name;
        for (std::uint32_t stream = 0; stream < c.strides.size(); ++stream)
        {
            // chips is declared after record and is destroyed before it, so the record must give
            // up its pointers first.
            record.SetChip(stream, nullptr);
        }
    }
}

TEST_F(PipelineTest, AttributeCacheOnlyForAttributeEntries)
{
    // An old cache goes even when nothing replaces it.
    m_spGeometry->AddExtraDataNamed("__KVX_SCMData", new NiSCMExtraData("__KVX_SCMData", 1, 1));
    ASSERT_TRUE(m_spShader->SetupGeometry(m_spGeometry));
    EXPECT_EQ(m_spGeometry->FindExtraData("__KVX_SCMData"), nullptr);

    const float fallback[4] = {};
    NiPointer<NiD3DShaderConstantMap> map = new NiD3DSCM_Vertex;
    // The flags combine the source, an attribute of the geometry, with its type, float. The 6 here
    // is the key checked at the end.
    map->AppendConstant("Tint",
                        NiD3DShaderConstantMapEntry::SCME_MAP_ATTRIBUTE | NiD3DShaderConstantMapEntry::ATTRIB_FLOAT, 0,
                        6, 1, nullptr, 4, 4, fallback, true);
    map->AppendConstant("Absent",
                        NiD3DShaderConstantMapEntry::SCME_MAP_ATTRIBUTE | NiD3DShaderConstantMapEntry::ATTRIB_FLOAT, 0,
                        7, 1, nullptr, 4, 4, fallback, true);
    // Replaces the recording map at shader level. The passes keep theirs, which has no entries, so
    // only this map can add cache items.
    m_spShader->m_spVertexConstantMap = map;
    // The geometry gets data named "Tint" but none named "Absent", so only one of the two entries
    // finds its value.
    m_spGeometry->AddExtraDataNamed("Tint", new NiFloatExtraData(0.25f));
    ASSERT_TRUE(m_spShader->SetupGeometry(m_spGeometry));
    auto* cache = NiDynamicCast<NiSCMExtraData>(m_spGeometry->FindExtraData("__KVX_SCMData"));
    ASSERT_NE(cache, nullptr);
    // One item per pass for the shader-wide entry the geometry carries; none for the absent one.
    EXPECT_EQ(cache->Count(true), 3u);
    // Nothing was mapped on the pixel side, so its count stays 0.
    EXPECT_EQ(cache->Count(false), 0u);
    // Key 6 belongs to "Tint"; a 7 here would mean that the absent entry had been cached.
    EXPECT_EQ(cache->Current(true)->m_uiKey, 6u);
}
