/*
 * Poses a skin with the current world transforms of its bone nodes, giving deformed vertices or a
 * bound in the skin's space. Bone b of the node list belongs to bone b of the skin data, and that
 * pairing is what Deform, UpdateModelBound and the streaming code depend on. Loading runs in three
 * steps: ReadFromStream takes the link indices, ResolveLinks turns them into objects, and
 * AfterLinkFixup fetches the partition that older files keep with the data. The data and the
 * partition are held by smart pointers, while the nodes are raw pointers that must outlive their
 * use here.
 */
#include "engine/main/skinning/NiSkinInstance.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/math/VectorRoutines.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiAVObject.h"

#include <algorithm>
#include <cstring>

NI_IMPLEMENT_TYPE_RECORD(NiSkinInstance, NiObject)

NiObject* NiSkinInstance::CreateObject()
{
    return new NiSkinInstance;
}

NiSkinInstance::NiSkinInstance(NiSkinData* data, NiAVObject* rootParent, NiAVObject* const* bones)
    : m_spSkinData(data), m_pkRootParent(rootParent)
{
    if (data && bones)
    {
        // The caller's array must hold at least as many entries as the data has bones. With no
        // data or no array the list stays empty.
        m_kBones.assign(bones, bones + data->GetBoneCount());
    }
}

NiSkinInstance::~NiSkinInstance()
{
    m_kBones.clear();
    // The renderer is told before the partition and the data are released, so both can still be
    // reached through the instance during the call. The bone list is already empty by then.
    NiRenderer::NotifySkinInstanceDeleted(this);
    m_spSkinPartition = nullptr;
    m_spSkinData = nullptr;
}

Transform NiSkinInstance::WorldToSkin() const
{
    const Transform& rootToSkin = m_spSkinData->GetRootToSkinTransform();
    // Without a root parent the skin's data are taken to refer to world space.
    if (!m_pkRootParent)
    {
        return rootToSkin;
    }
    // The right-hand transform applies first: world space to the root parent's space, then on into
    // the skin's.
    return ComposeTransforms(rootToSkin, m_pkRootParent->GetWorldTransform().InvertedCopy());
}

namespace
{
NiPoint3& At(NiPoint3* array, std::uint32_t vertex, std::uint32_t stride)
{
    // The stride counts bytes, not vectors: with a stride of 32, vertex 3 starts at byte 96.
    return *reinterpret_cast<NiPoint3*>(reinterpret_cast<char*>(array) + static_cast<std::size_t>(vertex) * stride);
}

void ClearOutput(NiPoint3* array, std::uint32_t vertexCount, std::uint32_t stride)
{
    // Only a tightly packed array may be cleared as one block. With a wider stride other vertex
    // data can lie between the vectors, so those are zeroed one at a time and the gaps stay
    // untouched.
    if (stride == sizeof(NiPoint3))
    {
        std::memset(static_cast<void*>(array), 0, sizeof(NiPoint3) * static_cast<std::size_t>(vertexCount));
        return;
    }
    for (std::uint32_t v = 0; v < vertexCount; ++v)
    {
        At(array, v, stride) = NiPoint3::ZERO;
    }
}

// out += w * (M p), with M row-major.
inline void AddRotated(NiPoint3& out, const float (&m)[3][3], const NiPoint3& p, float w)
{
    out.x += w * (m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z);
    out.y += w * (m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z);
    out.z += w * (m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z);
}
} // namespace

