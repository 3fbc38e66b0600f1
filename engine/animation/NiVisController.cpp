/*
 * Drives the cull flag of a scene object from a bool interpolator; the flag is the inverse of the
 * value, both when it is written and when it is read back. For files below
 * LegacyKeyDataLinkVersion, a link to key data is read after the base fields and turned into a
 * bool interpolator.
 */
#include "engine/animation/NiVisController.h"

#include "engine/animation/NiBoolData.h"
#include "engine/animation/NiBoolInterpolator.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiAVObject.h"

NI_IMPLEMENT_TYPE_RECORD(NiVisController, NiBoolInterpController)

NiObject* NiVisController::CreateObject()
{
    return new NiVisController;
}

void NiVisController::UpdateAtTime(float time)
{
    // The interpolator is used below without a test, so BeginUpdate may return true only when
    // there is one.
    if (!BeginUpdate(time))
    {
        return;
    }
    // A scene file may link the controller to any named object; only a scene object is shown.
    auto* object = NiDynamicCast<NiAVObject>(GetTarget());
    bool visible = false;
    // When the interpolator yields no value, the object keeps its present visibility.
    if (m_spInterpolator->EvaluateBool(m_fFoldedTime, GetTarget(), visible) && object)
    {
        object->SetAppCulled(!visible);
    }
}

bool NiVisController::AcceptsTarget(NiObjectNET* target) const
{
    return NiDynamicCast<NiAVObject>(target) != nullptr;
}

void NiVisController::ReadTargetValue(bool& value) const
{
    // Without a scene object value stays untouched, so the caller should set it beforehand.
    if (const auto* object = NiDynamicCast<NiAVObject>(GetTarget()))
    {
        value = !object->GetAppCulled();
    }
}

NiObject* NiVisController::CloneInstance(CloneContext& context)
{
    auto* clone = new NiVisController;
    CopyMembers(clone, context);
    return clone;
}

void NiVisController::ReadFromStream(NiStream& stream)
{
    NiBoolInterpController::ReadFromStream(stream);
    if (stream.GetFileVersion() < LegacyKeyDataLinkVersion)
    {
        stream.TakeLinkIndex();
    }
}

void NiVisController::ResolveLinks(NiStream& stream)
{
    NiBoolInterpController::ResolveLinks(stream);
    // The same version test as in ReadFromStream: each link index taken there must be matched by
    // one fetched here.
    if (stream.GetFileVersion() < LegacyKeyDataLinkVersion)
    {
        AdoptLegacyKeyData<NiBoolData, NiBoolInterpolator>(stream);
    }
}

void NiVisController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiBoolInterpController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiVisController"));
}
