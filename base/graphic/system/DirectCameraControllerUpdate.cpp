// The controller's camera update (floor and ceiling, the pending zoom, take-off and touch-down,
// the zoom blend), zooming, following the chased object and looking at points and objects.
#include "base/Application/Application.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/environment/EnvironmentPicker.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/system/DirectCameraControllerImpl.h"
#include "base/graphic/system/DirectCameraVariables.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/math/ScalarFunctions.h"
#include "engine/main/math/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace directcamera;

namespace
{
constexpr float kUpdatePi = std::numbers::pi_v<float>;
constexpr float kUpdateTwoPi = 2.0f * kUpdatePi;
// DEFAULTPITCH, DEFAULTDIRECTION and TWISTANGLE are in degrees; PITCH and ROTATION are in radians.
constexpr float kUpdateDegrees = kUpdatePi / 180.0f;
// The height answered where there is no camera height to speak of.
constexpr float kFarCameraHeight = 10000.0f;
// The ceiling while the camera is edited.
constexpr float kEditCeiling = 100000.0f;
constexpr float kFullZoom = 10000.0f;

const NiPoint3 kZeroPoint(0.0f, 0.0f, 0.0f);

// An open editor dialog lifts the take-off and touch-down locks. Without an application the answer
// is false and the locks hold.
bool IsEditorDialogOpen()
{
    Application* application = GetApplication();
    return application && application->IsEditorDialogOpen();
}

float WrappedAngle(float angle)
{
    return NormalizeAngle(angle);
}

// The pitch between eye level at the minimum distance and the default pitch at the maximum.
float DistancePitch(GameObject& object, float offsetX)
{
    const float least = FloatOr(object, MINDISTANCE, 0.0f);
    const float most = FloatOr(object, MAXDISTANCE, 0.0f);
    float pitch = FloatOr(object, DEFAULTPITCH, 0.0f) * kUpdateDegrees;
    // Offsets are negative distances. With DEFAULTPITCH -45, MINDISTANCE 1 and MAXDISTANCE 11, an
    // offset of -6 gives (6 - 1) / 10 = 0.5 and so a pitch of -22.5 degrees. Where the distances
    // leave no range, the default pitch is used whole and a division by zero is avoided.
    if (most > least)
    {
        pitch *= (-offsetX - least) / (most - least);
    }
    return pitch;
}

// OFFSET.z puts the eye on the line the pitch draws through the walker's eye; HEADING carries the
// pitch.
void ApplyPitch(GameObject& object)
{
    const float pitch = FloatOr(object, PITCH, 0.0f);
    NiPoint3 offset = PointOr(object, OFFSET, kZeroPoint);
    // At a right angle or beyond, the tangent no longer gives a usable height, so the old offset
    // stays. With MINDISTANCE 1, offset -6, VIEWHEIGHT 1.7 and a pitch of -45 degrees the eye
    // height is -1 x -5 + 1.7 = 6.7; at the minimum distance the product is 0 and the eye is at
    // VIEWHEIGHT.
    if (pitch > -kUpdatePi / 2.0f && pitch < kUpdatePi / 2.0f)
    {
        offset.z =
            std::tan(pitch) * (offset.x + FloatOr(object, MINDISTANCE, 0.0f)) + FloatOr(object, VIEWHEIGHT, 0.0f);
        WritePoint(object, OFFSET, offset);
    }
    WritePoint(object, HEADING, NiPoint3(0.0f, pitch, 0.0f));
}
} // namespace

bool DirectCameraControllerImpl::TakeOffLocked(const GameObjectPtr& camera) const
{
    return IsLocked(camera, LOCKTAKEOFF) && !IsEditorDialogOpen();
}

bool DirectCameraControllerImpl::TouchDownLocked(const GameObjectPtr& camera) const
{
    return IsLocked(camera, LOCKTOUCHDOWN) && !IsEditorDialogOpen();
}

