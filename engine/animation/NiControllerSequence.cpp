/*
 * Plays one clip by turning the manager's time into a key time and handing it, with weight and
 * ease, to the blend interpolators of its records. StartPlaying adds the records to their blends,
 * AdvanceToTime drives the state and the values at each update, and StopAtOnce takes them out
 * again. The value -FLT_MAX marks times that are not set yet: offset and ease start are placed on
 * the first advance. A sequence with a partner can take its time from matching "morph:" text keys
 * in place of its own offset.
 */
#include "engine/animation/NiControllerSequence.h"

#include "engine/animation/NiControllerManager.h"

#include <cmath>
#include <cstring>

NI_IMPLEMENT_TYPE_RECORD(NiControllerSequence, NiObject)

namespace
{
constexpr char MorphPrefix[] = "morph:";
// The terminator is left out, so the length is 6 and a text such as "morph:walk" is matched by its
// first six characters.
constexpr std::size_t MorphPrefixLength = sizeof(MorphPrefix) - 1;
// A partner chain longer than this is taken as damaged (a chain never returns to its start).
constexpr std::uint32_t MaxPartnerChain = 4096;

bool IsMorphKey(const TextKey& key)
{
    return key.GetText() && std::strncmp(key.GetText(), MorphPrefix, MorphPrefixLength) == 0;
}

bool HasKeys(const NiTextKeyExtraData* keys)
{
    return keys && keys->GetNumKeys() > 0;
}

// True when every "morph:" key of from has a key of exactly equal text in to, and from has one.
bool MorphKeysCovered(const NiTextKeyExtraData& from, const NiTextKeyExtraData& to)
{
    bool any = false;
    for (const TextKey& key : from.GetKeys())
    {
        if (!IsMorphKey(key))
        {
            continue;
        }
        any = true;
        bool found = false;
        for (const TextKey& other : to.GetKeys())
        {
            if (other.GetText() && std::strcmp(other.GetText(), key.GetText()) == 0)
            {
                found = true;
                break;
            }
        }
        if (!found)
        {
            return false;
        }
    }
    return any;
}

// The time of the first key of exactly that text; 0 when there is none.
float FirstTimeOf(const NiTextKeyExtraData* keys, const char* text)
{
    if (keys && text)
    {
        for (const TextKey& key : keys->GetKeys())
        {
            if (key.GetText() && std::strcmp(key.GetText(), text) == 0)
            {
                return key.GetTime();
            }
        }
    }
    return 0.0f;
}
} // namespace

// Clears pointers and index without telling the blend, so an item still in the blend must be taken
// out with RemoveFromBlends first.
void NiControllerSequence::InterpolatorRecord::Clear()
{
    m_spInterpolator = nullptr;
    m_spController = nullptr;
    m_pkBlendInterp = nullptr;
    m_ucBlendIdx = NiBlendInterpolator::INVALID_INDEX;
}

void NiControllerSequence::TargetIdRecord::ClearOffsets()
{
    for (std::int32_t& offset : m_aiOffsets)
    {
        offset = NiStringPalette::NoText;
    }
}

bool NiControllerSequence::TargetIdRecord::operator==(const TargetIdRecord& other) const
{
    // Offsets are positions in a palette's text, so they can be compared only when both palettes
    // are equal or both are missing; one missing palette makes the records differ.
    const bool palettes = (!m_spPalette && !other.m_spPalette) ||
                          (m_spPalette && other.m_spPalette && m_spPalette->IsEqualTo(other.m_spPalette));
    return palettes && std::memcmp(m_aiOffsets, other.m_aiOffsets, sizeof(m_aiOffsets)) == 0;
}

NiObject* NiControllerSequence::CreateObject()
{
    return new NiControllerSequence;
}

