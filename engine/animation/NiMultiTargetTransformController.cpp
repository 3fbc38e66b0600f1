/*
 * Evaluates one blend interpolator per slot and applies the result to that slot's scene object. A
 * slot is one index into three parallel arrays, the blends, the targets and the scale factors, so
 * all three must keep the same length. Slots are found by their target's name through
 * FindInterpolatorIndex, and MakeBlendInterpolator hands out the blend already sitting there.
 * Targets are plain pointers into the scene: cloning fills them in a second step, and a stream
 * stores their links but neither blends nor factors.
 */
#include "engine/animation/NiMultiTargetTransformController.h"

#include "engine/animation/AnimationStreamLinks.h"
#include "engine/animation/NiTransformController.h"
#include "engine/animation/NiTransformInterpolator.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiAVObject.h"

#include <cstring>

NI_IMPLEMENT_TYPE_RECORD(NiMultiTargetTransformController, NiInterpController)

NiObject* NiMultiTargetTransformController::CreateObject()
{
    return new NiMultiTargetTransformController;
}

// Discards the previous slots altogether, so targets and factors set earlier are lost even when
// the count stays the same.
void NiMultiTargetTransformController::SizeSlots(std::uint16_t count)
{
    m_kBlends.clear();
    m_kBlends.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i)
    {
        m_kBlends.emplace_back(new NiBlendTransformInterpolator);
    }
    m_kTargets.assign(count, nullptr);
    m_kScaleFactors.assign(count, 1.0f);
}

NiAVObject* NiMultiTargetTransformController::GetSlotTarget(std::uint16_t index) const
{
    return index < m_kTargets.size() ? m_kTargets[index] : nullptr;
}

void NiMultiTargetTransformController::SetSlotTarget(std::uint16_t index, NiAVObject* target)
{
    if (index < m_kTargets.size())
    {
        m_kTargets[index] = target;
    }
}

NiBlendTransformInterpolator* NiMultiTargetTransformController::GetSlotBlend(std::uint16_t index) const
{
    return index < m_kBlends.size() ? m_kBlends[index].Get() : nullptr;
}

const char* NiMultiTargetTransformController::InterpolatorTextId(std::uint16_t index) const
{
    const NiAVObject* target = GetSlotTarget(index);
    return target ? target->GetName() : nullptr;
}

// Compares case-sensitively and returns the first match, so of two targets with the same name only
// the lower slot can be found. Empty slots and unnamed targets are passed over.
std::uint16_t NiMultiTargetTransformController::FindInterpolatorIndex(const char* id) const
{
    if (!id)
    {
        return InvalidIndex;
    }
    for (std::size_t i = 0; i < m_kTargets.size(); ++i)
    {
        const char* name = m_kTargets[i] ? m_kTargets[i]->GetName() : nullptr;
        if (name && std::strcmp(name, id) == 0)
        {
            return static_cast<std::uint16_t>(i);
        }
    }
    return InvalidIndex;
}

// Takes the span that covers all blends: ranges 0 to 2 and 1 to 5 give 0 to 5.
void NiMultiTargetTransformController::RefreshKeyTimeRange()
{
    // Reversed extremes, so that the first real range replaces both.
    float low = FLT_MAX;
    float high = -FLT_MAX;
    for (const auto& blend : m_kBlends)
    {
        float start = 0.0f;
        float end = 0.0f;
        blend->GetTimeRange(start, end);
        if (start < low)
        {
            low = start;
        }
        if (end > high)
        {
            high = end;
        }
    }
    // Still reversed when there are no blends or none narrowed the range; 0 to 0 is stored instead
    // of the extremes.
    if (low == FLT_MAX && high == -FLT_MAX)
    {
        low = 0.0f;
        high = 0.0f;
    }
    SetKeyTimes(low, high);
}

// Captures the target's present local transform as a pose; an empty slot gets a
// default-constructed value.
NiPointer<NiInterpolator> NiMultiTargetTransformController::MakeConstantInterpolator(std::uint16_t index)
{
    const NiAVObject* target = GetSlotTarget(index);
    return NiPointer<NiInterpolator>(
        new NiTransformInterpolator(target ? LocalTransformValue(*target) : NiQuatTransform()));
}

// Refreshes the pose in place, and leaves an interpolator of another type or one for an empty slot
// as it is.
void NiMultiTargetTransformController::UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t index)
{
    auto* constant = NiDynamicCast<NiTransformInterpolator>(interpolator);
    const NiAVObject* target = GetSlotTarget(index);
    if (constant && target)
    {
        constant->SetPoseValue(LocalTransformValue(*target));
    }
}

// The other arguments are ignored because the slot already has its blend. The caller gets a
// counted reference to the controller's own blend, so what it changes there takes effect in
// UpdateAtTime; past the last slot the result is null.
NiPointer<NiBlendInterpolator> NiMultiTargetTransformController::MakeBlendInterpolator(std::uint16_t index, bool, bool,
                                                                                       float, std::uint8_t)
{
    return NiPointer<NiBlendInterpolator>(GetSlotBlend(index));
}

void NiMultiTargetTransformController::EnsureInterpolatorTimeRange(float start, float end)
{
    for (const auto& blend : m_kBlends)
    {
        blend->EnsureTimeRange(start, end);
    }
}

bool NiMultiTargetTransformController::AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t) const
{
    return interpolator && interpolator->SupportsTransform();
}

