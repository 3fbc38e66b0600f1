/*
 * Tests what the renderer base class does without a graphics device: which renderer is current,
 * who hears of deleted objects, batching, locks, error text and the default answers. Constructing
 * a renderer makes it current, a state shared by the whole process, so the fixture saves the
 * previous one and restores it after each test. A recording subclass turns drop and draw calls
 * into a list of notices, which the tests compare by address and by order.
 */
#include "EngineTestSupport.h"

#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/geometry/NiTriStrips.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiPointLight.h"
#include "engine/main/scene/NiScreenPolygon.h"
#include "engine/main/scene/NiScreenTexture.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/skinning/NiSkinPartition.h"
#include "engine/main/textures/NiRenderedCubeMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Records every drop and draw it hears of, with the states current at the draw.
class NoticeRenderer : public TestRenderer
{
public:
    void DropGeometryData(NiGeometryData* data) override { Note("geometry", data); }
    void DropMaterialData(NiMaterialProperty* material) override { Note("material", material); }
    // Its true result comes back to the caller of NotifyEffectDeleted as 1; with no current
    // renderer that call gives 0.
    bool DropEffectData(NiDynamicEffect* effect) override
    {
        Note("effect", effect);
        return true;
    }
    void DropScreenTextureData(NiScreenTexture* texture) override { Note("screen texture", texture); }
    void DropSkinPartitionData(NiSkinPartition* partition) override { Note("partition", partition); }
    void DropSkinInstanceData(NiSkinInstance* skin) override { Note("skin", skin); }
    void DropScreenPolygonData(NiScreenPolygon* polygon) override { Note("screen polygon", polygon); }
    void DrawTriShape(NiTriShape* shape) override { Note("shape", shape); }
    void DrawTriStrips(NiTriStrips* strips) override { Note("strips", strips); }

    // Holds bare addresses without references. A drop notice arrives while its object is being
    // destroyed, so the pointers serve for comparison only and must not be followed.
    struct Notice
    {
        std::string m_kKind;
        const void* m_pvObject;
        const NiPropertyState* m_pkProperties;
        const NiDynamicEffectState* m_pkEffects;
    };
    std::vector<Notice> m_kNotices;

private:
    // Reads the current states at the moment of the call, so a draw notice shows which states were
    // set for that very shape and not those left at the end of the batch.
    void Note(const char* kind, const void* object)
    {
        m_kNotices.push_back({kind, object, GetCurrentPropertyState(), GetCurrentEffectState()});
    }
};

// Keeps whatever renderer was current and puts it back.
class RendererTest : public ::testing::Test
{
protected:
    // The smart pointer keeps the earlier renderer alive while a test puts its own in its place.
    void SetUp() override { m_spKeep = NiRenderer::GetCurrent(); }
    void TearDown() override { NiRenderer::SetCurrent(m_spKeep); }

private:
    NiRendererPtr m_spKeep;
};

TEST_F(RendererTest, TheNewestRendererIsCurrentAndOnlyTheCurrentOneIsForgotten)
{
    NiRendererPtr first = new TestRenderer;
    EXPECT_EQ(NiRenderer::GetCurrent(), first.Get());
    NiRendererPtr second = new TestRenderer;
    EXPECT_EQ(NiRenderer::GetCurrent(), second.Get());
    // Destroying a renderer that is no longer current must leave the current one alone.
    first = nullptr;
    EXPECT_EQ(NiRenderer::GetCurrent(), second.Get()) << "the live renderer keeps hearing of deleted objects";
    // Dropping this one reference ends the renderer and empties the current slot, so being current
    // does not keep a renderer alive.
    second = nullptr;
    EXPECT_EQ(NiRenderer::GetCurrent(), nullptr);

    NiRendererPtr third = new TestRenderer;
    // Here the renderer lives on and only its place as the current one is given up.
    NiRenderer::ClearCurrentRenderer();
    EXPECT_EQ(NiRenderer::GetCurrent(), nullptr);
}

