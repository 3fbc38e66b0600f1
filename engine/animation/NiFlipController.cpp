/*
 * Turns a float from the interpolator into a texture index and puts that texture on one map of the
 * target texturing property. UpdateAtTime evaluates the value, IndexOfValue picks the index and
 * ShowTexture finds the map. Loading records links first and fills the texture list in
 * ResolveLinks. For older files that step also builds an interpolator from the stored start time
 * and step, so updating needs no separate path for them.
 */
#include "engine/animation/NiFlipController.h"

#include "engine/animation/KeyFunctionTables.h"
#include "engine/animation/NiBlendFloatInterpolator.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiFloatKey.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiTexturingProperty.h"

#include <string>

NI_IMPLEMENT_TYPE_RECORD(NiFlipController, NiFloatInterpController)

namespace
{
// Files before this hold a start time and a step instead of an interpolator.
constexpr std::uint32_t FlipInterpolatorVersion = NiStream::Version(10, 1, 0, 104);
} // namespace

NiObject* NiFlipController::CreateObject()
{
    return new NiFlipController;
}

NiTexture* NiFlipController::GetTextureAt(std::uint32_t index) const
{
    return index < m_kTextures.size() ? m_kTextures[index].Get() : nullptr;
}

void NiFlipController::SetTextureAt(std::uint32_t index, NiTexture* texture)
{
    // Growing fills the gap with null textures: setting index 5 in a list of 2 gives 6 entries,
    // with 2 to 4 empty. UpdateAtTime skips such holes.
    if (index >= m_kTextures.size())
    {
        m_kTextures.resize(static_cast<std::size_t>(index) + 1);
    }
    m_kTextures[index] = texture;
}

std::uint32_t NiFlipController::IndexOfValue(float value, std::uint32_t textureCount)
{
    // With a count of 0 this would wrap to the largest unsigned value, so callers check for an
    // empty list first. With 3 textures, 1.995 becomes 2.005 and selects 2, -0.005 becomes 0.005
    // and selects 0, while 3.2 and -0.5 both fall outside the range and select 2.
    const std::uint32_t last = textureCount - 1;
    const float shifted = value + 0.01f;
    // Written so that NaN fails the test too.
    if (!(shifted >= 0.0f && shifted < static_cast<float>(textureCount)))
    {
        return last;
    }
    const auto index = static_cast<std::uint32_t>(shifted);
    return index < last ? index : last;
}

void NiFlipController::ShowTexture(NiTexturingProperty& property, NiTexture* texture) const
{
    // The signed number is tested for being negative before the cast, which would otherwise turn
    // -1 into a huge index. An empty map slot falls through to the shader map test.
    if (m_iAffectedMap >= 0 && static_cast<std::uint32_t>(m_iAffectedMap) < property.GetMapArrayLength())
    {
        if (NiTexturingProperty::Map* map = property.GetMapAt(static_cast<std::uint32_t>(m_iAffectedMap)))
        {
            map->m_spTexture = texture;
            return;
        }
    }
    // Shader maps are numbered from the base, so 1026 addresses shader map 2. If no map is found,
    // nothing is changed.
    if (m_iAffectedMap >= ShaderMapBase)
    {
        if (NiTexturingProperty::ShaderMap* map =
                property.GetShaderMapAt(static_cast<std::uint32_t>(m_iAffectedMap - ShaderMapBase)))
        {
            map->m_spTexture = texture;
        }
    }
}

void NiFlipController::UpdateAtTime(float time)
{
    // Past this point m_spInterpolator is used without a further check, so a true result has to
    // mean that one is set.
    if (!BeginUpdate(time))
    {
        return;
    }
    auto* property = NiDynamicCast<NiTexturingProperty>(GetTarget());
    float value = InvalidValue::Float;
    // The order matters: the interpolator is evaluated only when there is a property to change and
    // at least one texture, which IndexOfValue requires. On failure m_uiIndex and the map keep
    // their last state.
    if (!property || m_kTextures.empty() || !m_spInterpolator->EvaluateFloat(m_fFoldedTime, GetTarget(), value))
    {
        return;
    }
    // Stored even when the entry turns out to be a hole, so ReadTargetValue reports the selected
    // index, not necessarily the texture on show.
    m_uiIndex = IndexOfValue(value, GetTextureCount());
    // A hole in the list (a texture the file could not link) leaves the map as it is.
    if (NiTexture* texture = m_kTextures[m_uiIndex])
    {
        ShowTexture(*property, texture);
    }
}

bool NiFlipController::AcceptsTarget(NiObjectNET* target) const
{
    return NiDynamicCast<NiTexturingProperty>(target) != nullptr;
}

void NiFlipController::ReadTargetValue(float& value) const
{
    // This is the whole index last selected, not the raw interpolated value: after an evaluated
    // 1.7 it gives 1.
    value = static_cast<float>(m_uiIndex);
}

const char* NiFlipController::GetControllerId() const
{
    // The text is rebuilt only when the map number has changed since it was cached. The empty
    // optional covers the first call, when both numbers may be 0. The returned pointer refers to
    // the cached string, so a later call after a change of map can invalidate it.
    if (!m_kControllerId || m_iIdMap != m_iAffectedMap)
    {
        m_iIdMap = m_iAffectedMap;
        m_kControllerId = std::to_string(m_iAffectedMap);
    }
    return m_kControllerId->c_str();
}