void NiSkinInstance::Deform(const NiPoint3* positions, const NiPoint3* normals, std::uint32_t vertexCount,
                            NiPoint3* outPositions, NiPoint3* outNormals, NiPoint3* outBinormals, NiPoint3* outTangents,
                            std::uint32_t stride) const
{
    // Blends linearly: each bone adds its transformed copy of a vertex, scaled by the weight, to
    // that vertex's output. If two bones place a vertex at x = 4 and x = 8 with weights 0.75 and
    // 0.25, the sum is 3 + 2 = 5. Walking bones and their weights, not vertices, means a vertex is
    // visited once per weight it has.
    const bool writeNormals = normals && outNormals;
    const bool writeFrames = writeNormals && outBinormals && outTangents;
    // The source runs lie end to end: with 100 vertices the binormals start at element 100 and the
    // tangents at 200, so the array must then hold 300 vectors.
    const NiPoint3* binormals = writeFrames ? normals + vertexCount : nullptr;
    const NiPoint3* tangents = writeFrames ? normals + 2u * static_cast<std::size_t>(vertexCount) : nullptr;
    // The bone loop only adds, so the outputs must start at zero. Clearing comes before the early
    // return below, so a call without skin data still leaves zeros and not old contents.
    if (outPositions)
    {
        ClearOutput(outPositions, vertexCount, stride);
    }
    if (writeNormals)
    {
        ClearOutput(outNormals, vertexCount, stride);
    }
    if (writeFrames)
    {
        ClearOutput(outBinormals, vertexCount, stride);
        ClearOutput(outTangents, vertexCount, stride);
    }
    if (!m_spSkinData || !positions || !outPositions)
    {
        return;
    }

    const Transform worldToSkin = WorldToSkin();
    // SetBones and SetSkinData can leave the two lists with different lengths; only bones present
    // in both are used.
    const std::uint32_t bones = std::min(m_spSkinData->GetBoneCount(), GetBoneCount());
    for (std::uint32_t b = 0; b < bones; ++b)
    {
        const SkinBoneRecord& record = m_spSkinData->GetBone(b);
        // A bone without a node or without weights adds nothing, and the weights of the other
        // bones are not raised to make up for it.
        if (!m_kBones[b] || !record.m_pkWeights)
        {
            continue;
        }
        // Read from right to left: skin space to the bone's space at bind time, from there to the
        // world by the bone's present transform, then back into the skin's space.
        const Transform boneToSkin = ComposeTransforms(ComposeTransforms(worldToSkin, m_kBones[b]->GetWorldTransform()),
                                                       record.m_kSkinToBoneTransform);
        const float s = boneToSkin.m_fScale;
        const auto& rotate = boneToSkin.m_Rotate.m;
        // The scale is folded into the matrix once per bone instead of once per weight. Normals,
        // binormals and tangents use the plain rotation, as a uniform scale does not turn a
        // direction.
        const float scaled[3][3] = {{s * rotate[0][0], s * rotate[0][1], s * rotate[0][2]},
                                    {s * rotate[1][0], s * rotate[1][1], s * rotate[1][2]},
                                    {s * rotate[2][0], s * rotate[2][1], s * rotate[2][2]}};
        const NiPoint3& t = boneToSkin.m_Translate;
        const SkinVertexWeight* weights = record.m_pkWeights.get();
        for (std::uint16_t i = 0; i < record.m_usWeightCount; ++i)
        {
            const std::uint32_t v = weights[i].m_usVertex;
            // Skins built in code are not checked against their geometry the way loaded ones are.
            if (v >= vertexCount)
            {
                continue;
            }
            const float w = weights[i].m_fWeight;
            NiPoint3& out = At(outPositions, v, stride);
            AddRotated(out, scaled, positions[v], w);
            // The translation is weighted like the rotated part. Nothing divides by the sum of the
            // weights, so they must add up to 1: a sum of 0.5 would put the vertex half way to the
            // skin's origin.
            out.x += w * t.x;
            out.y += w * t.y;
            out.z += w * t.z;
            if (writeNormals)
            {
                AddRotated(At(outNormals, v, stride), rotate, normals[v], w);
            }
            if (writeFrames)
            {
                AddRotated(At(outBinormals, v, stride), rotate, binormals[v], w);
                AddRotated(At(outTangents, v, stride), rotate, tangents[v], w);
            }
        }
    }
    // Blended directions lose length, so they are normalised after the last bone. Two
    // perpendicular unit normals at weight 0.5 each give a vector only about 0.71 long.
    if (writeNormals)
    {
        NormalizeVectorArray(outNormals, vertexCount, stride);
    }
    if (writeFrames)
    {
        NormalizeVectorArray(outBinormals, vertexCount, stride);
        NormalizeVectorArray(outTangents, vertexCount, stride);
    }
}

