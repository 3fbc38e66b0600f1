// Geometry groups: the static blocks and chips, the unshared and dynamic groups, the manager's
// routing of drawables, and refused buffers.
#include "GeometryTestSupport.h"

#include "engine/main/scene/NiScreenPolygon.h"
#include "engine/main/scene/NiScreenTexture.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiD3DGeometryGroupManager.h"
#include "engine/renderer/buffers/NiDX9VertexBufferManager.h"
#include "engine/renderer/buffers/NiDynamicGeometryGroup.h"
#include "engine/renderer/buffers/NiStaticGeometryGroup.h"
#include "engine/renderer/buffers/NiUnsharedGeometryGroup.h"
#include "engine/renderer/buffers/NiVBChip.h"
#include "engine/renderer/buffers/NiVBDynamicSet.h"
#include "engine/renderer/buffers/NiVBSet.h"

#include <functional>
#include <memory>

namespace
{
constexpr DWORD kFvf32 = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1; // 32 bytes a vertex

// A record counted into a group for the scope's life.
class CountedRecord
{
public:
    // All streams get the same stride. With an fvf of 0 the group files the record under its
    // stride instead, as the cases with two streams show when they look up their set.
    CountedRecord(NiGeometryGroup& group, DWORD fvf, std::uint32_t stride, std::uint32_t vertices,
                  std::uint32_t streams = 1)
        : m_kGroup(group)
    {
        m_kRecord.m_uiFVF = fvf;
        m_kRecord.SetStreamCount(streams);
        for (std::uint32_t s = 0; s < streams; ++s)
        {
            m_kRecord.SetStride(s, stride);
        }
        m_kRecord.m_uiVertexCount = vertices;
        group.CountRecordIn(&m_kRecord);
    }
    ~CountedRecord()
    {
        // A record that no longer belongs to a group must not be counted out a second time.
        if (m_kRecord.m_pkGroup)
        {
            m_kGroup.CountRecordOut(&m_kRecord);
        }
    }
    // Hands out a chip for the stream and keeps it in the record.
    NiVBChip* Chip(std::uint32_t stream = 0)
    {
        // May be null when the buffer is refused; the null is stored in the record too, which then
        // counts as lacking a chip.
        NiVBChip* chip = m_kGroup.HandOutChip(&m_kRecord, stream);
        m_kRecord.SetChip(stream, chip);
        return chip;
    }
    GeometryBufferRecord* operator->() { return &m_kRecord; }
    GeometryBufferRecord* Get() { return &m_kRecord; }

private:
    // Held by reference and used in the destructor, so the group must outlive this object. The
    // groups belong to the fixture's manager, which is released after the test body.
    NiGeometryGroup& m_kGroup;
    GeometryBufferRecord m_kRecord;
};

class GeometryGroupTest : public LayerDeviceTest
{
public:
    // Makes a new group on each call, so a test keeps the reference if it needs the same group
    // again. It is public because the case table calls it through a GeometryGroupTest reference,
    // which would not reach a protected member from the derived test class.
    NiStaticGeometryGroup& StaticGroup()
    {
        return *static_cast<NiStaticGeometryGroup*>(m_pkManager->MakeGroup(NiGeometryGroupManager::STATIC, 0));
    }

protected:
    void SetUp() override
    {
        LayerDeviceTest::SetUp();
        // A skip or failure in the base class returns only from its own SetUp, so the missing
        // device has to be checked again before it is used.
        if (!s_pkDevice)
        {
            return;
        }
        m_spVertexBuffers = new NiDX9VertexBufferManager(s_pkDevice);
        m_pkManager.reset(NiD3DGeometryGroupManager::Build(s_pkDevice, m_spVertexBuffers));
    }
    void TearDown() override
    {
        // The manager goes before the base class is torn down, and group references held by a test
        // end here.
        m_pkManager.reset();
        LayerDeviceTest::TearDown();
    }

