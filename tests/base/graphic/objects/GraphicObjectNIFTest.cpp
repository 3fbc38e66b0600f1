// Scene graphic objects over the generated scenes (the brick tower in three levels of detail, the
// plank segment, the breathing ball) and a few hand-made ones: loading and its failures, the
// factory's variants, LOD ranges and levels, texture rows, slope deformation and morphing.
#include "GraphicDataFixture.h"

#include "base/graphic/data/GraphicDataEntry.h"
#include "base/graphic/data/SplinePathManager.h"
#include "base/graphic/objects/GraphicObjectFactory.h"
#include "base/graphic/objects/GraphicObjectImage.h"
#include "base/graphic/objects/GraphicObjectNIF.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiGeomMorpherController.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/geometry/NiTriStrips.h"
#include "engine/main/geometry/NiTriStripsData.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiLODNode.h"
#include "engine/main/scene/NiRangeLODData.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "tools/scenegen/ControllerScenes.h"
#include "tools/scenegen/DetailScenes.h"
#include "tools/scenegen/SceneBuilders.h"
#include "tools/scenegen/SceneWriter.h"

#include <cmath>
#include <limits>

namespace
{
// Writes small generated and hand-made scenes to files, loads them as scene graphic objects and
// checks the clones, level choice, deformation and morphing that follow. Bytes and SaveTop produce
// the file contents, SetUp writes them with their labels before the graphic data starts, and
// Loaded hands a test its object. Most later tests write fields directly, raise the matching bit
// in updateFlags, call Update and compare the result with the shared geometry of the loaded scene,
// which has to stay as it was. The global level and the singletons outlive an object, so TearDown
// resets them.
std::string Bytes(const GeneratedScene& scene)
{
    const std::vector<std::uint8_t> bytes = EncodeScene(scene);
    return std::string(bytes.begin(), bytes.end());
}

// SaveToBuffer allocates the buffer and leaves it to the caller. It is copied into the string
// first and then freed with delete[].
std::string SaveTop(NiObject* top)
{
    NiStream stream;
    stream.InsertTopObject(top);
    char* buffer = nullptr;
    std::uint32_t size = 0;
    EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
    // The size is passed along because a scene stream contains zero bytes, at which a conversion
    // from a plain char pointer would stop.
    std::string bytes(buffer, size);
    delete[] buffer;
    return bytes;
}

// A node holding one strip of two triangles.
std::string StripSceneBytes()
{
    // The arrays come from new[] and are not deleted here, since the strip data takes ownership of
    // them.
    auto* positions = new NiPoint3[4]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // One strip of four indices: a strip yields two triangles fewer than it has indices, so the
    // triangle count passed below is 4 - 2 = 2.
    auto* lengths = new std::uint16_t[1]{4};
    auto* list = new std::uint16_t[4]{0, 1, 2, 3};
    NiNodePtr top = new NiNode;
    top->SetName("strips");
    auto* strip =
        new NiTriStrips(new NiTriStripsData(4, positions, nullptr, nullptr, nullptr, 0, 0, 2, 1, lengths, list));
    strip->SetName("strip");
    top->AttachChild(strip);
    return SaveTop(top);
}

class GraphicObjectNIFTest : public GraphicDataFixture
{
protected:
    // The files and labels have to exist before Start, which is therefore the last step.
    void SetUp() override
    {
        GraphicDataFixture::SetUp();
        WriteScene(BuildLodTowerScene());
        WriteScene(BuildSegmentPlankScene());
        WriteScene(BuildMorphBlobScene());
        WriteScene(BuildSpecialDummyScene());
        Write("cast1/special/strips.nif", StripSceneBytes());
        // A valid stream whose top object is an interpolator and not a scene node: reading it
        // works, but there is no scene root to clone.
        Write("cast1/special/not_a_scene.nif", SaveTop(NiPointer<NiObject>(new NiFloatInterpolator(1.0f))));
        // The length 18 is given because the literal contains zero bytes; without it the string
        // would end at the first one.
        Write("cast1/special/sign.tga",
              std::string("\0\0\2\0\0\0\0\0\0\0\0\0\4\0\4\0\x18\0", 18) + std::string(48, '\x40'));
        // The content is no real animation. The test that uses this entry asks the factory only
        // about its kind and never loads it.
        Write("cast1/special/lion_motion.kf", "KF");
        WriteLabels({{L"special", L"lod_tower"},
                     {L"special", L"segment_plank"},
                     {L"special", L"morph_blob"},
                     {L"special", L"dummy"},
                     {L"special", L"strips"},
                     {L"special", L"not_a_scene"},
                     {L"special", L"sign"},
                     {L"special", L"lion_motion"}});
        graphicData = Start(false);
    }

