/*
 * Checks that an object is turned to look at another one, through the function
 * ComputeLookAtRotation, the interpolator that returns the rotation as a value and the controller
 * that writes it into its target. The scene puts the object under a turned, moved and scaled
 * parent, so that a mix-up of local and world space shows. World transforms have to be updated
 * before a rotation is computed, which PlaceTarget does. Later tests cover the sub-interpolators,
 * binding by name, time ranges and the controller's active flag.
 */
#include "AnimationTestSupport.h"
#include "InterpolatorKeys.h"

#include "engine/animation/LookAtRotation.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiLookAtController.h"
#include "engine/animation/NiLookAtInterpolator.h"
#include "engine/animation/NiPoint3Interpolator.h"
#include "engine/main/scene/NiDefaultAVObjectPalette.h"
#include "engine/main/scene/NiNode.h"

#include <cmath>

namespace
{
// A root with a turned and moved parent holding the animated object, and the look-at object
// beside them.
struct LookAtScene
{
    // The root keeps its identity transform. With the parent's scale of 2, the object's local
    // offset of 0.5 becomes a distance of 1 from the parent in the world.
    LookAtScene()
    {
        m_spRoot->SetName("root");
        m_spParent->SetName("parent");
        m_spObject->SetName("object");
        m_spTarget->SetName("target");
        m_spRoot->AttachChild(m_spParent);
        m_spRoot->AttachChild(m_spTarget);
        m_spParent->AttachChild(m_spObject);
        m_spParent->SetRotate(Matrix3x3().SetRotationAboutZ(0.7f));
        m_spParent->SetTranslate(NiPoint3(1, 2, 0));
        m_spParent->SetScale(2.0f);
        m_spObject->SetTranslate(NiPoint3(0.5f, 0, 0));
    }
    void PlaceTarget(const NiPoint3& world)
    {
        // The look-at object hangs directly under the untransformed root, so its local translation
        // is its world position. The update then refreshes the world transforms that the
        // computation and the checks read.
        m_spTarget->SetTranslate(world);
        m_spRoot->UpdateTree(0.0f, false);
    }
    // The object's world position and the world direction of one of its local axes when it has
    // the given local rotation.
    NiPoint3 WorldPosition() const { return m_spObject->GetWorldTranslate(); }
    NiPoint3 WorldAxis(const Matrix3x3& local, int axis) const
    {
        // The parent's scale is left out, as a uniform scale does not change a direction.
        return m_spParent->GetWorldRotate() * local.GetColumn(axis);
    }

    NiNodePtr m_spRoot = new NiNode;
    NiNodePtr m_spParent = new NiNode;
    NiNodePtr m_spObject = new NiNode;
    NiNodePtr m_spTarget = new NiNode;
};

// Takes its argument by value, because Point3Unitize changes the vector in place.
NiPoint3 Unit(NiPoint3 v)
{
    Point3Unitize(v);
    return v;
}
} // namespace

TEST(LookAtRotation, TheAxisPointsAwayUnlessFlipped)
{
    LookAtScene scene;
    // A point off the main axes, so that a swapped axis or a wrong sign cannot pass by chance.
    scene.PlaceTarget(NiPoint3(-4, 7, 3));
    for (std::uint16_t axis = 0; axis < 4; ++axis)
    {
        for (bool flip : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "axis " << axis << " flip " << flip);
            Matrix3x3 local;
            // The result is a rotation relative to the parent, so the checks below carry its
            // columns into world space before comparing.
            ASSERT_TRUE(ComputeLookAtRotation(*scene.m_spTarget, *scene.m_spObject, scene.m_spObject->GetTranslate(),
                                              LookAtFlags::Make(axis, flip), local));
            const NiPoint3 towards = Unit(scene.m_spTarget->GetWorldTranslate() - scene.WorldPosition());
            // Axis 3 builds no frame of its own and acts as Z.
            const int column = axis > 2 ? 2 : axis;
            // Without the flip the axis points from the look-at object to the object, hence the
            // minus sign.
            ExpectNear(scene.WorldAxis(local, column), flip ? towards : -towards);
            // A proper rotation: unit columns, determinant 1.
            const NiPoint3 c0 = local.GetColumn(0);
            const NiPoint3 c1 = local.GetColumn(1);
            const NiPoint3 c2 = local.GetColumn(2);
            // The triple product of the columns is the determinant. A mirrored frame would give
            // -1.
            EXPECT_NEAR(c0.Cross(c1) * c2, 1.0f, 1e-4f);
        }
    }
}

