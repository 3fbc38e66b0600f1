/*
 * Holds, loads, saves and compares the vertex arrays that a geometry is morphed between. Reading
 * builds the targets one at a time and knows two layouts: newer files give a name and a weight
 * before the vertices, older ones give weight keys, which become a float interpolator on the
 * target. Writing uses the newer layout only. Reading and ResetTargets keep the size of each array
 * equal to the one shared vertex count, which is written once ahead of the targets.
 */
#include "engine/animation/NiMorphData.h"

#include "engine/animation/KeyFunctionTables.h"
#include "engine/main/core/NiStream.h"

#include <strings.h>

#include <algorithm>
#include <string>

NI_IMPLEMENT_TYPE_RECORD(NiMorphData, NiObject)

namespace
{
// Older files keep each target's weight keys before its vertices and name no targets.
constexpr std::uint32_t NamedTargetsVersion = NiStream::Version(10, 1, 0, 104);

// Vertices grow with the data read, so counts that lie cost no more than the file holds.
void ReadPoints(NiStream& stream, std::vector<NiPoint3>& points, std::uint32_t count)
{
    points.clear();
    constexpr std::uint32_t Chunk = 4096;
    // A count of 10000 is read as 4096, 4096 and 1808 points; a failed read ends the loop with at
    // most one chunk of points added in vain.
    while (count > 0 && !stream.IsCorrupt())
    {
        const std::uint32_t take = std::min(count, Chunk);
        const std::size_t at = points.size();
        points.resize(at + take);
        stream.ReadBytes(points.data() + at, take * static_cast<std::uint32_t>(sizeof(NiPoint3)));
        count -= take;
    }
    if (stream.IsCorrupt())
    {
        // Half-read points are dropped rather than handed to the caller.
        points.clear();
    }
}

bool NamesMatch(const char* a, const char* b)
{
    // Two missing names match, a missing and a present one do not; strcasecmp must not be given
    // null.
    if (!a || !b)
    {
        return !a && !b;
    }
    return strcasecmp(a, b) == 0;
}
} // namespace

static_assert(sizeof(NiPoint3) == 12, "morph vertices are read as three floats");

void NiMorphData::MorphTarget::SetName(const char* name)
{
    if (name)
    {
        m_kName = name;
    }
    else
    {
        m_kName.reset();
    }
}

NiObject* NiMorphData::CreateObject()
{
    return new NiMorphData;
}

NiMorphData::MorphTarget* NiMorphData::GetTarget(std::uint32_t index)
{
    return index < m_kTargets.size() ? &m_kTargets[index] : nullptr;
}

const NiMorphData::MorphTarget* NiMorphData::GetTarget(std::uint32_t index) const
{
    return index < m_kTargets.size() ? &m_kTargets[index] : nullptr;
}

// Pointers obtained from GetTarget before this call dangle afterwards, since the old elements are
// destroyed.
void NiMorphData::ResetTargets(std::uint32_t count, std::uint32_t vertsPerTarget)
{
    m_uiNumVertsPerTarget = vertsPerTarget;
    m_kTargets.clear();
    m_kTargets.resize(count);
    for (MorphTarget& target : m_kTargets)
    {
        target.m_kVerts.assign(vertsPerTarget, NiPoint3(0.0f, 0.0f, 0.0f));
    }
}

// Turns one target's weight keys into its legacy interpolator, which stays null when there are no
// keys or they fail to load.
void NiMorphData::ReadOlderTargetKeys(NiStream& stream, MorphTarget& target)
{
    std::uint32_t count = 0;
    std::uint32_t type = 0;
    stream.Read(count);
    stream.Read(type);
    // Count and type are both consumed before this test, because a target without keys still
    // stores its type and the vertices follow directly.
    if (count == 0 || stream.IsCorrupt())
    {
        return;
    }
    // The type comes from the file, so it must be found in the table before its loader can be
    // called. With an unknown type there is no loader to step over the keys, and the vertices
    // behind them cannot be reached.
    const KeyFunctionRow* row = KeyFunctionTables::Find(FLOATCONTENT, type);
    if (!row || !row->m_pfnLoad)
    {
        const std::string reason = "NiMorphData holds weight keys of unknown type " + std::to_string(type);
        stream.MarkCorrupt(reason.c_str());
        return;
    }
    NiAnimKey* keys = row->m_pfnLoad(stream, count);
    if (stream.IsCorrupt() || !keys)
    {
        return;
    }
    if (row->m_pfnFillDerived)
    {
        row->m_pfnFillDerived(keys, count, row->m_ucKeySize);
    }
    NiPointer<NiFloatData> data = new NiFloatData;
    data->PutKeys(keys, count, static_cast<KeyForm>(type));
    target.m_spLegacyInterpolator = new NiFloatInterpolator(data);
    target.m_spLegacyInterpolator->CollapseToConstant();
}

