/*
 * Picks a detail level by comparing the camera depth of a centre point with a list of near and far
 * ranges. UpdateWorldData turns the model-space centre and ranges into world values, and
 * GetLODLevel reads only those, so the update must come first after a move. IndexForLevel serves
 * callers that ask for a level by number instead of by depth. Only the model-space values are
 * streamed.
 */
#include "engine/main/scene/NiRangeLODData.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiLODNode.h"

#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiRangeLODData, NiLODData)

NiObject* NiRangeLODData::CreateObject()
{
    return new NiRangeLODData;
}

void NiRangeLODData::SetRange(std::uint32_t index, float nearValue, float farValue)
{
    if (index < m_kRanges.size())
    {
        m_kRanges[index].m_fNear = nearValue;
        m_kRanges[index].m_fFar = farValue;
        // Until the next UpdateWorldData the world values equal the model ones, as if the node's
        // scale were 1.
        m_kRanges[index].m_fWorldNear = nearValue;
        m_kRanges[index].m_fWorldFar = farValue;
    }
}

void NiRangeLODData::UpdateWorldData(NiLODNode& node)
{
    const Transform& world = node.GetWorldTransform();
    m_kWorldCenter = world.Apply(m_kCenter);
    for (Range& range : m_kRanges)
    {
        // Distances only scale, they do not rotate or shift: a range of 10 to 50 under scale 2
        // becomes 20 to 100.
        range.m_fWorldNear = range.m_fNear * world.m_fScale;
        range.m_fWorldFar = range.m_fFar * world.m_fScale;
    }
}

std::int32_t NiRangeLODData::GetLODLevel(const NiCamera& camera, NiLODNode&)
{
    if (m_kRanges.empty())
    {
        return -1;
    }
    // The dot product measures depth along the view direction, not distance: a centre 10 ahead and
    // 100 to the side counts as 10. The absolute value gives a point behind the camera the same
    // level as one equally far in front. An LOD adjust of 2 makes depth 30 count as 60.
    const float depth =
        std::fabs((camera.GetWorldDirection() * (m_kWorldCenter - camera.GetWorldLocation())) * camera.GetLODAdjust());
    for (std::size_t i = 0; i < m_kRanges.size(); ++i)
    {
        // Near is inclusive and far exclusive, so with ranges 0 to 50 and 50 to 100 a depth of 50
        // falls only into the second. Where ranges overlap, the lowest index wins.
        if (m_kRanges[i].m_fWorldNear <= depth && depth < m_kRanges[i].m_fWorldFar)
        {
            return static_cast<std::int32_t>(i);
        }
    }
    // The depth lies in a gap or outside all ranges, so no level applies.
    return -1;
}

// Copies neither the world centre nor the base members; CloneInstance adds both.
NiLODData* NiRangeLODData::Duplicate() const
{
    auto* copy = new NiRangeLODData;
    copy->m_kCenter = m_kCenter;
    copy->m_kRanges = m_kRanges;
    return copy;
}

std::int32_t NiRangeLODData::IndexForLevel(std::int32_t level) const
{
    if (m_kRanges.empty())
    {
        return -1;
    }
    level = std::min<std::int32_t>(std::max(level, 0), static_cast<std::int32_t>(m_kRanges.size()) - 1);
    // Ranges ordered by their near values: the level-th smallest, the last of equal values winning.
    float bar = -3.4028235e38f;
    std::int32_t taken = -1;
    // Each pass takes the smallest near value above the previous one. With near values 0, 50, 20
    // and level 1, the first pass takes index 0 and the second index 2, which is returned.
    for (std::int32_t pass = 0; pass <= level; ++pass)
    {
        std::int32_t best = -1;
        for (std::size_t i = 0; i < m_kRanges.size(); ++i)
        {
            const float value = m_kRanges[i].m_fNear;
            // The strict test against bar makes equal near values count as one step, and the <=
            // lets the later index win among them.
            if (value > bar && (best < 0 || value <= m_kRanges[static_cast<std::size_t>(best)].m_fNear))
            {
                best = static_cast<std::int32_t>(i);
            }
        }
        // Duplicates can use up the distinct values early: near values 0, 0, 50 with level 2 run
        // out in the third pass, and index 2 from the second pass stands.
        if (best < 0)
        {
            break;
        }
        taken = best;
        bar = m_kRanges[static_cast<std::size_t>(best)].m_fNear;
    }
    return taken;
}

NiObject* NiRangeLODData::CloneInstance(CloneContext& context)
{
    auto* clone = static_cast<NiRangeLODData*>(Duplicate());
    CopyMembers(clone, context);
    clone->m_kWorldCenter = m_kWorldCenter;
    return clone;
}

void NiRangeLODData::ReadRangesFromStream(NiStream& stream)
{
    m_kCenter.ReadFromStream(stream);
    std::uint32_t count = 0;
    stream.Read(count);
    m_kRanges.clear();
    // Grows only as data arrive, so a lying count costs no more than the file holds.
    for (std::uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i)
    {
        Range range;
        stream.Read(range.m_fNear);
        stream.Read(range.m_fFar);
        // World values are not in the file; these stand in until UpdateWorldData applies the
        // node's scale.
        range.m_fWorldNear = range.m_fNear;
        range.m_fWorldFar = range.m_fFar;
        m_kRanges.push_back(range);
    }
}

void NiRangeLODData::ReadFromStream(NiStream& stream)
{
    NiLODData::ReadFromStream(stream);
    ReadRangesFromStream(stream);
}

void NiRangeLODData::WriteToStream(NiStream& stream)
{
    NiLODData::WriteToStream(stream);
    m_kCenter.WriteToStream(stream);
    // From the centre on, this layout must match ReadRangesFromStream: a 32-bit count, then near
    // and far for each range.
    stream.Write(GetRangeCount());
    for (const Range& range : m_kRanges)
    {
        stream.Write(range.m_fNear);
        stream.Write(range.m_fFar);
    }
}

bool NiRangeLODData::IsEqualTo(const NiObject* other) const
{
    if (!NiLODData::IsEqualTo(other))
    {
        return false;
    }
    const auto* r = static_cast<const NiRangeLODData*>(other);
    if (m_kRanges.size() != r->m_kRanges.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < m_kRanges.size(); ++i)
    {
        // Compares exactly and by position, so the same ranges in another order count as
        // different.
        if (m_kRanges[i].m_fNear != r->m_kRanges[i].m_fNear || m_kRanges[i].m_fFar != r->m_kRanges[i].m_fFar)
        {
            return false;
        }
    }
    return true;
}

void NiRangeLODData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    strings.push_back(MakeViewerHeaderString("NiRangeLODData"));
    strings.push_back(FormatViewerText("%s = (%g, %g, %g)", "m_kCenter", static_cast<double>(m_kCenter.x),
                                       static_cast<double>(m_kCenter.y), static_cast<double>(m_kCenter.z)));
    strings.push_back(FormatViewerText("%s = (%g, %g, %g)", "m_kWorldCenter", static_cast<double>(m_kWorldCenter.x),
                                       static_cast<double>(m_kWorldCenter.y), static_cast<double>(m_kWorldCenter.z)));
    for (std::size_t i = 0; i < m_kRanges.size(); ++i)
    {
        strings.push_back(FormatViewerText("range[%d] = %g   %g", static_cast<int>(i),
                                           static_cast<double>(m_kRanges[i].m_fNear),
                                           static_cast<double>(m_kRanges[i].m_fFar)));
    }
}