    void TearDown() override
    {
        // The global level overrides the camera for all objects, so a value left behind would
        // change the levels seen by later tests. -1 hands the choice back to the camera.
        SetGlobalLODLevel(-1);
        DeleteSingleton<CShaderSystem>();
        DeleteSingleton<GraphicSystemImpl>();
        GraphicDataFixture::TearDown();
    }

    void WriteScene(const GeneratedScene& scene)
    {
        // Folder and name come from the scene itself and have to match a pair in WriteLabels, by
        // which the tests look it up.
        Write("cast1/" + scene.m_kFolder + "/" + scene.m_kName + ".nif", Bytes(scene));
    }

    NiPointer<GraphicObjectNIF> Loaded(const wchar_t* name, std::uint32_t flags = 0)
    {
        NiPointer<GraphicObjectNIF> object = new GraphicObjectNIF(L"special", name);
        // The flags have to be in place before Load, because loading already acts on them: stream
        // copies and deformed objects get geometry data of their own.
        object->objectFlags |= flags;
        // EXPECT and not ASSERT, since a fatal assertion can only stand in a function that returns
        // void.
        EXPECT_TRUE(object->Load(L""));
        return object;
    }

    // A missing entry also counts as 0, so a zero alone does not prove that the entry exists.
    std::uint32_t UseCount(const wchar_t* name) const
    {
        const GraphicDataEntry* entry = graphicData->FindEntry(name, L"special");
        return entry ? entry->useCount : 0;
    }

    GraphicData* graphicData = nullptr;
};

// Gives null when the node has no range data; the callers here use it on nodes known to have
// ranges.
NiRangeLODData* RangesOf(NiLODNode* node)
{
    return NiDynamicCast<NiRangeLODData>(node->GetLODData());
}

// A camera at (-distance, 0, 0) looking along +x, at the object's origin.
NiPointer<NiCamera> CameraAt(float distance)
{
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetTranslate(NiPoint3(-distance, 0.0f, 0.0f));
    // The level choice needs the camera's world position, which follows from its local translation
    // only after an update.
    camera->UpdateTree(0.0f);
    return camera;
}
} // namespace

// The entry kind decides the class, and an entry without a drawable kind gives null. The last
// argument allows the placeholder: with true, an unknown name yields the dummy object under the
// dummy's own name and folder, not the ones asked for.
TEST_F(GraphicObjectNIFTest, TheFactoryChoosesTheVariantByEntryKind)
{
    GraphicObjectPtr scene = GraphicObjectFactory(L"lod_tower", L"special", false);
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(dynamic_cast<GraphicObjectNIF*>(scene.Get()), nullptr);
    EXPECT_EQ(scene->name, L"lod_tower");
    EXPECT_NE(dynamic_cast<GraphicObjectImage*>(GraphicObjectFactory(L"sign", L"special", false).Get()), nullptr);
    EXPECT_EQ(GraphicObjectFactory(L"lion_motion", L"special", false), nullptr) << "animations get no object";
    EXPECT_EQ(GraphicObjectFactory(L"missing", L"nowhere", false), nullptr);
    GraphicObjectPtr placeholder = GraphicObjectFactory(L"missing", L"nowhere", true);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->name, L"dummy");
    EXPECT_EQ(placeholder->folder, L"special");
    EXPECT_TRUE(placeholder->Load(L"")) << "the dummy is a node without geometry";
}

