#pragma once
// Finds the front-most object under a screen point: the candidates are drawn, each in a flat
// colour of its own, into a 32 x 32 target centred on the point, and the pixel under the point
// is read back and turned into the object. With the depth target a second, floating-point target
// receives the view depth, which gives the world point under the cursor.
// Calling order: BeginPick, AssignColor and a draw per candidate, EndPick.
#include "engine/main/core/NiRefObject.h"
#include "engine/main/math/Frustum.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/textures/NiRenderedTexture.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class NiAVObject;
class NiDX9Direct3DTexture;
class NiDX9TextureRenderTarget;

class ColorPicker : public NiRefObject
{
public:
    static constexpr std::uint32_t kTargetSize = 32;
    static constexpr std::uint32_t kFirstColor = 4;
    // The world point EndPick leaves when there is none: the smallest normal float.
    static constexpr float kNoPoint = 1.1754944e-38f;

    // Creates the targets; a picker whose read-back copy could not be made refuses to pick.
    ColorPicker(NiDX9Renderer* renderer, bool withDepth);
    ~ColorPicker() override;

    // Starts a pick at pixel (x, y) from the top-left corner; false without a camera, while the
    // device is lost, or when the pick target cannot be made current.
    bool BeginPick(NiCamera* camera, std::uint32_t x, std::uint32_t y);
    // The colour (red, green, blue, alpha 1) to draw the object in ("PickColor").
    NiColorA AssignColor(NiAVObject* object);
    // The object drawn under the point, or null. With the depth target the world point under it
    // (kNoPoint in every coordinate when there is none); untouched when no pick ran.
    NiAVObject* EndPick(NiPoint3& worldPoint);
    // True before the device is reset, false after; false answers that the targets could not be
    // made again (the picker then stays lost).
    bool OnDeviceLost(bool lost);

    bool IsLost() const { return m_lost; }
    bool HasDepth() const { return m_withDepth; }
    bool CanPick() const { return m_pickCopy != nullptr; }
    NiRenderedTexture* GetPickTarget() const { return m_spPickTarget; }
    D3DFORMAT GetPickFormat() const { return m_pickFormat; }
    std::uint32_t GetNextColor() const { return m_nextColor; }

private:
    bool CreateTargets();
    bool CreateDepthTarget();
    void ReleaseDepthTarget();
    IDirect3DTexture9* PickTargetTexture() const;
    void RestoreCamera();

    NiDX9RendererPtr m_spRenderer;
    IDirect3DDevice9* m_device = nullptr;
    std::uint32_t m_screenWidth = 0;
    std::uint32_t m_screenHeight = 0;
    NiCameraPtr m_spCamera;
    Frustum m_savedFrustum;
    D3DFORMAT m_pickFormat = D3DFMT_UNKNOWN;
    IDirect3DTexture9* m_pickSurface = nullptr;
    IDirect3DTexture9* m_pickCopy = nullptr;
    NiPointer<NiRenderedTexture> m_spPickTarget;
    std::unique_ptr<NiDX9TextureRenderTarget> m_depthTarget;
    NiPointer<NiDX9Direct3DTexture> m_spDepthTexture;
    IDirect3DTexture9* m_depthSurface = nullptr;
    IDirect3DTexture9* m_depthCopy = nullptr;
    float m_pickU = 0.0f;
    float m_pickV = 0.0f;
    std::uint32_t m_nextColor = kFirstColor;
    std::unordered_map<std::uint32_t, NiAVObject*> m_colors;
    bool m_lost = false;
    bool m_withDepth;
};

using ColorPickerPtr = NiPointer<ColorPicker>;
