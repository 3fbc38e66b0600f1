/*
 * Decides on each update how many particles an emitter has to give birth to and how old each one
 * already is. Two interpolators drive it: slot 0 gives the birth rate and slot 1 says whether the
 * emitter is active. An update picks the interpolator to use from each slot, finds the active
 * stretches between the emission clock and the present, and passes each stretch to EmitInterval,
 * which counts the births and calls SpawnParticles. An emission clock of -FLT_MAX means unset, and
 * the next emitting update then only records the time and creates nothing.
 */
#include "engine/particles/NiPSysEmitterCtlr.h"

#include "engine/animation/NiBlendBoolInterpolator.h"
#include "engine/animation/NiBlendFloatInterpolator.h"
#include "engine/animation/NiBoolData.h"
#include "engine/animation/NiBoolInterpolator.h"
#include "engine/animation/NiBoolKey.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/particles/NiPSysEmitter.h"
#include "engine/particles/NiPSysEmitterCtlrData.h"
#include "engine/particles/NiParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

NI_IMPLEMENT_TYPE_RECORD(NiPSysEmitterCtlr, NiPSysModifierCtlr)

namespace
{
constexpr std::uint32_t InterpolatorLinkVersion = NiStream::Version(10, 1, 0, 104);

// The interpolator a slot is evaluated through: the slot's own, or for a blend the heaviest
// item's, with the time that item runs at (-FLT_MAX for a plain interpolator).
struct SlotChoice
{
    NiInterpolator* m_pkInterpolator = nullptr;
    float m_fBlendTime = -FLT_MAX;
};

SlotChoice ChooseFromSlot(NiInterpolator* slot)
{
    SlotChoice choice;
    auto* blend = NiDynamicCast<NiBlendInterpolator>(slot);
    if (!blend)
    {
        choice.m_pkInterpolator = slot;
        return choice;
    }
    // The weights are normalised before the heaviest item is looked up.
    blend->NormaliseWeights();
    const std::uint8_t heaviest = blend->FindHeaviestItem();
    // A blend with no usable item gives a null interpolator, which makes UpdateAtTime leave
    // without emitting.
    if (heaviest == NiBlendInterpolator::INVALID_INDEX)
    {
        return choice;
    }
    choice.m_pkInterpolator = blend->GetInterpolator(heaviest);
    // The blend keeps the time of its single interpolator apart from the times of its items, so
    // the source depends on which of them was chosen.
    choice.m_fBlendTime = blend->GetSingleInterpolator() && heaviest == blend->GetSingleIndex()
                              ? blend->GetSingleTime()
                              : blend->GetTime(heaviest);
    return choice;
}

// True when the interpolator's first channel supplies one fixed value and not keys. Null and
// interpolators that are not key based give false.
bool HoldsPoseValue(const NiInterpolator* interpolator)
{
    const auto* keyed = NiDynamicCast<NiKeyBasedInterpolator>(interpolator);
    return keyed && keyed->UsesPoseValue(0);
}

// Keys are reached by a stride, because their size depends on the key type and a plain array index
// would land in the wrong place.
const NiAnimKey* KeyAt(const NiAnimKey* keys, std::uint32_t index, std::uint8_t stride)
{
    return NiAnimKey::At(keys, index, stride);
}

// The cast requires keys that come from a bool interpolator, as those gathered in UpdateAtTime do.
bool KeyValue(const NiAnimKey* keys, std::uint32_t index, std::uint8_t stride)
{
    return static_cast<const NiBoolKey*>(KeyAt(keys, index, stride))->m_bValue;
}
} // namespace

NiObject* NiPSysEmitterCtlr::CreateObject()
{
    return new NiPSysEmitterCtlr;
}

NiPSysEmitterCtlr::~NiPSysEmitterCtlr() = default;

float NiPSysEmitterCtlr::RateAt(NiInterpolator* birthRate, float time)
{
    float rate = 0.0f;
    // A failed evaluation counts as a rate of zero, for which EmitInterval creates nothing.
    if (!birthRate->EvaluateFloat(time, GetTarget(), rate))
    {
        return 0.0f;
    }
    return rate;
}

