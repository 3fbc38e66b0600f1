#pragma once
// Places new particles on the surface of scene-graph meshes: at a vertex, at the centre of or
// anywhere on a triangle, at the middle of or anywhere on an edge. Skinned meshes are sampled in
// their deformed pose through a skin partition (the skin's own, or one built once when it has
// none). The particle's velocity can follow the surface normal, take a random direction or a
// fixed axis.
#include "engine/main/core/NiRefObject.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/particles/NiPSysEmitter.h"

#include <vector>

class NiGeometry;
class NiSkinInstance;
class NiSkinPartition;

class NiPSysMeshEmitter : public NiPSysEmitter
{
    NI_DECLARE_TYPE_RECORD

public:
    enum InitVelocityType : std::uint32_t
    {
        NI_VELOCITY_USE_NORMALS = 0,
        NI_VELOCITY_USE_RANDOM = 1,
        NI_VELOCITY_USE_DIRECTION = 2
    };
    enum EmissionType : std::uint32_t
    {
        NI_EMIT_FROM_VERTICES = 0,
        NI_EMIT_FROM_FACE_CENTER = 1,
        NI_EMIT_FROM_EDGE_CENTER = 2,
        NI_EMIT_FROM_FACE_SURFACE = 3,
        NI_EMIT_FROM_EDGE_SURFACE = 4
    };

    // The partition a skinned mesh is sampled through; null until known.
    class NiSkinnedEmitterData : public NiRefObject
    {
    public:
        NiPointer<NiSkinPartition> m_spSkinPartition;
        // A partition could not be built for the mesh: not tried again.
        bool m_bBuildFailed = false;
    };

    static NiObject* CreateObject();
    NiPSysMeshEmitter() = default;
    NiPSysMeshEmitter(const char* name, std::uint32_t order, NiGeometry* mesh, InitVelocityType velocityType,
                      EmissionType emissionType, const NiPoint3& emissionAxis, float speed, float speedVar,
                      float declination, float declinationVar, float planarAngle, float planarAngleVar,
                      const NiColorA& initialColor, float initialRadius, float lifeSpan, float lifeSpanVar);
    ~NiPSysMeshEmitter() override;

    // Draws: the mesh, then the form's own (see each form), then the velocity's.
    void InitialPlacement(NiPoint3& position, NiPSysParticleInfo& info) override;

    // Null is ignored. The mesh's data keeps what sampling reads (keep flags 0x33).
    void AddEmitterMesh(NiGeometry* mesh);
    std::uint32_t GetEmitterMeshCount() const { return static_cast<std::uint32_t>(m_kMeshes.size()); }
    NiGeometry* GetEmitterMesh(std::uint32_t index) const;
    NiSkinPartition* GetSkinPartition(std::uint32_t index) const;
    std::uint32_t GetInitVelocityType() const { return m_eInitVelocityType; }
    void SetInitVelocityType(std::uint32_t type) { m_eInitVelocityType = type; }
    std::uint32_t GetEmissionType() const { return m_eEmissionType; }
    void SetEmissionType(std::uint32_t type) { m_eEmissionType = type; }
    const NiPoint3& GetEmissionAxis() const { return m_kEmissionAxis; }
    void SetEmissionAxis(const NiPoint3& axis) { m_kEmissionAxis = axis; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

protected:
    // A point of the surface and the normal the velocity may follow.
    struct Sample
    {
        NiPoint3 m_kPosition;
        NiPoint3 m_kNormal;
        bool m_bHasNormal = false;
    };

    void CopyMembers(NiPSysMeshEmitter* clone, CloneContext& context);
    void FindPartition(std::uint32_t index, NiGeometry* mesh, NiSkinInstance* skin);
    bool SampleVertex(NiGeometry* mesh, Sample& sample);
    bool SampleFace(NiGeometry* mesh, bool surface, Sample& sample);
    bool SampleEdge(NiGeometry* mesh, bool surface, Sample& sample);
    bool SampleSkinnedVertex(NiGeometry* mesh, const NiSkinPartition* partition, Sample& sample);
    bool SampleSkinned(NiGeometry* mesh, const NiSkinPartition* partition, bool face, bool surface, Sample& sample);
    void Finish(NiGeometry* mesh, const Sample& sample, NiPoint3& position, NiPSysParticleInfo& info);

    std::vector<NiPointer<NiGeometry>> m_kMeshes;
    std::vector<NiPointer<NiSkinnedEmitterData>> m_kSkinnedData;
    std::uint32_t m_eInitVelocityType = NI_VELOCITY_USE_NORMALS;
    std::uint32_t m_eEmissionType = NI_EMIT_FROM_VERTICES;
    NiPoint3 m_kEmissionAxis{1.0f, 0.0f, 0.0f};
    bool m_bReportedBadMesh = false;
};
