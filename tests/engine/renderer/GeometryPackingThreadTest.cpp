// Preloading on a loading thread while the render thread packs the queue at frame open, both
// under the renderer's geometry lock as the program holds it; the vertex-buffer manager's lock
// guards each chip lock. Run under ThreadSanitizer too.
#include "GeometryTestSupport.h"

#include "EngineTestSupport.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiD3DGeometryGroupManager.h"
#include "engine/renderer/buffers/NiDX9VertexBufferManager.h"
#include "engine/renderer/buffers/NiGeometryGroup.h"
#include "engine/renderer/buffers/NiVBChip.h"
#include "engine/renderer/shaders/NiD3DPass.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

namespace
{
// The base SetUp skips by returning from its own function only, so the overrides here run to their
// end even without a device. TearDown also runs after a skip, so the stage limit set in SetUp is
// put back to 0 and does not leak into later tests.
class GeometryPackingThreadTest : public LayerDeviceTest
{
protected:
    void SetUp() override
    {
        LayerDeviceTest::SetUp();
        NiD3DPass::StoreStageLimit(8);
    }
    void TearDown() override
    {
        NiD3DPass::StoreStageLimit(0);
        LayerDeviceTest::TearDown();
    }
};

// Neither pointer owns its target. The shapes vector keeps the data alive until after the render
// thread is joined.
struct QueuedStream
{
    NiGeometryData* m_pkData;
    NiVBChip* m_pkChip;
};

TEST_F(GeometryPackingThreadTest, PreloadAndFrameOpenShareTheLocks)
{
    TestRenderer renderer;
    NiDX9VertexBufferManagerPtr vertexBuffers = new NiDX9VertexBufferManager(s_pkDevice);
    std::unique_ptr<NiD3DGeometryGroupManager> manager(NiD3DGeometryGroupManager::Build(s_pkDevice, vertexBuffers));
    NiGeometryGroup* group = manager->MakeGroup(NiGeometryGroupManager::STATIC, 0);

    constexpr int kShapes = 300;
    std::vector<NiPointer<NiTriShapeData>> shapes;
    for (int i = 0; i < kShapes; ++i)
    {
        // Vertex counts run from 20 to 49 and then repeat (i = 29 gives 49, i = 30 gives 20
        // again), so chips of many sizes come to lie next to each other.
        shapes.push_back(MakeShapeData(static_cast<std::uint16_t>(20 + i % 30), true, true, 2));
    }
    // A plain vector, touched by both threads only while they hold the geometry lock. The three
    // values below are atomic because loaded is written and read outside that lock.
    std::vector<QueuedStream> queue;
    std::atomic<bool> loaded{false};
    std::atomic<int> packed{0};
    std::atomic<int> failures{0};

    std::thread renderThread(
        [&]
        {
            while (true)
            {
                // Read before the queue is drained. If it is true, every push has already
                // happened, so this pass empties the queue for good. Read after draining, it could
                // turn true for streams queued in between, and they would never be packed.
                const bool last = loaded.load();
                vertexBuffers->AdvanceFrameCounter();
                RendererLockGuard guard(renderer.GeometryLock());
                // One lock per vertex block, each queued stream filled at its place in the range.
                std::map<IDirect3DVertexBuffer9*, std::vector<QueuedStream>> byBuffer;
                for (const QueuedStream& stream : queue)
                {
                    byBuffer[stream.m_pkChip->m_pkVB].push_back(stream);
                }
                // The streams now live as copies in byBuffer. Clearing here means each is packed
                // once, which the final count relies on.
                queue.clear();
                for (auto& [buffer, streams] : byBuffer)
                {
                    // The starting values make the first stream set both ends. Chips at offset 0
                    // with size 720 and at offset 1440 with size 960 give low 0 and high 2400, so
                    // the locked range can also cover bytes of chips that are not in this queue.
                    std::uint32_t low = 0xFFFFFFFF;
                    std::uint32_t high = 0;
                    for (const QueuedStream& stream : streams)
                    {
                        low = std::min(low, stream.m_pkChip->m_uiOffset);
                        high = std::max(high, stream.m_pkChip->m_uiOffset + stream.m_pkChip->m_uiSize);
                    }
                    auto* range = static_cast<std::uint8_t*>(vertexBuffers->LockChipRange(buffer, low, high - low, 0));
                    if (!range)
                    {
                        // The streams of this buffer are dropped, since the queue is already
                        // cleared. Both the packed count and the failure count then miss their
                        // expected values.
                        ++failures;
                        continue;
                    }
                    for (const QueuedStream& stream : streams)
                    {
                        // The range pointer stands for byte low of the buffer, so a chip's offset
                        // must be made relative to it: offset 1440 with low 720 is written at
                        // range + 720.
                        vertexBuffers->WriteGeometryVertices(stream.m_pkData, nullptr, ~0u, stream.m_pkChip,
                                                             range + (stream.m_pkChip->m_uiOffset - low));
                        ++packed;
                    }
                    if (!vertexBuffers->UnlockChipRange(buffer))
                    {
                        ++failures;
                    }
                }
                if (last)
                {
                    return;
                }
                std::this_thread::yield();
            }
        });

    // The loading thread preloads: records and chips are made under the geometry lock and the
    // streams queued for the next frame.
    for (NiTriShapeData* data : shapes)
    {
        // Taken anew for each shape, so that the render thread can get in between two shapes. One
        // lock around the whole loop would leave nothing to interleave.
        RendererLockGuard guard(renderer.GeometryLock());
        // A failed assertion must not leave the render thread unjoined: record and go on.
        if (!manager->AttachGeometry(group, data, nullptr, 0))
        {
            ADD_FAILURE() << "not attached";
            continue;
        }
        auto* record = static_cast<GeometryBufferRecord*>(data->GetRendererData());
        const NiVertexLayout layout = NiDX9VertexBufferManager::ComputeVertexLayout(data, nullptr);
        // Layout, stride and vertex count go into the record before a chip is asked for, because
        // HandOutChip is passed the record and no size.
        record->m_uiFVF = layout.m_uiFVF;
        record->SetStreamCount(1);
        record->SetStride(0, layout.m_uiStride);
        record->m_uiVertexCount = data->GetVertexCount();
        NiVBChip* chip = group->HandOutChip(record, 0);
        if (!chip)
        {
            ADD_FAILURE() << "no chip";
            continue;
        }
        record->SetChip(0, chip);
        queue.push_back({data, chip});
    }
    // Set only after the last push, which is what lets the render thread treat a true value as the
    // end of the work.
    loaded = true;
    renderThread.join();

    EXPECT_EQ(packed.load(), kShapes);
    EXPECT_EQ(failures.load(), 0);
    for (NiTriShapeData* data : shapes)
    {
        const NiVBChip* chip = static_cast<GeometryBufferRecord*>(data->GetRendererData())->GetChip(0);
        // After the join this thread is alone, so buffers and records are read without the
        // geometry lock.
        const std::string bytes = ReadVertexBytes(chip->m_pkVB, chip->m_uiOffset, chip->m_uiSize);
        const std::uint32_t stride = chip->m_uiSize / data->GetVertexCount();
        const std::uint16_t last = data->GetVertexCount() - 1;
        EXPECT_EQ(bytes.substr(0, 12), BytesOf(data->GetVertices()[0]));
        // The last vertex has a position that depends on the shape's vertex count, so a wrong
        // stride or a neighbouring chip written over the end shows up here.
        EXPECT_EQ(bytes.substr(static_cast<std::size_t>(last) * stride, 12), BytesOf(data->GetVertices()[last]));
        manager->DetachGeometry(data, nullptr);
    }
}
} // namespace
