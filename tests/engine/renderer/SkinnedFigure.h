/*
 * Builds a small skinned shape whose parts can be told apart by colour and moved separately.
 * MakeFigure creates the mesh, hangs two bone nodes and the shape under a root, and ties them
 * together with skin data and a skin instance. When asked to, it splits the skin with
 * MakeSquarePartition, once per square. World transforms are up to date on return; a test that
 * moves a bone has to call UpdateTree on the root before drawing.
 */
#pragma once
// A skinned figure built in code for the renderer tests.
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/skinning/NiSkinData.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/main/skinning/NiSkinPartition.h"

#include <memory>
#include <utility>
#include <vector>

// Two squares of one bone each: the lower (y -2 .. 0) red on bone 0, the upper (y 0 .. 2) green
// on bone 1, under a root node, the shape at depth 10.
struct Figure
{
    // Holds the whole figure alive. The raw pointers below are reached through this tree and are
    // valid only as long as it is.
    NiPointer<NiNode> m_spRoot;
    NiNode* m_apkBones[2] = {};
    NiTriShape* m_pkShape = nullptr;
    NiSkinInstance* m_pkSkin = nullptr;
};

// Needs at least one claimed bone, since slot 0 is always written. Any further slots are zero and
// name bone 0; no vertex uses them.
inline NiSkinPartition::Partition MakeSquarePartition(std::uint16_t firstVertex, std::uint16_t bone,
                                                      std::uint16_t claimedBones)
{
    NiSkinPartition::Partition partition;
    partition.m_usVertexCount = 4;
    partition.m_usTriangleCount = 2;
    partition.m_usBonesPerVertex = 1;
    partition.m_usBoneCount = claimedBones;
    partition.m_pusBones = std::make_unique<std::uint16_t[]>(claimedBones);
    partition.m_pusBones[0] = bone;
    partition.m_pfWeights = std::make_unique<float[]>(4);
    partition.m_pusVertexMap = std::make_unique<std::uint16_t[]>(4);
    for (std::uint16_t v = 0; v < 4; ++v)
    {
        partition.m_pfWeights[v] = 1.0f;
        // Maps the partition's vertices to the shape's: with firstVertex 4, local 0 .. 3 become 4
        // .. 7. The index list below therefore counts from 0 in both partitions.
        partition.m_pusVertexMap[v] = static_cast<std::uint16_t>(firstVertex + v);
    }
    partition.m_pusIndexList = std::unique_ptr<std::uint16_t[]>(new std::uint16_t[6]{0, 1, 2, 2, 1, 3});
    return partition;
}

// With `partitionBones` the skin gets one partition per square, the upper one claiming that
// many bones; 0 gives no partitions (skinned on the CPU).
inline Figure MakeFigure(std::uint16_t partitionBones)
{
    const NiColorA red(1, 0, 0, 1);
    const NiColorA green(0, 1, 0, 1);
    // The edge at y = 0 is stored twice, because the squares differ there in colour and bone.
    auto* positions =
        new NiPoint3[8]{{-1, 0, 0}, {1, 0, 0}, {-1, -2, 0}, {1, -2, 0}, {-1, 2, 0}, {1, 2, 0}, {-1, 0, 0}, {1, 0, 0}};
    auto* colors = new NiColorA[8]{red, red, red, red, green, green, green, green};
    auto* triangles = new std::uint16_t[12]{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    Figure figure;
    figure.m_pkShape = new NiTriShape(new NiTriShapeData(8, positions, nullptr, colors, nullptr, 0, 0, 4, triangles));
    figure.m_pkShape->SetTranslate({0.0f, 0.0f, 10.0f});
    figure.m_spRoot = new NiNode;
    for (NiNode*& bone : figure.m_apkBones)
    {
        bone = new NiNode;
        figure.m_spRoot->AttachChild(bone);
    }
    figure.m_spRoot->AttachChild(figure.m_pkShape);

    NiSkinDataPtr data = new NiSkinData(2, Transform());
    for (std::uint16_t b = 0; b < 2; ++b)
    {
        SkinVertexWeight weights[4];
        for (std::uint16_t v = 0; v < 4; ++v)
        {
            // Bone 0 gets vertices 0 .. 3 and bone 1 gets 4 .. 7, each at full weight.
            weights[v] = {static_cast<std::uint16_t>(4 * b + v), 1.0f};
        }
        data->SetBone(b, Transform(), BoundSphere(), weights, 4);
    }
    NiAVObject* const bones[2] = {figure.m_apkBones[0], figure.m_apkBones[1]};
    figure.m_pkSkin = new NiSkinInstance(data, figure.m_spRoot, bones);
    if (partitionBones > 0)
    {
        std::vector<NiSkinPartition::Partition> pieces;
        pieces.push_back(MakeSquarePartition(0, 0, 1));
        pieces.push_back(MakeSquarePartition(4, 1, partitionBones));
        NiSkinPartitionPtr partitions = new NiSkinPartition;
        partitions->SetPartitions(std::move(pieces));
        figure.m_pkSkin->SetSkinPartition(partitions);
    }
    figure.m_pkShape->SetSkinInstance(figure.m_pkSkin);
    figure.m_spRoot->UpdateTree(0.0f);
    return figure;
}