    NiDX9VertexBufferManagerPtr m_spVertexBuffers;
    std::unique_ptr<NiD3DGeometryGroupManager> m_pkManager;
};

TEST_F(GeometryGroupTest, AllocatorCases)
{
    // A named case with its own function, run on the shared fixture. Each one makes its own groups
    // or sets, so the order of the table does not matter.
    struct AllocatorCase
    {
        const char* m_pcName;
        std::function<void(GeometryGroupTest&)> m_kRun;
    };
    const AllocatorCase cases[] = {
        {"two 100-vertex records of stride 32 share a block",
         [](GeometryGroupTest& test)
         {
             NiStaticGeometryGroup& group = test.StaticGroup();
             CountedRecord first(group, kFvf32, 32, 100);
             CountedRecord second(group, kFvf32, 32, 100);
             NiVBChip* a = first.Chip();
             NiVBChip* b = second.Chip();
             ASSERT_TRUE(a && b);
             EXPECT_EQ(a->m_pkVB, b->m_pkVB);
             EXPECT_EQ(a->m_uiOffset, 0u);
             // 100 vertices of 32 bytes fill 3200 bytes. The second record starts right after
             // them, and 3200 / 32 = 100 becomes its base vertex index, so its indices can keep
             // counting from 0.
             EXPECT_EQ(b->m_uiOffset, 3200u);
             EXPECT_EQ(first->m_uiBaseVertexIndex, 0u);
             EXPECT_EQ(second->m_uiBaseVertexIndex, 100u);
             EXPECT_EQ(group.FindSet(kFvf32)->GetBlockCount(), 1u);
             D3DVERTEXBUFFER_DESC desc{};
             a->m_pkVB->GetDesc(&desc);
             // Blocks have a fixed size of 64 KB, however little the first record asks for.
             EXPECT_EQ(desc.Size, 65536u);
             EXPECT_EQ(desc.FVF, kFvf32);
             EXPECT_EQ(desc.Usage, D3DUSAGE_WRITEONLY);
             EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
         }},
        {"two streams get a block each, at offset 0",
         [](GeometryGroupTest& test)
         {
             NiStaticGeometryGroup& group = test.StaticGroup();
             CountedRecord record(group, 0, 24, 100, 2);
             NiVBChip* a = record.Chip(0);
             NiVBChip* b = record.Chip(1);
             ASSERT_TRUE(a && b);
             // Both streams are filed under the same key, but one record's streams do not share a
             // block. Each starts at offset 0, so one base vertex index fits both.
             EXPECT_NE(a->m_pkVB, b->m_pkVB);
             EXPECT_EQ(a->m_uiOffset, 0u);
             EXPECT_EQ(b->m_uiOffset, 0u);
             // Without a vertex format the key is the stride, marked by a flag bit to keep it
             // apart from format codes.
             NiVBSet* set = group.FindSet(24 | NiVBSet::KEY_STRIDE);
             ASSERT_NE(set, nullptr);
             EXPECT_EQ(set->GetBlockCount(), 2u);
             // A stride key names no vertex format.
             D3DVERTEXBUFFER_DESC desc{};
             a->m_pkVB->GetDesc(&desc);
             EXPECT_EQ(desc.FVF, 0u);
         }},
        {"a block leaves the free list at 128 bytes and comes back when its top chip goes",
         [](GeometryGroupTest& test)
         {
             NiStaticGeometryGroup& group = test.StaticGroup();
             CountedRecord low(group, kFvf32, 32, 1000);
             CountedRecord high(group, kFvf32, 32, 1044); // ends 128 bytes short of 64 KB
             ASSERT_NE(low.Chip(), nullptr);
             NiVBSet* set = group.FindSet(kFvf32);
             EXPECT_EQ(set->GetFreeList().size(), 1u);
             ASSERT_NE(high.Chip(), nullptr);
             // 1000 * 32 + 1044 * 32 = 65408 bytes are taken, and 65536 - 65408 = 128 remain. At
             // that size the block is no longer offered for new chips.
             EXPECT_EQ(set->GetBlockAt(0)->m_uiFreeAtEnd, 128u);
             EXPECT_TRUE(set->GetFreeList().empty());
             // 100 bytes would fit, but the block is out of the list: a new block serves them.
             CountedRecord small(group, kFvf32, 32, 3);
             ASSERT_NE(small.Chip(), nullptr);
             EXPECT_EQ(set->GetBlockCount(), 2u);
             // Giving back the top chip returns its 33408 bytes to the end of the first block:
             // 65536 - 32000 = 33536 are free again, enough to put it back in the list.
             group.TakeBackChip(high.Get(), 0);
             EXPECT_EQ(set->GetBlockCount(), 2u);
             ASSERT_EQ(set->GetFreeList().size(), 2u);
             // Ascending by free bytes at the end.
             EXPECT_EQ(set->GetFreeList().begin()->first, 65536u - 32000u);
             // The second block holds just the 3 * 32 = 96 bytes of the small record, so it has
             // the most room and comes last.
             EXPECT_EQ(std::prev(set->GetFreeList().end())->first, 65536u - 96u);
         }},
        {"a block is released when its last chip goes",
         [](GeometryGroupTest& test)
         {
             NiStaticGeometryGroup& group = test.StaticGroup();
             CountedRecord first(group, kFvf32, 32, 100);
             CountedRecord second(group, kFvf32, 32, 100);
             ASSERT_NE(first.Chip(), nullptr);
             IDirect3DVertexBuffer9* buffer = second.Chip()->m_pkVB;
             // The extra reference keeps the buffer object valid after the set releases the block,
             // so the count can still be asked at the end.
             buffer->AddRef();
             NiVBSet* set = group.FindSet(kFvf32);
             group.TakeBackChip(first.Get(), 0);
             // One chip is still in use, so the block has to stay. It goes with the second chip,
             // and the set's free list must drop its entry along with it.
             EXPECT_EQ(set->GetBlockCount(), 1u);
             group.TakeBackChip(second.Get(), 0);
             EXPECT_EQ(set->GetBlockCount(), 0u);
             EXPECT_TRUE(set->GetFreeList().empty());
             EXPECT_EQ(second->GetChip(0), nullptr);
             // Only the reference taken here is left.
             EXPECT_EQ(buffer->Release(), 0u);
         }},
        {"a dynamic set of 2048 serves 1000, 1000, 1000 at 0, 1000, 0",
         [](GeometryGroupTest&)
         {
             NiVBDynamicSet set(s_pkDevice, kFvf32);
             // Starts at a value that is no valid answer, so the 0 expected below must have been
             // written by the call.
             std::uint32_t offset = 99;
             std::uint32_t flags = 0;
             ASSERT_NE(set.Allocate(1000, false, false, offset, flags), nullptr);
             EXPECT_EQ(offset, 0u);
             EXPECT_EQ(flags, D3DLOCK_DISCARD);
             set.Allocate(1000, false, false, offset, flags);
             EXPECT_EQ(offset, 1000u);
             EXPECT_EQ(flags, D3DLOCK_NOOVERWRITE);
             // The first two requests end at byte 2000, and a third would end at 3000, past 2048.
             // It starts over at 0 with a discarding lock, because D3DLOCK_NOOVERWRITE promises
             // not to touch data that may still be in use.
             set.Allocate(1000, false, false, offset, flags);
             EXPECT_EQ(offset, 0u);
             EXPECT_EQ(flags, D3DLOCK_DISCARD);
             D3DVERTEXBUFFER_DESC desc{};
             set.GetBuffer()->GetDesc(&desc);
             EXPECT_EQ(desc.Usage, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY);
             EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
         }},
        {"a 3000-byte request grows the dynamic set to 3024",
         [](GeometryGroupTest&)
         {
             NiVBDynamicSet set(s_pkDevice, 0);
             std::uint32_t offset = 0;
             std::uint32_t flags = 0;
             set.Allocate(1000, false, false, offset, flags);
             // Larger than the whole buffer, so a new one is made: writing starts at 0 again and
             // the lock discards. The flag true, not passed in the first call, also brings
             // D3DUSAGE_SOFTWAREPROCESSING into the new buffer's usage.
             ASSERT_NE(set.Allocate(3000, false, true, offset, flags), nullptr);
             EXPECT_EQ(set.GetCapacity(), 3024u);
             EXPECT_EQ(offset, 0u);
             EXPECT_EQ(flags, D3DLOCK_DISCARD);
             D3DVERTEXBUFFER_DESC desc{};
             set.GetBuffer()->GetDesc(&desc);
             EXPECT_EQ(desc.Size, 3024u);
             EXPECT_EQ(desc.Usage, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING);
         }},
        {"freeing the top chip of a reused slot keeps live chips above it",
         [](GeometryGroupTest&)
         {
             NiVBSet set(s_pkDevice, kFvf32, 0);
             NiVBChip* a = set.Allocate(96, false);
             NiVBChip* b = set.Allocate(96, false);
             NiVBChip* c = set.Allocate(96, false);
             // Now a covers 0 to 96 and c covers 192 to 288, with a gap between them. The next
             // chip reuses the freed index 1 but is placed at the end, so index order and offset
             // order no longer agree.
             set.Release(b);
             NiVBChip* d = set.Allocate(96, false); // on top, in b's slot
             ASSERT_TRUE(a && c && d);
             EXPECT_EQ(d->m_uiOffset, 288u);
             EXPECT_EQ(d->m_uiIndex, 1u);
             // The end of the used range must fall back to 288, where c ends. Taking the end of
             // the chip with the next lower index, a at 96, would let the second of the next two
             // chips run into c.
             set.Release(d);
             NiVBChip* e = set.Allocate(96, false);
             NiVBChip* f = set.Allocate(96, false);
             // Neither may overlap c (192 to 288).
             EXPECT_GE(e->m_uiOffset, 288u);
             EXPECT_GE(f->m_uiOffset, 288u);
             EXPECT_EQ(c->m_uiOffset, 192u);
         }},
    };
    for (const AllocatorCase& allocatorCase : cases)
    {
        SCOPED_TRACE(allocatorCase.m_pcName);
        // An ASSERT that fails inside a case leaves that function only, so the remaining cases
        // still run.
        allocatorCase.m_kRun(*this);
    }
}

TEST_F(GeometryGroupTest, ManagerMakesAndDiscardsGroups)
{
    NiGeometryGroup* unshared = m_pkManager->MakeGroup(NiGeometryGroupManager::UNSHARED, 0);
    // Unshared and dynamic groups exist once and are returned again, while each request for a
    // static group makes another one with its own flags.
    EXPECT_EQ(m_pkManager->MakeGroup(NiGeometryGroupManager::UNSHARED, 0), unshared);
    NiGeometryGroup* dynamic = m_pkManager->MakeGroup(NiGeometryGroupManager::DYNAMIC, 0);
    EXPECT_TRUE(dynamic->IsStreaming());
    EXPECT_FALSE(unshared->IsStreaming());
    NiGeometryGroup* first = m_pkManager->MakeGroup(NiGeometryGroupManager::STATIC, 0x40);
    NiGeometryGroup* second = m_pkManager->MakeGroup(NiGeometryGroupManager::STATIC, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->GetFlags(), 0x40u);
    EXPECT_EQ(first->GetDevice(), s_pkDevice);
    // An unknown type gives null and adds nothing, so the count below is four: one unshared, one
    // dynamic and two static.
    EXPECT_EQ(m_pkManager->MakeGroup(3, 0), nullptr);
    EXPECT_EQ(m_pkManager->GetGroupCount(), 4u);
    EXPECT_EQ(NiGeometryGroupManager::GetManager(), m_pkManager.get());

    NiPointer<NiTriShapeData> data = MakeShapeData(4, false, false, 0);
    ASSERT_TRUE(m_pkManager->AttachGeometry(first, data, nullptr, 0));
    EXPECT_FALSE(m_pkManager->GroupHasNoRecords(first));
    // A group that still has records cannot be discarded, since those records point to it. It can
    // go once the last one is detached.
    EXPECT_FALSE(m_pkManager->DiscardGroup(first));
    EXPECT_FALSE(m_pkManager->DiscardGroup(nullptr));
    ASSERT_TRUE(m_pkManager->DetachGeometry(data, nullptr));
    EXPECT_TRUE(m_pkManager->GroupHasNoRecords(first));
    EXPECT_TRUE(m_pkManager->DiscardGroup(first));
    EXPECT_EQ(m_pkManager->GetGroupCount(), 3u);
    // A discarded default group is made afresh.
    EXPECT_TRUE(m_pkManager->DiscardGroup(unshared));
    // Only checked against null: the new group may be placed at the old one's address, so
    // comparing the pointers would prove nothing.
    EXPECT_NE(m_pkManager->MakeGroup(NiGeometryGroupManager::UNSHARED, 0), nullptr);

    m_pkManager.reset();
    // The manager withdraws the global pointer when it is destroyed, so it cannot be left
    // dangling.
    EXPECT_EQ(NiGeometryGroupManager::GetManager(), nullptr);
}

TEST_F(GeometryGroupTest, RecordsAreSetUpPerDrawable)
{
    NiGeometryGroup* group = m_pkManager->MakeGroup(NiGeometryGroupManager::STATIC, 0x100);
    NiPointer<NiTriShapeData> shape = MakeShapeData(4, true, false, 3);
    NiPointer<NiTriStripsData> strips = MakeStripsData(5);
    const NiPoint3 corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const TexCoord uv[3] = {{0, 0}, {1, 0}, {0, 1}};
    NiPointer<NiScreenPolygon> textured = new NiScreenPolygon(3, corners, uv, nullptr);
    NiPointer<NiScreenPolygon> plain = new NiScreenPolygon(3, corners, nullptr, nullptr);
    NiPointer<NiScreenTexture> screen = new NiScreenTexture;

    ASSERT_TRUE(m_pkManager->AttachGeometry(group, shape, nullptr, 0xFF800001)); // flags above bit 22 dropped
    ASSERT_TRUE(m_pkManager->AttachGeometry(group, strips, nullptr, 0));
    ASSERT_TRUE(m_pkManager->AttachScreenPolygon(group, textured, 2));
    ASSERT_TRUE(m_pkManager->AttachScreenPolygon(group, plain, 0));
    ASSERT_TRUE(m_pkManager->AttachScreenTexture(group, screen, 0));

    struct Row
    {
        const char* m_pcDrawable;
        void* m_pvRecord;
        std::uint32_t m_uiPrimitive;
        std::uint32_t m_uiFormat;
    };
    // The format word joins the caller's flags, the group's flags (0x100) and bits taken from the
    // data, with the number of texture coordinate sets from bit 24 up. For the shape, 0xFF800001
    // is cut to 1, and the bits 0x00800000 and 3 << 24 come from its own data, not from the flags
    // that were dropped.
    const Row rows[] = {
        {"tri shape", shape->GetRendererData(), D3DPT_TRIANGLELIST, 0x000001u | 0x100 | 0x00800000 | (3u << 24)},
        {"tri strips", strips->GetRendererData(), D3DPT_TRIANGLESTRIP, 0x100},
        {"textured polygon", textured->GetRendererData(), D3DPT_TRIANGLEFAN, 2 | 0x100 | (1u << 24)},
        {"plain polygon", plain->GetRendererData(), D3DPT_TRIANGLEFAN, 0x100},
        {"screen texture", screen->GetRendererData(), D3DPT_TRIANGLELIST, 0x100 | (1u << 24)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pcDrawable);
        auto* record = static_cast<GeometryBufferRecord*>(row.m_pvRecord);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_uiPrimitiveType, row.m_uiPrimitive);
        EXPECT_EQ(record->m_uiFormat, row.m_uiFormat);
        EXPECT_EQ(record->m_pkGroup, group);
    }
    EXPECT_EQ(group->GetRecordCount(), 5u);

