#pragma once
// Binds a skin's data to the bone nodes and the root parent of one scene; this is what a skinned
// geometry points to. The nodes are not held: they belong to the scene the geometry lives in.
#include "engine/main/core/NiObject.h"
#include "engine/main/skinning/NiSkinData.h"
#include "engine/main/skinning/NiSkinPartition.h"

#include <cstdint>
#include <vector>

class BoundSphere;
class NiAVObject;
class NiGeometryData;

class NiSkinInstance : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiSkinInstance() = default;
    // Takes one bone per bone of the skin data, in its order.
    NiSkinInstance(NiSkinData* data, NiAVObject* rootParent, NiAVObject* const* bones);
    ~NiSkinInstance() override;

    NiSkinData* GetSkinData() const { return m_spSkinData; }
    void SetSkinData(NiSkinData* data) { m_spSkinData = data; }
    NiSkinPartition* GetSkinPartition() const { return m_spSkinPartition; }
    void SetSkinPartition(NiSkinPartition* partition) { m_spSkinPartition = partition; }
    NiAVObject* GetRootParent() const { return m_pkRootParent; }
    void SetRootParent(NiAVObject* rootParent) { m_pkRootParent = rootParent; }
    std::uint32_t GetBoneCount() const { return static_cast<std::uint32_t>(m_kBones.size()); }
    NiAVObject* const* GetBones() const { return m_kBones.data(); }
    void SetBones(const std::vector<NiAVObject*>& bones) { m_kBones = bones; }

    // Software skinning into the caller's arrays: vertex v of an output array starts at byte
    // v * stride. The source binormals and tangents are the second and third runs of the source
    // normals. Normals are written only when source and output normals are given, binormals and
    // tangents only when both of those outputs are given too. The bones' world transforms must be
    // current. Vertices no bone weights stay at zero.
    void Deform(const NiPoint3* positions, const NiPoint3* normals, std::uint32_t vertexCount, NiPoint3* outPositions,
                NiPoint3* outNormals, NiPoint3* outBinormals, NiPoint3* outTangents, std::uint32_t stride) const;
    // Overwrites the bound with the skinned mesh's bound in the geometry's model space.
    void UpdateModelBound(BoundSphere& bound) const;
    // True when the root parent or a bone already has a clone in the context.
    bool DependsOnClones(const CloneContext& context) const;
    // Whether the skin fits geometry data of that many vertices: weights and partition vertex maps
    // stay inside it.
    bool FitsVertexCount(std::uint32_t vertexCount) const;

    // The renderer's cached data for this skin; only the renderer reads or writes it.
    std::int32_t m_iRendererFrameId = -1;
    std::uint32_t m_uiRendererBoneCount = 0;
    void* m_pvRendererBoneMatrices = nullptr;
    std::uint32_t m_uiRendererMatrixSize = 0;
    void* m_pvRendererSkinToWorld = nullptr;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void AfterLinkFixup(NiStream& stream) override;

private:
    // From the root parent's world space into the skin's space.
    Transform WorldToSkin() const;

    NiSkinDataPtr m_spSkinData;
    NiSkinPartitionPtr m_spSkinPartition;
    NiAVObject* m_pkRootParent = nullptr;
    std::vector<NiAVObject*> m_kBones;
};

using NiSkinInstancePtr = NiPointer<NiSkinInstance>;
