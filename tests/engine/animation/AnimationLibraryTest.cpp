/*
 * Checks that the animation library registers its classes and takes them away again, and that
 * controllers from older scene files are converted on load. The conversion tests write a scene
 * file in memory: Prelude lists the classes, then Node, ControllerPart and the key writers append
 * the blocks in that same order, and Load reads the result. Links in these files are object
 * numbers, so adding or moving a block means renumbering the links to it. The tests then walk a
 * node's controller chain to see what the conversion left there.
 */
#include "AnimationTestSupport.h"
#include "InterpolatorKeys.h"

#include "engine/animation/LookAtRotation.h"
#include "engine/animation/NiAnimationLibrary.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiLookAtController.h"
#include "engine/animation/NiLookAtInterpolator.h"
#include "engine/animation/NiPathController.h"
#include "engine/animation/NiPathInterpolator.h"
#include "engine/animation/NiPoint3Interpolator.h"
#include "engine/animation/NiRollController.h"
#include "engine/animation/NiTransformController.h"
#include "engine/animation/NiVisController.h"
#include "engine/main/core/ClassRegistry.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiTPointerAllocator.h"
#include "engine/main/scene/NiNode.h"

#include <string>
#include <vector>

namespace
{
// One row of the table: a registered name and the class name that the created object must report.
struct ClassName
{
    const char* m_pcName;
    // The class created; differs from the name for the three names of older files.
    const char* m_pcCreates;
};

// Every name the library registers, in its order of registration.
const ClassName AnimationClassNames[] = {
    {"NiAlphaController", "NiAlphaController"},
    {"NiBlendAccumTransformInterpolator", "NiBlendAccumTransformInterpolator"},
    {"NiBlendBoolInterpolator", "NiBlendBoolInterpolator"},
    {"NiBlendColorInterpolator", "NiBlendColorInterpolator"},
    {"NiBlendFloatInterpolator", "NiBlendFloatInterpolator"},
    {"NiBlendPoint3Interpolator", "NiBlendPoint3Interpolator"},
    {"NiBlendQuaternionInterpolator", "NiBlendQuaternionInterpolator"},
    {"NiBlendTransformInterpolator", "NiBlendTransformInterpolator"},
    {"NiBoneLODController", "NiBoneLODController"},
    {"NiBoolData", "NiBoolData"},
    {"NiBoolInterpolator", "NiBoolInterpolator"},
    {"NiBoolTimelineInterpolator", "NiBoolTimelineInterpolator"},
    {"NiBSplineBasisData", "NiBSplineBasisData"},
    {"NiBSplineData", "NiBSplineData"},
    {"NiBSplineColorInterpolator", "NiBSplineColorInterpolator"},
    {"NiBSplineCompColorInterpolator", "NiBSplineCompColorInterpolator"},
    {"NiBSplineCompFloatInterpolator", "NiBSplineCompFloatInterpolator"},
    {"NiBSplineCompPoint3Interpolator", "NiBSplineCompPoint3Interpolator"},
    {"NiBSplineCompTransformInterpolator", "NiBSplineCompTransformInterpolator"},
    {"NiBSplineFloatInterpolator", "NiBSplineFloatInterpolator"},
    {"NiBSplinePoint3Interpolator", "NiBSplinePoint3Interpolator"},
    {"NiBSplineTransformInterpolator", "NiBSplineTransformInterpolator"},
    {"NiColorData", "NiColorData"},
    {"NiColorExtraDataController", "NiColorExtraDataController"},
    {"NiColorInterpolator", "NiColorInterpolator"},
    {"NiControllerManager", "NiControllerManager"},
    {"NiControllerSequence", "NiControllerSequence"},
    {"NiFlipController", "NiFlipController"},
    {"NiFloatData", "NiFloatData"},
    {"NiFloatExtraDataController", "NiFloatExtraDataController"},
    {"NiFloatInterpolator", "NiFloatInterpolator"},
    {"NiFloatsExtraDataController", "NiFloatsExtraDataController"},
    {"NiGeomMorpherController", "NiGeomMorpherController"},
    {"NiKeyframeController", "NiTransformController"},
    {"NiKeyframeData", "NiTransformData"},
    {"NiKeyframeManager", "NiKeyframeManager"},
    {"NiLightColorController", "NiLightColorController"},
    {"NiLookAtController", "NiLookAtController"},
    {"NiLookAtInterpolator", "NiLookAtInterpolator"},
    {"NiMaterialColorController", "NiMaterialColorController"},
    {"NiMorphData", "NiMorphData"},
    {"NiMultiTargetTransformController", "NiMultiTargetTransformController"},
    {"NiPathController", "NiPathController"},
    {"NiPathInterpolator", "NiPathInterpolator"},
    {"NiPoint3Interpolator", "NiPoint3Interpolator"},
    {"NiPosData", "NiPosData"},
    {"NiQuaternionInterpolator", "NiQuaternionInterpolator"},
    {"NiRollController", "NiRollController"},
    {"NiRotData", "NiRotData"},
    {"NiSequence", "NiSequence"},
    {"NiSequenceStreamHelper", "NiSequenceStreamHelper"},
    {"NiStringPalette", "NiStringPalette"},
    {"NiTextKeyExtraData", "NiTextKeyExtraData"},
    {"NiTextureTransformController", "NiTextureTransformController"},
    {"NiTransformController", "NiTransformController"},
    {"NiTransformData", "NiTransformData"},
    {"NiTransformInterpolator", "NiTransformInterpolator"},
    {"NiUVController", "NiUVController"},
    {"NiUVData", "NiUVData"},
    {"NiVisController", "NiVisController"},
    {"NiVisData", "NiBoolData"},
};
// The loops below check just the names listed, so a newly registered class needs a row above and a
// higher count here.
static_assert(std::size(AnimationClassNames) == 61);

} // namespace