    // A second add and a remove without a record answer false and change nothing.
    void* before = shape->GetRendererData();
    EXPECT_FALSE(m_pkManager->AttachGeometry(group, shape, nullptr, 0));
    EXPECT_FALSE(m_pkManager->AttachScreenTexture(group, screen, 0));
    EXPECT_FALSE(m_pkManager->AttachScreenPolygon(group, plain, 0));
    EXPECT_EQ(shape->GetRendererData(), before);
    EXPECT_EQ(group->GetRecordCount(), 5u);
    NiPointer<NiTriShapeData> loose = MakeShapeData(3, false, false, 0);
    NiPointer<NiScreenTexture> looseScreen = new NiScreenTexture;
    EXPECT_FALSE(m_pkManager->DetachGeometry(loose, nullptr));
    EXPECT_FALSE(m_pkManager->DetachScreenTexture(looseScreen));
    EXPECT_EQ(group->GetRecordCount(), 5u);

    EXPECT_TRUE(m_pkManager->DetachGeometry(shape, nullptr));
    EXPECT_TRUE(m_pkManager->DetachGeometry(strips, nullptr));
    EXPECT_TRUE(m_pkManager->DetachScreenPolygon(textured));
    EXPECT_TRUE(m_pkManager->DetachScreenPolygon(plain));
    EXPECT_TRUE(m_pkManager->DetachScreenTexture(screen));
    EXPECT_EQ(shape->GetRendererData(), nullptr);
    EXPECT_EQ(screen->GetRendererData(), nullptr);
    EXPECT_EQ(group->GetRecordCount(), 0u);
    // The detach above cleared the screen texture's record, so a second one finds nothing to
    // remove.
    EXPECT_FALSE(m_pkManager->DetachScreenTexture(screen));
}

