#pragma once
// One array of float keys: morph weights, path percentages, roll and scale of look-at, and the
// other scalars of the engine.
#include "engine/animation/KeyArrayChannel.h"
#include "engine/main/core/NiObject.h"

class NiFloatData : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiFloatData();

    std::uint32_t GetNumKeys() const { return m_kKeys.GetCount(); }
    NiAnimKey* GetKeys() const { return m_kKeys.GetKeys(); }
    KeyForm GetType() const { return m_kKeys.GetType(); }
    std::uint8_t GetKeySize() const { return m_kKeys.GetKeySize(); }

    // Frees the current keys and adopts these. Null keys, a count of 0 or the form NOKEY leave
    // the data empty; the array given is then not adopted and stays the caller's.
    void PutKeys(NiAnimKey* keys, std::uint32_t count, KeyForm type);
    // The same without freeing the current keys, which another owner has taken over.
    void PutKeysNoDelete(NiAnimKey* keys, std::uint32_t count, KeyForm type);
    // Keys at start and end unless there is exactly one key, at start.
    void CoverTimeRange(float start, float end) { m_kKeys.CoverTimeRange(start, end); }
    // A copy holding the keys within [start, end], their times reduced by start.
    NiPointer<NiFloatData> CopyTimeRange(float start, float end) const;
    // A copy of every key, owned by the new object.
    NiPointer<NiFloatData> Duplicate() const;

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    KeyArrayChannel m_kKeys;
};

using NiFloatDataPtr = NiPointer<NiFloatData>;
