#pragma once
// A rectangle that particles bounce off, spanned by two axes about a scene-graph object (about the
// system's origin without one).
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/math/Transform.h"
#include "engine/particles/NiPSysCollider.h"

class NiAVObject;

class NiPSysPlanarCollider : public NiPSysCollider
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysPlanarCollider(float bounce, bool spawnOnCollide, bool dieOnCollide, NiPSysSpawnModifier* spawnModifier,
                         NiAVObject* colliderObject, float width, float height, const NiPoint3& xAxis,
                         const NiPoint3& yAxis);

    NiPSysCollider* FindCollision(float startTime, float& endTime, NiPSysData* data, std::uint16_t index) override;
    void ResolveCollision(float time, NiPSysData* data, std::uint16_t index) override;
    void PrepareCollider() override;

    // Changing the shape or the object makes the next preparation recompute the plane.
    NiAVObject* GetColliderObj() const { return m_pkColliderObj; }
    void SetColliderObj(NiAVObject* object);
    float GetWidth() const { return m_fWidth; }
    void SetWidth(float width);
    float GetHeight() const { return m_fHeight; }
    void SetHeight(float height);
    const NiPoint3& GetXAxis() const { return m_kXAxis; }
    void SetXAxis(const NiPoint3& axis);
    const NiPoint3& GetYAxis() const { return m_kYAxis; }
    void SetYAxis(const NiPoint3& axis);
    // The plane in the system's space: unit normal and constant (N . x = constant on the plane).
    const NiPoint3& GetPlaneNormal() const { return m_kNormal; }
    float GetPlaneConstant() const { return m_fConstant; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

protected:
    NiPSysPlanarCollider();
    void CopyMembers(NiPSysPlanarCollider* clone, CloneContext& context);
    bool InsideRectangle(const NiPoint3& point) const;
    void ForgetPlane();

    NiAVObject* m_pkColliderObj = nullptr;
    float m_fWidth = 1.0f;
    float m_fHeight = 1.0f;
    NiPoint3 m_kXAxis{1.0f, 0.0f, 0.0f};
    NiPoint3 m_kYAxis{0.0f, 1.0f, 0.0f};

    float m_fHalfWidthSqr = 0.0f;
    float m_fHalfHeightSqr = 0.0f;
    NiPoint3 m_kNormal{0.0f, 0.0f, 0.0f};
    float m_fConstant = 0.0f;
    NiPoint3 m_kOrigin{0.0f, 0.0f, 0.0f};
    Matrix3x3 m_kRotation;
    Transform m_kLastObjectWorld;
    Transform m_kLastSystemWorld;
};