// Places each bone's sphere in the world, joins them there and takes the union into the skin's
// space once at the end. The result follows the nodes' world transforms, so these must be up to
// date before the call.
void NiSkinInstance::UpdateModelBound(BoundSphere& bound) const
{
    if (!m_spSkinData)
    {
        return;
    }
    const std::uint32_t bones = std::min(m_spSkinData->GetBoneCount(), GetBoneCount());
    BoundSphere skinned;
    bool any = false;
    for (std::uint32_t b = 0; b < bones; ++b)
    {
        if (!m_kBones[b])
        {
            continue;
        }
        BoundSphere boneBound;
        boneBound.Transform(m_spSkinData->GetBone(b).m_kBoneBound, m_kBones[b]->GetWorldTransform());
        // The first sphere is copied, not joined, so that the default-made one has no part in the
        // union.
        if (!any)
        {
            skinned = boneBound;
            any = true;
        }
        else
        {
            skinned.EncloseSphere(boneBound);
        }
    }
    // A skin without bones leaves the bound as it was.
    if (any)
    {
        bound.Transform(skinned, WorldToSkin());
    }
}

bool NiSkinInstance::DependsOnClones(const CloneContext& context) const
{
    // The map is only searched, so the answer depends on which nodes have been cloned so far.
    // Nodes must be cloned before the skin instances that use them.
    if (m_pkRootParent && context.m_kCloneMap.count(m_pkRootParent))
    {
        return true;
    }
    return std::any_of(m_kBones.begin(), m_kBones.end(),
                       [&context](NiAVObject* bone) { return bone && context.m_kCloneMap.count(bone); });
}

bool NiSkinInstance::FitsVertexCount(std::uint32_t vertexCount) const
{
    if (m_spSkinData)
    {
        // Vertex indices start at 0, so with 100 vertices the highest that fits is 99. Freed
        // weights cannot be checked and are passed over.
        for (std::uint32_t b = 0; b < m_spSkinData->GetBoneCount(); ++b)
        {
            const SkinBoneRecord& bone = m_spSkinData->GetBone(b);
            for (std::uint16_t w = 0; bone.m_pkWeights && w < bone.m_usWeightCount; ++w)
            {
                if (bone.m_pkWeights[w].m_usVertex >= vertexCount)
                {
                    return false;
                }
            }
        }
    }
    // Older files keep the partition with the data until every object has finished linking.
    const NiSkinPartition* partition = m_spSkinPartition;
    if (!partition && m_spSkinData)
    {
        partition = m_spSkinData->GetLegacyPartition();
    }
    if (!partition)
    {
        return true;
    }
    for (std::uint32_t p = 0; p < partition->GetPartitionCount(); ++p)
    {
        const NiSkinPartition::Partition& piece = partition->GetPartitions()[p];
        // A piece without a vertex map has nothing to compare and counts as fitting.
        for (std::uint16_t v = 0; piece.m_pusVertexMap && v < piece.m_usVertexCount; ++v)
        {
            if (piece.m_pusVertexMap[v] >= vertexCount)
            {
                return false;
            }
        }
    }
    return true;
}

