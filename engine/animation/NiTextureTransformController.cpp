/*
 * Each update evaluates a float interpolator at the folded time and stores the result in one field
 * of a map's texture transform. The map is looked up anew both for writing in UpdateAtTime and for
 * reading back in ReadTargetValue. The shader flag, map index and member together choose the field
 * and also form the controller id, which is cached as text, so whatever changes one of them must
 * drop the cached id. Files older than LegacyKeyDataLinkVersion carry one more link, which is
 * taken while reading and used when links are resolved.
 */
#include "engine/animation/NiTextureTransformController.h"

#include "engine/animation/NiFloatData.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/main/core/NiStream.h"

#include <cstdio>

NI_IMPLEMENT_TYPE_RECORD(NiTextureTransformController, NiFloatInterpController)

namespace
{
// Indexed by the numeric channel value, so the order must follow the enum. The names become part
// of the controller id.
const char* const MemberNames[NiTextureTransformController::TT_CHANNEL_COUNT] = {
    "TT_TRANSLATE_U", "TT_TRANSLATE_V", "TT_ROTATE", "TT_SCALE_U", "TT_SCALE_V"};

// Each setter marks the transform for recomputation only when the value really changes.
void Store(TextureTransform& transform, float& member, float value)
{
    if (member != value)
    {
        member = value;
        transform.m_bNeedsRecompute = true;
    }
}
} // namespace

NiObject* NiTextureTransformController::CreateObject()
{
    return new NiTextureTransformController;
}

NiTextureTransformController::NiTextureTransformController(bool shaderMap, std::uint32_t mapIndex,
                                                           TextureTransformChannel member)
    : m_bShaderMap(shaderMap), m_uiMapIndex(mapIndex), m_eAffectedMember(member)
{
}

void NiTextureTransformController::SetMap(bool shaderMap, std::uint32_t mapIndex)
{
    m_bShaderMap = shaderMap;
    m_uiMapIndex = mapIndex;
    // The id contains both values just set, so the old text no longer fits; GetControllerId
    // formats a new one on demand.
    m_kControllerId.reset();
}

void NiTextureTransformController::SetAffectedMember(TextureTransformChannel member)
{
    // A value of 5 or more falls back to TT_TRANSLATE_U, which keeps the member usable as an index
    // into MemberNames.
    m_eAffectedMember = member < TT_CHANNEL_COUNT ? member : TT_TRANSLATE_U;
    m_kControllerId.reset();
}

NiTexturingProperty::Map* NiTextureTransformController::ResolveMap() const
{
    const auto* property = NiDynamicCast<NiTexturingProperty>(GetTarget());
    if (!property)
    {
        return nullptr;
    }
    if (m_bShaderMap)
    {
        return property->GetShaderMapAt(m_uiMapIndex);
    }
    return property->GetMapAt(m_uiMapIndex);
}

void NiTextureTransformController::UpdateAtTime(float time)
{
    // From here on m_spInterpolator is used without a null test, so a true result has to imply
    // that one is set.
    if (!BeginUpdate(time))
    {
        return;
    }
    float value = InvalidValue::Float;
    // When no value comes out, the transform keeps what it last held.
    if (!m_spInterpolator->EvaluateFloat(m_fFoldedTime, GetTarget(), value))
    {
        return;
    }
    NiTexturingProperty::Map* map = ResolveMap();
    if (!map)
    {
        return;
    }
    if (!map->m_pkTransform)
    {
        // Reached only with a value in hand, so a failed evaluation adds no transform to the map.
        // Later updates, also those for other channels of the same map, find this one and write
        // into it.
        map->m_pkTransform =
            std::make_unique<TextureTransform>(TexCoord(0.0f, 0.0f), 0.0f, TexCoord(1.0f, 1.0f), TexCoord(0.5f, 0.5f),
                                               TextureTransform::MAYA_DEPRECATED_TRANSFORM);
    }
    TextureTransform& transform = *map->m_pkTransform;
    switch (m_eAffectedMember)
    {
    case TT_TRANSLATE_U:
        Store(transform, transform.m_kTranslation.u, value);
        break;
    case TT_TRANSLATE_V:
        Store(transform, transform.m_kTranslation.v, value);
        break;
    case TT_ROTATE:
        Store(transform, transform.m_fRotation, value);
        break;
    case TT_SCALE_U:
        Store(transform, transform.m_kScale.u, value);
        break;
    case TT_SCALE_V:
        Store(transform, transform.m_kScale.v, value);
        break;
    default:
        break;
    }
}

