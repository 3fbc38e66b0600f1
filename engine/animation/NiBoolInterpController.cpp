/*
 * Drives a bool property of a target through one interpolator. It supplies the interpolators that
 * fit: a constant one holding the target's present value, and a blend one for mixing several. Both
 * constant paths fetch the value with ReadTargetValue, so a new constant and a refreshed one
 * agree.
 */
#include "engine/animation/NiBoolInterpController.h"

#include "engine/animation/NiBlendBoolInterpolator.h"
#include "engine/animation/NiBoolInterpolator.h"

NI_IMPLEMENT_TYPE_RECORD(NiBoolInterpController, NiSingleInterpController)

NiPointer<NiInterpolator> NiBoolInterpController::MakeConstantInterpolator(std::uint16_t)
{
    // Starts as false so that the interpolator gets a defined value even if the read leaves the
    // variable alone.
    bool value = false;
    ReadTargetValue(value);
    return NiPointer<NiInterpolator>(new NiBoolInterpolator(value));
}

void NiBoolInterpController::UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t)
{
    if (auto* constant = NiDynamicCast<NiBoolInterpolator>(interpolator))
    {
        bool value = false;
        ReadTargetValue(value);
        // SetPoseValue also drops key data, so after this call the interpolator is constant even
        // if it had keys.
        constant->SetPoseValue(value);
    }
}

NiPointer<NiBlendInterpolator> NiBoolInterpController::MakeBlendInterpolator(std::uint16_t, bool managerControlled,
                                                                             bool, float weightThreshold,
                                                                             std::uint8_t arraySize)
{
    return NiPointer<NiBlendInterpolator>(new NiBlendBoolInterpolator(managerControlled, weightThreshold, arraySize));
}

bool NiBoolInterpController::AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t) const
{
    // Asks for the ability and not for a class, so derived forms such as the timeline interpolator
    // pass too; null is refused.
    return interpolator && interpolator->SupportsBool();
}

void NiBoolInterpController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiSingleInterpController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiBoolInterpController"));
}