TEST_F(RendererTest, DeletedObjectsNotifyTheCurrentRendererAndNothingWithoutOne)
{
    // Being the newest renderer, it is current from here on and hears of the deletions below.
    NiPointer<NoticeRenderer> renderer = new NoticeRenderer;
    const void* data;
    const void* material;
    const void* light;
    const void* polygon;
    const void* texture;
    const void* partition;
    {
        NiObjectPtr d = NiTriShapeData::CreateObject();
        NiObjectPtr m = new NiMaterialProperty;
        NiObjectPtr l = NiPointLight::CreateObject();
        NiObjectPtr p = new NiScreenPolygon;
        NiObjectPtr t = NiScreenTexture::CreateObject();
        NiObjectPtr s = new NiSkinPartition;
        // Only the addresses outlive the block; they are compared later, never dereferenced.
        data = d;
        material = m;
        light = l;
        polygon = p;
        texture = t;
        partition = s;
    }
    std::vector<std::pair<std::string, const void*>> heard;
    for (const auto& notice : renderer->m_kNotices)
    {
        heard.emplace_back(notice.m_kKind, notice.m_pvObject);
    }
    // Locals are destroyed in reverse order of declaration, so the partition, declared last, is
    // heard first and the geometry data last.
    const std::vector<std::pair<std::string, const void*>> expected = {
        {"partition", partition}, {"screen texture", texture}, {"screen polygon", polygon},
        {"effect", light},        {"material", material},      {"geometry", data},
    };
    EXPECT_EQ(heard, expected);

    // The recorder stays alive but is no longer current, so an empty list afterwards proves that
    // the notices go through the current slot alone.
    NiRenderer::ClearCurrentRenderer();
    renderer->m_kNotices.clear();
    NiRenderer::NotifyGeometryDataDeleted(nullptr);
    NiRenderer::NotifyMaterialDeleted(nullptr);
    NiRenderer::NotifyScreenTextureDeleted(nullptr);
    NiRenderer::NotifySkinPartitionDeleted(nullptr);
    NiRenderer::NotifySkinInstanceDeleted(nullptr);
    NiRenderer::NotifyScreenPolygonDeleted(nullptr);
    EXPECT_EQ(NiRenderer::NotifyEffectDeleted(nullptr), 0);
    {
        // A real deletion with no current renderer, besides the direct calls above.
        NiObjectPtr gone = new NiMaterialProperty;
    }
    EXPECT_TRUE(renderer->m_kNotices.empty());

    NiRenderer::SetCurrent(renderer);
    // The null effect is handed on to the renderer, whose true answer becomes 1.
    EXPECT_EQ(NiRenderer::NotifyEffectDeleted(nullptr), 1);
}

