/*
 * Keeps an animation set in memory: sequences by id, the transitions stored under their source
 * sequence, and sequence groups. Editing calls report a result code, and a sequence or group must
 * be added before transitions or members can be put in it. Transitions are either owned by their
 * sequence or are one of two default records shared by the whole tool, so each place that drops
 * one asks IsShared first. Chain transitions may run through other chains, and their expansion is
 * bounded by MaxChainIds. File queries join relative names to the base path in one shared buffer.
 */
#include "engine/animation/NiKFMTool.h"

#include "engine/animation/AnimationLog.h"

#include <cstring>

namespace
{
// Keeps null apart from an empty string: null becomes no value, "" becomes a present but empty
// text.
std::optional<std::string> CopyText(const char* text)
{
    return text ? std::optional<std::string>(text) : std::nullopt;
}

// The two types differ on purpose: m_eType is how the transition behaves and is what the editing
// and chain code tests, while m_eStoredType remembers which default it stands for.
NiKFMTool::Transition MakeDefault(NiKFMTool::TransitionType kind, NiKFMTool::TransitionType stored)
{
    NiKFMTool::Transition transition;
    transition.m_eType = kind;
    transition.m_fDuration = 0.25f;
    transition.m_eStoredType = stored;
    return transition;
}
} // namespace

NiKFMTool::Sequence::~Sequence()
{
    for (auto& [destination, transition] : m_kTransitions)
    {
        // Shared records are members of the tool, not heap objects, so deleting one here would
        // corrupt memory. The test reads the record itself, which must therefore still be alive.
        if (!transition->IsShared())
        {
            delete transition;
        }
    }
}

// Takes ownership of an unshared transition. An earlier one for the same destination is deleted,
// so pointers to it from GetTransition become invalid.
void NiKFMTool::Sequence::SetTransition(std::uint32_t destination, Transition* transition)
{
    auto found = m_kTransitions.find(destination);
    if (found != m_kTransitions.end())
    {
        if (!found->second->IsShared())
        {
            delete found->second;
        }
        found->second = transition;
        return;
    }
    m_kTransitions.emplace(destination, transition);
}

NiKFMTool::NiKFMTool(const char* basePath)
    : m_kBasePath(CopyText(basePath)), m_kDefaultSync(MakeDefault(TYPE_MORPH, TYPE_DEFAULT_SYNC)),
      m_kDefaultNonSync(MakeDefault(TYPE_CROSSFADE, TYPE_DEFAULT_NONSYNC))
{
}

NiKFMTool::~NiKFMTool()
{
    // The sequences may point at the shared records: they go first.
    m_kSequences.clear();
}

void NiKFMTool::SetBasePath(const char* path)
{
    m_kBasePath = CopyText(path);
}

void NiKFMTool::SetModelPath(const char* path)
{
    m_kModelPath = CopyText(path);
}

void NiKFMTool::SetModelRoot(const char* name)
{
    m_kModelRoot = CopyText(name);
}

// --- editing ---

NiKFMTool::KFM_RC NiKFMTool::AddSequence(std::uint32_t sequenceId, const char* name, const char* filename,
                                         std::int32_t animIndex)
{
    auto sequence = std::make_unique<Sequence>();
    sequence->m_uiSequenceID = sequenceId;
    sequence->m_kName = CopyText(name);
    sequence->m_kFilename = CopyText(filename);
    sequence->m_iAnimIndex = animIndex;
    // An id already in use gets the new sequence; the old one is destroyed together with the
    // transitions it owns, while transitions of other sequences that lead to this id stay.
    m_kSequences[sequenceId] = std::move(sequence);
    return KFM_SUCCESS;
}

