/*
 * Supplies controllers of a single point with their interpolators. Constant ones are filled from
 * ReadTargetValue, which the concrete controller implements, so they hold the value the target has
 * at the time of the call.
 */
#include "engine/animation/NiPoint3InterpController.h"

#include "engine/animation/NiBlendPoint3Interpolator.h"
#include "engine/animation/NiPoint3Interpolator.h"

NI_IMPLEMENT_TYPE_RECORD(NiPoint3InterpController, NiSingleInterpController)

NiPointer<NiInterpolator> NiPoint3InterpController::MakeConstantInterpolator(std::uint16_t)
{
    NiPoint3 value;
    ReadTargetValue(value);
    return NiPointer<NiInterpolator>(new NiPoint3Interpolator(value));
}

void NiPoint3InterpController::UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t)
{
    // Other interpolator types are left untouched. HoldValue also drops the keys, so a keyed
    // NiPoint3Interpolator passed here becomes constant.
    if (auto* constant = NiDynamicCast<NiPoint3Interpolator>(interpolator))
    {
        NiPoint3 value;
        ReadTargetValue(value);
        constant->HoldValue(value);
    }
}

NiPointer<NiBlendInterpolator> NiPoint3InterpController::MakeBlendInterpolator(std::uint16_t, bool managerControlled,
                                                                               bool, float weightThreshold,
                                                                               std::uint8_t arraySize)
{
    // The index and the accumulate flag have no influence on the blend interpolator that is made.
    return NiPointer<NiBlendInterpolator>(new NiBlendPoint3Interpolator(managerControlled, weightThreshold, arraySize));
}

bool NiPoint3InterpController::AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t) const
{
    // Asks for the ability, not the class, so each interpolator that reports point support is
    // accepted; null is refused.
    return interpolator && interpolator->SupportsPoint3();
}

void NiPoint3InterpController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiSingleInterpController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPoint3InterpController"));
}