// Shuts the library down in the middle and starts it again at the end, because other tests in the
// same process need the classes registered.
TEST(AnimationLibrary, EveryNameCreatesItsClassUntilShutdown)
{
    for (const ClassName& entry : AnimationClassNames)
    {
        SCOPED_TRACE(entry.m_pcName);
        // The smart pointer releases the object at the end of the pass, before the library is shut
        // down.
        NiObjectPtr object = CreateObjectByClassName(entry.m_pcName);
        ASSERT_NE(object, nullptr);
        EXPECT_STREQ(object->GetClassName(), entry.m_pcCreates);
    }

    // A second registration only counts; a second init registers nothing again, so one shutdown
    // takes every name and the conversion away.
    const std::uint32_t libraries = LibraryLifecycleRegistry::GetCount();
    // Two different counts: the registry's number of libraries must stay as it is on a repeated
    // registration, while the library's own count goes up by one.
    const std::uint32_t registrations = GetAnimationLibraryRegistrationCount();
    RegisterAnimationLibrary();
    EXPECT_EQ(LibraryLifecycleRegistry::GetCount(), libraries);
    EXPECT_EQ(GetAnimationLibraryRegistrationCount(), registrations + 1);
    // The library is already running here, since the loop above could create its classes. One
    // shutdown must therefore undo both inits.
    InitAnimationLibrary();
    // The callback state is read straight after the shutdown, before anything else could install a
    // callback, and is checked further down.
    const bool otherCallbacks = []
    {
        ShutdownAnimationLibrary();
        return HasPostLoadCallbacks();
    }();
    for (const ClassName& entry : AnimationClassNames)
    {
        EXPECT_FALSE(IsCreateFunctionRegistered(entry.m_pcName)) << entry.m_pcName;
        EXPECT_EQ(CreateObjectByClassName(entry.m_pcName), nullptr) << entry.m_pcName;
    }
    EXPECT_FALSE(otherCallbacks) << "the conversion was installed once";
    // Blocks can be expected back only when no pooled node is in use; nodes held elsewhere would
    // keep theirs, so the check is skipped then.
    if (NiTPointerAllocator::GetUsedCount() == 0)
    {
        EXPECT_EQ(NiTPointerAllocator::GetBlockCount(), 0u) << "the pooled nodes went back";
    }
    // This is a second shutdown with no init in between. The init after it must still bring back
    // both the class names and the conversion.
    ShutdownAnimationLibrary();
    InitAnimationLibrary();
    EXPECT_TRUE(IsCreateFunctionRegistered("NiVisData"));
    EXPECT_TRUE(HasPostLoadCallbacks());
}

