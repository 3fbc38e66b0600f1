/*
 * Moves one texture-coordinate set of a geometry along four float curves. UpdateAtTime only marks
 * that new coordinates are due; BeforeDraw samples the curves at the folded time and rewrites the
 * coordinates in place. Since the original coordinates are not kept, each step is computed from
 * the offset and tiling applied last, which live in the NiUVData and must match what the
 * coordinates hold. BindTarget sets those values back to the identity for the coordinates of a new
 * target.
 */
#include "engine/animation/NiUVController.h"

#include "engine/animation/NiFloatKey.h"
#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/geometry/NiGeometry.h"

#include <algorithm>

NI_IMPLEMENT_TYPE_RECORD(NiUVController, NiTimeController)

NiObject* NiUVController::CreateObject()
{
    return new NiUVController;
}

// The range starts inverted, so the first channel with keys sets both ends. Channels spanning 0 to
// 2 and 1 to 5 give 0 to 5; without data or keys the range stays inverted.
void NiUVController::SetData(NiUVData* data)
{
    m_spData = data;
    std::fill(std::begin(m_auiLastIdx), std::end(m_auiLastIdx), 0u);
    m_fLoKeyTime = FLT_MAX;
    m_fHiKeyTime = -FLT_MAX;
    if (!data)
    {
        return;
    }
    for (std::uint32_t i = 0; i < NiUVData::CHANNEL_COUNT; ++i)
    {
        const auto channel = static_cast<NiUVData::Channel>(i);
        const std::uint32_t count = data->GetNumKeys(channel);
        NiAnimKey* keys = data->GetKeys(channel);
        if (count == 0 || !keys)
        {
            continue;
        }
        const std::uint8_t size = data->GetKeySize(channel);
        // Just the first and the last key are read, which relies on the keys being in time order.
        m_fLoKeyTime = std::min(m_fLoKeyTime, NiAnimKey::At(keys, 0, size)->m_fTime);
        m_fHiKeyTime = std::max(m_fHiKeyTime, NiAnimKey::At(keys, count - 1, size)->m_fTime);
    }
}

void NiUVController::UpdateAtTime(float time)
{
    // The flag is set but not cleared here, so a skipped update leaves an earlier pending one in
    // place until the next draw.
    if (!SkipUpdate(time))
    {
        m_bNeedsUpdate = true;
    }
}

// Needs m_spData, which BeforeDraw has checked. Every channel has its own search index, because
// the channels can have different key times.
float NiUVController::EvaluateChannel(NiUVData::Channel channel, float defaultValue)
{
    const std::uint32_t count = m_spData->GetNumKeys(channel);
    NiAnimKey* keys = m_spData->GetKeys(channel);
    if (count == 0 || !keys)
    {
        return defaultValue;
    }
    // The key search clamps to the channel's own keys, so a channel shorter than the
    // controller's range holds its last value.
    return NiFloatKey::EvaluateFrom(m_fFoldedTime, keys, m_spData->GetType(channel), count, m_auiLastIdx[channel],
                                    m_spData->GetKeySize(channel));
}

