// The camera-object helpers with which the camera controllers move and aim a camera: they read
// and write the object's variables only; the engine camera follows at its next update.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/GeometryHelpers.h"
#include "engine/main/math/EngineMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kDefaultMargin = 20.0f;
// The view must point at least this far down to meet the ground in front of the camera.
constexpr float kDownward = -0.01f;
// Height differences below this count as level.
constexpr float kLevel = 0.0001f;

Matrix3x3 Rotation(const Vec3f& angles)
{
    Matrix3x3 rotation;
    rotation.ComposeFromAngles(angles.z, angles.y, angles.x);
    return rotation;
}

// The eye as the ground helpers take it: only the turn about z moves the offset.
NiPoint3 GroundEye(GameObject& object)
{
    NiPoint3 eye;
    RotateOffsetAroundZ(eye, *object.Vec3At(TRANSLATION), object.Vec3At(ROTATION)->z, *object.Vec3At(OFFSET));
    return eye;
}

} // namespace

NiPoint3 CameraSystemImpl::GetEyePosition(const GameObjectPtr& object)
{
    if (!object)
    {
        return NiPoint3();
    }
    GameObject& camera = *object;
    return *camera.Vec3At(TRANSLATION) + Rotation(*camera.Vec3At(ROTATION)) * *camera.Vec3At(OFFSET);
}

NiPoint3 CameraSystemImpl::GetViewDirection(const GameObjectPtr& object)
{
    if (!object)
    {
        return NiPoint3();
    }
    GameObject& camera = *object;
    return Rotation(*camera.Vec3At(ROTATION) + *camera.Vec3At(HEADING)) * NiPoint3(1.0f, 0.0f, 0.0f);
}

bool CameraSystemImpl::LookAtGroundPoint(const GameObjectPtr& object, float x, float y, float z)
{
    if (!object)
    {
        return false;
    }
    const NiPoint3 direction = GetViewDirection(object);
    if (!(direction.z < kDownward))
    {
        return false;
    }
    GameObject& camera = *object;
    const NiPoint3 eye = GroundEye(camera);
    const NiPoint3 hit = eye + direction * ((z - eye.z) / direction.z);
    const Vec3f translation = *camera.Vec3At(TRANSLATION);
    PlaceObjectXY(camera, translation.x + (x - hit.x), translation.y + (y - hit.y));
    return true;
}

bool CameraSystemImpl::TurnToward(const GameObjectPtr& object, const NiPoint3& point)
{
    if (!object)
    {
        return false;
    }
    GameObject& camera = *object;
    const NiPoint3 eye = GroundEye(camera);
    Vec3f& heading = *camera.Vec3At(HEADING);
    heading.z = HeadingAngle(point, eye) - camera.Vec3At(ROTATION)->z;
    const float dx = point.x - eye.x;
    const float dy = point.y - eye.y;
    const float across = dx * dx + dy * dy;
    if (!(across > 0.0f))
    {
        return false;
    }
    const float dz = eye.z - point.z;
    if (dz > -kLevel && dz < kLevel)
    {
        heading.y = 0.0f;
    }
    else
    {
        heading.y = EngineMath::ApproxPolarAngle(std::sqrt(across), dz) - EngineMathConstants::HalfPi;
    }
    return true;
}

bool CameraSystemImpl::KeepInBounds(const GameObjectPtr& object)
{
    if (!object)
    {
        return false;
    }
    GameObject& camera = *object;
    Vec3f& translation = *camera.Vec3At(TRANSLATION);
    // Raise first, then lower: limits that cross leave the camera at MAXHEIGHT.
    translation.z = std::max(translation.z, *camera.FloatAt(MINHEIGHT));
    translation.z = std::min(translation.z, *camera.FloatAt(MAXHEIGHT));

    const float margin = camera.HasFloat(MARGIN) ? *camera.FloatAt(MARGIN) : kDefaultMargin;
    const TerrainImpl* terrain = TERRAIN();
    const float size = terrain->GetTerrainSize();
    const float ground = terrain->GetDefaultTerrainHeight();
    // A terrain narrower than two margins keeps the camera on its near border.
    const auto clamp = [&](float value) { return std::max(margin, std::min(value, size - margin)); };

    if (camera.TestBool(GRAVITYMODE))
    {
        const float x = clamp(translation.x);
        const float y = clamp(translation.y);
        if (x == translation.x && y == translation.y)
        {
            return false;
        }
        PlaceObjectXY(camera, x, y);
        return true;
    }
    const NiPoint3 direction = GetViewDirection(object);
    if (!(direction.z < kDownward))
    {
        return false;
    }
    const NiPoint3 eye = GroundEye(camera);
    const NiPoint3 seen = eye + direction * ((ground - eye.z) / direction.z);
    const float x = clamp(seen.x);
    const float y = clamp(seen.y);
    if (x == seen.x && y == seen.y)
    {
        return false;
    }
    return LookAtGroundPoint(object, x, y, ground);
}
