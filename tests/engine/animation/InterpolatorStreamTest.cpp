/*
 * Saves and reloads the interpolators, the path and look-at controllers and their key data, and
 * checks that bad input is refused. Small builders make the key data, AnimatedScene wires it into
 * a scene graph, and SaveAndLoad sends that through bytes in memory into a LoadedScene. Tests for
 * older or damaged input write the bytes by hand with SceneBytes: header, class table, class index
 * of each object, groups, object fields, then the list of top objects. That order has to match the
 * loader exactly, since one field too many or too few shifts everything after it.
 */
#include "AnimationTestSupport.h"
#include "InterpolatorKeys.h"

#include "engine/animation/LookAtRotation.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiLookAtController.h"
#include "engine/animation/NiLookAtInterpolator.h"
#include "engine/animation/NiPathController.h"
#include "engine/animation/NiPathInterpolator.h"
#include "engine/animation/NiPoint3Interpolator.h"
#include "engine/animation/NiQuaternionInterpolator.h"
#include "engine/animation/NiTransformInterpolator.h"
#include "engine/main/scene/NiNode.h"

#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace
{
// The value equals the time from 0 to 1, so as percent data it moves evenly along a path. The
// count given to PutKeys must match the list.
NiFloatData* FloatData()
{
    auto* data = new NiFloatData;
    data->PutKeys(MakeFloatKeys(LINKEY, {{0, 0}, {1, 1}}), 2, LINKEY);
    return data;
}

// Three Bezier keys, each listed as time, point, in tangent, out tangent. The tangents bend the
// path, which gives the curvature checks something above zero to find.
NiPosData* CurvedPath()
{
    auto* data = new NiPosData;
    data->PutKeys(MakePosKeys(BEZKEY, {{0, NiPoint3(0, 0, 0), NiPoint3(), NiPoint3(8, 0, 0)},
                                       {0.5f, NiPoint3(8, 8, 0), NiPoint3(0, 8, 0), NiPoint3(0, 8, 0)},
                                       {1, NiPoint3(0, 16, 2), NiPoint3(-8, 0, 0), NiPoint3()}}),
                  3, BEZKEY);
    return data;
}

// Each channel uses another key form and the rotation has a key more than the others, so a mix-up
// of channels while streaming would show.
NiTransformData* TransformData()
{
    auto* data = new NiTransformData;
    data->PutPositionKeys(MakePosKeys(BEZKEY, {{0, NiPoint3(1, 2, 3), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)},
                                               {2, NiPoint3(4, 5, 6), NiPoint3(0, 0, 1), NiPoint3(1, 1, 1)}}),
                          2, BEZKEY);
    data->PutRotationKeys(MakeRotKeys(TCBKEY, {{0, AboutZ(0)}, {1, AboutZ(1)}, {2, AboutZ(0.5f)}}), 3, TCBKEY);
    data->PutScaleKeys(MakeFloatKeys(LINKEY, {{0, 1}, {2, 3}}), 2, LINKEY);
    return data;
}

struct LoadedScene
{
    // Held by pointer so that Load and SaveAndLoad can return the struct by value without moving
    // the stream itself.
    std::unique_ptr<NiStream> m_pkStream = std::make_unique<NiStream>();
    bool m_bLoaded = false;
    // Gives null for an index past the loaded objects, so a test can ask for an object that did
    // not arrive.
    NiObject* Top(std::uint32_t i) const
    {
        return i < m_pkStream->GetObjectCount() ? m_pkStream->GetObjectAt(i) : nullptr;
    }
};

LoadedScene Load(const char* data, std::uint32_t size)
{
    LoadedScene loaded;
    loaded.m_bLoaded = loaded.m_pkStream->LoadFromBuffer(data, size);
    return loaded;
}

LoadedScene SaveAndLoad(const std::vector<NiObject*>& tops)
{
    const std::vector<std::uint8_t> bytes = SaveToBytes(tops);
    return Load(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()));
}

