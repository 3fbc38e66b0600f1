/*
 * Mirrors the master camera in the water plane and works out which part of the reflection texture
 * can show water. Initialize makes the two cameras and the render target, without which
 * UpdateCamera does nothing. SetWaterPlane supplies the normal and point that UpdateCamera mirrors
 * through. UpdateCamera gives both cameras the same pose, then, if scissoring is supported and
 * switched on, measures the ground through the first camera and narrows the second. The outcome is
 * passed on in the flag bits, the caller's rectangle and the visible box.
 */
#include "base/graphic/effects/MirrorWater.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/graphic/effects/MirrorWaterBounds.h"
#include "base/graphic/utilities/DeviceCapabilities.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/math/Frustum.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/textures/NiRenderedTexture.h"

#include <cmath>

namespace
{
// A zoom of 0 or below would give an infinite or mirrored frustum.
constexpr float kSmallestZoom = 0.1f;

// Into [0, 2 pi); NaN and infinities become 0 (a damaged camera object must not poison the
// reflection camera).
float WrapAngle(float angle)
{
    if (!std::isfinite(angle))
    {
        return 0.0f;
    }
    const float turn = EngineMathConstants::TwoPi;
    // The remainder keeps the sign of the angle, so a negative one gets a turn added: -7 leaves
    // about -0.717, which becomes 5.566.
    angle = std::fmod(angle, turn);
    return angle < 0.0f ? angle + turn : angle;
}

// The fallback is used both when the key is not found and when the lookup gives no value.
float FloatOr(GameObject& object, KeyId key, float fallback)
{
    bool found = false;
    const float* value = object.GetFloat(key, &found);
    return found && value ? *value : fallback;
}

NiPoint3 Vec3Or(GameObject& object, KeyId key)
{
    bool found = false;
    const Vec3f* value = object.GetVec3(key, &found);
    return found && value ? NiPoint3(value->x, value->y, value->z) : NiPoint3(0.0f, 0.0f, 0.0f);
}
} // namespace

MirrorWater* MIRRORWATER()
{
    return AccessSingleton<MirrorWater>();
}

MirrorWater::MirrorWater() = default;

MirrorWater::~MirrorWater()
{
    Release();
    ReleaseSingleton(this);
}

bool MirrorWater::Initialize(std::uint32_t textureSize)
{
    NiRenderer* renderer = NiRenderer::GetCurrent();
    if (!renderer)
    {
        return false;
    }
    camera = new NiCamera;
    clipCamera = new NiCamera;
    camera->SetRenderer(renderer);
    clipCamera->SetRenderer(renderer);

    m_textureSize = textureSize;
    renderTarget = NiRenderedTexture::CreateForRenderer(textureSize, textureSize, renderer);
    if (!renderTarget)
    {
        // The stored size must follow the target that was really made, because UpdateCamera scales
        // its pixel rectangle by it. If this attempt fails too, Initialize still returns true and
        // HasRenderTarget tells the difference.
        m_textureSize = kFallbackTextureSize;
        renderTarget = NiRenderedTexture::CreateForRenderer(m_textureSize, m_textureSize, renderer);
    }

    SetWaterPlane(NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(0.0f, 0.0f, -100.0f));
    cameraAbove = true;
    active = false;
    enabled = true;
    updateCounter = 0;

    const DeviceCapabilities* capabilities = DEVICECAPABILITIES();
    if (!capabilities->IsValid())
    {
        // With this bit set, UpdateCamera asks for the capabilities again until they are valid,
        // then settles the scissor bit.
        flags = kCapabilitiesUnknown;
    }
    else
    {
        flags = (capabilities->Get().RasterCaps & D3DPRASTERCAPS_SCISSORTEST) != 0 ? kScissorSupported : 0;
    }
    const DataObjectRef settings(L"graphicsettings", L".");
    if (!settings || Config::GetBool("mirrorscissortest", settings, nullptr, true))
    {
        flags |= kScissorOption;
    }
    if (settings)
    {
        const std::uint32_t interval = Config::GetULong("mirrorupdateinterval", settings, nullptr, updateInterval);
        updateInterval = interval > 4 ? 5 : (interval == 0 ? 1 : interval);
    }
    m_initialized = true;
    return true;
}

