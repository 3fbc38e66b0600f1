// The vertex-buffer manager: layouts, packed bytes read back from the layer's buffers, skin
// partitions and software skinning, screen vertices, chip reuse and replacement, locks.
#include "GeometryTestSupport.h"

#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiScreenPolygon.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiD3DGeometryGroupManager.h"
#include "engine/renderer/buffers/NiDX9VertexBufferManager.h"
#include "engine/renderer/buffers/NiGeometryGroup.h"
#include "engine/renderer/buffers/NiVBChip.h"
#include "engine/renderer/shaders/NiD3DPass.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

namespace
{
// Builds the packed colour the tests expect: alpha in the top byte, then red, green and blue. For
// (0, 0.5, 1, 0.25) the channels come to 0x00, 0x80, 0xFF and 0x40, which gives 0x400080FF.
std::uint32_t ExpectedColor(float r, float g, float b, float a)
{
    // Clamping comes before scaling so that a channel stays within 0 to 255 and cannot spill into
    // its neighbour's byte. lround takes halves away from zero, so 0.5 * 255 = 127.5 becomes 128.
    const auto channel = [](float c)
    { return static_cast<std::uint32_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); };
    return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

// Bytes of one value after another.
class ByteWriter
{
public:
    // The type of the argument decides how many bytes are appended, so a packed colour has to
    // arrive as a 32-bit value. Returning the writer lets a colour follow a run of floats in one
    // expression.
    template <class T> ByteWriter& operator<<(const T& value)
    {
        m_kBytes += BytesOf(value);
        return *this;
    }
    // The list type turns whole-number literals such as {1, 2, 0, 1} into floats, where passing
    // them to operator<< directly would append the bytes of ints.
    ByteWriter& Floats(std::initializer_list<float> values)
    {
        for (float value : values)
        {
            *this << value;
        }
        return *this;
    }
    const std::string& Bytes() const { return m_kBytes; }

private:
    std::string m_kBytes;
};

// Gives each test its own vertex-buffer manager, a group manager built on top of it and one static
// group. Data attached through Attach is remembered and detached in TearDown, while tests that
// attach through a group directly have to detach by themselves.
class VertexBufferManagerTest : public LayerDeviceTest
{
protected:
    void SetUp() override
    {
        LayerDeviceTest::SetUp();
        // The stage limit is static state that ComputeVertexLayout depends on, so it is set for
        // every test and put back to 0 in TearDown. With 8 stages the shapes used here keep all
        // their texture sets.
        NiD3DPass::StoreStageLimit(8);
        // Without a device the managers stay null. TearDown still works then, because nothing was
        // attached and its loop never touches the group manager.
        if (!s_pkDevice)
        {
            return;
        }
        m_spVertexBuffers = new NiDX9VertexBufferManager(s_pkDevice);
        m_pkManager.reset(NiD3DGeometryGroupManager::Build(s_pkDevice, m_spVertexBuffers));
        m_pkStatic = m_pkManager->MakeGroup(NiGeometryGroupManager::STATIC, 0);
    }
    void TearDown() override
    {
        // Detaching goes through the group manager, so it has to happen before the manager is
        // reset. The list still holds the data at this point, even if the test's own pointers are
        // gone.
        for (NiGeometryData* data : m_kAttached)
        {
            m_pkManager->DetachGeometry(data, nullptr);
        }
        m_kAttached.clear();
        m_pkManager.reset();
        NiD3DPass::StoreStageLimit(0);
        LayerDeviceTest::TearDown();
    }

    // Attaches data to the given group, or to the static one when none is given, and returns the
    // record that attaching left on the data as its renderer data. The write calls take no record
    // for geometry, so the tests attach first.
    GeometryBufferRecord* Attach(NiGeometryData* data, NiGeometryGroup* group = nullptr)
    {
        m_pkManager->AttachGeometry(group ? group : m_pkStatic, data, nullptr, 0);
        m_kAttached.push_back(data);
        return static_cast<GeometryBufferRecord*>(data->GetRendererData());
    }