void DirectCameraControllerImpl::Zoom(float amount)
{
    const GameObjectPtr camera = GetCamera();
    if (!camera || IsLocked(camera, LOCKZOOM) || !std::isfinite(amount))
    {
        return;
    }
    // Walk mode just collects the amount, and UpdateWalkZoom uses it up. Zooming out counts as
    // negative because OFFSET.x gets more negative with distance: Zoom(2) at zoomSpeed 0.5 adds
    // -1. Zooms in opposite directions cancel out. Fly mode acts at once and leaves the pending
    // zoom alone.
    if (TestFlag(*camera, GRAVITYMODE))
    {
        m_pendingZoom -= zoomSpeed * amount;
        return;
    }
    FlyZoom(camera, amount, kAnimFlyUp, true);
}

void DirectCameraControllerImpl::ZoomIn(float amount)
{
    const GameObjectPtr camera = GetCamera();
    if (!camera || IsLocked(camera, LOCKZOOM) || !std::isfinite(amount))
    {
        return;
    }
    if (TestFlag(*camera, GRAVITYMODE))
    {
        m_pendingZoom += zoomSpeed * amount;
        return;
    }
    FlyZoom(camera, amount, kAnimFlyDown, false);
}

// Adds the motion of the climbing or sinking animation to the move the camera is already making,
// so flight in progress goes on while it changes height. The take-off lock blocks both directions
// here, not just the change from walking to flying.
void DirectCameraControllerImpl::FlyZoom(const GameObjectPtr& camera, float amount, std::int32_t animation, bool up)
{
    if (TakeOffLocked(camera))
    {
        return;
    }
    GameObject& object = *camera;
    NiPoint3 current;
    NiPoint3 turning;
    CameraGetCurrentMove(camera, current, turning);
    NiPoint3 motion;
    NiPoint3 motionTurn;
    CameraGetAnimationMotion(camera, animation, motion, motionTurn);
    // One factor scales both translation and rotation, so an amount of 3 is three times the
    // animation's motion at flySpeed 1.
    const float s = flySpeed * amount;
    const NiPoint3 rotation = turning + motionTurn * s;
    const NiPoint3* translation = FindValue<VariableMap::Vec3>(object, TRANSLATION);
    // At the ceiling (floor) the camera does not climb (sink) further.
    bool stop = false;
    if (up)
    {
        const float* ceiling = FindValue<VariableMap::Float>(object, MAXHEIGHT);
        stop = ceiling && translation && translation->z >= *ceiling && motion.z >= 0.0f;
    }
    else
    {
        // Touch-down needs a move downwards at the floor: a camera flying on its floor (a new
        // park's overview, or after flying low) would otherwise never come down to walk. The
        // update's clamp keeps it on the floor until it touches down; only while touch-down is
        // locked does it stop sinking there.
        const float* floor = FindValue<VariableMap::Float>(object, MINHEIGHT);
        stop = floor && translation && *floor >= translation->z && motion.z <= 0.0f && TouchDownLocked(camera);
    }
    // A stop leaves out the added translation but keeps the current move, so the camera can go on
    // flying sideways along its ceiling. The rotation is added in either case.
    const NiPoint3 move = stop ? current : current + motion * s;
    if (IsFinitePoint(move) && IsFinitePoint(rotation))
    {
        CameraSetTargetMove(camera, move, rotation, kAnimFlyStand);
    }
}

void DirectCameraControllerImpl::ZoomFullAndUpdate()
{
    // In walk mode this merely fills the pending zoom, and the update that follows spends it. Once
    // that carries the offset past MAXDISTANCE, the same call takes off, unless take-off is
    // locked.
    Zoom(kFullZoom);
    UpdateCamera();
}