NiControllerSequence::NiControllerSequence(const char* name, std::uint32_t arraySize, std::uint32_t growBy,
                                           NiStringPalette* palette)
    : m_uiGrowBy(growBy), m_spPalette(palette)
{
    AssignName(name);
    if (arraySize == 0)
    {
        return;
    }
    if (!m_spPalette)
    {
        m_spPalette = new NiStringPalette(arraySize * PaletteBytesPerRecord);
    }
    m_kRecords.resize(arraySize);
    m_kTargetIds.resize(arraySize);
    for (TargetIdRecord& id : m_kTargetIds)
    {
        id.m_spPalette = m_spPalette;
    }
}

NiControllerSequence::~NiControllerSequence() = default;

void NiControllerSequence::AssignName(const char* name)
{
    if (name)
    {
        m_kName = name;
    }
    else
    {
        m_kName.reset();
    }
}

void NiControllerSequence::AssignAccumRootName(const char* name)
{
    if (name)
    {
        m_kAccumRootName = name;
    }
    else
    {
        m_kAccumRootName.reset();
    }
}

// --- timing ---

float NiControllerSequence::SequenceToKeyTime(float sequenceTime, bool store)
{
    // Time is accumulated in steps, so a change of frequency affects what follows and not what has
    // been played. With frequency 2, a last time of 3 and 6 accumulated, sequence time 3.5 gives
    // 7. Without a last time, accumulation starts from sequence time 0.
    float accumulated = m_fLastTime == -FLT_MAX ? m_fFrequency * sequenceTime
                                                : m_fFrequency * (sequenceTime - m_fLastTime) + m_fAccumTime;
    float scaled = m_fPhase + accumulated;
    if (m_uiCycleType == NiTimeController::LOOP)
    {
        const float span = m_fEndKeyTime - m_fBeginKeyTime;
        if (span == 0.0f)
        {
            scaled = m_fBeginKeyTime;
        }
        else if (scaled != m_fEndKeyTime)
        {
            // For a clip from 0 to 2, 5 wraps to 1, and -0.5 stays -0.5 in fmod, which the next
            // test lifts to 1.5. A time exactly at the end is not wrapped, so the last frame can
            // show.
            scaled = m_fBeginKeyTime + std::fmod(scaled - m_fBeginKeyTime, span);
            if (scaled < m_fBeginKeyTime)
            {
                scaled += span;
            }
        }
    }
    if (scaled > m_fEndKeyTime)
    {
        scaled = m_fEndKeyTime;
    }
    if (scaled < m_fBeginKeyTime)
    {
        scaled = m_fBeginKeyTime;
    }
    // Without store the call is a pure query, which lets TimeOfTextKey and MatchMorphKeyTime ask
    // for times without moving the clip on.
    if (store)
    {
        m_fAccumTime = accumulated;
        m_fLastTime = sequenceTime;
        m_fLastScaledTime = scaled;
    }
    return scaled;
}

float NiControllerSequence::TextKeyTime(const char* text) const
{
    if (!text || !m_spTextKeys)
    {
        return -FLT_MAX;
    }
    for (const TextKey& key : m_spTextKeys->GetKeys())
    {
        if (key.GetText() && std::strcmp(key.GetText(), text) == 0)
        {
            return key.GetTime();
        }
    }
    return -FLT_MAX;
}

float NiControllerSequence::TimeOfTextKey(const char* text, float managerTime)
{
    if (!text || !m_spTextKeys)
    {
        return -FLT_MAX;
    }
    const float now = SequenceToKeyTime(m_fOffset + managerTime, false);
    float target = m_fBeginKeyTime;
    bool remember = m_uiCycleType == NiTimeController::LOOP;
    bool found = false;
    bool ahead = false;
    for (const TextKey& key : m_spTextKeys->GetKeys())
    {
        if (!key.GetText() || std::strcmp(key.GetText(), text) != 0)
        {
            continue;
        }
        found = true;
        // Assumes keys in rising time order: the first match at or after now is the next one to be
        // reached.
        if (key.GetTime() >= now)
        {
            target = key.GetTime();
            ahead = true;
            break;
        }
        if (remember)
        {
            target = key.GetTime();
            remember = false;
        }
    }
    if (!found)
    {
        return -FLT_MAX;
    }
    if (!ahead && m_uiCycleType == NiTimeController::LOOP)
    {
        // Reached in the next round: in a loop from 0 to 2 with the key at 0.5 and now at 1.5, the
        // target becomes 2.5, one unit ahead.
        target += m_fEndKeyTime - m_fBeginKeyTime;
    }
    return managerTime + Unscale(target - now - m_fPhase);
}

