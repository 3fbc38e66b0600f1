#pragma once
// The depth map of the post-processing passes: a float texture of the screen's size holding the
// scene's depth. It is drawn either beside the scene (bound as the second render target while the
// configuration allows multiple targets) or in a pass of its own before the scene.
#include "base/graphic/system/GraphicSystemImpl.h"

#include <cstdint>
#include <memory>

class NiCamera;
class NiRenderer;
class NiTexture;
class ScreenTarget;

class DepthMapImpl
{
public:
    DepthMapImpl();
    ~DepthMapImpl();
    DepthMapImpl(const DepthMapImpl&) = delete;
    DepthMapImpl& operator=(const DepthMapImpl&) = delete;

    // Releases and takes the new size; false for an empty size. The target itself is made when
    // the map is first started on a Direct3D renderer.
    bool Resize(std::uint32_t width, std::uint32_t height);
    void Release();
    bool Exists() const { return m_width != 0 && m_height != 0; }
    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    // Before a device reset its target goes; it is made again at the next start.
    bool ResetDeviceObjects(bool release);
    bool IsReleased() const { return m_released; }

    // Makes the target when it is missing; false without a size, without a Direct3D renderer
    // with a device, while the device is released or when the device refuses the target.
    bool Begin(NiRenderer* renderer);
    // Binds the target as render target 1 beside the colour target (after Begin); false when the
    // renderer refuses it.
    bool BindAsSecondTarget(NiRenderer* renderer);
    void UnbindSecondTarget(NiRenderer* renderer);
    // The whole target at the far depth (1.0), so that what nothing draws in this frame does not
    // keep the previous frame's depth; false without a target.
    bool ClearToFar(NiRenderer* renderer);
    // The pass of its own, outside an open frame: the target made current and cleared to the far
    // depth, the current render lists drawn for the camera as the depth pass (the water's depth
    // with the record), the previous target current again; false (nothing drawn) when the
    // target cannot be had.
    bool Draw(NiCamera* camera, GraphicSystemImpl::SceneTextureRecord* record);
    // The map's texture once made; null before.
    NiTexture* GetTexture() const;
    bool HasTarget() const;

    // The post-processing wants the map this frame.
    bool inUse = false;

private:
    std::unique_ptr<ScreenTarget> m_target;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    bool m_released = false;
};

DepthMapImpl* DEPTHMAP();
