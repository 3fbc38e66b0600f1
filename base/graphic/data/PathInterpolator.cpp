/*
 * Clones a transform track and samples it at a clamped time. The constructor stores the placement,
 * then uses Evaluate itself to fill in the end and the start. Each sample goes into the current
 * fields, which double as a cache keyed by currentTime. Positions are turned and moved by the
 * placement, while the angles come from the track's own rotation, without placementRotation.
 */
#include "base/graphic/data/PathInterpolator.h"

#include "engine/animation/NiBSplineCompTransformInterpolator.h"
#include "engine/animation/NiQuatTransform.h"
#include "engine/animation/NiTransformInterpolator.h"

PathInterpolator::PathInterpolator(float pathDuration, const Matrix3x3& rotation, const NiPoint3& translation,
                                   NiInterpolator* source)
{
    placementRotation.SetZero();
    currentRotation.SetZero();
    if (!source)
    {
        return;
    }
    sourceInterpolator = CloneSource(source);
    placementRotation = rotation;
    placementTranslation = translation;
    valid = true;
    duration = pathDuration;
    // currentTime begins at 0, so Evaluate(0) as the first call would return without sampling.
    // Taking the end first makes the later call for the start count, and leaves the current fields
    // at the start.
    Evaluate(duration);
    endPosition = currentPosition;
    endAngles = currentAngles;
    Evaluate(0.0f);
    startPosition = currentPosition;
    startAngles = currentAngles;
}

PathInterpolator::PathInterpolator(const PathInterpolator& other)
    : NiRefObject(), sourceInterpolator(CloneSource(other.sourceInterpolator)), valid(other.valid),
      placementRotation(other.placementRotation), placementTranslation(other.placementTranslation),
      startPosition(other.startPosition), startAngles(other.startAngles), endPosition(other.endPosition),
      endAngles(other.endAngles), duration(other.duration), currentPosition(other.currentPosition),
      currentAngles(other.currentAngles), currentTime(other.currentTime)
{
    // The copied currentTime matches the copied position and angles, so Evaluate at that same time
    // rightly keeps them. This matrix stays zero until a new sample brings a rotation.
    currentRotation.SetZero();
}

PathInterpolator::~PathInterpolator() = default;

bool PathInterpolator::IsPathSource(const NiInterpolator* source)
{
    return NiDynamicCast<NiTransformInterpolator>(source) || NiDynamicCast<NiBSplineCompTransformInterpolator>(source);
}

NiInterpolatorPtr PathInterpolator::CloneSource(NiInterpolator* source)
{
    if (!IsPathSource(source))
    {
        return nullptr;
    }
    return static_cast<NiInterpolator*>(source->CloneObject());
}

void PathInterpolator::Evaluate(float time)
{
    if (!sourceInterpolator || time == currentTime)
    {
        return;
    }
    // Written out rather than std::clamp: a NaN time samples the start, and a damaged negative
    // duration cannot make the bounds cross.
    currentTime = time > 0.0f ? time : 0.0f;
    if (currentTime > duration)
    {
        currentTime = duration > 0.0f ? duration : 0.0f;
    }
    NiQuatTransform value;
    // currentTime has already moved on here. After a failed sample the old position and angles
    // remain, and a repeat of the same in-range time returns early.
    if (!sourceInterpolator->EvaluateTransform(currentTime, nullptr, value))
    {
        return;
    }
    if (value.IsTranslateValid())
    {
        currentPosition = placementTranslation + placementRotation * value.m_kTranslate;
    }
    if (value.IsRotateValid())
    {
        currentRotation = value.m_kRotate.ToRotation();
        float angleZ = 0.0f;
        float angleY = 0.0f;
        float angleX = 0.0f;
        currentRotation.DecomposeToAngles(angleZ, angleY, angleX);
        currentAngles = NiPoint3(angleX, angleY, angleZ);
    }
}
