#pragma once
// One array of position keys, shared by the interpolators and controllers that animate with it.
#include "engine/animation/KeyArrayChannel.h"
#include "engine/main/core/NiObject.h"

class NiPosData : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPosData();

    std::uint32_t GetNumKeys() const { return m_kKeys.GetCount(); }
    NiAnimKey* GetKeys() const { return m_kKeys.GetKeys(); }
    KeyForm GetType() const { return m_kKeys.GetType(); }
    std::uint8_t GetKeySize() const { return m_kKeys.GetKeySize(); }

    // Frees the current keys and adopts these; null or 0 leaves the data empty.
    void PutKeys(NiAnimKey* keys, std::uint32_t count, KeyForm type) { m_kKeys.PutKeys(keys, count, type); }
    // Adopts without freeing: another object has taken the current keys over.
    void PutKeysNoDelete(NiAnimKey* keys, std::uint32_t count, KeyForm type)
    {
        m_kKeys.PutKeysNoDelete(keys, count, type);
    }
    // Keys at start and end unless there is exactly one key, at start.
    void CoverTimeRange(float start, float end) { m_kKeys.CoverTimeRange(start, end); }
    // A copy holding the keys within [start, end], their times reduced by start.
    NiPointer<NiPosData> CopyTimeRange(float start, float end) const;
    // A copy of every key, owned by the new object.
    NiPointer<NiPosData> Duplicate() const;

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    KeyArrayChannel m_kKeys;
};

using NiPosDataPtr = NiPointer<NiPosData>;