    NiDX9VertexBufferManagerPtr m_spVertexBuffers;
    std::unique_ptr<NiD3DGeometryGroupManager> m_pkManager;
    // Plain pointer to a group made by m_pkManager; the fixture does not delete it.
    NiGeometryGroup* m_pkStatic = nullptr;
    // Counted pointers, so the data outlives the locals of a test body until TearDown has detached
    // it.
    std::vector<NiPointer<NiGeometryData>> m_kAttached;
};

// Compares the computed layout with a table of shapes; no buffer is written. The stride is the sum
// of its parts: 12 bytes of position, 12 of normal, 4 of colour and 8 per texture set, so normals,
// colours and two sets give 12 + 12 + 4 + 16 = 44.
TEST_F(VertexBufferManagerTest, LayoutsPerDataShape)
{
    struct LayoutCase
    {
        const char* m_pcShape;
        bool m_bNormals;
        bool m_bColors;
        std::uint16_t m_usSets;
        std::uint32_t m_uiStageLimit;
        // 0xFFFF marks a partition that exists but has zero bones per vertex. It has to differ
        // from 0, which passes no partition at all.
        std::uint16_t m_usBones; // 0: no partition
        DWORD m_uiFVF;
        std::uint32_t m_uiStride;
        // Compared only when the shape has normals, and the colour offset only when it has
        // colours; a 0 in the other rows is just a filler.
        std::uint32_t m_uiNormalOffset;
        std::uint32_t m_uiColorOffset;
        // Checked in every row. With no texture slot it equals the stride, as in the row without
        // stages, where both are 24.
        std::uint32_t m_uiTextureOffset;
    };
    // The number of sets is cut by the stage limit and by eight: 12 sets with 16 stages give 12 +
    // 8 * 8 = 76 bytes. Weights take three floats between position and normal, so the normal
    // starts at 12 + 12 = 24, the texture at 36, and the stride is 44.
    const LayoutCase cases[] = {
        {"positions only still get one texture slot", false, false, 0, 8, 0, D3DFVF_XYZ | D3DFVF_TEX1, 20, 0, 0, 12},
        {"normals, colours, two sets", true, true, 2, 8, 0, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2,
         44, 12, 24, 28},
        {"sets limited by the stages", false, false, 3, 2, 0, D3DFVF_XYZ | D3DFVF_TEX2, 28, 0, 0, 12},
        {"no stages, no texture slot", true, false, 2, 0, 0, D3DFVF_XYZ | D3DFVF_NORMAL, 24, 12, 0, 24},
        {"never more than eight sets", false, false, 12, 16, 0, D3DFVF_XYZ | D3DFVF_TEX8, 76, 0, 0, 12},
        {"partition with weights", true, false, 1, 8, 4, D3DFVF_XYZB3 | D3DFVF_NORMAL | D3DFVF_TEX1, 44, 24, 0, 36},
        {"partition without bones per vertex", true, false, 1, 8, 0xFFFF, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 32,
         12, 0, 24},
    };
    for (const LayoutCase& layoutCase : cases)
    {
        SCOPED_TRACE(layoutCase.m_pcShape);
        NiD3DPass::StoreStageLimit(layoutCase.m_uiStageLimit);
        NiPointer<NiTriShapeData> data =
            MakeShapeData(4, layoutCase.m_bNormals, layoutCase.m_bColors, layoutCase.m_usSets);
        NiSkinPartition::Partition partition;
        if (layoutCase.m_usBones)
        {
            partition = MakePartition(4, layoutCase.m_usBones == 0xFFFF ? 0 : layoutCase.m_usBones, 4);
        }
        const NiVertexLayout layout =
            NiDX9VertexBufferManager::ComputeVertexLayout(data, layoutCase.m_usBones ? &partition : nullptr);
        EXPECT_EQ(layout.m_uiFVF, layoutCase.m_uiFVF);
        EXPECT_EQ(layout.m_uiStride, layoutCase.m_uiStride);
        if (layoutCase.m_bNormals)
        {
            EXPECT_EQ(layout.m_uiNormalOffset, layoutCase.m_uiNormalOffset);
        }
        if (layoutCase.m_bColors)
        {
            EXPECT_EQ(layout.m_uiColorOffset, layoutCase.m_uiColorOffset);
        }
        EXPECT_EQ(layout.m_uiTextureOffset, layoutCase.m_uiTextureOffset);
    }
}

TEST_F(VertexBufferManagerTest, PackedBytesMatchValuesWrittenByHand)
{
    NiPointer<NiTriShapeData> data = MakeShapeData(5, true, true, 2);
    GeometryBufferRecord* record = Attach(data);
    // The arguments after the data are: no skin, every change bit set, no earlier chip to reuse
    // and no memory of the caller's, so the vertices go into a chip of the group.
    NiVBChip* chip = m_spVertexBuffers->WriteGeometryVertices(data, nullptr, ~0u, nullptr, nullptr);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(record->GetChip(0), chip);
    EXPECT_EQ(record->m_uiFVF, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2);
    EXPECT_EQ(record->GetStride(0), 44u);
    // The FVF code alone describes this layout, so no vertex declaration is expected on the
    // record.
    EXPECT_EQ(record->GetDeclaration(), nullptr);

    ByteWriter expected;
    for (int v = 0; v < 5; ++v)
    {
        const auto f = static_cast<float>(v);
        expected.Floats({f, f + 0.25f, f + 0.5f, 0.0f, f, 1.0f});
        expected << ExpectedColor(f / 100.0f, 0.5f, 1.0f, 0.25f);
        // The negative coordinate is written as 0.0f - x because the comparison is by bytes: for
        // vertex 0 this gives +0, while -x would give -0 with a different sign bit.
        expected.Floats({f / 10.0f, 0.0f - f / 10.0f, 1.0f + f / 10.0f, 1.0f - f / 10.0f});
    }
    EXPECT_EQ(ReadVertexBytes(chip->m_pkVB, chip->m_uiOffset, 5 * 44), expected.Bytes());
    // The manager's lock is free again.
    EXPECT_EQ(m_spVertexBuffers->GetLock().GetOwner(), std::thread::id());
}

TEST_F(VertexBufferManagerTest, ColorsAreClampedBeforePacking)
{
    // The values lie outside the range or close to its ends. The first colour packs to FF for 1.5,
    // 00 for -0.2, 80 for 0.5 and FF for 2.0; in the second, 0.001 rounds down to 00 and 0.999 up
    // to FF.
    auto* colors = new NiColorA[2]{NiColorA(1.5f, -0.2f, 0.5f, 2.0f), NiColorA(0.0f, 1.0f, 0.001f, 0.999f)};
    NiPointer<NiTriShapeData> data = new NiTriShapeData(2, new NiPoint3[2], nullptr, colors, nullptr, 0, 0, 0, nullptr);
    Attach(data);
    NiVBChip* chip = m_spVertexBuffers->WriteGeometryVertices(data, nullptr, ~0u, nullptr, nullptr);
    ASSERT_NE(chip, nullptr);
    std::uint32_t packed[2];
    // A vertex takes 24 bytes here: position, colour and the one texture slot that is kept even
    // without sets. The colours therefore sit at bytes 12 and 36.
    const std::string bytes = ReadVertexBytes(chip->m_pkVB, chip->m_uiOffset, 2 * 24);
    std::memcpy(&packed[0], bytes.data() + 12, 4);
    std::memcpy(&packed[1], bytes.data() + 24 + 12, 4);
    EXPECT_EQ(packed[0], 0xFFFF0080u);
    EXPECT_EQ(packed[1], 0xFF00FF00u);
}

TEST_F(VertexBufferManagerTest, PartitionsWriteTheirWeightsThroughTheVertexMap)
{
    struct WeightCase
    {
        std::uint16_t m_usBones;
        // How many of the three weight floats in the vertex get written. One or two bones fill
        // just the first, three or four fill all three.
        std::uint32_t m_uiWritten;
    };
    for (const WeightCase weightCase : {WeightCase{1, 1}, WeightCase{2, 1}, WeightCase{3, 3}, WeightCase{4, 3}})
    {
        SCOPED_TRACE(weightCase.m_usBones);
        NiPointer<NiTriShapeData> data = MakeShapeData(6, true, false, 1);
        NiPointer<NiSkinPartition> partitions = new NiSkinPartition;
        std::vector<NiSkinPartition::Partition> pieces;
        pieces.push_back(MakePartition(4, weightCase.m_usBones, 6));
        partitions->SetPartitions(std::move(pieces));
        NiSkinPartition::Partition& partition = partitions->GetPartitions()[0];
        // Attached through the group with the partition, so the record lands on the partition and
        // not on the data. TearDown knows nothing of it, hence the detach at the end of each
        // round.
        m_pkStatic->AttachGeometry(data, nullptr, &partition, 0);

        // Into memory of our own, filled with a marker, to see what is left alone.
        std::vector<float> memory(4 * 11, -7.0f);
        // Null is the expected result here: the vertices go to the caller's memory, so there is no
        // chip to return.
        ASSERT_EQ(m_spVertexBuffers->WritePartitionVertices(data, nullptr, &partition, ~0u, nullptr, memory.data()),
                  nullptr);
        auto* record = static_cast<GeometryBufferRecord*>(partition.m_pkRendererData);
        EXPECT_EQ(record->m_uiFVF, D3DFVF_XYZB3 | D3DFVF_NORMAL | D3DFVF_TEX1);
        EXPECT_EQ(record->GetStride(0), 44u);
        for (int v = 0; v < 4; ++v)
        {
            // One vertex is 44 / 4 = 11 floats: position at 0, weights at 3, normal at 6 and
            // texture coordinates at 9.
            const float* vertex = &memory[v * 11];
            const auto source = static_cast<float>(5 - v); // the map runs backwards
            EXPECT_EQ(vertex[0], source);
            for (std::uint32_t w = 0; w < 3; ++w)
            {
                // Weights are indexed by the partition's own vertex number, while position, normal
                // and texture come from the mapped source vertex. With four bones, vertex 1 takes
                // weights 4 to 6 but the position of source vertex 4. Slots that are not written
                // must still hold the marker.
                const float expected =
                    w < weightCase.m_uiWritten ? partition.m_pfWeights[v * weightCase.m_usBones + w] : -7.0f;
                EXPECT_EQ(vertex[3 + w], expected) << "weight " << w;
            }
            EXPECT_EQ(vertex[7], source); // normal (0, v, 1)
            EXPECT_EQ(vertex[9], source / 10.0f);
        }
        m_pkStatic->DetachPartition(&partition);
    }
}

// One bone, moved by 10 along x, carries all three vertices with full weight. The result can thus
// be worked out by hand: x grows by 10, y and z stay, and the direction of the normals does not
// turn.
TEST_F(VertexBufferManagerTest, SoftwareSkinningWritesDeformedVertices)
{
    NiPointer<NiNode> root = new NiNode;
    auto* bone = new NiNode;
    bone->SetTranslate(NiPoint3(10.0f, 0.0f, 0.0f));
    root->AttachChild(bone);
    // Runs after the bone has been moved and attached, so that the world transforms are current
    // before the skin is used.
    root->UpdateTree(0.0f);
    NiPointer<NiSkinData> skinData = new NiSkinData(1, Transform());
    std::vector<SkinVertexWeight> weights;
    for (std::uint16_t v = 0; v < 3; ++v)
    {
        weights.push_back({v, 1.0f});
    }
    skinData->SetBone(0, Transform(), BoundSphere(), weights.data(), 3);
    NiAVObject* bones[1] = {bone};
    NiPointer<NiSkinInstance> skin = new NiSkinInstance(skinData, root, bones);

    NiPointer<NiTriShapeData> data = MakeShapeData(3, true, false, 1);
    Attach(data);
    NiVBChip* chip = m_spVertexBuffers->WriteGeometryVertices(data, skin, ~0u, nullptr, nullptr);
    ASSERT_NE(chip, nullptr);
    ByteWriter expected;
    for (int v = 0; v < 3; ++v)
    {
        const auto f = static_cast<float>(v);
        // The skin hands back unit normals.
        const float length = std::sqrt(f * f + 1.0f);
        // The vertex is 32 bytes: position, normal and one texture set. The source normal (0, v,
        // 1) is divided by its length, so vertex 1 gets 1 / sqrt(2) in both y and z.
        expected.Floats({f + 10.0f, f + 0.25f, f + 0.5f, 0.0f, f / length, 1.0f / length, f / 10.0f, 0.0f - f / 10.0f});
    }
    EXPECT_EQ(ReadVertexBytes(chip->m_pkVB, chip->m_uiOffset, 3 * 32), expected.Bytes());
}

TEST_F(VertexBufferManagerTest, ScreenVertices)
{
    NiGeometryGroup* unshared = m_pkManager->MakeGroup(NiGeometryGroupManager::UNSHARED, 0);
    GeometryBufferRecord record;
    // The record lives on the stack and is counted into the group by hand, so it must be counted
    // out again before it goes out of scope.
    unshared->CountRecordIn(&record);
    const float positions[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    const NiColorA colors[2] = {NiColorA(1, 0, 0, 1), NiColorA(0, 0, 1, 0.5f)};
    const TexCoord textures[2] = {{0.5f, 0.25f}, {1.0f, 0.0f}};
    NiVBChip* chip =
        m_spVertexBuffers->WriteScreenTextureVertices(&record, 2, positions, colors, textures, ~0u, nullptr, nullptr);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(record.m_uiFVF, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    ByteWriter expected;
    expected.Floats({1, 2, 0, 1}) << 0xFFFF0000u;
    // The first two floats finish vertex 0 and the rest start vertex 1. Each vertex is x, y, 0, 1,
    // a colour and one texture pair, 28 bytes, so two take 56.
    expected.Floats({0.5f, 0.25f, 3, 4, 0, 1}) << ExpectedColor(0, 0, 1, 0.5f);
    expected.Floats({1, 0});
    EXPECT_EQ(ReadVertexBytes(chip->m_pkVB, chip->m_uiOffset, 56), expected.Bytes());
    unshared->CountRecordOut(&record);

    const NiPoint3 corners[3] = {{0.5f, 0.25f, 0.0f}, {1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.5f}};
    NiPointer<NiScreenPolygon> polygon = new NiScreenPolygon(3, corners, nullptr, nullptr);
    ASSERT_TRUE(m_pkManager->AttachScreenPolygon(unshared, polygon, 0));
    chip = m_spVertexBuffers->WriteScreenPolygonVertices(polygon, 2.0f, 4.0f, ~0u, nullptr, nullptr);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(static_cast<GeometryBufferRecord*>(polygon->GetRendererData())->m_uiFVF, D3DFVF_XYZ);
    ByteWriter polygonBytes;
    // Depth is 2 + z * 4, and x and y are multiplied by it. The corner (0, 1, 0.5) has depth 2 + 2
    // = 4 and becomes (0, 4, 4); the corner (1, 0, 1) has depth 6 and becomes (6, 0, 6).
    polygonBytes.Floats({1.0f, 0.5f, 2.0f, 6.0f, 0.0f, 6.0f, 0.0f, 4.0f, 4.0f});
    EXPECT_EQ(ReadVertexBytes(chip->m_pkVB, chip->m_uiOffset, 36), polygonBytes.Bytes());
    m_pkManager->DetachScreenPolygon(polygon);
}

TEST_F(VertexBufferManagerTest, ChipsAreKeptReplacedOrStreamed)
{
    NiPointer<NiTriShapeData> first = MakeShapeData(10, false, true, 0);
    NiPointer<NiTriShapeData> second = MakeShapeData(10, false, true, 0);
    GeometryBufferRecord* record = Attach(first);
    Attach(second);
    NiVBChip* chip = m_spVertexBuffers->WriteGeometryVertices(first, nullptr, ~0u, nullptr, nullptr);
    NiVBChip* neighbour = m_spVertexBuffers->WriteGeometryVertices(second, nullptr, ~0u, nullptr, nullptr);
    ASSERT_TRUE(chip && neighbour);
    // Taken before the first shape changes, to prove later that its growth left these bytes alone.
    const std::string neighbourBytes = ReadVertexBytes(neighbour->m_pkVB, neighbour->m_uiOffset, neighbour->m_uiSize);

    // Only the colours changed: the chip is kept and the positions stay as they were.
    first->GetColors()[0] = NiColorA(0, 0, 0, 1);
    EXPECT_EQ(m_spVertexBuffers->WriteGeometryVertices(first, nullptr, NiDX9VertexBufferManager::CHANGE_COLORS, chip,
                                                       nullptr),
              chip);
    std::string bytes = ReadVertexBytes(chip->m_pkVB, chip->m_uiOffset, 24);
    EXPECT_EQ(bytes.substr(0, 12), BytesOf(NiPoint3(0.0f, 0.25f, 0.5f)));
    std::uint32_t color = 0;
    std::memcpy(&color, bytes.data() + 12, 4);
    EXPECT_EQ(color, 0xFF000000u);

    // Grown data no longer fits its chip: it gets a new one instead of writing into its neighbour.
    first->Replace(40, new NiPoint3[40], nullptr, new NiColorA[40], nullptr, 0, 0);
    // The change mask is 0, yet a new chip is needed: the old one was sized for 10 vertices of 24
    // bytes, and 40 vertices need more than its 240.
    NiVBChip* grown = m_spVertexBuffers->WriteGeometryVertices(first, nullptr, 0, record->GetChip(0), nullptr);
    ASSERT_NE(grown, nullptr);
    // A lower bound from position and colour alone, 16 bytes a vertex. The contents are not
    // compared.
    EXPECT_GE(grown->m_uiSize, 40u * 16u);
    EXPECT_EQ(ReadVertexBytes(neighbour->m_pkVB, neighbour->m_uiOffset, neighbour->m_uiSize), neighbourBytes);

    // Volatile data gets a fresh range every time.
    NiGeometryGroup* dynamic = m_pkManager->MakeGroup(NiGeometryGroupManager::DYNAMIC, 0);
    NiPointer<NiTriShapeData> streamed = MakeShapeData(10, false, false, 0);
    Attach(streamed, dynamic);
    NiVBChip* once = m_spVertexBuffers->WriteGeometryVertices(streamed, nullptr, ~0u, nullptr, nullptr);
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(once->m_uiOffset, 0u);
    NiVBChip* twice = m_spVertexBuffers->WriteGeometryVertices(streamed, nullptr, ~0u, once, nullptr);
    ASSERT_NE(twice, nullptr);
    // Ten vertices of 20 bytes fill 200 bytes, so the second write starts right behind the first,
    // although the chip passed in would have been large enough.
    EXPECT_EQ(twice->m_uiOffset, 200u);
    EXPECT_EQ(ReadVertexBytes(twice->m_pkVB, 200, 12), BytesOf(NiPoint3(0.0f, 0.25f, 0.5f)));
}

TEST_F(VertexBufferManagerTest, RefusedLocksAndBuffersFailThePack)
{
    NiPointer<NiTriShapeData> data = MakeShapeData(4, false, false, 1);
    GeometryBufferRecord* record = Attach(data);
    d3d9::BufferFaults faults;
    faults.refuseVertexLocks = true;
    d3d9::SetBufferFaults(s_pkDevice, faults);
    // The failed write must give the manager's lock back, which the owner check below confirms,
    // while the chip itself stays on the record.
    EXPECT_EQ(m_spVertexBuffers->WriteGeometryVertices(data, nullptr, ~0u, nullptr, nullptr), nullptr);
    EXPECT_EQ(m_spVertexBuffers->GetLock().GetOwner(), std::thread::id());
    // Another thread can take the lock: nothing was left held.
    d3d9::SetBufferFaults(s_pkDevice, {});
    ASSERT_NE(record->GetChip(0), nullptr);
    // The lock can be taken again by the thread that holds it, so a hold left behind would not
    // show up on this thread. The join directly afterwards keeps the captured references valid.
    std::thread(
        [&]
        {
            IDirect3DVertexBuffer9* buffer = record->GetChip(0)->m_pkVB;
            EXPECT_NE(m_spVertexBuffers->LockChipRange(buffer, 0, 4, 0), nullptr);
            EXPECT_TRUE(m_spVertexBuffers->UnlockChipRange(buffer));
        })
        .join();

    d3d9::BufferFaults none;
    none.vertexCreations = 0;
    d3d9::SetBufferFaults(s_pkDevice, none);
    // With its chip taken back the record needs a new one, and as buffer creation is now refused,
    // the write has to fail and leave the record without a chip.
    m_pkStatic->TakeBackChip(record, 0);
    EXPECT_EQ(m_spVertexBuffers->WriteGeometryVertices(data, nullptr, ~0u, nullptr, nullptr), nullptr);
    EXPECT_EQ(record->GetChip(0), nullptr);
}

TEST_F(VertexBufferManagerTest, NestedLocksKeepTheirOwnStagingCopies)
{
    IDirect3DVertexBuffer9* outer = nullptr;
    IDirect3DVertexBuffer9* inner = nullptr;
    ASSERT_EQ(s_pkDevice->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &outer, nullptr), D3D_OK);
    ASSERT_EQ(s_pkDevice->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &inner, nullptr), D3D_OK);
    // The first range is filled before the second lock is taken, so the read at the end shows
    // whether the nested lock disturbed it.
    auto* a = static_cast<std::uint8_t*>(m_spVertexBuffers->LockChipRange(outer, 0, 16, 0));
    ASSERT_NE(a, nullptr);
    std::memset(a, 0x11, 16);
    auto* b = static_cast<std::uint8_t*>(m_spVertexBuffers->LockChipRange(inner, 16, 48, D3DLOCK_DISCARD));
    ASSERT_NE(b, nullptr);
    std::memset(b, 0x22, 48);
    EXPECT_EQ(m_spVertexBuffers->GetLock().GetDepth(), 2u);
    EXPECT_TRUE(m_spVertexBuffers->UnlockChipRange(inner));
    EXPECT_TRUE(m_spVertexBuffers->UnlockChipRange(outer));
    // Both locks are closed by now, so one more unlock finds nothing open for this buffer and has
    // to report failure.
    EXPECT_FALSE(m_spVertexBuffers->UnlockChipRange(outer));
    EXPECT_EQ(ReadVertexBytes(outer, 0, 16), std::string(16, '\x11'));
    EXPECT_EQ(ReadVertexBytes(inner, 16, 48), std::string(48, '\x22'));
    EXPECT_EQ(m_spVertexBuffers->GetLock().GetOwner(), std::thread::id());
    outer->Release();
    inner->Release();
}
} // namespace