bool NiTextureTransformController::AcceptsTarget(NiObjectNET* target) const
{
    return NiDynamicCast<NiTexturingProperty>(target) != nullptr;
}

void NiTextureTransformController::ReadTargetValue(float& value) const
{
    const NiTexturingProperty::Map* map = ResolveMap();
    // With no map the caller's value stays as it was passed in; a map without a transform reads as
    // 0 instead.
    if (!map)
    {
        return;
    }
    const TextureTransform* transform = map->m_pkTransform.get();
    if (!transform)
    {
        value = 0.0f;
        return;
    }
    switch (m_eAffectedMember)
    {
    case TT_TRANSLATE_U:
        value = transform->m_kTranslation.u;
        break;
    case TT_TRANSLATE_V:
        value = transform->m_kTranslation.v;
        break;
    case TT_ROTATE:
        value = transform->m_fRotation;
        break;
    case TT_SCALE_U:
        value = transform->m_kScale.u;
        break;
    case TT_SCALE_V:
        value = transform->m_kScale.v;
        break;
    default:
        value = 0.0f;
        break;
    }
}

const char* NiTextureTransformController::GetControllerId() const
{
    if (!m_kControllerId)
    {
        char text[64];
        // Shader map 3 with TT_SCALE_U gives "1-3-TT_SCALE_U". The longest result has 28
        // characters, with an 11 character index and a 14 character name, so the buffer does not
        // cut it short.
        std::snprintf(text, sizeof(text), "%d-%d-%s", m_bShaderMap ? 1 : 0, static_cast<int>(m_uiMapIndex),
                      MemberNames[m_eAffectedMember < TT_CHANNEL_COUNT ? m_eAffectedMember : TT_TRANSLATE_U]);
        m_kControllerId = text;
    }
    // The pointer belongs to the cached string and becomes invalid once SetMap, SetAffectedMember
    // or ReadFromStream drops it.
    return m_kControllerId->c_str();
}

NiObject* NiTextureTransformController::CloneInstance(CloneContext& context)
{
    auto* clone = new NiTextureTransformController(m_bShaderMap, m_uiMapIndex, m_eAffectedMember);
    CopyMembers(clone, context);
    return clone;
}

void NiTextureTransformController::ReadFromStream(NiStream& stream)
{
    NiFloatInterpController::ReadFromStream(stream);
    m_bShaderMap = stream.ReadBool8();
    stream.Read(m_uiMapIndex);
    std::uint32_t member = 0;
    stream.Read(member);
    // The number is checked before the cast, so the enum field never takes an unknown value from a
    // file. Reading continues with the fallback, which leaves the stream position in step.
    if (member >= TT_CHANNEL_COUNT)
    {
        stream.MarkCorrupt("a texture transform controller names an unknown transform part");
        member = TT_TRANSLATE_U;
    }
    m_eAffectedMember = static_cast<TextureTransformChannel>(member);
    m_kControllerId.reset();
    if (stream.GetFileVersion() < LegacyKeyDataLinkVersion)
    {
        // The link index is taken at the place where old files store it. ResolveLinks makes the
        // same version test, and the two must agree or a link would be taken without being used.
        stream.TakeLinkIndex();
    }
}

void NiTextureTransformController::ResolveLinks(NiStream& stream)
{
    NiFloatInterpController::ResolveLinks(stream);
    if (stream.GetFileVersion() < LegacyKeyDataLinkVersion)
    {
        AdoptLegacyKeyData<NiFloatData, NiFloatInterpolator>(stream);
    }
}

void NiTextureTransformController::WriteToStream(NiStream& stream)
{
    NiFloatInterpController::WriteToStream(stream);
    stream.WriteBool8(m_bShaderMap);
    stream.Write(m_uiMapIndex);
    // Written as 32 bits, the width ReadFromStream expects, and after the flag and index in the
    // same order.
    stream.Write(static_cast<std::uint32_t>(m_eAffectedMember));
}

bool NiTextureTransformController::IsEqualTo(const NiObject* other) const
{
    if (!NiFloatInterpController::IsEqualTo(other))
    {
        return false;
    }
    // The cast depends on the base comparison having turned away objects of another type.
    const auto* theirs = static_cast<const NiTextureTransformController*>(other);
    return m_bShaderMap == theirs->m_bShaderMap && m_uiMapIndex == theirs->m_uiMapIndex &&
           m_eAffectedMember == theirs->m_eAffectedMember;
}

void NiTextureTransformController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiFloatInterpController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiTextureTransformController"));
}
