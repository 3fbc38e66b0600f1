// Preloading: geometry queued with its chips, packed when the next frame opens (one lock per
// vertex block), dropped from the queue with its data, preloading on the main thread while a
// render thread draws frames (run under ThreadSanitizer too), and geometry data that outlives
// the renderer it was drawn with.
#include "DrawFixture.h"
#include "SkinnedFigure.h"

#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/particles/NiLines.h"
#include "engine/main/particles/NiLinesData.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/skinning/NiSkinData.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiD3DGeometryGroupManager.h"
#include "engine/renderer/buffers/NiDX9VertexBufferManager.h"
#include "engine/renderer/buffers/NiVBChip.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// A square of half-size 1 at (cx, 0, 10) in one colour.
NiTriShape* MakeSquareShape(float cx, const NiColorA& color)
{
    // The corners run top left, top right, bottom left, bottom right, with y pointing up. For cx =
    // -4 the square spans x from -5 to -3.
    auto* positions = new NiPoint3[4]{{cx - 1, 1, 10}, {cx + 1, 1, 10}, {cx - 1, -1, 10}, {cx + 1, -1, 10}};
    auto* colors = new NiColorA[4]{color, color, color, color};
    // The two triangles share the diagonal from corner 1 to corner 2, and both wind the same way,
    // so culling keeps or drops the square as a whole.
    auto* triangles = new std::uint16_t[6]{0, 1, 2, 2, 1, 3};
    auto* shape = new NiTriShape(new NiTriShapeData(4, positions, nullptr, colors, nullptr, 0, 0, 2, triangles));
    shape->UpdateTree(0.0f);
    return shape;
}

class PreloadTest : public DrawFixture
{
protected:
    // Opening the frame is what empties the preload queue, so the geometry is packed before the
    // first shape here is drawn. The frame is closed but not presented, and the tests read their
    // pixels after that.
    void DrawFrame(const std::vector<NiPointer<NiTriShape>>& shapes)
    {
        BeginBlackFrame();
        for (const auto& shape : shapes)
        {
            m_spRenderer->DrawTriShape(shape);
        }
        m_spRenderer->CloseFrame();
    }
};
} // namespace

TEST_F(PreloadTest, QueuedShapesArePackedWhenTheNextFrameOpens)
{
    // Each place has its own colour, so one pixel shows both that a shape was drawn and that it
    // got its own vertices rather than a neighbour's.
    const NiColorA colors[3] = {NiColorA(1, 0, 0, 1), NiColorA(0, 1, 0, 1), NiColorA(0, 0, 1, 1)};
    const struct
    {
        const char* name;
        bool staticGroup;
    } cases[] = {{"unshared buffers", false}, {"one shared vertex block", true}};
    for (const auto& c : cases)
    {
        // The list lives for one pass only, so the shapes of the first case are released before
        // the second case builds its own.
        std::vector<NiPointer<NiTriShape>> shapes;
        NiGeometryGroup* group =
            c.staticGroup ? m_spRenderer->GetGeometryGroupManager()->MakeGroup(NiGeometryGroupManager::STATIC, 0)
                          : nullptr;
        for (int i = 0; i < 3; ++i)
        {
            shapes.emplace_back(MakeSquareShape(-4.0f + 4.0f * i, colors[i]));
            if (group)
            {
                // Attaching comes before the preload because the preload hands out the chips, and
                // the static case expects all of them to come from this group's block.
                ASSERT_TRUE(m_spRenderer->GetGeometryGroupManager()->AttachGeometry(
                    group, shapes.back()->GetModelData(), nullptr, 0));
            }
            ASSERT_TRUE(m_spRenderer->PreloadGeometry(shapes.back(), 0, nullptr, false, false)) << c.name;
        }
        EXPECT_EQ(m_spRenderer->GetPrePackCount(), 3u) << c.name;
        // A second preload of queued data has its chips already.
        EXPECT_TRUE(m_spRenderer->PreloadGeometry(shapes[0], 0, nullptr, false, false));
        // The count stays at 3, so queueing is per data and not per call. A second entry would
        // have made it 4.
        EXPECT_EQ(m_spRenderer->GetPrePackCount(), 3u) << c.name;

        // The counter keeps running over the manager's life, so only a difference means anything.
        // The starting value is taken after the preloads, which leaves just the frame's own
        // packing in the result.
        const std::uint64_t locks = m_spRenderer->GetVertexBufferManager()->GetLockCount();
        DrawFrame(shapes);
        EXPECT_EQ(m_spRenderer->GetPrePackCount(), 0u) << c.name;
        if (c.staticGroup)
        {
            EXPECT_EQ(m_spRenderer->GetVertexBufferManager()->GetLockCount() - locks, 1u)
                << "three shapes in one block, one lock";
            // The record hangs on the geometry data, and chip 0 is its first stream. The same
            // vertex buffer on the first and the last shape shows that the group really placed
            // them together.
            auto* first = static_cast<GeometryBufferRecord*>(shapes[0]->GetModelData()->GetRendererData());
            auto* last = static_cast<GeometryBufferRecord*>(shapes[2]->GetModelData()->GetRendererData());
            EXPECT_EQ(first->GetChip(0)->m_pkVB, last->GetChip(0)->m_pkVB);
        }
        for (const auto& shape : shapes)
        {
            EXPECT_EQ(shape->GetModelData()->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, 0) << c.name;
        }
        // Columns 16 .. 22.4, 28.8 .. 35.2 and 41.6 .. 48 at rows 21.6 .. 26.4.
        EXPECT_EQ(Pixel(19, 24), 0xFF0000u) << c.name;
        EXPECT_EQ(Pixel(32, 24), 0x00FF00u) << c.name;
        EXPECT_EQ(Pixel(45, 24), 0x0000FFu) << c.name;
        // Column 25 lies in the gap between 22.4 and 28.8, so it must keep the black background.
        EXPECT_EQ(Pixel(25, 24), 0u) << c.name;
        for (const auto& shape : shapes)
        {
            // The data gives up its buffers before the group is discarded below, while the shapes
            // themselves are still alive.
            m_spRenderer->DropGeometryData(shape->GetModelData());
        }
        if (group)
        {
            EXPECT_TRUE(m_spRenderer->GetGeometryGroupManager()->DiscardGroup(group));
        }
    }
}

