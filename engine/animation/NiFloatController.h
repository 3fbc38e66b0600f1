#pragma once
// The older controller form that holds its float keys itself instead of an interpolator.
#include "engine/animation/NiFloatData.h"
#include "engine/main/core/NiTimeController.h"

class NiFloatController : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD

public:
    NiFloatData* GetFloatData() const { return m_spFloatData; }
    void SetFloatData(NiFloatData* data)
    {
        m_spFloatData = data;
        m_uiLastIdx = 0;
    }
    // The data's keys; 0, NOKEY, 0 and null without data.
    NiAnimKey* DataKeys(std::uint32_t& count, KeyForm& type, std::uint8_t& stride) const;

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    NiFloatController() = default;

    // The controller members, and a clone of the data.
    void CopyMembers(NiFloatController* clone, CloneContext& context);

    std::uint32_t m_uiLastIdx = 0;
    NiFloatDataPtr m_spFloatData;
};