// Only the source must exist; the destination id is stored unchecked, so sequences can be linked
// before their destinations are added. For the two default types the duration argument is ignored
// and the shared record's 0.25 applies.
NiKFMTool::KFM_RC NiKFMTool::SetTransition(std::uint32_t sourceId, std::uint32_t destinationId, TransitionType type,
                                           float duration)
{
    Sequence* source = GetSequence(sourceId);
    if (!source)
    {
        return KFM_ERR_SEQUENCE;
    }
    if (type == TYPE_DEFAULT_SYNC)
    {
        // The stored pointer refers to a member of this tool, so it holds only while the tool
        // stays alive at the same address.
        source->SetTransition(destinationId, &m_kDefaultSync);
        return KFM_SUCCESS;
    }
    if (type == TYPE_DEFAULT_NONSYNC)
    {
        source->SetTransition(destinationId, &m_kDefaultNonSync);
        return KFM_SUCCESS;
    }
    auto* transition = new Transition;
    transition->m_eType = type;
    transition->m_fDuration = duration;
    source->SetTransition(destinationId, transition);
    return KFM_SUCCESS;
}

NiKFMTool::KFM_RC NiKFMTool::AddChainEntry(std::uint32_t sourceId, std::uint32_t destinationId,
                                           std::uint32_t intermediateId, float duration)
{
    if (!GetSequence(sourceId))
    {
        return KFM_ERR_SEQUENCE;
    }
    Transition* transition = GetTransition(sourceId, destinationId);
    if (!transition)
    {
        return KFM_ERR_TRANSITION;
    }
    // Besides refusing other kinds, this keeps entries out of the shared defaults, which are made
    // as morph and crossfade and would otherwise change for every sequence using them.
    if (transition->m_eType != TYPE_CHAIN)
    {
        return KFM_ERR_TRANSITION_TYPE;
    }
    // The entry goes in before the test because the expansion looks transitions up in the stored
    // data, and a chain that leads back into itself shows only once the entry is there. On refusal
    // it is taken out again, leaving the chain as it was.
    transition->m_kChainInfo.push_back({intermediateId, duration});
    if (!IsChainShortEnough(sourceId, destinationId, *transition))
    {
        transition->m_kChainInfo.pop_back();
        return KFM_ERR_INFINITE_CHAIN;
    }
    return KFM_SUCCESS;
}

NiKFMTool::KFM_RC NiKFMTool::AddTextKeyPair(std::uint32_t sourceId, std::uint32_t destinationId, const char* startKey,
                                            const char* targetKey)
{
    if (!GetSequence(sourceId))
    {
        return KFM_ERR_SEQUENCE;
    }
    Transition* transition = GetTransition(sourceId, destinationId);
    if (!transition)
    {
        return KFM_ERR_TRANSITION;
    }
    if (transition->m_eType != TYPE_BLEND)
    {
        return KFM_ERR_TRANSITION_TYPE;
    }
    // One missing key is accepted and stored as no value; only a pair with neither is refused.
    if (!startKey && !targetKey)
    {
        return KFM_ERR_NULL_TEXT_KEYS;
    }
    transition->m_kTextKeyPairs.push_back({CopyText(startKey), CopyText(targetKey)});
    return KFM_SUCCESS;
}

NiKFMTool::KFM_RC NiKFMTool::AddSequenceGroup(std::uint32_t groupId, const char* name)
{
    auto group = std::make_unique<SequenceGroup>();
    group->m_uiGroupID = groupId;
    group->m_kName = CopyText(name);
    m_kSequenceGroups[groupId] = std::move(group);
    return KFM_SUCCESS;
}

NiKFMTool::KFM_RC NiKFMTool::AddGroupMember(std::uint32_t groupId, std::uint32_t sequenceId, std::int32_t priority,
                                            float weight, float easeInTime, float easeOutTime,
                                            std::int32_t synchronizeId)
{
    SequenceGroup* group = GetSequenceGroup(groupId);
    if (!group)
    {
        return KFM_ERR_SEQUENCE_GROUP;
    }
    // Neither the sequence id nor a repeated member is checked: adding the same sequence twice
    // gives two entries.
    group->m_kSequenceInfo.push_back({sequenceId, priority, weight, easeInTime, easeOutTime, synchronizeId});
    return KFM_SUCCESS;
}

// --- queries ---