TEST_F(GeometryGroupTest, SkinnedGeometryIsAddedPerPartition)
{
    NiGeometryGroup* group = m_pkManager->MakeGroup(NiGeometryGroupManager::UNSHARED, 0);
    NiPointer<NiTriShapeData> data = MakeShapeData(8, true, false, 1);
    NiPointer<NiSkinPartition> partitions = new NiSkinPartition;
    std::vector<NiSkinPartition::Partition> pieces;
    pieces.push_back(MakePartition(4, 2, 8));
    pieces.push_back(MakePartition(4, 2, 8));
    // Marks the second partition as strips. It has to happen before the vector is moved into the
    // partition object below.
    pieces[1].m_usStripCount = 1;
    partitions->SetPartitions(std::move(pieces));
    NiPointer<NiSkinInstance> skin = new NiSkinInstance;
    skin->SetSkinPartition(partitions);

    // Without partition packing the data itself is added.
    ASSERT_TRUE(m_pkManager->AttachGeometry(group, data, skin, 0));
    EXPECT_NE(data->GetRendererData(), nullptr);
    EXPECT_EQ(partitions->GetPartitions()[0].m_pkRendererData, nullptr);
    ASSERT_TRUE(m_pkManager->DetachGeometry(data, skin));
    EXPECT_EQ(data->GetRendererData(), nullptr);

    // From here on the records hang on the partitions instead of the shared data. The data was
    // detached first, so it does not keep a record from the earlier mode.
    m_pkManager->SelectPartitionPacking(true);
    ASSERT_TRUE(m_pkManager->AttachGeometry(group, data, skin, 0));
    EXPECT_EQ(data->GetRendererData(), nullptr);
    auto* first = static_cast<GeometryBufferRecord*>(partitions->GetPartitions()[0].m_pkRendererData);
    auto* second = static_cast<GeometryBufferRecord*>(partitions->GetPartitions()[1].m_pkRendererData);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->m_uiPrimitiveType, D3DPT_TRIANGLELIST);
    EXPECT_EQ(second->m_uiPrimitiveType, D3DPT_TRIANGLESTRIP);
    // The format bits come from the shape data that the partitions share, here with one texture
    // coordinate set.
    EXPECT_EQ(first->m_uiFormat, 0x00800000u | (1u << 24));
    EXPECT_FALSE(m_pkManager->AttachGeometry(group, data, skin, 0));
    // One record for each of the two partitions; the refused second add left no extra ones behind.
    EXPECT_EQ(group->GetRecordCount(), 2u);
    EXPECT_TRUE(m_pkManager->DetachGeometry(data, skin));
    EXPECT_EQ(partitions->GetPartitions()[0].m_pkRendererData, nullptr);
    EXPECT_EQ(group->GetRecordCount(), 0u);
    EXPECT_FALSE(m_pkManager->DetachGeometry(data, skin));
}

