/*
 * Keeps an object's name, its extra data in a vector sorted by name and its controllers in a
 * linked chain, and carries them through loading, saving, comparing and cloning. Both add methods
 * end in InsertExtraData, which keeps the order and uniqueness that the binary search in
 * FindExtraData relies on. Loading takes three passes: ReadFromStream queues link ids in the
 * stream, ResolveLinks takes them back as pointers in the same order, and AfterLinkFixup unpacks
 * the extra data chain of files older than 5.0.0.11.
 */
#include "engine/main/core/NiObjectNET.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiExtraData.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/core/NiVertWeightsExtraData.h"

#include <cstring>
#include <unordered_set>

NI_IMPLEMENT_TYPE_RECORD(NiObjectNET, NiObject)

namespace
{
// Byte-wise order of the C library's string comparison; a missing name sorts first.
int CompareNames(const char* a, const char* b)
{
    if (!a || !b)
    {
        // Two missing names compare equal (0); a name against a missing one gives 1, the reverse
        // -1.
        return (a ? 1 : 0) - (b ? 1 : 0);
    }
    return std::strcmp(a, b);
}
} // namespace

NiObjectNET::NiObjectNET() = default;

NiObjectNET::~NiObjectNET()
{
    RemoveAllExtraData();
    m_spControllers = nullptr;
}

void NiObjectNET::AssignName(const char* name)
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

NiExtraData* NiObjectNET::GetExtraDataAt(std::uint32_t index) const
{
    return index < m_kExtraData.size() ? m_kExtraData[index].Get() : nullptr;
}

bool NiObjectNET::AddExtraData(NiExtraData* extraData)
{
    if (!extraData)
    {
        return false;
    }
    if (!extraData->GetName())
    {
        std::string prefix = extraData->GetClassName();
        // The generated name is the class name up to "ExtraData" plus the current entry count, so
        // a class name without that word gives just "ED002" as the third entry.
        const std::size_t at = prefix.find("ExtraData");
        prefix = at == std::string::npos ? std::string() : prefix.substr(0, at);
        // Room for "ED", ten digits and the terminator; %03u pads to three digits but widens from
        // 1000 on.
        char number[16];
        std::snprintf(number, sizeof(number), "ED%03u", static_cast<unsigned>(m_kExtraData.size()));
        extraData->AssignName((prefix + number).c_str());
    }
    return InsertExtraData(extraData);
}

bool NiObjectNET::AddExtraDataNamed(const char* name, NiExtraData* extraData)
{
    if (!name || !extraData)
    {
        return false;
    }
    // An extra data that already bears another name is refused, not renamed: a new name would
    // break the sort order of a list that already holds it.
    if (extraData->GetName() && std::strcmp(extraData->GetName(), name) != 0)
    {
        return false;
    }
    if (!extraData->GetName())
    {
        extraData->AssignName(name);
    }
    return InsertExtraData(extraData);
}

bool NiObjectNET::InsertExtraData(NiExtraData* extraData)
{
    // Holds a reference for the whole call. A refused duplicate that nobody else holds is deleted
    // when this goes out of scope, so a caller without its own reference must not touch the
    // pointer after false.
    NiExtraDataPtr entry(extraData);
    // m_uiExtraDataAllocated is a reported figure, separate from the vector's real capacity.
    // Without a reservation it grows 1, 3, 7, 15 as entries are added.
    if (m_uiExtraDataAllocated == 0)
    {
        m_uiExtraDataAllocated = 1;
    }
    else if (m_kExtraData.size() >= m_uiExtraDataAllocated)
    {
        m_uiExtraDataAllocated = 2 * static_cast<std::uint32_t>(m_kExtraData.size()) + 1;
    }
    m_kExtraData.push_back(entry);
    // The new entry moves from the end towards the front until its left neighbour sorts lower.
    // Adding "B" to "A", "C" swaps it with "C" and stops at "A". If an equal name turns up,
    // erasing the entry at i restores the old list, because the swaps moved just the larger names
    // by one place.
    for (std::size_t i = m_kExtraData.size() - 1; i > 0; --i)
    {
        const int order = CompareNames(m_kExtraData[i]->GetName(), m_kExtraData[i - 1]->GetName());
        if (order == 0)
        {
            m_kExtraData.erase(m_kExtraData.begin() + static_cast<std::ptrdiff_t>(i));
            return false;
        }
        if (order > 0)
        {
            break;
        }
        std::swap(m_kExtraData[i], m_kExtraData[i - 1]);
    }
    return true;
}

