/*
 * Plays a set of sequences on one scene object and keeps them findable by slot and by name. A
 * sequence comes in through AdoptSequence or through the links of a scene file, and both ways end
 * in Enter, which records the owner, the slot and the name. The name map stores slot numbers, so
 * the array must keep its holes and not be compacted. UpdateAtTime then advances the sequences.
 * Loading runs in the order ReadFromStream, ResolveLinks, AfterLinkFixup: counting links, entering
 * sequences, then binding them to the target.
 */
#include "engine/animation/NiControllerManager.h"

#include "engine/animation/AnimationLog.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiAVObject.h"

#include <string>

NI_IMPLEMENT_TYPE_RECORD(NiControllerManager, NiTimeController)

namespace
{
// Files from this version link the object palette.
constexpr std::uint32_t PaletteLinkVersion = NiStream::Version(10, 1, 0, 104);
} // namespace

NiObject* NiControllerManager::CreateObject()
{
    return new NiControllerManager;
}

NiControllerManager::NiControllerManager(NiAVObject* target, bool cumulative) : m_bCumulative(cumulative)
{
    // The qualified call is needed because this class overrides BindTarget to do nothing; a plain
    // call would leave the manager without a target.
    NiTimeController::BindTarget(target);
    m_spPalette = new NiDefaultAVObjectPalette(target);
}

NiControllerManager::~NiControllerManager()
{
    for (std::uint32_t i = 0; i < m_kSequences.GetSize(); ++i)
    {
        if (NiControllerSequence* sequence = m_kSequences.GetAt(i))
        {
            // A sequence can outlive the manager if someone else holds it, so its owner pointer is
            // cleared. One that has another owner by now is left alone.
            if (sequence->GetOwner() == this)
            {
                sequence->SetOwner(nullptr);
            }
        }
    }
    m_kSequences.RemoveAll();
    m_kNameMap.RemoveAll();
}

const char* NiControllerManager::TargetName() const
{
    return GetTarget() ? GetTarget()->GetName() : nullptr;
}

bool NiControllerManager::Enter(NiControllerSequence* sequence)
{
    if (!sequence->GetName())
    {
        LogAnimationProblem("a sequence without a name cannot join a controller manager");
        return false;
    }
    sequence->SetOwner(this);
    if (!sequence->GetAccumRootName())
    {
        sequence->AssignAccumRootName(TargetName());
    }
    // Filling the first hole leaves the other sequences in their slots, which the name map relies
    // on. With slots A, hole, C a new sequence goes into slot 1.
    const std::int32_t index = m_kSequences.PutInFirstHole(NiControllerSequencePtr(sequence));
    m_kNameMap.SetAt(sequence->GetName(), static_cast<std::uint32_t>(index));
    return true;
}

bool NiControllerManager::AdoptSequence(NiControllerSequence* sequence, const char* name, bool attach)
{
    if (!sequence || sequence->GetOwner())
    {
        return false;
    }
    if (!name && !sequence->GetName())
    {
        LogAnimationProblem("a sequence without a name cannot join a controller manager");
        return false;
    }
    // Holds a reference through the steps below. If adoption fails and nobody else holds the
    // sequence, it is destroyed when this pointer goes out of scope.
    NiControllerSequencePtr keep(sequence);
    // Set before BindToScene, since a sequence finds its targets through its manager's palette; a
    // failed binding takes the owner back.
    sequence->SetOwner(this);
    if (!sequence->GetAccumRootName())
    {
        sequence->AssignAccumRootName(TargetName());
    }
    if (attach && !sequence->BindToScene(NiDynamicCast<NiAVObject>(GetTarget())))
    {
        sequence->SetOwner(nullptr);
        return false;
    }
    // The new name is assigned after binding, so a failed binding does not rename the sequence,
    // and before Enter, which files it under that name.
    if (name)
    {
        sequence->AssignName(name);
    }
    return Enter(sequence);
}

