#pragma once
// The older controller form of look-at: every update it turns its target so that one local
// axis points at the look-at object. Only the rotation is written; time plays no part.
#include "engine/main/core/NiTimeController.h"

class NiAVObject;

class NiLookAtController : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiLookAtController();

    std::uint16_t GetLookAtFlags() const { return m_usLookAtFlags; }
    void SetLookAtFlags(std::uint16_t flags) { m_usLookAtFlags = flags; }
    NiAVObject* GetLookAt() const { return m_pkLookAt; }
    void SetLookAt(NiAVObject* lookAt) { m_pkLookAt = lookAt; }

    void UpdateAtTime(float time) override;
    bool MovesTarget() const override { return true; }
    bool TargetIsValid(const NiObjectNET* target) const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void FinishClone(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    std::uint16_t m_usLookAtFlags = 0;
    // Not counted: the scene owns it.
    NiAVObject* m_pkLookAt = nullptr;
};

using NiLookAtControllerPtr = NiPointer<NiLookAtController>;
