/*
 * Reads past an obsolete extra-data block in old files without keeping its values. Reading and
 * link resolving share one version test, so for a given file both run the base class step or both
 * skip it.
 */
#include "engine/main/core/NiVertWeightsExtraData.h"

#include "engine/main/core/NiStream.h"

#include <vector>

NI_IMPLEMENT_TYPE_RECORD(NiVertWeightsExtraData, NiExtraData)

namespace
{
bool HasBlock(const NiStream& stream)
{
    return stream.GetFileVersion() <= NiStream::Version(5, 0, 0, 15);
}
} // namespace

NiObject* NiVertWeightsExtraData::CreateObject()
{
    return new NiVertWeightsExtraData;
}

NiObject* NiVertWeightsExtraData::CloneInstance(CloneContext& context)
{
    auto* clone = new NiVertWeightsExtraData;
    CopyMembers(clone, context);
    return clone;
}

void NiVertWeightsExtraData::ReadFromStream(NiStream& stream)
{
    if (!HasBlock(stream))
    {
        return;
    }
    NiExtraData::ReadFromStream(stream);
    std::uint32_t count = 0;
    stream.Read(count);
    // The values land in a local vector that is gone on return. Reading them still moves the
    // stream on, so whatever comes next is read from the right place.
    std::vector<std::uint32_t> skipped;
    stream.ReadArray(skipped, count);
}

void NiVertWeightsExtraData::ResolveLinks(NiStream& stream)
{
    if (HasBlock(stream))
    {
        NiExtraData::ResolveLinks(stream);
    }
}

// Writes nothing, not even the base class part.
void NiVertWeightsExtraData::WriteToStream(NiStream&) {}

void NiVertWeightsExtraData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiExtraData::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiVertWeightsExtraData"));
}