TEST_F(GraphicObjectNIFTest, LoadingClonesTheSceneSharingItsGeometry)
{
    NiPointer<GraphicObjectNIF> object = Loaded(L"segment_plank");
    ASSERT_NE(object->root, nullptr);
    ASSERT_EQ(object->geometries.size(), 1u);
    const GraphicDataEntry* entry = graphicData->FindEntry(L"segment_plank", L"special");
    std::vector<NiGeometry*> shared;
    ASSERT_TRUE(object->GetSharedGeometry(shared));
    ASSERT_EQ(shared.size(), 1u);
    // The nodes are cloned, but the vertex data is the same object as in the loaded scene.
    // Changing that data would therefore change all objects of the scene, which is why deforming
    // objects need copies.
    EXPECT_NE(object->root.Get(), entry->GetSceneRoot());
    EXPECT_EQ(object->geometries[0]->GetModelData(), shared[0]->GetModelData());
    EXPECT_EQ(object->geometries[0]->GetModelData()->GetKeepFlags(), 63);
    EXPECT_EQ(object->geometries[0]->GetModelData()->GetConsistency(), GraphicObjectNIF::kConsistencyStatic);
    EXPECT_EQ(object->shader, SHADER_Standard);
    // Masked before comparing, so the three bits must all be set while other bits may have any
    // value.
    EXPECT_EQ(object->updateFlags & 0x30001u, 0x30001u);
    EXPECT_EQ(object->lodLevelCount, 0u);
    EXPECT_EQ(object->GetMemoryUsage(),
              static_cast<std::uint32_t>(object->GraphicObject::GetMemoryUsage() + sizeof(GraphicObjectNIF)));

    // Copied through a stream: data of its own, textures shared back from the loaded scene.
    NiPointer<GraphicObjectNIF> copy = Loaded(L"segment_plank", GraphicObject::kObjectStreamCopy);
    ASSERT_EQ(copy->geometries.size(), 1u);
    EXPECT_NE(copy->geometries[0]->GetModelData(), shared[0]->GetModelData());
    auto textureOf = [](NiAVObject* geometry)
    {
        auto* texturing = static_cast<NiTexturingProperty*>(geometry->FindPropertyOfType(NiProperty::TEXTURING));
        return texturing ? static_cast<NiTexture*>(texturing->GetBaseMap()->m_spTexture) : nullptr;
    };
    // Checked first, because two null textures would also compare equal below.
    EXPECT_NE(textureOf(shared[0]), nullptr);
    EXPECT_EQ(textureOf(copy->geometries[0]), textureOf(shared[0]));
}

TEST_F(GraphicObjectNIFTest, FailedLoadsLeaveTheObjectUnloadedAndTheEntryUnheld)
{
    NiPointer<GraphicObjectNIF> loose = new GraphicObjectNIF(L"special", L"segment_plank");
    EXPECT_FALSE(loose->LoadFromEntry(nullptr, L""));
    EXPECT_EQ(loose->root, nullptr);

    // The two names fail at different points: the first has an entry but no scene in it, the
    // second has no entry at all. Both must leave the object without a root.
    for (const wchar_t* name : {L"not_a_scene", L"missing"})
    {
        // Widening is undone character by character, which is good enough for these plain ASCII
        // names.
        SCOPED_TRACE(testing::Message() << std::string(name, name + std::wcslen(name)));
        NiPointer<GraphicObjectNIF> object = new GraphicObjectNIF(L"special", name);
        EXPECT_FALSE(object->Load(L""));
        EXPECT_FALSE(object->IsLoaded());
        EXPECT_EQ(object->root, nullptr);
    }
    // The entry was found before the load failed, so its use has to be given back.
    EXPECT_EQ(UseCount(L"not_a_scene"), 0u);
}

// The report belongs to the scene, not to the object: the second load finds the line already
// written and adds none.
TEST_F(GraphicObjectNIFTest, TriangleStripsAreReportedOncePerScene)
{
    const std::wstring line = L"The NIF strips\\special contains Triangle Strips";
    NiPointer<GraphicObjectNIF> first = Loaded(L"strips");
    NiPointer<GraphicObjectNIF> second = Loaded(L"strips");
    EXPECT_EQ(ConsoleCount(line), 1);
    EXPECT_EQ(second->geometries.size(), 1u) << "the object loads all the same";
    EXPECT_EQ(second->shader, SHADER_Standard_NoTex) << "no texture sets";
}

