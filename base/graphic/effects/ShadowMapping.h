#pragma once
// The shadow map: once a frame (or every few frames as the camera rises) the scene is drawn again
// from an orthographic light camera looking along the sun into a one-channel 16-bit float
// texture. The graphic system binds that texture to the shadow-receiving materials and hands the
// light camera's view-projection to the shaders. It is a triangle collector so that the light
// volume can gather the ground's triangles; its three overrides keep the light-space box.
#include "base/graphic/utilities/TriangleCollector.h"
#include "engine/main/core/NiPointer.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/textures/NiTexture.h"
#include "platform/d3d9/D3D9Types.h"

#include <cstdint>
#include <memory>

class GameObjectPtr;
class NiCamera;
class NiDX9Renderer;
class ScreenTarget;

class ShadowMapping : public TriangleCollector
{
public:
    ShadowMapping();
    ~ShadowMapping() override;

    // The current renderer is the Direct3D one and its adapter takes a 16-bit float render target.
    bool IsSupported() const;
    // Makes the light camera, the texture (size x size, else 2048 x 2048) and its target, and
    // reads the "graphicsettings"; false (everything released) when a part cannot be had. The
    // active switch survives a re-initialisation; the first one leaves it off.
    bool Initialize(std::uint32_t size);
    void Release();
    // Lost: the texture's device data and the target go. Found again (false): both are made anew;
    // false while that fails, and the updates stay off until a later call succeeds.
    bool OnDeviceLost(bool lost);
    // The graphic system's reset step: release before the device reset, rebuild after it.
    bool ResetDeviceObjects(bool release) { return OnDeviceLost(release); }
    // The per-frame shadow pass (main thread); nothing unless active, initialised and the device
    // is there, and only every updateInterval-th call.
    void Update();
    // Places the light camera over what the master camera sees up to maxDistance, looking along
    // the master light; only for a directional master light.
    void FitLightCamera(NiCamera* master, const GameObjectPtr& masterObject);
    // The "graphicsettings" values with their limits; nothing without the data object.
    void ReadSettings();
    // The interval for the current detail level and master camera height (1 to 16).
    std::uint32_t ComputeUpdateInterval(std::uint32_t detailLevel, float cameraHeight) const;

    bool IsInitialized() const { return m_initialized; }
    bool IsDeviceLost() const { return m_deviceLost; }
    bool IsReleased() const { return m_deviceLost; }
    std::uint32_t GetSize() const { return m_size; }
    std::int32_t GetFormatIndex() const { return m_formatIndex; }
    NiTexture* GetTexture() const { return mapTexture; }
    // What the graphic system binds in place of the map while shadows are off (no reference added).
    static NiTexture* GetNoShadowTexture();

    // The triangle-collector overrides: the ground's vertex count, the four side faces of the
    // collecting camera, and the light-space box widened by each triangle.
    std::uint32_t GetIndexLimit() override;
    bool RejectTriangle(const Triangle& triangle) override;
    void AcceptTriangle(const Triangle& triangle, std::uint32_t threadSlot) override;

    // The candidate render-target formats, first accepted wins.
    static constexpr D3DFORMAT kFormats[] = {D3DFMT_R16F};
    static constexpr std::uint32_t kRetrySize = 2048;

    // Set by the options and the shadow switch; written but not read by the map itself.
    bool run = false;
    // The shadow pass runs (shadows or the volume light on).
    bool active = false;
    // The map is drawn anew every n-th frame.
    std::uint32_t updateInterval = 1;
    // The light's view x projection from the last pass (row vectors, as the shaders read it).
    float lightViewProjection[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    NiPointer<NiCamera> lightCamera;
    // The map the shadow pass draws (the water and the receiving materials sample it).
    NiPointer<NiTexture> mapTexture;

    // "graphicsettings" values after their limits.
    float maxDistance = 3000.0f;
    std::uint16_t blurRadius = 5;
    std::uint16_t blurPasses = 1;
    std::uint32_t maxUpdateInterval = 1;
    float updateDistance = 3000.0f;

    // Light-space box the accepted triangles widen (max x, y, z; min x, y, z) and the rotation
    // into light space.
    float lightBox[6] = {0, 0, 0, 0, 0, 0};
    Matrix3x3 lightRotation = Matrix3x3::IDENTITY;
    // Triangles the collector accepted, over every run.
    static std::uint64_t acceptedTriangles;

private:
    // Steps 6-12 of Update: the fit for the visible depth range, the scene update for the light
    // camera and the draw into the map.
    void DrawPass(NiCamera& master, const GameObjectPtr& masterObject);

    std::unique_ptr<ScreenTarget> m_target;
    std::int32_t m_formatIndex = -1;
    std::uint32_t m_size = 1024;
    std::uint32_t m_frameCounter = 0;
    bool m_initialized = false;
    bool m_inPass = false;
    bool m_deviceLost = false;
};

ShadowMapping* SHADOWMAPPING();
