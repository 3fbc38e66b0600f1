/*
 * Stores text keys by value as extra data that can be cloned, streamed, compared and listed in a
 * viewer. Callers read the keys through a const reference and change them only by replacing the
 * whole vector.
 */
#pragma once
// The (time, text) cues of an animation clip, such as "start", "end" or "morph:step".
#include "engine/animation/TextKey.h"
#include "engine/main/core/NiExtraData.h"

#include <vector>

class NiTextKeyExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiTextKeyExtraData() = default;
    explicit NiTextKeyExtraData(std::vector<TextKey> keys) : m_kKeys(std::move(keys)) {}

    std::uint32_t GetNumKeys() const { return static_cast<std::uint32_t>(m_kKeys.size()); }
    // The reference points into this object, and SetKeys invalidates iterators and element
    // pointers taken from it.
    const std::vector<TextKey>& GetKeys() const { return m_kKeys; }
    void SetKeys(std::vector<TextKey> keys) { m_kKeys = std::move(keys); }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    std::vector<TextKey> m_kKeys;
};

using NiTextKeyExtraDataPtr = NiPointer<NiTextKeyExtraData>;