void NiMultiTargetTransformController::UpdateAtTime(float time)
{
    // Two slots ahead the blend and its target are asked for, one slot ahead the blend's
    // interpolators (the blend has arrived by then): the slots' objects lie apart in memory.
    constexpr std::size_t Ahead = 2;
    const std::size_t count = m_kTargets.size();
    // Slots 0 and 1 have no earlier pass to ask for them, so their blends are requested here. Pass
    // 0 then asks for slot 2.
    for (std::size_t i = 0; i < count && i < Ahead; ++i)
    {
        __builtin_prefetch(m_kBlends[i].Get());
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i + Ahead < count)
        {
            __builtin_prefetch(m_kBlends[i + Ahead].Get());
            __builtin_prefetch(m_kTargets[i + Ahead]);
        }
        // PrefetchItems is a call on the blend, unlike the bare prefetches above, so it needs a
        // non-null pointer.
        if (i + 1 < count && m_kBlends[i + 1])
        {
            m_kBlends[i + 1]->PrefetchItems();
        }
        NiAVObject* target = m_kTargets[i];
        // Objects without the selective-update flag keep the transform they have, and their blend
        // is not evaluated at all.
        if (!target || !target->GetFlag(NiAVObject::SELECTIVE_UPDATE))
        {
            continue;
        }
        // A fresh value per slot: a blend that gives no translation must not pass on the
        // previous object's.
        NiQuatTransform value;
        // On failure the object is left alone rather than given the default value.
        if (m_kBlends[i]->EvaluateTransform(time, target, value))
        {
            ApplyTransformValue(*target, value, m_kScaleFactors[i]);
        }
    }
}

bool NiMultiTargetTransformController::TargetIsValid(const NiObjectNET* target) const
{
    return NiDynamicCast<NiAVObject>(target) != nullptr;
}

// Clones the blends but leaves the targets null, because the targets' clones may not exist yet.
// FinishClone fills them by slot index, which is why the array already gets its full size here.
NiObject* NiMultiTargetTransformController::CloneInstance(CloneContext& context)
{
    auto* clone = new NiMultiTargetTransformController;
    NiTimeController::CopyMembers(clone, context);
    clone->m_kBlends.clear();
    for (const auto& blend : m_kBlends)
    {
        clone->m_kBlends.emplace_back(static_cast<NiBlendTransformInterpolator*>(blend->CloneInstance(context)));
    }
    clone->m_kTargets.assign(m_kTargets.size(), nullptr);
    clone->m_kScaleFactors = m_kScaleFactors;
    return clone;
}

void NiMultiTargetTransformController::FinishClone(CloneContext& context)
{
    NiInterpController::FinishClone(context);
    for (const auto& blend : m_kBlends)
    {
        if (!context.m_kProcessMap.count(blend))
        {
            blend->FinishClone(context);
        }
    }
    auto self = context.m_kCloneMap.find(this);
    if (self == context.m_kCloneMap.end())
    {
        return;
    }
    auto* clone = static_cast<NiMultiTargetTransformController*>(self->second);
    for (std::size_t i = 0; i < m_kTargets.size() && i < clone->m_kTargets.size(); ++i)
    {
        // A target that was not cloned along has no entry in the map, and its slot stays null in
        // the clone rather than pointing at the original's object.
        auto found = m_kTargets[i] ? context.m_kCloneMap.find(m_kTargets[i]) : context.m_kCloneMap.end();
        if (found != context.m_kCloneMap.end())
        {
            clone->m_kTargets[i] = NiDynamicCast<NiAVObject>(found->second);
        }
    }
}

void NiMultiTargetTransformController::ReadFromStream(NiStream& stream)
{
    NiInterpController::ReadFromStream(stream);
    std::uint16_t count = 0;
    stream.Read(count);
    std::vector<NiAVObject*> targets;
    // The slots are made for the links actually read, so a lying count costs nothing.
    for (std::uint16_t i = 0; i < count && !stream.IsCorrupt(); ++i)
    {
        targets.push_back(ReadLinkNowAs<NiAVObject>(stream, "a multi-target controller's target"));
    }
    if (stream.IsCorrupt())
    {
        targets.clear();
    }
    SizeSlots(static_cast<std::uint16_t>(targets.size()));
    // Has to follow SizeSlots, which overwrites the targets with null.
    m_kTargets = std::move(targets);
}

void NiMultiTargetTransformController::WriteToStream(NiStream& stream)
{
    NiInterpController::WriteToStream(stream);
    stream.Write(GetSlotCount());
    for (const NiAVObject* target : m_kTargets)
    {
        stream.WriteLink(target);
    }
}

bool NiMultiTargetTransformController::IsEqualTo(const NiObject* other) const
{
    if (!NiInterpController::IsEqualTo(other))
    {
        return false;
    }
    const auto* theirs = static_cast<const NiMultiTargetTransformController*>(other);
    if (m_kTargets.size() != theirs->m_kTargets.size())
    {
        return false;
    }
    // Targets are compared by name: comparing them whole would walk back into this controller.
    for (std::size_t i = 0; i < m_kTargets.size(); ++i)
    {
        const NiAVObject* mine = m_kTargets[i];
        const NiAVObject* their = theirs->m_kTargets[i];
        if (!mine || !their)
        {
            if (mine || their)
            {
                return false;
            }
            continue;
        }
        const char* a = mine->GetName();
        const char* b = their->GetName();
        if ((a == nullptr) != (b == nullptr) || (a && std::strcmp(a, b) != 0))
        {
            return false;
        }
    }
    return true;
}

void NiMultiTargetTransformController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiInterpController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiMultiTargetTransformController"));
    strings.push_back(MakeUShortViewerString("m_usNumInterps", GetSlotCount()));
    for (std::size_t i = 0; i < m_kTargets.size(); ++i)
    {
        // Empty slots are left out but keep their number, so Target0 may be followed by Target2.
        if (m_kTargets[i])
        {
            strings.push_back(
                MakeStringViewerString(FormatViewerText("Target%zu", i).c_str(), m_kTargets[i]->GetName()));
        }
    }
}
