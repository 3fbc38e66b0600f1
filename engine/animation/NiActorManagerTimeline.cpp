// The actor's event registrations and the timeline of predicted events: when sequences become
// current, start to leave and reach their text keys, predicted from the running transition and
// the chain still ahead.
#include "engine/animation/NiActorManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Two missing keys count as equal, while a missing key never equals a present one.
bool SameKey(const char* a, const char* b)
{
    return (!a && !b) || (a && b && std::strcmp(a, b) == 0);
}

float Length(const NiControllerSequence& sequence)
{
    return sequence.GetEndKeyTime() - sequence.GetBeginKeyTime();
}

// Frequencies of 0 leave spans unscaled.
float Frequency(const NiControllerSequence& sequence)
{
    return sequence.GetFrequency() != 0.0f ? sequence.GetFrequency() : 1.0f;
}

// The key time of the text, or the fallback when the sequence has no such key.
float KeyTimeOr(const NiControllerSequence& sequence, const char* text, float fallback)
{
    const float time = sequence.TextKeyTime(text);
    return time == -FLT_MAX ? fallback : time;
}
} // namespace

// --- registrations ---

void NiActorManager::AddEventCallback(EventType type, SequenceID id, const char* textKey)
{
    // Dropping the equal registration first means that adding it twice does not report an event
    // twice. A null key matches whatever key an entry has, so adding with a null key also replaces
    // the first keyed entry of the same type and sequence.
    DropEventCallback(type, id, textKey);
    NiPointer<CallbackData> callback = new CallbackData(type, id, textKey);
    // Dropped registrations leave null slots, which are filled before the list grows. Slot order
    // can therefore differ from the order of registration, and it decides which of two predictions
    // for the same time comes first.
    const auto hole = std::find(m_kCallbacks.begin(), m_kCallbacks.end(), nullptr);
    if (hole != m_kCallbacks.end())
    {
        *hole = callback;
    }
    else
    {
        m_kCallbacks.push_back(callback);
    }
    m_bTimelineDirty = true;
}

// Clears at most one slot, the first that matches; a null textKey matches whatever key the entry
// has. The slot is nulled and not erased, so loops over the list must skip nulls.
void NiActorManager::DropEventCallback(EventType type, SequenceID id, const char* textKey)
{
    for (NiPointer<CallbackData>& callback : m_kCallbacks)
    {
        if (callback && callback->m_eEventType == type && callback->m_uiSequenceID == id &&
            (!textKey || SameKey(callback->GetTextKey(), textKey)))
        {
            callback = nullptr;
            m_bTimelineDirty = true;
            return;
        }
    }
}

// --- the timeline ---

void NiActorManager::RebuildTimeline()
{
    // Without a receiver, events already due are held for it (the newest MaxHeldEvents).
    std::size_t held = 0;
    // With a receiver, held stays 0 and the whole list is predicted anew, so a due event that has
    // not been fired yet is lost unless it is predicted again.
    if (!m_pkCallbackObject)
    {
        while (held < m_kTimeline.size() && m_kTimeline[held].m_fTime < m_fTime)
        {
            ++held;
        }
        // The list is sorted by time, so the surplus at the front is the oldest.
        if (held > MaxHeldEvents)
        {
            m_kTimeline.erase(m_kTimeline.begin(),
                              m_kTimeline.begin() + static_cast<std::ptrdiff_t>(held - MaxHeldEvents));
            held = MaxHeldEvents;
        }
    }
    m_kTimeline.resize(held);
    for (const NiPointer<CallbackData>& callback : m_kCallbacks)
    {
        if (!callback)
        {
            continue;
        }
        if (callback->m_uiSequenceID == ANY_SEQUENCE_ID)
        {
            for (const auto& entry : m_kSequences)
            {
                AddTimelineEvent(*callback, entry.first);
            }
        }
        else
        {
            AddTimelineEvent(*callback, callback->m_uiSequenceID);
        }
    }
    // Held events lie before m_fTime, so predictions at or after it sort behind them and index
    // held is the first of these. FLT_MAX means that nothing is ahead.
    m_fNextEventTime = m_kTimeline.size() > held ? m_kTimeline[held].m_fTime : FLT_MAX;
}

