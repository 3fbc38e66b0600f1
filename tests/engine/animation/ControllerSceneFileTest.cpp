/*
 * Builds one scene that carries ten kinds of controller and checks that all of them survive
 * saving, loading and cloning. Every test starts from the same scene builder and gathers
 * controller class names by walking the object tree, then compares that set with a fixed list.
 * Further checks cut the saved bytes at each length, compare a stored seed file with the scene,
 * and update a clone to see that only its own objects change. A change to the scene builder
 * therefore affects the class list, the seed file and the values expected of the clone.
 */
#include "AnimationTestSupport.h"
#include "InterpolatorKeys.h"

#include "engine/animation/NiBoolData.h"
#include "engine/animation/NiBoolInterpolator.h"
#include "engine/animation/NiFlipController.h"
#include "engine/animation/NiFloatExtraDataController.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiFloatsExtraDataController.h"
#include "engine/animation/NiGeomMorpherController.h"
#include "engine/animation/NiLightColorController.h"
#include "engine/animation/NiMaterialColorController.h"
#include "engine/animation/NiPoint3Interpolator.h"
#include "engine/animation/NiRollController.h"
#include "engine/animation/NiTextureTransformController.h"
#include "engine/animation/NiUVController.h"
#include "engine/animation/NiVisController.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/scene/NiArrayExtraData.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiPointLight.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/scene/NiValueExtraData.h"

#include <cstdlib>
#include <set>
#include <string>

