#pragma once
// A path recorded in an animation file: the root-motion track of an actor's sequence (a transform
// or compact B-spline transform interpolator, cloned), placed into the world by a rotation and a
// translation. The navigation controllers copy it for an object and sample it over time to move
// and turn the object along the path; they read the fields directly.
#include "engine/animation/NiInterpolator.h"
#include "engine/main/core/NiRefObject.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/math/NiPoint3.h"

class PathInterpolator : public NiRefObject
{
public:
    // A source of another kind than the transform interpolators (or none) gives a path whose
    // samples all stay zero; with a source the path is valid and its start and end are sampled.
    PathInterpolator(float duration, const Matrix3x3& placementRotation, const NiPoint3& placementTranslation,
                     NiInterpolator* source);
    // Its own count and its own clone of the source; the scratch rotation is not copied.
    PathInterpolator(const PathInterpolator& other);
    PathInterpolator& operator=(const PathInterpolator&) = delete;
    ~PathInterpolator() override;

    NiPointer<PathInterpolator> Copy() const { return new PathInterpolator(*this); }

    // Samples the path at the time clamped to [0, duration]. A time equal to the last one (before
    // clamping) samples nothing; a time outside the range therefore samples again on every call.
    // Angles change only when the sample has a rotation, the position only when it has a
    // translation.
    void Evaluate(float time);

    // (x, y, z) angles are the rotation's decomposition: z first, then y, then x.
    NiInterpolatorPtr sourceInterpolator;
    bool valid = false;
    Matrix3x3 placementRotation;
    NiPoint3 placementTranslation{0.0f, 0.0f, 0.0f};
    NiPoint3 startPosition{0.0f, 0.0f, 0.0f};
    NiPoint3 startAngles{0.0f, 0.0f, 0.0f};
    NiPoint3 endPosition{0.0f, 0.0f, 0.0f};
    NiPoint3 endAngles{0.0f, 0.0f, 0.0f};
    float duration = 0.0f;
    NiPoint3 currentPosition{0.0f, 0.0f, 0.0f};
    NiPoint3 currentAngles{0.0f, 0.0f, 0.0f};
    // Scratch value of the last sample.
    Matrix3x3 currentRotation;
    float currentTime = 0.0f;

    // The kinds a path is sampled from: transform and compact B-spline transform interpolators.
    static bool IsPathSource(const NiInterpolator* source);

private:
    // A clone of a path source (IsPathSource); null for other kinds.
    static NiInterpolatorPtr CloneSource(NiInterpolator* source);
};

using PathInterpolatorPtr = NiPointer<PathInterpolator>;