// A scene of an object following a path and another looking at it, plus a look-at interpolator
// bound to the follower, with sub-interpolators.
struct AnimatedScene
{
    AnimatedScene()
    {
        m_spRoot->SetName("root");
        m_spFollower->SetName("follower");
        m_spWatcher->SetName("watcher");
        // The order matters to the tests: the follower becomes child 0 and the watcher child 1.
        m_spRoot->AttachChild(m_spFollower);
        m_spRoot->AttachChild(m_spWatcher);
        m_spPath->Path().SetPathData(CurvedPath());
        m_spPath->Path().SetPercentData(FloatData());
        m_spPath->Path().SetFlags(PathCurve::PATH_OPEN | PathCurve::PATH_FOLLOW | PathCurve::PATH_CONSTANT_SPEED |
                                  PathCurve::PATH_BANK | PathCurve::PATH_CURVATURE_FRAME);
        m_spPath->Path().SetBankDir(-1);
        m_spPath->Path().SetMaxBankAngle(0.25f);
        m_spPath->Path().SetSmoothing(0.1f);
        m_spPath->Path().SetFollowAxis(1);
        // Comes after the path data, flags and smoothing are set, so the table is built from the
        // final settings.
        m_spPath->Path().BuildLengthTable();
        m_spPath->SetKeyTimes(0.0f, 1.0f);
        // Binding also hangs the controller on the node, which is why saving the root alone brings
        // both controllers along.
        m_spPath->BindTarget(m_spFollower);
        m_spWatcher->SetTranslate(NiPoint3(5, -5, 3));
        m_spLookAt->SetLookAtFlags(LookAtFlags::Make(2, true));
        m_spLookAt->SetLookAt(m_spFollower);
        m_spLookAt->BindTarget(m_spWatcher);
        m_spInterpolator->SetTransformValue(NiQuatTransform(NiPoint3(1, 1, 1), Quaternion(), -FLT_MAX));
        m_spInterpolator->SetSubInterpolator(NiLookAtInterpolator::ROLL, new NiFloatInterpolator(FloatData()));
        m_spInterpolator->SetSubInterpolator(NiLookAtInterpolator::TRANSLATE,
                                             new NiPoint3Interpolator(NiPoint3(0, 0, 1)));
    }
    // The body of a destructor runs before the members are released, so both controllers let go of
    // their nodes while the nodes still exist.
    ~AnimatedScene()
    {
        m_spPath->BindTarget(nullptr);
        m_spLookAt->BindTarget(nullptr);
    }

    NiNodePtr m_spRoot = new NiNode;
    NiNodePtr m_spFollower = new NiNode;
    NiNodePtr m_spWatcher = new NiNode;
    NiPathControllerPtr m_spPath = new NiPathController;
    NiLookAtControllerPtr m_spLookAt = new NiLookAtController;
    // Must stay declared after m_spFollower: members are initialised in declaration order, and
    // this initialiser passes that node on.
    NiLookAtInterpolatorPtr m_spInterpolator = new NiLookAtInterpolator(m_spFollower, 1, false);
};
} // namespace

