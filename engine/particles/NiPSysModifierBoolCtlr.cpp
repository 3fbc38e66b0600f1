/*
 * Evaluates a bool interpolator at the controller's time and passes the result to the derived
 * class, which stores it in the modifier. The opposite path reads the modifier's present value to
 * build or refresh a constant interpolator. For older files, linked key data is wrapped in an
 * interpolator while links are resolved.
 */
#include "engine/particles/NiPSysModifierBoolCtlr.h"

#include "engine/animation/NiBlendBoolInterpolator.h"
#include "engine/animation/NiBoolData.h"
#include "engine/animation/NiBoolInterpolator.h"
#include "engine/animation/NiBoolTimelineInterpolator.h"
#include "engine/main/core/NiStream.h"

NI_IMPLEMENT_TYPE_RECORD(NiPSysModifierBoolCtlr, NiPSysModifierCtlr)

namespace
{
constexpr std::uint32_t InterpolatorLinkVersion = NiStream::Version(10, 1, 0, 104);
} // namespace

void NiPSysModifierBoolCtlr::UpdateAtTime(float time)
{
    // BeginUpdate has to come first, as the evaluation uses the folded time and not the raw
    // argument.
    if (!BeginUpdate(time))
    {
        return;
    }
    bool value = false;
    // When the evaluation yields no value, the modifier keeps its state.
    if (m_spInterpolator->EvaluateBool(m_fFoldedTime, GetTarget(), value))
    {
        WriteModifierValue(value);
    }
}

NiPointer<NiInterpolator> NiPSysModifierBoolCtlr::MakeConstantInterpolator(std::uint16_t)
{
    // The starting value matters: without a modifier the read leaves it untouched, and the
    // constant is false.
    bool value = false;
    ReadModifierValue(value);
    return NiPointer<NiInterpolator>(new NiBoolInterpolator(value));
}

void NiPSysModifierBoolCtlr::UpdateConstantInterpolator(NiInterpolator* interpolator, std::uint16_t)
{
    // An interpolator of another kind is left unchanged.
    if (auto* constant = NiDynamicCast<NiBoolInterpolator>(interpolator))
    {
        bool value = false;
        ReadModifierValue(value);
        constant->SetPoseValue(value);
    }
}

NiPointer<NiBlendInterpolator> NiPSysModifierBoolCtlr::MakeBlendInterpolator(std::uint16_t, bool managerControlled,
                                                                             bool, float weightThreshold,
                                                                             std::uint8_t arraySize)
{
    // The accumulate argument goes unused; the blend interpolator is built without it.
    return NiPointer<NiBlendInterpolator>(new NiBlendBoolInterpolator(managerControlled, weightThreshold, arraySize));
}

bool NiPSysModifierBoolCtlr::AcceptsInterpolator(const NiInterpolator* interpolator, std::uint16_t) const
{
    return interpolator && interpolator->SupportsBool();
}

void NiPSysModifierBoolCtlr::ReadFromStream(NiStream& stream)
{
    NiPSysModifierCtlr::ReadFromStream(stream);
    // The version test must match the one in ResolveLinks: a link taken here but not consumed
    // there would shift the links that follow.
    if (stream.GetFileVersion() < InterpolatorLinkVersion)
    {
        stream.TakeLinkIndex();
    }
}

void NiPSysModifierBoolCtlr::ResolveLinks(NiStream& stream)
{
    NiPSysModifierCtlr::ResolveLinks(stream);
    if (stream.GetFileVersion() < InterpolatorLinkVersion)
    {
        // If the key data is missing, the interpolator stays as the base left it.
        if (NiBoolData* data = stream.NextLinkedObjectAs<NiBoolData>())
        {
            m_spInterpolator = new NiBoolTimelineInterpolator(data);
        }
    }
}

void NiPSysModifierBoolCtlr::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPSysModifierCtlr::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPSysModifierBoolCtlr"));
}