NiExtraData* NiObjectNET::FindExtraData(const char* name) const
{
    if (!name)
    {
        return nullptr;
    }
    // The search range is low up to but not including high, and it ends empty when the name is
    // absent. It needs the strict name order, so a held extra data must not be renamed in place.
    std::size_t low = 0;
    std::size_t high = m_kExtraData.size();
    while (low < high)
    {
        const std::size_t middle = (low + high) / 2;
        const int order = CompareNames(name, m_kExtraData[middle]->GetName());
        if (order == 0)
        {
            return m_kExtraData[middle];
        }
        if (order < 0)
        {
            high = middle;
        }
        else
        {
            low = middle + 1;
        }
    }
    return nullptr;
}

bool NiObjectNET::RemoveExtraData(const char* name)
{
    NiExtraData* found = FindExtraData(name);
    if (!found)
    {
        return false;
    }
    for (std::uint32_t i = 0; i < m_kExtraData.size(); ++i)
    {
        if (m_kExtraData[i] == found)
        {
            return RemoveExtraDataAt(i);
        }
    }
    return false;
}

bool NiObjectNET::RemoveExtraDataAt(std::uint32_t index)
{
    if (index >= m_kExtraData.size())
    {
        return false;
    }
    m_kExtraData.erase(m_kExtraData.begin() + index);
    return true;
}

void NiObjectNET::RemoveAllExtraData()
{
    while (!m_kExtraData.empty())
    {
        m_kExtraData.pop_back();
    }
    m_kExtraData.shrink_to_fit();
    m_uiExtraDataAllocated = 0;
}

bool NiObjectNET::ReserveExtraData(std::uint32_t count)
{
    if (count == 0 || count < m_kExtraData.size())
    {
        return false;
    }
    // Records the figure without touching the vector. A count equal to the current size is
    // accepted, a smaller one or 0 is refused.
    m_uiExtraDataAllocated = count;
    return true;
}

void NiObjectNET::PrependController(NiTimeController* controller)
{
    if (!controller)
    {
        return;
    }
    // Keeps a controller that has no other holder alive while the links change.
    NiTimeControllerPtr keep(controller);
    // The next link stays as it is when the controller is already the head, since linking it to
    // the head would make it point to itself, or when it already leads to the head.
    if (controller != m_spControllers && controller->GetNext() != m_spControllers)
    {
        controller->SetNext(m_spControllers);
    }
    m_spControllers = controller;
}

void NiObjectNET::RemoveController(NiTimeController* controller)
{
    if (!controller || !m_spControllers)
    {
        return;
    }
    // Taking the controller off the head drops the list's reference; without this one it could be
    // deleted before its next link is cleared below.
    NiTimeControllerPtr keep(controller);
    if (m_spControllers == controller)
    {
        m_spControllers = controller->GetNext();
    }
    else
    {
        NiTimeController* previous = m_spControllers;
        while (previous && previous->GetNext() != controller)
        {
            previous = previous->GetNext();
        }
        if (!previous)
        {
            return;
        }
        previous->SetNext(controller->GetNext());
    }
    // The removed controller must not lead back into the chain it has left.
    controller->SetNext(nullptr);
}