TEST_F(GeometryGroupTest, DynamicGroupStreamsVolatileData)
{
    NiGeometryGroup* group = m_pkManager->MakeGroup(NiGeometryGroupManager::DYNAMIC, 0);
    NiPointer<NiTriShapeData> data = MakeShapeData(10, true, false, 1);
    NiPointer<NiScreenTexture> screen = new NiScreenTexture;
    ASSERT_TRUE(m_pkManager->AttachGeometry(group, data, nullptr, 0));
    ASSERT_TRUE(m_pkManager->AttachScreenTexture(group, screen, 0));
    // Space in a streaming buffer is overwritten as new requests come round, so attached data is
    // switched to per-draw updates and marked fully changed, to be written again.
    EXPECT_EQ(data->GetConsistency(), NiGeometryData::CONSISTENCY_PER_DRAW);
    EXPECT_EQ(data->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, NiGeometryData::DIRTY_MASK);
    EXPECT_EQ(screen->GetRevisionFlags(), 0xFFFF);

    auto* record = static_cast<GeometryBufferRecord*>(data->GetRendererData());
    // Filled in by hand, since no packing step runs here to set the vertex layout before a chip is
    // asked for.
    record->m_uiFVF = kFvf32;
    record->SetStreamCount(1);
    record->SetStride(0, 32);
    record->m_uiVertexCount = 10;
    NiVBChip* first = group->HandOutChip(record, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_uiOffset, 0u);
    EXPECT_EQ(first->m_uiLockFlags, D3DLOCK_DISCARD);
    record->SetChip(0, first);
    // The same chip object is returned with new values, so the offset and flags of the first
    // request had to be checked before this call.
    NiVBChip* second = group->HandOutChip(record, 0);
    // One chip per key, moved along the buffer.
    EXPECT_EQ(second, first);
    // The first request took 10 * 32 = 320 bytes. The next one starts there, and 320 / 32 gives
    // the base vertex index 10.
    EXPECT_EQ(second->m_uiOffset, 320u);
    EXPECT_EQ(second->m_uiLockFlags, D3DLOCK_NOOVERWRITE);
    EXPECT_EQ(record->m_uiBaseVertexIndex, 10u);

    // Multi-stream data rotates through sets of its own, always discarding.
    record->SetStreamCount(2);
    record->SetStride(1, 16);
    NiVBChip* stream0 = group->HandOutChip(record, 0);
    NiVBChip* stream1 = group->HandOutChip(record, 1);
    ASSERT_TRUE(stream0 && stream1);
    EXPECT_NE(stream0->m_pkVB, stream1->m_pkVB);
    EXPECT_EQ(stream1->m_uiOffset, 0u);
    EXPECT_EQ(stream1->m_uiLockFlags, D3DLOCK_DISCARD);
    // Both streams start at offset 0 of separate buffers, so the base vertex index falls back from
    // 10 to 0.
    EXPECT_EQ(record->m_uiBaseVertexIndex, 0u);
    auto* dynamic = static_cast<NiDynamicGeometryGroup*>(group);
    // Two streams need two sets in the rotation. The third request therefore comes back to the
    // first set and its chip.
    EXPECT_EQ(dynamic->GetRotationSize(), 2u);
    EXPECT_EQ(group->HandOutChip(record, 0), stream0); // wrapped around

    // Removing leaves the group's chips alone.
    EXPECT_TRUE(m_pkManager->DetachGeometry(data, nullptr));
    EXPECT_TRUE(m_pkManager->DetachScreenTexture(screen));
    // Emptied, the group let go of its buffers.
    EXPECT_EQ(dynamic->FindSet(kFvf32), nullptr);
    // The chip object outlives the buffer, with its buffer pointer cleared, so it can still be
    // looked at here.
    EXPECT_EQ(first->m_pkVB, nullptr);
}