// The near, far and maximum distances of the object, here 1000, 100000 and 1e9, replace the ranges
// in the file. Levels between the first and last share the stretch evenly: with four, (100000 -
// 1000) / 2 = 49500 puts the border at 50500. A last range that already reaches further than the
// maximum keeps its end, as 2e9 does.
TEST_F(GraphicObjectNIFTest, LodRangesSpreadTheObjectsDistancesOverTheLevels)
{
    struct Case
    {
        const char* label;
        std::vector<std::pair<float, float>> file;
        std::vector<std::pair<float, float>> expected;
    };
    // In the last case the levels are ranked by their near distance in the file. Index 0 starts at
    // 200, the largest, and so receives the farthest range while staying at its index.
    const Case cases[] = {
        {"three", {{0, 50}, {50, 200}, {200, 5000}}, {{0, 1000}, {1000, 100000}, {100000, 1e9f}}},
        {"four",
         {{0, 50}, {50, 200}, {200, 400}, {400, 5000}},
         {{0, 1000}, {1000, 50500}, {50500, 100000}, {100000, 1e9f}}},
        {"one", {{0, 50}}, {{100000, 1e9f}}},
        {"two", {{0, 50}, {50, 2e9f}}, {{0, 1000}, {1000, 2e9f}}},
        {"listed out of order", {{200, 5000}, {0, 50}, {50, 200}}, {{100000, 1e9f}, {0, 1000}, {1000, 100000}}},
    };
    // One object serves all cases; its level count is overwritten on each call and finally goes
    // back to 0 for data without ranges.
    NiPointer<GraphicObjectNIF> holder = new GraphicObjectNIF(L"special", L"lod_tower");
    GraphicObjectNIF& object = *holder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        NiPointer<NiRangeLODData> data = new NiRangeLODData;
        data->SetRangeCount(static_cast<std::uint32_t>(c.file.size()));
        for (std::uint32_t i = 0; i < c.file.size(); ++i)
        {
            data->SetRange(i, c.file[i].first, c.file[i].second);
        }
        GraphicObjectNIF::AssignLodRanges(data, object);
        EXPECT_EQ(object.lodLevelCount, c.file.size());
        for (std::uint32_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_FLOAT_EQ(data->GetRange(i).m_fNear, c.expected[i].first) << i;
            EXPECT_FLOAT_EQ(data->GetRange(i).m_fFar, c.expected[i].second) << i;
        }
    }
    NiPointer<NiRangeLODData> empty = new NiRangeLODData;
    GraphicObjectNIF::AssignLodRanges(empty, object);
    EXPECT_EQ(object.lodLevelCount, 0u);
}

TEST_F(GraphicObjectNIFTest, TheObjectChoosesTheLevelsByCameraOrByTheGlobalValue)
{
    NiPointer<GraphicObjectNIF> object = Loaded(L"lod_tower");
    ASSERT_EQ(object->lodNodes.size(), 1u);
    NiLODNode* levels = object->lodNodes[0];
    // The node must not select by itself, or it could undo the index that the object sets.
    EXPECT_FALSE(levels->GetSelectionEnabled());
    EXPECT_EQ(object->lodLevelCount, 3u);
    EXPECT_FLOAT_EQ(RangesOf(levels)->GetRange(1).m_fNear, 1000.0f);
    EXPECT_EQ(object->lodLevel, -1);

    // Without a camera nothing is chosen; the first update with one always switches.
    object->Update(0.0f, nullptr, false);
    EXPECT_EQ(object->lodLevel, -1);
    // Moved away from 0 by hand, so that the following update is seen to set the index.
    levels->SetIndex(2);
    object->Update(0.0f, CameraAt(500.0f), false);
    EXPECT_EQ(object->lodLevel, 0);
    EXPECT_EQ(levels->GetIndex(), 0);

    struct Case
    {
        float distance;
        std::int32_t level;
    };
    // Beyond every range no level answers, and the level stays at its floor of 0.
    for (const Case& c : {Case{5000.0f, 1}, Case{200000.0f, 2}, Case{2e9f, 0}, Case{10.0f, 0}})
    {
        SCOPED_TRACE(c.distance);
        object->Update(0.0f, CameraAt(c.distance), false);
        EXPECT_EQ(object->lodLevel, c.level);
        EXPECT_EQ(levels->GetIndex(), c.level);
    }

    SetGlobalLODLevel(2);
    object->Update(0.0f, CameraAt(10.0f), false);
    EXPECT_EQ(levels->GetIndex(), 2) << "the third level by near distance, whatever the distance";
    SetGlobalLODLevel(7);
    object->Update(0.0f, CameraAt(10.0f), false);
    EXPECT_EQ(levels->GetIndex(), 2) << "values past the count give the last level";
    // A negative global value switches the override off, and the camera at distance 10 chooses
    // level 0 again.
    SetGlobalLODLevel(-1);
    object->Update(0.0f, CameraAt(10.0f), false);
    EXPECT_EQ(levels->GetIndex(), 0);

    // Only-when-LOD-changes: an unchanged level leaves the transform for later.
    object->translation = NiPoint3(5.0f, 0.0f, 0.0f);
    object->updateFlags |= GraphicObject::kUpdateTransform;
    // With true the update stops when the level has not changed. The flag has to survive that, or
    // the new translation would be lost; the next call with false applies it and clears the flag.
    object->Update(0.0f, CameraAt(10.0f), true);
    EXPECT_NE(object->updateFlags & GraphicObject::kUpdateTransform, 0u);
    object->Update(0.0f, CameraAt(10.0f), false);
    EXPECT_EQ(object->updateFlags & GraphicObject::kUpdateTransform, 0u);
    EXPECT_EQ(object->root->GetTranslate(), NiPoint3(5.0f, 0.0f, 0.0f));
}