// Works in a fixed order: floor, the ceiling derived from it, the move, then the zoom of the
// current mode and the blend. Both mode updates read the position after the move, so a touch-down
// is judged by the height reached in this update.
void DirectCameraControllerImpl::UpdateCamera()
{
    if (!m_enabled && !m_cameraEditMode)
    {
        return;
    }
    const GameObjectPtr camera = GetCamera();
    if (!camera)
    {
        return;
    }
    GameObject& object = *camera;
    CameraSetSlideMode(camera, true);
    CameraSetDiveMode(camera, true);

    std::uint32_t interactor = IdOr(object, INTERACTORID);
    // Id 0 names no object either: a node name left behind without an interactor goes too.
    if (interactor == 0 || !GAMEOBJECTMANAGER()->ObjectOrNull(interactor))
    {
        WriteId(object, INTERACTORID, 0u);
        WriteText(object, INTERACTORNODENAME, std::string());
        interactor = 0;
    }
    // Chase mode without a living interactor counts as not chasing, so the floor falls back to the
    // ground under the camera.
    const bool chasing = TestFlag(object, CHASEMODE) && interactor != 0;

    // Floor and ceiling.
    if (chasing)
    {
        NiPoint3 point;
        NiPoint3 angles;
        if (GetChaseTarget(interactor, TextOr(object, INTERACTORNODENAME), point, angles))
        {
            // While chasing, the floor is the height of the chase point and not the ground, so the
            // camera cannot sink below the object it follows.
            WriteFloat(object, MINHEIGHT, point.z);
        }
    }
    else
    {
        float firstTilt = 0.0f;
        float secondTilt = 0.0f;
        float floor = TestFlag(object, DIVEMODE) ? CameraStandHeight(camera, firstTilt, secondTilt)
                                                 : CameraSwimHeight(camera, firstTilt, secondTilt);
        floor += FloatOr(object, LIFTHEIGHT, 0.0f);
        WriteFloat(object, MINHEIGHT, floor);
    }
    const float floor = FloatOr(object, MINHEIGHT, 0.0f);
    // For a walker the ceiling equals the floor, which leaves no room above the ground. In flight
    // maxCameraHeight is an absolute height, but while chasing it is counted from the floor: with
    // 200 and a floor of 30 the ceiling is 230 instead of 200.
    if (TestFlag(object, GRAVITYMODE))
    {
        WriteFloat(object, MAXHEIGHT, floor);
    }
    else if (m_cameraEditMode)
    {
        WriteFloat(object, MAXHEIGHT, kEditCeiling);
    }
    else if (chasing)
    {
        WriteFloat(object, MAXHEIGHT, maxCameraHeight + floor);
    }
    else
    {
        WriteFloat(object, MAXHEIGHT, maxCameraHeight);
    }

    CameraUpdateMove(camera);
    if (!m_cameraEditMode)
    {
        CameraSystemImpl::KeepInBounds(camera);
    }

    float blend = 0.0f;
    if (TestFlag(object, GRAVITYMODE))
    {
        UpdateWalkZoom(camera, blend);
    }
    else
    {
        UpdateFly(camera, blend);
    }

    const float* ego = FindValue<VariableMap::Float>(object, ZOOMEGOVIEW);
    const float* god = FindValue<VariableMap::Float>(object, ZOOMGODVIEW);
    if (ego && god)
    {
        // The blend runs from 0 in first person to 1 in fly mode and mixes the two zoom values.
        // With ZOOMEGOVIEW 1.0, ZOOMGODVIEW 0.5 and a blend of 0.25 ZOOM becomes 0.875.
        const float t = std::clamp(blend, 0.0f, 1.0f);
        WriteFloat(object, ZOOM, (1.0f - t) * *ego + t * *god);
    }

    if (SingletonExists<GraphicSystemImpl>())
    {
        // Asked at the end because the mode updates above may have taken off or touched down; the
        // scene then changes in the same update.
        GRAPHICSYSTEM()->SetReducedScene(IsFlyMode());
    }
}

