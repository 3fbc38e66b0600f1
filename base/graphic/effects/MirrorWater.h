#pragma once
// The mirror water: the reflection of the park in its water surfaces. It keeps the reflection
// camera (the master camera mirrored in the water plane), the clip plane the reflection pass
// draws with, the reflection texture, its switches and its settings, and narrows the reflection
// to the screen rectangle where water can show (measured over the ground geometry on the worker
// pool). The reflection pass draws through the graphic system (system/MirrorWaterPass.cpp).
#include "engine/main/core/NiPointer.h"
#include "engine/main/math/NiPoint3.h"

#include <array>
#include <cstdint>
#include <memory>

class GameObject;
class MirrorWaterBounds;
class NiAVObject;
class NiCamera;
class NiRenderedTexture;
class ThreadManager;

class MirrorWater
{
public:
    MirrorWater();
    ~MirrorWater();
    MirrorWater(const MirrorWater&) = delete;
    MirrorWater& operator=(const MirrorWater&) = delete;

    // Flag bits.
    static constexpr std::uint16_t kScissorSupported = 0x1;
    static constexpr std::uint16_t kCapabilitiesUnknown = 0x8;
    static constexpr std::uint16_t kScissorOption = 0x20;
    // Some water was projected, the scissor rectangle is smaller than the texture, no water shows.
    static constexpr std::uint16_t kWaterProjected = 0x2;
    static constexpr std::uint16_t kScissorNarrowed = 0x4;
    static constexpr std::uint16_t kNoWaterVisible = 0x10;
    // Side of the reflection texture when the asked one cannot be made.
    static constexpr std::uint16_t kFallbackTextureSize = 256;

    // Needs the renderer (false without it): makes the reflection and clip cameras and the
    // reflection texture (sides that are not powers of two fall back to 256), puts the water plane
    // at its default and takes the device's scissor capability and the "graphicsettings" keys
    // "mirrorscissortest" and "mirrorupdateinterval" (1 to 5; without the object the scissor
    // option is on and the interval stays).
    bool Initialize(std::uint32_t textureSize);
    // Once a frame (main thread) with the depth of the camera under the water surface: the
    // reflection drawn into the texture when due (every updateInterval-th call, and at once after
    // a device reset) from the reflection camera, clipped at the water plane. Nothing without a
    // renderer, a texture, a master camera with its object, or while the device is lost.
    void Update(float depth);
    // Drops the cameras and the texture and clears the active and enabled switches.
    void Release();
    std::uint32_t GetTextureSize() const { return m_textureSize; }
    // The reflection's render target, which the renderer makes again after a device reset.
    bool HasRenderTarget() const { return renderTarget != nullptr; }
    bool IsInitialized() const { return m_initialized; }
    // A game object with MIRROROBJECT got its graphic: it is the one the water mirrors.
    void NoticeMirrorObject(std::uint32_t objectId) { mirrorObjectId = objectId; }

    // The water plane through point with the normal; the clip plane goes through (x, y, -z), the
    // form the reflection draw expects for a level surface.
    void SetWaterPlane(const NiPoint3& normal, const NiPoint3& point);
    float GetWaterLevel() const { return waterPoint.z; }
    // Both cameras become the master camera mirrored in the water plane: position, the camera
    // object's angles turned for the reflection, its level-of-detail scale and its frustum
    // (NEARPLANE, FARPLANE, 1 / ZOOM, FOVBYWIDTH with ASPECT or the target's height to width).
    void UpdateCamera(const NiCamera& master, GameObject& cameraObject);
    // A pixel rectangle of the texture: left and top inside, right and bottom one past.
    struct Rectangle
    {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
    };
    // The same, then (scissor test supported and switched on) the rectangle of the texture where
    // water shows: measured over `groundGeometry` when a rectangle is given, detail is on and
    // there is ground geometry. A narrower rectangle is written into `rectangle` and narrows the
    // clip camera (kScissorNarrowed); no water at all sets kNoWaterVisible.
    void UpdateCamera(const NiCamera& master, GameObject& cameraObject, Rectangle* rectangle, bool detail);
    // The ground the water bounds are measured over (the ground viewer's tiles); null: none, and
    // the whole texture is drawn.
    NiPointer<NiAVObject> groundGeometry;
    // The pool the bounds jobs run on (THREADMANAGER() when null); set before the first update.
    ThreadManager* boundsPool = nullptr;
    // The last measured box of visible water, normalised screen coordinates (y up).
    std::array<float, 2> visibleMinimum{0.0f, 0.0f};
    std::array<float, 2> visibleMaximum{0.0f, 0.0f};
    // The reflection camera's world-to-camera matrix as the renderer forms its view (row vectors),
    // transposed for the water shaders; false without a camera or before `UpdateCamera` placed it
    // (an unplaced camera sits at the origin and would give the water a meaningless view).
    bool GetWaterViewMatrix(float (&out)[4][4]) const;
    NiCamera* GetCamera() const { return camera; }

    bool switchedOn = false;
    bool enabled = false;
    bool active = false;
    // The level's "mirrorenabled".
    bool levelMirrorEnabled = true;
    std::uint16_t flags = 0;
    // The reflection is drawn every n-th update.
    std::uint32_t updateInterval = 1;
    // Counts the updates for the interval; the renderer's reset count when the reflection was
    // last drawn.
    std::uint32_t updateCounter = 0;
    std::uint32_t lastResetCount = 0;
    // Set while the reflection is drawn.
    bool rendering = false;
    std::uint32_t mirrorObjectId = 0;
    NiPointer<NiCamera> camera;
    NiPointer<NiCamera> clipCamera;
    NiPointer<NiRenderedTexture> renderTarget;
    // A point of the water surface (its z is the water level) and the plane handed to the
    // reflection draw as its clip plane (normal x, y, z, constant).
    NiPoint3 waterPoint{0.0f, 0.0f, -100.0f};
    std::array<float, 4> clipPlane{0.0f, 0.0f, 1.0f, 100.0f};
    // The master camera is on the side of the water the normal points to.
    bool cameraAbove = true;
    // `UpdateCamera` has placed the reflection camera at least once.
    bool cameraPlaced = false;
    // The reflection pass has drawn into the texture since it was made; until then the texture
    // holds nothing worth showing.
    bool reflectionDrawn = false;
    // The texture while it holds a reflection and the reflection is enabled; null otherwise.
    NiRenderedTexture* GetReflectionTexture() const;

private:
    std::unique_ptr<MirrorWaterBounds> m_bounds;
    std::uint32_t m_textureSize = 0;
    bool m_initialized = false;
};

MirrorWater* MIRRORWATER();
