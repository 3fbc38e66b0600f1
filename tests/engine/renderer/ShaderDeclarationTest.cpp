// Shader declarations: building the Direct3D declaration, entries, and packing streams.
#include "GeometryTestSupport.h"
#include "RendererServicesStandIn.h"

#include "engine/main/scene/NiNode.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiD3DGeometryGroupManager.h"
#include "engine/renderer/buffers/NiGeometryGroup.h"
#include "engine/renderer/buffers/NiVBChip.h"
#include "engine/renderer/shaders/NiDX9ShaderDeclaration.h"

#include <cstring>
#include <memory>

namespace
{
using Declaration = NiD3DShaderDeclaration;

// Runs declarations against the layer's device. The group manager is built on the services' vertex
// buffer manager, so the services are created first and destroyed last.
class ShaderDeclarationTest : public LayerDeviceTest
{
protected:
    void SetUp() override
    {
        LayerDeviceTest::SetUp();
        // Returning from the base SetUp does not end this one, so a missing device has to be
        // checked again before it is used.
        if (!s_pkDevice)
        {
            return;
        }
        m_kServices = std::make_unique<RendererServicesStandIn>(s_pkDevice, LayerDeviceCaps());
        m_pkManager.reset(NiD3DGeometryGroupManager::Build(s_pkDevice, m_kServices->GetVertexBufferManager()));
        m_pkGroup = m_pkManager->MakeGroup(NiGeometryGroupManager::STATIC, 0);
    }
    void TearDown() override
    {
        m_pkManager.reset();
        m_kServices.reset();
        LayerDeviceTest::TearDown();
    }

    // The first number is how many entries a stream can have, the second how many streams there
    // are.
    NiPointer<NiDX9ShaderDeclaration> Make(std::uint32_t entries, std::uint32_t streams)
    {
        return NiDX9ShaderDeclaration::Make(m_kServices.get(), entries, streams);
    }

