/*
 * Picks a detail level by how large a bounding sphere appears on screen. UpdateWorldData brings
 * the sphere into world space, deriving it from the children when none was set, and GetLODLevel
 * compares its projected size with a list of proportions. That list must run from large to small,
 * and n proportions separate n + 1 levels.
 */
#include "engine/main/scene/NiScreenLODData.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiLODNode.h"

#include <cmath>

NI_IMPLEMENT_TYPE_RECORD(NiScreenLODData, NiLODData)

NiObject* NiScreenLODData::CreateObject()
{
    return new NiScreenLODData;
}

void NiScreenLODData::UpdateWorldData(NiLODNode& node)
{
    // A radius of zero means that no bound has been set.
    if (m_kBound.m_fRadius != 0.0f)
    {
        m_kWorldBound.Transform(m_kBound, node.GetWorldTransform());
        return;
    }
    // Without a bound of its own, the children's bound is taken once and kept in model space.
    BoundSphere merged;
    for (std::uint32_t i = 0; i < node.GetArrayCount(); ++i)
    {
        NiAVObject* child = node.GetAt(i);
        if (!child)
        {
            continue;
        }
        // The child's world bound is read next, so it has to be current first.
        node.BringChildUpToDate(i);
        const BoundSphere& bound = child->GetWorldBound();
        // An empty bound would otherwise stretch the merged sphere towards its centre.
        if (bound.m_fRadius == 0.0f)
        {
            continue;
        }
        if (merged.m_fRadius == 0.0f)
        {
            // The first real bound is copied, because enclosing it with the still empty sphere
            // would draw in the origin.
            merged = bound;
        }
        else
        {
            merged.EncloseSphere(bound);
        }
    }
    m_kWorldBound = merged;
    // Once stored, this bound takes the early branch above on later updates, so later changes to
    // the children no longer alter it. If all children were empty the radius stays zero and the
    // merge is tried again.
    m_kBound.Transform(merged, node.GetWorldTransform().InvertedCopy());
}

std::int32_t NiScreenLODData::GetLODLevel(const NiCamera& camera, NiLODNode&)
{
    const NiPoint3 offset = m_kWorldBound.m_kCenter - camera.GetWorldLocation();
    const float distance = std::sqrt(offset * offset);
    const float radius = m_kWorldBound.m_fRadius;
    // A camera inside the sphere, or practically at its centre, gets the finest level; this also
    // avoids dividing by a distance near zero.
    if (radius > distance || distance <= 1e-6f)
    {
        return 0;
    }
    const Frustum& frustum = camera.GetViewFrustum();
    // Without perspective the size on screen does not depend on distance.
    const float size = frustum.m_bOrtho ? radius : radius / distance;
    // The narrower side of the frustum decides. With extents of -0.5 to 0.5 both ways k is 2, so
    // radius 5 at distance 50 gives 2 * 0.1 = 0.2 for an adjust of 1; proportions 0.5 and 0.1 then
    // yield level 1.
    const float k = std::max(2.0f / (frustum.m_fRight - frustum.m_fLeft), 2.0f / (frustum.m_fTop - frustum.m_fBottom));
    const float projected = k * size * camera.GetLODAdjust();
    for (std::size_t i = 0; i < m_kProportions.size(); ++i)
    {
        if (m_kProportions[i] <= projected)
        {
            return static_cast<std::int32_t>(i);
        }
    }
    // Smaller than every proportion: the last level, one past the final index.
    return static_cast<std::int32_t>(m_kProportions.size());
}

NiLODData* NiScreenLODData::Duplicate() const
{
    auto* copy = new NiScreenLODData;
    // The world bound is not copied, so the copy needs UpdateWorldData before its level is asked
    // for.
    copy->m_kBound = m_kBound;
    copy->m_kProportions = m_kProportions;
    return copy;
}

std::int32_t NiScreenLODData::IndexForLevel(std::int32_t level) const
{
    if (level < 0)
    {
        return 0;
    }
    // The upper limit is the count itself, not count - 1, to match the extra last level of
    // GetLODLevel.
    return std::min(level, static_cast<std::int32_t>(m_kProportions.size()));
}

NiObject* NiScreenLODData::CloneInstance(CloneContext& context)
{
    auto* clone = static_cast<NiScreenLODData*>(Duplicate());
    CopyMembers(clone, context);
    return clone;
}

void NiScreenLODData::ReadFromStream(NiStream& stream)
{
    NiLODData::ReadFromStream(stream);
    m_kBound.ReadFromStream(stream);
    m_kWorldBound.ReadFromStream(stream);
    std::uint32_t count = 0;
    stream.Read(count);
    stream.ReadArray(m_kProportions, count);
}

void NiScreenLODData::WriteToStream(NiStream& stream)
{
    NiLODData::WriteToStream(stream);
    m_kBound.WriteToStream(stream);
    m_kWorldBound.WriteToStream(stream);
    stream.Write(GetProportionCount());
    for (float proportion : m_kProportions)
    {
        stream.Write(proportion);
    }
}

bool NiScreenLODData::IsEqualTo(const NiObject* other) const
{
    if (!NiLODData::IsEqualTo(other))
    {
        return false;
    }
    const auto* s = static_cast<const NiScreenLODData*>(other);
    return m_kBound.Equals(s->m_kBound) && m_kWorldBound.Equals(s->m_kWorldBound) &&
           m_kProportions == s->m_kProportions;
}

void NiScreenLODData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    strings.push_back(MakeViewerHeaderString("NiScreenLODData"));
    strings.push_back(m_kBound.MakeViewerString("Bound"));
    strings.push_back(m_kWorldBound.MakeViewerString("World Bound"));
    for (std::size_t i = 0; i < m_kProportions.size(); ++i)
    {
        strings.push_back(
            FormatViewerText("Proportion[%d] = %g", static_cast<int>(i), static_cast<double>(m_kProportions[i])));
    }
}