NiControllerSequence* NiControllerManager::AdoptSequenceFromStream(NiStream& stream, std::uint32_t index,
                                                                   const char* name)
{
    NiControllerSequencePtr sequence = NiControllerSequence::LoadFromStream(stream, index);
    if (!sequence)
    {
        return nullptr;
    }
    if (!sequence->GetAccumRootName())
    {
        sequence->AssignAccumRootName(TargetName());
    }
    // The raw pointer returned stays valid because the manager's array now holds a reference; on
    // failure the local pointer lets the sequence go.
    return AdoptSequence(sequence, name, true) ? sequence.Get() : nullptr;
}

NiControllerSequencePtr NiControllerManager::DropSequence(NiControllerSequence* sequence)
{
    if (!sequence)
    {
        return nullptr;
    }
    for (std::uint32_t i = 0; i < m_kSequences.GetSize(); ++i)
    {
        if (m_kSequences.GetAt(i) != sequence)
        {
            continue;
        }
        NiControllerSequencePtr dropped = m_kSequences.TakeOutAt(i);
        // The entry is sought by slot and not by name, because AssignName can have changed the
        // sequence's name since Enter filed it.
        for (const auto& [name, slot] : m_kNameMap)
        {
            if (slot == i)
            {
                m_kNameMap.RemoveAt(name);
                // Removal invalidates the loop's iterator and the name it refers to, so the loop
                // must end here.
                break;
            }
        }
        // The partner pointers are not counted: none may outlive the sequence leaving.
        for (std::uint32_t s = 0; s < m_kSequences.GetSize(); ++s)
        {
            if (NiControllerSequence* other = m_kSequences.GetAt(s))
            {
                other->ForgetPartner(dropped);
            }
        }
        dropped->ForgetPartner(dropped->GetPartner());
        dropped->ReleaseBindings();
        dropped->SetOwner(nullptr);
        return dropped;
    }
    return nullptr;
}

// Needs a playing source and a stopped destination, otherwise both stay as they are. With a
// duration the two weights cross over during later updates; a duration of 0 stops the source at
// once and starts the destination at its given weight.
bool NiControllerManager::HandOver(NiControllerSequence* source, NiControllerSequence* destination, float duration,
                                   int priority, bool startOver, float destinationWeight, NiControllerSequence* sync)
{
    if (!source || !destination || source->GetState() == NiControllerSequence::Stopped ||
        destination->GetState() != NiControllerSequence::Stopped)
    {
        return false;
    }
    source->StopPlaying(duration, true);
    return destination->StartPlaying(priority, startOver, destinationWeight, duration, sync, true);
}

bool NiControllerManager::FadeToHeldTextKey(NiControllerSequence* source, NiControllerSequence* destination,
                                            float duration, const char* destinationTextKey, int priority,
                                            float sourceWeight, float destinationWeight, NiControllerSequence* sync)
{
    return source && source->FadeToHeldTextKey(destination, duration, destinationTextKey, priority, sourceWeight,
                                               destinationWeight, sync);
}

bool NiControllerManager::MorphInto(NiControllerSequence* source, NiControllerSequence* destination, float duration,
                                    int priority, float sourceWeight, float destinationWeight)
{
    return source && source->MorphInto(destination, duration, priority, sourceWeight, destinationWeight);
}

NiControllerSequence* NiControllerManager::GetSequenceByName(const char* name) const
{
    std::uint32_t index = 0;
    if (!name || !m_kNameMap.GetAt(name, index))
    {
        return nullptr;
    }
    return GetSequenceAt(index);
}

// Null both for a hole and for an index past the end, so callers can walk the slots up to
// GetArraySize.
NiControllerSequence* NiControllerManager::GetSequenceAt(std::uint32_t index) const
{
    return index < m_kSequences.GetSize() ? m_kSequences.GetAt(index).Get() : nullptr;
}

void NiControllerManager::UpdateAtTime(float time)
{
    if (!GetActive())
    {
        return;
    }
    for (std::uint32_t i = 0; i < m_kSequences.GetSize(); ++i)
    {
        if (NiControllerSequence* sequence = m_kSequences.GetAt(i))
        {
            sequence->AdvanceToTime(time, true);
        }
    }
}

bool NiControllerManager::TargetIsValid(const NiObjectNET* target) const
{
    return NiDynamicCast<NiAVObject>(target) != nullptr;
}

// --- cloning ---

