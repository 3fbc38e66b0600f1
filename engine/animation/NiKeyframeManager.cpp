/*
 * Keeps sequences in a map keyed by name and fills that map when a scene file is loaded. Loading
 * takes two passes: ReadFromStream parses the entries into m_kPending and takes their link
 * indices, then ResolveLinks walks the same entries in the same order, turns each into a sequence
 * and passes it to StoreSequence. Both passes must take the same number of links per entry, or
 * every later link of the file goes to the wrong owner. Writing uses the map alone and saves each
 * sequence as a linked object.
 */
#include "engine/animation/NiKeyframeManager.h"

#include "engine/animation/SequenceFiles.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiAVObject.h"

NI_IMPLEMENT_TYPE_RECORD(NiKeyframeManager, NiTimeController)

namespace
{
// Files up to this version name every entry and may hold the sequence inline.
constexpr std::uint32_t InlineSequenceLastVersion = NiStream::Version(4, 0, 0, 2);
} // namespace

NiObject* NiKeyframeManager::CreateObject()
{
    return new NiKeyframeManager;
}

bool NiKeyframeManager::TargetIsValid(const NiObjectNET* target) const
{
    return NiDynamicCast<NiAVObject>(target) != nullptr;
}

bool NiKeyframeManager::StoreSequence(NiSequence* sequence)
{
    // The name is the map key, so a sequence without one has no place to go.
    if (!sequence || !sequence->GetName())
    {
        return false;
    }
    // The key is a copy of the name at this moment: renaming the sequence later does not move it,
    // and GetSequence still finds it under the old name.
    m_kSequences[sequence->GetName()] = sequence;
    return true;
}

bool NiKeyframeManager::LoadSequence(const char* path, std::uint32_t index, const char* name)
{
    // The counted pointer holds the loaded sequence until the map takes it, and releases it if
    // StoreSequence refuses it.
    NiSequencePtr sequence = LoadSequenceFromFile(path, index, name);
    return sequence && StoreSequence(sequence);
}

NiSequence* NiKeyframeManager::GetSequence(const char* name) const
{
    if (!name)
    {
        return nullptr;
    }
    const auto found = m_kSequences.find(name);
    // The map keeps its reference; the caller gets a plain pointer that can dangle once the entry
    // is replaced or the manager goes.
    return found == m_kSequences.end() ? nullptr : found->second.Get();
}

void NiKeyframeManager::ReadFromStream(NiStream& stream)
{
    NiTimeController::ReadFromStream(stream);
    const bool older = stream.GetFileVersion() <= InlineSequenceLastVersion;
    std::uint32_t count = 0;
    stream.Read(count);
    m_kPending.clear();
    // Grows per entry read, so a lying count ends at the end of the data.
    for (std::uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i)
    {
        PendingEntry& entry = m_kPending.emplace_back();
        entry.m_bFromFile = stream.ReadBool8();
        if (older)
        {
            // Older files put the name ahead of both kinds of entry, newer ones only in entries
            // that refer to a file, so the name is read here or below but not twice.
            stream.ReadString(entry.m_kName);
        }
        if (entry.m_bFromFile)
        {
            if (!older)
            {
                stream.ReadString(entry.m_kName);
            }
            stream.ReadString(entry.m_kFile);
            stream.Read(entry.m_uiIndex);
        }
        else if (older)
        {
            entry.m_bInline = true;
            stream.Read(entry.m_uiCarried);
            // The text keys' link comes first, then one for each target: an inline entry with 3
            // targets takes 4 links, and ResolveLinks must claim them in that order.
            stream.TakeLinkIndex();
            std::uint32_t targets = 0;
            stream.Read(targets);
            for (std::uint32_t t = 0; t < targets && !stream.IsCorrupt(); ++t)
            {
                stream.ReadString(entry.m_kTargets.emplace_back());
                stream.TakeLinkIndex();
            }
        }
        else
        {
            stream.TakeLinkIndex();
        }
    }
}

void NiKeyframeManager::ResolveLinks(NiStream& stream)
{
    NiTimeController::ResolveLinks(stream);
    for (const PendingEntry& entry : m_kPending)
    {
        // Such an entry took no link while reading, so none may be claimed here.
        if (entry.m_bFromFile)
        {
            // A file that does not load is logged by the loader; the next entry still loads.
            LoadSequence(entry.m_kFile ? entry.m_kFile->c_str() : nullptr, entry.m_uiIndex,
                         entry.m_kName ? entry.m_kName->c_str() : nullptr);
        }
        else if (entry.m_bInline)
        {
            NiSequencePtr sequence = new NiSequence(entry.m_kName ? entry.m_kName->c_str() : nullptr, 12, 12);
            sequence->SetCarriedValue(entry.m_uiCarried);
            sequence->SetTextKeys(stream.NextLinkedObjectAs<NiTextKeyExtraData>());
            for (const std::optional<std::string>& target : entry.m_kTargets)
            {
                sequence->AddObject(target ? target->c_str() : nullptr, stream.NextLinkedObjectAs<NiTimeController>());
            }
            // An unnamed sequence is dropped only here, after all its links are claimed, so the
            // next entry still starts at its own link.
            StoreSequence(sequence);
        }
        else
        {
            StoreSequence(stream.NextLinkedObjectAs<NiSequence>());
        }
    }
    m_kPending.clear();
}

bool NiKeyframeManager::RegisterForWrite(NiStream& stream)
{
    if (!NiTimeController::RegisterForWrite(stream))
    {
        return false;
    }
    for (const auto& [name, sequence] : m_kSequences)
    {
        // Each sequence joins the stream's objects here so that WriteToStream can refer to it by
        // link.
        sequence->RegisterForWrite(stream);
    }
    return true;
}

void NiKeyframeManager::WriteToStream(NiStream& stream)
{
    NiTimeController::WriteToStream(stream);
    // The reader expects the entries, so they are written as links; a file without them could
    // not be read back.
    stream.Write(static_cast<std::uint32_t>(m_kSequences.size()));
    for (const auto& [name, sequence] : m_kSequences)
    {
        // False marks an entry that is not from a file. No name is written beside it, because
        // ResolveLinks takes the key from the linked sequence itself.
        stream.WriteBool8(false);
        stream.WriteLink(sequence);
    }
}

void NiKeyframeManager::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiTimeController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiKeyframeManager"));
    strings.push_back(MakeUIntViewerString("m_uiNumSequences", GetSequenceCount()));
}
