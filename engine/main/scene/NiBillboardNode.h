#pragma once
// Turns its subtree towards the camera at culling time; its bound covers every orientation the
// subtree can take.
#include "engine/main/scene/NiNode.h"

class NiBillboardNode : public NiNode
{
    NI_DECLARE_TYPE_RECORD

public:
    enum FaceMode : std::uint16_t
    {
        ALWAYS_FACE_CAMERA = 0,
        ROTATE_ABOUT_UP = 1,
        RIGID_FACE_CAMERA = 2,
        ALWAYS_FACE_CENTER = 3,
        RIGID_FACE_CENTER = 4
    };

    static NiObject* CreateObject();
    std::uint16_t GetMode() const { return m_usBillboardFlags & 7; }
    void SetMode(std::uint16_t mode)
    {
        m_usBillboardFlags = static_cast<std::uint16_t>((m_usBillboardFlags & ~7) | (mode & 7));
    }

    void RotateToCamera(const NiCamera& camera);
    // The camera's axes turned so that the first points from the position to the camera.
    static bool FaceCenterAxes(const NiCamera& camera, const NiPoint3& position, NiPoint3& first, NiPoint3& second,
                               NiPoint3& third);

    void UpdateSubtreeDown(float time, bool runControllers) override;
    void UpdateFlaggedParts(float time) override;
    void UpdateFlaggedRigid(float time) override;
    void RecomputeWorldBound() override;
    void CollectVisible(NiCamera& camera) override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    std::uint16_t m_usBillboardFlags = ROTATE_ABOUT_UP;
    float m_fLastUpdateTime = 0.0f;
    bool m_bLastRunControllers = true;
};