TEST(InterpolatorStream, EveryClassRoundTrips)
{
    // Most classes appear twice, once driven by keys and once holding a constant value, because
    // the two store different things.
    std::vector<NiObjectPtr> objects;
    objects.emplace_back(new NiFloatInterpolator(FloatData()));
    objects.emplace_back(new NiFloatInterpolator(-2.5f));
    NiPointer<NiTransformInterpolator> transform = new NiTransformInterpolator(TransformData());
    // A pose value next to keys must survive too, even though the keys are what drives the
    // channel.
    transform->SetPoseScale(2.0f);
    objects.emplace_back(transform);
    objects.emplace_back(new NiTransformInterpolator(NiQuatTransform(NiPoint3(1, 2, 3), AboutZ(1), -FLT_MAX)));
    NiPointer<NiRotData> rotations = new NiRotData;
    rotations->PutKeys(MakeRotKeys(BEZKEY, {{0, AboutZ(0)}, {1, AboutZ(2)}}), 2, BEZKEY);
    objects.emplace_back(new NiQuaternionInterpolator(rotations));
    objects.emplace_back(new NiQuaternionInterpolator(AboutZ(0.3f)));
    objects.emplace_back(new NiPoint3Interpolator(CurvedPath()));
    objects.emplace_back(new NiPoint3Interpolator(NiPoint3(4, 5, 6)));
    NiPointer<NiPathInterpolator> path = new NiPathInterpolator(CurvedPath(), FloatData());
    // Settings are given values of their own, so a field that is dropped or swapped in the stream
    // breaks the equality below.
    path->Path().SetFlags(PathCurve::PATH_CONSTANT_SPEED | PathCurve::PATH_FOLLOW | PathCurve::PATH_FLIP);
    path->Path().SetBankDir(3);
    path->Path().SetMaxBankAngle(0.1f);
    path->Path().SetSmoothing(0.2f);
    path->Path().SetFollowAxis(2);
    path->Path().BuildLengthTable();
    objects.emplace_back(path);

    for (const NiObjectPtr& object : objects)
    {
        SCOPED_TRACE(object->GetClassName());
        NiObjectPtr loaded = RoundTrip(object.Get());
        ASSERT_NE(loaded, nullptr);
        // Compared in both directions, so a check that looks at only one side's fields cannot pass
        // unnoticed.
        EXPECT_TRUE(loaded->IsEqualTo(object));
        EXPECT_TRUE(object->IsEqualTo(loaded));
    }
    // Equality sees a changed setting.
    NiPointer<NiPathInterpolator> other = NiDynamicCast<NiPathInterpolator>(RoundTrip(path.Get()).Get());
    ASSERT_NE(other, nullptr);
    // The path was saved with smoothing 0.2, so 0.3 is the one difference between the two.
    other->Path().SetSmoothing(0.3f);
    EXPECT_FALSE(other->IsEqualTo(path));
    // The loaded path has its lengths and curvature ready.
    EXPECT_EQ(other->Path().GetTotalLength(), path->Path().GetTotalLength());
    EXPECT_GT(other->Path().GetMaxCurvature(), 0.0f);
}

TEST(InterpolatorStream, ControllersAndLookAtKeepTheirObjects)
{
    AnimatedScene scene;
    // The interpolator is a second top object but looks at a node inside the first. Both must come
    // back linked to the same loaded follower, not to a copy of it.
    LoadedScene loaded = SaveAndLoad({scene.m_spRoot, scene.m_spInterpolator});
    ASSERT_TRUE(loaded.m_bLoaded) << loaded.m_pkStream->GetLastErrorMessage();
    auto* root = NiDynamicCast<NiNode>(loaded.Top(0));
    auto* interpolator = NiDynamicCast<NiLookAtInterpolator>(loaded.Top(1));
    ASSERT_NE(root, nullptr);
    ASSERT_NE(interpolator, nullptr);
    auto* follower = NiDynamicCast<NiAVObject>(root->GetAt(0));
    auto* watcher = NiDynamicCast<NiAVObject>(root->GetAt(1));
    ASSERT_NE(follower, nullptr);
    ASSERT_NE(watcher, nullptr);

    auto* path = NiDynamicCast<NiPathController>(follower->GetControllers());
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->IsEqualTo(scene.m_spPath));
    EXPECT_EQ(path->Path().GetMaxCurvature(), scene.m_spPath->Path().GetMaxCurvature());
    auto* lookAt = NiDynamicCast<NiLookAtController>(watcher->GetControllers());
    ASSERT_NE(lookAt, nullptr);
    EXPECT_TRUE(lookAt->IsEqualTo(scene.m_spLookAt));
    EXPECT_EQ(lookAt->GetLookAt(), follower);
    EXPECT_TRUE(interpolator->IsEqualTo(scene.m_spInterpolator));
    EXPECT_EQ(interpolator->GetLookAt(), follower);

    // The loaded controllers drive their targets the way the originals do.
    for (float time : {0.2f, 0.7f})
    {
        scene.m_spRoot->UpdateTree(time);
        root->UpdateTree(time);
        // Compared exactly, without a tolerance: equal data put through the same steps must give
        // equal results.
        EXPECT_EQ(follower->GetTranslate(), scene.m_spFollower->GetTranslate());
        EXPECT_EQ(follower->GetRotate(), scene.m_spFollower->GetRotate());
        EXPECT_EQ(watcher->GetRotate(), scene.m_spWatcher->GetRotate());
        // Without this the checks above would also pass if neither look-at controller had turned
        // its watcher at all.
        EXPECT_NE(watcher->GetRotate(), Matrix3x3::IDENTITY);
    }

    // Clones follow their own objects.
    NiNodePtr cloned = NiDynamicCast<NiNode>(scene.m_spRoot->CloneObject());
    ASSERT_NE(cloned, nullptr);
    auto* clonedWatcher = NiDynamicCast<NiAVObject>(cloned->GetAt(1));
    auto* clonedLookAt = NiDynamicCast<NiLookAtController>(clonedWatcher->GetControllers());
    ASSERT_NE(clonedLookAt, nullptr);
    // The link has to move to the cloned follower. If it still named the original, the clone's
    // watcher would turn after a node in another tree.
    EXPECT_EQ(clonedLookAt->GetLookAt(), cloned->GetAt(0));
}

