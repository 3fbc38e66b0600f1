/*
 * Produces a transform whose rotation points an object at a look-at object, with optional
 * sub-interpolators for translation, roll and scale. EvaluateTransform works in that order, as the
 * rotation depends on the translation, and gathers the result in m_kTransformValue, which also
 * supplies the parts that have no interpolator. The look-at object is held either as a pointer or
 * as a name: ResolveTargets turns the name into a pointer and ReleaseTargets turns it back, and
 * evaluation fails while there is no pointer. Time range, copying, streaming and comparison mostly
 * pass through to the three slots.
 */
#include "engine/animation/NiLookAtInterpolator.h"

#include "engine/animation/AnimationLog.h"
#include "engine/animation/AnimationStreamLinks.h"
#include "engine/animation/LookAtRotation.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/scene/NiAVObject.h"
#include "engine/main/scene/NiAVObjectPalette.h"

#include <cfloat>
#include <cstring>

NI_IMPLEMENT_TYPE_RECORD(NiLookAtInterpolator, NiInterpolator)

namespace
{
// Whether the interpolator can stand in the slot: a point for the translation, floats for the
// roll and the scale.
bool FitsSlot(const NiInterpolator* interpolator, NiLookAtInterpolator::SubInterpolator which)
{
    // An empty slot is valid, so null can be used to clear one.
    if (!interpolator)
    {
        return true;
    }
    return which == NiLookAtInterpolator::TRANSLATE ? interpolator->SupportsPoint3() : interpolator->SupportsFloat();
}

// Look-at objects compare by name: comparing them whole would walk the scene, which may come
// back to this interpolator's own target and never end.
bool SameLookAt(const NiAVObject* a, const NiAVObject* b)
{
    if (!a || !b)
    {
        return a == b;
    }
    const char* nameA = a->GetName();
    const char* nameB = b->GetName();
    if (!nameA || !nameB)
    {
        // True only when both are unnamed, as at least one name is null here.
        return nameA == nameB;
    }
    return std::strcmp(nameA, nameB) == 0;
}
} // namespace

NiObject* NiLookAtInterpolator::CreateObject()
{
    return new NiLookAtInterpolator;
}

NiLookAtInterpolator::NiLookAtInterpolator(NiAVObject* lookAt, std::uint16_t axis, bool flip)
    : m_usFlags(LookAtFlags::Make(axis, flip)), m_pkLookAt(lookAt)
{
}

void NiLookAtInterpolator::SetLookAtName(const char* name)
{
    // Only the name changes. An object that is already bound stays bound, and ResolveTargets does
    // not look at the name until the pointer is null.
    m_kLookAtName = name ? std::optional<std::string>(name) : std::nullopt;
}

void NiLookAtInterpolator::SetSubInterpolator(SubInterpolator which, NiInterpolator* interpolator)
{
    // A slot out of range or an interpolator of the wrong value type is ignored and the slot keeps
    // what it had.
    if (which < SUB_COUNT && FitsSlot(interpolator, which))
    {
        m_aspInterps[which] = interpolator;
        // The stored value came from the old set of interpolators, so it no longer stands for any
        // time.
        m_fLastTime = InvalidValue::Time;
    }
}

bool NiLookAtInterpolator::Fail(NiQuatTransform& value)
{
    // The stored pose is discarded along with the output, so a translation or scale that came from
    // a file does not outlast a failed evaluation.
    m_kTransformValue.MakeInvalid();
    value.MakeInvalid();
    return false;
}

bool NiLookAtInterpolator::EvaluateTransform(float time, NiObjectNET* target, NiQuatTransform& value)
{
    auto* object = NiDynamicCast<NiAVObject>(target);
    if (!m_pkLookAt || !object)
    {
        return Fail(value);
    }
    // The object's present translation serves as the viewing position when no translation is
    // animated. In that case it is used for aiming only and is not copied into the result.
    NiPoint3 translate = object->GetTranslate();
    if (NiInterpolator* translation = m_aspInterps[TRANSLATE])
    {
        if (!translation->EvaluatePoint3(time, target, translate))
        {
            return Fail(value);
        }
        m_kTransformValue.m_kTranslate = translate;
    }
    Matrix3x3 rotation;
    // Aims from the translation just evaluated, not from the one the object still has, so position
    // and rotation in the result belong to the same time.
    const bool apart = ComputeLookAtRotation(*m_pkLookAt, *object, translate, m_usFlags, rotation);
    // When the rotation function returns false the roll is skipped and its interpolator is not
    // evaluated, so it cannot make the whole transform fail.
    if (NiInterpolator* rollInterpolator = m_aspInterps[ROLL]; apart && rollInterpolator)
    {
        float roll = 0.0f;
        if (!rollInterpolator->EvaluateFloat(time, target, roll))
        {
            return Fail(value);
        }
        Matrix3x3 aboutAxis;
        aboutAxis.SetRotationAboutZ(-roll);
        // The roll goes on the right of the look-at rotation; matrix products depend on order, so
        // swapping the two would turn about a different axis.
        rotation = rotation * aboutAxis;
    }
    m_kTransformValue.m_kRotate.FromRotation(rotation);
    if (NiInterpolator* scaleInterpolator = m_aspInterps[SCALE])
    {
        float scale = 0.0f;
        if (!scaleInterpolator->EvaluateFloat(time, target, scale))
        {
            return Fail(value);
        }
        // Without a scale interpolator the stored scale stays as it was and goes out with the
        // result.
        m_kTransformValue.m_fScale = scale;
    }
    if (m_kTransformValue.IsTransformInvalid())
    {
        value.MakeInvalid();
        return false;
    }
    value = m_kTransformValue;
    m_fLastTime = time;
    return true;
}