TEST_F(PreloadTest, PreloadingOnTheMainThreadWhileTheRenderThreadDrawsFrames)
{
    // Squares of three colours at three places: shape i lies at column group i % 3.
    const NiColorA colors[3] = {NiColorA(1, 0, 0, 1), NiColorA(0, 1, 0, 1), NiColorA(0, 0, 1, 1)};
    constexpr int kShapes = 120;
    // This lock guards only the ready list. PreloadGeometry and the drawing calls run outside it,
    // so keeping those two apart is left to the renderer, which is what this test puts under load.
    std::mutex readyLock;
    std::vector<NiPointer<NiTriShape>> ready; // preloaded, handed to the render thread
    std::atomic<bool> loaded{false};
    std::atomic<int> frames{0};
    std::atomic<int> refusedFrames{0};

    // The render thread opens frames (packing what was queued since the last one), draws what
    // it was handed and presents, until the main thread is done and one more frame is drawn.
    std::thread renderThread(
        [&]
        {
            std::vector<NiPointer<NiTriShape>> drawn;
            bool last = false;
            while (!last)
            {
                // The flag must be read before the list is copied. If it is already true, all 120
                // shapes have been queued and published, so this last frame packs and draws every
                // one. Read after the copy, it could end the loop with shapes pushed in between
                // never packed.
                last = loaded.load();
                {
                    std::lock_guard<std::mutex> guard(readyLock);
                    // Copying the pointers keeps the lock short, so the main thread can go on
                    // adding shapes while this frame is drawn, and the copy keeps its shapes alive
                    // meanwhile.
                    drawn = ready;
                }
                m_spRenderer->StoreBackgroundColor(NiColor(0.0f, 0.0f, 0.0f));
                m_spRenderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER);
                LoadCamera();
                m_spRenderer->OpenFrame();
                if (!m_spRenderer->IsFrameOpen())
                {
                    // Refusals are only counted here and checked on the main thread after the
                    // join.
                    ++refusedFrames;
                }
                for (const auto& shape : drawn)
                {
                    m_spRenderer->DrawTriShape(shape);
                }
                m_spRenderer->CloseFrame();
                m_spRenderer->PresentFrame();
                ++frames;
            }
        });

    for (int i = 0; i < kShapes; ++i)
    {
        // The index picks place and colour together: i = 4 gives centre x = 0 and green, the same
        // as i = 1.
        NiPointer<NiTriShape> shape = MakeSquareShape(-4.0f + 4.0f * (i % 3), colors[i % 3]);
        // A failed expectation must not leave the render thread unjoined: no assertions here.
        EXPECT_TRUE(m_spRenderer->PreloadGeometry(shape, 0, nullptr, false, false)) << i;
        std::lock_guard<std::mutex> guard(readyLock);
        // A shape is published only after its preload has returned, so the render thread never
        // draws one that has not been through the queue.
        ready.push_back(shape);
    }
    // This is set after the last push, which is what lets the render thread take a true flag to
    // mean that the list is complete.
    loaded = true;
    // The thread uses these locals by reference, so it has to end before they go away. After the
    // join the list can be read without the lock.
    renderThread.join();

    // The loop body runs at least once, even if all the loading is over before the thread starts.
    EXPECT_GE(frames.load(), 1);
    EXPECT_EQ(refusedFrames.load(), 0);
    EXPECT_EQ(m_spRenderer->GetPrePackCount(), 0u) << "the last frame packed the rest";
    for (const auto& shape : ready)
    {
        EXPECT_EQ(shape->GetModelData()->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, 0);
        EXPECT_NE(shape->GetModelData()->GetRendererData(), nullptr);
    }
    // Forty squares lie on top of each other at each place, but they share one colour, so the
    // pixels do not depend on which of them wins the depth test.
    DrawFrame(ready);
    EXPECT_EQ(Pixel(19, 24), 0xFF0000u);
    EXPECT_EQ(Pixel(32, 24), 0x00FF00u);
    EXPECT_EQ(Pixel(45, 24), 0x0000FFu);
    EXPECT_EQ(Pixel(25, 24), 0u);
}

