#pragma once
// The animated value of one time: a transform, colour, point, rotation, float or bool. Nothing
// here throws; every value type has an invalid value, and an evaluation answers whether the
// value it wrote is valid, so a caller leaves its target unchanged when it is not.
#include "engine/main/core/NiObject.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/math/Quaternion.h"

#include <cfloat>
#include <cstdint>

class NiAVObjectPalette;
class NiObjectNET;
class NiQuatTransform;

// The invalid values every interpolator, controller and blend share. A point, quaternion or
// colour is tested by its first component (the quaternion by x).
namespace InvalidValue
{
constexpr float Float = -FLT_MAX;
constexpr float Time = -FLT_MAX;
constexpr std::uint8_t Bool = 2;
constexpr NiPoint3 Point3{-FLT_MAX, -FLT_MAX, -FLT_MAX};
constexpr NiColorA Color{-FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
} // namespace InvalidValue

inline bool IsValidFloat(float value)
{
    return value != InvalidValue::Float;
}
inline bool IsValidPoint3(const NiPoint3& value)
{
    return value.x != -FLT_MAX;
}
inline bool IsValidQuaternion(const Quaternion& value)
{
    return value.x != -FLT_MAX;
}
inline bool IsValidColor(const NiColorA& value)
{
    return value.r != -FLT_MAX;
}

class NiInterpolator : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    // The slot order of every interpolator: the six evaluations, the six support tests (in an
    // order of their own), then the key-range and target services.
    virtual bool EvaluateTransform(float time, NiObjectNET* target, NiQuatTransform& value);
    virtual bool EvaluateColor(float time, NiObjectNET* target, NiColorA& value);
    virtual bool EvaluatePoint3(float time, NiObjectNET* target, NiPoint3& value);
    virtual bool EvaluateQuaternion(float time, NiObjectNET* target, Quaternion& value);
    virtual bool EvaluateFloat(float time, NiObjectNET* target, float& value);
    virtual bool EvaluateBool(float time, NiObjectNET* target, bool& value);

    virtual bool SupportsBool() const;
    virtual bool SupportsFloat() const;
    virtual bool SupportsQuaternion() const;
    virtual bool SupportsPoint3() const;
    virtual bool SupportsColor() const;
    virtual bool SupportsTransform() const;

    // Replaces key data by a constant pose value where the data allow it.
    virtual void CollapseToConstant();
    // The span of the keys; 0 and 0 without keys.
    virtual void GetTimeRange(float& start, float& end) const;
    // Makes the keys hold keys at exactly start and end.
    virtual void EnsureTimeRange(float start, float end);
    // A copy whose keys lie in [start, end], shifted so that start becomes 0, holding names but
    // no pointers of the objects it targets. The base copies by cloning.
    virtual NiPointer<NiInterpolator> CopyForTimeRange(float start, float end);
    // Binds the names of the objects the interpolator follows to objects of the palette.
    virtual bool ResolveTargets(NiAVObjectPalette* palette);
    // Keeps only those names, so that a copy can be bound in another scene.
    virtual bool ReleaseTargets();
    // True when an unchanged time must still be evaluated (the value follows a moving target).
    virtual bool UpdatesEveryFrame() const;

    float GetLastTime() const { return m_fLastTime; }

    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    NiInterpolator() = default;

    // True when the time is the one of the last evaluation, whose cached value is then the answer.
    bool TimeIsUnchanged(float time) const { return time == m_fLastTime; }
    // The NiInterpolator level of every copy step. The clone keeps its never-evaluated time, so
    // its first evaluation computes a value of its own.
    void CopyMembers(NiInterpolator* clone, CloneContext& context);

    float m_fLastTime = InvalidValue::Time;
};

using NiInterpolatorPtr = NiPointer<NiInterpolator>;
