#pragma once
// A texture laid straight down onto whatever lies under a point of the world (ground, paths,
// water edges): a camera high above the layer's centre looks down, the triangle collector gathers
// the scene triangles in its view, and each is copied into the layer with texture coordinates
// from its horizontal place relative to the centre. The focus system projects its focus texture
// with one; indications keep a pool of them. The triangles are gathered anew in every drawn frame.
//
// Threads: Render (and the collection inside it) runs on the render thread; the collection's
// jobs run on the worker pool and write the batches only under the collector's lock.
#include "base/graphic/focus/DecalLayer.h"
#include "base/graphic/utilities/TriangleCollector.h"
#include "engine/main/core/NiRefObject.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/textures/NiTexture.h"

#include <cstdint>

class ThreadManager;

class ProjectedTextureLayer : public NiRefObject, public DecalLayer, public TriangleCollector
{
public:
    static constexpr float kCameraHeight = 25000.0f;
    static constexpr float kNearDistance = 100.0f;
    static constexpr float kFarDistance = 10000.0f;

    // Room for that many triangles; every copied vertex is lifted by heightOffset. The jobs run on
    // `pool` (the process pool when null).
    ProjectedTextureLayer(std::int32_t triangleRoom, float heightOffset, ThreadManager* pool = nullptr);
    ~ProjectedTextureLayer() override;

    // Nothing without a texture; a layer out of view only gets fresh bounds; otherwise the
    // camera is placed, the triangles are gathered anew and the batches drawn.
    void Render(NiCamera* camera) override;
    // Every batch: bound at the centre, 1.05 x the radius.
    void UpdateBounds() override;
    // The collection over the terrain root.
    bool Build() override;
    // A texturing property (modulate) with the layer texture, and a wireframe switch when a
    // wireframe texture is there.
    void CreateTexturing(NiTriShape& batch) override;

    std::uint32_t GetIndexLimit() override { return m_vertexLimit; }
    void AcceptTriangle(const Triangle& triangle, std::uint32_t threadSlot) override;

    void SetTexture(NiTexture* texture);
    // No texture: the layer draws nothing.
    void ClearTexture();
    bool HasTexture() const { return m_hasTexture; }
    NiTexture* GetTexture() const { return m_texture; }
    void SetWireframeTexture(NiTexture* texture);
    // The camera turned about the vertical by the rotation's z angle (radians).
    void SetRotation(const NiPoint3& rotation);
    // Every batch shows the wireframe texture (on) or the layer texture (off).
    void SetWireframe(bool on);
    // Prepares every batch for the renderer again after a device reset; true when all succeeded.
    bool RestoreAfterReset();
    // The camera above the centre, its view just wide enough for the radius.
    void PositionCamera();

    // The users' flag (the focus system draws the layer only while it is clear); clear at first.
    bool layerDirty = false;
    // Vertices below the centre are raised to it.
    bool clampBelowCentre = true;
    // The option "GroundWireframe".
    bool wireframe = false;
    float GetHeightOffset() const { return m_heightOffset; }
    float GetCameraHeight() const { return m_cameraHeight; }

private:
    NiPointer<NiTexture> m_texture;
    NiPointer<NiTexture> m_wireframeTexture;
    NiPoint3 m_rootPosition{0.0f, 0.0f, 0.0f};
    NiPoint3 m_viewDirection{0.0f, 0.0f, -1.0f};
    Matrix3x3 m_baseOrientation;
    float m_cameraHeight = kCameraHeight;
    bool m_hasTexture = false;
    bool m_wireframeAvailable = false;
    float m_heightOffset = 0.0f;
};