NiTimeController* NiObjectNET::FindControllerOfType(const ClassTypeRecord* record) const
{
    for (NiTimeController* walk = m_spControllers; walk; walk = walk->GetNext())
    {
        if (ObjectIsKindOf(record, walk))
        {
            return walk;
        }
    }
    return nullptr;
}

void NiObjectNET::CollectAnimatedParts(std::vector<NiObjectNET*>&) const {}

void NiObjectNET::MarkVertexDataAnimated() {}

void NiObjectNET::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    stream.ReadString(m_kName);
    // Older files hold one link to the first extra data of a chain, newer ones a counted list.
    // ResolveLinks has to branch on the same version and take the same number of links, or the
    // objects after this one would receive the wrong ids from the shared queue.
    if (stream.GetFileVersion() < NiStream::Version(5, 0, 0, 11))
    {
        stream.TakeLinkIndex();
    }
    else
    {
        stream.ReadLinkList();
    }
    stream.TakeLinkIndex();
}

void NiObjectNET::ResolveLinks(NiStream& stream)
{
    NiObject::ResolveLinks(stream);
    if (stream.GetFileVersion() < NiStream::Version(5, 0, 0, 11))
    {
        m_pkLegacyExtraChain = stream.NextLinkedObjectAs<NiExtraData>();
    }
    else
    {
        const std::uint32_t count = stream.NextLinkCount();
        if (count)
        {
            ReserveExtraData(count + static_cast<std::uint32_t>(m_kExtraData.size()));
        }
        for (std::uint32_t i = 0; i < count; ++i)
        {
            // The id is taken even when the entry turns out null, so the queue moves on by exactly
            // count ids.
            NiExtraData* extraData = stream.NextLinkedObjectAs<NiExtraData>();
            if (extraData)
            {
                AddExtraData(extraData);
            }
        }
    }
    m_spControllers = stream.NextLinkedObjectAs<NiTimeController>();
}

void NiObjectNET::AfterLinkFixup(NiStream& stream)
{
    NiObject::AfterLinkFixup(stream);
    if (stream.GetFileVersion() < NiStream::Version(5, 0, 0, 11) && m_pkLegacyExtraChain)
    {
        // The chain is walked in this pass because by now every object of the file has resolved
        // its links, wherever it stands in the file. The member is cleared at once: it holds no
        // reference, and the stream lets go of its objects when the load ends.
        NiExtraData* walk = m_pkLegacyExtraChain;
        m_pkLegacyExtraChain = nullptr;
        // A damaged chain may loop back on itself; each extra data is taken once.
        std::unordered_set<NiExtraData*> seen;
        while (walk && seen.insert(walk).second)
        {
            NiExtraData* next = walk->TakeLegacyNext();
            AddExtraData(walk);
            walk = next;
        }
    }
    // Drops vertex weights extra data after loading, whatever the file version. A removal shifts
    // the later entries down, so the scan starts again at 0 instead of stepping past the entry
    // that took the free place.
    for (std::uint32_t i = 0; i < m_kExtraData.size();)
    {
        if (NiIsExactKindOf<NiVertWeightsExtraData>(m_kExtraData[i]))
        {
            RemoveExtraDataAt(i);
            i = 0;
        }
        else
        {
            ++i;
        }
    }
}

bool NiObjectNET::RegisterForWrite(NiStream& stream)
{
    if (!NiObject::RegisterForWrite(stream))
    {
        return false;
    }
    for (const NiExtraDataPtr& extraData : m_kExtraData)
    {
        // WriteToStream repeats this test. An entry written there but not registered here would be
        // saved as a null link.
        if (extraData && extraData->IsSavedWithObject())
        {
            extraData->RegisterForWrite(stream);
        }
    }
    if (m_spControllers)
    {
        m_spControllers->RegisterForWrite(stream);
    }
    return true;
}