TEST_F(PreloadTest, WhatIsNotQueued)
{
    // CPU-skinned geometry becomes volatile: packed at every draw, never queued.
    NiPointer<NiNode> root = new NiNode;
    auto* bone = new NiNode;
    root->AttachChild(bone);
    NiPointer<NiTriShape> skinned = MakeSquareShape(0.0f, NiColorA(1, 1, 1, 1));
    root->AttachChild(skinned);
    NiSkinDataPtr skinData = new NiSkinData(1, Transform());
    NiAVObject* const bones[1] = {bone};
    skinned->SetSkinInstance(new NiSkinInstance(skinData, root, bones));
    // A true result does not mean that something was queued: here the call succeeds, marks the
    // data as packed per draw and leaves the queue empty.
    EXPECT_TRUE(m_spRenderer->PreloadGeometry(skinned, 0, nullptr, false, false));
    EXPECT_EQ(skinned->GetModelData()->GetConsistency(), NiGeometryData::CONSISTENCY_PER_DRAW);
    EXPECT_EQ(m_spRenderer->GetPrePackCount(), 0u);
    EXPECT_EQ(skinned->GetModelData()->GetRendererData(), nullptr);

    // Lines are not triangle geometry; null is nothing.
    auto* positions = new NiPoint3[2]{{0, 0, 10}, {1, 0, 10}};
    NiPointer<NiLines> lines = new NiLines(new NiLinesData(2, positions, nullptr, nullptr, 0, 0, nullptr));
    EXPECT_FALSE(m_spRenderer->PreloadGeometry(lines, 0, nullptr, false, false));
    EXPECT_FALSE(m_spRenderer->PreloadGeometry(nullptr, 0, nullptr, false, false));

    // Dropped data leaves the queue with its record.
    NiPointer<NiTriShape> dropped = MakeSquareShape(0.0f, NiColorA(1, 0, 0, 1));
    ASSERT_TRUE(m_spRenderer->PreloadGeometry(dropped, 0, nullptr, false, false));
    EXPECT_EQ(m_spRenderer->GetPrePackCount(), 1u);
    m_spRenderer->DropGeometryData(dropped->GetModelData());
    EXPECT_EQ(m_spRenderer->GetPrePackCount(), 0u);
    EXPECT_EQ(dropped->GetModelData()->GetRendererData(), nullptr);
    // Deleting queued data drops it the same way.
    ASSERT_TRUE(m_spRenderer->PreloadGeometry(dropped, 0, nullptr, false, false));
    // This is the only reference to the shape, so clearing it deletes the shape and its geometry
    // data while the entry is still queued.
    dropped = nullptr;
    EXPECT_EQ(m_spRenderer->GetPrePackCount(), 0u);
}

