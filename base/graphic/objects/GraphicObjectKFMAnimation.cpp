// The animation side of an actor graphic: the main sequence with its fallbacks, weighted extra
// sequences, the actor manager's event callbacks, phase sync between actors and the transform
// controller's per-bone factors. Sequences loaded on demand are tracked so that those which end
// can be discarded from the actor again (GraphicObjectKFMUpdate.cpp).
#include "base/Application/EventSystem.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/objects/GraphicObjectKFM.h"
#include "base/GameObject/AnimCodes.h"
#include "engine/animation/NiMultiTargetTransformController.h"

#include <algorithm>
#include <cstring>

namespace
{
using SequenceID = NiActorManager::SequenceID;

SequenceID AsSequenceID(std::int32_t id)
{
    return static_cast<SequenceID>(id);
}

// Chain transitions from the manager's current sequence and, failing that, from its target.
const NiKFMTool::Transition* FindChainTransition(const NiActorManager& manager, SequenceID destination)
{
    const NiKFMTool* tool = manager.GetKFMTool();
    if (!tool)
    {
        return nullptr;
    }
    // The current sequence is tried first, so its chain wins when both sources have one.
    // Transitions of other types are passed over, since only chains have intermediate sequences to
    // prepare.
    for (SequenceID source : {manager.GetCurrentID(), manager.GetTargetID()})
    {
        const NiKFMTool::Transition* transition = tool->GetTransition(source, destination);
        if (transition && transition->m_eType == NiKFMTool::TYPE_CHAIN)
        {
            return transition;
        }
    }
    return nullptr;
}
} // namespace

void GraphicObjectKFM::SequenceActivated(NiActorManager* manager, SequenceID id, float /*currentTime*/,
                                         float /*eventTime*/)
{
    if (!manager)
    {
        return;
    }
    // Each callback is used once and then replaced: RegisterCallbacks listens for the activation,
    // this swaps that for the deactivation, and SequenceDeactivated then marks the id finished.
    // Listening for the deactivation only from here on ties the finished mark to a run that really
    // started.
    manager->DropEventCallback(NiActorManager::ANIM_ACTIVATED, id);
    manager->AddEventCallback(NiActorManager::ANIM_DEACTIVATED, id);
}

void GraphicObjectKFM::SequenceDeactivated(NiActorManager* manager, SequenceID id, float /*currentTime*/,
                                           float /*eventTime*/)
{
    if (!manager)
    {
        return;
    }
    manager->DropEventCallback(NiActorManager::ANIM_DEACTIVATED, id);
    finishedSequences.insert(static_cast<std::int32_t>(id));
}

void GraphicObjectKFM::TextKeyReached(NiActorManager* /*manager*/, SequenceID /*id*/, const char* textKey,
                                      float /*currentTime*/, float /*eventTime*/)
{
    // The foot-down keys name scene objects of the actor; what the game does at such an event is
    // its own affair, the graphic only finds the object.
    if (root && textKey)
    {
        root->FindObjectByName(textKey);
    }
}

void GraphicObjectKFM::EndOfSequence(NiActorManager* manager, SequenceID id, float /*currentTime*/, float /*eventTime*/)
{
    NiControllerSequence* sequence = manager ? manager->GetSequence(id) : nullptr;
    // A looping sequence reaches its end on every cycle and must keep playing, so only the other
    // cycle types are stopped here.
    if (!sequence || sequence->GetCycleType() == NiTimeController::LOOP)
    {
        return;
    }
    if (!manager->StopExtraSequence(id, kExtraEaseTime))
    {
        sequence->StopPlaying(kExtraEaseTime, false);
    }
    playingExtras.erase(static_cast<std::int32_t>(id));
    finishedSequences.insert(static_cast<std::int32_t>(id));
    // SetExtraSequences adds this callback again whenever it starts the extra, so it is removed
    // with the run it belonged to.
    manager->DropEventCallback(NiActorManager::END_OF_SEQUENCE, id);
}

bool GraphicObjectKFM::FetchSequence(std::int32_t id)
{
    // Needs a non-null actorManager, which the callers check. A sequence already held is accepted
    // even if its id is never loaded on demand; the read happens only when all the cheaper tests
    // pass, and the final lookup confirms that it delivered this sequence.
    if (actorManager->GetSequence(AsSequenceID(id)))
    {
        return true;
    }
    return !m_allPreloaded && !IsNeverLoaded(id) && actorManager->ReadSequenceFiles(AsSequenceID(id), true, nullptr) &&
           actorManager->GetSequence(AsSequenceID(id)) != nullptr;
}

