#pragma once
// The depth map of the post-processing passes: a float texture of the screen's size holding the
// scene's depth, with the projection, view-projection and inverse view-projection of the pass that
// drew it. It is drawn either beside the scene (bound as the second render target while the
// configuration allows multiple targets) or in a pass of its own before the scene.
#include "base/graphic/system/GraphicSystemImpl.h"
#include "platform/d3d9/D3D9Types.h"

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

    // Releases, takes the new size and makes the target (Create).
    bool Resize(std::uint32_t width, std::uint32_t height);
    // Makes the texture and its target (with a depth surface of its own) in the first float format
    // the adapter takes; true when they exist. False, everything released, without a size (the
    // renderer untouched), without a Direct3D renderer with a device, or when a part is refused.
    bool Create();
    // The target and texture go; the size stays for the next Create.
    void Release();
    bool Exists() const { return m_created; }
    std::uint32_t GetWidth() const { return m_width < 0 ? 0 : static_cast<std::uint32_t>(m_width); }
    std::uint32_t GetHeight() const { return m_height < 0 ? 0 : static_cast<std::uint32_t>(m_height); }
    std::int32_t GetFormatIndex() const { return m_formatIndex; }
    // Lost: the texture's device data and the target go. Found again (false): both are made anew
    // (and selected again mid-pass); false while that fails.
    bool OnDeviceLost(bool lost);
    // The graphic system's reset step: release before the device reset, rebuild after it.
    bool ResetDeviceObjects(bool release) { return OnDeviceLost(release); }
    bool IsReleased() const { return m_deviceLost; }

    // The target exists for this Direct3D renderer (made now when it is missing); false without
    // one, while the device is lost or when the device refuses the target.
    bool Begin(NiRenderer* renderer);
    // Binds the target as render target 1 beside the colour target (after Begin); false when the
    // renderer refuses it.
    bool BindAsSecondTarget(NiRenderer* renderer);
    void UnbindSecondTarget(NiRenderer* renderer);
    // The whole target at the far depth (1.0), so that what nothing draws in this frame does not
    // keep the previous frame's depth; false without a target.
    bool ClearToFar(NiRenderer* renderer);
    // The pass of its own on the render thread, outside an open frame: the target made current and
    // cleared to the far depth, the camera's depth range fitted to what the ground and the last
    // scene update saw, the current render lists drawn as the depth pass (the water's depth with
    // the record), the matrices kept, the camera's range and the previous target back; false
    // (nothing drawn, camera and pass untouched) when the target cannot be had.
    bool Draw(NiCamera* camera, GraphicSystemImpl::SceneTextureRecord* record);
    // The map's texture once made; null before.
    NiTexture* GetTexture() const;
    bool HasTarget() const;

    // The candidate formats, first accepted wins.
    static constexpr D3DFORMAT kFormats[] = {D3DFMT_G32R32F, D3DFMT_G16R16F};
    // The shortest depth range the pass is drawn with.
    static constexpr float kMinDepthRange = 1000.0f;

    // The post-processing wants the map this frame.
    bool inUse = false;
    // Of the last pass (row vectors, Direct3D layout): the projection, view x projection and its
    // inverse.
    float projection[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    float viewProjection[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    float inverseViewProjection[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

private:
    std::unique_ptr<ScreenTarget> m_target;
    std::int32_t m_width = -1;
    std::int32_t m_height = -1;
    std::int32_t m_formatIndex = -1;
    bool m_created = false;
    bool m_rendering = false;
    bool m_deviceLost = false;
};

DepthMapImpl* DepthMap();