TEST(InterpolatorStream, OlderControllersKeepTheirFlagsInTheControllerWord)
{
    const std::uint16_t pathFlags =
        PathCurve::PATH_OPEN | PathCurve::PATH_CONSTANT_SPEED | PathCurve::PATH_FOLLOW | PathCurve::PATH_FLIP;
    const std::uint16_t lookAtFlags = LookAtFlags::Make(1, true);
    const struct
    {
        const char* m_pcClass;
        std::uint16_t m_usOwnFlags;
        // Writes the fields that follow the common controller part; they differ by class.
        std::function<void(SceneBytes&)> m_kFields;
    } cases[] = {
        {"NiPathController", pathFlags,
         [](SceneBytes& b) { b.U32(1).F32(0.5f).F32(0.0f).U16(0).U32(0xFFFFFFFF).U32(0xFFFFFFFF); }},
        {"NiLookAtController", lookAtFlags, [](SceneBytes& b) { b.U32(0xFFFFFFFF); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_pcClass);
        // 10.0.1.1: a class table, groups, the play-backwards byte and no flag field of its own.
        SceneBytes b;
        b.Header(NiStream::Version(10, 0, 1, 1), 1).U16(1).String(c.m_pcClass).U16(0).U32(0).U32(0);
        // The first word is a null link. The class's own flags sit above the five low bits of the
        // controller word: a value of 3 would be stored as 3 << 5 = 96, combined with the active
        // bit.
        b.U32(0xFFFFFFFF).U16(static_cast<std::uint16_t>((c.m_usOwnFlags << 5) | NiTimeController::ACTIVE_MASK));
        b.F32(1.0f).F32(0.0f).F32(0.0f).F32(1.0f).U32(0xFFFFFFFF).U8(0);
        c.m_kFields(b);
        b.U32(1).U32(0);
        LoadedScene loaded = Load(b.Data(), b.Size());
        ASSERT_TRUE(loaded.m_bLoaded) << loaded.m_pkStream->GetLastErrorMessage();
        auto* controller = NiDynamicCast<NiTimeController>(loaded.Top(0));
        ASSERT_NE(controller, nullptr);
        // Loading must take the shifted bits out of the controller word, leaving only the active
        // bit, and hand them to the path or look-at flags checked below.
        EXPECT_EQ(controller->GetFlags(), NiTimeController::ACTIVE_MASK);
        if (auto* path = NiDynamicCast<NiPathController>(controller))
        {
            // Loading marks the lengths dirty, and constant speed builds them (empty) at once.
            EXPECT_EQ(path->Path().GetFlags(), pathFlags);
            EXPECT_EQ(path->Path().GetSmoothing(), 0.0f);
            EXPECT_EQ(path->Path().GetMaxBankAngle(), 0.5f);
        }
        if (auto* lookAt = NiDynamicCast<NiLookAtController>(controller))
        {
            EXPECT_EQ(lookAt->GetLookAtFlags(), lookAtFlags);
        }
    }
}

TEST(InterpolatorStream, DamagedFilesAreRefused)
{
    // Every cut of a file holding every class is refused, never read past its end.
    AnimatedScene scene;
    NiPointer<NiTransformInterpolator> transform = new NiTransformInterpolator(TransformData());
    NiPointer<NiQuaternionInterpolator> quaternion = new NiQuaternionInterpolator(AboutZ(1));
    NiPointer<NiPathInterpolator> path = new NiPathInterpolator(CurvedPath(), FloatData());
    const std::vector<std::uint8_t> bytes =
        SaveToBytes({scene.m_spRoot, scene.m_spInterpolator, transform, quaternion, path});
    // The uncut bytes must load first; otherwise the refusals in the loop would prove nothing
    // about the cuts.
    ASSERT_TRUE(Load(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())).m_bLoaded);
    for (std::size_t size = 0; size < bytes.size(); ++size)
    {
        // Copied into a buffer of exactly the cut size, so a read past the end leaves the
        // allocation and a memory checker can catch it. At size 0 the data pointer may even be
        // null.
        std::vector<char> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        LoadedScene loaded = Load(cut.data(), static_cast<std::uint32_t>(cut.size()));
        EXPECT_FALSE(loaded.m_bLoaded) << size;
    }

    const std::uint32_t none = 0xFFFFFFFF;
    // Each case names its classes and writes their fields in object order. The loop below adds the
    // header and the ending, so a case differs from a proper file only in its blocks.
    const struct
    {
        const char* m_pcName;
        std::vector<std::string> m_kClasses;
        std::function<void(SceneBytes&)> m_kBlocks;
    } cases[] = {
        {"float data whose key count runs past the file",
         {"NiFloatData"},
         [](SceneBytes& b) { b.U32(100000).U32(LINKEY).F32(0).F32(1); }},
        {"float data of an unknown key type", {"NiFloatData"}, [](SceneBytes& b) { b.U32(1).U32(9).F32(0).F32(1); }},
        {"transform data whose scale keys are cut short",
         {"NiTransformData"},
         [](SceneBytes& b) { b.U32(0).U32(0).U32(3).U32(LINKEY).F32(0).F32(1); }},
        {"a float interpolator linking position keys",
         {"NiFloatInterpolator", "NiPosData"},
         [](SceneBytes& b) { b.F32(0).U32(1).U32(0); }},
        {"a transform interpolator linking float keys",
         {"NiTransformInterpolator", "NiFloatData"},
         [](SceneBytes& b)
         {
             // Translation, rotation and scale take eight floats. Then come the link to object 1
             // and the zero key count of that object.
             b.F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1);
             b.U32(1).U32(0);
         }},
        {"a path interpolator whose path link names float keys",
         {"NiPathInterpolator", "NiFloatData"},
         [none](SceneBytes& b) { b.U16(3).U32(1).F32(0).F32(0).U16(0).U32(1).U32(none).U32(0); }},
        {"a look-at interpolator whose roll gives points",
         {"NiLookAtInterpolator", "NiPoint3Interpolator"},
         [none](SceneBytes& b)
         {
             b.U16(0).U32(none).String("");
             b.F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1);
             // Three sub-interpolator links, of which only the middle one, the roll, is set. Its
             // object, written on the next line, yields points where a float is needed.
             b.U32(none).U32(1).U32(none);
             b.F32(0).F32(0).F32(0).U32(none);
         }},
        {"a link beyond the objects", {"NiPoint3Interpolator"}, [](SceneBytes& b) { b.F32(0).F32(0).F32(0).U32(7); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_pcName);
        SceneBytes b;
        b.Header(NiStream::CurrentVersion, 2).U16(static_cast<std::uint16_t>(c.m_kClasses.size()));
        for (const std::string& name : c.m_kClasses)
        {
            b.String(name);
        }
        // Class indices of the two objects: 0 and 1 with two classes, 0 and 0 with one.
        b.U16(0).U16(static_cast<std::uint16_t>(c.m_kClasses.size() - 1)).U32(0);
        c.m_kBlocks(b);
        if (c.m_kClasses.size() == 1)
        {
            // The second object repeats the first class, empty.
            b.U32(0);
        }
        b.U32(1).U32(0);
        LoadedScene loaded = Load(b.Data(), b.Size());
        EXPECT_FALSE(loaded.m_bLoaded);
        // The kind of error matters too: bad content must be reported as corruption, not as some
        // other failure.
        EXPECT_EQ(loaded.m_pkStream->GetLastError(), NiStream::ERROR_CORRUPT);
    }
}