// Treats the pending zoom as a speed: each update moves the offset by all of it and then shortens
// it by zoomAttenuation. A pending zoom of 3 with attenuation 1 moves the eye by 3, 2 and 1, 6 in
// all, so the zoom runs out softly.
void DirectCameraControllerImpl::UpdateWalkZoom(const GameObjectPtr& camera, float& blend)
{
    GameObject& object = *camera;
    const float least = FloatOr(object, MINDISTANCE, 0.0f);
    const float most = FloatOr(object, MAXDISTANCE, 0.0f);
    const float zoom = m_pendingZoom;
    if (!std::isfinite(zoom))
    {
        m_pendingZoom = 0.0f;
    }
    else if (zoom > 0.0f)
    {
        NiPoint3 offset = PointOr(object, OFFSET, kZeroPoint);
        offset.x += zoom;
        // At the near end the offset is set to exactly the minimum, the view is levelled and the
        // rest of the zoom is dropped. First person is recognised elsewhere by this exact value.
        if (offset.x >= -least)
        {
            offset.x = -least;
            WriteFloat(object, PITCH, 0.0f);
            m_pendingZoom = 0.0f;
        }
        else
        {
            WriteFloat(object, PITCH, DistancePitch(object, offset.x));
        }
        WritePoint(object, OFFSET, offset);
        m_pendingZoom = std::max(m_pendingZoom - zoomAttenuation, 0.0f);
    }
    else if (zoom < 0.0f)
    {
        NiPoint3 offset = PointOr(object, OFFSET, kZeroPoint);
        offset.x += zoom;
        if (offset.x <= -most)
        {
            offset.x = -most;
            WritePoint(object, OFFSET, offset);
            WriteFloat(object, PITCH, FloatOr(object, DEFAULTPITCH, 0.0f) * kUpdateDegrees);
            if (!TakeOffLocked(camera))
            {
                // The order is needed: the walking move is cancelled first, then the mode changes,
                // and only then does Zoom send the remaining amount to the fly branch. In walk
                // mode that call would add to m_pendingZoom instead. Clearing the pending zoom has
                // to wait until the rest has been passed on.
                CameraSetTargetMove(camera, kZeroPoint, kZeroPoint, kAnimFlyStand);
                SetFlyMode(true);
                Zoom(-m_pendingZoom);
            }
            m_pendingZoom = 0.0f;
        }
        else
        {
            WritePoint(object, OFFSET, offset);
            WriteFloat(object, PITCH, DistancePitch(object, offset.x));
        }
        m_pendingZoom = std::min(m_pendingZoom + zoomAttenuation, 0.0f);
    }
    // Runs without a pending zoom too, because mouse movement changes PITCH between updates.
    ApplyPitch(object);

    const std::uint32_t interactor = IdOr(object, INTERACTORID);
    if (TestFlag(object, CHASEMODE) && interactor != 0)
    {
        FollowTarget(interactor, TextOr(object, INTERACTORNODENAME), true);
    }
    // Looking at an object comes after following, so its turn has the last word over the heading
    // taken from the chased object.
    if (TestFlag(object, LOOKATMODE))
    {
        LookAtObject(IdOr(object, LOOKATID));
    }
    const float offsetX = PointOr(object, OFFSET, kZeroPoint).x;
    // With MINDISTANCE 1 and MAXDISTANCE 11 an offset of -6 gives 0.5. At the maximum distance it
    // gives 1, the value of fly mode, so ZOOM does not jump at take-off.
    blend = offsetX < -least && most > least ? -(least + offsetX) / (most - least) : 0.0f;
}

void DirectCameraControllerImpl::UpdateFly(const GameObjectPtr& camera, float& blend)
{
    GameObject& object = *camera;
    // Flying has a fixed view angle: pitch and distance are set back to their defaults in each
    // update, and PITCH values left from walking do not last.
    WriteFloat(object, PITCH, FloatOr(object, DEFAULTPITCH, 0.0f) * kUpdateDegrees);
    NiPoint3 offset = PointOr(object, OFFSET, kZeroPoint);
    offset.x = -FloatOr(object, MAXDISTANCE, 0.0f);
    WritePoint(object, OFFSET, offset);
    ApplyPitch(object);
    if (TestFlag(object, CHASEMODE))
    {
        FollowTarget(IdOr(object, INTERACTORID), TextOr(object, INTERACTORNODENAME), false);
    }
    if (TestFlag(object, LOOKATMODE))
    {
        LookAtObject(IdOr(object, LOOKATID));
    }
    NiPoint3 current;
    NiPoint3 turning;
    CameraGetCurrentMove(camera, current, turning);
    const float* floor = FindValue<VariableMap::Float>(object, MINHEIGHT);
    const NiPoint3* translation = FindValue<VariableMap::Vec3>(object, TRANSLATION);
    // Being at the floor is not enough; the camera must also be moving down, otherwise level
    // flight along the floor would land it. FlyZoom lets such a downward move through at the floor
    // for this purpose.
    if (floor && translation && *floor >= translation->z && current.z < 0.0f && !TouchDownLocked(camera))
    {
        // After the change of mode ZoomIn feeds the pending zoom, so the sinking speed goes on as
        // a zoom towards the walker: a current.z of -2 becomes ZoomIn(2). The offset is still at
        // the maximum distance, so the walk begins zoomed out.
        SetFlyMode(false);
        CameraSetTargetMove(camera, kZeroPoint, kZeroPoint, kAnimStand);
        ZoomIn(-current.z);
    }
    blend = 1.0f;
}