namespace
{
constexpr std::uint32_t NoLink = NiStream::NullLink;
constexpr std::uint32_t OldVersion = NiStream::Version(10, 1, 0, 103);

// A file of the 10.1.0.x layout (class table, groups, a group word before each block) whose
// object i has class i of the list; the blocks are added by the caller.
SceneBytes Prelude(std::uint32_t version, const std::vector<std::string>& classes)
{
    // The class count is written twice, as the object count in the header and as the size of the
    // class table, because there is one entry per object.
    SceneBytes b;
    b.Header(version, static_cast<std::uint32_t>(classes.size())).U16(static_cast<std::uint16_t>(classes.size()));
    for (const std::string& name : classes)
    {
        b.String(name);
    }
    // Object i uses table entry i, so a class used by several objects is listed again:
    // LookAtAndRoll has three NiNode entries for objects 0, 1 and 2.
    for (std::size_t i = 0; i < classes.size(); ++i)
    {
        b.U16(static_cast<std::uint16_t>(i));
    }
    return b.U32(0);
}

// Writes a complete node block at the origin with no rotation and scale 1. The controller argument
// is the number of the first controller; the others are reached through the next link that
// ControllerPart writes. Links may point forward, to blocks that are written later.
void Node(SceneBytes& b, const std::string& name, std::uint32_t controller, const std::vector<std::uint32_t>& children)
{
    b.U32(0).String(name).U32(0).U32(controller);
    b.U16(0).F32(0).F32(0).F32(0).Identity().F32(1.0f).U32(0).U32(NoLink);
    b.U32(static_cast<std::uint32_t>(children.size()));
    for (std::uint32_t child : children)
    {
        b.U32(child);
    }
    b.U32(0);
}

// The time-controller part: next, flags (active, loop), frequency, phase, key range, target.
void ControllerPart(SceneBytes& b, std::uint32_t next, std::uint32_t target, float lo, float hi)
{
    // Frequency 2 and phase 0.5 are fixed here, and the tests look for them on the converted
    // controller. The fields of the particular controller class must be appended directly after
    // this part.
    b.U32(0).U32(next).U16(NiTimeController::ACTIVE_MASK).F32(2.0f).F32(0.5f).F32(lo).F32(hi).U32(target);
}

void LinearFloats(SceneBytes& b, float v0, float v1)
{
    // Two linear keys, at times 0 and 1. With values 0 and 1.5, time 0.5 gives 0.75.
    b.U32(0).U32(2).U32(LINKEY).F32(0).F32(v0).F32(1).F32(v1);
}

// A failed load is reported, but the stream is returned all the same, so callers check the objects
// for null. They also keep the stream while they use raw pointers taken from it.
std::unique_ptr<NiStream> Load(const SceneBytes& b)
{
    auto stream = std::make_unique<NiStream>();
    EXPECT_TRUE(stream->LoadFromBuffer(b.Data(), b.Size())) << stream->GetLastErrorMessage();
    return stream;
}

// Follows the next links from the first controller, so the result has the order in which the
// controllers are chained; a node without controllers gives an empty list.
std::vector<NiTimeController*> Chain(const NiObjectNET* object)
{
    std::vector<NiTimeController*> chain;
    for (NiTimeController* walk = object->GetControllers(); walk; walk = walk->GetNext())
    {
        chain.push_back(walk);
    }
    return chain;
}

// Root (0) with the watcher (1) and the watched node (2); the watcher's look-at controller (3)
// is followed by a roll controller (4) on the float keys (5).
SceneBytes LookAtAndRoll(std::uint32_t version)
{
    // The block order below must match this list: three nodes, the two controllers, then the float
    // keys.
    SceneBytes b =
        Prelude(version, {"NiNode", "NiNode", "NiNode", "NiLookAtController", "NiRollController", "NiFloatData"});
    Node(b, "root", NoLink, {1, 2});
    Node(b, "watcher", 3, {});
    Node(b, "watched", NoLink, {});
    // Controller 3 is followed by 4 and targets node 1. The look-at flags come next, then the link
    // to node 2, the one looked at.
    ControllerPart(b, 4, 1, 0.0f, 1.0f);
    b.U16(LookAtFlags::Make(1, true)).U32(2);
    // The roll's own range ends at 4 while its keys end at 1. The converted controller must report
    // 1, which shows that its range comes from the interpolators.
    ControllerPart(b, NoLink, 1, 0.0f, 4.0f);
    b.U32(5);
    LinearFloats(b, 0.0f, 1.5f);
    // Closes the file with its list of top objects: one entry, object 0.
    return b.U32(1).U32(0);
}
} // namespace

