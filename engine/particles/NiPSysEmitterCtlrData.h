#pragma once
// The birth-rate and emitter-active keys of an emitter controller as files before 10.1.0.104
// keep them; loading turns them into the controller's two interpolators.
#include "engine/animation/KeyArrayChannel.h"
#include "engine/main/core/NiObject.h"

class NiPSysEmitterCtlrData : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysEmitterCtlrData();

    const KeyArrayChannel& GetBirthRateKeys() const { return m_kBirthRateKeys; }
    const KeyArrayChannel& GetEmitterActiveKeys() const { return m_kEmitterActiveKeys; }
    // Adopt new[] arrays of the key records, as the key data objects do.
    void SetBirthRateKeys(NiAnimKey* keys, std::uint32_t count, KeyForm type)
    {
        m_kBirthRateKeys.PutKeys(keys, count, type);
    }
    void SetEmitterActiveKeys(NiAnimKey* keys, std::uint32_t count, KeyForm type)
    {
        m_kEmitterActiveKeys.PutKeys(keys, count, type);
    }
    // Hand the arrays over to a new owner; the data keeps nothing.
    void ReleaseBirthRateKeys() { m_kBirthRateKeys.PutKeysNoDelete(nullptr, 0, NOKEY); }
    void ReleaseEmitterActiveKeys() { m_kEmitterActiveKeys.PutKeysNoDelete(nullptr, 0, NOKEY); }

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    KeyArrayChannel m_kBirthRateKeys;
    KeyArrayChannel m_kEmitterActiveKeys;
};

using NiPSysEmitterCtlrDataPtr = NiPointer<NiPSysEmitterCtlrData>;