void GraphicObjectKFM::RegisterCallbacks(std::int32_t id, bool withChains)
{
    // The id is about to be used again, so it must not stay listed among the finished sequences
    // that can be discarded.
    finishedSequences.erase(id);
    if (!IsNeverLoaded(id))
    {
        actorManager->AddEventCallback(NiActorManager::ANIM_ACTIVATED, AsSequenceID(id));
    }
    if (!withChains)
    {
        return;
    }
    const NiKFMTool::Transition* chain = FindChainTransition(*actorManager, AsSequenceID(id));
    if (!chain)
    {
        return;
    }
    // Copied: loading an intermediate sequence must not pull the list from under the walk.
    const std::vector<NiKFMTool::ChainInfo> steps = chain->m_kChainInfo;
    for (const NiKFMTool::ChainInfo& step : steps)
    {
        const auto intermediate = static_cast<std::int32_t>(step.m_uiSequenceID);
        if (!actorManager->GetSequence(step.m_uiSequenceID) && !IsNeverLoaded(intermediate))
        {
            actorManager->ReadSequenceFiles(step.m_uiSequenceID, true, nullptr);
        }
        // Passing false stops the recursion after one level: the intermediates get their own
        // callbacks, but their chains are not followed.
        RegisterCallbacks(intermediate, false);
    }
}

void GraphicObjectKFM::RequestSequence(std::int32_t id, bool restart)
{
    if (!actorManager)
    {
        return;
    }
    // Setting currentSequence to 0 lets the same nonzero id be requested again; otherwise the
    // comparison with currentSequence below would reject it as already playing.
    if (restart)
    {
        currentSequence = 0;
        actorManager->Reset();
    }
    // The fallback table has cycles, so the walk is bounded, not followed to its end.
    std::int32_t wanted = id;
    bool found = FetchSequence(wanted);
    // At most four ids are tried: the requested one and three fallbacks, each looked up from the
    // one before it.
    for (int step = 0; !found && step < kMaxFallbacks; ++step)
    {
        wanted = AnimCodes::GetFallback(wanted);
        found = FetchSequence(wanted);
    }
    if (!found)
    {
        // Outside a crossfade this makes the comparison with the target below return, so an id
        // with no usable fallback leaves the animation as it is.
        wanted = static_cast<std::int32_t>(actorManager->GetTargetID());
    }

    const bool loadsOnDemand = !m_allPreloaded;
    if (actorManager->GetTransitionState() == NiActorManager::CROSSFADING)
    {
        // During a crossfade the request goes to the manager through RequestSequence. An id that
        // is already current or next is ignored, and the callbacks are registered only after the
        // manager has accepted, so a refusal leaves finishedSequences untouched.
        if (wanted == currentSequence || AsSequenceID(wanted) == actorManager->GetNextID() ||
            !actorManager->RequestSequence(AsSequenceID(wanted), true, lastTime != 0.0f))
        {
            return;
        }
        if (loadsOnDemand)
        {
            RegisterCallbacks(wanted, true);
        }
    }
    else
    {
        // In a transition state other than crossfading the request is dropped. currentSequence
        // keeps its value then, so the caller can ask again later.
        if (actorManager->GetTransitionState() != NiActorManager::NO_TRANSITION || wanted == currentSequence ||
            AsSequenceID(wanted) == actorManager->GetTargetID())
        {
            return;
        }
        // Registered before SetTargetSequence, so that the listening is already in place when the
        // sequence becomes active.
        if (loadsOnDemand)
        {
            RegisterCallbacks(wanted, true);
        }
        NiControllerSequence* sequence = actorManager->GetSequence(AsSequenceID(wanted));
        // The wanted sequence may still be running, for instance as an extra or while easing out.
        // It is stopped without any ease time so that it can start afresh as the target; the
        // manager's current sequence is left alone.
        if (sequence && sequence->GetState() != NiControllerSequence::Stopped &&
            sequence != actorManager->GetCurrentSequence())
        {
            sequence->StopPlaying(0.0f, false);
        }
        if (!actorManager->SetTargetSequence(AsSequenceID(wanted)))
        {
            return;
        }
    }
    // Reached only when the manager took the request, so after a refusal the same id is not
    // mistaken for the one playing.
    currentSequence = wanted;
}

void GraphicObjectKFM::StopExtra(std::int32_t id)
{
    // The bookkeeping at both ends happens even without a manager or sequence, so an id cannot
    // remain listed as playing.
    playingExtras.erase(id);
    if (NiControllerSequence* sequence = actorManager ? actorManager->GetSequence(AsSequenceID(id)) : nullptr)
    {
        // Through the manager, so it forgets the extra too; the sequence itself when the manager
        // no longer counts it as one.
        if (!actorManager->StopExtraSequence(AsSequenceID(id), kExtraEaseTime))
        {
            sequence->StopPlaying(kExtraEaseTime, false);
        }
    }
    finishedSequences.insert(id);
}

