#pragma once
// The layer of controllers that animate a named extra data of their target. The name is looked
// up, exactly, each time the controller is bound; no extra data of that name binds nothing.
#include "engine/animation/NiSingleInterpController.h"
#include "engine/main/core/NiExtraData.h"

#include <optional>
#include <string>

class NiExtraDataController : public NiSingleInterpController
{
    NI_DECLARE_TYPE_RECORD

public:
    const char* GetControllerId() const override { return GetExtraDataName(); }
    bool AcceptsTarget(NiObjectNET* target) const override;
    void BindTarget(NiObjectNET* target) override;

    const char* GetExtraDataName() const { return m_kExtraDataName ? m_kExtraDataName->c_str() : nullptr; }
    // Takes effect at the next binding.
    void SetExtraDataName(const char* name);
    NiExtraData* GetExtraData() const { return m_spExtraData; }

    void ReadFromStream(NiStream& stream) override;
    void AfterLinkFixup(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

protected:
    NiExtraDataController() = default;

    void CopyMembers(NiExtraDataController* clone, CloneContext& context);
    void FindExtraDataOfTarget();

    std::optional<std::string> m_kExtraDataName;
    NiPointer<NiExtraData> m_spExtraData;
};