void NiMorphData::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    std::uint32_t targets = 0;
    stream.Read(targets);
    stream.Read(m_uiNumVertsPerTarget);
    std::uint8_t relative = 0;
    stream.Read(relative);
    // Any byte other than 1 counts as false.
    m_bRelativeTargets = relative == 1;
    m_kTargets.clear();
    const bool named = stream.GetFileVersion() >= NamedTargetsVersion;
    // Targets are added as they are read: a count larger than the file fails at the data's end.
    for (std::uint32_t i = 0; i < targets && !stream.IsCorrupt(); ++i)
    {
        // The reference holds for this pass only: the next emplace_back may move the elements.
        MorphTarget& target = m_kTargets.emplace_back();
        if (named)
        {
            stream.ReadString(target.m_kName);
            stream.Read(target.m_fLegacyWeight);
        }
        else
        {
            ReadOlderTargetKeys(stream, target);
            // Targets without a stored name are named by their index: MT 0, MT 1 and so on.
            target.m_kName = "MT " + std::to_string(i);
        }
        ReadPoints(stream, target.m_kVerts, m_uiNumVertsPerTarget);
    }
    if (stream.IsCorrupt())
    {
        // Targets read before the failure go too, so none with too few vertices remains.
        m_kTargets.clear();
    }
}

void NiMorphData::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    stream.Write(GetNumTargets());
    stream.Write(m_uiNumVertsPerTarget);
    stream.Write(static_cast<std::uint8_t>(m_bRelativeTargets ? 1 : 0));
    for (const MorphTarget& target : m_kTargets)
    {
        stream.WriteString(target.m_kName);
        stream.Write(target.m_fLegacyWeight);
        // A target always holds vertices-per-target points (reading and ResetTargets see to it).
        stream.WriteBytes(target.m_kVerts.data(),
                          static_cast<std::uint32_t>(target.m_kVerts.size() * sizeof(NiPoint3)));
    }
}

bool NiMorphData::IsEqualTo(const NiObject* other) const
{
    if (!NiObject::IsEqualTo(other))
    {
        return false;
    }
    // The cast counts on the base comparison having turned away objects of another type.
    const auto* theirs = static_cast<const NiMorphData*>(other);
    if (m_kTargets.size() != theirs->m_kTargets.size() || m_uiNumVertsPerTarget != theirs->m_uiNumVertsPerTarget ||
        m_bRelativeTargets != theirs->m_bRelativeTargets)
    {
        return false;
    }
    for (std::size_t i = 0; i < m_kTargets.size(); ++i)
    {
        const MorphTarget& a = m_kTargets[i];
        const MorphTarget& b = theirs->m_kTargets[i];
        // Guards the indexing of b in the loop below.
        if (a.m_kVerts.size() != b.m_kVerts.size())
        {
            return false;
        }
        for (std::size_t k = 0; k < a.m_kVerts.size(); ++k)
        {
            if (a.m_kVerts[k] != b.m_kVerts[k])
            {
                return false;
            }
        }
        if (!NamesMatch(a.GetName(), b.GetName()))
        {
            return false;
        }
    }
    return true;
}

void NiMorphData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiMorphData"));
    strings.push_back(MakeUIntViewerString("m_uiNumTargets", GetNumTargets()));
    strings.push_back(MakeUIntViewerString("m_uiNumVertsPerTarget", m_uiNumVertsPerTarget));
    strings.push_back(MakeViewerHeaderString("MorphTargets"));
    for (const MorphTarget& target : m_kTargets)
    {
        strings.push_back(MakeStringViewerString("m_pcName", target.GetName()));
    }
}