float DirectCameraControllerImpl::GetCameraHeight() const
{
    const GameObjectPtr camera = GetCamera();
    if (!camera)
    {
        return kFarCameraHeight;
    }
    GameObject& object = *camera;
    if (TestFlag(object, GRAVITYMODE))
    {
        if (const GameObjectPtr lookAt = GAMEOBJECTMANAGER()->ObjectOrNull(IdOr(object, LOOKATID)))
        {
            // The view height of the looked-at object goes before the camera's own, so the eye
            // follows the size of the object in view.
            if (const float* height = FindValue<VariableMap::Float>(*lookAt, VIEWHEIGHT))
            {
                return *height;
            }
        }
        return FloatOr(object, VIEWHEIGHT, 0.0f);
    }
    const float pitch = FloatOr(object, PITCH, 0.0f);
    if (pitch > -kUpdatePi / 2.0f && pitch < kUpdatePi / 2.0f)
    {
        // OFFSET.z is the eye height at the far end of the view line; the tangent term follows
        // that line down over MAXDISTANCE. At -45 degrees with MAXDISTANCE 11 and OFFSET.z 11.7
        // this leaves 0.7, plus the lift.
        return std::tan(pitch) * FloatOr(object, MAXDISTANCE, 0.0f) + PointOr(object, OFFSET, kZeroPoint).z +
               FloatOr(object, LIFTHEIGHT, 0.0f);
    }
    return kFarCameraHeight;
}

// Returns false before touching position and angles when the object does not exist. A node that
// cannot be found is no failure: the object's own position and angles are used instead.
bool DirectCameraControllerImpl::GetChaseTarget(std::uint32_t objectId, const std::string& nodeName, NiPoint3& position,
                                                NiPoint3& angles) const
{
    const GameObjectPtr target = objectId != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(objectId) : GameObjectPtr();
    if (!target)
    {
        return false;
    }
    position = PointOr(*target, TRANSLATION, kZeroPoint);
    angles = PointOr(*target, ROTATION, kZeroPoint);
    Transform world;
    if (!nodeName.empty() && SingletonExists<GraphicSystemImpl>() &&
        GRAPHICSYSTEM()->GetNodeWorldTransform(target, nodeName, world, true))
    {
        position = world.m_Translate;
        world.m_Rotate.DecomposeToAngles(angles.z, angles.y, angles.x);
        angles.z = WrappedAngle(angles.z);
    }
    float height = GetCameraHeight();
    if (const GameObjectPtr camera = GetCamera())
    {
        height += FloatOr(*camera, LIFTHEIGHT, 0.0f);
    }
    Matrix3x3 turn;
    turn.ComposeFromAngles(angles.z, angles.y, angles.x);
    // The height is turned with the object, so the point tilts along with it: 2 units above an
    // upright object become 2 units below one that is upside down.
    position = position + turn * NiPoint3(0.0f, 0.0f, height);
    return true;
}

