/*
 * Rewrites the controllers of a loaded scene in place. ConvertOlderAnimation walks the scene
 * objects, ConvertControllers picks the conversion for each controller in a chain, and each
 * conversion builds an interpolator, gives it to a transform controller and takes the old
 * controller off the target. A chain is converted from front to back, so a roll controller finds a
 * look-at interpolator only if one was already there or its look-at controller came earlier.
 */
#include "engine/animation/OlderAnimationConversion.h"

#include "engine/animation/LookAtRotation.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiLookAtController.h"
#include "engine/animation/NiLookAtInterpolator.h"
#include "engine/animation/NiPathController.h"
#include "engine/animation/NiPathInterpolator.h"
#include "engine/animation/NiPoint3Interpolator.h"
#include "engine/animation/NiRollController.h"
#include "engine/animation/NiTransformController.h"
#include "engine/animation/NiTransformInterpolator.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiNode.h"

#include <vector>

namespace OlderAnimationConversionSteps
{
constexpr std::uint16_t TimingBits = 0x001F;
// The path flags a path interpolator takes over (the lengths' dirty bit is its own).
constexpr std::uint16_t PathFlagBits = 0x007E;

// Puts the controller directly after the anchor in the target's chain.
void MoveAfter(NiObjectNET& target, NiTimeController& controller, NiTimeController& anchor)
{
    // Removing the controller can drop the last reference to it, so one is held until it is linked
    // in again.
    const NiTimeControllerPtr keep(&controller);
    target.RemoveController(&controller);
    // The successor is taken over before the anchor is relinked, or the rest of the chain would be
    // lost: with A, B in the chain, C first points to B, then A to C.
    controller.SetNext(anchor.GetNext());
    anchor.SetNext(&controller);
}

void ConvertControllers(NiAVObject& object)
{
    NiTimeController* walk = object.GetControllers();
    while (walk)
    {
        // Converting takes the controller out of the chain, so its successor is read first.
        NiTimeController* next = walk->GetNext();
        if (auto* roll = NiDynamicCast<NiRollController>(walk))
        {
            ConvertRoll(*roll);
        }
        else if (auto* lookAt = NiDynamicCast<NiLookAtController>(walk))
        {
            ConvertLookAt(*lookAt);
        }
        else if (auto* path = NiDynamicCast<NiPathController>(walk))
        {
            ConvertPath(*path);
        }
        walk = next;
    }
}
} // namespace OlderAnimationConversionSteps

using namespace OlderAnimationConversionSteps;

void CopyTiming(const NiTimeController& source, NiTimeController& destination)
{
    // Flags outside the mask keep the destination's state: 0x0060 with a source of 0x000D becomes
    // 0x006D.
    destination.SetFlags(
        static_cast<std::uint16_t>((destination.GetFlags() & ~TimingBits) | (source.GetFlags() & TimingBits)));
    destination.SetFrequency(source.GetFrequency());
    destination.SetPhase(source.GetPhase());
    destination.SetKeyTimes(source.GetLoKeyTime(), source.GetHiKeyTime());
}

void ConvertLookAt(NiLookAtController& controller)
{
    NiObjectNET* target = controller.GetTarget();
    if (!target)
    {
        return;
    }
    // The parameter is only a reference, and RemoveController may release its last owner, so this
    // keeps the controller alive until the function returns.
    const NiTimeControllerPtr keep(&controller);
    NiTransformControllerPtr transform =
        static_cast<NiTransformController*>(target->FindControllerOfType(&NiTransformController::ms_kTypeRecord));
    // A transform controller driven by some other kind of interpolator is left alone and a new one
    // is made beside it. Only a new one takes the look-at controller's timing; a reused one keeps
    // its own.
    const bool created = !transform || !NiDynamicCast<NiTransformInterpolator>(transform->GetInterpolator());
    if (created)
    {
        transform = new NiTransformController;
        CopyTiming(controller, *transform);
    }

    NiLookAtInterpolatorPtr lookAt = new NiLookAtInterpolator;
    lookAt->SetLookAt(controller.GetLookAt());
    // The name lets a copy of the scene find its own look-at object again.
    if (controller.GetLookAt())
    {
        lookAt->SetLookAtName(controller.GetLookAt()->GetName());
    }
    lookAt->SetLookAtFlags(
        static_cast<std::uint16_t>(controller.GetLookAtFlags() & (LookAtFlags::FLIP_MASK | LookAtFlags::AXIS_MASK)));

    // Null for a newly made controller, which has no interpolator yet, so no keys are moved then.
    auto* keys = NiDynamicCast<NiTransformInterpolator>(transform->GetInterpolator());
    if (keys && keys->GetTransformData())
    {
        std::uint32_t count = 0;
        KeyForm type = NOKEY;
        std::uint8_t size = 0;
        if (NiAnimKey* positions = keys->GetPosData(count, type, size); positions && count > 0)
        {
            NiPointer<NiPoint3Interpolator> translate = new NiPoint3Interpolator;
            // The array changes owner in two steps: the new interpolator adopts it, then the old
            // data lets go of it without freeing it. Leaving out the second step would give the
            // keys two owners.
            translate->PutKeys(positions, count, type);
            keys->ReplacePosData(nullptr, 0, NOKEY);
            lookAt->SetSubInterpolator(NiLookAtInterpolator::TRANSLATE, translate);
        }
        if (NiAnimKey* scales = keys->GetScaleData(count, type, size); scales && count > 0)
        {
            NiPointer<NiFloatInterpolator> scale = new NiFloatInterpolator;
            scale->PutKeys(scales, count, type);
            keys->ReplaceScaleData(nullptr, 0, NOKEY);
            lookAt->SetSubInterpolator(NiLookAtInterpolator::SCALE, scale);
        }
    }

    // The old interpolator may be freed by this call, so its keys have to be moved out before. Its
    // rotation keys are not carried over.
    transform->SetInterpolatorAt(lookAt, 0);
    // Comes after the sub-interpolators are set, so that they are covered as well.
    lookAt->CollapseToConstant();
    if (created)
    {
        transform->BindTarget(target);
    }
    target->RemoveController(&controller);
}