TEST(OlderAnimationConversion, ALookAtAndARollBecomeOneTransformControllerWithALookAtInterpolator)
{
    auto stream = Load(LookAtAndRoll(OldVersion));
    auto* root = NiDynamicCast<NiNode>(stream->GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    // Children keep the order of the links in the file, so GetAt(0) is the watcher and GetAt(1)
    // the watched node.
    auto* watcher = root->GetAt(0);
    const std::vector<NiTimeController*> chain = Chain(watcher);
    ASSERT_EQ(chain.size(), 1u);
    auto* transform = NiDynamicCast<NiTransformController>(chain[0]);
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->GetTarget(), watcher);
    auto* lookAt = NiDynamicCast<NiLookAtInterpolator>(transform->GetInterpolator());
    ASSERT_NE(lookAt, nullptr);
    EXPECT_EQ(lookAt->GetLookAt(), root->GetAt(1));
    // The file holds just a link to the node; the name is filled in from that node during the
    // conversion.
    EXPECT_STREQ(lookAt->GetLookAtName(), "watched");
    EXPECT_EQ(lookAt->GetLookAtFlags(), LookAtFlags::Make(1, true));
    auto* roll = NiDynamicCast<NiFloatInterpolator>(lookAt->GetSubInterpolator(NiLookAtInterpolator::ROLL));
    ASSERT_NE(roll, nullptr);
    float angle = 0.0f;
    // Halfway between the keys 0 and 1.5, which shows that the roll controller's data moved into
    // the sub-interpolator.
    ASSERT_TRUE(roll->EvaluateFloat(0.5f, nullptr, angle));
    EXPECT_FLOAT_EQ(angle, 0.75f);
    // The roll controller's timing, then the key range of the interpolators.
    EXPECT_EQ(transform->GetFrequency(), 2.0f);
    EXPECT_EQ(transform->GetPhase(), 0.5f);
    EXPECT_EQ(transform->GetLoKeyTime(), 0.0f);
    EXPECT_EQ(transform->GetHiKeyTime(), 1.0f);

    // A newer file keeps its controllers as they are.
    stream = Load(LookAtAndRoll(NiStream::Version(10, 1, 0, 104)));
    // The assignment above destroyed the first stream, so root and the chain are fetched again
    // rather than reused.
    root = NiDynamicCast<NiNode>(stream->GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    const std::vector<NiTimeController*> kept = Chain(root->GetAt(0));
    // Both controllers survive, in file order, although just the version passed to Prelude differs
    // from the first file.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_NE(NiDynamicCast<NiLookAtController>(kept[0]), nullptr);
    EXPECT_NE(NiDynamicCast<NiRollController>(kept[1]), nullptr);
}

TEST(OlderAnimationConversion, ALookAtTakesOverTheKeysOfATransformControllerAndARollAloneGoes)
{
    // Node 0: an old transform controller (1) on transform data (2), then a look-at (3) at node 4.
    // Node 4: a roll controller (5) on float keys (6) and nothing to roll.
    SceneBytes b = Prelude(OldVersion, {"NiNode", "NiTransformController", "NiTransformData", "NiLookAtController",
                                        "NiNode", "NiRollController", "NiFloatData"});
    Node(b, "mover", 1, {4});
    // Controller 1 leads to the look-at, number 3, and covers times 0 to 2, the span of its keys.
    ControllerPart(b, 3, 0, 0.0f, 2.0f);
    b.U32(2);
    // Rotation none; two position keys; two scale keys.
    b.U32(0).U32(0).U32(2).U32(LINKEY).F32(0).F32(0).F32(0).F32(0).F32(2).F32(4).F32(0).F32(0);
    // Scale runs from 1 at time 0 to 3 at time 2; the position keys above run from x = 0 to x = 4
    // over the same times.
    b.U32(2).U32(LINKEY).F32(0).F32(1).F32(2).F32(3);
    ControllerPart(b, NoLink, 0, 0.0f, 2.0f);
    // The look-at aims at node 4, which is also the mover's child.
    b.U16(0).U32(4);
    Node(b, "lonely", 5, {});
    // The roll is the sole controller of node 4. With no look-at beside it there is no
    // interpolator to take its keys.
    ControllerPart(b, NoLink, 4, 0.0f, 1.0f);
    b.U32(6);
    LinearFloats(b, 0.0f, 1.0f);
    b.U32(1).U32(0);
    auto stream = Load(b);
    auto* mover = NiDynamicCast<NiNode>(stream->GetObjectAt(0));
    ASSERT_NE(mover, nullptr);
    const std::vector<NiTimeController*> chain = Chain(mover);
    // The transform controller and the look-at have become one controller.
    ASSERT_EQ(chain.size(), 1u);
    auto* transform = NiDynamicCast<NiTransformController>(chain[0]);
    ASSERT_NE(transform, nullptr);
    auto* lookAt = NiDynamicCast<NiLookAtInterpolator>(transform->GetInterpolator());
    ASSERT_NE(lookAt, nullptr);
    // The position and scale keys are now separate sub-interpolators of the look-at, where the old
    // controller had them in one data block.
    auto* translate = NiDynamicCast<NiPoint3Interpolator>(lookAt->GetSubInterpolator(NiLookAtInterpolator::TRANSLATE));
    auto* scale = NiDynamicCast<NiFloatInterpolator>(lookAt->GetSubInterpolator(NiLookAtInterpolator::SCALE));
    ASSERT_NE(translate, nullptr);
    ASSERT_NE(scale, nullptr);
    NiPoint3 position;
    ASSERT_TRUE(translate->EvaluatePoint3(1.0f, nullptr, position));
    // Time 1 is halfway from (0, 0, 0) to (4, 0, 0).
    EXPECT_TRUE(position == NiPoint3(2, 0, 0));
    float size = 0.0f;
    ASSERT_TRUE(scale->EvaluateFloat(1.0f, nullptr, size));
    // Halfway from 1 to 3.
    EXPECT_FLOAT_EQ(size, 2.0f);
    EXPECT_EQ(Chain(mover->GetAt(0)).size(), 0u) << "a roll with nothing to roll is removed";
}

TEST(OlderAnimationConversion, APathControllerUsesAnEmptyTransformControllerOrIsReplacedInPlace)
{
    // The path fields: flags (follow, constant speed), bank direction, bank angle, smoothing,
    // follow axis, path and percent links.
    auto path = [](SceneBytes& b, std::uint32_t next, std::uint32_t target, std::uint32_t keys)
    {
        ControllerPart(b, next, target, 0.0f, 1.0f);
        b.U16(PathCurve::PATH_OPEN | PathCurve::PATH_FOLLOW | PathCurve::PATH_CONSTANT_SPEED);
        // The percent keys are linked as keys + 1, so the float data must come directly after the
        // position data in the class list.
        b.U32(1).F32(0.25f).F32(0.5f).U16(1).U32(keys).U32(keys + 1);
    };
    auto pathKeys = [](SceneBytes& b)
    {
        // A straight path from the origin to (10, 0, 0), so its length is 10. The percent keys
        // after it run from 0 to 1 over the same time.
        b.U32(0).U32(2).U32(LINKEY).F32(0).F32(0).F32(0).F32(0).F32(1).F32(10).F32(0).F32(0);
        LinearFloats(b, 0.0f, 1.0f);
    };
    auto emptyVis = [](SceneBytes& b, std::uint32_t next, std::uint32_t target)
    {
        ControllerPart(b, next, target, 0.0f, 1.0f);
        // No data link: these controllers are there to give the path neighbours in the chain.
        b.U32(NoLink);
    };

    // Node 0: an old transform controller without data (1), then the path (2).
    SceneBytes reuse =
        Prelude(OldVersion, {"NiNode", "NiTransformController", "NiPathController", "NiPosData", "NiFloatData"});
    Node(reuse, "rider", 1, {});
    ControllerPart(reuse, 2, 0, 0.0f, 1.0f);
    // Without data this controller has no keys to lose, so the conversion can give it the path
    // interpolator.
    reuse.U32(NoLink);
    path(reuse, NoLink, 0, 3);
    pathKeys(reuse);
    reuse.U32(1).U32(0);
    auto stream = Load(reuse);
    auto* rider = NiDynamicCast<NiNode>(stream->GetObjectAt(0));
    ASSERT_NE(rider, nullptr);
    std::vector<NiTimeController*> chain = Chain(rider);
    // One controller is left of two: the path controller is gone and the transform controller
    // carries its interpolator.
    ASSERT_EQ(chain.size(), 1u);
    auto* transform = NiDynamicCast<NiTransformController>(chain[0]);
    ASSERT_NE(transform, nullptr);
    auto* interpolator = NiDynamicCast<NiPathInterpolator>(transform->GetInterpolator());
    ASSERT_NE(interpolator, nullptr);
    // The dirty bit tells whether the lengths are due to be rebuilt and is not part of what the
    // file set, so it is masked out.
    EXPECT_EQ(interpolator->Path().GetFlags() & ~PathCurve::PATH_LENGTHS_DIRTY,
              PathCurve::PATH_OPEN | PathCurve::PATH_FOLLOW | PathCurve::PATH_CONSTANT_SPEED);
    EXPECT_EQ(interpolator->Path().GetMaxBankAngle(), 0.25f);
    EXPECT_EQ(interpolator->Path().GetSmoothing(), 0.5f);
    EXPECT_EQ(interpolator->Path().GetFollowAxis(), 1);
    EXPECT_FLOAT_EQ(interpolator->Path().GetTotalLength(), 10.0f) << "constant speed builds the lengths";
    EXPECT_EQ(transform->GetFrequency(), 2.0f);

    // Vis (1), path (2), vis (3): the new transform controller takes the path's place.
    SceneBytes replace = Prelude(
        OldVersion, {"NiNode", "NiVisController", "NiPathController", "NiPosData", "NiFloatData", "NiVisController"});
    // The chain is 1, 2, 5, since objects 3 and 4 are the path's keys.
    Node(replace, "rider", 1, {});
    emptyVis(replace, 2, 0);
    path(replace, 5, 0, 3);
    pathKeys(replace);
    emptyVis(replace, NoLink, 0);
    replace.U32(1).U32(0);
    stream = Load(replace);
    rider = NiDynamicCast<NiNode>(stream->GetObjectAt(0));
    ASSERT_NE(rider, nullptr);
    chain = Chain(rider);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_NE(NiDynamicCast<NiVisController>(chain[0]), nullptr);
    // The middle position matters: the controllers before and after must still be linked through
    // the new one.
    transform = NiDynamicCast<NiTransformController>(chain[1]);
    ASSERT_NE(transform, nullptr);
    // The new controller was not in the file, so the conversion has to set its target.
    EXPECT_EQ(transform->GetTarget(), rider);
    EXPECT_NE(NiDynamicCast<NiPathInterpolator>(transform->GetInterpolator()), nullptr);
    EXPECT_NE(NiDynamicCast<NiVisController>(chain[2]), nullptr);

    // The converted rider moves along the path: time 0.1 at frequency 2 and phase 0.5 is 0.7.
    rider->UpdateTree(0.1f);
    // The percent keys give 0.7 at time 0.7, and 0.7 of a path of length 10 is x = 7.
    EXPECT_NEAR(rider->GetTranslate().x, 7.0f, 1e-3f);
}