void NiObjectNET::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    stream.WriteString(m_kName);
    // The count stands before the links in the file, so the entries are counted in a pass of their
    // own. Both passes must use the same test, as the reader takes exactly this many ids.
    std::uint32_t saved = 0;
    for (const NiExtraDataPtr& extraData : m_kExtraData)
    {
        if (extraData && extraData->IsSavedWithObject())
        {
            ++saved;
        }
    }
    stream.Write(saved);
    for (const NiExtraDataPtr& extraData : m_kExtraData)
    {
        if (extraData && extraData->IsSavedWithObject())
        {
            stream.WriteLink(extraData);
        }
    }
    // The link goes to the first controller that is saved with its target: if the head is not and
    // the second one is, the file points at the second. If none is, the null link is written.
    NiTimeController* saveable = m_spControllers;
    while (saveable && !saveable->SavedWithTarget())
    {
        saveable = saveable->GetNext();
    }
    stream.WriteLink(saveable);
}

bool NiObjectNET::IsEqualTo(const NiObject* other) const
{
    if (!NiObject::IsEqualTo(other))
    {
        return false;
    }
    const auto* net = static_cast<const NiObjectNET*>(other);
    if (CompareNames(GetName(), net->GetName()) != 0 || m_kExtraData.size() != net->m_kExtraData.size())
    {
        return false;
    }
    // Comparing by position is enough because both lists are sorted by name.
    for (std::size_t i = 0; i < m_kExtraData.size(); ++i)
    {
        if (!m_kExtraData[i]->IsEqualTo(net->m_kExtraData[i]))
        {
            return false;
        }
    }
    // With equal chain lengths checked first, the loop below cannot end early and leave
    // controllers uncompared.
    const std::uint32_t chain = m_spControllers ? m_spControllers->CountChain() : 0;
    if (chain != (net->m_spControllers ? net->m_spControllers->CountChain() : 0))
    {
        return false;
    }
    const NiTimeController* mine = m_spControllers;
    const NiTimeController* theirs = net->m_spControllers;
    for (; mine && theirs; mine = mine->GetNext(), theirs = theirs->GetNext())
    {
        if (!mine->IsEqualTo(theirs))
        {
            return false;
        }
    }
    return true;
}

void NiObjectNET::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiObjectNET"));
    strings.push_back(MakeStringViewerString("m_pcName", GetName()));
    for (const NiExtraDataPtr& extraData : m_kExtraData)
    {
        extraData->AddViewerStrings(strings);
    }
    for (const NiTimeController* walk = m_spControllers; walk; walk = walk->GetNext())
    {
        walk->AddViewerStrings(strings);
    }
}

void NiObjectNET::FinishClone(CloneContext& context)
{
    NiObject::FinishClone(context);
    for (const NiExtraDataPtr& extraData : m_kExtraData)
    {
        extraData->FinishClone(context);
    }
    if (m_spControllers)
    {
        m_spControllers->FinishClone(context);
    }
}

void NiObjectNET::CopyMembers(NiObjectNET* clone, CloneContext& context)
{
    NiObject::CopyMembers(clone, context);
    // Mode 1 copies the name and mode 2 adds the append character, so "Arm" with 'x' becomes
    // "Armx". In other modes the clone gets no name here.
    if (m_kName)
    {
        if (context.m_iNameCopyMode == 1)
        {
            clone->m_kName = m_kName;
        }
        else if (context.m_iNameCopyMode == 2)
        {
            clone->m_kName = *m_kName + context.m_cAppendChar;
        }
    }
    for (const NiExtraDataPtr& extraData : m_kExtraData)
    {
        if (extraData->IsClonedWithObject())
        {
            clone->AddExtraData(static_cast<NiExtraData*>(extraData->CloneInstance(context)));
        }
    }
    // Asks the head alone for its clone and assigns the result directly, so whatever next link
    // CloneInstance gave the cloned head stays untouched.
    if (m_spControllers)
    {
        clone->m_spControllers = static_cast<NiTimeController*>(m_spControllers->CloneInstance(context));
    }
}