TEST(InterpolatorStream, AnUnboundLookAtNameLoadsAndWaitsForAPalette)
{
    SceneBytes b;
    const std::uint32_t none = 0xFFFFFFFF;
    b.Header(NiStream::CurrentVersion, 1).U16(1).String("NiLookAtInterpolator").U16(0).U32(0);
    // Flags, a null link to the target, and the name that stands in for it.
    b.U16(LookAtFlags::Make(0, false)).U32(none).String("nobody");
    b.F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1);
    // None of the three sub-interpolators is present, so the transform above is all the
    // interpolator has.
    b.U32(none).U32(none).U32(none);
    b.U32(1).U32(0);
    LoadedScene loaded = Load(b.Data(), b.Size());
    ASSERT_TRUE(loaded.m_bLoaded) << loaded.m_pkStream->GetLastErrorMessage();
    auto* interpolator = NiDynamicCast<NiLookAtInterpolator>(loaded.Top(0));
    ASSERT_NE(interpolator, nullptr);
    EXPECT_STREQ(interpolator->GetLookAtName(), "nobody");
    NiQuatTransform value;
    NiNodePtr object = new NiNode;
    // The node passed in is real, but the name has not been resolved to a target, so there is
    // nothing to look at and no value to give.
    EXPECT_FALSE(interpolator->EvaluateTransform(0.0f, object, value));
}

