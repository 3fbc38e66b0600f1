/*
 * Supplies the defaults that a concrete interpolator overrides. Each evaluation and support test
 * answers false and each evaluation leaves the caller's value untouched, so a derived class
 * overrides only the value types it can produce. The key and target services treat the base as
 * having no keys and no targets. Copies go through CloneObject, and CopyMembers resets the cached
 * time on the clone.
 */
#include "engine/animation/NiInterpolator.h"

#include "engine/animation/NiQuatTransform.h"

NI_IMPLEMENT_TYPE_RECORD(NiInterpolator, NiObject)

bool NiInterpolator::EvaluateTransform(float, NiObjectNET*, NiQuatTransform&)
{
    return false;
}

bool NiInterpolator::EvaluateColor(float, NiObjectNET*, NiColorA&)
{
    return false;
}

bool NiInterpolator::EvaluatePoint3(float, NiObjectNET*, NiPoint3&)
{
    return false;
}

bool NiInterpolator::EvaluateQuaternion(float, NiObjectNET*, Quaternion&)
{
    return false;
}

bool NiInterpolator::EvaluateFloat(float, NiObjectNET*, float&)
{
    return false;
}

bool NiInterpolator::EvaluateBool(float, NiObjectNET*, bool&)
{
    return false;
}

bool NiInterpolator::SupportsBool() const
{
    return false;
}

bool NiInterpolator::SupportsFloat() const
{
    return false;
}

bool NiInterpolator::SupportsQuaternion() const
{
    return false;
}

bool NiInterpolator::SupportsPoint3() const
{
    return false;
}

bool NiInterpolator::SupportsColor() const
{
    return false;
}

bool NiInterpolator::SupportsTransform() const
{
    return false;
}

void NiInterpolator::CollapseToConstant() {}

void NiInterpolator::GetTimeRange(float& start, float& end) const
{
    start = 0.0f;
    end = 0.0f;
}

void NiInterpolator::EnsureTimeRange(float, float) {}

// The range is ignored here, so a class with keys must override this to cut and shift them.
// ReleaseTargets runs on the copy only, leaving this interpolator bound; a clone that fails the
// cast gives null.
NiPointer<NiInterpolator> NiInterpolator::CopyForTimeRange(float, float)
{
    NiPointer<NiInterpolator> copy = NiDynamicCast<NiInterpolator>(CloneObject());
    if (copy)
    {
        copy->ReleaseTargets();
    }
    return copy;
}

// With no target names to bind, there is nothing that could fail, hence true even for a null
// palette.
bool NiInterpolator::ResolveTargets(NiAVObjectPalette*)
{
    return true;
}

bool NiInterpolator::ReleaseTargets()
{
    return true;
}

bool NiInterpolator::UpdatesEveryFrame() const
{
    return false;
}

void NiInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiInterpolator"));
    strings.push_back(MakeFloatViewerString("m_fLastTime", m_fLastTime));
}

void NiInterpolator::CopyMembers(NiInterpolator* clone, CloneContext& context)
{
    NiObject::CopyMembers(clone, context);
    clone->m_fLastTime = InvalidValue::Time;
}