void GraphicObjectKFM::StopExtraSequences()
{
    // A copy is walked because StopExtra erases from playingExtras, which would invalidate the
    // iterator of a loop over the set itself.
    const std::set<std::int32_t> playing = playingExtras;
    for (std::int32_t id : playing)
    {
        StopExtra(id);
    }
}

void GraphicObjectKFM::SetExtraSequences(const std::vector<std::int32_t>& ids, const std::vector<float>& weights)
{
    // Tested before the manager, so an empty list clears playingExtras even when there is no
    // actor.
    if (ids.empty())
    {
        StopExtraSequences();
        return;
    }
    if (!actorManager)
    {
        return;
    }
    // First the extras that are no longer wanted stop, then the list is worked through. With 5 and
    // 7 playing, ids {7, 9} and weights {0.5}: 5 eases out, 7 gets weight 0.5 and 9 starts with
    // weight 1.
    const std::set<std::int32_t> playing = playingExtras;
    for (std::int32_t id : playing)
    {
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
        {
            StopExtra(id);
            actorManager->DropEventCallback(NiActorManager::END_OF_SEQUENCE, AsSequenceID(id));
        }
    }
    for (std::size_t index = 0; index < ids.size(); ++index)
    {
        const std::int32_t id = ids[index];
        const float weight = index < weights.size() ? weights[index] : 1.0f;
        // An extra already playing is not restarted, only reweighted. An id listed twice comes
        // through here the second time, so its last weight counts.
        if (playingExtras.count(id) != 0)
        {
            SetExtraSequenceWeight(id, weight);
            continue;
        }
        // Id 0 is not accepted as an extra, and ids that cannot be fetched are skipped without
        // affecting the rest of the list.
        if (id == 0 || !FetchSequence(id))
        {
            continue;
        }
        NiControllerSequence* sequence = actorManager->GetSequence(AsSequenceID(id));
        // A sequence that is still active, as the main one or while easing out, is not started as
        // an extra. It is not recorded either, so a later call with the same id tries again.
        if (sequence->GetState() != NiControllerSequence::Stopped ||
            !actorManager->StartExtraSequence(AsSequenceID(id), kExtraPriority, true, weight, kExtraEaseTime,
                                              NiActorManager::INVALID_SEQUENCE_ID))
        {
            continue;
        }
        playingExtras.insert(id);
        finishedSequences.erase(id);
        actorManager->AddEventCallback(NiActorManager::END_OF_SEQUENCE, AsSequenceID(id));
    }
}

bool GraphicObjectKFM::SetExtraSequenceWeight(std::int32_t id, float weight)
{
    NiControllerSequence* sequence =
        actorManager && playingExtras.count(id) != 0 ? actorManager->GetSequence(AsSequenceID(id)) : nullptr;
    if (!sequence)
    {
        return false;
    }
    // A negative weight becomes 0, which silences the extra without stopping it; it stays in
    // playingExtras and can be raised again.
    sequence->SetWeight(std::max(weight, 0.0f));
    return true;
}

bool GraphicObjectKFM::SyncSequenceTime(GraphicObjectKFM& other)
{
    if (!actorManager || !other.actorManager || currentSequence != other.currentSequence)
    {
        return false;
    }
    NiControllerSequence* own = actorManager->GetSequence(AsSequenceID(currentSequence));
    NiControllerSequence* theirs = other.actorManager->GetSequence(AsSequenceID(currentSequence));
    if (!own || !theirs)
    {
        return false;
    }
    // Only the other actor's sequence is changed. With this one's last time at 3 and the event
    // clock at 10, the offset becomes -7, so adding the clock time gives 3 again.
    theirs->SetTimeOffset(own->GetLastTime() - EVENTSYSTEM()->GetCurrentTime());
    return true;
}

void GraphicObjectKFM::SetTargetFactors(const std::vector<std::string>& names, const std::vector<float>& values)
{
    if (transformController)
    {
        // Every slot is written, so factors from an earlier call do not linger. The first match
        // wins for a name listed twice, and names beyond the end of the values are ignored.
        for (std::uint16_t slot = 0; slot < transformController->GetSlotCount(); ++slot)
        {
            const NiAVObject* target = transformController->GetSlotTarget(slot);
            const char* targetName = target ? target->GetName() : nullptr;
            float factor = 1.0f;
            for (std::size_t index = 0; targetName && index < names.size() && index < values.size(); ++index)
            {
                if (names[index] == targetName)
                {
                    factor = values[index];
                    break;
                }
            }
            transformController->SetSlotFactor(slot, factor);
        }
    }
    // Cleared even without a controller, so the request does not stay pending for an actor that
    // has none.
    targetFactorsPending = false;
}