TEST(InterpolatorStream, TheFuzzSeedLoads)
{
    // The scene-file fuzzer starts from this file; it must stay readable as formats change.
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    // getenv returns null when the variable is not set, and building a std::string from null is
    // undefined, so the test has to stop here.
    ASSERT_NE(source, nullptr);
    NiStream stream;
    const std::string path = std::string(source) + "/../../fuzz/engine/corpus/path-lookat-interpolators.nif";
    ASSERT_TRUE(stream.LoadFile(path.c_str())) << stream.GetLastErrorMessage();
    // Expected classes of the top objects, in file order. A seed with objects added, removed or
    // reordered needs the same change here.
    const char* const classes[] = {"NiNode",
                                   "NiLookAtInterpolator",
                                   "NiTransformInterpolator",
                                   "NiQuaternionInterpolator",
                                   "NiPathInterpolator",
                                   "NiPoint3Interpolator",
                                   "NiFloatInterpolator"};
    // Has to be an ASSERT: the loop uses the stream's count to index classes and would run past
    // the array if the file held more objects.
    ASSERT_EQ(stream.GetObjectCount(), std::size(classes));
    for (std::uint32_t i = 0; i < stream.GetObjectCount(); ++i)
    {
        ASSERT_NE(stream.GetObjectAt(i), nullptr);
        EXPECT_STREQ(stream.GetObjectAt(i)->GetClassName(), classes[i]);
    }
    auto* root = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    // Child 0 carries the path controller and child 1 the look-at controller, the same layout
    // AnimatedScene builds.
    EXPECT_NE(NiDynamicCast<NiPathController>(root->GetAt(0)->GetControllers()), nullptr);
    EXPECT_NE(NiDynamicCast<NiLookAtController>(root->GetAt(1)->GetControllers()), nullptr);
}