void DirectCameraControllerImpl::FollowTarget(std::uint32_t targetId, const std::string& nodeName, bool followHeading)
{
    const GameObjectPtr camera = GetCamera();
    // The camera must not follow itself: the chase point lies above its target, so the camera
    // would climb further with each update.
    if (!camera || targetId == camera->GetId())
    {
        return;
    }
    NiPoint3 point;
    NiPoint3 angles;
    if (!GetChaseTarget(targetId, nodeName, point, angles) || !IsFinitePoint(point) || !IsFinitePoint(angles))
    {
        return;
    }
    MoveCameraTo(point);
    if (!followHeading)
    {
        return;
    }
    GameObject& object = *camera;
    if (IsLocked(camera, LOCKDIRECTION))
    {
        const float least = FloatOr(object, MINDISTANCE, 0.0f);
        const float most = FloatOr(object, MAXDISTANCE, 0.0f);
        float f = 1.0f;
        if (most > least)
        {
            // The factor is 1 at the minimum distance, where the camera takes the target's
            // heading, and 0 at the maximum, where it keeps the default direction. With distances
            // 1 and 11 and an offset of -6 it is 0.5, so a target heading of 1.0 and a base of 0
            // give 0.5.
            f = (PointOr(object, OFFSET, kZeroPoint).x + least) / (most - least) + 1.0f;
        }
        const float base = WrappedAngle((FloatOr(object, DEFAULTDIRECTION, 0.0f) + FloatOr(object, TWISTANGLE, 0.0f)) *
                                        kUpdateDegrees);
        float d = WrappedAngle(angles.z - base);
        // Takes the shorter way round: a difference of 6.0 becomes -0.28, so the blended heading
        // does not swing through nearly a full circle.
        if (d >= kUpdatePi)
        {
            d -= kUpdateTwoPi;
        }
        const float heading = d * f + base;
        if (std::isfinite(heading))
        {
            CameraSetHeading(camera, heading);
        }
        return;
    }
    // While the player turns the view with the middle button or in direct mode, the target's
    // heading is not forced on the camera; its tilt is still taken over below.
    if (!EVENTSYSTEM()->IsKeyDown(kKeyMouseMiddle, false) && !TestFlag(object, DIRECTMODE))
    {
        // A damaged twist angle would be wrapped to heading 0: the camera keeps its heading.
        const float heading = FloatOr(object, TWISTANGLE, 0.0f) * kUpdateDegrees + angles.z;
        if (std::isfinite(heading))
        {
            CameraSetHeading(camera, heading);
        }
    }
    // ROTATION is read after the heading was set, so writing the point back keeps the new z and
    // changes just the tilt.
    NiPoint3 rotation = PointOr(object, ROTATION, kZeroPoint);
    rotation.x = angles.x;
    rotation.y = angles.y;
    WritePoint(object, ROTATION, rotation);
}

void DirectCameraControllerImpl::MoveCameraTo(const NiPoint3& point)
{
    const GameObjectPtr camera = GetCamera();
    // Edit mode is refused outright, so the movement lock can be read directly here without the
    // exception that IsLocked makes.
    if (!camera || m_cameraEditMode || TestFlag(*camera, LOCKMOVE) || !IsFinitePoint(point))
    {
        return;
    }
    if (TestFlag(*camera, GRAVITYMODE))
    {
        CameraSetTranslation(camera, point);
    }
    else
    {
        CameraSystemImpl::LookAtGroundPoint(camera, point.x, point.y, point.z);
    }
    CameraSystemImpl::KeepInBounds(camera);
}

void DirectCameraControllerImpl::LookAtPoint(const NiPoint3& point)
{
    const GameObjectPtr camera = GetCamera();
    if (camera && IsFinitePoint(point))
    {
        CameraSystemImpl::TurnToward(camera, point);
    }
}

void DirectCameraControllerImpl::LookAtObject(std::uint32_t objectId)
{
    const GameObjectPtr camera = GetCamera();
    const GameObjectPtr target = objectId != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(objectId) : GameObjectPtr();
    if (!camera || !target)
    {
        return;
    }
    NiPoint3 point = PointOr(*target, TRANSLATION, kZeroPoint);
    const std::string node = TextOr(*camera, LOOKATNODE);
    Transform world;
    if (!node.empty() && SingletonExists<GraphicSystemImpl>() &&
        GRAPHICSYSTEM()->GetNodeWorldTransform(target, node, world, true))
    {
        point = world.m_Translate;
    }
    else
    {
        // Without a node the point is raised from the object's origin by the camera height. In
        // walk mode that is the object's own VIEWHEIGHT when it is the LOOKATID object and has
        // one, so the camera looks at its eye level.
        point.z += GetCameraHeight();
    }
    LookAtPoint(point);
}

NiPoint3 DirectCameraControllerImpl::GetViewGroundPoint(bool& hit) const
{
    hit = false;
    const GameObjectPtr camera = GetCamera();
    if (!camera)
    {
        return kZeroPoint;
    }
    const NiPoint3 eye = CameraSystemImpl::GetEyePosition(camera);
    const NiPoint3 direction = CameraSystemImpl::GetViewDirection(camera);
    if (!IsFinitePoint(eye) || !IsFinitePoint(direction))
    {
        return kZeroPoint;
    }
    // The picker reports through hit whether the ray met ground. Callers must test it before using
    // the point, since (0, 0, 0) is also a real position.
    return ENVIRONMENTPICKER()->Pick(eye, direction, hit);
}