TEST_F(GraphicObjectNIFTest, TextureRowsShiftTheFirstSetByTheRowOfTheStateLevel)
{
    NiPointer<GraphicObjectNIF> object = Loaded(L"segment_plank", GraphicObject::kObjectSlopeDeformation);
    // Without a renderer the picture's size is unknown: a height of 0 reads as 1, never as a
    // divisor of 0.
    EXPECT_FLOAT_EQ(object->textureHeight, 1.0f);
    EXPECT_EQ(object->textureRows, (std::array<std::uint32_t, 3>{0, 256, 256}));
    std::vector<NiGeometry*> shared;
    ASSERT_TRUE(object->GetSharedGeometry(shared));
    const NiGeometryData* source = shared[0]->GetModelData();
    NiGeometryData* target = object->geometries[0]->GetModelData();
    ASSERT_NE(source, target) << "deformed objects get data of their own";
    EXPECT_EQ(target->GetConsistency(), 0) << "mutable";

    // Set by hand to get a usable divisor: a row at 256 in a height of 512 shifts the texture by
    // 256 / 512 = 0.5.
    object->textureHeight = 512.0f;
    struct Case
    {
        float stateLevel;
        float offset;
    };
    // 0.3 falls in the second row and 0.1 in the first. 0.9 takes the third, which has the same
    // start as the second and so the same shift.
    for (const Case& c : {Case{0.3f, 0.5f}, Case{0.1f, 0.0f}, Case{0.9f, 0.5f}})
    {
        SCOPED_TRACE(c.stateLevel);
        object->stateLevel = c.stateLevel;
        // Writing stateLevel raises no flag, so the update is asked for explicitly.
        object->updateFlags |= GraphicObject::kUpdateTilt;
        object->Update(0.0f, nullptr, false);
        EXPECT_EQ(object->updateFlags & GraphicObject::kUpdateTilt, 0u);
        for (std::uint16_t i = 0; i < target->GetVertexCount(); ++i)
        {
            // The shift is measured from the source coordinates, not from the last result.
            // Otherwise the three cases would add up instead of giving 0.5, 0 and 0.5.
            EXPECT_FLOAT_EQ(target->GetTextures()[i].v, source->GetTextures()[i].v + c.offset) << i;
        }
    }
}