// Turns a registration into at most one event for this sequence, its next occurrence. Later ones,
// such as a text key in the next loop, need another rebuild, which FireDueEvents asks for after
// firing.
void NiActorManager::AddTimelineEvent(CallbackData& callback, SequenceID id)
{
    float time = -FLT_MAX;
    const char* key = nullptr;
    switch (callback.m_eEventType)
    {
    case ANIM_ACTIVATED:
        time = PredictActivationTime(id);
        break;
    case ANIM_DEACTIVATED:
        time = PredictDeactivationTime(id);
        break;
    case TEXT_KEY_EVENT:
        key = callback.GetTextKey();
        time = PredictTextKeyTime(id, key);
        break;
    case END_OF_SEQUENCE:
        key = "end";
        time = PredictTextKeyTime(id, key);
        break;
    default:
        return;
    }
    if (time == -FLT_MAX)
    {
        return;
    }
    // Before the first strictly later event: equal times keep the order of insertion.
    const auto at = std::upper_bound(m_kTimeline.begin(), m_kTimeline.end(), time,
                                     [](float value, const TimelineData& event) { return value < event.m_fTime; });
    // The event holds its own reference to the registration, which therefore lives on after
    // DropEventCallback clears the slot.
    m_kTimeline.insert(at, TimelineData{time, callback.m_eEventType, id, NiPointer<CallbackData>(&callback), key});
}

// Expects a receiver; FireDueEvents checks for one before each call. Passing the current and the
// predicted time lets the receiver see how late the event is.
void NiActorManager::FireEvent(const TimelineData& event)
{
    switch (event.m_eEventType)
    {
    case ANIM_ACTIVATED:
        m_pkCallbackObject->SequenceActivated(this, event.m_uiSequenceID, m_fTime, event.m_fTime);
        break;
    case ANIM_DEACTIVATED:
        m_pkCallbackObject->SequenceDeactivated(this, event.m_uiSequenceID, m_fTime, event.m_fTime);
        break;
    case TEXT_KEY_EVENT:
        m_pkCallbackObject->TextKeyReached(this, event.m_uiSequenceID, event.m_pcTextKey, m_fTime, event.m_fTime);
        break;
    case END_OF_SEQUENCE:
        m_pkCallbackObject->EndOfSequence(this, event.m_uiSequenceID, m_fTime, event.m_fTime);
        break;
    }
}

void NiActorManager::FireDueEvents()
{
    if (!m_pkCallbackObject)
    {
        return;
    }
    bool fired = false;
    // The comparison is strict: at time 2.0 an event for 1.5 fires, and one for 2.0 waits for a
    // later call. The receiver is tested on each pass because a callback may remove it.
    while (!m_kTimeline.empty() && m_kTimeline.front().m_fTime < m_fTime && m_pkCallbackObject)
    {
        // Taken off first: the receiver may call back into the manager.
        const TimelineData event = m_kTimeline.front();
        m_kTimeline.erase(m_kTimeline.begin());
        FireEvent(event);
        fired = true;
    }
    if (fired)
    {
        m_bTimelineDirty = true;
    }
}

// Bypasses the timeline, so the current time serves as the event time too. A registration for this
// exact id is told even if the sequence is not loaded; one for any sequence is told only if it is.
void NiActorManager::FireActivatedNow()
{
    if (!m_pkCallbackObject)
    {
        return;
    }
    const bool loaded = GetSequence(m_uiCurrentID) != nullptr;
    // Looping over a copy keeps the iteration valid when the receiver adds or drops registrations.
    // One dropped during the loop is still told, one added is not.
    const std::vector<NiPointer<CallbackData>> callbacks = m_kCallbacks;
    for (const NiPointer<CallbackData>& callback : callbacks)
    {
        if (callback && callback->m_eEventType == ANIM_ACTIVATED && m_pkCallbackObject &&
            (callback->m_uiSequenceID == m_uiCurrentID || (callback->m_uiSequenceID == ANY_SEQUENCE_ID && loaded)))
        {
            m_pkCallbackObject->SequenceActivated(this, m_uiCurrentID, m_fTime, m_fTime);
        }
    }
}

// Follows the rules of FireActivatedNow, so m_uiCurrentID must still name the sequence being left.
void NiActorManager::FireDeactivatedNow()
{
    if (!m_pkCallbackObject)
    {
        return;
    }
    const bool loaded = GetSequence(m_uiCurrentID) != nullptr;
    const std::vector<NiPointer<CallbackData>> callbacks = m_kCallbacks;
    for (const NiPointer<CallbackData>& callback : callbacks)
    {
        if (callback && callback->m_eEventType == ANIM_DEACTIVATED && m_pkCallbackObject &&
            (callback->m_uiSequenceID == m_uiCurrentID || (callback->m_uiSequenceID == ANY_SEQUENCE_ID && loaded)))
        {
            m_pkCallbackObject->SequenceDeactivated(this, m_uiCurrentID, m_fTime, m_fTime);
        }
    }
}

// --- predictions ---

