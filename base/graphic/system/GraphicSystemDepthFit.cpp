// A camera's near and far planes fitted to what the current pass draws (the shadow pass's light
// camera): the tighter the range, the finer the depth it can store.
#include "base/GameObject/GameObject.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "engine/main/scene/NiCamera.h"

#include <algorithm>
#include <limits>

namespace
{
// The nearest a perspective camera's near plane may come.
constexpr float kLeastNear = 1.0f;
// The depth a range of no thickness is given.
constexpr float kFlatRangeDepth = 100.0f;
} // namespace

void GraphicSystemImpl::FitCameraDepthRange(NiCamera& camera)
{
    opaqueList.RewindCursors();
    const NiPoint3 eye = camera.GetWorldLocation();
    const NiPoint3 direction = camera.GetWorldDirection();
    float nearest = std::numeric_limits<float>::max();
    float farthest = std::numeric_limits<float>::lowest();
    bool seen = false;
    const auto passBits = static_cast<std::uint8_t>(pass & 0xF);
    for (const auto& [id, entry] : objects)
    {
        if (!entry.graphic || !entry.object || (entry.graphic->passBits & passBits) == 0)
        {
            continue;
        }
        const GameObject& object = *entry.object;
        const float centre = (object.boundingCentre - eye) * direction;
        nearest = std::min(nearest, centre - object.boundingRadius);
        farthest = std::max(farthest, centre + object.boundingRadius);
        seen = true;
    }
    // With nothing drawn the range would stay inverted (near at the largest float): the camera
    // keeps the frustum it has.
    if (!seen)
    {
        return;
    }
    Frustum frustum = camera.GetViewFrustum();
    if (nearest < kLeastNear)
    {
        if (frustum.m_bOrtho != 0)
        {
            const float back = kLeastNear - nearest;
            camera.SetTranslate(eye - direction * back);
            frustum.m_fFar += back;
            nearest += back;
            farthest += back;
        }
        else
        {
            nearest = kLeastNear;
        }
    }
    frustum.m_fFar = std::min(frustum.m_fFar, farthest);
    frustum.m_fNear = std::max(frustum.m_fNear, nearest);
    if (frustum.m_fFar == frustum.m_fNear)
    {
        frustum.m_fFar = frustum.m_fNear + kFlatRangeDepth;
    }
    camera.SetViewFrustum(frustum);
    camera.UpdateTree(0.0f);
}