bool NiControllerSequence::HasMatchingMorphKeys(const NiControllerSequence* other) const
{
    if (!other || !HasKeys(m_spTextKeys) || !HasKeys(other->m_spTextKeys))
    {
        return false;
    }
    // Tested both ways, so neither clip may have a "morph:" text the other lacks. Clips without
    // such keys do not match.
    return MorphKeysCovered(*other->m_spTextKeys, *m_spTextKeys) &&
           MorphKeysCovered(*m_spTextKeys, *other->m_spTextKeys);
}

// Finds where the other clip's key time lies between two neighbouring "morph:" keys and returns
// the same fraction between the keys of equal text in this clip. Without such keys in the other
// clip, this clip's begin time is returned.
float NiControllerSequence::MatchMorphKeyTime(NiControllerSequence* other, float otherSequenceTime)
{
    const float s = other->SequenceToKeyTime(otherSequenceTime, false);
    const TextKey* first = nullptr;
    const TextKey* last = nullptr;
    const TextKey* previous = nullptr;
    const TextKey* next = nullptr;
    if (other->m_spTextKeys)
    {
        for (const TextKey& key : other->m_spTextKeys->GetKeys())
        {
            if (!IsMorphKey(key))
            {
                continue;
            }
            first = first ? first : &key;
            last = &key;
            if (key.GetTime() < s)
            {
                previous = &key;
            }
            else if (!next)
            {
                next = &key;
            }
        }
    }
    if (!first)
    {
        return m_fBeginKeyTime;
    }
    const float otherSpan = other->m_fEndKeyTime - other->m_fBeginKeyTime;
    float previousTime = 0.0f;
    float nextTime = 0.0f;
    if (next)
    {
        if (!previous)
        {
            // Before the first key, the last key of the previous round is the neighbour. With the
            // other clip from 0 to 2, keys A at 0.5 and B at 1.5, and s = 0.25, the previous time
            // is -0.5, the next 0.5 and u = 0.75.
            previous = last;
            previousTime = last->GetTime() - otherSpan;
        }
        else
        {
            previousTime = previous->GetTime();
        }
        nextTime = next->GetTime();
    }
    else
    {
        // Past the last key, the first key of the next round is the neighbour. Some key was found,
        // so previous cannot be null here.
        next = first;
        nextTime = first->GetTime() + otherSpan;
        previousTime = previous->GetTime();
    }
    // Two "morph:" keys at one time (or a clip of no length) leave no span to divide.
    const float span = nextTime - previousTime;
    const float u = span != 0.0f ? (s - previousTime) / span : 0.0f;

    const float ownSpan = m_fEndKeyTime - m_fBeginKeyTime;
    const float a = FirstTimeOf(m_spTextKeys, previous->GetText());
    float b = FirstTimeOf(m_spTextKeys, next->GetText());
    // The span crosses the loop end in this clip. Continuing the example in a clip from 0 to 4
    // with A at 1 and B at 3: a = 3, b becomes 5, r = 4.5, which is brought back to 0.5 below.
    if (b < a)
    {
        b += ownSpan;
    }
    float r = a + (b - a) * u;
    if (r < m_fBeginKeyTime)
    {
        r += ownSpan;
    }
    else if (r > m_fEndKeyTime)
    {
        r -= ownSpan;
    }
    return r;
}

// --- blends ---

void NiControllerSequence::AddToBlends(int priority)
{
    // Clamped before the cast to a signed byte, which would otherwise wrap: 300 becomes 127 and
    // -500 becomes -127.
    const auto clamped = static_cast<std::int8_t>(priority < -127 ? -127 : (priority > 127 ? 127 : priority));
    for (InterpolatorRecord& record : m_kRecords)
    {
        if (record.m_spInterpolator && record.m_pkBlendInterp)
        {
            record.m_ucBlendIdx = record.m_pkBlendInterp->AddItem(record.m_spInterpolator, 0.0f, clamped, 1.0f);
        }
    }
}