void NiPSysEmitterCtlr::EmitInterval(NiPSysEmitter* emitter, float a, float b, float c, float d, float e, float rate)
{
    // Requires a run of some length that begins before the interval ends and ends after the
    // interval starts. Written as a negated conjunction, the test also rejects a rate or time that
    // is not a number.
    if (!(rate > 0.0f && e > d && b > d && e > c))
    {
        return;
    }
    const float span = std::min(e, b) - d;
    // An interval that starts before the run has no earlier births to subtract.
    const float before = c >= d ? c - d : 0.0f;
    const double total = std::trunc(static_cast<double>(rate * span));
    const double done = std::trunc(static_cast<double>(rate * before));
    // Nothing is due when the births up to the end do not pass those already made (a negative
    // difference must not wrap into a flood of particles).
    if (!(total > done))
    {
        return;
    }
    // The cap is applied while the value is still a double, before it is narrowed to 16 bits.
    // Births above it are dropped and not carried over, as the emission clock has already moved
    // on.
    const double due = std::min(total - done, static_cast<double>(MaxBirthsPerInterval));
    const auto count = static_cast<std::uint16_t>(due);
    const float spacing = 1.0f / rate;
    m_kParticleAges.clear();
    for (std::uint32_t k = 1; k <= count; ++k)
    {
        // Birth number done + k happened that many spacings after the run's start, and its age is
        // what remains of the span. Ages therefore fall as k rises, with the oldest first.
        m_kParticleAges.push_back(span - static_cast<float>(done + k) * spacing);
    }
    emitter->SpawnParticles(a, count, m_kParticleAges.data());
}

void NiPSysEmitterCtlr::UpdateAtTime(float time)
{
    // Time running backwards clears the emission clock, so emission starts again by synchronising
    // and not from a moment that lies ahead.
    if (time < m_fLastTime)
    {
        m_fEmissionClock = -FLT_MAX;
    }
    auto* system = NiDynamicCast<NiParticleSystem>(static_cast<NiObject*>(GetTarget()));
    auto* emitter = NiDynamicCast<NiPSysEmitter>(m_pkModifier);
    if (!system || !emitter)
    {
        return;
    }
    if (GetManagerControlled())
    {
        m_fFoldedTime = -FLT_MAX;
    }
    if (SkipUpdate(time))
    {
        return;
    }
    if (!m_spInterpolator || !m_spEmitterActiveInterpolator)
    {
        return;
    }
    const SlotChoice active = ChooseFromSlot(m_spEmitterActiveInterpolator);
    const SlotChoice birthRate = ChooseFromSlot(m_spInterpolator);
    if (!active.m_pkInterpolator || !birthRate.m_pkInterpolator)
    {
        return;
    }
    float now = m_fFoldedTime;
    if (active.m_fBlendTime != -FLT_MAX || birthRate.m_fBlendTime != -FLT_MAX)
    {
        // Blended slots run on their sequence's time; a birth rate without one takes the
        // active slot's rather than no time at all.
        now = birthRate.m_fBlendTime != -FLT_MAX ? birthRate.m_fBlendTime : active.m_fBlendTime;
    }

    // Two sequences need not share a time line, so a clock taken from the previous one says
    // nothing about how long the new one has been emitting.
    if (GetManagerControlled() && active.m_pkInterpolator != m_pkLastActiveInterpolator)
    {
        // A newly blended-in sequence only synchronises.
        m_fEmissionClock = now;
        bool state = false;
        m_bLastActive = active.m_pkInterpolator->EvaluateBool(now, GetTarget(), state) && state;
        m_pkLastActiveInterpolator = active.m_pkInterpolator;
        return;
    }
    m_pkLastActiveInterpolator = active.m_pkInterpolator;

    std::uint32_t count = 0;
    KeyForm type = NOKEY;
    std::uint8_t stride = 0;
    const NiAnimKey* keys = nullptr;
    // Only a plain bool interpolator offers keys here. For other types the count stays 0, and
    // emission then needs a pose value.
    if (const auto* boolInterpolator = NiDynamicCast<NiBoolInterpolator>(active.m_pkInterpolator))
    {
        keys = boolInterpolator->DataKeys(count, type, stride);
    }
    const bool constant = HoldsPoseValue(active.m_pkInterpolator);
    if ((count == 0 || !keys) && !constant)
    {
        return;
    }
    // The system's clock at the previous update: births are made on its time line. A system
    // that has not run yet has none, and births then use this controller's own time.
    const float base = system->GetLastTime();
    if (constant)
    {
        EmitWhileConstantlyActive(emitter, active.m_pkInterpolator, birthRate.m_pkInterpolator, now, base);
    }
    else
    {
        EmitOverActiveKeys(emitter, birthRate.m_pkInterpolator, keys, count, type, stride, now, base);
    }
}