namespace
{
// Makes a straight line from v0 at time 0 to v1 at time 1, so at 0.5 it gives the mean:
// FloatCurve(0, 6) yields 3. The result is a bare pointer that nothing holds yet, so a caller
// should pass it straight to a controller.
NiFloatInterpolator* FloatCurve(float v0, float v1)
{
    NiPointer<NiFloatData> data = new NiFloatData;
    data->PutKeys(MakeFloatKeys(LINKEY, {{0.0f, v0}, {1.0f, v1}}), 2, LINKEY);
    return new NiFloatInterpolator(data);
}

// A root with a morphing, scrolling, flipping, colour-animated triangle and a coloured light; the
// root itself blinks, rolls and animates two extra data.
NiNodePtr EveryControllerScene()
{
    NiNodePtr root = new NiNode;
    root->SetName("root");
    // The starting value 0.25 differs from the 0.5 that the curve below gives at time 0.5, so a
    // test can tell an animated object from an untouched one.
    auto* glow = new NiFloatExtraData(0.25f);
    glow->SetName("Glow");
    root->AddExtraData(glow);
    auto* weights = new NiFloatsExtraData;
    // Element 1 starts at 1 and its curve runs from 1 down to 0, so an update at 0.5 leaves a
    // visible 0.5 there.
    const float values[2] = {0.0f, 1.0f};
    weights->SetArray(2, values);
    weights->SetName("Weights");
    root->AddExtraData(weights);

    // No keys are put into this data, so the visibility controller is present in the scene without
    // a curve of its own.
    NiPointer<NiBoolData> blink = new NiBoolData;
    auto* vis = new NiVisController;
    vis->SetInterpolator(new NiBoolInterpolator(blink));
    vis->BindTarget(root);
    auto* roll = new NiRollController;
    NiPointer<NiFloatData> angles = new NiFloatData;
    angles->PutKeys(MakeFloatKeys(LINKEY, {{0.0f, 0.0f}, {1.0f, 3.0f}}), 2, LINKEY);
    // The roll controller takes its key data directly, as the UV controller does further down; the
    // others are given interpolators.
    roll->SetFloatData(angles);
    roll->BindTarget(root);
    auto* glowing = new NiFloatExtraDataController;
    // The controller refers to its extra data by name, so this text must match the name given
    // above, and a clone must keep that name for its controller to find its own copy.
    glowing->SetExtraDataName("Glow");
    glowing->SetInterpolator(FloatCurve(0.0f, 1.0f));
    glowing->BindTarget(root);
    auto* weighting = new NiFloatsExtraDataController;
    weighting->SetExtraDataName("Weights");
    // Selects the second element of the array; the index counts from 0.
    weighting->SetFloatsExtraDataIndex(1);
    weighting->SetInterpolator(FloatCurve(1.0f, 0.0f));
    weighting->BindTarget(root);

    // The three arrays go to the shape's constructor and are not freed here. The positions are
    // read once more below for the morph base, so the shape has to stay alive until then.
    auto* positions = new NiPoint3[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    auto* textures = new TexCoord[3]{{0, 0}, {1, 0}, {0, 1}};
    auto* triangles = new std::uint16_t[3]{0, 1, 2};
    NiPointer<NiTriShape> shape = new NiTriShape(3, positions, nullptr, nullptr, textures, 1, 0, 1, triangles);
    shape->SetName("shape");
    root->AttachChild(shape);
    NiPointer<NiMorphData> morph = new NiMorphData;
    // Two targets of three vertices each, the same count as the shape has. The copy into the base
    // target below writes exactly three points.
    morph->ResetTargets(2, 3);
    morph->SetRelativeTargets(true);
    morph->GetTarget(0)->SetName("Base");
    morph->GetTarget(1)->SetName("Stretch");
    std::copy(positions, positions + 3, morph->GetTarget(0)->GetTargetVerts());
    // Targets are relative, so this is an offset and not a position: at weight 0.5 vertex 1 moves
    // from (1, 0, 0) to (1.5, 0, 0).
    morph->GetTarget(1)->GetTargetVerts()[1] = NiPoint3(1, 0, 0);
    auto* morpher = new NiGeomMorpherController;
    morpher->AttachMorphData(morph, false);
    // Index 1 is the "Stretch" target. Its weight rises from 0 to 1 over the second.
    morpher->SetInterpolatorAt(FloatCurve(0.0f, 1.0f), 1);
    morpher->BindTarget(shape);
    auto* scroll = new NiUVController;
    NiPointer<NiUVData> uv = new NiUVData;
    uv->PutKeys(NiUVData::U_OFFSET, MakeFloatKeys(LINKEY, {{0.0f, 0.0f}, {1.0f, 1.0f}}), 2, LINKEY);
    scroll->SetData(uv);
    scroll->BindTarget(shape);

    NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty;
    // The base map has no texture but must exist: the clone test reads the animated rotation from
    // this map's transform.
    texturing->SetMapAt(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(nullptr, 0));
    shape->AttachProperty(texturing);
    auto* flip = new NiFlipController;
    flip->SetInterpolator(FloatCurve(0.0f, 3.0f));
    flip->BindTarget(texturing);
    // The rotation is applied to the base map. Its curve runs from 0 to 6, so an update at 0.5
    // gives 3.
    auto* transform = new NiTextureTransformController(false, 0, NiTextureTransformController::TT_ROTATE);
    transform->SetInterpolator(FloatCurve(0.0f, 6.0f));
    transform->BindTarget(texturing);
    NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
    shape->AttachProperty(material);
    auto* tint = new NiMaterialColorController;
    tint->SetColorFlags(NiMaterialColorController::DIFFUSE);
    tint->SetInterpolator(new NiPoint3Interpolator(NiPoint3(1.0f, 0.5f, 0.25f)));
    tint->BindTarget(material);

    NiPointer<NiPointLight> light = new NiPointLight;
    root->AttachChild(light);
    auto* lamp = new NiLightColorController;
    lamp->SetInterpolator(new NiPoint3Interpolator(NiPoint3(0.5f, 0.5f, 1.0f)));
    lamp->BindTarget(light);

    // Every controller plays over the one second its keys span.
    for (NiTimeController* controller : std::initializer_list<NiTimeController*>{vis, roll, glowing, weighting, morpher,
                                                                                 scroll, flip, transform, tint, lamp})
    {
        // The bare pointers can still be used because each controller was bound to a target and is
        // now in that target's controller list.
        controller->SetKeyTimes(0.0f, 1.0f);
    }
    return root;
}

// Adds the class names on the object's controller list, then does the same for each part the
// object reports. Being a set, the result shows which kinds are present but not how many of each.
// No record of visited objects is kept, so the parts must not lead back to an object already
// entered.
void CollectControllerClasses(NiObjectNET* object, std::set<std::string>& classes)
{
    for (NiTimeController* walk = object->GetControllers(); walk; walk = walk->GetNext())
    {
        classes.insert(walk->GetClassName());
    }
    std::vector<NiObjectNET*> parts;
    object->CollectAnimatedParts(parts);
    for (NiObjectNET* part : parts)
    {
        CollectControllerClasses(part, classes);
    }
}

// One name for each controller the scene builder attaches. The tests compare for equality, so a
// kind added to the scene has to be added here too.
const std::set<std::string> EveryControllerClass = {
    "NiVisController",           "NiRollController",      "NiFloatExtraDataController", "NiFloatsExtraDataController",
    "NiGeomMorpherController",   "NiUVController",        "NiFlipController",           "NiTextureTransformController",
    "NiMaterialColorController", "NiLightColorController"};
} // namespace

TEST(ControllerSceneFile, EveryControllerKindTravelsThroughAFileAndEveryCutIsRefused)
{
    NiNodePtr scene = EveryControllerScene();
    std::set<std::string> classes;
    CollectControllerClasses(scene, classes);
    // Checks the built scene before it is saved, so that a later mismatch points at saving or
    // loading and not at the builder.
    ASSERT_EQ(classes, EveryControllerClass);

    const std::vector<std::uint8_t> bytes = SaveToBytes({scene});
    NiStream whole;
    ASSERT_TRUE(
        whole.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())))
        << whole.GetLastErrorMessage();
    auto* loaded = NiDynamicCast<NiNode>(whole.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    // Names left over from the original scene would hide any controller lost in loading.
    classes.clear();
    CollectControllerClasses(loaded, classes);
    EXPECT_EQ(classes, EveryControllerClass);
    // Runs the loaded controllers once. No value is checked; the point reached is that loaded
    // links and data can be used in an update.
    loaded->UpdateTree(0.5f);

    // Tries each length from 0 up to one byte short of the whole, which is known to load from
    // above. Each attempt uses a new stream, so nothing carries over from the one before.
    for (std::size_t size = 0; size < bytes.size(); ++size)
    {
        NiStream stream;
        EXPECT_FALSE(
            stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(size)))
            << size;
    }
}

