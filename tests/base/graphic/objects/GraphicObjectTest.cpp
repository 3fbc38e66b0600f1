// Graphic objects: construction, loading and unloading, the placeholder picture, the image quad,
// the distance-throttled animation time, draw passes, far distance and the placement setters.
#include "EngineTestSupport.h"
#include "GraphicObjectFixture.h"

#include "base/Application/EventSystem.h"
#include "base/graphic/objects/GraphicObjectImage.h"
#include "base/utils/Singleton.h"
#include "engine/main/core/NiRefObject.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiValueExtraData.h"
#include "engine/particles/NiParticleSystem.h"

#include <cmath>
#include <limits>

namespace
{
// Counts the geometry preloaded; blends four bone matrices (flag 0x200).
class PreloadRenderer : public TestRenderer
{
public:
    std::uint32_t QueryFeatureFlags() const override { return 0x200; }
    bool PreloadGeometry(NiGeometry* geometry, std::uint8_t, NiObject*, bool, bool) override
    {
        // Stored in call order, as raw pointers without ownership. A test can compare the list
        // directly with an object's geometries, provided that object is still loaded.
        preloaded.push_back(geometry);
        return true;
    }
    std::vector<NiGeometry*> preloaded;
};

class GraphicObjectTest : public GraphicObjectFixture
{
protected:
    void TearDown() override
    {
        // Removed before the fixture's own teardown, so no event system from one test carries over
        // into the next.
        DeleteSingleton<EventSystem>();
        GraphicObjectFixture::TearDown();
    }
};
} // namespace