void NiControllerSequence::RemoveFromBlends()
{
    for (InterpolatorRecord& record : m_kRecords)
    {
        if (record.m_pkBlendInterp)
        {
            record.m_pkBlendInterp->RemoveItem(record.m_ucBlendIdx);
        }
    }
}

void NiControllerSequence::SetBlendValues(float weight, float ease, float time)
{
    // Each record's blend and its slot lie elsewhere in memory, one behind the other: ask for
    // the blend far ahead and for the slot half as far (its blend has arrived by then), so the
    // setters rarely wait on memory.
    constexpr std::size_t BlendAhead = 8;
    constexpr std::size_t SlotAhead = 4;
    const std::size_t count = m_kRecords.size();
    for (std::size_t r = 0; r < count && r < BlendAhead; ++r)
    {
        // The main loop asks for record 8 and later, so the first eight are asked for here. A
        // prefetch of a null address does not fault, while the call to PrefetchItemSlot below
        // needs its null test.
        __builtin_prefetch(m_kRecords[r].m_pkBlendInterp, 1);
    }
    for (std::size_t r = 0; r < count; ++r)
    {
        if (r + BlendAhead < count)
        {
            __builtin_prefetch(m_kRecords[r + BlendAhead].m_pkBlendInterp, 1);
        }
        if (r + SlotAhead < count && m_kRecords[r + SlotAhead].m_pkBlendInterp)
        {
            m_kRecords[r + SlotAhead].m_pkBlendInterp->PrefetchItemSlot(m_kRecords[r + SlotAhead].m_ucBlendIdx);
        }
        InterpolatorRecord& record = m_kRecords[r];
        if (NiBlendInterpolator* blend = record.m_pkBlendInterp)
        {
            blend->SetItemValues(record.m_ucBlendIdx, weight, ease, time);
        }
    }
}

// --- playing ---

bool NiControllerSequence::MaySyncTo(const NiControllerSequence* sync) const
{
    if (!sync || sync == this || sync->m_pkPartner == this)
    {
        return false;
    }
    std::uint32_t steps = 0;
    for (const NiControllerSequence* walk = sync->m_pkPartner; walk; walk = walk->m_pkPartner)
    {
        // Meeting this sequence in the chain would close a ring of partners. With B following A, A
        // may not sync to B, directly or through others between them.
        if (walk == this || ++steps > MaxPartnerChain)
        {
            return false;
        }
    }
    return HasMatchingMorphKeys(sync);
}

bool NiControllerSequence::StartPlaying(int priority, bool startOver, float weight, float easeInTime,
                                        NiControllerSequence* sync, bool transition)
{
    if (m_eState != Stopped)
    {
        return false;
    }
    if (sync && !MaySyncTo(sync))
    {
        return false;
    }
    m_pkPartner = sync;
    AddToBlends(priority);
    m_fWeight = weight;
    if (easeInTime > 0.0f)
    {
        m_eState = transition ? TakingOver : EasingIn;
        // The end time holds the duration until the first advance places it: an ease of 0.5 first
        // advanced at time 10 runs from 10 to 10.5, and at 10.1 the ease is 0.2.
        m_fStartTime = -FLT_MAX;
        m_fEndTime = easeInTime;
    }
    else
    {
        m_eState = Running;
    }
    if (startOver)
    {
        // An unset offset makes the first advance count as sequence time 0; without startOver the
        // old offset goes on.
        m_fOffset = -FLT_MAX;
    }
    return true;
}

void NiControllerSequence::StopAtOnce()
{
    if (m_fLastTime != -FLT_MAX)
    {
        m_fOffset += Unscale(m_fAccumTime) - m_fLastTime;
    }
    m_eState = Stopped;
    m_pkPartner = nullptr;
    m_fDestFrame = -FLT_MAX;
    RemoveFromBlends();
}

