#pragma once
// A camera: a scene-graph object with a view frustum and a viewport, from whose world transform
// come its axes, culling planes and world-to-camera matrix. It looks along its local +X axis,
// +Y up and +Z right.
#include "engine/main/core/NiTArray.h"
#include "engine/main/math/Frustum.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiAVObject.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiScreenElements.h"

class NiCamera : public NiAVObject
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiCamera();
    ~NiCamera() override;

    const Frustum& GetViewFrustum() const { return m_kViewFrustum; }
    void SetViewFrustum(const Frustum& frustum) { m_kViewFrustum = frustum; }
    const ViewportRect& GetViewPort() const { return m_kPort; }
    void SetViewPort(const ViewportRect& port) { m_kPort = port; }
    float GetLODAdjust() const { return m_fLODAdjust; }
    void SetLODAdjust(float adjust) { m_fLODAdjust = adjust; }
    std::uint16_t GetCameraFlags() const { return m_usCameraFlags; }
    void SetCameraFlags(std::uint16_t flags) { m_usCameraFlags = flags; }

    const NiPoint3& GetWorldLocation() const { return m_kWorld.m_Translate; }
    const NiPoint3& GetWorldDirection() const { return m_kWorldDir; }
    const NiPoint3& GetWorldUpVector() const { return m_kWorldUp; }
    const NiPoint3& GetWorldRightVector() const { return m_kWorldRight; }
    const float* GetWorldToCameraMatrix() const { return &m_afWorldToCam[0][0]; }
    FrustumPlanes& GetFrustumPlanes() { return m_kFrustumPlanes; }
    const FrustumPlanes& GetFrustumPlanes() const { return m_kFrustumPlanes; }

    NiNode* GetScene() const { return m_spScene; }
    void SetScene(NiNode* scene) { m_spScene = scene; }
    NiRenderer* GetRenderer() const { return m_spRenderer; }
    void SetRenderer(NiRenderer* renderer) { m_spRenderer = renderer; }

    void AddScreenPolygon(NiScreenPolygon* polygon) { m_kScreenPolygons.Add(polygon); }
    // Clears the first slot holding it; the array keeps its length.
    void RemoveScreenPolygon(NiScreenPolygon* polygon);
    std::uint32_t GetScreenPolygonCount() const { return m_kScreenPolygons.GetSize(); }
    void AddScreenTexture(NiScreenTexture* texture) { m_kScreenTextures.Add(texture); }
    std::uint32_t GetScreenTextureCount() const { return m_kScreenTextures.GetSize(); }
    void InvalidateScreenPolygons();
    void DrawScreenPolygons();
    void DrawScreenTextures();
    // The GUI's screen-space camera: a polygon into the first empty slot (else appended), and
    // both screen lists without their empty slots, in order, shrunk to what they hold.
    void PlaceScreenPolygon(NiScreenPolygon* polygon) { m_kScreenPolygons.PutInFirstHole(polygon); }
    void CompactScreenLists();

    void ClearPort(std::uint32_t flags);
    void PresentRendererFrame();
    // Pixel position on the renderer's target to a world ray; false without a renderer, for a
    // zero-sized target or outside the viewport.
    bool ScreenPointToRay(std::int32_t x, std::int32_t y, NiPoint3& origin, NiPoint3& direction) const;
    bool ViewportToFrustumPoint(float u, float v, float& fx, float& fy) const;
    bool ComputeRayFromFrustumPoint(float fx, float fy, NiPoint3& origin, NiPoint3& direction) const;
    // False, leaving the camera unchanged, when the target is at the camera or the up vector is
    // parallel to the view line.
    bool LookAtWorldPoint(const NiPoint3& target, const NiPoint3& up);
    void UpdateFrustumPlanes(const Frustum& frustum);
    void UpdateWorldToCameraMatrix();
    void DetachSceneChild(NiAVObject* child);

    void SetupScreenSpaceFrustum();
    void CullAndDrawScene();
    virtual void Render();

    void UpdateWorldTransform() override;
    void RecomputeWorldBound() override;
    void ReleaseRendererData(NiRenderer* renderer) override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;
    // A camera whose own scene root lies above it would hold its own subtree: the link is
    // dropped and the file marked corrupt.
    void AfterLinkFixup(NiStream& stream) override;

    // The limits that ApplyFrustumToCamera keeps: minimum near distance and far-to-near ratio.
    static float GetMinNearPlaneDistance();
    static void SetMinNearPlaneDistance(float distance);
    static float GetMaxFarNearRatio();
    static void SetMaxFarNearRatio(float ratio);

protected:
    void CopyMembers(NiCamera* clone, CloneContext& context);

    std::uint16_t m_usCameraFlags = 0;
    float m_afWorldToCam[4][4] = {};
    float m_fXExtentScale = 1.0f;
    float m_fYExtentScale = 1.0f;
    NiPoint3 m_kWorldDir;
    NiPoint3 m_kWorldUp;
    NiPoint3 m_kWorldRight;
    Frustum m_kViewFrustum;
    ViewportRect m_kPort;
    NiNodePtr m_spScene;
    NiTArray<NiScreenPolygonPtr> m_kScreenPolygons{5, 5};
    NiTArray<NiScreenTexturePtr> m_kScreenTextures{5, 5};
    NiRendererPtr m_spRenderer;
    FrustumPlanes m_kFrustumPlanes;
    float m_fLODAdjust = 1.0f;
    // Screen-space cameras draw through an accumulator of their own.
    NiPointer<NiAccumulator> m_spScreenAccumulator;
};

using NiCameraPtr = NiPointer<NiCamera>;

// World point to normalised render-target coordinates; false behind the camera or outside the
// clip square (the outputs then hold clip coordinates).
bool WorldToScreenPoint(const NiCamera& camera, const NiPoint3& point, float& x, float& y);
// World point to the pixel position on a render target of that size (x right, y down from the top
// left; the inverse of ScreenPointToRay); false where WorldToScreenPoint is.
bool WorldToWindowPixel(const NiCamera& camera, const NiPoint3& point, std::int32_t width, std::int32_t height,
                        float& x, float& y);
// Sets the frustum with the near distance raised to the limits; the planes follow at the next
// world-transform update.
void ApplyFrustumToCamera(const Frustum& frustum, NiCamera& camera);
