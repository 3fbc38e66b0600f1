#include "engine/main/core/NiExtraData.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiBinaryExtraData.h"
#include "engine/main/core/NiStream.h"

#include <cstring>

NI_IMPLEMENT_TYPE_RECORD(NiExtraData, NiObject)

NiObject* NiExtraData::CreateObject()
{
    return new NiExtraData;
}

void NiExtraData::AssignName(const char* name)
{
    if (name && *name)
    {
        m_kName = name;
    }
    else
    {
        m_kName.reset();
    }
}

NiExtraData* NiExtraData::TakeLegacyNext()
{
    NiExtraData* next = m_pkLegacyNext;
    m_pkLegacyNext = nullptr;
    return next;
}

void NiExtraData::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    if (stream.GetFileVersion() >= NiStream::Version(5, 0, 0, 11))
    {
        stream.ReadString(m_kName);
        return;
    }
    // Pairs with the link fetched in ResolveLinks, so both must stay under the same version test.
    stream.TakeLinkIndex();
    std::uint32_t bytes = 0;
    stream.Read(bytes);
    // Only a plain NiExtraData takes the bytes here; for a derived class they are left unread in
    // the stream.
    if (bytes > 0 && NiIsExactKindOf<NiExtraData>(this))
    {
        std::vector<std::uint8_t> data;
        stream.ReadArray(data, bytes);
        if (stream.IsCorrupt())
        {
            return;
        }
        // The binary form takes this object's place, so every link to it finds the bytes.
        NiExtraDataPtr keepAlive(this);
        // Taken before the move, since the order in which arguments are evaluated is not fixed and
        // data could already be empty.
        const auto size = static_cast<std::uint32_t>(data.size());
        auto* binary = new NiBinaryExtraData(size, std::move(data));
        stream.ReplaceCurrentObject(binary);
    }
}

void NiExtraData::ResolveLinks(NiStream& stream)
{
    NiObject::ResolveLinks(stream);
    if (stream.GetFileVersion() < NiStream::Version(5, 0, 0, 11))
    {
        m_pkLegacyNext = stream.NextLinkedObjectAs<NiExtraData>();
    }
}

bool NiExtraData::RegisterForWrite(NiStream& stream)
{
    return NiObject::RegisterForWrite(stream);
}

void NiExtraData::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    stream.WriteString(m_kName);
}

bool NiExtraData::IsEqualTo(const NiObject* other) const
{
    if (!NiObject::IsEqualTo(other))
    {
        return false;
    }
    const char* mine = GetName();
    const char* theirs = static_cast<const NiExtraData*>(other)->GetName();
    // Two unnamed objects match, an unnamed and a named one do not; strcmp needs both pointers.
    if (!mine || !theirs)
    {
        return !mine && !theirs;
    }
    return std::strcmp(mine, theirs) == 0;
}

void NiExtraData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiExtraData"));
    strings.push_back(MakeStringViewerString("m_pcName", GetName()));
}

void NiExtraData::CopyMembers(NiExtraData* clone, CloneContext& context)
{
    NiObject::CopyMembers(clone, context);
    clone->AssignName(GetName());
}