TEST_F(GraphicObjectTest, ConstructionSetsTheInitialValuesAndCountsALiveObject)
{
    // Taken as a baseline because other counted objects may already be alive. The checks are
    // relative: one more inside the scope, and back to this number once the smart pointer at the
    // end of the block releases the object.
    const std::uint32_t before = NiRefObject::GetTotalObjectCount();
    {
        NiPointer<SceneTestObject> object = new SceneTestObject(L"model", L"thing");
        EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before + 1);
        EXPECT_EQ(object->updateFlags, 0x00200000u);
        EXPECT_EQ(object->objectFlags, 0x02000000u);
        EXPECT_EQ(object->graphicDataNumber, -1);
        EXPECT_EQ(object->lodLevel, -1);
        EXPECT_EQ(object->farDistance, 100000.0f);
        EXPECT_EQ(object->lodNearDistance, 1000.0f);
        EXPECT_EQ(object->textureSlots.numbers, (std::array<std::int32_t, 4>{-1, -1, -1, -1}));
        // The key's slots are unsigned bytes and can't hold -1. A plain cast of -1 would give 255,
        // so the 254 expected here shows that an empty slot has its own value in the key.
        EXPECT_EQ(object->renderKey.textureSlotNumbers, (std::array<std::uint8_t, 4>{254, 254, 254, 254}));
        EXPECT_EQ(object->colours[0], NiColorA(0.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_TRUE(object->neverCulled);
        EXPECT_FALSE(object->IsLoaded());
    }
    EXPECT_EQ(NiRefObject::GetTotalObjectCount(), before);
}

TEST_F(GraphicObjectTest, MissingEntryTurnsIntoTheWarningPictureAndLeavesItsUseCount)
{
    // The test takes one use of the warning entry itself, which puts the count at 1 before the
    // object exists. If the failed load kept a use of its own, the later comparison would find 2.
    ASSERT_TRUE(graphicData->LoadResource(L"warning", L"."));
    const std::uint32_t warningUses = UseCount(L"warning", L".");
    NiPointer<SceneTestObject> object = new SceneTestObject(L"nowhere", L"missing");
    // The load reports failure and yet changes the object: its name, folder and entry kind now
    // describe the warning picture, while IsLoaded stays false.
    EXPECT_FALSE(object->Load(L""));
    EXPECT_EQ(object->name, L"warning");
    EXPECT_EQ(object->folder, L".");
    EXPECT_EQ(object->entryKind, 4);
    EXPECT_FALSE(object->IsLoaded());
    EXPECT_EQ(UseCount(L"warning", L"."), warningUses);
    EXPECT_EQ(warningUses, 1u);
    // Gives back the use the test took at its start; the object holds none, so nothing else would
    // release it.
    graphicData->UnloadResource(L"warning", L".");
}

TEST_F(GraphicObjectTest, LoadRunsOnceAndAReloadBuildsItsListsAnew)
{
    NiPointer<SceneTestObject> object = new SceneTestObject(L"model", L"thing");
    // Set before loading, because Load copies the id into the "ID" extra data of the root, which
    // is read back below.
    object->objectId = 4711;
    object->snowFactors = {1.0f, 0.0f};
    ASSERT_TRUE(object->Load(L"normals"));
    EXPECT_EQ(object->lastNormalMapName, L"normals");
    EXPECT_TRUE(object->IsLoaded());
    EXPECT_EQ(object->entryKind, 5);
    EXPECT_EQ(object->graphicDataNumber, static_cast<std::int32_t>(graphicData->FindEntry(L"thing", L"model")->serial));
    EXPECT_EQ(UseCount(L"thing", L"model"), 1u);
    EXPECT_EQ(object->colours[4], NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
    // White with full alpha packs to 0xFF in each of the four bytes, so the expected value is the
    // same whatever the channel order.
    EXPECT_EQ(object->renderKey.packedColours[0], 0xFFFFFFFFu);
    EXPECT_NE(object->renderKeyHash, 0u);
    auto* id = NiDynamicCast<NiIntegerExtraData>(object->root->FindExtraData("ID"));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->GetValue(), 4711);
    EXPECT_TRUE(object->hasAlphaBlending);
    EXPECT_EQ(object->geometryAlpha.size(), 2u) << "body:3 and glass have alpha properties";
    EXPECT_EQ(object->geometries.size(), 3u);

    // A second Load returns false and takes no further use of the entry. The count stays at 1, so
    // a single Unload is enough to bring it to 0.
    EXPECT_FALSE(object->Load(L"")) << "loaded already";
    EXPECT_EQ(UseCount(L"thing", L"model"), 1u);

    object->Unload();
    EXPECT_FALSE(object->IsLoaded());
    EXPECT_EQ(object->root, nullptr);
    EXPECT_TRUE(object->geometryAlpha.empty());
    EXPECT_FALSE(object->hasAlphaBlending);
    EXPECT_EQ(UseCount(L"thing", L"model"), 0u);
    // Unloading twice has to be harmless, and the object must still be loadable afterwards.
    object->Unload();

    // Loading again creates new geometry, so entries kept from the first load would refer to
    // geometry that is gone and would also push the counts past 2 and 3.
    ASSERT_TRUE(object->Load(L""));
    EXPECT_EQ(object->geometryAlpha.size(), 2u) << "no stale alpha entries";
    EXPECT_EQ(object->geometries.size(), 3u);
    EXPECT_EQ(object->WasAlphaBlended(object->Geometry("glass")), true);
    // An alpha property alone doesn't make geometry blended: body:3 has an entry in the list and
    // still answers false. The wing has no entry at all and answers false as well.
    EXPECT_EQ(object->WasAlphaBlended(object->Geometry("body:3")), false);
    EXPECT_EQ(object->WasAlphaBlended(object->Geometry("wing:x")), false);
}

TEST_F(GraphicObjectTest, ImageObjectsBuildAQuadSizedAfterTheImage)
{
    GraphicObjectPtr image = new GraphicObjectImage(L"model", L"sign");
    ASSERT_TRUE(image->Load(L""));
    ASSERT_EQ(image->geometries.size(), 1u);
    auto* data = image->geometries[0]->GetModelData();
    ASSERT_EQ(data->GetVertexCount(), 4u);
    // The extremes start far outside the quad, so the first vertex replaces all four and the
    // result depends on the vertices alone.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (std::uint32_t index = 0; index < 4; ++index)
    {
        const NiPoint3& p = data->GetVertices()[index];
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_FLOAT_EQ(maxX - minX, 6.0f);
    EXPECT_FLOAT_EQ(maxY - minY, 4.0f);
    // With a width of 6, a left edge at -3 puts the right edge at 3, so the quad is centred on x =
    // 0.
    EXPECT_FLOAT_EQ(minX, -3.0f);
    EXPECT_EQ(BaseTexture(image->geometries[0]), EntryTexture(L"sign", L"model"));
    image->Unload();
    EXPECT_EQ(UseCount(L"sign", L"model"), 0u);
}

TEST_F(GraphicObjectTest, AnimationTimeIsThrottledByCameraDistance)
{
    // Tick 0.02 s; defaults: LOD near 1,000, far 100,000.
    struct Case
    {
        const char* what;
        float distance;
        bool particles;
        bool timeFlagSet;
        float lastTime;
        float time;
        float expected;
    };
    // The step needed grows with distance. At 500 it is one tick: from 1.0, 1.01 is refused and
    // 1.03 taken. 50,500 lies halfway between the near and far distances and needs 12.5 ticks, or
    // 0.25 s, so 1.24 is refused and 1.26 taken. Beyond the far distance only objects with
    // particles advance, after 100 ticks, or 2 s: 2.9 is refused and 3.1 taken.
    const Case cases[] = {
        {"far without particles never advances", 200000.0f, false, false, 1.0f, 500.0f, 1.0f},
        {"far with particles: below 100 ticks", 200000.0f, true, false, 1.0f, 2.9f, 1.0f},
        {"far with particles: above 100 ticks", 200000.0f, true, false, 1.0f, 3.1f, 3.1f},
        {"50,500: below 12.5 ticks", 50500.0f, false, false, 1.0f, 1.24f, 1.0f},
        {"50,500: above 12.5 ticks", 50500.0f, false, false, 1.0f, 1.26f, 1.26f},
        {"500: above one tick", 500.0f, false, false, 1.0f, 1.03f, 1.03f},
        {"500: below one tick", 500.0f, false, false, 1.0f, 1.01f, 1.0f},
        {"a smaller time is accepted", 50500.0f, false, false, 5.0f, 4.0f, 4.0f},
        {"a negative time changes nothing", 500.0f, false, false, 5.0f, -1.0f, 5.0f},
        {"the first time is accepted", 50500.0f, false, false, 0.0f, 0.001f, 0.001f},
        {"a pending update takes any time", 50500.0f, false, true, 5.0f, 5.001f, 5.001f},
    };
    NiPointer<SceneTestObject> object = LoadedThing();
    for (const Case& c : cases)
    {
        object->cameraDistance = c.distance;
        // Only the particle bit is switched; the other flags that loading left on the shared
        // object stay the same from case to case.
        object->objectFlags = c.particles ? (object->objectFlags | GraphicObject::kObjectHasParticles)
                                          : (object->objectFlags & ~GraphicObject::kObjectHasParticles);
        // Overwritten in every case, so a time flag found after Update was either preset by this
        // case or raised by this call, not left over from the case before.
        object->updateFlags = c.timeFlagSet ? GraphicObject::kUpdateTime : 0u;
        object->lastTime = c.lastTime;
        object->Update(c.time, nullptr, false);
        EXPECT_FLOAT_EQ(object->lastTime, c.expected) << c.what;
        // Acceptance is read off the table: the time moved, or the flag was already set. This
        // works as long as no accepted case has a new time equal to its last time, so keep to that
        // when adding rows.
        const bool accepted = c.expected != c.lastTime || c.timeFlagSet;
        EXPECT_EQ((object->updateFlags & GraphicObject::kUpdateTime) != 0, accepted) << c.what;
    }

    NiPointer<SceneTestObject> unloaded = new SceneTestObject(L"model", L"thing");
    unloaded->lastTime = 1.0f;
    unloaded->Update(2.0f, nullptr, false);
    EXPECT_EQ(unloaded->lastTime, 1.0f) << "nothing without a root";
}

TEST_F(GraphicObjectTest, LoadMarksObjectsHoldingParticleSystems)
{
    NiPointer<SceneTestObject> object = LoadedThing();
    EXPECT_EQ(object->objectFlags & GraphicObject::kObjectHasParticles, 0u);
    EXPECT_FALSE(GraphicObject::ContainsParticleSystem(object->root));
    // The particle system sits two levels down, so a search that looked only at the direct
    // children of the root would miss it.
    NiNodePtr holder = new NiNode;
    NiNodePtr inner = new NiNode;
    holder->AttachChild(inner);
    inner->AttachChild(new NiParticleSystem);
    EXPECT_TRUE(GraphicObject::ContainsParticleSystem(holder));
    EXPECT_FALSE(GraphicObject::ContainsParticleSystem(nullptr));

    std::vector<NiGeometry*> visible;
    GraphicObject::CollectVisibleGeometry(holder, visible);
    EXPECT_TRUE(visible.empty()) << "particle systems are not collected";
    // Two kinds of culling are set up: the wing is visible itself but hangs under a culled node,
    // while the glass is culled directly. Only the glass drops out. The expected list also fixes
    // the order of the walk, wing before body.
    object->Geometry("wing:x")->GetParent()->SetAppCulled(true);
    object->Geometry("glass")->SetAppCulled(true);
    GraphicObject::CollectVisibleGeometry(object->root, visible);
    EXPECT_EQ(visible, (std::vector<NiGeometry*>{object->Geometry("wing:x"), object->Geometry("body:3")}))
        << "app-culled geometry is left out, app-culled nodes are walked";
}

TEST_F(GraphicObjectTest, GeometryPassesCullByBlendingAndKeepHiddenPartsHidden)
{
    NiPointer<SceneTestObject> object = LoadedThing();
    NiGeometry* body = object->Geometry("body:3");
    NiGeometry* glass = object->Geometry("glass");
    NiGeometry* wing = object->Geometry("wing:x");
    struct Case
    {
        std::int32_t pass;
        bool bodyHidden;
        bool bodyCulled;
        bool glassCulled;
    };
    // Pass 0 shows both parts, 1 only the unblended body, 2 only the blended glass, and 3 neither.
    // The second half repeats the passes with the body hidden: it is then culled in each of them,
    // while the glass column stays the same.
    const Case cases[] = {{0, false, false, false}, {1, false, false, true}, {2, false, true, false},
                          {3, false, true, true},   {0, true, true, false},  {1, true, true, true},
                          {2, true, true, false},   {3, true, true, true}};
    // Creates the entry for part 3, the number in the name "body:3". The check after it matters
    // because the indexing in the loop would otherwise silently insert a missing entry.
    object->RebuildHiddenParts();
    ASSERT_EQ(object->hiddenParts.count(3), 1u);
    for (const Case& c : cases)
    {
        object->hiddenParts[3].hideCount = c.bodyHidden ? 1 : 0;
        object->SelectGeometryPass(c.pass);
        EXPECT_EQ(body->GetAppCulled(), c.bodyCulled) << "pass " << c.pass << " hidden " << c.bodyHidden;
        EXPECT_EQ(glass->GetAppCulled(), c.glassCulled) << "pass " << c.pass;
        EXPECT_FALSE(wing->GetAppCulled()) << "geometry without alpha state is never touched";
    }
    // The last case leaves the glass culled, so pass 0 first makes it visible again. Only then
    // does an unchanged state after pass 7 show that the number was ignored.
    object->SelectGeometryPass(0);
    object->SelectGeometryPass(7);
    EXPECT_FALSE(glass->GetAppCulled()) << "other pass numbers change nothing";
}

TEST_F(GraphicObjectTest, FarDistanceNeedsDistanceCulling)
{
    NiPointer<SceneTestObject> object = new SceneTestObject(L"model", L"thing");
    struct Case
    {
        bool culling;
        float distance;
        bool beyond;
    };
    // The limit is the constructor's 100,000 and is inclusive: 99,999 is not beyond it, 100,000
    // is. Without the culling flag even 1e9 doesn't count as beyond.
    const Case cases[] = {{false, 1e9f, false},
                          {false, 100000.0f, false},
                          {true, 99999.0f, false},
                          {true, 100000.0f, true},
                          {true, 1e9f, true}};
    for (const Case& c : cases)
    {
        object->objectFlags = c.culling ? GraphicObject::kObjectDistanceCulling : 0u;
        object->cameraDistance = c.distance;
        EXPECT_EQ(object->IsBeyondFarDistance(), c.beyond) << c.culling << " " << c.distance;
    }
}

TEST_F(GraphicObjectTest, PlacementSettersFlagOnlyChanges)
{
    NiPointer<SceneTestObject> object = new SceneTestObject(L"model", L"thing");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        NiPoint3 point;
        bool flagged;
    };
    // The rows depend on their order, since each point is compared with the one stored by the row
    // before, and the first with the initial zero. NaN is unequal to itself, so setting the same
    // NaN point again still raises the flag.
    const Case cases[] = {{NiPoint3(0.0f, 0.0f, 0.0f), false}, {NiPoint3(1.0f, 2.0f, 3.0f), true},
                          {NiPoint3(1.0f, 2.0f, 3.0f), false}, {NiPoint3(1.0f, 2.0f, 4.0f), true},
                          {NiPoint3(nan, 2.0f, 4.0f), true},   {NiPoint3(nan, 2.0f, 4.0f), true}};
    // The second round begins with the zero point unflagged again, which holds only if the front
    // setter left the back translation alone.
    for (bool front : {true, false})
    {
        for (const Case& c : cases)
        {
            // An unrelated bit is preset to show that the setters add theirs without clearing
            // others: a change gives 0x80 | 0x01 = 0x81.
            object->updateFlags = 0x80u;
            if (front)
            {
                object->SetFrontTranslation(c.point);
            }
            else
            {
                object->SetBackTranslation(c.point);
            }
            EXPECT_EQ(object->updateFlags, c.flagged ? 0x81u : 0x80u) << (front ? "front " : "back ") << c.point.z;
        }
        const NiPoint3& stored = front ? object->frontTranslation : object->backTranslation;
        EXPECT_TRUE(std::isnan(stored.x));
        EXPECT_EQ(stored.z, 4.0f);
    }
}

TEST_F(GraphicObjectTest, MemoryUsageCountsNamesListsAndAttachments)
{
    NiPointer<SceneTestObject> object = LoadedThing();
    const std::uint32_t plain = object->GetMemoryUsage();
    // Two five-letter names at two bytes a character make 20 bytes. The LOD list counts by
    // capacity, not size, so reserved but unused slots are included.
    EXPECT_EQ(plain, 2u * (5 + 5) + 4u * static_cast<std::uint32_t>(object->lodNodes.capacity()) + 4u * 3);
    Attachment& attachment = object->attachments[5];
    attachment.name = L"hat";
    attachment.folder = L"extra";
    attachment.hiddenParts = {1, 2};
    // Each attachment adds a fixed 792 bytes, then its own contents: "hat" and "extra" have 8
    // characters, so 16 bytes, and two hidden parts take 4 bytes each. That makes 816 on top of
    // the plain object.
    EXPECT_EQ(object->GetMemoryUsage(), plain + 792 + 2 * 8 + 4 * 2);
    // This entry was filled in by hand and never attached, so it is taken out before the object is
    // destroyed.
    object->attachments.clear();
}

TEST_F(GraphicObjectTest, PreparedObjectsPreloadTheirGeometryStaticOrVolatile)
{
    for (bool slope : {false, true})
    {
        // Nothing is handed this renderer explicitly; creating it before the load is enough for
        // the object's preload calls to reach it.
        NiPointer<PreloadRenderer> renderer = new PreloadRenderer;
        NiPointer<SceneTestObject> object = new SceneTestObject(L"model", L"thing");
        // The flags have to be set before Load, since that is when the geometry is preloaded and
        // its consistency chosen.
        object->objectFlags |=
            GraphicObject::kObjectPrepareGeometry | (slope ? GraphicObject::kObjectSlopeDeformation : 0u);
        ASSERT_TRUE(object->Load(L""));
        EXPECT_EQ(renderer->preloaded, object->geometries);
        EXPECT_EQ(object->Geometry("glass")->GetModelData()->GetConsistency(), slope ? 0x8000 : 0x4000)
            << "slope deformation rewrites the vertices";
        NiPointer<SceneTestObject> plain = LoadedThing();
        // The second object loads under the same renderer without the prepare flag, so the list
        // must not grow beyond the first object's geometry.
        EXPECT_EQ(renderer->preloaded.size(), object->geometries.size()) << "only with the flag";
    }
}

TEST_F(GraphicObjectTest, TheFirstCullWithACameraClearsNeverCulled)
{
    NiPointer<NiCamera> camera = new NiCamera;
    NiPointer<SceneTestObject> unloaded = new SceneTestObject(L"model", L"thing");
    unloaded->Cull(camera);
    EXPECT_TRUE(unloaded->neverCulled) << "nothing without a root";
    NiPointer<SceneTestObject> object = LoadedThing();
    // The same loaded object is culled without and then with a camera, so the camera is the only
    // difference between the flag staying set and being cleared.
    object->Cull(nullptr);
    EXPECT_TRUE(object->neverCulled) << "nothing without a camera";
    object->Cull(camera);
    EXPECT_FALSE(object->neverCulled);
}