NiKFMTool::Sequence* NiKFMTool::GetSequence(std::uint32_t sequenceId) const
{
    const auto found = m_kSequences.find(sequenceId);
    return found == m_kSequences.end() ? nullptr : found->second.get();
}

NiKFMTool::SequenceGroup* NiKFMTool::GetSequenceGroup(std::uint32_t groupId) const
{
    const auto found = m_kSequenceGroups.find(groupId);
    return found == m_kSequenceGroups.end() ? nullptr : found->second.get();
}

// The result stays owned by the sequence or the tool, so callers must not delete it. It may be a
// shared default, where a change would reach every transition using that record.
NiKFMTool::Transition* NiKFMTool::GetTransition(std::uint32_t sourceId, std::uint32_t destinationId) const
{
    const Sequence* source = GetSequence(sourceId);
    if (!source)
    {
        return nullptr;
    }
    const auto found = source->m_kTransitions.find(destinationId);
    return found == source->m_kTransitions.end() ? nullptr : found->second;
}

NiKFMTool::KFM_RC NiKFMTool::HasTransition(std::uint32_t sourceId, std::uint32_t destinationId, bool& exists) const
{
    // Cleared first so that it is defined on the error path too. An unknown source is an error,
    // whereas a known source without this transition is a success with exists false.
    exists = false;
    if (!GetSequence(sourceId))
    {
        return KFM_ERR_SEQUENCE;
    }
    exists = GetTransition(sourceId, destinationId) != nullptr;
    return KFM_SUCCESS;
}

std::vector<std::uint32_t> NiKFMTool::GetSequenceIds() const
{
    std::vector<std::uint32_t> ids;
    ids.reserve(m_kSequences.size());
    for (const auto& entry : m_kSequences)
    {
        ids.push_back(entry.first);
    }
    return ids;
}

// --- paths ---

bool NiKFMTool::IsAbsolutePath(const char* path)
{
    // A colon anywhere counts as a drive, and two leading backslashes as a network path. The
    // second character is read only when the first is a backslash, so an empty string is handled.
    return path && (std::strchr(path, ':') || (path[0] == '\\' && path[1] == '\\'));
}

// An absolute path comes back as the caller's own pointer, a relative one as a pointer into
// m_kPathBuffer, which the next resolved path overwrites. Null means no path, or a relative path
// without a base.
const char* NiKFMTool::ResolveFile(const char* path)
{
    if (!path)
    {
        return nullptr;
    }
    if (IsAbsolutePath(path))
    {
        return path;
    }
    return m_kBasePath ? ResolvePath(path, m_kBasePath->c_str()) : nullptr;
}

const char* NiKFMTool::GetModelFilePath()
{
    return ResolveFile(GetModelPath());
}

const char* NiKFMTool::GetSequenceFilePath(std::uint32_t sequenceId)
{
    const Sequence* sequence = GetSequence(sequenceId);
    return sequence ? ResolveFile(sequence->GetFilename()) : nullptr;
}

const char* NiKFMTool::ResolvePath(const char* relativePath, const char* basePath)
{
    std::string base = basePath ? basePath : "";
    const char* rest = relativePath ? relativePath : "";
    // Each leading "..\" takes one folder off the base. With base "C:\a\b\" and "..\x.nif", the
    // trailing backslash is dropped, the text after the last remaining one is erased, and "C:\a\"
    // gives "C:\a\x.nif".
    while (std::strncmp(rest, "..\\", 3) == 0)
    {
        rest += 3;
        // A base of three characters or fewer keeps its backslash, so "C:\" stays the root however
        // many "..\" follow.
        if (base.size() > 3 && base.back() == '\\')
        {
            base.pop_back();
        }
        const std::size_t slash = base.rfind('\\');
        if (slash != std::string::npos)
        {
            base.erase(slash + 1);
        }
    }
    // The parts are joined without adding a separator, so a base that no "..\" has trimmed must
    // itself end in a backslash.
    m_kPathBuffer = base + rest;
    return m_kPathBuffer.c_str();
}

// --- chains ---

