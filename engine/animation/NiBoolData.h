#pragma once
// One array of bool keys: visibility and other on/off states.
#include "engine/animation/KeyArrayChannel.h"
#include "engine/main/core/NiObject.h"

class NiBoolData : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiBoolData();

    std::uint32_t GetNumKeys() const { return m_kKeys.GetCount(); }
    NiAnimKey* GetKeys() const { return m_kKeys.GetKeys(); }
    KeyForm GetType() const { return m_kKeys.GetType(); }
    std::uint8_t GetKeySize() const { return m_kKeys.GetKeySize(); }

    // Frees the current keys and adopts these. Null keys, a count of 0 or a form without keys
    // leave the data empty; the array given is then not adopted and stays the caller's.
    void SetKeys(NiAnimKey* keys, std::uint32_t count, KeyForm type);
    // Keys at start and end unless there is exactly one key, at start.
    void EnsureTimeRange(float start, float end) { m_kKeys.CoverTimeRange(start, end); }
    // A copy holding the keys within [start, end], their times reduced by start.
    NiPointer<NiBoolData> CopyForTimeRange(float start, float end) const;

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    KeyArrayChannel m_kKeys;
};

using NiBoolDataPtr = NiPointer<NiBoolData>;