// The ends of the plank lie at x = -1 and 1 and are stretched to the half length of 5. Heights are
// relative to the object at z = 10: the back at 12 rises by 2 and the front at 13 by 3.
TEST_F(GraphicObjectNIFTest, SlopeDeformationMovesTheEndsOutAndUpByHand)
{
    NiPointer<GraphicObjectNIF> object = Loaded(L"segment_plank", GraphicObject::kObjectSlopeDeformation);
    NiPointer<GraphicObjectNIF> other = Loaded(L"segment_plank", GraphicObject::kObjectSlopeDeformation);
    object->halfExtents = NiPoint3(5.0f, 0.5f, 0.1f);
    object->translation = NiPoint3(0.0f, 0.0f, 10.0f);
    object->SetBackTranslation(NiPoint3(-5.0f, 0.0f, 12.0f));
    object->SetFrontTranslation(NiPoint3(5.0f, 0.0f, 13.0f));
    EXPECT_EQ(object->backPosition.z, 12.0f);
    object->Update(0.0f, nullptr, false);

    std::vector<NiGeometry*> shared;
    ASSERT_TRUE(object->GetSharedGeometry(shared));
    const NiGeometryData* source = shared[0]->GetModelData();
    const NiGeometryData* target = object->geometries[0]->GetModelData();
    ASSERT_EQ(target->GetVertexCount(), source->GetVertexCount());
    for (std::uint16_t i = 0; i < target->GetVertexCount(); ++i)
    {
        SCOPED_TRACE(i);
        const NiPoint3& before = source->GetVertices()[i];
        const NiPoint3& after = target->GetVertices()[i];
        const bool back = before.x < 0.0f;
        // The expected values tell back from front by the sign of x alone, which holds only as
        // long as no vertex lies between the ends.
        ASSERT_EQ(std::fabs(before.x), 1.0f) << "every vertex at an end";
        EXPECT_FLOAT_EQ(after.x, back ? -5.0f : 5.0f);
        EXPECT_FLOAT_EQ(after.y, before.y);
        EXPECT_FLOAT_EQ(after.z, before.z + (back ? 2.0f : 3.0f));
        // The u coordinate grows by the same factor of 5 as the length, so the texture repeats
        // along the plank and is not stretched.
        EXPECT_FLOAT_EQ(target->GetTextures()[i].u, source->GetTextures()[i].u * 5.0f);
    }
    EXPECT_NE(object->contentFlags & 0x20u, 0u);
    EXPECT_EQ(object->updateFlags & GraphicObject::kUpdateDeformation, 0u);
    // The radius comes from the half extents: the root of 5² + 0.5² + 0.1² is about 5.026. The
    // raised ends do not enter into it.
    EXPECT_FLOAT_EQ(target->GetBound().m_fRadius, std::sqrt(25.0f + 0.25f + 0.01f));
    // Neither the loaded scene nor another object of it moved.
    EXPECT_EQ(std::fabs(source->GetVertices()[0].x), 1.0f);
    EXPECT_EQ(std::fabs(other->geometries[0]->GetModelData()->GetVertices()[0].x), 1.0f);

    // A zero scale would divide by zero: the deformation waits for a usable one.
    other->halfExtents = NiPoint3(5.0f, 0.5f, 0.1f);
    // The slope angle would normally move vertices. With a scale of 0 they have to stay finite and
    // at their source positions, both of which are checked.
    other->scale = 0.0f;
    other->slopeAngles = {0.2f, 0.0f, 0.0f, 0.0f};
    other->updateFlags |= 0x4;
    other->Update(0.0f, nullptr, false);
    // The count of the first object also fits the second, as both were loaded from the same scene.
    for (std::uint16_t i = 0; i < target->GetVertexCount(); ++i)
    {
        EXPECT_TRUE(std::isfinite(other->geometries[0]->GetModelData()->GetVertices()[i].x));
        EXPECT_EQ(std::fabs(other->geometries[0]->GetModelData()->GetVertices()[i].x), 1.0f);
    }
}