NiPointer<NiBlendInterpolator> NiFlipController::MakeBlendInterpolator(std::uint16_t, bool managerControlled, bool,
                                                                       float weightThreshold, std::uint8_t arraySize)
{
    NiPointer<NiBlendFloatInterpolator> blend =
        new NiBlendFloatInterpolator(managerControlled, weightThreshold, arraySize);
    blend->SetOnlyUseHighestWeight(true);
    return NiPointer<NiBlendInterpolator>(blend.Get());
}

NiObject* NiFlipController::CloneInstance(CloneContext& context)
{
    auto* clone = new NiFlipController;
    CopyMembers(clone, context);
    // Copies the list of pointers, so the clone shows the same texture objects. The old start time
    // and step are left out because only ResolveLinks uses them.
    clone->m_kTextures = m_kTextures;
    clone->m_uiIndex = m_uiIndex;
    clone->m_iAffectedMap = m_iAffectedMap;
    return clone;
}

void NiFlipController::ReadFromStream(NiStream& stream)
{
    NiFloatInterpController::ReadFromStream(stream);
    stream.Read(m_iAffectedMap);
    // Kept in members until ResolveLinks, because the keys cannot be built before the number of
    // textures is known.
    if (stream.GetFileVersion() < FlipInterpolatorVersion)
    {
        stream.Read(m_fOldStartTime);
        stream.Read(m_fOldTimeStep);
    }
    // Links are recorded as they arrive: a count larger than the file fails at its end.
    stream.ReadLinkList();
}

void NiFlipController::ResolveLinks(NiStream& stream)
{
    // The base class goes first here as it does in ReadFromStream, since links are handed out in
    // the order they were recorded.
    NiFloatInterpController::ResolveLinks(stream);
    const std::uint32_t count = stream.NextLinkCount();
    m_kTextures.clear();
    m_kTextures.reserve(count);
    for (std::uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i)
    {
        // A link that gives no texture still takes a place, so the indices held by the keys go on
        // matching the list.
        m_kTextures.emplace_back(stream.NextLinkedObjectAs<NiTexture>());
    }
    if (stream.GetFileVersion() >= FlipInterpolatorVersion || stream.IsCorrupt())
    {
        return;
    }
    // The older form steps through the textures at a fixed rate: hold keys 0, 1, ... count - 1,
    // the last value repeated at the end of the last texture's time.
    const KeyFunctionRow* row = KeyFunctionTables::Find(FLOATCONTENT, HOLDKEY);
    // One key per texture plus a closing key, which gives the last texture its full time.
    NiAnimKey* keys = row ? row->m_pfnCreateArray(count + 1) : nullptr;
    if (!keys)
    {
        return;
    }
    // With start 2, step 0.5 and 3 textures, the keys lie at 2, 2.5, 3 and 3.5 with the values 0,
    // 1, 2 and 2. An empty list gives a single key of value -1, which UpdateAtTime never evaluates
    // because it stops at the empty list.
    for (std::uint32_t i = 0; i <= count; ++i)
    {
        auto* key = static_cast<NiFloatKey*>(NiAnimKey::At(keys, i, row->m_ucKeySize));
        key->m_fTime = m_fOldStartTime + static_cast<float>(i) * m_fOldTimeStep;
        key->m_fValue = i < count ? static_cast<float>(i) : static_cast<float>(count) - 1.0f;
    }
    NiPointer<NiFloatData> data = new NiFloatData;
    // The data takes ownership of the array here, so it must not be freed in this method.
    data->PutKeys(keys, count + 1, HOLDKEY);
    // The key range runs to the closing key: 2 to 3.5 in the example above.
    m_fLoKeyTime = m_fOldStartTime;
    m_fHiKeyTime = m_fOldStartTime + static_cast<float>(count) * m_fOldTimeStep;
    NiPointer<NiFloatInterpolator> interpolator = new NiFloatInterpolator(data);
    interpolator->CollapseToConstant();
    m_spInterpolator = interpolator.Get();
}

bool NiFlipController::RegisterForWrite(NiStream& stream)
{
    if (!NiFloatInterpController::RegisterForWrite(stream))
    {
        return false;
    }
    // Registers the objects that WriteToStream will link to; holes have nothing to register.
    for (const NiTexturePtr& texture : m_kTextures)
    {
        if (texture)
        {
            texture->RegisterForWrite(stream);
        }
    }
    return true;
}

void NiFlipController::WriteToStream(NiStream& stream)
{
    NiFloatInterpController::WriteToStream(stream);
    stream.Write(m_iAffectedMap);
    // The count followed by one link per entry is what ReadLinkList takes back. Holes are written
    // as well, since leaving them out would shift the indices after them.
    stream.Write(GetTextureCount());
    for (const NiTexturePtr& texture : m_kTextures)
    {
        stream.WriteLink(texture);
    }
}

bool NiFlipController::IsEqualTo(const NiObject* other) const
{
    return NiFloatInterpController::IsEqualTo(other) &&
           m_iAffectedMap == static_cast<const NiFlipController*>(other)->m_iAffectedMap;
}

void NiFlipController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiFloatInterpController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiFlipController"));
    strings.push_back(MakeIntViewerString("m_affectedMap", m_iAffectedMap));
    strings.push_back(MakeUIntViewerString("m_uiIndex", m_uiIndex));
}
