/*
 * Evaluates a float interpolator and stores the result in the float extra data that the base class
 * has bound by name. The same extra data serves as the source of the current value when constant
 * interpolators are made or refreshed. Files older than LegacyKeyDataLinkVersion carry one more
 * link to key data, which is recorded on reading and adopted when links are resolved.
 */
#include "engine/animation/NiFloatExtraDataController.h"

#include "engine/animation/NiBlendFloatInterpolator.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiValueExtraData.h"

NI_IMPLEMENT_TYPE_RECORD(NiFloatExtraDataController, NiExtraDataController)

NiObject* NiFloatExtraDataController::CreateObject()
{
    return new NiFloatExtraDataController;
}

void NiFloatExtraDataController::UpdateAtTime(float time)
{
    if (!BeginUpdate(time))
    {
        return;
    }
    float value = InvalidValue::Float;
    // The extra data is written only when evaluation succeeds, so a failed one leaves the last
    // value in place and the initial invalid value is not stored.
    if (m_spInterpolator->EvaluateFloat(m_fFoldedTime, GetTarget(), value))
    {
        // The name may have bound an extra data of another kind; only a float takes the value.
        if (auto* data = NiDynamicCast<NiFloatExtraData>(m_spExtraData.Get()))
        {
            data->SetValue(value);
        }
    }
}

float NiFloatExtraDataController::CurrentValue() const
{
    const auto* data = NiDynamicCast<NiFloatExtraData>(m_spExtraData.Get());
    return data ? data->GetValue() : 0.0f;
}

NiPointer<NiInterpolator> NiFloatExtraDataController::MakeConstantInterpolator(std::uint16_t)
{
    // Captures the value at the time of the call. Later changes to the extra data reach the
    // interpolator only through UpdateConstantInterpolator.
    return NiPointer<NiInterpolator>(new NiFloatInterpolator(CurrentValue()));
}

void NiFloatExtraDataController::UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t)
{
    // Refreshes the given interpolator in place, so its holders see the new value. Null or another
    // kind of interpolator is left alone.
    if (auto* constant = NiDynamicCast<NiFloatInterpolator>(interpolator))
    {
        constant->HoldValue(CurrentValue());
    }
}

NiPointer<NiBlendInterpolator> NiFloatExtraDataController::MakeBlendInterpolator(std::uint16_t, bool managerControlled,
                                                                                 bool, float weightThreshold,
                                                                                 std::uint8_t arraySize)
{
    // Unlike the flip controller, this does not ask for the highest weight only: plain float
    // values can be mixed, texture indices cannot.
    return NiPointer<NiBlendInterpolator>(new NiBlendFloatInterpolator(managerControlled, weightThreshold, arraySize));
}

bool NiFloatExtraDataController::AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t) const
{
    return interpolator && interpolator->SupportsFloat();
}

NiObject* NiFloatExtraDataController::CloneInstance(CloneContext& context)
{
    auto* clone = new NiFloatExtraDataController;
    // Brings over the name but not the bound extra data; the base class's FinishClone binds the
    // clone later.
    CopyMembers(clone, context);
    return clone;
}

void NiFloatExtraDataController::ReadFromStream(NiStream& stream)
{
    NiExtraDataController::ReadFromStream(stream);
    // ResolveLinks has to use the same version test, so that the extra link taken here is also
    // consumed there.
    if (stream.GetFileVersion() < LegacyKeyDataLinkVersion)
    {
        stream.TakeLinkIndex();
    }
}

void NiFloatExtraDataController::ResolveLinks(NiStream& stream)
{
    NiExtraDataController::ResolveLinks(stream);
    if (stream.GetFileVersion() < LegacyKeyDataLinkVersion)
    {
        // Runs after the base class has taken its own links, matching the order in ReadFromStream.
        AdoptLegacyKeyData<NiFloatData, NiFloatInterpolator>(stream);
    }
}

void NiFloatExtraDataController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiExtraDataController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiFloatExtraDataController"));
}
