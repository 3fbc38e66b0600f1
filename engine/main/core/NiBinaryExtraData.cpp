/*
 * Stores, copies, compares and streams an owned byte array, leaving the name to the base class. In
 * a stream the bytes follow a 32-bit count, and reading and writing must keep the same order.
 */
#include "engine/main/core/NiBinaryExtraData.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiBinaryExtraData, NiExtraData)

NiObject* NiBinaryExtraData::CreateObject()
{
    return new NiBinaryExtraData;
}

// The size wins over the vector's length: 6 bytes with size 4 keep the first 4, while 2 bytes with
// size 4 gain two zeros.
NiBinaryExtraData::NiBinaryExtraData(std::uint32_t size, std::vector<std::uint8_t> bytes) : m_kBytes(std::move(bytes))
{
    m_kBytes.resize(size);
}

NiObject* NiBinaryExtraData::CloneInstance(CloneContext& context)
{
    auto* clone = new NiBinaryExtraData(GetSize(), m_kBytes);
    CopyMembers(clone, context);
    return clone;
}

void NiBinaryExtraData::ReadFromStream(NiStream& stream)
{
    NiExtraData::ReadFromStream(stream);
    std::uint32_t size = 0;
    stream.Read(size);
    stream.ReadArray(m_kBytes, size);
}

void NiBinaryExtraData::WriteToStream(NiStream& stream)
{
    NiExtraData::WriteToStream(stream);
    stream.Write(GetSize());
    stream.WriteBytes(m_kBytes.data(), GetSize());
}

// The name plays no part. SameClass comes first because it rejects null and makes the cast valid.
bool NiBinaryExtraData::IsEqualTo(const NiObject* other) const
{
    return SameClass(other) && static_cast<const NiBinaryExtraData*>(other)->m_kBytes == m_kBytes;
}

void NiBinaryExtraData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiExtraData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBinaryExtraData"));
    strings.push_back(MakeUIntViewerString("m_uiSize", GetSize()));
}