float NiActorManager::StayFrames(NiControllerSequence& sequence, float duration, float startFrame) const
{
    // A duration of -1 means playing to the end: with length 2 and start frame 0.5 the stay is
    // 1.5. Otherwise time becomes frames: duration 1.5 at frequency 2 and phase 0 gives 3.
    return duration == -1.0f ? Length(sequence) - startFrame : duration * sequence.GetFrequency() + sequence.GetPhase();
}

// Walks the running transition and then the chain, noting for each sequence the frame it starts
// on, the time it takes over and, if another follows, the time it starts to leave. Step 0 is the
// running transition's destination. The list stays empty without a running transition and ends
// early at the first step that cannot be predicted; its last step is not marked as left.
void NiActorManager::StepChain(std::vector<ChainStep>& steps)
{
    steps.clear();
    if (m_uiNextID == INVALID_SEQUENCE_ID || !m_pkCurrentSequence || !m_pkNextSequence)
    {
        return;
    }
    const NiKFMTool::Transition* running = m_spKFMTool->GetTransition(m_uiCurrentID, m_uiNextID);
    if (!running)
    {
        return;
    }
    // Start and leave frame are the same in this call, and only the destination's start frame is
    // used from the result, since m_fTransEndTime already gives the takeover.
    const float s = m_fSourceTimeAtStart == -FLT_MAX ? 0.0f : m_fSourceTimeAtStart;
    CompletionInfo info;
    if (!PredictTransition(*m_pkCurrentSequence, *m_pkNextSequence, *running, s, s, info))
    {
        return;
    }
    ChainStep first{m_uiNextID, info.m_fDestStartFrame, m_fTransEndTime, 0.0f, -FLT_MAX, false};
    steps.push_back(first);

    // While a chain runs its list begins with the running transition's destination.
    const bool chain = m_bChainActive && !m_kChainIDs.empty() && m_kChainIDs.front() == m_uiNextID;
    if (!chain)
    {
        return;
    }
    float leaveTime = m_fTransStartTime;
    float ledIn = running->m_fDuration;
    steps.back().m_fLeaveFrame = steps.back().m_fStartFrame +
                                 StayFrames(*m_pkNextSequence, m_kChainDurations.front(), steps.back().m_fStartFrame);
    for (std::size_t i = 1; i < m_kChainIDs.size(); ++i)
    {
        const SequenceID from = steps.back().m_uiID;
        const SequenceID to = m_kChainIDs[i];
        NiControllerSequence* source = GetSequence(from);
        NiControllerSequence* destination = GetSequence(to);
        const NiKFMTool::Transition* step = m_spKFMTool->GetTransition(from, to);
        if (!source || !destination || !step ||
            !PredictTransition(*source, *destination, *step, steps.back().m_fStartFrame, steps.back().m_fLeaveFrame,
                               info))
        {
            return;
        }
        // Adds the lead-in and the frames played since the previous departure. If a transition
        // starts at 10 and lasts 0.5, and its destination plays from frame 0 to 2, that
        // destination leaves at 12.5. With a next transition of 0.3, frequency 1 and phase 0, the
        // takeover is 10.5 + 2.3 = 12.8, which is 0.3 after the departure.
        leaveTime += (info.m_fSourceFrame - steps.back().m_fStartFrame) + ledIn;
        steps.back().m_fLeaveTime = leaveTime;
        steps.back().m_bLeft = true;
        ChainStep next{to,   info.m_fDestStartFrame, steps.back().m_fTakeOver + info.m_fCompletion, 0.0f, -FLT_MAX,
                       false};
        next.m_fLeaveFrame = next.m_fStartFrame + StayFrames(*destination, m_kChainDurations[i], next.m_fStartFrame);
        steps.push_back(next);
        ledIn = step->m_fDuration;
    }
}

// The current sequence is already active, so it has no prediction. If the chain visits an id more
// than once, the first visit counts; step 0 is skipped because m_uiNextID is answered before the
// walk.
float NiActorManager::PredictActivationTime(SequenceID id)
{
    if (IsExtra(id) || id == m_uiCurrentID)
    {
        return -FLT_MAX;
    }
    if (id == m_uiNextID)
    {
        return m_fTransEndTime;
    }
    std::vector<ChainStep> steps;
    StepChain(steps);
    for (std::size_t i = 1; i < steps.size(); ++i)
    {
        if (steps[i].m_uiID == id)
        {
            return steps[i].m_fTakeOver;
        }
    }
    return -FLT_MAX;
}