TEST(LookAtRotation, StraightUpOrDownUsesYAsUpInBothClasses)
{
    for (float height : {6.0f, -6.0f})
    {
        SCOPED_TRACE(height);
        NiNodePtr root = new NiNode;
        NiNodePtr object = new NiNode;
        NiNodePtr target = new NiNode;
        root->AttachChild(object);
        root->AttachChild(target);
        object->SetTranslate(NiPoint3(1, 1, 0));
        // With equal x and y the direction runs along Z. A cross product with Z as the up axis
        // would have zero length, so another up axis is needed.
        target->SetTranslate(NiPoint3(1, 1, height));
        root->UpdateTree(0.0f, false);

        // Axis X: the columns are the direction, the up axis and its side.
        NiPointer<NiLookAtInterpolator> interpolator = new NiLookAtInterpolator(target, 0, true);
        // Axis 0 with the flip set, the same choice as the controller's flags below, so both
        // classes must give the same columns.
        NiQuatTransform value;
        // Evaluating returns a value and leaves the object alone, so the controller below starts
        // from an unturned object.
        ASSERT_TRUE(interpolator->EvaluateTransform(0.0f, object, value));
        const Matrix3x3 fromInterpolator = value.m_kRotate.ToRotation();
        ExpectNear(fromInterpolator.GetColumn(1), NiPoint3(0, 1, 0));
        ExpectNear(fromInterpolator.GetColumn(0), NiPoint3(0, 0, height > 0 ? 1.0f : -1.0f));

        NiPointer<NiLookAtController> controller = new NiLookAtController;
        controller->SetLookAtFlags(LookAtFlags::Make(0, true));
        controller->SetLookAt(target);
        controller->BindTarget(object);
        controller->UpdateAtTime(0.0f);
        ExpectNear(object->GetRotate().GetColumn(1), NiPoint3(0, 1, 0));
        ExpectNear(object->GetRotate().GetColumn(0), NiPoint3(0, 0, height > 0 ? 1.0f : -1.0f));
        // Takes the controller off the object while both still exist.
        controller->BindTarget(nullptr);
    }
}

TEST(LookAtRotation, ALookAtObjectTooCloseGivesTheIdentity)
{
    LookAtScene scene;
    scene.PlaceTarget(NiPoint3(0, 0, 0));
    // The first call is needed because WorldPosition reads a world transform that has to be
    // updated before. The target then lies about 0.028 from the object, the length of (0.02, 0.02,
    // 0).
    scene.PlaceTarget(scene.WorldPosition() + NiPoint3(0.02f, 0.02f, 0.0f));
    NiPointer<NiLookAtInterpolator> interpolator = new NiLookAtInterpolator(scene.m_spTarget, 1, false);
    // A roll would turn the identity: it is left out when there is no direction.
    interpolator->SetSubInterpolator(NiLookAtInterpolator::ROLL, new NiFloatInterpolator(1.0f));
    NiQuatTransform value;
    // A missing direction is no failure: the call succeeds and gives the identity.
    ASSERT_TRUE(interpolator->EvaluateTransform(0.0f, scene.m_spObject, value));
    ExpectSameRotation(value.m_kRotate, Quaternion(1, 0, 0, 0), 1e-6f);

    NiPointer<NiLookAtController> controller = new NiLookAtController;
    controller->SetLookAt(scene.m_spTarget);
    controller->BindTarget(scene.m_spObject);
    // Turns the object first, so the identity found afterwards must have been written by the
    // controller.
    scene.m_spObject->SetRotate(Matrix3x3().SetRotationAboutX(1.0f));
    controller->UpdateAtTime(0.0f);
    EXPECT_EQ(scene.m_spObject->GetRotate(), Matrix3x3::IDENTITY);
    controller->BindTarget(nullptr);
}