// The yaw tangent moves a vertex along x by its y, and the pitch tangent leans it by its z. For a
// front vertex at y = 0.5, z = 0.1 with yaw 0.3 and pitch -0.2, the reach is 5.155 and the lean
// -0.020, giving x = 5.134 and y = 0.506.
TEST_F(GraphicObjectNIFTest, SlopeAnglesLeanTheEndsUnlessNearARightAngle)
{
    NiPointer<GraphicObjectNIF> object = Loaded(L"segment_plank", GraphicObject::kObjectSlopeDeformation);
    object->halfExtents = NiPoint3(5.0f, 0.5f, 0.1f);
    std::vector<NiGeometry*> shared;
    ASSERT_TRUE(object->GetSharedGeometry(shared));
    const NiGeometryData* source = shared[0]->GetModelData();
    const NiGeometryData* target = object->geometries[0]->GetModelData();
    struct Case
    {
        float frontYaw;
        float frontPitch;
        float tangentYaw;
        float tangentPitch;
    };
    // 1.4 and -1.5 are close to a right angle, where the tangent grows without bound (tan 1.4 is
    // already 5.8). Such angles count as 0, so the end stays straight.
    for (const Case& c : {Case{0.3f, -0.2f, std::tan(0.3f), std::tan(-0.2f)}, Case{1.4f, -1.5f, 0.0f, 0.0f}})
    {
        SCOPED_TRACE(c.frontYaw);
        object->slopeAngles = {c.frontYaw, 0.0f, c.frontPitch, 0.0f};
        object->updateFlags |= 0x4;
        object->Update(0.0f, nullptr, false);
        for (std::uint16_t i = 0; i < target->GetVertexCount(); ++i)
        {
            const NiPoint3& before = source->GetVertices()[i];
            // Only the front angles are set, in places 0 and 2, so the back end is left out of the
            // comparison.
            if (before.x < 0.0f)
            {
                continue;
            }
            const float reach = before.y * c.tangentYaw + 5.0f;
            const float lean = c.tangentPitch * before.z;
            EXPECT_FLOAT_EQ(target->GetVertices()[i].x, reach + lean) << i;
            EXPECT_FLOAT_EQ(target->GetVertices()[i].y, before.y - lean * c.tangentYaw) << i;
        }
    }
}

// Loading keeps a second scene with the morph controllers in morphSource, while the normal clone
// has none. Starting puts the clone aside in savedRoot and makes the morphing scene the root;
// stopping swaps them back. The geometry list has to follow each swap, which the consistency
// checks show.
TEST_F(GraphicObjectNIFTest, MorphingRunsOnAPrivateCopyAndStopsBackOnTheClone)
{
    NiPointer<GraphicObjectNIF> object = Loaded(L"morph_blob");
    ASSERT_NE(object->morphSource, nullptr);
    EXPECT_FALSE(GraphicObjectNIF::HasMorphers(object->root));
    EXPECT_TRUE(GraphicObjectNIF::HasMorphers(object->morphSource));
    // A plain pointer is enough, because the object itself keeps the clone alive, first as root
    // and then as savedRoot.
    NiNode* clone = object->root;
    ASSERT_EQ(object->geometries.size(), 1u);

    EXPECT_FALSE(object->StopMorphAnimation()) << "no morph running";
    EXPECT_TRUE(object->StartMorphAnimation());
    EXPECT_EQ(object->savedRoot.Get(), clone);
    EXPECT_NE(object->root.Get(), clone);
    EXPECT_TRUE(GraphicObjectNIF::HasMorphers(object->root));
    EXPECT_EQ(object->geometries[0]->GetModelData()->GetConsistency(), GraphicObjectNIF::kConsistencyVolatile);
    // A second start has to be refused: saving the root again would put the morphing scene in
    // savedRoot and lose the clone.
    EXPECT_FALSE(object->StartMorphAnimation()) << "running already";

    object->lastTime = 0.5f;
    EXPECT_TRUE(object->StopMorphAnimation());
    EXPECT_EQ(object->root.Get(), clone);
    EXPECT_EQ(object->savedRoot, nullptr);
    EXPECT_EQ(object->geometries[0]->GetModelData()->GetConsistency(), GraphicObjectNIF::kConsistencyStatic);
    EXPECT_FALSE(object->StopMorphAnimation());

    // Neither a scene without morphers nor a stream copy can morph.
    EXPECT_FALSE(Loaded(L"segment_plank")->StartMorphAnimation());
    EXPECT_FALSE(Loaded(L"morph_blob", GraphicObject::kObjectStreamCopy)->StartMorphAnimation());

    object->Unload();
    // The morph scene is released along with the rest, so the object keeps no part of the scene
    // after unloading.
    EXPECT_EQ(object->morphSource, nullptr);
}