void NiUVController::BeforeDraw()
{
    // On this return and the one for missing coordinates the flag is left as it is, so a pending
    // update is tried again at the next draw.
    if (!m_bNeedsUpdate || !m_spData)
    {
        return;
    }
    auto* geometry = NiDynamicCast<NiGeometry>(GetTarget());
    NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
    TexCoord* coords = data ? data->TextureSetAt(m_usTextureSet) : nullptr;
    if (!coords)
    {
        return;
    }
    // The defaults are the identity: a channel without keys adds no offset and tiles once.
    const float offsetU = EvaluateChannel(NiUVData::U_OFFSET, 0.0f);
    const float offsetV = EvaluateChannel(NiUVData::V_OFFSET, 0.0f);
    const float tilingU = EvaluateChannel(NiUVData::U_TILING, 1.0f);
    const float tilingV = EvaluateChannel(NiUVData::V_TILING, 1.0f);
    const float lastOffsetU = m_spData->GetLastValue(NiUVData::U_OFFSET);
    const float lastOffsetV = m_spData->GetLastValue(NiUVData::V_OFFSET);
    const float lastTilingU = m_spData->GetLastValue(NiUVData::U_TILING);
    const float lastTilingV = m_spData->GetLastValue(NiUVData::V_TILING);

    // The step is relative to the tiling applied last. After a tiling of 0 the coordinates of
    // that axis have collapsed to one value and the ratio would divide by zero (NaN for good),
    // so such an axis keeps its coordinates and its applied values.
    const bool moveU = lastTilingU != 0.0f;
    const bool moveV = lastTilingV != 0.0f;
    const float scaleU = moveU ? tilingU / lastTilingU : 1.0f;
    const float scaleV = moveV ? tilingV / lastTilingV : 1.0f;
    // Tiling works about the centre 0.5, and the applied state is u = u0 * tiling + (1 - tiling) *
    // 0.5 - offset. Solving the old state for u0 and putting it into the new one gives this shift.
    // From offset 0 and tiling 1 to offset 0.25 and tiling 2, the scale is 2 and the shift -0.5 -
    // 0.25 = -0.75, so 0.5 becomes 0.25.
    const float shiftU = moveU ? (1.0f - scaleU) * 0.5f - (offsetU - lastOffsetU * scaleU) : 0.0f;
    // The offset has the opposite sign in V: the same numbers give a shift of -0.25, and 0.5
    // becomes 0.75.
    const float shiftV = moveV ? (1.0f - scaleV) * 0.5f + (offsetV - lastOffsetV * scaleV) : 0.0f;

    const std::uint32_t count = data->GetVertexCount();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        coords[i].u = coords[i].u * scaleU + shiftU;
        coords[i].v = coords[i].v * scaleV + shiftV;
    }
    // Only an axis that was really moved records its new values; otherwise the next step would
    // start from a state the coordinates never had.
    if (moveU)
    {
        m_spData->SetLastValue(NiUVData::U_OFFSET, offsetU);
        m_spData->SetLastValue(NiUVData::U_TILING, tilingU);
    }
    if (moveV)
    {
        m_spData->SetLastValue(NiUVData::V_OFFSET, offsetV);
        m_spData->SetLastValue(NiUVData::V_TILING, tilingV);
    }
    data->MarkChanged(NiGeometryData::DIRTY_TEXTURE);
    m_bNeedsUpdate = false;
}

void NiUVController::BindTarget(NiObjectNET* target)
{
    if (m_spData)
    {
        m_spData->SetLastValue(NiUVData::U_OFFSET, 0.0f);
        m_spData->SetLastValue(NiUVData::V_OFFSET, 0.0f);
        m_spData->SetLastValue(NiUVData::U_TILING, 1.0f);
        m_spData->SetLastValue(NiUVData::V_TILING, 1.0f);
    }
    NiTimeController::BindTarget(target);
}

bool NiUVController::TargetIsValid(const NiObjectNET* target) const
{
    return NiDynamicCast<NiGeometry>(target) != nullptr;
}

NiObject* NiUVController::CloneInstance(CloneContext& context)
{
    auto* clone = new NiUVController;
    NiTimeController::CopyMembers(clone, context);
    clone->SetData(m_spData);
    // Copied after SetData, which sets the clone's indices to 0.
    std::copy(std::begin(m_auiLastIdx), std::end(m_auiLastIdx), std::begin(clone->m_auiLastIdx));
    clone->m_usTextureSet = m_usTextureSet;
    return clone;
}

void NiUVController::ReadFromStream(NiStream& stream)
{
    NiTimeController::ReadFromStream(stream);
    stream.Read(m_usTextureSet);
    // Only the place of the data link is taken here; ResolveLinks fetches the object once the base
    // class has fetched its own links.
    stream.TakeLinkIndex();
}

void NiUVController::ResolveLinks(NiStream& stream)
{
    NiTimeController::ResolveLinks(stream);
    NiUVData* data = stream.NextLinkedObjectAs<NiUVData>();
    // The file's key range stands; SetData would replace it by the data's.
    const float lo = m_fLoKeyTime;
    const float hi = m_fHiKeyTime;
    SetData(data);
    m_fLoKeyTime = lo;
    m_fHiKeyTime = hi;
}

bool NiUVController::RegisterForWrite(NiStream& stream)
{
    if (!NiTimeController::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spData)
    {
        m_spData->RegisterForWrite(stream);
    }
    return true;
}

void NiUVController::WriteToStream(NiStream& stream)
{
    NiTimeController::WriteToStream(stream);
    stream.Write(m_usTextureSet);
    stream.WriteLink(m_spData);
}

bool NiUVController::IsEqualTo(const NiObject* other) const
{
    if (!NiTimeController::IsEqualTo(other))
    {
        return false;
    }
    // The cast relies on the base comparison having turned away objects of another type.
    const auto* theirs = static_cast<const NiUVController*>(other);
    if (m_usTextureSet != theirs->m_usTextureSet)
    {
        return false;
    }
    if (!m_spData || !theirs->m_spData)
    {
        // With data missing on at least one side, the two are equal only if both have none.
        return !m_spData && !theirs->m_spData;
    }
    return m_spData->IsEqualTo(theirs->m_spData);
}

void NiUVController::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiTimeController::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiUVController"));
}
