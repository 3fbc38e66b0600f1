#pragma once
// Draws the objects of a scene file from a camera into a picture file, headless, through the
// Direct3D renderer over the layer's offscreen device.
#include "engine/main/math/NiPoint3.h"

#include <cstdint>
#include <string>

struct SceneRenderOptions
{
    std::uint32_t m_uiWidth = 640;
    std::uint32_t m_uiHeight = 480;
    // Without an eye the camera stands back from the scene's bound (2.5 radii against the view
    // line, raised by half that) and looks at its centre; without a target it looks at the
    // centre from the given eye.
    bool m_bHasEye = false;
    NiPoint3 m_kEye;
    bool m_bHasTarget = false;
    NiPoint3 m_kTarget;
    NiPoint3 m_kUp{0.0f, 0.0f, 1.0f};
    // Vertical field of view in degrees.
    float m_fFieldOfView = 60.0f;
    // A white directional light along the view line (with a little ambient light) for scenes that
    // bring no lights of their own.
    bool m_bHeadlight = true;
    // 0xRRGGBB.
    std::uint32_t m_uiBackground = 0x404040;
};

// The engine libraries must be started. False with the reason in `error` (unreadable scene, no
// drawable object, no device, a camera that cannot look at the target, an unwritable picture).
bool RenderSceneFile(const std::string& scenePath, const std::string& picturePath, const SceneRenderOptions& options,
                     std::string& error);