void NiPSysEmitterCtlr::EmitWhileConstantlyActive(NiPSysEmitter* emitter, NiInterpolator* active,
                                                  NiInterpolator* birthRate, float now, float base)
{
    bool on = false;
    // The value is held constant, so the time passed in does not matter.
    if (!active->EvaluateBool(0.0f, GetTarget(), on) || !on)
    {
        return;
    }
    if (m_fEmissionClock == -FLT_MAX)
    {
        m_fEmissionClock = now;
        return;
    }
    float prev = m_fEmissionClock;
    m_fEmissionClock = now;
    // Falls back to the controller's own previous time when the system has not run yet.
    if (base == -FLT_MAX)
    {
        base = prev;
    }
    // With a constant rate there is no key range to loop over, so births are counted from time 0.
    // At rate 2, a step from 0.9 to 1.1 passes the second birth at 1.0 and emits one particle of
    // age 0.1.
    if (HoldsPoseValue(birthRate))
    {
        float elapsed = now - prev;
        // After a wrap only the part from 0 to now is emitted.
        if (now < prev)
        {
            prev = 0.0f;
            elapsed = now;
        }
        float rate = 0.0f;
        if (birthRate->EvaluateFloat(0.0f, GetTarget(), rate))
        {
            EmitInterval(emitter, base + elapsed, now, prev, 0.0f, now, rate);
        }
        return;
    }
    float first = 0.0f;
    float last = 0.0f;
    birthRate->GetTimeRange(first, last);
    float extra = 0.0f;
    if (now < prev)
    {
        // The animation looped: the rest of the old turn, then the new one from its start.
        const float rate = RateAt(birthRate, prev + (last - prev) / 2.0f);
        // Remembers the length of the old turn's remainder, so that the second call lands after
        // the first on the system's time line. For a range of 0 to 2 and a step from 1.9 to 0.1,
        // the calls use base + 0.1 and base + 0.2.
        extra = last - prev;
        EmitInterval(emitter, base + extra, last, prev, first, last, rate);
        prev = first;
    }
    // A changing rate is sampled once, at the middle of the interval, and treated as constant
    // across it.
    const float rate = RateAt(birthRate, prev + (now - prev) / 2.0f);
    EmitInterval(emitter, base + (now - prev) + extra, now, prev, first, now, rate);
}

