#pragma once
// Writes a scene object's local transform from a transform interpolator, or from the blend a
// controller sequence placed in its slot; chooses the accumulating blend for an accumulation root.
#include "engine/animation/NiSingleInterpController.h"

class NiAVObject;
class NiQuatTransform;

class NiTransformController : public NiSingleInterpController
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiTransformController() = default;

    void UpdateAtTime(float time) override;
    bool MovesTarget() const override { return true; }
    bool AcceptsTarget(NiObjectNET* target) const override;

    NiPointer<NiInterpolator> MakeConstantInterpolator(std::uint16_t index) override;
    void UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t index) override;
    NiPointer<NiBlendInterpolator> MakeBlendInterpolator(std::uint16_t index, bool managerControlled, bool accumulate,
                                                         float weightThreshold, std::uint8_t arraySize) override;
    bool AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t index) const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};

using NiTransformControllerPtr = NiPointer<NiTransformController>;

// The object's local transform as an animation value (every part valid).
NiQuatTransform LocalTransformValue(const NiAVObject& object);
// Writes the valid parts of the value; the scale as its magnitude times the factor, since a
// negative scale would mirror the object.
void ApplyTransformValue(NiAVObject& object, const NiQuatTransform& value, float scaleFactor = 1.0f);
