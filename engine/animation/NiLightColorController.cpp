/*
 * Drives a light's colours from a point3 interpolator. Each update evaluates the interpolator at
 * the folded time, clamps the result and writes ambient, diffuse and specular together, with bit 0
 * of the light flags choosing which of them get the colour and which go black. The streaming
 * methods also accept two older layouts: one with the flags packed into the base controller's
 * word, and one with key data linked directly, which ResolveLinks adopts into an interpolator.
 */
#include "engine/animation/NiLightColorController.h"

#include "engine/animation/ColorClamp.h"
#include "engine/animation/NiPoint3Interpolator.h"
#include "engine/animation/NiPosData.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiLight.h"

NI_IMPLEMENT_TYPE_RECORD(NiLightColorController, NiPoint3InterpController)

namespace
{
// Files before this keep the light flags in the time controller's flag word.
constexpr std::uint32_t LightFlagsVersion = NiStream::Version(10, 0, 1, 2);
} // namespace

NiObject* NiLightColorController::CreateObject()
{
    return new NiLightColorController;
}

void NiLightColorController::UpdateAtTime(float time)
{
    // m_fFoldedTime is used only after BeginUpdate has accepted the time; when it refuses, the
    // light keeps its colours.
    if (!BeginUpdate(time))
    {
        return;
    }
    auto* light = NiDynamicCast<NiLight>(GetTarget());
    NiPoint3 value = InvalidValue::Point3;
    // A failed evaluation returns before any colour is written, so the light keeps its last state
    // instead of turning black.
    if (!light || !m_spInterpolator->EvaluatePoint3(m_fFoldedTime, GetTarget(), value))
    {
        return;
    }
    const NiColor color = ClampedColor(value);
    const NiColor black(0.0f, 0.0f, 0.0f);
    if (GetAmbient())
    {
        light->SetAmbientColor(color);
        light->SetDiffuseColor(black);
        light->SetSpecularColor(black);
    }
    else
    {
        light->SetAmbientColor(black);
        light->SetDiffuseColor(color);
        light->SetSpecularColor(color);
    }
    // One revision for each colour written, as the renderer counts them.
    light->IncRevision();
    light->IncRevision();
    light->IncRevision();
}

bool NiLightColorController::AcceptsTarget(NiObjectNET* target) const
{
    return NiDynamicCast<NiLight>(target) != nullptr;
}

void NiLightColorController::ReadTargetValue(NiPoint3& value) const
{
    if (const auto* light = NiDynamicCast<NiLight>(GetTarget()))
    {
        // In diffuse mode the diffuse colour stands for both, as UpdateAtTime gives specular the
        // same value. Without a light as target, value is left as the caller set it.
        const NiColor& color = GetAmbient() ? light->GetAmbientColor() : light->GetDiffuseColor();
        value = NiPoint3(color.r, color.g, color.b);
    }
}

const char* NiLightColorController::GetControllerId() const
{
    // The mode is part of the id, so an ambient and a diffuse controller on one light can be told
    // apart.
    return GetAmbient() ? "Ambient" : "Diffuse";
}

NiObject* NiLightColorController::CloneInstance(CloneContext& context)
{
    auto* clone = new NiLightColorController;
    CopyMembers(clone, context);
    clone->m_usLightFlags = m_usLightFlags;
    return clone;
}

void NiLightColorController::ReadFromStream(NiStream& stream)
{
    NiPoint3InterpController::ReadFromStream(stream);
    if (stream.GetFileVersion() >= LightFlagsVersion)
    {
        stream.Read(m_usLightFlags);
    }
    else
    {
        // Drops the five low bits and keeps the next six: a word of 0x0028 gives 1, which is
        // ambient mode, while 0x0008 gives 0.
        m_usLightFlags = static_cast<std::uint16_t>((stream.m_usLegacyControllerFlags >> 5) & 0x3F);
    }
    if (stream.GetFileVersion() < LegacyKeyDataLinkVersion)
    {
        // Claimed by AdoptLegacyKeyData in ResolveLinks under the same version test; the two tests
        // must stay alike to keep the links in step.
        stream.TakeLinkIndex();
    }
}

void NiLightColorController::ResolveLinks(NiStream& stream)
{
    NiPoint3InterpController::ResolveLinks(stream);
    if (stream.GetFileVersion() < LegacyKeyDataLinkVersion)
    {
        AdoptLegacyKeyData<NiPosData, NiPoint3Interpolator>(stream);
    }
}

void NiLightColorController::WriteToStream(NiStream& stream)
{
    NiPoint3InterpController::WriteToStream(stream);
    stream.Write(m_usLightFlags);
}

bool NiLightColorController::IsEqualTo(const NiObject* other) const
{
    // Only the ambient bit is compared, so controllers that differ in other light flags still
    // count as equal. The cast relies on the base comparison having passed first.
    return NiPoint3InterpController::IsEqualTo(other) &&
           GetAmbient() == static_cast<const NiLightColorController*>(other)->GetAmbient();
}

void NiLightColorController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPoint3InterpController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiLightColorController"));
}