TEST_F(GraphicObjectNIFTest, TiltByPositionReplacesTheXAndYAnglesOfTheUpdate)
{
    NiPointer<GraphicObjectNIF> object = Loaded(L"lod_tower", GraphicObject::kObjectTiltByPosition);
    object->translation = NiPoint3(12.0f, 37.0f, 0.0f);
    object->angles = NiPoint3(0.5f, 0.5f, 0.3f);
    object->stateLevel = 1.0f;
    object->updateFlags |= GraphicObject::kUpdateTilt;
    object->Update(0.0f, nullptr, false);
    // By hand: fx = 0.2, fy = 0.7, p = 0.14, sx = 0.2, sy = 1.2, q = 0.14 - 1 (no flips);
    // ax = trunc(37 x 0.2) = 7 degrees, ay = trunc(12 x 0.7) = 8 degrees.
    const float degree = 3.14159265f / 180.0f;
    Matrix3x3 expected;
    // The tilt gives 8 x 0.75 x 1.2 = 7.2 degrees and 7 x 0.75 x 0.2 = 1.05 degrees in place of
    // the two angles of 0.5. Only the third angle, 0.3, is taken from the object.
    expected.ComposeFromAngles(0.3f, 8.0f * degree * 0.75f * 1.2f, 7.0f * degree * 0.75f * 0.2f);
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            EXPECT_NEAR(object->root->GetRotate().m[row][column], expected.m[row][column], 1e-5f) << row << column;
        }
    }
    EXPECT_EQ(object->angles, NiPoint3(0.5f, 0.5f, 0.3f)) << "the object's own angles stay";
}

TEST_F(GraphicObjectNIFTest, SplineDeformationIsInertUntilARegisteredPathBendsTheGeometry)
{
    NiPointer<GraphicObjectNIF> object = Loaded(L"segment_plank", GraphicObject::kObjectSplineDeformation);
    // The object id is the key under which the path is looked up, so it has to equal the 77 used
    // for the registration below.
    object->objectId = 77;
    object->scale = 2.0f;
    std::vector<NiGeometry*> shared;
    ASSERT_TRUE(object->GetSharedGeometry(shared));
    const NiGeometryData* source = shared[0]->GetModelData();
    const NiGeometryData* target = object->geometries[0]->GetModelData();
    // The target needs data of its own before it is bent; with shared data the comparison with the
    // source would always hold.
    ASSERT_NE(source, target);
    object->Update(0.0f, nullptr, false);
    for (std::uint16_t i = 0; i < target->GetVertexCount(); ++i)
    {
        EXPECT_EQ(target->GetVertices()[i], source->GetVertices()[i]) << "no path: nothing bends";
    }

    // A straight path of ten units along x; u = -0.5 (clamped to 0) at the back, 0.5 at the front.
    auto path = std::make_unique<SplinePath>();
    // Each control point pairs a position with its parameter, running from 0 to 1 here, so the
    // parameter 0.5 lies five units along x.
    path->controlPoints = {{NiPoint3(0, 0, 0), 0.0f}, {NiPoint3(10, 0, 0), 1.0f}};
    // The manager takes ownership of the path, and the local pointer is empty afterwards.
    SplinePathManager::Instance()->paths[77] = std::move(path);
    // The first update has already run without a path, so the deformation has to be requested
    // again now that one is registered.
    object->updateFlags |= 0x2;
    object->Update(0.0f, nullptr, false);
    for (std::uint16_t i = 0; i < target->GetVertexCount(); ++i)
    {
        SCOPED_TRACE(i);
        const NiPoint3& before = source->GetVertices()[i];
        // The path point in the object's frame (scale 1/2), divided by the scale once more.
        const float along = before.x < 0.0f ? 0.0f : 5.0f * 0.5f / 2.0f;
        // The front end lands at 5 x 0.5 / 2 = 1.25 and the back end at 0. Only x follows this
        // straight path, while y and z keep their source values.
        EXPECT_NEAR(target->GetVertices()[i].x, along, 1e-5f);
        EXPECT_FLOAT_EQ(target->GetVertices()[i].y, before.y);
        EXPECT_FLOAT_EQ(target->GetVertices()[i].z, before.z);
    }
    // TearDown does not remove this singleton, so the path for id 77 would otherwise remain for
    // later tests.
    DeleteSingleton<SplinePathManager>();
}