NiObject* NiSkinInstance::CloneInstance(CloneContext& context)
{
    // If neither the root parent nor a bone was cloned, the copy would move with the same
    // skeleton, so the instance itself is returned and shared.
    if (!DependsOnClones(context))
    {
        return this;
    }
    auto* clone = new NiSkinInstance;
    CopyMembers(clone, context);
    // Data and partition do not depend on the scene, so the clone shares them; only the node
    // pointers differ.
    clone->m_spSkinData = m_spSkinData;
    clone->m_spSkinPartition = m_spSkinPartition;
    auto cloneOf = [&context](NiAVObject* node) -> NiAVObject*
    {
        if (!node)
        {
            return nullptr;
        }
        auto found = context.m_kCloneMap.find(node);
        // A node outside the cloned part of the scene has no entry, and the clone goes on
        // following the original.
        return found != context.m_kCloneMap.end() ? static_cast<NiAVObject*>(found->second) : node;
    };
    clone->m_pkRootParent = cloneOf(m_pkRootParent);
    clone->m_kBones.reserve(m_kBones.size());
    for (NiAVObject* bone : m_kBones)
    {
        clone->m_kBones.push_back(cloneOf(bone));
    }
    return clone;
}

void NiSkinInstance::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    stream.TakeLinkIndex();
    if (stream.GetFileVersion() >= NiStream::Version(10, 1, 0, 101))
    {
        stream.TakeLinkIndex();
    }
    stream.TakeLinkIndex();
    stream.ReadLinkList();
}

void NiSkinInstance::ResolveLinks(NiStream& stream)
{
    NiObject::ResolveLinks(stream);
    m_spSkinData = stream.NextLinkedObjectAs<NiSkinData>();
    if (stream.GetFileVersion() >= NiStream::Version(10, 1, 0, 101))
    {
        m_spSkinPartition = stream.NextLinkedObjectAs<NiSkinPartition>();
    }
    m_pkRootParent = stream.NextLinkedObjectAs<NiAVObject>();
    const std::uint32_t count = stream.NextLinkCount();
    m_kBones.clear();
    m_kBones.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        m_kBones.push_back(stream.NextLinkedObjectAs<NiAVObject>());
    }
    if (!m_spSkinData)
    {
        return;
    }
    // Deformation and the bound walk the skin data's bones and take each one's node.
    if (count != m_spSkinData->GetBoneCount())
    {
        stream.MarkCorrupt("a skin instance's bone list does not match its skin data");
        return;
    }
    // Deform skips null bones, but a loaded list with one is refused. Neither this check nor the
    // count check runs when the skin data is missing.
    if (std::find(m_kBones.begin(), m_kBones.end(), nullptr) != m_kBones.end())
    {
        stream.MarkCorrupt("a skin instance names a bone that does not exist");
    }
}

bool NiSkinInstance::RegisterForWrite(NiStream& stream)
{
    if (!NiObject::RegisterForWrite(stream))
    {
        return false;
    }
    if (m_spSkinData)
    {
        m_spSkinData->RegisterForWrite(stream);
    }
    if (m_spSkinPartition)
    {
        m_spSkinPartition->RegisterForWrite(stream);
    }
    if (m_pkRootParent)
    {
        m_pkRootParent->RegisterForWrite(stream);
    }
    // Registers the same nodes that WriteToStream links. Nodes beyond the data's bone count are
    // not written, so they are not drawn into the file either.
    const std::uint32_t bones = m_spSkinData ? std::min(m_spSkinData->GetBoneCount(), GetBoneCount()) : 0;
    for (std::uint32_t b = 0; b < bones; ++b)
    {
        if (m_kBones[b])
        {
            m_kBones[b]->RegisterForWrite(stream);
        }
    }
    return true;
}

void NiSkinInstance::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    stream.WriteLink(m_spSkinData);
    stream.WriteLink(m_spSkinPartition);
    stream.WriteLink(m_pkRootParent);
    // The data's count is written, not the list's, because ResolveLinks refuses a list of another
    // length. A short list is filled up with null links, and without data the count is 0.
    const std::uint32_t bones = m_spSkinData ? m_spSkinData->GetBoneCount() : 0;
    stream.Write(bones);
    for (std::uint32_t b = 0; b < bones; ++b)
    {
        stream.WriteLink(b < m_kBones.size() ? m_kBones[b] : nullptr);
    }
}