void ConvertRoll(NiRollController& controller)
{
    NiObjectNET* target = controller.GetTarget();
    if (!target)
    {
        return;
    }
    const NiTimeControllerPtr keep(&controller);
    // Only the first look-at interpolator found in the chain receives the roll; the loop ends
    // there.
    for (NiTimeController* walk = target->GetControllers(); walk; walk = walk->GetNext())
    {
        auto* transform = NiDynamicCast<NiTransformController>(walk);
        auto* lookAt = transform ? NiDynamicCast<NiLookAtInterpolator>(transform->GetInterpolator()) : nullptr;
        if (!lookAt)
        {
            continue;
        }
        lookAt->SetSubInterpolator(NiLookAtInterpolator::ROLL, new NiFloatInterpolator(controller.GetFloatData()));
        // From here on the roll controller's timing replaces the timing the transform controller
        // had.
        CopyTiming(controller, *transform);
        float start = 0.0f;
        float end = 0.0f;
        // The range is asked for after the roll was set, so that the roll's keys can count in it.
        lookAt->GetTimeRange(start, end);
        lookAt->EnsureTimeRange(start, end);
        // Has to follow CopyTiming, which has just written the roll controller's own key range.
        transform->RefreshKeyTimeRange();
        lookAt->CollapseToConstant();
        break;
    }
    target->RemoveController(&controller);
}

void ConvertPath(NiPathController& controller)
{
    NiObjectNET* target = controller.GetTarget();
    if (!target)
    {
        return;
    }
    const NiTimeControllerPtr keep(&controller);
    const PathCurve& old = controller.Path();
    NiPathInterpolatorPtr path = new NiPathInterpolator(old.GetPathData(), old.GetPercentData());
    PathCurve& curve = path->Path();
    curve.SetBankDir(old.GetBankDir());
    curve.SetMaxBankAngle(old.GetMaxBankAngle());
    curve.SetSmoothing(old.GetSmoothing());
    curve.SetFollowAxis(old.GetFollowAxis());
    curve.SetMaxCurvature(old.GetMaxCurvature());
    curve.SetFlags(static_cast<std::uint16_t>((curve.GetFlags() & ~PathFlagBits) | (old.GetFlags() & PathFlagBits)));
    // Builds the table during the conversion, so the first evaluation does not have to.
    if (curve.GetFlag(PathCurve::PATH_CONSTANT_SPEED))
    {
        curve.BuildLengthTable();
    }

    NiTransformController* transform =
        static_cast<NiTransformController*>(target->FindControllerOfType(&NiTransformController::ms_kTypeRecord));
    // A transform controller that already has an interpolator is not touched, because setting the
    // path would replace its animation.
    if (transform && !transform->GetInterpolator())
    {
        transform->SetInterpolator(path);
        CopyTiming(controller, *transform);
    }
    else
    {
        NiTransformControllerPtr created = new NiTransformController;
        created->SetInterpolator(path);
        created->BindTarget(target);
        CopyTiming(controller, *created);
        // The path controller is the anchor and must still be in the chain, so it is removed only
        // after this. The new controller thereby ends up in its place.
        MoveAfter(*target, *created, controller);
    }
    path->CollapseToConstant();
    target->RemoveController(&controller);
}

void ConvertOlderAnimation(NiStream& stream, NiObject* topObject)
{
    if (stream.GetFileVersion() >= NiStream::Version(10, 1, 0, 104) || !NiDynamicCast<NiObjectNET>(topObject))
    {
        return;
    }
    // Without recursion: the loader bounds a scene's depth, not its breadth.
    std::vector<NiAVObject*> pending;
    if (auto* object = NiDynamicCast<NiAVObject>(topObject))
    {
        pending.push_back(object);
    }
    while (!pending.empty())
    {
        NiAVObject* object = pending.back();
        pending.pop_back();
        ConvertControllers(*object);
        if (auto* node = NiDynamicCast<NiNode>(object))
        {
            // Pushed from last to first, so that the first child is popped first. Counting down
            // with i - 1 also keeps the unsigned index from wrapping when the node has no
            // children.
            for (std::uint32_t i = node->GetArrayCount(); i > 0; --i)
            {
                // A child slot can be empty.
                if (NiAVObject* child = node->GetAt(i - 1))
                {
                    pending.push_back(child);
                }
            }
        }
    }
}
