#pragma once
// Four float key arrays for the UV controller: texture offset and tiling in U and V, and the
// values that controller applied last (neither streamed, cloned nor compared).
#include "engine/animation/KeyArrayChannel.h"
#include "engine/main/core/NiObject.h"

class NiUVData : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    enum Channel : std::uint32_t
    {
        U_OFFSET = 0,
        V_OFFSET = 1,
        U_TILING = 2,
        V_TILING = 3,
        CHANNEL_COUNT = 4
    };

    static NiObject* CreateObject();
    NiUVData();

    // Null for a channel number outside the four.
    const KeyArrayChannel* GetChannel(std::uint32_t channel) const;
    std::uint32_t GetNumKeys(Channel channel) const { return m_akChannels[channel].GetCount(); }
    NiAnimKey* GetKeys(Channel channel) const { return m_akChannels[channel].GetKeys(); }
    KeyForm GetType(Channel channel) const { return m_akChannels[channel].GetType(); }
    std::uint8_t GetKeySize(Channel channel) const { return m_akChannels[channel].GetKeySize(); }
    // Frees the channel's keys and adopts these float keys; null or 0 leaves the channel empty.
    void PutKeys(Channel channel, NiAnimKey* keys, std::uint32_t count, KeyForm type);

    float GetLastValue(Channel channel) const { return m_afLastValues[channel]; }
    void SetLastValue(Channel channel, float value) { m_afLastValues[channel] = value; }

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    KeyArrayChannel m_akChannels[CHANNEL_COUNT];
    float m_afLastValues[CHANNEL_COUNT] = {0.0f, 0.0f, 1.0f, 1.0f};
};

using NiUVDataPtr = NiPointer<NiUVData>;
