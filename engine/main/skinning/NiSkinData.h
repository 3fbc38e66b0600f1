#pragma once
// What is fixed about a skin, shared by every instance made from it: for each bone its bind
// transform, bound and vertex weights, and the transform from the root parent's space into the
// skin's (the geometry's model) space.
#include "engine/main/core/NiObject.h"
#include "engine/main/math/BoundSphere.h"
#include "engine/main/math/Transform.h"
#include "engine/main/skinning/NiSkinPartition.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SkinVertexWeight
{
    std::uint16_t m_usVertex = 0;
    float m_fWeight = 0.0f;
};

struct SkinBoneRecord
{
    // Skin space to the bone's space at bind time.
    Transform m_kSkinToBoneTransform;
    // In the bone's space.
    BoundSphere m_kBoneBound;
    // Null once the weights were freed; the count stays.
    std::unique_ptr<SkinVertexWeight[]> m_pkWeights;
    std::uint16_t m_usWeightCount = 0;
};

class NiSkinData : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiSkinData() = default;
    // Bones start with identity transforms, empty bounds and empty weight lists.
    NiSkinData(std::uint32_t boneCount, const Transform& rootToSkin);
    ~NiSkinData() override;

    const Transform& GetRootToSkinTransform() const { return m_kRootToSkinTransform; }
    void SetRootToSkinTransform(const Transform& transform) { m_kRootToSkinTransform = transform; }
    std::uint32_t GetBoneCount() const { return static_cast<std::uint32_t>(m_kBones.size()); }
    const SkinBoneRecord& GetBone(std::uint32_t bone) const { return m_kBones[bone]; }
    // Copies the weights; an index past the bone count changes nothing.
    void SetBone(std::uint32_t bone, const Transform& skinToBone, const BoundSphere& bound,
                 const SkinVertexWeight* weights, std::uint16_t weightCount);
    // Each bone's bound from the bind positions of the vertices it weights, in the bone's space.
    void ComputeBoneBounds(const NiPoint3* positions, std::uint32_t vertexCount);
    bool HasWeights() const { return !m_kBones.empty() && m_kBones[0].m_pkWeights != nullptr; }
    // Once the renderer has packed what it needs; the counts stay, deformation is no longer possible.
    void FreeVertexWeights();

    // Only files that keep the partition with the skin data fill this, until the instance takes it.
    NiSkinPartition* GetLegacyPartition() const { return m_spLegacyPartition; }
    NiSkinPartitionPtr TakeLegacyPartition();

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;

private:
    NiSkinPartitionPtr m_spLegacyPartition;
    Transform m_kRootToSkinTransform;
    std::vector<SkinBoneRecord> m_kBones;
};

using NiSkinDataPtr = NiPointer<NiSkinData>;