TEST_F(GeometryGroupTest, UnsharedGroupGivesEachDrawableItsOwnBuffer)
{
    NiGeometryGroup* group = m_pkManager->MakeGroup(NiGeometryGroupManager::UNSHARED, 0);
    CountedRecord record(*group, kFvf32, 32, 7);
    // Set before the chip is requested, because the usage flags are fixed when the buffer is
    // created.
    record->m_bSoftwareVP = true;
    NiVBChip* chip = record.Chip();
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->m_uiOffset, 0u);
    // No block stands behind the chip: the buffer belongs to this record alone and is sized to
    // fit, 7 * 32 = 224 bytes, so the offset is 0.
    EXPECT_EQ(chip->m_pkBlock, nullptr);
    D3DVERTEXBUFFER_DESC desc{};
    chip->m_pkVB->GetDesc(&desc);
    EXPECT_EQ(desc.Size, 224u);
    EXPECT_EQ(desc.FVF, kFvf32);
    EXPECT_EQ(desc.Usage, D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    IDirect3DVertexBuffer9* buffer = chip->m_pkVB;
    buffer->AddRef();
    group->TakeBackChip(record.Get(), 0);
    EXPECT_EQ(record->GetChip(0), nullptr);
    // The reference taken above was the last one, so giving back the chip released the buffer
    // itself.
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST_F(GeometryGroupTest, RefusedBuffersGiveNoChip)
{
    d3d9::BufferFaults faults;
    // The number of vertex buffer creations that still succeed before the device refuses: 0
    // refuses the first, while 1, used below, lets the first stream through and refuses the
    // second.
    faults.vertexCreations = 0;
    d3d9::SetBufferFaults(s_pkDevice, faults);
    for (std::uint32_t type :
         {NiGeometryGroupManager::STATIC, NiGeometryGroupManager::UNSHARED, NiGeometryGroupManager::DYNAMIC})
    {
        SCOPED_TRACE(type);
        NiGeometryGroup* group = m_pkManager->MakeGroup(type, 0);
        CountedRecord record(*group, kFvf32, 32, 10);
        EXPECT_EQ(record.Chip(), nullptr);
        EXPECT_FALSE(record->HasAllChips());
    }
    NiStaticGeometryGroup& group = StaticGroup();
    CountedRecord record(group, kFvf32, 32, 10);
    EXPECT_EQ(record.Chip(), nullptr);
    // The set for the format exists, but the block whose buffer was refused must not remain in it
    // as an empty entry.
    EXPECT_EQ(group.FindSet(kFvf32)->GetBlockCount(), 0u);

    // The second stream's buffer refused: the first stream's chip is still the record's to give
    // back, and nothing stays behind once it is.
    faults.vertexCreations = 1;
    d3d9::SetBufferFaults(s_pkDevice, faults);
    CountedRecord twoStreams(group, 0, 16, 10, 2);
    EXPECT_NE(twoStreams.Chip(0), nullptr);
    EXPECT_EQ(twoStreams.Chip(1), nullptr);
    group.TakeBackChip(twoStreams.Get(), 0);
    EXPECT_EQ(group.FindSet(16 | NiVBSet::KEY_STRIDE)->GetBlockCount(), 0u);
}
} // namespace
