#pragma once
// Where a camera stands and what it sees (world axes, frustum and viewport) as one value with a
// one-line text form, so that another process can rebuild the camera a program drew through and
// project world points exactly as that program did (WorldToWindowPixel).
#include "engine/main/math/Frustum.h"
#include "engine/main/math/NiPoint3.h"

#include <string>
#include <string_view>

class NiCamera;

struct CameraPlacement
{
    NiPoint3 m_kLocation;
    NiPoint3 m_kDirection{1.0f, 0.0f, 0.0f};
    NiPoint3 m_kUp{0.0f, 1.0f, 0.0f};
    NiPoint3 m_kRight{0.0f, 0.0f, 1.0f};
    Frustum m_kFrustum;
    ViewportRect m_kPort;

    bool operator==(const CameraPlacement& other) const;
};

CameraPlacement GetCameraPlacement(const NiCamera& camera);
// Gives the camera that world transform (it must have no parent), frustum and viewport, and
// updates its world data.
void ApplyCameraPlacement(const CameraPlacement& placement, NiCamera& camera);

// "location x y z direction x y z up x y z right x y z frustum left right top bottom near far
// ortho port left right top bottom", each number in the shortest text that reads back exactly.
std::string FormatCameraPlacement(const CameraPlacement& placement);
// The form above, found anywhere in the text; false, leaving the placement unchanged, when it is
// not there whole or a number does not read.
bool ParseCameraPlacement(std::string_view text, CameraPlacement& placement);