NiObject* NiControllerManager::CloneInstance(CloneContext& context)
{
    auto* clone = new NiControllerManager;
    CopyMembers(clone, context);
    clone->m_bCumulative = m_bCumulative;
    // Holes are skipped, so slots can shift: sequences in slots 0 and 2 become 0 and 1 in the
    // clone. Enter builds the clone's name map from the new slots.
    for (std::uint32_t i = 0; i < m_kSequences.GetSize(); ++i)
    {
        NiControllerSequence* sequence = m_kSequences.GetAt(i);
        if (!sequence)
        {
            continue;
        }
        auto* copy = static_cast<NiControllerSequence*>(sequence->CloneInstance(context));
        // Gives the copy a counted reference, so one that Enter refuses for want of a name is
        // freed and not leaked.
        NiControllerSequencePtr keep(copy);
        clone->Enter(copy);
    }
    if (m_spPalette)
    {
        clone->m_spPalette = static_cast<NiDefaultAVObjectPalette*>(m_spPalette->CloneInstance(context));
    }
    return clone;
}

void NiControllerManager::FinishClone(CloneContext& context)
{
    NiTimeController::FinishClone(context);
    auto self = context.m_kCloneMap.find(this);
    auto* clone = self != context.m_kCloneMap.end() ? static_cast<NiControllerManager*>(self->second) : nullptr;
    // The process map tells whether the palette has been finished already, so it is not finished
    // twice when it is reached by another route.
    if (m_spPalette && !context.m_kProcessMap.count(m_spPalette))
    {
        m_spPalette->FinishClone(context);
    }
    for (std::uint32_t i = 0; i < m_kSequences.GetSize(); ++i)
    {
        if (NiControllerSequence* sequence = m_kSequences.GetAt(i))
        {
            sequence->FinishClone(context);
        }
    }
    if (!clone)
    {
        return;
    }
    // The clone's sequences bind to the clone's scene, through the clone's palette.
    if (clone->m_spPalette && clone->GetTarget())
    {
        clone->m_spPalette->SetScene(NiDynamicCast<NiAVObject>(clone->GetTarget()));
    }
    auto* cloneTarget = NiDynamicCast<NiAVObject>(clone->GetTarget());
    for (std::uint32_t i = 0; i < clone->m_kSequences.GetSize(); ++i)
    {
        if (NiControllerSequence* sequence = clone->m_kSequences.GetAt(i))
        {
            if (cloneTarget)
            {
                sequence->BindToScene(cloneTarget);
            }
        }
    }
    for (const NiObjectPtr& held : m_kHeldObjects)
    {
        // A held object that was cloned along is replaced by its clone; one that was not stays
        // shared between both managers.
        auto found = context.m_kCloneMap.find(held);
        clone->m_kHeldObjects.emplace_back(found != context.m_kCloneMap.end() ? found->second : held.Get());
    }
}

// --- scene files ---

void NiControllerManager::ReadFromStream(NiStream& stream)
{
    NiTimeController::ReadFromStream(stream);
    m_bCumulative = stream.ReadBool8();
    stream.Read(m_uiLinkedSequences);
    // Each link is four bytes: a count beyond the data ends the reading there.
    for (std::uint32_t i = 0; i < m_uiLinkedSequences && !stream.IsCorrupt(); ++i)
    {
        // The indices are kept by the stream and come back in the same order from
        // NextLinkedObjectAs in ResolveLinks, so both loops must run the same number of times.
        stream.TakeLinkIndex();
    }
    if (stream.GetFileVersion() >= PaletteLinkVersion)
    {
        NiObject* palette = stream.ReadLinkNow();
        m_spPalette = NiDynamicCast<NiDefaultAVObjectPalette>(palette);
        // A null link is accepted and leaves no palette; AfterLinkFixup then makes one if there is
        // a target. An object that fails the cast marks the file as corrupt.
        if (palette && !m_spPalette)
        {
            stream.MarkCorrupt("a controller manager's palette links an object of the wrong kind");
        }
    }
}

