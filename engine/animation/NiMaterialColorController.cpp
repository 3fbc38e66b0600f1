/*
 * Drives one of four colours of a material property from a point3 interpolator. Each update
 * evaluates the interpolator at the folded time, clamps the result and hands it to the setter
 * chosen by the low three bits of the colour flags. The same choice decides which colour
 * ReadTargetValue returns and which name identifies the controller. Loading also accepts older
 * layouts, where the colour flags sit in the base class's flag word and the keys hang on a
 * separate link resolved later.
 */
#include "engine/animation/NiMaterialColorController.h"

#include "engine/animation/ColorClamp.h"
#include "engine/animation/NiPoint3Interpolator.h"
#include "engine/animation/NiPosData.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiMaterialProperty.h"

NI_IMPLEMENT_TYPE_RECORD(NiMaterialColorController, NiPoint3InterpController)

namespace
{
// Files before this keep the colour flags in the time controller's flag word.
constexpr std::uint32_t ColorFlagsVersion = NiStream::Version(10, 0, 1, 2);

// Indexed by Field, so the order must follow the enum's values.
const char* const FieldIds[] = {"AMB", "DIFF", "SPEC", "SELF_ILLUM"};
} // namespace

NiObject* NiMaterialColorController::CreateObject()
{
    return new NiMaterialColorController;
}

void NiMaterialColorController::UpdateAtTime(float time)
{
    if (!BeginUpdate(time))
    {
        return;
    }
    auto* material = NiDynamicCast<NiMaterialProperty>(GetTarget());
    NiPoint3 value = InvalidValue::Point3;
    if (!material || !m_spInterpolator->EvaluatePoint3(m_fFoldedTime, GetTarget(), value))
    {
        return;
    }
    const NiColor color = ClampedColor(value);
    switch (GetField())
    {
    case AMBIENT:
        material->SetAmbientColor(color);
        break;
    case DIFFUSE:
        material->SetDiffuseColor(color);
        break;
    case SPECULAR:
        material->SetSpecularColor(color);
        break;
    case SELF_ILLUMINATION:
        material->SetEmittance(color);
        break;
    default:
        return;
    }
    // Reached only after a setter ran; a field of 4 to 7 returns above and leaves the revision
    // unchanged.
    material->IncRevisionID();
}

bool NiMaterialColorController::AcceptsTarget(NiObjectNET* target) const
{
    return NiDynamicCast<NiMaterialProperty>(target) != nullptr;
}

// Mirrors the switch in UpdateAtTime; value stays as the caller set it when the target is not a
// material.
void NiMaterialColorController::ReadTargetValue(NiPoint3& value) const
{
    const auto* material = NiDynamicCast<NiMaterialProperty>(GetTarget());
    if (!material)
    {
        return;
    }
    NiColor color;
    switch (GetField())
    {
    case AMBIENT:
        color = material->GetAmbientColor();
        break;
    case DIFFUSE:
        color = material->GetDiffuseColor();
        break;
    case SPECULAR:
        color = material->GetSpecularColor();
        break;
    case SELF_ILLUMINATION:
        color = material->GetEmittance();
        break;
    default:
        break;
    }
    value = NiPoint3(color.r, color.g, color.b);
}

const char* NiMaterialColorController::GetControllerId() const
{
    const std::uint16_t field = GetField();
    // Fields 4 to 7 would read past the four names.
    return field <= SELF_ILLUMINATION ? FieldIds[field] : nullptr;
}

NiObject* NiMaterialColorController::CloneInstance(CloneContext& context)
{
    auto* clone = new NiMaterialColorController;
    CopyMembers(clone, context);
    clone->m_usColorFlags = m_usColorFlags;
    return clone;
}

void NiMaterialColorController::ReadFromStream(NiStream& stream)
{
    NiPoint3InterpController::ReadFromStream(stream);
    if (stream.GetFileVersion() >= ColorFlagsVersion)
    {
        stream.Read(m_usColorFlags);
    }
    else
    {
        // Drops the five low bits and keeps the next eight: a flag word of 0x0045 gives 2, which
        // selects SPECULAR.
        m_usColorFlags = static_cast<std::uint16_t>((stream.m_usLegacyControllerFlags >> 5) & 0xFF);
    }
    // The link index taken here belongs to the key data that ResolveLinks adopts, so both version
    // tests must agree.
    if (stream.GetFileVersion() < LegacyKeyDataLinkVersion)
    {
        stream.TakeLinkIndex();
    }
}

void NiMaterialColorController::ResolveLinks(NiStream& stream)
{
    NiPoint3InterpController::ResolveLinks(stream);
    if (stream.GetFileVersion() < LegacyKeyDataLinkVersion)
    {
        AdoptLegacyKeyData<NiPosData, NiPoint3Interpolator>(stream);
    }
}

void NiMaterialColorController::WriteToStream(NiStream& stream)
{
    NiPoint3InterpController::WriteToStream(stream);
    stream.Write(m_usColorFlags);
}

bool NiMaterialColorController::IsEqualTo(const NiObject* other) const
{
    // Only the field counts: flags 0x0001 and 0x0009 compare equal, both selecting DIFFUSE.
    return NiPoint3InterpController::IsEqualTo(other) &&
           GetField() == static_cast<const NiMaterialColorController*>(other)->GetField();
}

void NiMaterialColorController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiPoint3InterpController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiMaterialColorController"));
}
