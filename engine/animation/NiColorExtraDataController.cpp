/*
 * Writes an animated colour into the colour extra data bound to this controller. UpdateAtTime
 * evaluates the interpolator at the folded time and stores the result if there is one. The same
 * extra data also supplies the value for constant interpolators. Files older than
 * LegacyKeyDataLinkVersion link to key data directly, so loading takes that link in ReadFromStream
 * and turns it into an interpolator in ResolveLinks.
 */
#include "engine/animation/NiColorExtraDataController.h"

#include "engine/animation/NiBlendColorInterpolator.h"
#include "engine/animation/NiColorInterpolator.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiValueExtraData.h"

NI_IMPLEMENT_TYPE_RECORD(NiColorExtraDataController, NiExtraDataController)

NiObject* NiColorExtraDataController::CreateObject()
{
    return new NiColorExtraDataController;
}

void NiColorExtraDataController::UpdateAtTime(float time)
{
    // BeginUpdate must run first: the folded time used below belongs to this update, and a false
    // result ends it with the extra data unchanged.
    if (!BeginUpdate(time))
    {
        return;
    }
    NiColorA color(0.0f, 0.0f, 0.0f, 0.0f);
    // On failure nothing is written, so the extra data keeps its last colour instead of the zero
    // start value.
    if (m_spInterpolator->EvaluateColor(m_fFoldedTime, GetTarget(), color))
    {
        // The name may have bound an extra data of another kind; only a colour takes the value.
        if (auto* data = NiDynamicCast<NiColorExtraData>(m_spExtraData.Get()))
        {
            data->SetValue(color.r, color.g, color.b, color.a);
        }
    }
}

NiPointer<NiInterpolator> NiColorExtraDataController::MakeConstantInterpolator(std::uint16_t)
{
    const auto* data = NiDynamicCast<NiColorExtraData>(m_spExtraData.Get());
    return NiPointer<NiInterpolator>(new NiColorInterpolator(data ? data->GetValue() : InvalidValue::Color));
}

void NiColorExtraDataController::UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t)
{
    auto* constant = NiDynamicCast<NiColorInterpolator>(interpolator);
    const auto* data = NiDynamicCast<NiColorExtraData>(m_spExtraData.Get());
    // Without colour extra data the constant keeps the value it has, whereas
    // MakeConstantInterpolator then creates one with the invalid colour.
    if (constant && data)
    {
        constant->SetPoseValue(data->GetValue());
    }
}

NiPointer<NiBlendInterpolator> NiColorExtraDataController::MakeBlendInterpolator(std::uint16_t, bool managerControlled,
                                                                                 bool, float weightThreshold,
                                                                                 std::uint8_t arraySize)
{
    return NiPointer<NiBlendInterpolator>(new NiBlendColorInterpolator(managerControlled, weightThreshold, arraySize));
}

bool NiColorExtraDataController::AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t) const
{
    // Tests for the ability to give colours, so the class itself does not matter; null is refused.
    return interpolator && interpolator->SupportsColor();
}

NiObject* NiColorExtraDataController::CloneInstance(CloneContext& context)
{
    auto* clone = new NiColorExtraDataController;
    CopyMembers(clone, context);
    return clone;
}

void NiColorExtraDataController::ReadFromStream(NiStream& stream)
{
    NiExtraDataController::ReadFromStream(stream);
    // The extra link follows the base members in old files. It has to be taken here to keep the
    // reads in step, and under the same version test as in ResolveLinks.
    if (stream.GetFileVersion() < LegacyKeyDataLinkVersion)
    {
        stream.TakeLinkIndex();
    }
}

void NiColorExtraDataController::ResolveLinks(NiStream& stream)
{
    NiExtraDataController::ResolveLinks(stream);
    if (stream.GetFileVersion() < LegacyKeyDataLinkVersion)
    {
        // Runs after the base has resolved its own links, matching the order in which they were
        // read. The type arguments name the data expected behind the link and the interpolator
        // that is to hold it.
        AdoptLegacyKeyData<NiColorData, NiColorInterpolator>(stream);
    }
}

void NiColorExtraDataController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiExtraDataController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiColorExtraDataController"));
}