// Walks the active runs between the previous and the present time; a run goes from an on key to
// the next off key. Each pass finds a run, works out which part of it the step covers and emits
// that part. The state at the previous update decides how the run is found, so m_bLastActive and
// m_fEmissionClock have to be updated together.
void NiPSysEmitterCtlr::EmitOverActiveKeys(NiPSysEmitter* emitter, NiInterpolator* birthRate, const NiAnimKey* keys,
                                           std::uint32_t count, KeyForm type, std::uint8_t stride, float now,
                                           float base)
{
    const bool current = NiBoolKey::Evaluate(now, keys, type, count, stride);
    if (m_fEmissionClock == -FLT_MAX)
    {
        m_fEmissionClock = now;
        m_bLastActive = current;
        return;
    }
    float prev = m_fEmissionClock;
    bool was = m_bLastActive;
    m_bLastActive = current;
    m_fEmissionClock = now;
    if (base == -FLT_MAX)
    {
        base = prev;
    }
    const float firstKeyTime = KeyAt(keys, 0, stride)->m_fTime;
    const float lastKeyTime = KeyAt(keys, count - 1, stride)->m_fTime;

    // Each pass covers one active run; damaged key tables (equal times, unsorted keys) cannot
    // keep the walk going past one pass per key and a turn of the loop.
    for (std::uint32_t pass = 0; pass <= 2 * count + 2; ++pass)
    {
        const bool wrapped = now < prev;
        std::uint32_t start = count;
        if (!was)
        {
            // The emitter was off, so the run begins at the first on key after the previous time.
            // After a wrap that key may lie anywhere up to the end of the table.
            for (std::uint32_t k = 0; k < count; ++k)
            {
                const float keyTime = KeyAt(keys, k, stride)->m_fTime;
                if (keyTime > prev && (wrapped || keyTime <= now) && KeyValue(keys, k, stride))
                {
                    start = k;
                    break;
                }
            }
            if (start == count)
            {
                if (!wrapped)
                {
                    return;
                }
                // Nothing turned on in the rest of the old turn, so the search starts over from
                // the first key and goes up to the present.
                for (std::uint32_t k = 0; k < count; ++k)
                {
                    if (KeyAt(keys, k, stride)->m_fTime < now && KeyValue(keys, k, stride))
                    {
                        start = k;
                        break;
                    }
                }
                if (start == count)
                {
                    return;
                }
            }
        }
        else
        {
            // The emitter was already on, so the run began earlier: right after the last off key
            // at or before the previous time, or at the first key. With keys on at 0, off at 1, on
            // at 2 and off at 3, a previous time of 2.5 finds the run starting at 2.
            start = 0;
            for (std::uint32_t k = count; k-- > 0;)
            {
                if (KeyAt(keys, k, stride)->m_fTime <= prev && !KeyValue(keys, k, stride))
                {
                    start = k + 1;
                    break;
                }
            }
            if (start >= count)
            {
                return;
            }
        }
        std::uint32_t end = start;
        while (end < count && KeyValue(keys, end, stride))
        {
            ++end;
        }
        // A run without a closing off key ends at the last key. If it also starts there it has no
        // length, and EmitInterval emits nothing for it.
        if (end == count)
        {
            end = count - 1;
        }
        const float runStart = KeyAt(keys, start, stride)->m_fTime;
        const float runEnd = KeyAt(keys, end, stride)->m_fTime;

        float b = 0.0f;
        float c = 0.0f;
        float d = runStart;
        float e = runEnd;
        float rateTime = 0.0f;
        // The present lies within the run or before its end, so the interval stops at now and the
        // rate is sampled there.
        if (!wrapped && now <= runEnd)
        {
            b = now;
            c = prev;
            rateTime = now;
        }
        else if (!wrapped)
        {
            // The run is already over, so the interval stops at its end and the rate comes from
            // the run's middle.
            b = runEnd;
            c = prev;
            rateTime = runStart + (runEnd - runStart) / 2.0f;
        }
        else if (runEnd <= prev)
        {
            b = now;
            c = firstKeyTime;
            e = std::min(runEnd, now);
            rateTime = d + (e - d) / 2.0f;
        }
        else
        {
            // The run reaches past the previous time, so it belongs to the old turn and the
            // interval extends to the last key.
            b = lastKeyTime;
            c = prev;
            rateTime = runStart + (runEnd - runStart) / 2.0f;
        }
        float a = base + now - prev;
        if (wrapped)
        {
            // A wrapped step makes now - prev negative, and the length of a turn corrects it: with
            // a range of 0 to 4, going from 3.5 to 0.5 gives -3 + 4 = 1 second.
            a += m_fHiKeyTime - m_fLoKeyTime;
        }
        EmitInterval(emitter, a, b, c, d, e, RateAt(birthRate, rateTime));
        if (now <= runEnd)
        {
            return;
        }
        // The next pass resumes at the end of this interval, with the state that the keys give at
        // that point.
        prev = b;
        was = NiBoolKey::Evaluate(b, keys, type, count, stride);
    }
}

void NiPSysEmitterCtlr::Deactivate()
{
    // Cleared so that the idle time is not made up for with a burst of births when updates resume.
    m_fEmissionClock = -FLT_MAX;
    NiPSysModifierCtlr::Deactivate();
}

// Slot numbers and names must agree with FindInterpolatorIndex, which does the reverse lookup
// without regard to case.
const char* NiPSysEmitterCtlr::InterpolatorTextId(std::uint16_t index) const
{
    switch (index)
    {
    case 0:
        return "BirthRate";
    case 1:
        return "EmitterActive";
    default:
        return nullptr;
    }
}

std::uint16_t NiPSysEmitterCtlr::FindInterpolatorIndex(const char* id) const
{
    if (id && strcasecmp(id, "BirthRate") == 0)
    {
        return 0;
    }
    if (id && strcasecmp(id, "EmitterActive") == 0)
    {
        return 1;
    }
    return InvalidIndex;
}