void NiLookAtInterpolator::CollapseToConstant()
{
    for (const NiInterpolatorPtr& interpolator : m_aspInterps)
    {
        if (interpolator)
        {
            // Only the slots collapse; the rotation still follows the look-at object.
            interpolator->CollapseToConstant();
        }
    }
}

void NiLookAtInterpolator::GetTimeRange(float& start, float& end) const
{
    // Starts as a reversed range, so the first real range replaces both ends.
    start = FLT_MAX;
    end = -FLT_MAX;
    for (const NiInterpolatorPtr& interpolator : m_aspInterps)
    {
        if (!interpolator)
        {
            continue;
        }
        float begin = 0.0f;
        float finish = 0.0f;
        interpolator->GetTimeRange(begin, finish);
        // Equal ends mean the slot has no span. Counting it would drag the result towards that
        // point: with ranges 2 to 5, 0 to 0 and 3 to 8 the answer is 2 to 8, not 0 to 8.
        if (begin != finish)
        {
            start = begin < start ? begin : start;
            end = finish > end ? finish : end;
        }
    }
    // No slot had a span, so the reversed start values are replaced by an empty range at 0.
    if (start == FLT_MAX && end == -FLT_MAX)
    {
        start = 0.0f;
        end = 0.0f;
    }
}

void NiLookAtInterpolator::EnsureTimeRange(float start, float end)
{
    for (const NiInterpolatorPtr& interpolator : m_aspInterps)
    {
        if (interpolator)
        {
            interpolator->EnsureTimeRange(start, end);
        }
    }
}

NiPointer<NiInterpolator> NiLookAtInterpolator::CopyForTimeRange(float start, float end)
{
    // The base makes the copy; each filled slot is then replaced by a copy cut to the range, since
    // the base knows nothing of the slots.
    NiPointer<NiInterpolator> copy = NiInterpolator::CopyForTimeRange(start, end);
    auto* lookAt = NiDynamicCast<NiLookAtInterpolator>(copy.Get());
    if (lookAt)
    {
        for (int i = 0; i < SUB_COUNT; ++i)
        {
            if (m_aspInterps[i])
            {
                lookAt->m_aspInterps[i] = m_aspInterps[i]->CopyForTimeRange(start, end);
            }
        }
    }
    return copy;
}

bool NiLookAtInterpolator::ResolveTargets(NiAVObjectPalette* palette)
{
    // A bound interpolator stays with its object: neither the palette nor the name is consulted,
    // so ReleaseTargets must come first to bind it anew.
    if (m_pkLookAt)
    {
        return true;
    }
    if (palette && m_kLookAtName)
    {
        m_pkLookAt = palette->GetAVObject(m_kLookAtName->c_str());
    }
    // Reached with no palette, no name or no match. The name is kept, so a later call with another
    // palette can still succeed.
    if (!m_pkLookAt)
    {
        const std::string reason = "the look-at object \"" + m_kLookAtName.value_or(std::string()) +
                                   "\" is not in the scene; the look-at interpolator stays unbound";
        LogAnimationProblem(reason.c_str());
        return false;
    }
    return true;
}

bool NiLookAtInterpolator::ReleaseTargets()
{
    if (m_pkLookAt && m_pkLookAt->GetName())
    {
        // The name is taken from the object as it is now, replacing any older one, so that
        // ResolveTargets can find it again. True means that a name is left to bind by.
        m_kLookAtName = std::string(m_pkLookAt->GetName());
        m_pkLookAt = nullptr;
        return true;
    }
    // An interpolator that was never bound keeps the name it is to be bound by.
    if (!m_pkLookAt && m_kLookAtName)
    {
        return true;
    }
    // Either nothing was bound and no name was known, or the bound object has no name. In the
    // second case the pointer stays, and a name that does not belong to the object is dropped.
    m_kLookAtName.reset();
    return false;
}

NiObject* NiLookAtInterpolator::CloneInstance(CloneContext& context)
{
    auto* clone = new NiLookAtInterpolator;
    NiInterpolator::CopyMembers(clone, context);
    clone->m_usFlags = m_usFlags;
    // Still the original's object; FinishClone redirects it if that object was cloned as well.
    clone->m_pkLookAt = m_pkLookAt;
    // The name too: a clone of an unbound interpolator must still be able to find its object.
    clone->m_kLookAtName = m_kLookAtName;
    clone->m_kTransformValue = m_kTransformValue;
    for (int i = 0; i < SUB_COUNT; ++i)
    {
        if (m_aspInterps[i])
        {
            // Each sub-interpolator is cloned rather than shared, so changing the clone's slots
            // does not reach the original's.
            clone->m_aspInterps[i] = NiDynamicCast<NiInterpolator>(m_aspInterps[i]->CloneObject());
        }
    }
    return clone;
}