TEST_F(RendererTest, BaseAnswersOfARendererWithoutTheFeature)
{
    NiPointer<TestRenderer> renderer = new TestRenderer;
    NiRenderer* base = renderer;
    // Asking for no W-buffer succeeds even without the feature; only a request to turn it on is
    // refused.
    EXPECT_TRUE(base->RequestWBuffer(false));
    EXPECT_FALSE(base->RequestWBuffer(true));
    EXPECT_EQ(base->ReadFogLimit(), 1.0f);
    base->StoreFogLimit(0.5f);
    // The stored 0.5 is dropped: the base keeps no fog limit and goes on answering 1.
    EXPECT_EQ(base->ReadFogLimit(), 1.0f);
    EXPECT_FALSE(base->ReadCullSwap());
    EXPECT_FALSE(base->StoreCullSwap(true));
    EXPECT_FALSE(base->ReadCullSwap());
    EXPECT_FALSE(base->ReservedBoolQuery(1, 2));
    EXPECT_FALSE(base->ReservedSixArgumentQuery(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(base->ReservedCountQuery(), 0u);
    EXPECT_TRUE(base->ReservedFlagQuery(7));
    // Starts at a value other than 0, so that the check shows the call really writes its output.
    std::uint32_t out = 99;
    base->ReservedOutputQuery(5, out);
    EXPECT_EQ(out, 0u);
    EXPECT_FALSE(base->PreloadGeometry(nullptr, 0xFF, nullptr, true, true));
    EXPECT_TRUE(base->MakeBltSourceData(nullptr));
    EXPECT_FALSE(base->MakeSourceCubeMapData(nullptr));
    EXPECT_FALSE(base->MakeRenderedCubeMapData(nullptr));
    // 64 is a valid edge length, so the null result comes from the renderer's refusal to make the
    // data.
    EXPECT_EQ(NiRenderedCubeMap::CreateForRenderer(64, renderer), nullptr) << "the base makes no cube data";
}

TEST_F(RendererTest, BatchedShapesDrawAtOnceWithTheirOwnStates)
{
    NiPointer<NoticeRenderer> renderer = new NoticeRenderer;
    NiPropertyStatePtr batchProperties = new NiPropertyState;
    // Opening the batch makes its property state current; the shapes below carry different ones,
    // which lets the test tell the two apart.
    renderer->OpenBatch(batchProperties, nullptr);
    EXPECT_TRUE(renderer->IsBatchOpen());
    EXPECT_EQ(renderer->GetCurrentPropertyState(), batchProperties.Get());

    NiPointer<NiTriShape> shape = static_cast<NiTriShape*>(NiTriShape::CreateObject());
    NiPointer<NiTriStrips> strips = static_cast<NiTriStrips*>(NiTriStrips::CreateObject());
    NiPropertyStatePtr shapeProperties = new NiPropertyState;
    NiPropertyStatePtr stripProperties = new NiPropertyState;
    shape->SetPropertyState(shapeProperties);
    strips->SetPropertyState(stripProperties);
    renderer->BatchTriShape(shape);
    renderer->BatchTriStrips(strips);
    renderer->FlushBatch();
    EXPECT_FALSE(renderer->IsBatchOpen());
    // One notice for each shape, in the order they were handed in. Each has to show the shape's
    // own property state, not the one the batch was opened with.
    ASSERT_EQ(renderer->m_kNotices.size(), 2u);
    EXPECT_EQ(renderer->m_kNotices[0].m_kKind, "shape");
    EXPECT_EQ(renderer->m_kNotices[0].m_pkProperties, shapeProperties.Get());
    EXPECT_EQ(renderer->m_kNotices[1].m_kKind, "strips");
    EXPECT_EQ(renderer->m_kNotices[1].m_pkProperties, stripProperties.Get());
}

TEST_F(RendererTest, PixelToViewportFractionFlipsTheVerticalAxis)
{
    NiPointer<TestRenderer> renderer = new TestRenderer(640, 480);
    float u = -1.0f;
    float v = -1.0f;
    ASSERT_TRUE(renderer->PixelToViewportFraction(0, 0, u, v));
    EXPECT_EQ(u, 0.0f);
    EXPECT_EQ(v, 1.0f);
    // u = 320 / 640 = 0.5 and v = 1 - 360 / 480 = 0.25: pixel rows count down from the top, while
    // v grows upward.
    ASSERT_TRUE(renderer->PixelToViewportFraction(320, 360, u, v));
    EXPECT_EQ(u, 0.5f);
    EXPECT_EQ(v, 0.25f);
    renderer->m_uiWidth = 0;
    u = 7.0f;
    v = 8.0f;
    // With a width of 0 there is no fraction to form; the call fails before it touches either
    // output, so 7 and 8 remain.
    EXPECT_FALSE(renderer->PixelToViewportFraction(10, 10, u, v));
    EXPECT_EQ(u, 7.0f);
    EXPECT_EQ(v, 8.0f);
}

TEST_F(RendererTest, UnusedTextureSetMaskClearsTheSetsOfShaderMaps)
{
    // Without a property, or with one that has no shader maps, all eight sets count as unused.
    EXPECT_EQ(NiRenderer::UnusedTextureSetMask(nullptr), 0xFF);
    NiPointer<NiTexturingProperty> property = new NiTexturingProperty;
    EXPECT_EQ(NiRenderer::UnusedTextureSetMask(property), 0xFF);

    NiRendererPtr maker = new TestRenderer;
    NiTexturePtr texture = NiRenderedTexture::CreateForRenderer(4, 4, maker);
    // A null texture would turn the kind 3 map at index 3 into the same case as the one at index
    // 2, so the test stops here.
    ASSERT_NE(texture, nullptr);
    property->PutShaderMapAt(0, new NiTexturingProperty::ShaderMap(nullptr, 2, 0));
    property->PutShaderMapAt(2, new NiTexturingProperty::ShaderMap(nullptr, 5, 3));  // kind 3 without texture
    property->PutShaderMapAt(3, new NiTexturingProperty::ShaderMap(texture, 6, 3));  // kind 3 with one
    property->PutShaderMapAt(4, new NiTexturingProperty::ShaderMap(nullptr, 33, 1)); // taken modulo 32
    property->PutShaderMapAt(5, new NiTexturingProperty::ShaderMap(nullptr, 20, 1)); // no bit of its own
    // Sets 2, 6 and 1 (33 modulo 32) lose their bits: 255 - 4 - 64 - 2 = 185. Set 5 stays free
    // because its kind 3 map has no texture, set 20 lies above the eight bits of the mask, and the
    // empty slot at index 1 is skipped.
    EXPECT_EQ(NiRenderer::UnusedTextureSetMask(property), 0xFF & ~(1u << 2) & ~(1u << 6) & ~(1u << 1));
}

TEST_F(RendererTest, LastErrorTextKeepsItsTerminator)
{
    NiRenderer::SetLastErrorText("Creation failed: Could not initialize DirectX9");
    EXPECT_STREQ(NiRenderer::GetLastErrorText(), "Creation failed: Could not initialize DirectX9");
    const std::string longText(400, 'x');
    NiRenderer::SetLastErrorText(longText.c_str());
    // 400 characters are cut to 255, which leaves room for the terminator in 256 bytes.
    EXPECT_EQ(std::string(NiRenderer::GetLastErrorText()), longText.substr(0, 255));
    NiRenderer::SetLastErrorText(nullptr);
    EXPECT_STREQ(NiRenderer::GetLastErrorText(), "");
    // Puts text back first, so that the empty string below has something to clear.
    NiRenderer::SetLastErrorText("again");
    NiRenderer::SetLastErrorText("");
    EXPECT_STREQ(NiRenderer::GetLastErrorText(), "");
}

// Runs the same steps on both locks: nested locking by one thread, waiting by a second one, and
// the return to the unowned state. Between the start of the second thread and its join the checks
// are EXPECT, not ASSERT, because leaving the function with a joinable thread would end the
// program.
TEST_F(RendererTest, BothLocksNestAndExcludeOtherThreads)
{
    NiPointer<TestRenderer> renderer = new TestRenderer;
    for (RendererLock* lock : {&renderer->GeometryLock(), &renderer->TextureLock()})
    {
        // A default-constructed id stands for no thread and so marks a free lock.
        EXPECT_EQ(lock->GetOwner(), std::thread::id());
        lock->Lock();
        lock->Lock();
        EXPECT_EQ(lock->GetOwner(), std::this_thread::get_id());
        EXPECT_EQ(lock->GetDepth(), 2u);
        // Depth goes from 2 to 1. The lock is still held, which is what makes the other thread
        // wait.
        lock->Unlock();
        EXPECT_EQ(lock->GetOwner(), std::this_thread::get_id()) << "the owner stays until the outermost release";
        EXPECT_EQ(lock->GetDepth(), 1u);

        std::atomic<bool> entered{false};
        std::thread other(
            [&]
            {
                RendererLockGuard guard(*lock);
                entered = true;
                EXPECT_EQ(lock->GetOwner(), std::this_thread::get_id());
                EXPECT_EQ(lock->GetDepth(), 1u);
            });
        // Gives the other thread time to reach the lock; it cannot pass while this thread still
        // holds one level.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(entered) << "another thread waits while the lock is held";
        // Has to come before the join: the other thread needs the lock to finish, so joining first
        // would wait forever.
        lock->Unlock();
        other.join();
        EXPECT_TRUE(entered);
        // The guard gave the lock back when the thread's function ended, so after the join it is
        // free with depth 0.
        EXPECT_EQ(lock->GetOwner(), std::thread::id());
        EXPECT_EQ(lock->GetDepth(), 0u);
    }
}

TEST_F(RendererTest, RenderedCubeMapsAreMadeByTheRenderer)
{
    struct CubeRenderer : TestRenderer
    {
        // Accepts each cube map and notes it, which lets the test see both that creation succeeds
        // and how often the renderer was asked.
        bool MakeRenderedCubeMapData(NiRenderedCubeMap* cubeMap) override
        {
            m_kMade.push_back(cubeMap);
            return true;
        }
        std::vector<const NiRenderedCubeMap*> m_kMade;
    };
    NiPointer<CubeRenderer> renderer = new CubeRenderer;
    EXPECT_EQ(NiRenderedCubeMap::CreateForRenderer(48, renderer), nullptr) << "not a power of two";
    EXPECT_EQ(NiRenderedCubeMap::CreateForRenderer(0, renderer), nullptr);
    EXPECT_EQ(NiRenderedCubeMap::CreateForRenderer(64, nullptr), nullptr);
    NiPointer<NiRenderedCubeMap> cube = NiRenderedCubeMap::CreateForRenderer(64, renderer);
    ASSERT_NE(cube, nullptr);
    // Exactly one entry: the calls with 48, with 0 and without a renderer were turned down before
    // they reached this renderer.
    EXPECT_EQ(renderer->m_kMade, std::vector<const NiRenderedCubeMap*>{cube.Get()});
    EXPECT_EQ(cube->GetEdgeLength(), 64u);
    EXPECT_EQ(cube->GetCurrentFace(), NiRenderedCubeMap::FACE_POS_X);
    cube->SetCurrentFace(NiRenderedCubeMap::FACE_NEG_Z);
    EXPECT_EQ(cube->GetCurrentFace(), NiRenderedCubeMap::FACE_NEG_Z);
    // 6 is not a valid face; the call is ignored and the face set before stays.
    cube->SetCurrentFace(static_cast<NiRenderedCubeMap::FaceID>(6));
    EXPECT_EQ(cube->GetCurrentFace(), NiRenderedCubeMap::FACE_NEG_Z);
}
} // namespace
