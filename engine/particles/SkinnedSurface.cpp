/*
 * Computes skinned vertices on the CPU from the bind pose, the bones' current world transforms and
 * the partition's weights. PieceTriangle turns a triangle number into three piece-vertex numbers,
 * and SkinnedVertex takes such a number, maps it to the mesh's own vertex and blends it over its
 * bones. The outputs hold a usable result only when the functions return true, since a bad bone
 * index can stop the blend half way.
 */
#include "engine/particles/SkinnedSurface.h"

#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/geometry/NiGeometryData.h"
#include "engine/main/skinning/NiSkinData.h"
#include "engine/main/skinning/NiSkinInstance.h"

bool SkinnedVertex(const NiGeometry& mesh, const NiSkinInstance& skin, const NiSkinPartition::Partition& piece,
                   std::uint16_t vertex, NiPoint3& position, NiPoint3& normal)
{
    const NiGeometryData* data = mesh.GetModelData();
    const NiSkinData* skinData = skin.GetSkinData();
    if (!data || !data->GetVertices() || !skinData || vertex >= piece.m_usVertexCount || !piece.m_pusVertexMap ||
        !piece.m_pusBones || !piece.m_pfWeights)
    {
        return false;
    }
    const std::uint16_t meshVertex = piece.m_pusVertexMap[vertex];
    if (meshVertex >= data->GetVertexCount())
    {
        return false;
    }
    const NiPoint3 bindPosition = data->GetVertices()[meshVertex];
    const NiPoint3 bindNormal = data->GetNormals() ? data->GetNormals()[meshVertex] : NiPoint3(1.0f, 0.0f, 0.0f);

    Transform rootToWorld;
    rootToWorld.SetIdentity();
    if (const NiAVObject* root = skin.GetRootParent())
    {
        rootToWorld = root->GetWorldTransform();
    }
    // Taking the root's world transform out here means that moving root and bones together leaves
    // the result unchanged.
    const Transform worldToSkin = ComposeTransforms(skinData->GetRootToSkinTransform(), rootToWorld.InvertedCopy());
    const std::uint32_t bonesPerVertex = piece.m_usBonesPerVertex;
    position = NiPoint3(0.0f, 0.0f, 0.0f);
    normal = NiPoint3(0.0f, 0.0f, 0.0f);
    for (std::uint32_t k = 0; k < bonesPerVertex; ++k)
    {
        // Weights and palette share one index: with 4 bones per vertex, vertex 5 and k = 2 read
        // entry 22. Without a palette every vertex uses the piece's first bones in order.
        const std::uint32_t entry = bonesPerVertex * vertex + k;
        const std::uint32_t slot = piece.m_pucBonePalette ? piece.m_pucBonePalette[entry] : k;
        if (slot >= piece.m_usBoneCount)
        {
            return false;
        }
        const std::uint16_t bone = piece.m_pusBones[slot];
        if (bone >= skinData->GetBoneCount() || bone >= skin.GetBoneCount() || !skin.GetBones()[bone])
        {
            return false;
        }
        const Transform boneToSkin =
            ComposeTransforms(ComposeTransforms(worldToSkin, skin.GetBones()[bone]->GetWorldTransform()),
                              skinData->GetBone(bone).m_kSkinToBoneTransform);
        const float weight = piece.m_pfWeights[entry];
        const NiPoint3 turned = boneToSkin.m_Rotate * bindPosition;
        position += weight * (boneToSkin.m_fScale * turned + boneToSkin.m_Translate);
        normal += (weight * boneToSkin.m_fScale) * (boneToSkin.m_Rotate * bindNormal);
    }
    Point3Unitize(normal);
    return true;
}

bool PieceTriangle(const NiSkinPartition::Partition& piece, std::uint16_t triangle, std::uint16_t corners[3])
{
    if (!piece.m_pusIndexList)
    {
        return false;
    }
    // A strip's triangle 5 reads indices 5 to 7, a list's reads 15 to 17; with 17 indices the list
    // case fails because index 17 is out of range.
    const std::uint32_t first = piece.m_usStripCount > 0 ? triangle : 3u * triangle;
    if (first + 2 >= piece.GetIndexCount())
    {
        return false;
    }
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        corners[i] = piece.m_pusIndexList[first + i];
    }
    return true;
}