float NiActorManager::PredictDeactivationTime(SequenceID id)
{
    if (IsExtra(id))
    {
        return -FLT_MAX;
    }
    if (id == m_uiCurrentID)
    {
        // Leaving begins with the transition and is predicted only while that moment is not past:
        // for a start at 4, time 3 gives 4 and time 5 gives none.
        return m_uiNextID != INVALID_SEQUENCE_ID && m_fTime <= m_fTransStartTime ? m_fTransStartTime : -FLT_MAX;
    }
    std::vector<ChainStep> steps;
    StepChain(steps);
    for (const ChainStep& step : steps)
    {
        if (step.m_uiID == id && step.m_bLeft)
        {
            return step.m_fLeaveTime;
        }
    }
    return -FLT_MAX;
}

float NiActorManager::PredictTextKeyTime(SequenceID id, const char* textKey)
{
    const float t = m_fTime;
    if (IsExtra(id))
    {
        NiControllerSequence* sequence = GetSequence(id);
        const float k = sequence ? sequence->TimeOfTextKey(textKey, t) : -FLT_MAX;
        return k != -FLT_MAX && k >= t ? k : -FLT_MAX;
    }
    if (id == m_uiCurrentID)
    {
        if (!m_pkCurrentSequence)
        {
            return -FLT_MAX;
        }
        const float k = m_pkCurrentSequence->TimeOfTextKey(textKey, t);
        if (k == -FLT_MAX || k < t)
        {
            return -FLT_MAX;
        }
        // A key that falls exactly on the current time counts only if it sits at the sequence's
        // begin.
        if (k == t && m_pkCurrentSequence->TextKeyTime(textKey) != m_pkCurrentSequence->GetBeginKeyTime())
        {
            return -FLT_MAX;
        }
        if (m_uiNextID == INVALID_SEQUENCE_ID)
        {
            return k;
        }
        // Once a transition is set, keys after its start are not predicted for the sequence being
        // left.
        return k <= m_fTransStartTime ? k : -FLT_MAX;
    }
    std::vector<ChainStep> steps;
    StepChain(steps);
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        if (steps[i].m_uiID != id)
        {
            continue;
        }
        NiControllerSequence& sequence = *GetSequence(id);
        const float key = sequence.TextKeyTime(textKey);
        const bool later = i + 1 < steps.size();
        // Only the first visit to the id is considered. If another step follows, a key beyond the
        // leave frame is treated as not reached.
        if (key == -FLT_MAX || (later && key > steps[i].m_fLeaveFrame))
        {
            return -FLT_MAX;
        }
        float d = key - steps[i].m_fStartFrame;
        // A key behind the start frame is met after a wrap. With length 2, start frame 1.5 and key
        // 0.5, d goes from -1 to 1; at frequency 2, phase 0 and takeover 10 the key comes at 10.5.
        if (d < 0.0f)
        {
            d += Length(sequence);
        }
        return (d - sequence.GetPhase()) / Frequency(sequence) + steps[i].m_fTakeOver;
    }
    return -FLT_MAX;
}

// Picks the pair whose start key lies the shortest way ahead of frame; on a tie the earlier pair
// wins. keyFrame is written only when a pair is found, so the caller sets a default. The returned
// pointer refers into the transition's own list.
const NiKFMTool::TextKeyPair* NiActorManager::FindNextTextKeyPair(NiControllerSequence& source,
                                                                  const NiKFMTool::Transition& transition, float frame,
                                                                  float& keyFrame) const
{
    if (transition.m_eType != NiKFMTool::TYPE_BLEND || transition.m_kTextKeyPairs.empty() ||
        !transition.m_kTextKeyPairs.front().GetStartKey())
    {
        return nullptr;
    }
    const float length = Length(source);
    float reduced = frame;
    if (reduced > source.GetEndKeyTime())
    {
        if (source.GetCycleType() == NiTimeController::CLAMP || length <= 0.0f)
        {
            return nullptr;
        }
        // Folds a frame past the end back by whole lengths: for keys from 0 to 2, frame 5 gives
        // ceil(3 / 2) = 2 loops and 5 - 4 = 1.
        reduced -= std::ceil((reduced - source.GetEndKeyTime()) / length) * length;
    }
    const NiKFMTool::TextKeyPair* best = nullptr;
    float bestDistance = FLT_MAX;
    for (const NiKFMTool::TextKeyPair& pair : transition.m_kTextKeyPairs)
    {
        const float key = source.TextKeyTime(pair.GetStartKey());
        if (key == -FLT_MAX)
        {
            continue;
        }
        float distance = key - reduced;
        // A key already passed is met in the next loop. From reduced frame 1 a key at 0.5 is 1.5
        // away, so for frame 5 keyFrame becomes 6.5 and is not folded back.
        if (distance < 0.0f)
        {
            distance += length;
        }
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = &pair;
        }
    }
    if (best)
    {
        keyFrame = frame + bestDistance;
    }
    return best;
}