bool NiSkinInstance::IsEqualTo(const NiObject* other) const
{
    if (!NiObject::IsEqualTo(other))
    {
        return false;
    }
    // Data and partition are compared by content, not by address. The root parent and the bones
    // are left out, so two instances bound to different skeletons can still be equal.
    const auto* s = static_cast<const NiSkinInstance*>(other);
    if ((m_spSkinData == nullptr) != (s->m_spSkinData == nullptr) ||
        (m_spSkinData && !m_spSkinData->IsEqualTo(s->m_spSkinData)))
    {
        return false;
    }
    if ((m_spSkinPartition == nullptr) != (s->m_spSkinPartition == nullptr))
    {
        return false;
    }
    // Presence already matches, so a null partition here means that both are null.
    return !m_spSkinPartition || m_spSkinPartition->IsEqualTo(s->m_spSkinPartition);
}

void NiSkinInstance::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiSkinInstance"));
    if (m_pkRootParent)
    {
        strings.push_back(MakeStringViewerString("Root Parent", m_pkRootParent->GetName()));
    }
    if (m_spSkinData)
    {
        const std::uint32_t partitions = m_spSkinPartition ? m_spSkinPartition->GetPartitionCount() : 0;
        strings.push_back(FormatViewerText("%s = %u", "Hardware partitions", partitions));
        strings.push_back(FormatViewerText("%s = %u", "Bone Count", m_spSkinData->GetBoneCount()));
    }
    std::vector<const char*> names;
    names.reserve(m_kBones.size());
    for (NiAVObject* bone : m_kBones)
    {
        names.push_back(bone ? bone->GetName() : nullptr);
    }
    // Unnamed bones after every named one.
    std::stable_sort(names.begin(), names.end(),
                     [](const char* a, const char* b)
                     {
                         // Two unnamed bones must compare as equivalent, false both ways, to keep
                         // this a valid strict ordering; the stable sort then leaves them in list
                         // order.
                         if (!a || !b)
                         {
                             return a && !b;
                         }
                         return std::strcmp(a, b) < 0;
                     });
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        // The number is the place in the sorted list, not the bone's index in the skin data.
        const std::string label = FormatViewerText("  %3d", static_cast<int>(i));
        strings.push_back(MakeStringViewerString(label.c_str(), names[i] ? names[i] : "<noname>"));
    }
}

void NiSkinInstance::AfterLinkFixup(NiStream& stream)
{
    NiObject::AfterLinkFixup(stream);
    // The data may resolve its links after this instance does, so the partition is fetched only in
    // this later step. Taking it empties the data's pointer, which is why FitsVertexCount looks in
    // both places.
    if (stream.GetFileVersion() < NiStream::Version(10, 1, 0, 101) && m_spSkinData)
    {
        m_spSkinPartition = m_spSkinData->TakeLegacyPartition();
    }
    if (!m_spSkinPartition || !m_spSkinData)
    {
        return;
    }
    const std::uint32_t dataBones = m_spSkinData->GetBoneCount();
    for (std::uint32_t p = 0; p < m_spSkinPartition->GetPartitionCount(); ++p)
    {
        const NiSkinPartition::Partition& piece = m_spSkinPartition->GetPartitions()[p];
        for (std::uint16_t b = 0; piece.m_pusBones && b < piece.m_usBoneCount; ++b)
        {
            // A piece lists its bones as indices into the skin data, so with 20 bones the highest
            // allowed is 19. The partition does not know the data, hence the check sits here, once
            // both are at hand.
            if (piece.m_pusBones[b] >= dataBones)
            {
                stream.MarkCorrupt("a skin partition names a bone its skin data does not have");
                return;
            }
        }
    }
}
