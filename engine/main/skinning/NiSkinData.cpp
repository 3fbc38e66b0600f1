/*
 * Stores, measures, streams and compares the bind-time description of a skin. Bones are filled
 * either by code, through the sizing constructor and SetBone, or by ReadFromStream, and the
 * weights can later be dropped while the rest stays. Files of some versions also link a partition
 * from here; ResolveLinks parks it until TakeLegacyPartition hands it over. Whether a bone's
 * weight array is null matters throughout, as bounds, writing and comparison all branch on it.
 */
#include "engine/main/skinning/NiSkinData.h"

#include "engine/main/core/NiStream.h"

#include <algorithm>

NI_IMPLEMENT_TYPE_RECORD(NiSkinData, NiObject)

NiObject* NiSkinData::CreateObject()
{
    return new NiSkinData;
}

NiSkinData::NiSkinData(std::uint32_t boneCount, const Transform& rootToSkin)
    : m_kRootToSkinTransform(rootToSkin), m_kBones(boneCount)
{
    // Empty weight arrays rather than none, so that a skin with weights never mixes the two.
    for (SkinBoneRecord& bone : m_kBones)
    {
        bone.m_pkWeights = std::make_unique<SkinVertexWeight[]>(0);
    }
}

NiSkinData::~NiSkinData() = default;

void NiSkinData::SetBone(std::uint32_t bone, const Transform& skinToBone, const BoundSphere& bound,
                         const SkinVertexWeight* weights, std::uint16_t weightCount)
{
    if (bone >= m_kBones.size())
    {
        return;
    }
    // Even an empty array is allocated, so every bone of a skin with weights reports them. The
    // copy is made before the old array goes, as the caller may pass the bone's own weights.
    auto copy = std::make_unique<SkinVertexWeight[]>(weightCount);
    // Without a source the array keeps its value-initialised entries, so a count of 3 gives three
    // weights of 0 on vertex 0.
    if (weights)
    {
        std::copy(weights, weights + weightCount, copy.get());
    }
    SkinBoneRecord& record = m_kBones[bone];
    record.m_kSkinToBoneTransform = skinToBone;
    record.m_kBoneBound = bound;
    record.m_usWeightCount = weightCount;
    record.m_pkWeights = std::move(copy);
}

void NiSkinData::ComputeBoneBounds(const NiPoint3* positions, std::uint32_t vertexCount)
{
    if (!positions)
    {
        return;
    }
    std::vector<NiPoint3> points;
    for (SkinBoneRecord& bone : m_kBones)
    {
        // A bone whose weights are gone keeps the bound it had.
        if (!bone.m_pkWeights)
        {
            continue;
        }
        // One buffer serves all bones, so the last bone's points must go before the next bone's
        // are added.
        points.clear();
        for (std::uint16_t w = 0; w < bone.m_usWeightCount; ++w)
        {
            const std::uint16_t v = bone.m_pkWeights[w].m_usVertex;
            // A weight on a vertex past the given positions is left out of the bound instead of
            // reading beyond the array.
            if (v < vertexCount)
            {
                points.push_back(bone.m_kSkinToBoneTransform.Apply(positions[v]));
            }
        }
        bone.m_kBoneBound.ComputeFromPoints(static_cast<std::uint32_t>(points.size()), points.data());
    }
}

void NiSkinData::FreeVertexWeights()
{
    for (SkinBoneRecord& bone : m_kBones)
    {
        bone.m_pkWeights.reset();
    }
}

NiSkinPartitionPtr NiSkinData::TakeLegacyPartition()
{
    // The local pointer keeps the partition alive while the member lets go of it. A second call
    // returns null.
    NiSkinPartitionPtr partition = m_spLegacyPartition;
    m_spLegacyPartition = nullptr;
    return partition;
}

namespace
{
bool KeepsLegacyPartition(std::uint32_t version)
{
    return version >= NiStream::Version(4, 0, 0, 1) && version < NiStream::Version(10, 1, 0, 101);
}
} // namespace

