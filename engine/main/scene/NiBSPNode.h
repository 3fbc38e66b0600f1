#pragma once
// Two children separated by a plane, culled nearest side first: the left child (slot 0) on the
// plane's positive side, the right child (slot 1) on its negative side.
#include "engine/main/math/Frustum.h"
#include "engine/main/scene/NiNode.h"

class NiBSPNode : public NiNode
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiBSPNode();

    const Plane& GetModelPlane() const { return m_kModelPlane; }
    void SetModelPlane(const Plane& plane) { m_kModelPlane = plane; }
    const Plane& GetWorldPlane() const { return m_kWorldPlane; }
    void UpdateWorldPlane();

    void UpdateWorldTransform() override;
    void BakeTransform(const Matrix3x3& rotate, const NiPoint3& translate, bool inParentSpace) override;
    void CollectVisible(NiCamera& camera) override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    Plane m_kModelPlane;
    Plane m_kWorldPlane;
};