void NiKFMTool::ExpandChain(std::uint32_t sourceId, std::uint32_t destinationId, const Transition& transition,
                            std::vector<std::uint32_t>& ids) const
{
    // The size test is what ends the recursion on cycles. If the chain from 1 to 2 has 2 as its
    // entry, the lookup from 1 to 2 finds the same chain again; each level adds an id before
    // descending, so the list soon passes MaxChainIds.
    if (transition.m_eType != TYPE_CHAIN || transition.m_kChainInfo.empty() || ids.size() > MaxChainIds)
    {
        return;
    }
    ids.push_back(sourceId);
    std::uint32_t running = sourceId;
    for (const ChainInfo& entry : transition.m_kChainInfo)
    {
        // Each entry is reached from the one before it, the first from the source. A nested chain
        // adds its own two ends: 1 to 2 through 3, where 1 to 3 is a chain through 4, expands to
        // 1, 1, 4, 3, 2.
        const Transition* nested = GetTransition(running, entry.m_uiSequenceID);
        if (nested && nested->m_eType == TYPE_CHAIN)
        {
            ExpandChain(running, entry.m_uiSequenceID, *nested, ids);
        }
        else
        {
            ids.push_back(entry.m_uiSequenceID);
        }
        running = entry.m_uiSequenceID;
    }
    ids.push_back(destinationId);
}

bool NiKFMTool::IsChainShortEnough(std::uint32_t sourceId, std::uint32_t destinationId,
                                   const Transition& transition) const
{
    std::vector<std::uint32_t> ids;
    ExpandChain(sourceId, destinationId, transition, ids);
    return ids.size() <= MaxChainIds;
}

void NiKFMTool::ResolveChainEnds()
{
    for (auto& [sourceId, sequence] : m_kSequences)
    {
        for (auto& [destinationId, transition] : sequence->m_kTransitions)
        {
            if (transition->m_eType != TYPE_CHAIN)
            {
                continue;
            }
            std::vector<ChainInfo>& chain = transition->m_kChainInfo;
            for (std::size_t i = 0; i < chain.size(); ++i)
            {
                if (chain[i].m_fDuration != -1.0f)
                {
                    continue;
                }
                // The entry is left toward the next entry, or toward the chain's destination if it
                // is the last. In a chain from 1 to 2 through 3 and 4, entry 3 looks at the
                // transition 3 to 4 and entry 4 at 4 to 2.
                const std::uint32_t next = i + 1 < chain.size() ? chain[i + 1].m_uiSequenceID : destinationId;
                const Transition* leave = GetTransition(chain[i].m_uiSequenceID, next);
                // Only a blend with exactly one key pair whose start key is "end", in that exact
                // case, turns the duration into 0; otherwise the entry keeps its -1.
                if (leave && leave->m_eType == TYPE_BLEND && leave->m_kTextKeyPairs.size() == 1)
                {
                    const char* start = leave->m_kTextKeyPairs[0].GetStartKey();
                    if (start && std::strcmp(start, "end") == 0)
                    {
                        chain[i].m_fDuration = 0.0f;
                    }
                }
            }
        }
    }
}

void NiKFMTool::RefuseLongChains()
{
    for (auto& [sourceId, sequence] : m_kSequences)
    {
        for (auto it = sequence->m_kTransitions.begin(); it != sequence->m_kTransitions.end();)
        {
            Transition* transition = it->second;
            // Chains are tested against what is still stored, so removing one can shorten a later
            // chain that ran through it: the missing transition then counts as a single id.
            if (transition->m_eType == TYPE_CHAIN && !IsChainShortEnough(sourceId, it->first, *transition))
            {
                LogAnimationProblem("KFM file: a chain transition expands to more than 1000 steps and is refused");
                if (!transition->IsShared())
                {
                    delete transition;
                }
                // The record is deleted before its map entry goes, and erase supplies the next
                // iterator, since the old one is no longer valid.
                it = sequence->m_kTransitions.erase(it);
                continue;
            }
            ++it;
        }
    }
}
