/*
 * Evaluates a float interpolator at the folded time and passes the result to WriteModifierValue.
 * ReadModifierValue goes the other way, supplying the modifier's current value when a constant
 * interpolator is made or refreshed. Streams older than the link version are converted on loading:
 * their float data is wrapped in a new interpolator.
 */
#include "engine/particles/NiPSysModifierFloatCtlr.h"

#include "engine/animation/NiBlendFloatInterpolator.h"
#include "engine/animation/NiFloatData.h"
#include "engine/animation/NiFloatInterpolator.h"

#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysModifierFloatCtlr, NiPSysModifierCtlr)

namespace
{
constexpr std::uint32_t FloatInterpolatorLinkVersion = NiStream::Version(10, 1, 0, 104);
} // namespace

void NiPSysModifierFloatCtlr::UpdateAtTime(float time)
{
    if (!BeginUpdate(time))
    {
        return;
    }
    // The 0 is only a placeholder: when the evaluation fails nothing is written, and the modifier
    // keeps its present value.
    float value = 0.0f;
    if (m_spInterpolator->EvaluateFloat(m_fFoldedTime, GetTarget(), value))
    {
        WriteModifierValue(value);
    }
}

NiPointer<NiInterpolator> NiPSysModifierFloatCtlr::MakeConstantInterpolator(std::uint16_t)
{
    float value = 0.0f;
    ReadModifierValue(value);
    return NiPointer<NiInterpolator>(new NiFloatInterpolator(value));
}

void NiPSysModifierFloatCtlr::UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t)
{
    // An interpolator of another type is left as it is.
    if (auto* constant = NiDynamicCast<NiFloatInterpolator>(interpolator))
    {
        float value = 0.0f;
        ReadModifierValue(value);
        constant->HoldValue(value);
    }
}

NiPointer<NiBlendInterpolator> NiPSysModifierFloatCtlr::MakeBlendInterpolator(std::uint16_t, bool managerControlled,
                                                                              bool, float weightThreshold,
                                                                              std::uint8_t arraySize)
{
    return NiPointer<NiBlendInterpolator>(new NiBlendFloatInterpolator(managerControlled, weightThreshold, arraySize));
}

bool NiPSysModifierFloatCtlr::AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t) const
{
    return interpolator && interpolator->SupportsFloat();
}

void NiPSysModifierFloatCtlr::ReadFromStream(NiStream& stream)
{
    NiPSysModifierCtlr::ReadFromStream(stream);
    // The link index has to be taken at this point of the read, after the base's own data.
    // ResolveLinks makes the same version test to claim it; if the two tests differed, later links
    // would be matched to the wrong objects.
    if (stream.GetFileVersion() < FloatInterpolatorLinkVersion)
    {
        stream.TakeLinkIndex();
    }
}

void NiPSysModifierFloatCtlr::ResolveLinks(NiStream& stream)
{
    NiPSysModifierCtlr::ResolveLinks(stream);
    if (stream.GetFileVersion() < FloatInterpolatorLinkVersion)
    {
        // With no data behind the link, m_spInterpolator stays as the base left it.
        if (NiFloatData* data = stream.NextLinkedObjectAs<NiFloatData>())
        {
            m_spInterpolator = new NiFloatInterpolator(data);
        }
    }
}

void NiPSysModifierFloatCtlr::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifierCtlr::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysModifierFloatCtlr"));
}