NiInterpolator* NiPSysEmitterCtlr::InterpolatorAt(std::uint16_t index) const
{
    switch (index)
    {
    case 0:
        return m_spInterpolator;
    case 1:
        return m_spEmitterActiveInterpolator;
    default:
        return nullptr;
    }
}

void NiPSysEmitterCtlr::SetInterpolatorAt(NiInterpolator* interpolator, std::uint16_t index)
{
    if (index == 0)
    {
        m_spInterpolator = interpolator;
    }
    else if (index == 1)
    {
        m_spEmitterActiveInterpolator = interpolator;
    }
}

void NiPSysEmitterCtlr::RefreshKeyTimeRange()
{
    NiPSysModifierCtlr::RefreshKeyTimeRange();
    if (m_spEmitterActiveInterpolator)
    {
        float low = 0.0f;
        float high = 0.0f;
        m_spEmitterActiveInterpolator->GetTimeRange(low, high);
        // Widens the range to cover both interpolators: 0 to 2 for the rate and 1 to 3 for the
        // active state give 0 to 3. EmitOverActiveKeys uses the width as the length of a turn.
        m_fLoKeyTime = std::min(m_fLoKeyTime, low);
        m_fHiKeyTime = std::max(m_fHiKeyTime, high);
    }
}

// The constants are a rate of zero and an inactive state, either of which is enough to prevent
// emission.
NiPointer<NiInterpolator> NiPSysEmitterCtlr::MakeConstantInterpolator(std::uint16_t index)
{
    if (index == 0)
    {
        return NiPointer<NiInterpolator>(new NiFloatInterpolator(0.0f));
    }
    if (index == 1)
    {
        return NiPointer<NiInterpolator>(new NiBoolInterpolator(false));
    }
    return nullptr;
}

void NiPSysEmitterCtlr::UpdateConstantInterpolator(NiInterpolator*, std::uint16_t) {}

NiPointer<NiBlendInterpolator> NiPSysEmitterCtlr::MakeBlendInterpolator(std::uint16_t index, bool managerControlled,
                                                                        bool, float weightThreshold,
                                                                        std::uint8_t arraySize)
{
    if (index == 0)
    {
        return NiPointer<NiBlendInterpolator>(
            new NiBlendFloatInterpolator(managerControlled, weightThreshold, arraySize));
    }
    if (index == 1)
    {
        return NiPointer<NiBlendInterpolator>(
            new NiBlendBoolInterpolator(managerControlled, weightThreshold, arraySize));
    }
    return nullptr;
}

void NiPSysEmitterCtlr::EnsureInterpolatorTimeRange(float start, float end)
{
    NiPSysModifierCtlr::EnsureInterpolatorTimeRange(start, end);
    if (m_spEmitterActiveInterpolator)
    {
        m_spEmitterActiveInterpolator->EnsureTimeRange(start, end);
    }
}

// The accepted types are the ones that MakeConstantInterpolator and MakeBlendInterpolator create
// for the same slot.
bool NiPSysEmitterCtlr::AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t index) const
{
    if (index == 0)
    {
        return NiDynamicCast<NiFloatInterpolator>(interpolator) ||
               NiDynamicCast<NiBlendFloatInterpolator>(interpolator);
    }
    if (index == 1)
    {
        return NiDynamicCast<NiBoolInterpolator>(interpolator) || NiDynamicCast<NiBlendBoolInterpolator>(interpolator);
    }
    return false;
}

bool NiPSysEmitterCtlr::AcceptsTarget(NiObjectNET* target) const
{
    return NiPSysModifierCtlr::AcceptsTarget(target) && NiDynamicCast<NiPSysEmitter>(LookUpModifier(target));
}

void NiPSysEmitterCtlr::CopyMembers(NiPSysEmitterCtlr* clone, CloneContext& context)
{
    NiPSysModifierCtlr::CopyMembers(clone, context);
    if (m_spEmitterActiveInterpolator)
    {
        // The clone gets an interpolator of its own. The emission clock and the last active state
        // are not copied here.
        clone->m_spEmitterActiveInterpolator =
            static_cast<NiInterpolator*>(m_spEmitterActiveInterpolator->CloneInstance(context));
    }
}

