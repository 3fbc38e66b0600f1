/*
 * Supplies the interpolator handling for controllers that drive one float. Constant interpolators
 * are built or refreshed from the value the concrete controller reports through ReadTargetValue,
 * while blend interpolators are built from the caller's settings alone. A slot accepts an
 * interpolator only if it can give floats.
 */
#include "engine/animation/NiFloatInterpController.h"

#include "engine/animation/NiBlendFloatInterpolator.h"
#include "engine/animation/NiFloatInterpolator.h"

NI_IMPLEMENT_TYPE_RECORD(NiFloatInterpController, NiSingleInterpController)

NiPointer<NiInterpolator> NiFloatInterpController::MakeConstantInterpolator(std::uint16_t)
{
    float value = 0.0f;
    // The starting 0 is what the interpolator holds if ReadTargetValue writes nothing.
    ReadTargetValue(value);
    return NiPointer<NiInterpolator>(new NiFloatInterpolator(value));
}

void NiFloatInterpController::UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t)
{
    // An interpolator of another type is left as it is; HoldValue also drops any keys a matching
    // one had.
    if (auto* constant = NiDynamicCast<NiFloatInterpolator>(interpolator))
    {
        float value = 0.0f;
        ReadTargetValue(value);
        constant->HoldValue(value);
    }
}

NiPointer<NiBlendInterpolator> NiFloatInterpController::MakeBlendInterpolator(std::uint16_t, bool managerControlled,
                                                                              bool, float weightThreshold,
                                                                              std::uint8_t arraySize)
{
    return NiPointer<NiBlendInterpolator>(new NiBlendFloatInterpolator(managerControlled, weightThreshold, arraySize));
}

bool NiFloatInterpController::AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t) const
{
    return interpolator && interpolator->SupportsFloat();
}

void NiFloatInterpController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiSingleInterpController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiFloatInterpController"));
}
