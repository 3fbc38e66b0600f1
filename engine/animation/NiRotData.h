#pragma once
// One array of rotation keys (or one Euler key), shared by the interpolators and controllers that animate with it.
#include "engine/animation/KeyArrayChannel.h"
#include "engine/main/core/NiObject.h"

class NiRotData : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiRotData();

    std::uint32_t GetNumKeys() const { return m_kKeys.GetCount(); }
    NiAnimKey* GetKeys() const { return m_kKeys.GetKeys(); }
    KeyForm GetType() const { return m_kKeys.GetType(); }
    std::uint8_t GetKeySize() const { return m_kKeys.GetKeySize(); }

    // Frees the current keys and adopts these; null or 0 leaves the data empty.
    void PutKeys(NiAnimKey* keys, std::uint32_t count, KeyForm type) { m_kKeys.PutKeys(keys, count, type); }
    // Keys at start and end unless there is exactly one key, at start; Euler keys on each axis.
    void CoverTimeRange(float start, float end) { m_kKeys.CoverTimeRange(start, end); }
    // A copy holding the keys within [start, end], their times reduced by start (Euler keys
    // axis by axis).
    NiPointer<NiRotData> CopyTimeRange(float start, float end) const;

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    KeyArrayChannel m_kKeys;
};

using NiRotDataPtr = NiPointer<NiRotData>;
