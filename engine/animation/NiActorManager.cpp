/*
 * Builds an actor from a KFM description and moves it between animation sequences as time
 * advances. Creation loads the model, puts a controller manager on the actor's root and adopts
 * sequences into a map keyed by id, whose references keep the raw current and next pointers valid.
 * SetTargetSequence only records a wish; UpdateAtTime compares it with the current sequence and
 * starts, waits for or finishes one transition at a time, and an active chain overrides the target
 * until it ends. Changed targets, transitions and loaded sequences mark the timeline dirty, which
 * a later step of UpdateAtTime turns into a rebuild.
 */
#include "engine/animation/NiActorManager.h"

#include "engine/animation/AnimationLog.h"
#include "engine/animation/NiBoneLODController.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiAVObject.h"
#include "engine/main/scene/NiNode.h"

#include <algorithm>
#include <memory>

namespace
{
// A null path leaves the quoted part out; with one, reason "no root:" and path "a.nif" give:
// actor: no root: "a.nif".
void LogActorProblem(const std::string& reason, const char* path)
{
    LogAnimationProblem(("actor: " + reason + (path ? std::string(" \"") + path + "\"" : std::string())).c_str());
}

// The first controller of the kind on the object or, depth first, below it.
NiTimeController* FindControllerBelow(NiAVObject* object, const ClassTypeRecord* type)
{
    // Empty child slots of a node arrive here as null through the recursion, so the loop below
    // needs no check of its own.
    if (!object)
    {
        return nullptr;
    }
    if (NiTimeController* found = object->FindControllerOfType(type))
    {
        return found;
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
    {
        for (std::uint32_t i = 0; i < node->GetArrayCount(); ++i)
        {
            if (NiTimeController* found = FindControllerBelow(node->GetAt(i), type))
            {
                return found;
            }
        }
    }
    return nullptr;
}

bool IsStopped(const NiControllerSequence* sequence)
{
    return sequence->GetState() == NiControllerSequence::Stopped;
}

// Stops with no ease-out and leaves null or already stopped sequences alone, so callers can use it
// before a restart without asking for the state first.
void StopAtOnce(NiControllerSequence* sequence)
{
    if (sequence && !IsStopped(sequence))
    {
        sequence->StopPlaying(0.0f, false);
    }
}
} // namespace

NiActorManager::NiActorManager(NiKFMTool* tool) : m_spKFMTool(tool)
{
    Reset();
    m_kCallbacks.reserve(3);
}

// Defined here because the header only forward-declares NiAVObject and NiBoneLODController, and
// releasing the smart pointers to them needs the complete types.
NiActorManager::~NiActorManager() = default;

// --- creation and loading ---

NiActorManagerPtr NiActorManager::CreateFromKFMFile(NiBinaryStream& file, const char* path, bool cumulative,
                                                    bool loadAllSequences, NiStream* stream)
{
    NiKFMToolPtr tool = new NiKFMTool;
    const NiKFMTool::KFM_RC code = tool->ReadFile(file, path);
    if (code != NiKFMTool::KFM_SUCCESS)
    {
        LogActorProblem("the KFM file cannot be read (code " + std::to_string(code) + "):", path);
        return nullptr;
    }
    return CreateForTool(tool, path, cumulative, loadAllSequences, stream);
}

NiActorManagerPtr NiActorManager::CreateForTool(NiKFMTool* tool, const char* path, bool cumulative,
                                                bool loadAllSequences, NiStream* stream)
{
    if (!tool)
    {
        return nullptr;
    }
    // Holds the tool for the whole call, even when a failed Initialize drops the manager that also
    // refers to it.
    NiKFMToolPtr keepTool(tool);
    // Drive and folder of the KFM file.
    const std::string file = path ? path : "";
    // Both slash kinds count, and the last one stays in the folder: "actors/wolf/wolf.kfm" gives
    // "actors/wolf/". A bare file name or a null path gives an empty base path.
    const std::size_t slash = file.find_last_of("\\/");
    tool->SetBasePath(slash == std::string::npos ? "" : file.substr(0, slash + 1).c_str());

    NiActorManagerPtr manager = new NiActorManager(tool);
    // Lives to the end of the function, so one temporary stream serves both the model and the
    // sequences.
    std::unique_ptr<NiStream> temporary;
    if (!stream)
    {
        temporary = std::make_unique<NiStream>();
        stream = temporary.get();
    }
    if (!manager->Initialize(cumulative, *stream))
    {
        return nullptr;
    }
    if (loadAllSequences)
    {
        // The result is not looked at: a sequence that fails to load is logged and the actor is
        // still returned without it.
        manager->LoadAllSequences(stream);
    }
    return manager;
}

// Fills the scene members only after the last check has passed, so a failure leaves m_spNIFRoot
// and m_spManager as they were. The tool's base path has to be set before this runs, since the
// model's file path is resolved here.
bool NiActorManager::Initialize(bool cumulative, NiStream& stream)
{
    Reset();
    if (!m_spKFMTool->GetModelPath() || !m_spKFMTool->GetModelRoot())
    {
        LogActorProblem("the KFM description names no model file or no model root", nullptr);
        return false;
    }
    const char* modelPath = m_spKFMTool->GetModelFilePath();
    if (!modelPath)
    {
        LogActorProblem("the model path cannot be resolved:", m_spKFMTool->GetModelPath());
        return false;
    }
    const std::string model = modelPath;
    if (!stream.LoadFile(model.c_str()))
    {
        LogActorProblem("the model file does not load (" + stream.GetLastErrorMessage() + "):", model.c_str());
        return false;
    }
    auto* root = stream.GetObjectCount() > 0 ? NiDynamicCast<NiAVObject>(stream.GetObjectAt(0)) : nullptr;
    if (!root)
    {
        LogActorProblem("the model file does not begin with a scene object:", model.c_str());
        return false;
    }
    // Until m_spNIFRoot is set at the end, this reference holds the loaded scene independently of
    // the stream.
    NiPointer<NiAVObject> keepRoot(root);
    NiAVObject* actorRoot = root->FindObjectByName(m_spKFMTool->GetModelRoot());
    if (!actorRoot)
    {
        LogActorProblem("the model has no object named as the model root:", m_spKFMTool->GetModelRoot());
        return false;
    }

    // Looked up before the new manager is built on the same root; a search made afterwards could
    // find the new manager instead of the one the model brought.
    NiControllerManagerPtr previous =
        static_cast<NiControllerManager*>(actorRoot->FindControllerOfType(&NiControllerManager::ms_kTypeRecord));
    NiControllerManagerPtr manager = new NiControllerManager(actorRoot, cumulative);
    if (previous)
    {
        // The sequences the model brought move to the new manager; the old one leaves the root.
        std::vector<NiControllerSequencePtr> moving;
        // Collected first, with references: dropping sequences while walking the old manager's
        // array would change it underfoot, and a dropped sequence could lose its last owner before
        // the new manager adopts it.
        for (std::uint32_t i = 0; i < previous->GetArraySize(); ++i)
        {
            if (NiControllerSequence* sequence = previous->GetSequenceAt(i))
            {
                moving.emplace_back(sequence);
            }
        }
        for (const NiControllerSequencePtr& sequence : moving)
        {
            StopAtOnce(sequence);
            previous->DropSequence(sequence);
            manager->AdoptSequence(sequence, nullptr, true);
        }
        actorRoot->RemoveController(previous);
    }
    m_spNIFRoot = root;
    m_spManager = manager;
    // The search covers the whole loaded scene, not just the actor root, and leaves null when the
    // model has no such controller.
    m_spBoneLOD = static_cast<NiBoneLODController*>(FindControllerBelow(root, &NiBoneLODController::ms_kTypeRecord));
    return true;
}

// The id must be known to the KFM tool, as the description is used unchecked; LoadAllSequences
// takes its ids from the tool and ReadSequenceFiles checks first. Both also skip ids already in
// the map, so no entry is replaced here.
bool NiActorManager::AdoptFromStream(SequenceID id, NiStream& stream)
{
    const NiKFMTool::Sequence* description = m_spKFMTool->GetSequence(id);
    const auto index = static_cast<std::uint32_t>(description->m_iAnimIndex);
    NiControllerSequence* sequence = m_spManager->AdoptSequenceFromStream(stream, index, nullptr);
    if (!sequence)
    {
        LogActorProblem("sequence " + std::to_string(id) + " is not in its file, or does not join the actor:",
                        stream.GetFilePath().c_str());
        return false;
    }
    m_kSequences[id] = sequence;
    m_bTimelineDirty = true;
    return true;
}

// Goes on after a failure and answers false at the end if any id could not be loaded. Ids loaded
// earlier are skipped and do not count as failures.
bool NiActorManager::LoadAllSequences(NiStream* stream)
{
    if (!stream || !m_spManager)
    {
        return false;
    }
    std::optional<std::string> previousPath;
    bool previousLoaded = false;
    bool all = true;
    for (const SequenceID id : m_spKFMTool->GetSequenceIds())
    {
        if (m_kSequences.count(id))
        {
            continue;
        }
        const char* path = m_spKFMTool->GetSequenceFilePath(id);
        if (!path)
        {
            LogActorProblem("sequence " + std::to_string(id) + " names no file", nullptr);
            all = false;
            continue;
        }
        // Neighbouring ids that share a file use one load: ids 1 and 2 in a.kf and 3 in b.kf make
        // two loads, not three. Only the last path is remembered, so a file that comes up again
        // after another is read again.
        if (!previousPath || *previousPath != path)
        {
            previousPath = path;
            previousLoaded = stream->LoadFile(path);
            if (!previousLoaded)
            {
                LogActorProblem("the sequence file does not load (" + stream->GetLastErrorMessage() + "):", path);
            }
        }
        // A file that failed once is not read again for the ids that share it.
        if (!previousLoaded || !AdoptFromStream(id, *stream))
        {
            all = false;
        }
    }
    return all;
}

// With loadFile false the caller's stream must already hold the sequence, which is why having
// neither a stream nor loadFile is refused. An id that is already loaded answers true without
// touching the stream.
bool NiActorManager::ReadSequenceFiles(SequenceID id, bool loadFile, NiStream* stream)
{
    if (!m_spManager || (!stream && !loadFile))
    {
        return false;
    }
    if (!m_spKFMTool->GetSequence(id))
    {
        return false;
    }
    if (m_kSequences.count(id))
    {
        return true;
    }
    std::unique_ptr<NiStream> temporary;
    if (!stream)
    {
        temporary = std::make_unique<NiStream>();
        stream = temporary.get();
    }
    if (loadFile)
    {
        const char* path = m_spKFMTool->GetSequenceFilePath(id);
        if (!path)
        {
            LogActorProblem("sequence " + std::to_string(id) + " names no file", nullptr);
            return false;
        }
        const std::string file = path;
        if (!stream->LoadFile(file.c_str()))
        {
            LogActorProblem("the sequence file does not load (" + stream->GetLastErrorMessage() + "):", file.c_str());
            return false;
        }
    }
    return AdoptFromStream(id, *stream);
}

bool NiActorManager::DiscardSequence(SequenceID id)
{
    const auto found = m_kSequences.find(id);
    if (found == m_kSequences.end())
    {
        return false;
    }
    // The current and next pointers are raw and rely on the map's reference, so a sequence in use
    // resets the whole actor before its entry goes. This also stops every other sequence and
    // clears the target.
    if (id == m_uiCurrentID || id == m_uiNextID || id == m_uiTargetID || IsExtra(id))
    {
        Reset();
    }
    // Takes its own reference before the erase, because the sequence is still needed for the stop
    // and the drop.
    NiControllerSequencePtr sequence = found->second;
    m_kSequences.erase(found);
    StopAtOnce(sequence);
    m_spManager->DropSequence(sequence);
    m_bTimelineDirty = true;
    return true;
}

// The clone shares the KFM tool and the callback receiver but gets its own scene and controllers.
// It starts with no target, no current sequence and no transition, whatever this actor is doing.
NiActorManagerPtr NiActorManager::CloneActor()
{
    if (!m_spNIFRoot)
    {
        return nullptr;
    }
    CloneContext context;
    context.m_iNameCopyMode = 1;
    NiPointer<NiAVObject> root = static_cast<NiAVObject*>(m_spNIFRoot->Clone(context));
    NiActorManagerPtr clone = new NiActorManager(m_spKFMTool);
    clone->m_spNIFRoot = root;
    clone->m_spManager =
        static_cast<NiControllerManager*>(FindControllerBelow(root, &NiControllerManager::ms_kTypeRecord));
    clone->m_spBoneLOD =
        static_cast<NiBoneLODController*>(FindControllerBelow(root, &NiBoneLODController::ms_kTypeRecord));
    clone->m_pkCallbackObject = m_pkCallbackObject;
    if (clone->m_spManager)
    {
        for (const auto& [id, sequence] : m_kSequences)
        {
            // Ids are carried over by sequence name, as the copied sequences are different
            // objects. One whose name the cloned manager does not know is left out of the clone's
            // map.
            if (NiControllerSequence* copy = clone->m_spManager->GetSequenceByName(sequence->GetName()))
            {
                clone->m_kSequences[id] = copy;
            }
        }
    }
    // The vector is copied but its entries are pointers, so both actors refer to the same
    // registration objects; changing one in place shows in both.
    clone->m_kCallbacks = m_kCallbacks;
    clone->m_bTimelineDirty = true;
    return clone;
}

// --- playing ---

NiControllerSequence* NiActorManager::GetSequence(SequenceID id) const
{
    const auto found = m_kSequences.find(id);
    return found == m_kSequences.end() ? nullptr : found->second.Get();
}

std::vector<NiActorManager::SequenceID> NiActorManager::GetLoadedIDs() const
{
    std::vector<SequenceID> ids;
    ids.reserve(m_kSequences.size());
    for (const auto& entry : m_kSequences)
    {
        ids.push_back(entry.first);
    }
    return ids;
}

NiAVObject* NiActorManager::GetActorRoot() const
{
    return m_spManager ? NiDynamicCast<NiAVObject>(m_spManager->GetTarget()) : nullptr;
}

bool NiActorManager::IsExtra(SequenceID id) const
{
    return std::find(m_kExtraIDs.begin(), m_kExtraIDs.end(), id) != m_kExtraIDs.end();
}

// Starts nothing itself; the next UpdateAtTime that is free of a transition and a chain acts on
// the target. INVALID_SEQUENCE_ID is accepted and makes that update stop the current sequence,
// while an id that is not loaded is refused and the old target stays.
bool NiActorManager::SetTargetSequence(SequenceID id)
{
    if (id == m_uiTargetID)
    {
        return true;
    }
    if (id != INVALID_SEQUENCE_ID && !GetSequence(id))
    {
        return false;
    }
    m_uiTargetID = id;
    m_bTimelineDirty = true;
    return true;
}

bool NiActorManager::StartExtraSequence(SequenceID id, int priority, bool startOver, float weight, float easeInTime,
                                        SequenceID synchronizeTo)
{
    NiControllerSequence* sequence = GetSequence(id);
    if (!sequence)
    {
        return false;
    }
    // A requested synchronisation partner that is not loaded fails the call before anything
    // starts, rather than playing unsynchronised.
    NiControllerSequence* sync = nullptr;
    if (synchronizeTo != INVALID_SEQUENCE_ID)
    {
        sync = GetSequence(synchronizeTo);
        if (!sync)
        {
            return false;
        }
    }
    if (!sequence->StartPlaying(priority, startOver, weight, easeInTime, sync, false))
    {
        return false;
    }
    m_kExtraIDs.push_back(id);
    m_bTimelineDirty = true;
    return true;
}

bool NiActorManager::StopExtraSequence(SequenceID id, float easeOutTime)
{
    NiControllerSequence* sequence = GetSequence(id);
    // A sequence in the middle of easing in or out is refused and keeps its place among the
    // extras.
    if (!sequence || sequence->GetState() == NiControllerSequence::EasingIn ||
        sequence->GetState() == NiControllerSequence::EasingOut)
    {
        return false;
    }
    if (!sequence->StopPlaying(easeOutTime, false))
    {
        return false;
    }
    // The last id fills the gap, so removal needs no shifting but the order of the extras is not
    // kept.
    const auto found = std::find(m_kExtraIDs.begin(), m_kExtraIDs.end(), id);
    if (found != m_kExtraIDs.end())
    {
        *found = m_kExtraIDs.back();
        m_kExtraIDs.pop_back();
    }
    m_bTimelineDirty = true;
    return true;
}

// Stops every sequence of the manager, extras included, and returns the state machine to "nothing
// playing". Loaded sequences and callback registrations stay. The null check matters because the
// constructor calls this before there is a manager.
void NiActorManager::Reset()
{
    if (m_spManager)
    {
        for (std::uint32_t i = 0; i < m_spManager->GetArraySize(); ++i)
        {
            StopAtOnce(m_spManager->GetSequenceAt(i));
        }
    }
    m_uiTargetID = INVALID_SEQUENCE_ID;
    m_uiCurrentID = INVALID_SEQUENCE_ID;
    m_pkCurrentSequence = nullptr;
    m_uiNextID = INVALID_SEQUENCE_ID;
    m_pkNextSequence = nullptr;
    m_eTransitionState = NO_TRANSITION;
    m_bBlendPending = false;
    // The extreme values mean "not set": a start of FLT_MAX lies after any update and an end of
    // -FLT_MAX before any, and -FLT_MAX in m_fChainStepTime tells UpdateAtTime that no waiting
    // time has been worked out.
    m_fTransStartTime = FLT_MAX;
    m_fTransEndTime = -FLT_MAX;
    m_fSourceTimeAtStart = -FLT_MAX;
    m_pcTargetKey = nullptr;
    m_bChainActive = false;
    m_fChainStepTime = -FLT_MAX;
    m_kChainIDs.clear();
    m_kChainDurations.clear();
    m_kExtraIDs.clear();
    m_fTime = -FLT_MAX;
    m_fNextEventTime = FLT_MAX;
    m_bTimelineDirty = false;
}

void NiActorManager::EndChain()
{
    m_bChainActive = false;
    m_fChainStepTime = -FLT_MAX;
    m_kChainIDs.clear();
    m_kChainDurations.clear();
}

// Redirects a running cross-fade instead of letting it finish. Refused during a chain, in any
// other transition state, for the sequence already being faded to and for ids that are not loaded.
// Turning back starts the reverse fade at once; any other id settles the fade first and then
// becomes the target.
bool NiActorManager::RequestSequence(SequenceID id, bool keepProgress, bool synchronize)
{
    if (m_bChainActive || m_eTransitionState != CROSSFADING || id == INVALID_SEQUENCE_ID || id == m_uiNextID ||
        !GetSequence(id) || !m_pkCurrentSequence || !m_pkNextSequence)
    {
        return false;
    }
    const float t = m_fTime;
    const float span = m_fTransEndTime - m_fTransStartTime;
    // The part of the fade already done: a window from 2.0 to 2.4 at time 2.1 gives 0.25. A window
    // of no length counts as finished, which also avoids dividing by zero.
    const float progress = span <= 0.0f ? 1.0f : std::min(1.0f, (t - m_fTransStartTime) / span);

    if (id == m_uiCurrentID)
    {
        // Turning back to the sequence the cross-fade leaves. Only the synchronised turn-back
        // moves the transition's window; the others keep the cross-fade's start and end.
        const NiKFMTool::Transition* back = m_spKFMTool->GetTransition(m_uiNextID, id);
        if (!back)
        {
            return false;
        }
        const float duration = back->m_fDuration;
        StopAtOnce(m_pkCurrentSequence);
        StopAtOnce(m_pkNextSequence);
        // The sequence that was fading in resumes at the weight it had reached, or at full weight
        // without keepProgress, and after the swap below it is the one that leaves.
        m_pkNextSequence->StartPlaying(0, false, keepProgress ? progress : 1.0f, 0.0f, nullptr, false);
        // Id and pointer are swapped together, since the rest of the class takes them as naming
        // the same sequence.
        std::swap(m_uiCurrentID, m_uiNextID);
        std::swap(m_pkCurrentSequence, m_pkNextSequence);
        m_uiTargetID = id;
        if (!keepProgress)
        {
            m_pkCurrentSequence->StopPlaying(duration, false);
            m_pkNextSequence->StartPlaying(0, true, 1.0f, duration, nullptr, false);
        }
        else if (synchronize)
        {
            // Places the reverse fade as if it had begun earlier. With progress 0.25 and a
            // duration of 0.4, elapsed is 0.3: the window runs from t - 0.3 to t + 0.1, and the
            // leaving sequence fades out over the same remaining 0.1.
            m_pkCurrentSequence->StopPlaying(duration * progress, false);
            const float elapsed = (1.0f - progress) * duration;
            m_pkNextSequence->StartPlaying(0, false, 1.0f, duration, nullptr, false);
            m_pkNextSequence->BeginEaseAt(t, elapsed);
            m_fTransStartTime = t - elapsed;
            m_fTransEndTime = m_fTransStartTime + duration;
        }
        else
        {
            // Both sides take only the share of the duration that has to be undone: at progress
            // 0.25 of 0.4, each fade lasts 0.1.
            m_pkCurrentSequence->StopPlaying(duration * progress, false);
            m_pkNextSequence->StartPlaying(0, true, 1.0f, duration * progress, nullptr, false);
        }
        m_bTimelineDirty = true;
        return true;
    }

    // Another sequence: the cross-fade settles first.
    NiControllerSequence* source = m_pkCurrentSequence;
    NiControllerSequence* destination = m_pkNextSequence;
    if (!keepProgress)
    {
        StopAtOnce(source);
        StopAtOnce(destination);
        destination->StartPlaying(0, false, 1.0f, 0.0f, nullptr, false);
        m_uiCurrentID = m_uiNextID;
        m_pkCurrentSequence = destination;
    }
    else if (progress >= 0.5f)
    {
        // At least halfway, so the destination wins and becomes current at the weight it had
        // reached.
        StopAtOnce(destination);
        destination->StartPlaying(0, false, progress, 0.0f, nullptr, false);
        m_uiCurrentID = m_uiNextID;
        m_pkCurrentSequence = destination;
    }
    else
    {
        // Less than halfway, so the source stays current. At progress 0.3 it resumes at weight
        // 0.7, while the destination resumes at 0.3 and fades out over what was left of the
        // window.
        StopAtOnce(destination);
        destination->StartPlaying(0, false, progress, 0.0f, nullptr, false);
        destination->StopPlaying(m_fTransEndTime - t, false);
        StopAtOnce(source);
        source->StartPlaying(0, false, 1.0f - progress, 0.0f, nullptr, false);
    }
    m_eTransitionState = NO_TRANSITION;
    m_uiNextID = INVALID_SEQUENCE_ID;
    m_pkNextSequence = nullptr;
    m_uiTargetID = INVALID_SEQUENCE_ID;
    m_bTimelineDirty = true;
    NiControllerSequence* requested = GetSequence(id);
    if (requested != m_pkCurrentSequence)
    {
        StopAtOnce(requested);
    }
    // Only the target is set here; the next update starts the described transition from whichever
    // sequence was kept.
    return SetTargetSequence(id);
}

// Needs a current sequence, which UpdateAtTime ensures by handling the "none playing" case before
// it calls. On success the next id and pointer are set and the current ones stay until the window
// has passed.
bool NiActorManager::StartTransition(SequenceID desired)
{
    const float t = m_fTime;
    const NiKFMTool::Transition* transition = m_spKFMTool->GetTransition(m_uiCurrentID, desired);
    NiControllerSequence* next = GetSequence(desired);
    if (!transition || !next)
    {
        // A chain step that cannot be taken ends the chain; the target is tried directly later.
        if (m_bChainActive)
        {
            EndChain();
        }
        return false;
    }
    if (transition->m_eType == NiKFMTool::TYPE_CHAIN)
    {
        // Unrolls the chain into two parallel lists. A transition from A to D through B and C
        // gives B, C, D; the step to B starts now, and B stays at the front until UpdateAtTime
        // finds that it has arrived.
        m_kChainIDs.clear();
        m_kChainDurations.clear();
        for (const NiKFMTool::ChainInfo& entry : transition->m_kChainInfo)
        {
            m_kChainIDs.push_back(entry.m_uiSequenceID);
            m_kChainDurations.push_back(entry.m_fDuration);
        }
        // The final destination closes the list. Its -1 is a filler for UpdateAtTime, which ends
        // the chain on arrival there instead of waiting.
        m_kChainIDs.push_back(desired);
        m_kChainDurations.push_back(-1.0f);
        desired = m_kChainIDs.front();
        next = GetSequence(desired);
        transition = m_spKFMTool->GetTransition(m_uiCurrentID, desired);
        m_bChainActive = true;
        m_fChainStepTime = -FLT_MAX;
        // The first step must be a direct transition; one that is itself a chain is refused.
        if (!next || !transition || transition->m_eType == NiKFMTool::TYPE_CHAIN)
        {
            EndChain();
            return false;
        }
    }
    NiKFMTool::TransitionType kind = transition->m_eType;
    // A morph needs "morph:" keys on both sides; without them the actor cross-fades instead.
    if (kind == NiKFMTool::TYPE_MORPH && !m_pkCurrentSequence->HasMatchingMorphKeys(next))
    {
        kind = NiKFMTool::TYPE_CROSSFADE;
    }
    // A destination still leaving an earlier transition starts afresh.
    StopAtOnce(next);

    m_pcTargetKey = nullptr;
    m_fTransStartTime = t;
    if (kind == NiKFMTool::TYPE_BLEND && !transition->m_kTextKeyPairs.empty())
    {
        // The source is brought to t before its text keys are looked up, as the key times are
        // asked for relative to t.
        m_pkCurrentSequence->AdvanceToTime(t, false);
        m_fTransStartTime = FLT_MAX;
        for (const NiKFMTool::TextKeyPair& pair : transition->m_kTextKeyPairs)
        {
            // A pair without a start key may begin anywhere, so it blends now and ends the search.
            if (!pair.GetStartKey())
            {
                m_fTransStartTime = t;
                m_pcTargetKey = pair.GetTargetKey();
                break;
            }
            const float k = m_pkCurrentSequence->TimeOfTextKey(pair.GetStartKey(), t);
            // Keeps the earliest start key that is not yet past, where -FLT_MAX means the key
            // gives no time. At t = 3.0, keys at 3.7 and 3.2 choose 3.2 together with that pair's
            // target key.
            if (k != -FLT_MAX && k >= t && k < m_fTransStartTime)
            {
                m_fTransStartTime = k;
                m_pcTargetKey = pair.GetTargetKey();
            }
        }
        if (m_fTransStartTime == FLT_MAX)
        {
            // No start key ever comes: blend at once into the destination's "start".
            m_fTransStartTime = t;
            m_pcTargetKey = "start";
        }
    }
    m_fTransEndTime = m_fTransStartTime + transition->m_fDuration;
    m_pkCurrentSequence->AdvanceToTime(t, false);
    const float lastTime = m_pkCurrentSequence->GetLastTime();
    switch (kind)
    {
    case NiKFMTool::TYPE_BLEND:
        m_fSourceTimeAtStart = lastTime;
        // The exact comparison is meant: the start is either a copy of t or the time of a later
        // key, so equality means the blend begins now.
        if (m_fTransStartTime == t)
        {
            m_spManager->FadeToHeldTextKey(m_pkCurrentSequence, next, transition->m_fDuration, m_pcTargetKey, 0, 1.0f,
                                           1.0f, nullptr);
        }
        else
        {
            // The blend itself waits for UpdateAtTime to reach the start key. The source's time at
            // that moment is worked out ahead by converting the wait into key time.
            m_bBlendPending = true;
            m_fSourceTimeAtStart += m_pkCurrentSequence->SequenceToKeyTime(m_fTransStartTime - t, false);
        }
        m_eTransitionState = BLENDING;
        break;
    case NiKFMTool::TYPE_MORPH:
        m_fSourceTimeAtStart = lastTime;
        m_spManager->MorphInto(m_pkCurrentSequence, next, transition->m_fDuration, 0, 1.0f, 1.0f);
        m_eTransitionState = MORPHING;
        break;
    // Also takes morphs that were turned into cross-fades above.
    default:
        m_fSourceTimeAtStart = lastTime;
        m_spManager->HandOver(m_pkCurrentSequence, next, transition->m_fDuration, 0, true, 1.0f, nullptr);
        m_eTransitionState = CROSSFADING;
        break;
    }
    m_uiNextID = desired;
    m_pkNextSequence = next;
    m_bTimelineDirty = true;
    return true;
}

// Events due by now fire first, from the timeline as it stood before this update changes anything.
// A running transition then takes the whole update, so a new target or chain step is looked at
// only in a later one.
void NiActorManager::UpdateAtTime(float time)
{
    const float t = time;
    m_fTime = t;
    FireDueEvents();

    if (m_eTransitionState != NO_TRANSITION)
    {
        if (m_bBlendPending && m_fTransStartTime <= t)
        {
            if (m_eTransitionState == BLENDING)
            {
                const float length = m_fTransEndTime - m_fTransStartTime;
                m_pkCurrentSequence->FadeToHeldTextKey(m_pkNextSequence, length, m_pcTargetKey, 0, 1.0f, 1.0f, nullptr);
                // The window moves to when the blend really began: planned for 5.00 to 5.30 but
                // reached at 5.02, it becomes 5.02 to 5.32 and keeps its length.
                m_fTransStartTime = t;
                m_fTransEndTime = t + length;
            }
            m_bBlendPending = false;
        }
        // Strictly past the end, so even a transition of no length lasts until a later update.
        if (m_fTransEndTime < t)
        {
            m_eTransitionState = NO_TRANSITION;
            m_uiCurrentID = m_uiNextID;
            m_pkCurrentSequence = m_pkNextSequence;
            m_uiNextID = INVALID_SEQUENCE_ID;
            m_pkNextSequence = nullptr;
            m_bTimelineDirty = true;
        }
        return;
    }

    // The earliest predicted event has passed, so the predictions are made anew from the present
    // state.
    if (m_fNextEventTime < t)
    {
        m_bTimelineDirty = false;
        RebuildTimeline();
    }

    SequenceID desired = m_uiTargetID;
    if (m_bChainActive)
    {
        // No waiting time yet means the front of the list has just been reached. It is taken off,
        // and its duration decides how long the actor stays before the next step.
        if (m_fChainStepTime == -FLT_MAX)
        {
            if (m_kChainIDs.empty())
            {
                EndChain();
                return;
            }
            const SequenceID arrived = m_kChainIDs.front();
            const float duration = m_kChainDurations.front();
            m_kChainIDs.erase(m_kChainIDs.begin());
            m_kChainDurations.erase(m_kChainDurations.begin());
            if (!m_kChainIDs.empty())
            {
                float stay = duration;
                // A duration of -1 means "until the end key", less the lead. With the key at 12.0
                // and t at 10.0 the stay is 1.9667; without an end key the chain moves on as soon
                // as it can.
                if (duration == -1.0f)
                {
                    const float end = m_pkCurrentSequence ? m_pkCurrentSequence->TimeOfTextKey("end", t) : -FLT_MAX;
                    stay = end == -FLT_MAX ? 0.0f : end - t - ChainEndLead;
                }
                m_fChainStepTime = t + std::max(stay, 0.0f);
                return;
            }
            // The last sequence has been reached. Using it as desired for this update leaves a
            // target set during the chain to the next one.
            EndChain();
            desired = arrived;
        }
        else
        {
            if (t <= m_fChainStepTime)
            {
                return;
            }
            // The id stays at the front while the actor moves to it, and clearing the time makes
            // the update after that transition treat it as arrived.
            desired = m_kChainIDs.front();
            m_fChainStepTime = -FLT_MAX;
        }
    }

    if (desired == m_uiCurrentID)
    {
        if (m_bTimelineDirty)
        {
            m_bTimelineDirty = false;
            RebuildTimeline();
        }
        return;
    }
    if (desired == INVALID_SEQUENCE_ID)
    {
        // The event goes out while m_uiCurrentID still names the sequence that is ending.
        FireDeactivatedNow();
        m_uiCurrentID = INVALID_SEQUENCE_ID;
        StopAtOnce(m_pkCurrentSequence);
        m_pkCurrentSequence = nullptr;
        m_bTimelineDirty = true;
        return;
    }
    // With nothing playing there is no transition to look up, so the sequence starts at once at
    // full weight.
    if (m_uiCurrentID == INVALID_SEQUENCE_ID)
    {
        NiControllerSequence* sequence = GetSequence(desired);
        if (!sequence)
        {
            return;
        }
        StopAtOnce(sequence);
        sequence->StartPlaying(0, true, 1.0f, 0.0f, nullptr, false);
        m_uiCurrentID = desired;
        m_pkCurrentSequence = sequence;
        FireActivatedNow();
        // The manager is brought to t before the timeline is rebuilt, so that the predictions
        // start from a sequence already running; events due right at the start then fire in this
        // same update.
        m_spManager->UpdateAtTime(t);
        m_bTimelineDirty = false;
        RebuildTimeline();
        FireDueEvents();
        return;
    }
    StartTransition(desired);
    // Runs whether or not the transition started, because an earlier change may have left the
    // timeline dirty.
    if (m_bTimelineDirty)
    {
        m_bTimelineDirty = false;
        RebuildTimeline();
    }
}