bool NiControllerSequence::StopPlaying(float easeOutTime, bool transition)
{
    if (m_eState == Stopped)
    {
        return false;
    }
    // With a duration the records stay in their blends while the ease or weight falls;
    // AdvanceToTime calls back with 0 when the end is reached.
    if (easeOutTime > 0.0f)
    {
        m_eState = transition ? HandingOver : EasingOut;
        m_fStartTime = -FLT_MAX;
        m_fEndTime = easeOutTime;
        return true;
    }
    StopAtOnce();
    return true;
}

bool NiControllerSequence::FadeToHeldFrame(NiControllerSequence* destination, float duration, float destinationFrame,
                                           int priority, float sourceWeight, float destinationWeight,
                                           NiControllerSequence* sync)
{
    if (!destination || destination == this)
    {
        return false;
    }
    if (m_eState != Stopped)
    {
        StopAtOnce();
    }
    if (duration <= 0.0f)
    {
        // StopPlaying stops at once for a duration of 0, so a tiny one keeps this on the fading
        // path.
        duration = 0.0001f;
    }
    m_pkPartner = nullptr;
    AddToBlends(priority);
    m_fWeight = sourceWeight;
    m_eState = Running;

    if (destination->m_eState != Stopped)
    {
        return false;
    }
    destination->m_pkPartner = nullptr;
    if (sync)
    {
        if (!destination->MaySyncTo(sync))
        {
            return false;
        }
        destination->m_pkPartner = sync;
    }
    destination->AddToBlends(priority);
    destination->m_fWeight = destinationWeight;
    destination->m_eState = TakingOver;
    destination->m_fStartTime = -FLT_MAX;
    destination->m_fEndTime = duration;

    StopPlaying(duration, true);
    m_fDestFrame = Unscale(m_fLastScaledTime);
    destination->m_fDestFrame = destination->Unscale(destinationFrame - destination->m_fPhase);
    return true;
}

bool NiControllerSequence::FadeToHeldTextKey(NiControllerSequence* destination, float duration,
                                             const char* destinationTextKey, int priority, float sourceWeight,
                                             float destinationWeight, NiControllerSequence* sync)
{
    if (!destination)
    {
        return false;
    }
    float frame = destination->TextKeyTime(destinationTextKey);
    // A missing text holds the destination at key time 0.
    if (frame == -FLT_MAX)
    {
        frame = 0.0f;
    }
    return FadeToHeldFrame(destination, duration, frame, priority, sourceWeight, destinationWeight, sync);
}

bool NiControllerSequence::MorphInto(NiControllerSequence* destination, float duration, int priority,
                                     float sourceWeight, float destinationWeight)
{
    if (!destination || destination == this)
    {
        return false;
    }
    if (m_eState != Stopped)
    {
        StopAtOnce();
    }
    m_pkPartner = nullptr;
    if (!MaySyncTo(destination))
    {
        return false;
    }
    m_pkPartner = destination;
    AddToBlends(priority);
    m_fWeight = sourceWeight;
    if (duration > 0.0f)
    {
        m_eState = TakingOver;
        m_fStartTime = -FLT_MAX;
        m_fEndTime = duration;
    }
    else
    {
        m_eState = Running;
    }

    if (destination->m_eState != Stopped)
    {
        return false;
    }
    destination->m_pkPartner = nullptr;
    destination->AddToBlends(priority);
    destination->m_fWeight = destinationWeight;
    if (duration > 0.0f)
    {
        destination->m_eState = TakingOver;
        destination->m_fStartTime = -FLT_MAX;
        destination->m_fEndTime = duration;
    }
    else
    {
        destination->m_eState = Running;
    }
    destination->m_fOffset = -FLT_MAX;
    // Set last, in place of the state chosen above, so that the first advance computes the
    // destination's offset before the state passes on to HandingOver.
    m_eState = MorphStarting;
    return true;
}

