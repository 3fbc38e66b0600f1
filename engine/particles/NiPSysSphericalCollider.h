#pragma once
// A sphere about a scene-graph object (the system's origin without one) that particles bounce off
// from outside and from inside.
#include "engine/main/math/Transform.h"
#include "engine/particles/NiPSysCollider.h"

class NiAVObject;

class NiPSysSphericalCollider : public NiPSysCollider
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    // A negative radius is ignored (the radius stays 1).
    NiPSysSphericalCollider(float bounce, bool spawnOnCollide, bool dieOnCollide, NiPSysSpawnModifier* spawnModifier,
                            NiAVObject* colliderObject, float radius);

    NiPSysCollider* FindCollision(float startTime, float& endTime, NiPSysData* data, std::uint16_t index) override;
    void ResolveCollision(float time, NiPSysData* data, std::uint16_t index) override;
    void PrepareCollider() override;

    // Changing the radius or the object makes the next preparation recompute the sphere.
    NiAVObject* GetColliderObj() const { return m_pkColliderObj; }
    void SetColliderObj(NiAVObject* object)
    {
        m_pkColliderObj = object;
        m_bPrepared = false;
    }
    float GetRadius() const { return m_fRadius; }
    void SetRadius(float radius)
    {
        m_fRadius = radius;
        m_bPrepared = false;
    }
    const NiPoint3& GetCentre() const { return m_kCentre; }
    float GetScaledRadius() const { return m_fScaledRadius; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

protected:
    NiPSysSphericalCollider();
    void CopyMembers(NiPSysSphericalCollider* clone, CloneContext& context);

    NiAVObject* m_pkColliderObj = nullptr;
    float m_fRadius = 1.0f;

    float m_fScaledRadius = 1.0f;
    float m_fScaledRadiusSqr = 1.0f;
    NiPoint3 m_kCentre{0.0f, 0.0f, 0.0f};
    // False until the first preparation: then no stored transform can match.
    bool m_bPrepared = false;
    Transform m_kLastObjectWorld;
    Transform m_kLastSystemWorld;
};