void NiSkinData::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    const std::uint32_t version = stream.GetFileVersion();
    m_kBones.clear();
    m_spLegacyPartition = nullptr;
    m_kRootToSkinTransform.ReadFromStream(stream);
    std::uint32_t boneCount = 0;
    stream.Read(boneCount);
    if (KeepsLegacyPartition(version))
    {
        stream.TakeLinkIndex();
    }
    bool weights = true;
    if (version >= NiStream::Version(4, 1, 0, 13))
    {
        weights = stream.ReadBool8();
    }
    // Bones are added as they arrive, so a lying count ends at the end of the data.
    for (std::uint32_t b = 0; b < boneCount && !stream.IsCorrupt(); ++b)
    {
        SkinBoneRecord& bone = m_kBones.emplace_back();
        bone.m_kSkinToBoneTransform.ReadFromStream(stream);
        bone.m_kBoneBound.ReadFromStream(stream);
        stream.Read(bone.m_usWeightCount);
        // The count just read is kept although no array follows, which is the same state
        // FreeVertexWeights leaves behind.
        if (!weights)
        {
            continue;
        }
        // The count is 16 bits wide, so a false one can ask for at most 65535 entries before the
        // loop notices that the data ran out.
        bone.m_pkWeights = std::make_unique<SkinVertexWeight[]>(bone.m_usWeightCount);
        for (std::uint16_t w = 0; w < bone.m_usWeightCount && !stream.IsCorrupt(); ++w)
        {
            stream.Read(bone.m_pkWeights[w].m_usVertex);
            stream.Read(bone.m_pkWeights[w].m_fWeight);
        }
    }
    // This one version has an extra byte after the bones; it must be consumed so that whatever
    // follows is read from the right place.
    if (version == NiStream::Version(4, 1, 0, 9))
    {
        std::uint8_t ignored = 0;
        stream.Read(ignored);
    }
    // Bones read before the failure are dropped too, so a corrupt stream never leaves a partly
    // filled skin.
    if (stream.IsCorrupt())
    {
        m_kBones.clear();
    }
}

void NiSkinData::ResolveLinks(NiStream& stream)
{
    NiObject::ResolveLinks(stream);
    if (KeepsLegacyPartition(stream.GetFileVersion()))
    {
        m_spLegacyPartition = stream.NextLinkedObjectAs<NiSkinPartition>();
    }
}

bool NiSkinData::RegisterForWrite(NiStream& stream)
{
    return NiObject::RegisterForWrite(stream);
}

void NiSkinData::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    Transform rootToSkin = m_kRootToSkinTransform;
    rootToSkin.WriteToStream(stream);
    stream.Write(GetBoneCount());
    // Bone 0 answers for the whole skin here, which is why the constructor, SetBone and the reader
    // keep the arrays of all bones alike.
    const bool weights = HasWeights();
    stream.WriteBool8(weights);
    for (const SkinBoneRecord& bone : m_kBones)
    {
        Transform skinToBone = bone.m_kSkinToBoneTransform;
        skinToBone.WriteToStream(stream);
        bone.m_kBoneBound.WriteToStream(stream);
        // A bone without weights in a skin that has them is written as having none.
        const std::uint16_t count = (weights && !bone.m_pkWeights) ? 0 : bone.m_usWeightCount;
        stream.Write(count);
        if (!weights || !bone.m_pkWeights)
        {
            continue;
        }
        for (std::uint16_t w = 0; w < count; ++w)
        {
            stream.Write(bone.m_pkWeights[w].m_usVertex);
            stream.Write(bone.m_pkWeights[w].m_fWeight);
        }
    }
}

bool NiSkinData::IsEqualTo(const NiObject* other) const
{
    if (!NiObject::IsEqualTo(other))
    {
        return false;
    }
    // The cast relies on the base comparison having turned away objects of another type.
    const auto* d = static_cast<const NiSkinData*>(other);
    if (m_kRootToSkinTransform.Differs(d->m_kRootToSkinTransform) || m_kBones.size() != d->m_kBones.size())
    {
        return false;
    }
    for (std::size_t b = 0; b < m_kBones.size(); ++b)
    {
        const SkinBoneRecord& x = m_kBones[b];
        const SkinBoneRecord& y = d->m_kBones[b];
        if (x.m_kSkinToBoneTransform.Differs(y.m_kSkinToBoneTransform) || !x.m_kBoneBound.Equals(y.m_kBoneBound) ||
            x.m_usWeightCount != y.m_usWeightCount || (x.m_pkWeights == nullptr) != (y.m_pkWeights == nullptr))
        {
            return false;
        }
        // Presence was compared above, so a null here means both are null and there are no weights
        // to compare.
        if (!x.m_pkWeights)
        {
            continue;
        }
        // Weights are compared in order and exactly: the same pairs listed in another order make
        // the skins unequal.
        for (std::uint16_t w = 0; w < x.m_usWeightCount; ++w)
        {
            if (x.m_pkWeights[w].m_usVertex != y.m_pkWeights[w].m_usVertex ||
                x.m_pkWeights[w].m_fWeight != y.m_pkWeights[w].m_fWeight)
            {
                return false;
            }
        }
    }
    return true;
}