TEST(ControllerSceneFile, TheControllerFuzzSeedLoads)
{
    // The scene-file fuzzer starts from this file; it must stay readable as formats change.
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    // Without the variable the test fails instead of passing silently, and no path is built from a
    // null pointer.
    ASSERT_NE(source, nullptr);
    NiStream stream;
    ASSERT_TRUE(stream.LoadFile((std::string(source) + "/../../fuzz/engine/corpus/morph-uv-flip-colour.nif").c_str()))
        << stream.GetLastErrorMessage();
    auto* root = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    std::set<std::string> classes;
    CollectControllerClasses(root, classes);
    EXPECT_EQ(classes, EveryControllerClass);
    // Both scenes go through the current writer before they are compared, so what counts is their
    // content and not the layout of the stored file. When the scene builder changes, the seed has
    // to be regenerated to match.
    const std::vector<std::uint8_t> expected = SaveToBytes({EveryControllerScene()});
    EXPECT_EQ(SaveToBytes({root}), expected) << "the seed is the scene above";
}

TEST(ControllerSceneFile, ClonesOfTheSceneMatchItAndAnimateTheirOwnObjects)
{
    NiNodePtr scene = EveryControllerScene();
    CloneContext context;
    // This mode keeps names in the copy, which the extra data lookups by name below need.
    context.m_iNameCopyMode = 1;
    NiNodePtr copy = NiDynamicCast<NiNode>(scene->Clone(context));
    ASSERT_NE(copy, nullptr);
    std::set<std::string> classes;
    CollectControllerClasses(copy, classes);
    EXPECT_EQ(classes, EveryControllerClass);
    // Each copied controller drives the copy's objects, not the original's.
    copy->UpdateTree(0.5f);
    auto* glow = NiDynamicCast<NiFloatExtraData>(copy->FindExtraData("Glow"));
    ASSERT_NE(glow, nullptr);
    // The curve from 0 to 1 gives 0.5 at time 0.5, while the original, never updated, keeps the
    // 0.25 it was built with.
    EXPECT_FLOAT_EQ(glow->GetValue(), 0.5f);
    EXPECT_EQ(NiDynamicCast<NiFloatExtraData>(scene->FindExtraData("Glow"))->GetValue(), 0.25f);
    auto* weights = NiDynamicCast<NiFloatsExtraData>(copy->FindExtraData("Weights"));
    ASSERT_NE(weights, nullptr);
    EXPECT_FLOAT_EQ(weights->ValueAt(1), 0.5f);
    EXPECT_EQ(NiDynamicCast<NiFloatsExtraData>(scene->FindExtraData("Weights"))->ValueAt(1), 1.0f);
    // The shape was attached to the root first, so it is child 0 in the copy as well as in the
    // original.
    auto* texturing = static_cast<NiTexturingProperty*>(copy->GetAt(0)->FindPropertyOfType(NiProperty::TEXTURING));
    // The builder sets no transform on the base map. The copy has one after its update, and the
    // original still has none, which shows that the copied controller wrote to the copied
    // property.
    ASSERT_NE(texturing->GetBaseMap()->m_pkTransform, nullptr);
    EXPECT_FLOAT_EQ(texturing->GetBaseMap()->m_pkTransform->m_fRotation, 3.0f);
    auto* originalTexturing =
        static_cast<NiTexturingProperty*>(scene->GetAt(0)->FindPropertyOfType(NiProperty::TEXTURING));
    EXPECT_EQ(originalTexturing->GetBaseMap()->m_pkTransform, nullptr);
}