void NiControllerSequence::AdvanceToTime(float managerTime, bool updateBlends)
{
    if (m_eState == Stopped)
    {
        return;
    }
    const float t = managerTime;
    if (m_fOffset == -FLT_MAX)
    {
        m_fOffset = -t;
    }
    if (m_fStartTime == -FLT_MAX)
    {
        m_fStartTime = t;
        m_fEndTime += t;
    }
    float ease = 1.0f;
    float weightFactor = 1.0f;
    const float window = m_fEndTime - m_fStartTime;
    switch (m_eState)
    {
    case EasingIn:
        if (t < m_fEndTime)
        {
            ease = (t - m_fStartTime) / window;
        }
        else
        {
            m_eState = Running;
        }
        break;
    case EasingOut:
        if (t < m_fEndTime)
        {
            ease = (m_fEndTime - t) / window;
        }
        else
        {
            StopPlaying(0.0f, false);
            return;
        }
        break;
    case TakingOver:
        if (t < m_fEndTime)
        {
            // The factors of the two sides add up to 1: in a window from 10 to 12, time 10.5 gives
            // 0.25 here and 0.75 in HandingOver.
            weightFactor = (t - m_fStartTime) / window;
        }
        else
        {
            if (m_fDestFrame != -FLT_MAX)
            {
                // Lets the clip go on from the held frame: held at 1.2 when t = 20, the offset
                // becomes -18.8, so time 20.5 gives 1.7.
                m_fOffset = m_fDestFrame - t;
                m_fDestFrame = -FLT_MAX;
            }
            m_eState = Running;
        }
        break;
    case MorphStarting:
        if (m_pkPartner)
        {
            NiControllerSequence* partner = m_pkPartner;
            const float k = partner->MatchMorphKeyTime(this, t + m_fOffset);
            // Places the partner at the key time that matches this clip's: t plus the new offset
            // gives back the result of Unscale. The state change below makes this happen once.
            partner->m_fOffset = partner->Unscale(k - partner->m_fPhase) - t;
        }
        m_eState = HandingOver;
        [[fallthrough]];
    case HandingOver:
        if (t < m_fEndTime)
        {
            weightFactor = (m_fEndTime - t) / window;
        }
        else
        {
            StopPlaying(0.0f, true);
            return;
        }
        break;
    default:
        break;
    }
    m_fLastEase = ease;
    m_fLastWeightFactor = weightFactor;
    if (!updateBlends)
    {
        return;
    }
    float sequenceTime = 0.0f;
    if (m_fDestFrame != -FLT_MAX)
    {
        sequenceTime = m_fDestFrame;
    }
    else if (m_pkPartner)
    {
        NiControllerSequence* partner = m_pkPartner;
        if (partner->m_fLastTime != t + partner->m_fOffset)
        {
            // A partner not advanced to this time yet has its offset and state brought up first.
            // False keeps it from writing blend values and from recording a time, so its own turn
            // still does the full step.
            partner->AdvanceToTime(t, false);
        }
        sequenceTime = Unscale(MatchMorphKeyTime(partner, t + partner->m_fOffset) - m_fPhase);
    }
    else
    {
        sequenceTime = t + m_fOffset;
    }
    const float keyTime = SequenceToKeyTime(sequenceTime, true);
    SetBlendValues(m_fWeight * weightFactor, ease, keyTime);
}

void NiControllerSequence::BeginEaseAt(float time, float elapsed)
{
    if (m_fStartTime != -FLT_MAX)
    {
        return;
    }
    // While unplaced, the ease end holds the ease duration.
    const float duration = m_fEndTime;
    // With time 10, elapsed 0.25 and a duration of 0.5, an unset offset becomes -9.75 and the ease
    // runs from 10 to 10.5; with an offset already set, the ease is moved back instead, from 9.75
    // to 10.25.
    if (m_fOffset == -FLT_MAX)
    {
        m_fOffset = elapsed - time;
        m_fStartTime = time;
    }
    else
    {
        m_fStartTime = time - elapsed;
    }
    m_fEndTime = m_fStartTime + duration;
}