TEST(LookAtInterpolator, SubInterpolatorsGiveTranslationRollAndScale)
{
    LookAtScene scene;
    scene.PlaceTarget(NiPoint3(5, -3, 2));
    NiPointer<NiLookAtInterpolator> interpolator = new NiLookAtInterpolator(scene.m_spTarget, 2, true);
    // Values unlike those of the scene, so the checks can tell that translation and scale come
    // from here and not from the object.
    NiQuatTransform read(NiPoint3(9, 9, 9), Quaternion(), 4.0f);
    interpolator->SetTransformValue(read);

    // Without sub-interpolators only the rotation changes.
    NiQuatTransform value;
    ASSERT_TRUE(interpolator->EvaluateTransform(0.0f, scene.m_spObject, value));
    EXPECT_EQ(value.m_kTranslate, NiPoint3(9, 9, 9));
    EXPECT_EQ(value.m_fScale, 4.0f);
    const Matrix3x3 plain = value.m_kRotate.ToRotation();

    interpolator->SetSubInterpolator(NiLookAtInterpolator::TRANSLATE, new NiPoint3Interpolator(NiPoint3(0, 3, 0)));
    interpolator->SetSubInterpolator(NiLookAtInterpolator::ROLL, new NiFloatInterpolator(0.4f));
    interpolator->SetSubInterpolator(NiLookAtInterpolator::SCALE, new NiFloatInterpolator(0.5f));
    // A float in the translation slot is not taken (the test keeps the refused object's reference).
    NiPointer<NiInterpolator> refused = new NiFloatInterpolator(1.0f);
    interpolator->SetSubInterpolator(NiLookAtInterpolator::TRANSLATE, refused);
    ASSERT_TRUE(interpolator->EvaluateTransform(1.0f, scene.m_spObject, value));
    // The refused float neither replaced nor cleared the translation set before it.
    EXPECT_EQ(value.m_kTranslate, NiPoint3(0, 3, 0));
    EXPECT_EQ(value.m_fScale, 0.5f);
    // The roll turns about the looking axis, which still points at the target from the new place.
    const Matrix3x3 rolled = value.m_kRotate.ToRotation();
    // The object itself has not moved. This is the world place it would have at the local
    // translation (0, 3, 0): turned by the parent, scaled by its 2 and moved by its position.
    const NiPoint3 position =
        scene.m_spParent->GetWorldRotate() * NiPoint3(0, 3, 0) * 2.0f + scene.m_spParent->GetWorldTranslate();
    ExpectNear(scene.WorldAxis(rolled, 2), Unit(scene.m_spTarget->GetWorldTranslate() - position), 1e-3f);
    // The same new translation is passed in, because the object's own would give another
    // direction.
    Matrix3x3 unrolled;
    ASSERT_TRUE(ComputeLookAtRotation(*scene.m_spTarget, *scene.m_spObject, NiPoint3(0, 3, 0),
                                      LookAtFlags::Make(2, true), unrolled));
    // A roll of 0.4 is expected as a turn of -0.4 about Z. Standing on the right of the product,
    // it turns about the local looking axis and leaves that axis where it points.
    const Matrix3x3 expected = unrolled * Matrix3x3().SetRotationAboutZ(-0.4f);
    for (int column = 0; column < 3; ++column)
    {
        ExpectNear(rolled.GetColumn(column), expected.GetColumn(column), 1e-3f);
    }
    // The product of a unit column before and after the turn is the cosine of the angle, about
    // 0.921.
    EXPECT_NEAR(rolled.GetColumn(0) * unrolled.GetColumn(0), std::cos(0.4f), 1e-3f);
    EXPECT_NE(plain, rolled);

    // A failing sub-interpolator fails the whole value.
    interpolator->SetSubInterpolator(NiLookAtInterpolator::SCALE, new NiFloatInterpolator);
    EXPECT_FALSE(interpolator->EvaluateTransform(2.0f, scene.m_spObject, value));
    // The valid translation and rotation are not handed on in part: the transform as a whole is
    // marked invalid.
    EXPECT_TRUE(value.IsTransformInvalid());
    EXPECT_TRUE(interpolator->UpdatesEveryFrame());
}

TEST(LookAtInterpolator, NamesBindThroughAPalette)
{
    LookAtScene scene;
    scene.PlaceTarget(NiPoint3(0, 5, 0));
    NiPointer<NiLookAtInterpolator> interpolator = new NiLookAtInterpolator(scene.m_spTarget, 0, false);
    // Releasing drops the pointer but keeps the object's name, by which it can be found again.
    EXPECT_TRUE(interpolator->ReleaseTargets());
    EXPECT_EQ(interpolator->GetLookAt(), nullptr);
    EXPECT_STREQ(interpolator->GetLookAtName(), "target");
    NiQuatTransform value;
    // Unbound, it reports failure and does not fall back to some default rotation.
    EXPECT_FALSE(interpolator->EvaluateTransform(0.0f, scene.m_spObject, value));

    // A clone of an unbound interpolator keeps the name it is to be bound by.
    NiPointer<NiLookAtInterpolator> clone = NiDynamicCast<NiLookAtInterpolator>(interpolator->CloneObject());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetLookAtName(), "target");

    NiPointer<NiDefaultAVObjectPalette> palette = new NiDefaultAVObjectPalette(scene.m_spRoot);
    EXPECT_TRUE(clone->ResolveTargets(palette));
    // Both the copied name and the palette's search have to work for this to be the very object in
    // the scene.
    EXPECT_EQ(clone->GetLookAt(), scene.m_spTarget.Get());
    EXPECT_TRUE(clone->EvaluateTransform(0.0f, scene.m_spObject, value));

    NiPointer<NiLookAtInterpolator> missing = new NiLookAtInterpolator;
    missing->SetLookAtName("nowhere");
    EXPECT_FALSE(missing->ResolveTargets(palette));
    EXPECT_EQ(missing->GetLookAt(), nullptr);
    // A null palette is allowed and counts as a name that was not found.
    EXPECT_FALSE(missing->ResolveTargets(nullptr));
}

