// The light camera's fit over what the master camera sees (ShadowMapping::FitLightCamera).
#include "base/GameObject/GameObjectPtr.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"

#include <algorithm>
#include <array>
#include <limits>

namespace
{
// The light camera stands this far behind the nearest corner, so that casters between the sun and
// the seen area (hills, tall trees) still reach the map.
constexpr float kPullBack = 3000.0f;
constexpr float kLookAtDistance = 100.0f;
} // namespace

void ShadowMapping::FitLightCamera(NiCamera* master, const GameObjectPtr& /*masterObject*/)
{
    if (!master || !lightCamera || !SingletonExists<LightSystemImpl>() ||
        LIGHTSYSTEM()->masterKind != kMasterLightDirectional)
    {
        return;
    }
    // 2: the light basis; X keeps pointing up so that the map does not spin with the camera.
    NiPoint3 toLight = -LIGHTSYSTEM()->masterDirection;
    Point3Unitize(toLight);
    const NiPoint3& axis = master->GetWorldDirection();
    NiPoint3 x;
    toLight.NormalizedCross(axis, x);
    if (x.z < 0.0f)
    {
        x = -x;
    }
    NiPoint3 y;
    x.NormalizedCross(toLight, y);
    NiPoint3 light = -toLight;
    Point3Unitize(x);
    Point3Unitize(y);
    Point3Unitize(light);

    // 3-4: the eight corners of the master's frustum, its far plane cut at the shadow distance.
    const Frustum& frustum = master->GetViewFrustum();
    const float farDistance = std::min(frustum.m_fFar, frustum.m_fNear + maxDistance);
    const NiPoint3& eye = master->GetWorldLocation();
    const NiPoint3& up = master->GetWorldUpVector();
    const NiPoint3& right = master->GetWorldRightVector();
    const std::array<std::array<float, 2>, 4> sides = {{{frustum.m_fLeft, frustum.m_fTop},
                                                        {frustum.m_fLeft, frustum.m_fBottom},
                                                        {frustum.m_fRight, frustum.m_fTop},
                                                        {frustum.m_fRight, frustum.m_fBottom}}};
    std::array<NiPoint3, 8> corners;
    for (std::size_t i = 0; i < sides.size(); ++i)
    {
        const NiPoint3 ray = axis + right * sides[i][0] + up * sides[i][1];
        const float along = ray * axis;
        corners[i] = eye + ray * (frustum.m_fNear / along);
        corners[i + 4] = eye + ray * (farDistance / along);
    }
    // 5: far corners below the lowest ground come up along their ray to its height. A ray level
    // with the eye never reaches it and is left.
    const float lowest =
        SingletonExists<TerrainImpl>() ? TERRAIN()->GetMinTerrainHeight() : std::numeric_limits<float>::lowest();
    for (std::size_t i = 4; i < corners.size(); ++i)
    {
        NiPoint3& q = corners[i];
        const float drop = q.z - eye.z;
        if (drop < lowest && drop != 0.0f)
        {
            q = q - (q - eye) * ((q.z - lowest) / drop);
        }
    }
    // 6-7: the centre of the corners' box and their extents along the light basis.
    NiPoint3 low = corners[0];
    NiPoint3 high = corners[0];
    for (const NiPoint3& corner : corners)
    {
        low = NiPoint3(std::min(low.x, corner.x), std::min(low.y, corner.y), std::min(low.z, corner.z));
        high = NiPoint3(std::max(high.x, corner.x), std::max(high.y, corner.y), std::max(high.z, corner.z));
    }
    const NiPoint3 centre = (low + high) * 0.5f;
    float minU = std::numeric_limits<float>::max();
    float minV = minU;
    float minW = minU;
    float maxU = std::numeric_limits<float>::lowest();
    float maxV = maxU;
    float maxW = maxU;
    for (const NiPoint3& corner : corners)
    {
        const NiPoint3 offset = corner - centre;
        const float u = offset * y;
        const float v = offset * x;
        const float w = offset * light;
        minU = std::min(minU, u);
        maxU = std::max(maxU, u);
        minV = std::min(minV, v);
        maxV = std::max(maxV, v);
        minW = std::min(minW, w);
        maxW = std::max(maxW, w);
    }
    // 8: pulled back toward the light until the near plane lies in front of the camera.
    minW -= kPullBack;
    NiPoint3 position = centre;
    if (minW < 1.0f)
    {
        const float shift = 1.0f - minW;
        maxW += shift;
        minW = 1.0f;
        position = centre - light * shift;
    }
    // 9: a light along the master's view gives no up vector; the look-at then keeps the rotation.
    lightCamera->SetTranslate(position);
    lightCamera->UpdateTree(0.0f, true);
    lightCamera->LookAtWorldPoint(position + light * kLookAtDistance, x);
    // 10.
    const float nearDistance =
        std::max({minW, maxW / NiCamera::GetMaxFarNearRatio(), NiCamera::GetMinNearPlaneDistance()});
    lightCamera->SetViewFrustum(Frustum(minU, maxU, maxV, minV, nearDistance, maxW, true));
    lightCamera->InvalidateScreenPolygons();
    lightCamera->SetLODAdjust(1.0f);
    lightCamera->UpdateTree(0.0f, false);
}