TEST_F(PreloadTest, DataOutlivingItsRendererIsDrawnByTheNextOne)
{
    NiPointer<NiTriShape> shape = MakeSquareShape(0.0f, NiColorA(0, 1, 0, 1));
    // One drawn frame gives the data a packed record that belongs to the first renderer, which is
    // the state that has to survive it.
    DrawFrame({shape});
    ASSERT_EQ(Pixel(32, 24), 0x00FF00u);
    ASSERT_NE(shape->GetModelData()->GetRendererData(), nullptr);
    // Queued too, so the renderer goes with an entry in its queue.
    NiPointer<NiTriShape> queued = MakeSquareShape(4.0f, NiColorA(0, 0, 1, 1));
    ASSERT_TRUE(m_spRenderer->PreloadGeometry(queued, 0, nullptr, false, false));

    m_spRenderer->SetCurrentPropertyState(nullptr);
    // Releasing the fixture's pointer is meant to delete the renderer, while both shapes stay
    // alive through their own pointers.
    m_spRenderer = nullptr;
    // The record stays with the data after the renderer is gone, but it must have been cut loose
    // from the group and the index buffer.
    auto* orphan = static_cast<GeometryBufferRecord*>(shape->GetModelData()->GetRendererData());
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->m_pkGroup, nullptr) << "no pointer into the deleted group";
    EXPECT_EQ(orphan->m_pkIndexBuffer, nullptr);

    MakeRenderer();
    // One shape was packed by the old renderer and the other only queued there. Neither is
    // preloaded again, so the new renderer has to give both their buffers during this frame.
    DrawFrame({shape, queued});
    EXPECT_EQ(Pixel(32, 24), 0x00FF00u);
    EXPECT_EQ(Pixel(45, 24), 0x0000FFu);
    // The record is fetched anew, since the test does not require the new renderer to reuse the
    // old one.
    auto* record = static_cast<GeometryBufferRecord*>(shape->GetModelData()->GetRendererData());
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->m_pkGroup, nullptr);
}

TEST_F(PreloadTest, HardwareSkinnedShapesQueueTheirPartitions)
{
    // This comes before the preload, which already has to choose between queueing partitions and
    // marking the data as packed per draw.
    m_spRenderer->AllowHardwareSkinning(true);
    Figure figure = MakeFigure(1);
    ASSERT_TRUE(m_spRenderer->PreloadGeometry(figure.m_pkShape, 0, nullptr, false, false));
    EXPECT_EQ(m_spRenderer->GetPrePackCount(), 2u) << "one stream per partition";
    // The buffers belong to the partitions, so the shape's own data gets no record.
    EXPECT_EQ(figure.m_pkShape->GetModelData()->GetRendererData(), nullptr);
    EXPECT_NE(figure.m_pkShape->GetModelData()->GetConsistency(), NiGeometryData::CONSISTENCY_PER_DRAW);

    BeginBlackFrame();
    // The queue is empty before anything is drawn, so opening the frame packs partitions too, not
    // the draw call.
    EXPECT_EQ(m_spRenderer->GetPrePackCount(), 0u);
    m_spRenderer->DrawTriShape(figure.m_pkShape);
    m_spRenderer->CloseFrame();
    EXPECT_EQ(Pixel(32, 26), 0xFF0000u);
    EXPECT_EQ(Pixel(32, 21), 0x00FF00u);

    // Dropping the partitions takes their queue entries with them.
    m_spRenderer->DropSkinPartitionData(figure.m_pkSkin->GetSkinPartition());
    ASSERT_TRUE(m_spRenderer->PreloadGeometry(figure.m_pkShape, 0, nullptr, false, false));
    EXPECT_EQ(m_spRenderer->GetPrePackCount(), 2u);
    m_spRenderer->DropSkinPartitionData(figure.m_pkSkin->GetSkinPartition());
    EXPECT_EQ(m_spRenderer->GetPrePackCount(), 0u);
}
