/*
 * Drives a material's alpha from an interpolator and keeps older scene files loadable. An update
 * evaluates the interpolator at the folded time and hands the value to the target. Loading has two
 * stages that depend on each other: reading takes the extra link of older files, and resolving
 * turns it into an interpolator.
 */
#include "engine/animation/NiAlphaController.h"

#include "engine/animation/NiFloatInterpolator.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiMaterialProperty.h"

NI_IMPLEMENT_TYPE_RECORD(NiAlphaController, NiFloatInterpController)

NiObject* NiAlphaController::CreateObject()
{
    return new NiAlphaController;
}

void NiAlphaController::UpdateAtTime(float time)
{
    if (!BeginUpdate(time))
    {
        return;
    }
    // A scene file may link the controller to any object; only a material takes the alpha.
    auto* material = NiDynamicCast<NiMaterialProperty>(GetTarget());
    float alpha = InvalidValue::Float;
    // A failed evaluation leaves the material's alpha and revision as they were.
    if (m_spInterpolator->EvaluateFloat(m_fFoldedTime, GetTarget(), alpha) && material)
    {
        material->SetAlpha(alpha);
        material->IncRevisionID();
    }
}

bool NiAlphaController::AcceptsTarget(NiObjectNET* target) const
{
    return NiDynamicCast<NiMaterialProperty>(target) != nullptr;
}

void NiAlphaController::ReadTargetValue(float& value) const
{
    if (const auto* material = NiDynamicCast<NiMaterialProperty>(GetTarget()))
    {
        value = material->GetAlpha();
    }
}

NiObject* NiAlphaController::CloneInstance(CloneContext& context)
{
    auto* clone = new NiAlphaController;
    CopyMembers(clone, context);
    return clone;
}

void NiAlphaController::ReadFromStream(NiStream& stream)
{
    NiFloatInterpController::ReadFromStream(stream);
    // The extra link must be taken here, or the reads that follow would be out of step.
    // ResolveLinks has to make the same version test.
    if (stream.GetFileVersion() < LegacyKeyDataLinkVersion)
    {
        stream.TakeLinkIndex();
    }
}

void NiAlphaController::ResolveLinks(NiStream& stream)
{
    NiFloatInterpController::ResolveLinks(stream);
    if (stream.GetFileVersion() < LegacyKeyDataLinkVersion)
    {
        AdoptLegacyKeyData<NiFloatData, NiFloatInterpolator>(stream);
    }
}

void NiAlphaController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiFloatInterpController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiAlphaController"));
}