// m_fCompletion runs from the source's start frame to the end of the transition: the frames
// played, less the phase, over the frequency, plus the duration. From frame 0 to 2 at frequency 2,
// phase 0 and duration 0.3 it is 1.3. False means a transition type that has no prediction.
bool NiActorManager::PredictTransition(NiControllerSequence& source, NiControllerSequence& destination,
                                       const NiKFMTool::Transition& transition, float startFrame, float leaveFrame,
                                       CompletionInfo& info)
{
    info = CompletionInfo();
    const float s = startFrame;
    const float u = leaveFrame;
    const float duration = transition.m_fDuration;
    const float sourceFrequency = Frequency(source);
    const float destinationLength = Length(destination);
    switch (transition.m_eType)
    {
    case NiKFMTool::TYPE_BLEND:
    {
        const bool usable = !transition.m_kTextKeyPairs.empty() && transition.m_kTextKeyPairs.front().GetStartKey();
        if (!usable)
        {
            const NiKFMTool::TextKeyPair* pair =
                transition.m_kTextKeyPairs.empty() ? nullptr : &transition.m_kTextKeyPairs.front();
            const char* target = pair && pair->GetTargetKey() ? pair->GetTargetKey() : "start";
            info.m_fDestStartFrame = KeyTimeOr(destination, target, destination.GetBeginKeyTime());
            info.m_fCompletion = ((u - s) - source.GetPhase()) / sourceFrequency + duration;
            info.m_fSourceFrame = u;
            info.m_pkPair = pair;
            return true;
        }
        float k = source.GetEndKeyTime();
        const NiKFMTool::TextKeyPair* pair = FindNextTextKeyPair(source, transition, u, k);
        if (!pair)
        {
            info.m_fSourceFrame = source.GetEndKeyTime();
            info.m_fDestStartFrame = destination.GetBeginKeyTime();
        }
        else
        {
            // The source frame is the key's own time inside the sequence, while m_fCompletion uses
            // k, which includes the loops played before the key.
            info.m_fSourceFrame = KeyTimeOr(source, pair->GetStartKey(), source.GetEndKeyTime());
            const char* target = pair->GetTargetKey() ? pair->GetTargetKey() : "start";
            info.m_fDestStartFrame = KeyTimeOr(destination, target, destination.GetBeginKeyTime());
        }
        info.m_pkPair = pair;
        info.m_fCompletion = ((k - s) - source.GetPhase()) / sourceFrequency + duration;
        return true;
    }
    case NiKFMTool::TYPE_MORPH:
    {
        info.m_fSourceFrame = u;
        info.m_fCompletion = ((u - s) - source.GetPhase()) / sourceFrequency + duration;
        const float m = destination.MatchMorphKeyTime(&source, (u - source.GetPhase()) / sourceFrequency);
        const float advance =
            duration == -1.0f ? destinationLength - s : duration * destination.GetFrequency() + destination.GetPhase();
        const float room = destination.GetEndKeyTime() - m;
        if (advance <= room || destinationLength <= 0.0f)
        {
            info.m_fDestStartFrame = m + advance;
        }
        else
        {
            // Wraps by whole lengths. For keys from 0 to 2, m = 1.5 and advance = 1, room is 0.5
            // and the result is 2 - (0.5 + 2 - 1) = 0.5.
            info.m_fDestStartFrame =
                destinationLength - ((destinationLength - m) +
                                     std::ceil((advance - room) / destinationLength) * destinationLength - advance);
        }
        return true;
    }
    case NiKFMTool::TYPE_CROSSFADE:
    {
        info.m_fSourceFrame = u;
        info.m_fCompletion = duration + ((u - s) - source.GetPhase()) / sourceFrequency;
        // The destination plays during the fade, so it is this far in at takeover. Length 2 and
        // advance 2.5 give 2 when clamped and 2 - (4 - 2.5) = 0.5 when looping.
        const float advance = duration * destination.GetFrequency() + destination.GetPhase();
        if (advance <= destinationLength || destinationLength <= 0.0f)
        {
            info.m_fDestStartFrame = advance;
        }
        else if (destination.GetCycleType() == NiTimeController::CLAMP)
        {
            info.m_fDestStartFrame = destinationLength;
        }
        else
        {
            info.m_fDestStartFrame =
                destinationLength - (std::ceil(advance / destinationLength) * destinationLength - advance);
        }
        return true;
    }
    case NiKFMTool::TYPE_CHAIN:
        return true;
    default:
        return false;
    }
}