void NiLookAtInterpolator::FinishClone(CloneContext& context)
{
    NiInterpolator::FinishClone(context);
    const auto self = context.m_kCloneMap.find(this);
    if (self == context.m_kCloneMap.end() || !m_pkLookAt)
    {
        return;
    }
    auto* clone = static_cast<NiLookAtInterpolator*>(self->second);
    // Only an object cloned in the same operation is in the map; for any other the clone keeps the
    // pointer that CloneInstance gave it.
    const auto found = context.m_kCloneMap.find(m_pkLookAt);
    if (found != context.m_kCloneMap.end() && NiDynamicCast<NiAVObject>(found->second))
    {
        clone->m_pkLookAt = static_cast<NiAVObject*>(found->second);
    }
}

void NiLookAtInterpolator::ReadFromStream(NiStream& stream)
{
    NiInterpolator::ReadFromStream(stream);
    stream.Read(m_usFlags);
    // Links are looked up while reading, so this class needs no ResolveLinks step. The order of
    // the fields must match WriteToStream.
    m_pkLookAt = ReadLinkNowAs<NiAVObject>(stream, "NiLookAtInterpolator's look-at object");
    stream.ReadString(m_kLookAtName);
    m_kTransformValue.ReadFromStream(stream);
    static const char* const Fields[SUB_COUNT] = {"NiLookAtInterpolator's translation interpolator",
                                                  "NiLookAtInterpolator's roll interpolator",
                                                  "NiLookAtInterpolator's scale interpolator"};
    for (int i = 0; i < SUB_COUNT; ++i)
    {
        NiInterpolator* interpolator = ReadLinkNowAs<NiInterpolator>(stream, Fields[i]);
        // The same test as in SetSubInterpolator, which is bypassed here. Null passes, so an
        // absent sub-interpolator is not an error.
        if (!FitsSlot(interpolator, static_cast<SubInterpolator>(i)))
        {
            const std::string reason = std::string(Fields[i]) + " gives values of the wrong type";
            stream.MarkCorrupt(reason.c_str());
            // The slot is left empty, so evaluation does not ask an interpolator for a type of
            // value that it does not support.
            interpolator = nullptr;
        }
        m_aspInterps[i] = interpolator;
    }
}

bool NiLookAtInterpolator::RegisterForWrite(NiStream& stream)
{
    if (!NiInterpolator::RegisterForWrite(stream))
    {
        return false;
    }
    for (const NiInterpolatorPtr& interpolator : m_aspInterps)
    {
        // A refusal from any slot ends the registration and is passed on to the caller.
        if (interpolator && !interpolator->RegisterForWrite(stream))
        {
            return false;
        }
    }
    return true;
}

void NiLookAtInterpolator::WriteToStream(NiStream& stream)
{
    NiInterpolator::WriteToStream(stream);
    stream.Write(m_usFlags);
    // Pointer and name are both saved, so an interpolator that is not bound yet can still be bound
    // by name after loading.
    stream.WriteLink(m_pkLookAt);
    stream.WriteString(m_kLookAtName);
    m_kTransformValue.WriteToStream(stream);
    for (const NiInterpolatorPtr& interpolator : m_aspInterps)
    {
        stream.WriteLink(interpolator);
    }
}

bool NiLookAtInterpolator::IsEqualTo(const NiObject* other) const
{
    if (!NiInterpolator::IsEqualTo(other))
    {
        return false;
    }
    const auto* lookAt = static_cast<const NiLookAtInterpolator*>(other);
    // The stored pose takes part, and EvaluateTransform changes it, so two otherwise equal
    // interpolators can differ after being evaluated at different times. The look-at name kept for
    // binding is not compared.
    if (m_usFlags != lookAt->m_usFlags || !SameLookAt(m_pkLookAt, lookAt->m_pkLookAt) ||
        m_kTransformValue != lookAt->m_kTransformValue)
    {
        return false;
    }
    for (int i = 0; i < SUB_COUNT; ++i)
    {
        const NiInterpolator* mine = m_aspInterps[i];
        const NiInterpolator* theirs = lookAt->m_aspInterps[i];
        // Both slots must be empty or both filled; the contents are compared only when both are
        // there.
        if ((mine == nullptr) != (theirs == nullptr) || (mine && !mine->IsEqualTo(theirs)))
        {
            return false;
        }
    }
    return true;
}

void NiLookAtInterpolator::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiInterpolator::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiLookAtInterpolator"));
    strings.push_back(MakePointerViewerString("m_pkLookAt", m_pkLookAt));
    m_kTransformValue.AddViewerStrings(strings);
    for (const NiInterpolatorPtr& interpolator : m_aspInterps)
    {
        if (interpolator)
        {
            // Each filled slot adds its own strings after this object's, in slot order, and an
            // empty one leaves no trace.
            interpolator->AddViewerStrings(strings);
        }
    }
}
