#pragma once
// The keys of a transform animation: rotation, position and scale arrays, each of its own form.
#include "engine/animation/KeyArrayChannel.h"
#include "engine/main/core/NiObject.h"

class NiTransformData : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiTransformData();

    std::uint32_t GetNumRotKeys() const { return m_kRotKeys.GetCount(); }
    NiAnimKey* GetRotKeys() const { return m_kRotKeys.GetKeys(); }
    KeyForm GetRotType() const { return m_kRotKeys.GetType(); }
    std::uint8_t GetRotKeySize() const { return m_kRotKeys.GetKeySize(); }
    std::uint32_t GetNumPosKeys() const { return m_kPosKeys.GetCount(); }
    NiAnimKey* GetPosKeys() const { return m_kPosKeys.GetKeys(); }
    KeyForm GetPosType() const { return m_kPosKeys.GetType(); }
    std::uint8_t GetPosKeySize() const { return m_kPosKeys.GetKeySize(); }
    std::uint32_t GetNumScaleKeys() const { return m_kScaleKeys.GetCount(); }
    NiAnimKey* GetScaleKeys() const { return m_kScaleKeys.GetKeys(); }
    KeyForm GetScaleType() const { return m_kScaleKeys.GetType(); }
    std::uint8_t GetScaleKeySize() const { return m_kScaleKeys.GetKeySize(); }
    bool HasKeys() const { return GetNumRotKeys() > 0 || GetNumPosKeys() > 0 || GetNumScaleKeys() > 0; }

    // Each frees the channel's current keys (Euler keys with their axes) and adopts these; null
    // keys or a count of 0 leave the channel empty.
    void PutRotationKeys(NiAnimKey* keys, std::uint32_t count, KeyForm type) { m_kRotKeys.PutKeys(keys, count, type); }
    void PutPositionKeys(NiAnimKey* keys, std::uint32_t count, KeyForm type) { m_kPosKeys.PutKeys(keys, count, type); }
    void PutScaleKeys(NiAnimKey* keys, std::uint32_t count, KeyForm type) { m_kScaleKeys.PutKeys(keys, count, type); }
    // Adopt without freeing: the current arrays belong to another owner.
    void PutPositionKeysNoDelete(NiAnimKey* keys, std::uint32_t count, KeyForm type)
    {
        m_kPosKeys.PutKeysNoDelete(keys, count, type);
    }
    void PutScaleKeysNoDelete(NiAnimKey* keys, std::uint32_t count, KeyForm type)
    {
        m_kScaleKeys.PutKeysNoDelete(keys, count, type);
    }
    // Every non-empty channel gets keys at start and end (unless it is one key at start).
    void CoverTimeRange(float start, float end);
    // A copy whose channels hold the keys within [start, end], their times reduced by start.
    NiPointer<NiTransformData> CopyTimeRange(float start, float end) const;

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    KeyArrayChannel m_kRotKeys;
    KeyArrayChannel m_kPosKeys;
    KeyArrayChannel m_kScaleKeys;
};

using NiTransformDataPtr = NiPointer<NiTransformData>;