    std::unique_ptr<RendererServicesStandIn> m_kServices;
    std::unique_ptr<NiD3DGeometryGroupManager> m_pkManager;
    NiGeometryGroup* m_pkGroup = nullptr;
};

// Asks twice: the call with a null array only reports the count, which sizes the vector for the
// second call. The count includes the end marker, so three entries come back as four elements.
std::vector<D3DVERTEXELEMENT9> ElementsOf(IDirect3DVertexDeclaration9* declaration)
{
    UINT count = 0;
    declaration->GetDeclaration(nullptr, &count);
    std::vector<D3DVERTEXELEMENT9> elements(count);
    declaration->GetDeclaration(elements.data(), &count);
    return elements;
}

// Follows a declaration from its entries to the device object, and checks when that object is kept
// and when it is built again.
TEST_F(ShaderDeclarationTest, BuildsOffsetsStridesAndTheDeviceDeclaration)
{
    NiPointer<NiDX9ShaderDeclaration> declaration = Make(4, 2);
    ASSERT_NE(declaration, nullptr);
    EXPECT_TRUE(declaration->IsDirty());
    ASSERT_TRUE(declaration->DefineStandardEntry(0, 0, Declaration::PARAMETER_POSITION, D3DDECLTYPE_FLOAT3, 0));
    // Entry 1 is left blank on purpose. A gap takes no space, so the normal follows the position
    // directly at offset 12.
    ASSERT_TRUE(declaration->DefineStandardEntry(2, 0, Declaration::PARAMETER_NORMAL, D3DDECLTYPE_FLOAT3, 0));
    ASSERT_TRUE(declaration->DefineStandardEntry(3, 0, Declaration::PARAMETER_TEXCOORD0, D3DDECLTYPE_FLOAT2, 0));
    // 12 bytes of position, 12 of normal and 8 of texture coordinates make 32. A stream without
    // entries, or one beyond the last, has stride 0.
    EXPECT_EQ(declaration->StrideOfStream(0), 32u);
    EXPECT_EQ(declaration->StrideOfStream(1), 0u);
    EXPECT_EQ(declaration->StrideOfStream(2), 0u);
    EXPECT_EQ(declaration->GetEntry(0, 2)->m_uiOffset, 12u);
    EXPECT_EQ(declaration->GetEntry(0, 3)->m_uiOffset, 24u);
    IDirect3DVertexDeclaration9* built = nullptr;
    std::uint32_t streams = 0;
    ASSERT_TRUE(declaration->DeclarationWithStreamCount(built, streams));
    // The count is the number of streams asked for in Make, even though the second one is empty.
    EXPECT_EQ(streams, 2u);
    const std::vector<D3DVERTEXELEMENT9> elements = ElementsOf(built);
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(elements[1].Offset, 12);
    EXPECT_EQ(elements[1].Usage, D3DDECLUSAGE_NORMAL);
    EXPECT_EQ(elements[2].Type, D3DDECLTYPE_FLOAT2);
    EXPECT_EQ(elements[2].Usage, D3DDECLUSAGE_TEXCOORD);
    // Stream 0xFF is the end marker of a Direct3D 9 declaration.
    EXPECT_EQ(elements[3].Stream, 0xFF);
    EXPECT_FALSE(declaration->IsDirty());

    // The same values keep the declaration; a change makes another.
    EXPECT_TRUE(declaration->DefineStandardEntry(2, 7, Declaration::PARAMETER_NORMAL, D3DDECLTYPE_FLOAT3, 0));
    EXPECT_EQ(declaration->BuildD3DDeclaration(), built);
    // Holding the old object keeps its address from being reused, so the comparison of pointers
    // below proves that a new one was made.
    built->AddRef();
    EXPECT_TRUE(declaration->DefineStandardEntry(1, 0, Declaration::PARAMETER_BLENDWEIGHT, D3DDECLTYPE_FLOAT4, 0));
    // FLOAT4 was asked for, but the entry is stored as FLOAT3, which is why the stride grows by 12
    // and not by 16.
    EXPECT_EQ(declaration->GetEntry(0, 1)->m_uiDataType, D3DDECLTYPE_FLOAT3) << "blend weights are FLOAT3";
    EXPECT_EQ(declaration->StrideOfStream(0), 44u);
    EXPECT_NE(declaration->BuildD3DDeclaration(), built);
    built->Release();

    // Out of range, and parameter types without a standard usage.
    EXPECT_FALSE(declaration->DefineStandardEntry(4, 0, Declaration::PARAMETER_POSITION, D3DDECLTYPE_FLOAT3, 0));
    // With two streams the valid indices are 0 and 1, so stream 2 is refused, as entry 4 is with
    // four entries.
    EXPECT_FALSE(declaration->DefineStandardEntry(0, 0, Declaration::PARAMETER_POSITION, D3DDECLTYPE_FLOAT3, 2));
    EXPECT_FALSE(declaration->DefineStandardEntry(0, 0, 15, D3DDECLTYPE_FLOAT3, 0));
    EXPECT_FALSE(declaration->BlankEntry(0, 2));
    EXPECT_FALSE(declaration->BlankStream(2));
    EXPECT_EQ(declaration->StrideOfStream(9), 0u);
}

// A declaration with nothing in it cannot be built, and it stays dirty so that a later entry still
// leads to a build.
TEST_F(ShaderDeclarationTest, UnusedEntriesGiveNoDeclaration)
{
    NiPointer<NiDX9ShaderDeclaration> declaration = Make(3, 1);
    EXPECT_EQ(declaration->BuildD3DDeclaration(), nullptr);
    EXPECT_EQ(declaration->StrideOfStream(0), 0u);
    EXPECT_TRUE(declaration->IsDirty());
    declaration->DefineStandardEntry(0, 0, Declaration::PARAMETER_POSITION, D3DDECLTYPE_FLOAT3, 0);
    ASSERT_NE(declaration->BuildD3DDeclaration(), nullptr);
    EXPECT_TRUE(declaration->BlankStream(0));
    // Blanking the only used stream takes the declaration back to the empty state; the object
    // built before must not be returned.
    EXPECT_EQ(declaration->BuildD3DDeclaration(), nullptr);
    IDirect3DVertexDeclaration9* built = nullptr;
    std::uint32_t streams = 0;
    EXPECT_FALSE(declaration->DeclarationWithStreamCount(built, streams));
}

// The limits are inclusive: exactly MaxStreams is accepted and one more is refused. Missing
// services also give null and not a half-made object.
TEST_F(ShaderDeclarationTest, MakeRefusesWhatTheDeviceCannotHold)
{
    EXPECT_EQ(Make(4, LayerDeviceCaps().MaxStreams + 1), nullptr);
    EXPECT_NE(Make(4, LayerDeviceCaps().MaxStreams), nullptr);
    EXPECT_EQ(Make(NiDX9ShaderDeclaration::MAX_ENTRIES_PER_STREAM + 1, 1), nullptr);
    EXPECT_EQ(NiDX9ShaderDeclaration::Make(nullptr, 1, 1), nullptr);
}

// Maps a shader input semantic to the parameter type and data type that a declaration entry needs.
// It is a plain function, so no device fixture is used.
TEST(ParameterTypeForUsageTest, InputSemantics)
{
    struct SemanticRow
    {
        std::uint32_t m_uiUsage;
        std::uint32_t m_uiIndex;
        // For an unknown semantic the columns after this one are not compared.
        bool m_bKnown;
        std::uint32_t m_uiParameter;
        std::uint32_t m_uiDataType;
    };
    const SemanticRow rows[] = {
        {D3DDECLUSAGE_POSITION, 0, true, Declaration::PARAMETER_POSITION, D3DDECLTYPE_FLOAT3},
        {D3DDECLUSAGE_BLENDWEIGHT, 0, true, Declaration::PARAMETER_BLENDWEIGHT, D3DDECLTYPE_FLOAT3},
        {D3DDECLUSAGE_BLENDINDICES, 0, true, Declaration::PARAMETER_BLENDINDICES, D3DDECLTYPE_D3DCOLOR},
        {D3DDECLUSAGE_NORMAL, 0, true, Declaration::PARAMETER_NORMAL, D3DDECLTYPE_FLOAT3},
        {D3DDECLUSAGE_TEXCOORD, 7, true, Declaration::PARAMETER_TEXCOORD7, D3DDECLTYPE_FLOAT2},
        {D3DDECLUSAGE_TEXCOORD, 8, false, 0, 0},
        {D3DDECLUSAGE_TANGENT, 0, true, Declaration::PARAMETER_TANGENT, D3DDECLTYPE_FLOAT3},
        {D3DDECLUSAGE_BINORMAL, 0, true, Declaration::PARAMETER_BINORMAL, D3DDECLTYPE_FLOAT3},
        {D3DDECLUSAGE_COLOR, 1, true, Declaration::PARAMETER_COLOR, D3DDECLTYPE_D3DCOLOR},
        {D3DDECLUSAGE_PSIZE, 0, false, 0, 0},
    };
    for (const SemanticRow& row : rows)
    {
        SCOPED_TRACE(row.m_uiUsage);
        // Starting at 99, a value that no row expects, shows whether the outputs were really
        // written.
        std::uint32_t parameter = 99;
        std::uint32_t type = 99;
        std::uint32_t usage = 99;
        std::uint32_t index = 99;
        ASSERT_EQ(ParameterTypeForUsage(row.m_uiUsage, row.m_uiIndex, parameter, type, usage, index), row.m_bKnown);
        if (row.m_bKnown)
        {
            EXPECT_EQ(parameter, row.m_uiParameter);
            EXPECT_EQ(type, row.m_uiDataType);
            EXPECT_EQ(usage, row.m_uiUsage);
            // The semantic index is folded into the parameter: TEXCOORD 7 becomes
            // PARAMETER_TEXCOORD7 with index 0, and COLOR 1 gives the same parameter as any
            // colour, again with index 0.
            EXPECT_EQ(index, 0u);
        }
    }
}

// Packs six entries into one stream and compares the bytes, first in a chip, then through a change
// mask into plain memory, and last after the chip was taken away. The offsets are 0 for the
// position, 12 for the normal, 24 for the colour, 28 and 48 for the texture sets and 36 for the
// tangent, 56 bytes in all.
TEST_F(ShaderDeclarationTest, FillStreamPacksEachEntry)
{
    NiPointer<NiDX9ShaderDeclaration> declaration = Make(6, 1);
    declaration->DefineStandardEntry(0, 0, Declaration::PARAMETER_POSITION, D3DDECLTYPE_FLOAT3, 0);
    declaration->DefineStandardEntry(1, 0, Declaration::PARAMETER_NORMAL, D3DDECLTYPE_FLOAT3, 0);
    declaration->DefineStandardEntry(2, 0, Declaration::PARAMETER_COLOR, D3DDECLTYPE_D3DCOLOR, 0);
    declaration->DefineStandardEntry(3, 0, Declaration::PARAMETER_TEXCOORD0, D3DDECLTYPE_FLOAT2, 0);
    declaration->DefineStandardEntry(4, 0, Declaration::PARAMETER_TANGENT, D3DDECLTYPE_FLOAT3, 0);
    // Asks for the third texture set although the shape has just one, to reach the zero fill.
    declaration->DefineStandardEntry(5, 0, Declaration::PARAMETER_TEXCOORD0 + 2, D3DDECLTYPE_FLOAT2, 0);
    NiPointer<NiTriShapeData> data = MakeShapeData(3, true, false, 1);
    // Attaching gives the shape its buffer record, which FillStream then fills in and which is
    // read back below.
    m_pkManager->AttachGeometry(m_pkGroup, data, nullptr, 0);
    // All mask bits are set, and the null at the end sends the data to the chip instead of to
    // memory of the caller's.
    NiVBChip* chip = declaration->FillStream(data, nullptr, nullptr, nullptr, ~0u, nullptr, 0, nullptr);
    ASSERT_NE(chip, nullptr);
    auto* record = static_cast<GeometryBufferRecord*>(data->GetRendererData());
    // A stream built from a declaration has no fixed vertex format, so the FVF code is 0.
    EXPECT_EQ(record->m_uiFVF, 0u);
    EXPECT_EQ(record->GetDeclaration(), declaration->BuildD3DDeclaration());
    EXPECT_EQ(record->GetStride(0), 56u);
    EXPECT_EQ(record->GetChip(0), chip);

    std::string expected;
    for (int v = 0; v < 3; ++v)
    {
        const auto f = static_cast<float>(v);
        // Position and then normal. Vertex 1 gives 1, 1.25, 1.5 and 0, 1, 1.
        for (float value : {f, f + 0.25f, f + 0.5f, 0.0f, f, 1.0f})
        {
            expected += BytesOf(value);
        }
        expected += BytesOf(0xFFFFFFFFu); // no colours: opaque white
        // Subtracting from 0.0f gives +0 for vertex 0, where a plain minus sign would give -0. The
        // two are equal as numbers but differ as bytes, and bytes are compared here.
        expected += BytesOf(f / 10.0f) + BytesOf(0.0f - f / 10.0f);
        expected += std::string(12, '\0'); // no tangent frames: zeros
        expected += std::string(8, '\0');  // no third set: zeros
    }
    EXPECT_EQ(ReadVertexBytes(chip->m_pkVB, chip->m_uiOffset, 3 * 56), expected);

    // Mask 2 touches only normals (and tangent frames).
    std::string memory(3 * 56, '\x5A');
    // The buffer was filled with 0x5A beforehand, so bytes that the mask excludes can be
    // recognised afterwards.
    declaration->FillStream(data, nullptr, nullptr, nullptr, NiDX9VertexBufferManager::CHANGE_NORMALS, nullptr, 0,
                            memory.data());
    for (int v = 0; v < 3; ++v)
    {
        const std::string vertex = memory.substr(v * 56, 56);
        EXPECT_EQ(vertex.substr(0, 12), std::string(12, '\x5A'));
        EXPECT_EQ(vertex.substr(12, 12), expected.substr(v * 56 + 12, 12));
        // Bytes 24 to 35 are the colour and the first texture set, neither of which belongs to the
        // normals.
        EXPECT_EQ(vertex.substr(24, 12), std::string(12, '\x5A'));
        // The tangent is rewritten together with the normals, and without tangent frames that
        // means zeros.
        EXPECT_EQ(vertex.substr(36, 12), std::string(12, '\0'));
    }
    // A chip that must be replaced packs everything, whatever the mask.
    m_pkGroup->TakeBackChip(record, 0);
    chip = declaration->FillStream(data, nullptr, nullptr, nullptr, NiDX9VertexBufferManager::CHANGE_NORMALS, nullptr,
                                   0, nullptr);
    ASSERT_NE(chip, nullptr);
    // A new chip has no earlier contents to keep, so a partial fill would leave the other entries
    // undefined.
    EXPECT_EQ(ReadVertexBytes(chip->m_pkVB, chip->m_uiOffset, 3 * 56), expected);
    m_pkManager->DetachGeometry(data, nullptr);
}

// Packs one skin partition with fewer and with more bones per vertex than the three weights an
// entry can hold.
TEST_F(ShaderDeclarationTest, PartitionsPackWeightsIndicesAndMappedVertices)
{
    NiPointer<NiDX9ShaderDeclaration> declaration = Make(3, 1);
    declaration->DefineStandardEntry(0, 0, Declaration::PARAMETER_POSITION, D3DDECLTYPE_FLOAT3, 0);
    declaration->DefineStandardEntry(1, 0, Declaration::PARAMETER_BLENDWEIGHT, D3DDECLTYPE_FLOAT3, 0);
    declaration->DefineStandardEntry(2, 0, Declaration::PARAMETER_BLENDINDICES, D3DDECLTYPE_D3DCOLOR, 0);
    NiPointer<NiTriShapeData> data = MakeShapeData(5, false, false, 0);
    for (std::uint16_t bones : {2, 4})
    {
        SCOPED_TRACE(bones);
        NiSkinPartition::Partition partition = MakePartition(3, bones, 5);
        // The buffer record belongs to the partition here and not to the whole shape, so it is
        // attached and detached in each round, while the partition still exists.
        m_pkGroup->AttachGeometry(data, nullptr, &partition, 0);
        // Seven float slots a vertex: three for the position, three for the weights and one that
        // holds four index bytes.
        std::vector<float> memory(3 * 7, -1.0f);
        declaration->FillStream(data, nullptr, &partition, nullptr, ~0u, nullptr, 0, memory.data());
        for (int v = 0; v < 3; ++v)
        {
            const float* vertex = &memory[v * 7];
            // Partition vertex v is taken from shape vertex 4 - v, so vertex 0 shows the position
            // of shape vertex 4.
            EXPECT_EQ(vertex[0], static_cast<float>(4 - v)); // mapped backwards
            // Weights are stored bone by bone for each vertex: with 4 bones, vertex 1 starts at
            // weight 4.
            const float* weights = &partition.m_pfWeights[v * bones];
            EXPECT_EQ(vertex[3], weights[0]);
            EXPECT_EQ(vertex[4], weights[1]);
            // With 2 bones the missing third weight is filled with 0. With 4 bones the fourth
            // weight is not packed, as there is no room for it.
            EXPECT_EQ(vertex[5], bones == 2 ? 0.0f : weights[2]);
            std::uint8_t indices[4];
            // The slot holds bytes and not a float value, so they are copied out instead of
            // converted.
            std::memcpy(indices, &vertex[6], 4);
            EXPECT_EQ(indices[0], 0);
            EXPECT_EQ(indices[1], 1);
            EXPECT_EQ(indices[2], bones == 4 ? 2 : 0);
        }
        m_pkGroup->DetachPartition(&partition);
    }
}

// A skin without a partition makes FillStream move the positions itself before packing them.
TEST_F(ShaderDeclarationTest, SoftwareSkinnedStreams)
{
    NiPointer<NiNode> root = new NiNode;
    auto* bone = new NiNode;
    bone->SetTranslate(NiPoint3(0.0f, 0.0f, -5.0f));
    root->AttachChild(bone);
    // The bone's translation reaches its world transform only through this update, so it has to
    // come before the skin is used.
    root->UpdateTree(0.0f);
    NiPointer<NiSkinData> skinData = new NiSkinData(1, Transform());
    // Both vertices follow the one bone with full weight, so each moves by exactly the bone's -5
    // in z.
    const SkinVertexWeight weights[2] = {{0, 1.0f}, {1, 1.0f}};
    skinData->SetBone(0, Transform(), BoundSphere(), weights, 2);
    NiAVObject* bones[1] = {bone};
    NiPointer<NiSkinInstance> skin = new NiSkinInstance(skinData, root, bones);

    NiPointer<NiDX9ShaderDeclaration> declaration = Make(2, 1);
    declaration->DefineStandardEntry(0, 0, Declaration::PARAMETER_TEXCOORD0, D3DDECLTYPE_FLOAT2, 0);
    // The position comes second here, which shows that skinned positions are written at the
    // entry's offset, 8 bytes in, and not at the start of the vertex.
    declaration->DefineStandardEntry(1, 0, Declaration::PARAMETER_POSITION, D3DDECLTYPE_FLOAT3, 0);
    NiPointer<NiTriShapeData> data = MakeShapeData(2, false, false, 1);
    m_pkManager->AttachGeometry(m_pkGroup, data, nullptr, 0);
    std::vector<float> memory(2 * 5, -1.0f);
    declaration->FillStream(data, skin, nullptr, nullptr, ~0u, nullptr, 0, memory.data());
    // Each vertex: u, v, then the position moved by the bone.
    EXPECT_EQ(std::vector<float>(memory.begin(), memory.begin() + 5),
              (std::vector<float>{0.0f, 0.0f, 0.0f, 0.25f, 0.5f - 5.0f}));
    EXPECT_EQ(std::vector<float>(memory.begin() + 5, memory.end()),
              (std::vector<float>{0.1f, -0.1f, 1.0f, 1.25f, 1.5f - 5.0f}));
    m_pkManager->DetachGeometry(data, nullptr);
}

// FillEntry returns the number of bytes packed. An entry with no usable source returns 0 and
// leaves the destination as it was, and no buffer has to be attached for this.
TEST_F(ShaderDeclarationTest, EntriesWithoutASourcePackNothing)
{
    NiPointer<NiDX9ShaderDeclaration> declaration = Make(1, 1);
    NiPointer<NiTriShapeData> data = MakeShapeData(2, false, false, 0);
    float memory[4] = {-1, -1, -1, -1};
    Declaration::Entry entry;
    entry.m_uiDataType = D3DDECLTYPE_FLOAT1;
    // A parameter type above 14 without bit 31, and custom data without a source.
    for (std::uint32_t parameter : {15u, 0x7FFFFFFFu, 0x80000001u})
    {
        // None of these can be packed: the first two lie outside the standard parameters, and the
        // third has bit 31 set but is passed with a null source.
        entry.m_uiParameterType = parameter;
        EXPECT_EQ(declaration->FillEntry(2, data, nullptr, nullptr, nullptr, entry, 4, memory), 0u);
    }
    // Custom data of a kind outside the table.
    struct BadKindSource : NiD3DCustomVertexSource
    {
        bool DescribeCustomData(std::uint32_t, const void*& data, std::uint32_t& elementSize, std::uint32_t& stride,
                                std::uint32_t& kind) const override
        {
            // Static, because the caller reads the values through the returned pointer after this
            // method has ended.
            static const float values[2] = {1, 2};
            data = values;
            elementSize = stride = 4;
            kind = m_uiKind;
            return true;
        }
        // Can be changed between calls, so the same source serves both the refused kind and the
        // accepted one.
        std::uint32_t m_uiKind = 40;
    } source;
    entry.m_uiParameterType = 0x80000001u;
    EXPECT_EQ(declaration->FillEntry(2, data, nullptr, nullptr, &source, entry, 4, memory), 0u);
    // The refused kind must not have written anything, even though the source itself reported
    // success.
    EXPECT_EQ(memory[0], -1.0f);
    source.m_uiKind = 1;
    // Two vertices with one 4-byte float each give 8 bytes, and the second float lands in
    // memory[1].
    EXPECT_EQ(declaration->FillEntry(2, data, nullptr, nullptr, &source, entry, 4, memory), 8u);
    EXPECT_EQ(memory[1], 2.0f);
    // Blend weights need a partition.
    entry.m_uiParameterType = Declaration::PARAMETER_BLENDWEIGHT;
    EXPECT_EQ(declaration->FillEntry(2, data, nullptr, nullptr, nullptr, entry, 4, memory), 0u);
}
} // namespace
