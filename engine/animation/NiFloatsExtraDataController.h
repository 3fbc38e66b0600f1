#pragma once
// Animates one element of a floats extra data of its target, found by name, from a float
// interpolator. An index outside the elements reads 0 and writes nothing.
#include "engine/animation/NiExtraDataController.h"

#include <optional>
#include <string>

class NiFloatsExtraDataController : public NiExtraDataController
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiFloatsExtraDataController() = default;

    std::int32_t GetFloatsExtraDataIndex() const { return m_iFloatsExtraDataIndex; }
    void SetFloatsExtraDataIndex(std::int32_t index) { m_iFloatsExtraDataIndex = index; }

    void UpdateAtTime(float time) override;
    // "<extra data name>[<index>]"; null without a name.
    const char* GetControllerId() const override;
    NiPointer<NiInterpolator> MakeConstantInterpolator(std::uint16_t index) override;
    void UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t index) override;
    NiPointer<NiBlendInterpolator> MakeBlendInterpolator(std::uint16_t index, bool managerControlled, bool accumulate,
                                                         float weightThreshold, std::uint8_t arraySize) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t index) const override;
    float CurrentValue() const;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    std::int32_t m_iFloatsExtraDataIndex = -1;
    // The id and the name and index it was built from; rebuilt when either changes.
    mutable std::optional<std::string> m_kControllerId;
    mutable std::string m_kIdName;
    mutable std::int32_t m_iIdIndex = 0;
};

using NiFloatsExtraDataControllerPtr = NiPointer<NiFloatsExtraDataController>;