void NiControllerManager::ResolveLinks(NiStream& stream)
{
    NiTimeController::ResolveLinks(stream);
    for (std::uint32_t i = 0; i < m_uiLinkedSequences && !stream.IsCorrupt(); ++i)
    {
        NiControllerSequence* sequence = stream.NextLinkedObjectAs<NiControllerSequence>();
        if (!sequence)
        {
            continue;
        }
        // A sequence listed twice, or by two managers, is entered by the first only.
        if (sequence->GetOwner())
        {
            LogAnimationProblem("a sequence listed by a controller manager has an owner already");
            continue;
        }
        Enter(sequence);
    }
    m_uiLinkedSequences = 0;
}

void NiControllerManager::AfterLinkFixup(NiStream& stream)
{
    NiTimeController::AfterLinkFixup(stream);
    auto* target = NiDynamicCast<NiAVObject>(GetTarget());
    if (!target)
    {
        if (m_kSequences.GetEffectiveSize() > 0)
        {
            LogAnimationProblem("a controller manager without a scene object cannot bind its sequences");
        }
        return;
    }
    // Covers files older than the palette link as well as a null link.
    if (!m_spPalette)
    {
        m_spPalette = new NiDefaultAVObjectPalette(target);
    }
    for (std::uint32_t i = 0; i < m_kSequences.GetSize(); ++i)
    {
        if (NiControllerSequence* sequence = m_kSequences.GetAt(i))
        {
            sequence->ConvertLoadedControllers();
            sequence->BindToScene(target);
        }
    }
}

bool NiControllerManager::RegisterForWrite(NiStream& stream)
{
    if (!NiTimeController::RegisterForWrite(stream))
    {
        return false;
    }
    // WriteToStream links these same objects, so what it writes must be registered here first.
    for (std::uint32_t i = 0; i < m_kSequences.GetSize(); ++i)
    {
        if (NiControllerSequence* sequence = m_kSequences.GetAt(i))
        {
            sequence->RegisterForWrite(stream);
        }
    }
    if (m_spPalette)
    {
        m_spPalette->RegisterForWrite(stream);
    }
    return true;
}

void NiControllerManager::WriteToStream(NiStream& stream)
{
    NiTimeController::WriteToStream(stream);
    stream.WriteBool8(m_bCumulative);
    // The count leaves out holes to match the links written below: slots A, hole, C give 2 and two
    // links. ReadFromStream takes as many links as this count says.
    stream.Write(m_kSequences.GetEffectiveSize());
    for (std::uint32_t i = 0; i < m_kSequences.GetSize(); ++i)
    {
        if (NiControllerSequence* sequence = m_kSequences.GetAt(i))
        {
            stream.WriteLink(sequence);
        }
    }
    stream.WriteLink(m_spPalette);
}

bool NiControllerManager::IsEqualTo(const NiObject* other) const
{
    if (!NiTimeController::IsEqualTo(other))
    {
        return false;
    }
    const auto* theirs = static_cast<const NiControllerManager*>(other);
    if (m_kSequences.GetSize() != theirs->m_kSequences.GetSize() ||
        m_kNameMap.GetCount() != theirs->m_kNameMap.GetCount())
    {
        return false;
    }
    // With equal counts, finding each of our names on the other side means both name sets are the
    // same. The slots behind the names are not compared here.
    for (const auto& [name, slot] : m_kNameMap)
    {
        std::uint32_t found = 0;
        if (!theirs->m_kNameMap.GetAt(name, found))
        {
            return false;
        }
    }
    // Compared slot by slot: the same sequences in a different order, or a hole on one side alone,
    // make the managers unequal.
    for (std::uint32_t i = 0; i < m_kSequences.GetSize(); ++i)
    {
        const NiControllerSequence* mine = m_kSequences.GetAt(i);
        const NiControllerSequence* their = theirs->m_kSequences.GetAt(i);
        if (!mine || !their)
        {
            if (mine || their)
            {
                return false;
            }
            continue;
        }
        if (!mine->IsEqualTo(their))
        {
            return false;
        }
    }
    return true;
}

void NiControllerManager::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiTimeController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiControllerManager"));
    strings.push_back(MakeBoolViewerString("m_bCumulative", m_bCumulative));
    strings.push_back(MakeUIntViewerString("m_uiNumSequences", GetSequenceCount()));
}