NiObject* NiPSysEmitterCtlr::CloneInstance(CloneContext& context)
{
    auto* clone = new NiPSysEmitterCtlr;
    CopyMembers(clone, context);
    return clone;
}

void NiPSysEmitterCtlr::FinishClone(CloneContext& context)
{
    NiPSysModifierCtlr::FinishClone(context);
    // An interpolator already listed in the process map is not finished a second time.
    if (m_spEmitterActiveInterpolator && !context.m_kProcessMap.count(m_spEmitterActiveInterpolator))
    {
        m_spEmitterActiveInterpolator->FinishClone(context);
    }
}

void NiPSysEmitterCtlr::ReadFromStream(NiStream& stream)
{
    NiPSysModifierCtlr::ReadFromStream(stream);
    // One link is taken whatever the file version; ResolveLinks decides whether it refers to an
    // interpolator or to an older data object.
    stream.TakeLinkIndex();
}

void NiPSysEmitterCtlr::ResolveLinks(NiStream& stream)
{
    NiPSysModifierCtlr::ResolveLinks(stream);
    if (stream.GetFileVersion() >= InterpolatorLinkVersion)
    {
        NiInterpolator* active = stream.NextLinkedObjectAs<NiInterpolator>();
        // A missing interpolator is accepted, but one of the wrong type marks the stream as
        // corrupt and leaves the slot as it was.
        if (active && !AcceptsInterpolator(active, 1))
        {
            stream.MarkCorrupt("an emitter controller's active state is not a bool interpolator");
            return;
        }
        m_spEmitterActiveInterpolator = active;
        return;
    }
    NiPSysEmitterCtlrDataPtr data = stream.NextLinkedObjectAs<NiPSysEmitterCtlrData>();
    if (!data)
    {
        return;
    }
    // The keys move into two new interpolators; the data object is dropped.
    const KeyArrayChannel& rates = data->GetBirthRateKeys();
    NiPointer<NiFloatInterpolator> birthRate = new NiFloatInterpolator;
    if (rates.GetKeys() && rates.GetCount() > 0)
    {
        birthRate->PutKeys(rates.GetKeys(), rates.GetCount(), rates.GetType());
        // Released only after the handover, so that the array has one owner when the data object
        // goes away. The pointer, count and type have to be read before this call.
        data->ReleaseBirthRateKeys();
    }
    const KeyArrayChannel& states = data->GetEmitterActiveKeys();
    NiPointer<NiBoolData> stateData = new NiBoolData;
    if (states.GetKeys() && states.GetCount() > 0)
    {
        stateData->SetKeys(states.GetKeys(), states.GetCount(), states.GetType());
        data->ReleaseEmitterActiveKeys();
    }
    m_spInterpolator = birthRate.Get();
    // Both slots are filled even when the old data had no keys, in which case the new
    // interpolators are simply empty.
    m_spEmitterActiveInterpolator = new NiBoolInterpolator(stateData);
}

bool NiPSysEmitterCtlr::RegisterForWrite(NiStream& stream)
{
    // When the base declines, the interpolator is not registered from here either.
    if (!NiPSysModifierCtlr::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spEmitterActiveInterpolator)
    {
        m_spEmitterActiveInterpolator->RegisterForWrite(stream);
    }
    return true;
}

void NiPSysEmitterCtlr::WriteToStream(NiStream& stream)
{
    NiPSysModifierCtlr::WriteToStream(stream);
    stream.WriteLink(m_spEmitterActiveInterpolator);
}

bool NiPSysEmitterCtlr::IsEqualTo(const NiObject* other) const
{
    if (!NiPSysModifierCtlr::IsEqualTo(other))
    {
        return false;
    }
    const NiInterpolator* theirs = static_cast<const NiPSysEmitterCtlr*>(other)->m_spEmitterActiveInterpolator;
    // If either side lacks an interpolator, the two are equal only when both do; otherwise the
    // contents are compared.
    if (!m_spEmitterActiveInterpolator || !theirs)
    {
        return !m_spEmitterActiveInterpolator && !theirs;
    }
    return m_spEmitterActiveInterpolator->IsEqualTo(theirs);
}

void NiPSysEmitterCtlr::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifierCtlr::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysEmitterCtlr"));
    if (m_spEmitterActiveInterpolator)
    {
        m_spEmitterActiveInterpolator->AddViewerStrings(strings);
    }
}
