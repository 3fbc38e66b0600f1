/*
 * Keeps the four key channels of the UV controller and hands storage, streaming and comparison of
 * the keys to KeyArrayChannel. The channels are read and written in the order of the Channel
 * enumeration, so that order is also the file layout and must not change.
 */
#include "engine/animation/NiUVData.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiUVData, NiObject)

NiObject* NiUVData::CreateObject()
{
    return new NiUVData;
}

// The list has one entry for each channel, so a change of CHANNEL_COUNT needs a change here too.
NiUVData::NiUVData()
    : m_akChannels{KeyArrayChannel(FLOATCONTENT), KeyArrayChannel(FLOATCONTENT), KeyArrayChannel(FLOATCONTENT),
                   KeyArrayChannel(FLOATCONTENT)}
{
}

// Takes any number and checks it, while the inline getters index the array directly and need a
// valid channel.
const KeyArrayChannel* NiUVData::GetChannel(std::uint32_t channel) const
{
    return channel < CHANNEL_COUNT ? &m_akChannels[channel] : nullptr;
}

void NiUVData::PutKeys(Channel channel, NiAnimKey* keys, std::uint32_t count, KeyForm type)
{
    // With a channel outside the range the keys are not adopted, so they remain the caller's to
    // free.
    if (channel < CHANNEL_COUNT)
    {
        m_akChannels[channel].PutKeys(keys, count, type);
    }
}

void NiUVData::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    for (KeyArrayChannel& channel : m_akChannels)
    {
        channel.ReadFromStream(stream, "NiUVData");
        // After a corrupt channel the position in the stream means nothing, so the remaining
        // channels are not read.
        if (stream.IsCorrupt())
        {
            return;
        }
    }
}

void NiUVData::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    for (const KeyArrayChannel& channel : m_akChannels)
    {
        channel.WriteToStream(stream);
    }
}

bool NiUVData::IsEqualTo(const NiObject* other) const
{
    if (!NiObject::IsEqualTo(other))
    {
        return false;
    }
    const auto* data = static_cast<const NiUVData*>(other);
    // The counts, types and key sizes of all channels are compared before any keys, so that
    // differing data is mostly told apart without walking the arrays.
    for (std::uint32_t i = 0; i < CHANNEL_COUNT; ++i)
    {
        const KeyArrayChannel& mine = m_akChannels[i];
        const KeyArrayChannel& theirs = data->m_akChannels[i];
        if (mine.GetCount() != theirs.GetCount() || mine.GetType() != theirs.GetType() ||
            mine.GetKeySize() != theirs.GetKeySize())
        {
            return false;
        }
    }
    for (std::uint32_t i = 0; i < CHANNEL_COUNT; ++i)
    {
        if (!m_akChannels[i].IsEqualTo(data->m_akChannels[i]))
        {
            return false;
        }
    }
    return true;
}

void NiUVData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiUVData"));
    // The rows go by axis, U before V, and not by channel number.
    strings.push_back(MakeUIntViewerString("m_uiNumUOffsetKeys", GetNumKeys(U_OFFSET)));
    strings.push_back(MakeUIntViewerString("m_uiNumUTilingKeys", GetNumKeys(U_TILING)));
    strings.push_back(MakeUIntViewerString("m_uiNumVOffsetKeys", GetNumKeys(V_OFFSET)));
    strings.push_back(MakeUIntViewerString("m_uiNumVTilingKeys", GetNumKeys(V_TILING)));
}