TEST(LookAtInterpolator, RangesAndCopiesGoThroughTheSubInterpolators)
{
    NiPointer<NiLookAtInterpolator> interpolator = new NiLookAtInterpolator;
    // Both start at 1 so that the zeros below must have been written.
    float start = 1.0f;
    float end = 1.0f;
    interpolator->GetTimeRange(start, end);
    EXPECT_EQ(start, 0.0f);
    EXPECT_EQ(end, 0.0f);

    NiPointer<NiFloatInterpolator> roll = new NiFloatInterpolator;
    roll->PutKeys(MakeFloatKeys(LINKEY, {{1, 0}, {3, 1}}), 2, LINKEY);
    NiPointer<NiFloatInterpolator> scale = new NiFloatInterpolator;
    scale->PutKeys(MakeFloatKeys(LINKEY, {{2, 1}, {6, 1}}), 2, LINKEY);
    interpolator->SetSubInterpolator(NiLookAtInterpolator::ROLL, roll);
    interpolator->SetSubInterpolator(NiLookAtInterpolator::SCALE, scale);
    // A constant pose has no range and does not widen it.
    interpolator->SetSubInterpolator(NiLookAtInterpolator::TRANSLATE, new NiPoint3Interpolator(NiPoint3(1, 1, 1)));
    // The range spans the roll's 1 to 3 and the scale's 2 to 6: the smaller start, 1, and the
    // larger end, 6.
    interpolator->GetTimeRange(start, end);
    EXPECT_EQ(start, 1.0f);
    EXPECT_EQ(end, 6.0f);

    NiPointer<NiInterpolator> copy = interpolator->CopyForTimeRange(2.0f, 3.0f);
    auto* sliced = NiDynamicCast<NiLookAtInterpolator>(copy.Get());
    ASSERT_NE(sliced, nullptr);
    auto* slicedRoll = NiDynamicCast<NiFloatInterpolator>(sliced->GetSubInterpolator(NiLookAtInterpolator::ROLL));
    ASSERT_NE(slicedRoll, nullptr);
    EXPECT_NE(slicedRoll, roll.Get());
    // Of the roll's keys at 1 and 3 just the one at 3 lies between 2 and 3, which fits the count
    // of 1.
    EXPECT_EQ(slicedRoll->KeyCountOf(0), 1u);

    interpolator->CollapseToConstant();
    // The scale's two keys hold the same value, 1, so its curve can go. The roll runs from 0 to 1
    // and has to keep its keys. The local pointers show this because the interpolator works on
    // these same objects.
    EXPECT_EQ(scale->GetFloatData(), nullptr);
    EXPECT_NE(roll->GetFloatData(), nullptr);
}

TEST(LookAtController, AnInactiveControllerLeavesItsTarget)
{
    LookAtScene scene;
    scene.PlaceTarget(NiPoint3(3, 3, 3));
    NiPointer<NiLookAtController> controller = new NiLookAtController;
    EXPECT_FALSE(controller->GetFoldsOwnTime());
    controller->SetLookAt(scene.m_spTarget);
    controller->BindTarget(scene.m_spObject);
    controller->SetFlags(controller->GetFlags() & ~NiTimeController::ACTIVE_MASK);
    const Matrix3x3 turned = Matrix3x3().SetRotationAboutY(0.3f);
    // A rotation that does not face the target, so a write by the controller would show.
    scene.m_spObject->SetRotate(turned);
    controller->UpdateAtTime(1.0f);
    EXPECT_EQ(scene.m_spObject->GetRotate(), turned);
    controller->SetFlags(controller->GetFlags() | NiTimeController::ACTIVE_MASK);
    // The time is the one that was skipped before. An inactive update must not count as having
    // handled it.
    controller->UpdateAtTime(1.0f);
    EXPECT_NE(scene.m_spObject->GetRotate(), turned);
    controller->BindTarget(nullptr);
}