void MirrorWater::Release()
{
    // Others may still hold a reference to a camera, so each is detached from the renderer before
    // it is let go.
    for (NiPointer<NiCamera>* held : {&camera, &clipCamera})
    {
        if (*held)
        {
            (*held)->SetRenderer(nullptr);
            *held = nullptr;
        }
    }
    // The bounds were built around the camera just dropped; UpdateCamera makes new ones when it
    // next needs them.
    m_bounds.reset();
    renderTarget = nullptr;
    reflectionDrawn = false;
    active = false;
    enabled = false;
    m_initialized = false;
}

void MirrorWater::SetWaterPlane(const NiPoint3& normal, const NiPoint3& point)
{
    // For the normal (0, 0, 1) and the point (0, 0, -100), the mirrored point is (0, 0, 100) and
    // the plane's constant becomes 100. waterPoint keeps the point as given, since the camera is
    // mirrored at the real surface.
    const NiPoint3 mirrored(point.x, point.y, -point.z);
    clipPlane = {normal.x, normal.y, normal.z, normal * mirrored};
    waterPoint = point;
}

void MirrorWater::UpdateCamera(const NiCamera& master, GameObject& cameraObject)
{
    UpdateCamera(master, cameraObject, nullptr, false);
}

void MirrorWater::UpdateCamera(const NiCamera& master, GameObject& cameraObject, Rectangle* rectangle, bool detail)
{
    if (!camera || !clipCamera)
    {
        return;
    }
    cameraPlaced = true;
    const NiPoint3 normal(clipPlane[0], clipPlane[1], clipPlane[2]);
    const NiPoint3& location = master.GetWorldLocation();
    // Signed distance from the water, which needs a normal of length 1. With level water at z =
    // -100 and the camera at z = 50, height is 150 and the mirrored camera lands at 50 - 300 =
    // -250, as far below the surface as the master is above it.
    const float height = normal * (location - waterPoint);
    cameraAbove = height >= 0.0f;
    const NiPoint3 mirrored = location - normal * (2.0f * height);

    // A missing ROTATION or HEADING counts as zero angles.
    const NiPoint3 rotation = Vec3Or(cameraObject, ROTATION);
    const NiPoint3 heading = Vec3Or(cameraObject, HEADING);
    const float x = WrapAngle(rotation.x - heading.x);
    const float y = WrapAngle(rotation.y - heading.y);
    const float z = WrapAngle(rotation.z + heading.z);
    Matrix3x3 turned;
    turned.ComposeFromAngles(z, y, x - EngineMathConstants::HalfPi);

    const float nearPlane = FloatOr(cameraObject, NEARPLANE, 1.0f);
    const float farPlane = FloatOr(cameraObject, FARPLANE, 10000.0f);
    float zoom = FloatOr(cameraObject, ZOOM, 1.0f);
    // Written as a negation so that a NaN zoom is replaced as well.
    if (!(zoom > 0.0f))
    {
        zoom = kSmallestZoom;
    }
    // Half the width and half the height of the view at distance 1: a zoom of 2 gives 0.5.
    float extent = 1.0f / zoom;
    bool byWidth = false;
    const bool* fovByWidth = cameraObject.GetBool(FOVBYWIDTH, &byWidth);
    if (byWidth && fovByWidth && *fovByWidth)
    {
        bool hasAspect = false;
        const float* aspect = cameraObject.GetFloat(ASPECT, &hasAspect);
        float ratio = 0.0f;
        if (hasAspect && aspect)
        {
            // ASPECT is used just like the quotient below, so it has to be height over width. A
            // target of 1920 by 1080 gives 0.5625 and widens an extent of 1 to about 1.78.
            ratio = *aspect;
        }
        else if (const NiRenderer* renderer = camera->GetRenderer(); renderer && renderer->CurrentTargetWidth() > 0)
        {
            ratio = static_cast<float>(renderer->CurrentTargetHeight()) /
                    static_cast<float>(renderer->CurrentTargetWidth());
        }
        if (ratio > 0.0f)
        {
            extent /= ratio;
        }
    }
    const Frustum frustum(-extent, extent, extent, -extent, nearPlane, farPlane, false);
    for (NiCamera* each : {camera.Get(), clipCamera.Get()})
    {
        each->SetTranslate(mirrored);
        each->SetRotate(turned);
        each->SetLODAdjust(master.GetLODAdjust());
    }
    // Only the reflection camera gets the full frustum, and it is updated before Measure culls and
    // projects through it. The frustum of clipCamera is set only in the narrowing branch below, so
    // it belongs to this update only when kScissorNarrowed is set.
    ApplyFrustumToCamera(frustum, *camera);
    camera->UpdateTree(0.0f, false);
    clipCamera->UpdateTree(0.0f, false);

    // Capabilities read after the start (a device reset) tell whether the scissor test exists.
    const DeviceCapabilities* capabilities = DEVICECAPABILITIES();
    if ((flags & kCapabilitiesUnknown) != 0 && capabilities->IsValid())
    {
        const bool scissor = (capabilities->Get().RasterCaps & D3DPRASTERCAPS_SCISSORTEST) != 0;
        flags = static_cast<std::uint16_t>((flags & ~(kCapabilitiesUnknown | kScissorSupported)) |
                                           (scissor ? kScissorSupported : 0));
    }
    // Both bits are required. Otherwise the caller's rectangle stays as it was passed in.
    if ((flags & (kScissorSupported | kScissorOption)) != (kScissorSupported | kScissorOption))
    {
        return;
    }
    // Drops the result bits of the previous update, so that those set below describe this one
    // alone.
    flags = kScissorSupported | kScissorOption;
    if (!rectangle || !detail || !groundGeometry)
    {
        return;
    }
    // The bounds measure through the camera they were built with, so a camera made by a later
    // Initialize needs new ones.
    if (!m_bounds || m_bounds->GetCamera() != camera.Get())
    {
        m_bounds = std::make_unique<MirrorWaterBounds>(camera, boundsPool);
    }
    // On false no triangle was added and the box still holds its starting extremes, minimum above
    // maximum, so it must not be turned into pixels.
    if (!m_bounds->Measure(groundGeometry, waterPoint.z, visibleMinimum, visibleMaximum))
    {
        flags |= kNoWaterVisible;
        return;
    }
    flags |= kWaterProjected;
    const auto size = static_cast<std::int32_t>(m_textureSize);
    const auto pixels = [&](float at) { return static_cast<std::int32_t>(static_cast<float>(size) * at); };
    // The box has y pointing up while texture rows count down, so top comes from the maximum and
    // bottom from the minimum. With size 512 and a box from (0.25, 0.5) to (0.75, 1), the
    // rectangle is left 128, right 384, top 0, bottom 256.
    rectangle->left = pixels(visibleMinimum[0]);
    rectangle->right = pixels(visibleMaximum[0]);
    rectangle->top = size - pixels(visibleMaximum[1]);
    rectangle->bottom = size - pixels(visibleMinimum[1]);
    if (rectangle->left > 0 || rectangle->right < size || rectangle->top > 0 || rectangle->bottom < size)
    {
        flags |= kScissorNarrowed;
        // Maps 0..1 of the box onto -extent..extent of the full frustum, so the clip camera covers
        // just the box. The same example gives left -0.5, right 0.5, top 1 and bottom 0, each
        // times extent.
        const Frustum narrowed((2.0f * visibleMinimum[0] - 1.0f) * extent, (2.0f * visibleMaximum[0] - 1.0f) * extent,
                               (2.0f * visibleMaximum[1] - 1.0f) * extent, (2.0f * visibleMinimum[1] - 1.0f) * extent,
                               nearPlane, farPlane, false);
        ApplyFrustumToCamera(narrowed, *clipCamera);
        clipCamera->UpdateTree(0.0f, false);
    }
}

bool MirrorWater::GetWaterViewMatrix(float (&out)[4][4]) const
{
    if (!camera || !cameraPlaced)
    {
        return false;
    }
    // Each translation term is minus an axis times the location, so a point at the camera's own
    // place comes out as (0, 0, 0).
    const NiPoint3& right = camera->GetWorldRightVector();
    const NiPoint3& up = camera->GetWorldUpVector();
    const NiPoint3& direction = camera->GetWorldDirection();
    const NiPoint3& location = camera->GetWorldLocation();
    // The view in row vectors is [right up direction] per column with the translation in the last
    // row; its transpose has the axes as rows and the translation in the last column.
    const float view[4][4] = {{right.x, up.x, direction.x, 0.0f},
                              {right.y, up.y, direction.y, 0.0f},
                              {right.z, up.z, direction.z, 0.0f},
                              {-(right * location), -(up * location), -(direction * location), 1.0f}};
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            out[row][column] = view[column][row];
        }
    }
    return true;
}

NiRenderedTexture* MirrorWater::GetReflectionTexture() const
{
    return enabled && levelMirrorEnabled && reflectionDrawn ? renderTarget.Get() : nullptr;
}
