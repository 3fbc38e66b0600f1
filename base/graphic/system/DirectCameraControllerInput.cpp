// The controller's listener and timer step: the wheel, drags with the left button, rotations with
// the middle button and the page keys, direct mouse turning, pitch and lift, and the motion the
// held keys and the screen edges ask of the camera object each tick.
#include "base/Application/Application.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/cursor/CursorSystemImpl.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/system/DirectCameraControllerImpl.h"
#include "base/graphic/system/DirectCameraVariables.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/math/ScalarFunctions.h"
#include "engine/main/scene/NiCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

using namespace directcamera;

namespace
{
// These codes equal the Windows virtual-key numbers, and the letters are their upper-case
// character codes, so 65 is A. They must stay in the numbering that IsKeyDown and the key events
// use.
constexpr std::int32_t kInputShift = 16;
constexpr std::int32_t kInputControl = 17;
constexpr std::int32_t kInputPageUp = 33;
constexpr std::int32_t kInputPageDown = 34;
constexpr std::int32_t kInputLeft = 37;
constexpr std::int32_t kInputUp = 38;
constexpr std::int32_t kInputRight = 39;
constexpr std::int32_t kInputDown = 40;
constexpr std::int32_t kInputA = 65;
constexpr std::int32_t kInputD = 68;
constexpr std::int32_t kInputE = 69;
constexpr std::int32_t kInputJ = 74;
constexpr std::int32_t kInputQ = 81;
constexpr std::int32_t kInputS = 83;
constexpr std::int32_t kInputU = 85;
constexpr std::int32_t kInputW = 87;

constexpr float kInputPi = std::numbers::pi_v<float>;
// DEFAULTDIRECTION and TWISTANGLE are held in degrees while ROTATION is in radians, so their sum
// is multiplied by this before it is compared with a heading.
constexpr float kInputDegrees = kInputPi / 180.0f;
// A drag starts only while the camera looks down at least this much.
constexpr float kDragPitch = -0.15f;
// The slope test: the ground tilt across the camera's way must stay within this.
constexpr float kSideSlope = 0.7f;
// Heights above the floor speed flying up by this much per unit.
constexpr float kFlyHeightGain = 0.001f;

// Asks for the key's state at this moment instead of waiting for an event, so several keys can act
// together within one timer step. Mouse buttons are asked for the same way, with their own key
// codes.
bool Held(std::int32_t key)
{
    return EVENTSYSTEM()->IsKeyDown(key, false);
}

// The screen-edge zones under the mouse; none unless the program runs full-screen, and none before
// the first pointer move: a replay, or a start with the pointer resting, has not told where it is,
// and the unknown position (0, 0) would fly the camera off through the top left corner.
struct EdgeZones
{
    bool top = false;
    bool bottom = false;
    bool left = false;
    bool right = false;
};

EdgeZones EdgesUnderMouse(float margin)
{
    EdgeZones zones;
    Application* application = GetApplication();
    if (!application || !application->GetConfig().fullscreen)
    {
        return zones;
    }
    const EventSystem* events = EVENTSYSTEM();
    if (!events->HasMousePosition())
    {
        return zones;
    }
    const float x = static_cast<float>(events->GetMouseX());
    const float y = static_cast<float>(events->GetMouseY());
    const float width = static_cast<float>(application->GetScreenWidth());
    const float height = static_cast<float>(application->GetScreenHeight());
    // Both borders are inclusive. With a margin of 2 on a screen 1024 wide, x from 0 to 2 is the
    // left zone and x from 1022 on is the right one. In a corner two zones are set at once, which
    // gives a diagonal motion.
    zones.top = margin >= y;
    zones.bottom = y >= height - margin;
    zones.left = margin >= x;
    zones.right = x >= width - margin;
    return zones;
}

// The motion being put together in one step.
struct RequestedMove
{
    // This is a reference to the caller's pointer, not a copy, so a RequestedMove must not outlive
    // the camera pointer it was made from. Here it is a local of one step.
    const GameObjectPtr& camera;
    NiPoint3 translation{0.0f, 0.0f, 0.0f};
    NiPoint3 rotation{0.0f, 0.0f, 0.0f};

    // The running sums are handed in again with each animation, so the motions of several held
    // keys end up in one move instead of replacing each other.
    void Add(std::int32_t animation) { CameraAccumulateMotion(camera, animation, translation, rotation, false); }
    // Doubles what has been gathered up to this call. Motions added afterwards keep their plain
    // speed, so the place of the call within a step matters.
    void Double()
    {
        translation = translation * 2.0f;
        rotation = rotation * 2.0f;
    }
    // A zero sum is sent as well: with no key held, that is what replaces the move requested in
    // the step before. A sum that is infinite or not a number is dropped whole, and the earlier
    // target stays.
    void Send(std::int32_t animation) const
    {
        if (IsFinitePoint(translation) && IsFinitePoint(rotation))
        {
            CameraSetTargetMove(camera, translation, rotation, animation);
        }
    }
};

// The ground across the camera's way is not too steep to step aside on.
bool SideSlopeAllows(const GameObjectPtr& camera)
{
    float firstTilt = 0.0f;
    float secondTilt = 0.0f;
    // Only the second tilt is judged here; the height returned and the first tilt are not needed.
    // A tilt that is not a number fails both comparisons, so the side step is refused.
    CameraStandHeight(camera, firstTilt, secondTilt);
    return secondTilt > -kSideSlope && secondTilt < kSideSlope;
}

float NormalisedAngle(float angle)
{
    return NormalizeAngle(angle);
}
} // namespace

// The camera object is looked up once per event and each case then applies its own locks and
// modes. The middle button and the page keys share one gesture: the press records where it began,
// the repeats turn the camera and the release ends it. The left button only sets and clears the
// drag state; the movement itself is done by the timer step.
bool DirectCameraControllerImpl::EventHandler(const EventData& event)
{
    if (!m_enabled && !m_cameraEditMode)
    {
        return false;
    }
    const GameObjectPtr camera = GetCamera();
    if (!camera)
    {
        return false;
    }
    GameObject& object = *camera;
    const bool middleButton = event.key == kKeyMouseMiddle;
    const bool pageKey = event.key == kInputPageDown || event.key == kInputPageUp;
    switch (event.type)
    {
    case evtTimer:
        TimerStep();
        break;
    case evtMouseWheel:
        if (!IsLocked(camera, LOCKZOOM))
        {
            const float value = static_cast<float>(event.value);
            // The sign of the wheel value picks the direction and its size the amount: a value of
            // -2 becomes Zoom(2), a value of 2 becomes ZoomIn(2), and 0 does nothing.
            if (value < 0.0f)
            {
                Zoom(-value);
            }
            else if (value > 0.0f)
            {
                ZoomIn(value);
            }
        }
        break;
    case evtKeyPress:
        if (event.key == kKeyMouseLeft)
        {
            // Under a nearly level view a small mouse movement shifts the ground point a very long
            // way, hence the pitch limit of -0.15 radians, about 8.6 degrees downwards. A missing
            // PITCH counts as level and refuses the drag. Chase mode is excluded because following
            // the target places the camera anew in each update.
            if (!IsLocked(camera, LOCKMOVE) && FloatOr(object, PITCH, 0.0f) < kDragPitch &&
                !TestFlag(object, CHASEMODE) && IsBuildSystemIdle())
            {
                StartDrag();
            }
        }
        else if ((middleButton || pageKey) && !TestFlag(object, LOCKMOVE))
        {
            BeginRotate();
        }
        break;
    case evtKeyRepeat:
        // ROTATEMODE proves that a press has stored the start values used below. Shift is left out
        // because in edit mode Shift with the middle button moves and lifts the camera instead of
        // turning it.
        if ((middleButton || pageKey) && !Held(kInputShift) && TestFlag(object, ROTATEMODE))
        {
            const float heading = PointOr(object, ROTATION, NiPoint3(0.0f, 0.0f, 0.0f)).z;
            float angle = 0.0f;
            if (event.key == kInputPageDown)
            {
                // Rotate adds the angle to the heading, so subtracting the present heading makes
                // the camera land on a quarter turn in one go: from heading 0.5 the angle is 1.07
                // and the result 1.57. Page up goes to the opposite quarter in the same way.
                angle = kInputPi / 2.0f - heading;
            }
            else if (event.key == kInputPageUp)
            {
                angle = -heading - kInputPi / 2.0f;
            }
            else
            {
                const std::int32_t* start = FindValue<VariableMap::Long>(object, ROTATEPOSX);
                const float startX = start ? static_cast<float>(*start) : 0.0f;
                // The target heading is reckoned from the start of the gesture, not from the last
                // event, so rounding does not pile up and a resting mouse asks for no turn. With
                // start x 400, mouse x 500, turnSpeed 0.01 and start heading 0.2 the target is
                // 1.2; at a present heading of 0.9 the angle is 0.3.
                angle = (static_cast<float>(EVENTSYSTEM()->GetMouseX()) - startX) * turnSpeed +
                        FloatOr(object, ROTATESTART, 0.0f) - heading;
            }
            if (angle != 0.0f)
            {
                Rotate(angle);
            }
        }
        break;
    case evtKeyRelease:
        if (event.key == kKeyMouseLeft)
        {
            m_dragging = false;
        }
        else if (middleButton || pageKey)
        {
            EndRotate();
        }
        break;
    case evtDirectMouseMoveX:
        if (!IsLocked(camera, LOCKMOVE))
        {
            const float value = static_cast<float>(event.value);
            if (TestFlag(object, DIRECTMODE))
            {
                // Direct mode turns the heading without a rotation gesture, but just for a walker
                // in first person. IsZoomedOut also answers false while the zoom is locked, so a
                // locked zoom counts as first person here.
                if (TestFlag(object, GRAVITYMODE) && !IsZoomedOut())
                {
                    const float heading = PointOr(object, ROTATION, NiPoint3(0.0f, 0.0f, 0.0f)).z + value * turnSpeed;
                    if (std::isfinite(heading))
                    {
                        CameraSetHeading(camera, heading);
                    }
                }
            }
            else if (m_cameraEditMode && Held(kKeyMouseMiddle) && Held(kInputShift))
            {
                // The mouse distance goes unscaled into the second component of the move; no
                // animation motion and no speed setting takes part.
                RequestedMove move{camera};
                move.translation = NiPoint3(0.0f, value, 0.0f);
                move.Send(kAnimStand);
                BeginRotate();
            }
        }
        break;
    case evtDirectMouseMoveY:
        if (!IsLocked(camera, LOCKMOVE))
        {
            const float value = static_cast<float>(event.value);
            const bool shift = Held(kInputShift);
            if ((Held(kKeyMouseMiddle) || TestFlag(object, DIRECTMODE)) && !shift)
            {
                if (TestFlag(object, GRAVITYMODE) && !IsZoomedOut())
                {
                    // The limits hold in the direction of the movement: a negative value raises
                    // the pitch and is stopped by MAXPITCH, a positive one lowers it and is
                    // stopped by MINPITCH. A missing limit does not restrict. With pitch 0.5,
                    // pitchSpeed 0.01 and value 20 the result is 0.3. The next UpdateCamera turns
                    // PITCH into the eye offset.
                    const float* least = FindValue<VariableMap::Float>(object, MINPITCH);
                    const float* most = FindValue<VariableMap::Float>(object, MAXPITCH);
                    float pitch = FloatOr(object, PITCH, 0.0f) - value * pitchSpeed;
                    if (value < 0.0f && most)
                    {
                        pitch = std::min(pitch, *most);
                    }
                    else if (value > 0.0f && least)
                    {
                        pitch = std::max(pitch, *least);
                    }
                    WriteFloat(object, PITCH, pitch);
                }
            }
            else if (m_cameraEditMode && Held(kKeyMouseMiddle) && shift)
            {
                const float* lift = FindValue<VariableMap::Float>(object, LIFTHEIGHT);
                if (lift)
                {
                    // The old lift is copied first because the pointer refers to the variable that
                    // is about to be written. The camera is then shifted by the change that really
                    // took place, not by the mouse value: with lift 3 and value 5 the lift stops
                    // at 0 and the camera sinks by 3. In walk mode the height is left to
                    // UpdateCamera, which adds the lift to the floor.
                    const float before = *lift;
                    const float after = std::max(before - value, 0.0f);
                    if (WriteFloat(object, LIFTHEIGHT, after) && !TestFlag(object, GRAVITYMODE))
                    {
                        NiPoint3 translation = PointOr(object, TRANSLATION, NiPoint3(0.0f, 0.0f, 0.0f));
                        translation.z += after - before;
                        if (IsFinitePoint(translation))
                        {
                            CameraSetTranslation(camera, translation);
                        }
                    }
                }
            }
        }
        break;
    default:
        break;
    }
    return false;
}

// The order matters: the drag places the camera first, then the keys set the target move, and
// UpdateCamera comes last so that it works with both. UpdateCamera also runs when the movement is
// locked, since zoom, chasing and the height limits still have to go on.
void DirectCameraControllerImpl::TimerStep()
{
    UpdateDrag();
    const GameObjectPtr camera = GetCamera();
    if (!camera)
    {
        return;
    }
    GameObject& object = *camera;
    const float* moveTime = FindValue<VariableMap::Float>(object, MOVETIME);
    // Keys and screen edges are read only when MOVETIME exists and covers at least one tick
    // interval.
    if (!IsLocked(camera, LOCKMOVE) && moveTime && *moveTime >= EVENTSYSTEM()->GetTickInterval())
    {
        if (!TestFlag(object, GRAVITYMODE))
        {
            FlyStep(camera);
        }
        else
        {
            // OFFSET.x is the distance behind the walker as a negative number. With MINDISTANCE 1
            // an offset of -1 is first person and -3 is third person. The offset is tested
            // directly instead of through IsZoomedOut, so a zoom lock does not change the answer.
            const float offsetX = PointOr(object, OFFSET, NiPoint3(0.0f, 0.0f, 0.0f)).x;
            WalkStep(camera, offsetX >= -FloatOr(object, MINDISTANCE, 0.0f));
        }
    }
    UpdateCamera();
}

// Gathers the motions of keys and edges and sends them as one move. In chase mode the walking part
// is left out, because the chased object decides the position, but a first-person camera can still
// ask for turns. Shift has two tasks: in first person it changes the arrows from turning to side
// steps, and it doubles the speed.
void DirectCameraControllerImpl::WalkStep(const GameObjectPtr& camera, bool firstPerson)
{
    GameObject& object = *camera;
    const EdgeZones edges = EdgesUnderMouse(screenMargin);
    const bool shift = Held(kInputShift);
    const bool direct = TestFlag(object, DIRECTMODE);
    RequestedMove move{camera};
    const auto addEdgeWalk = [&]
    {
        if (edges.top)
        {
            move.Add(kAnimWalk);
        }
        else if (edges.bottom)
        {
            move.Add(kAnimWalkBack);
        }
    };
    if (!TestFlag(object, CHASEMODE))
    {
        if (Held(kInputUp) || Held(kInputW))
        {
            move.Add(kAnimWalk);
        }
        if (Held(kInputDown) || Held(kInputS))
        {
            move.Add(kAnimWalkBack);
        }
        // First person steps aside with Shift and the arrows; third person with the arrows alone.
        const bool left = Held(kInputA) || (Held(kInputLeft) && (shift || !firstPerson));
        const bool right = Held(kInputD) || (Held(kInputRight) && (shift || !firstPerson));
        if (left && SideSlopeAllows(camera))
        {
            move.Add(kAnimSideWalkLeft);
        }
        if (right && SideSlopeAllows(camera))
        {
            move.Add(kAnimSideWalkRight);
        }
        if (!direct)
        {
            addEdgeWalk();
        }
        if (!firstPerson)
        {
            addEdgeWalk();
            if (edges.left)
            {
                move.Add(kAnimSideWalkLeft);
            }
            else if (edges.right)
            {
                move.Add(kAnimSideWalkRight);
            }
        }
    }
    if (firstPerson)
    {
        if (!shift)
        {
            if (Held(kInputLeft) || Held(kInputQ))
            {
                move.Add(kAnimTurnLeft);
            }
            if (Held(kInputRight) || Held(kInputE))
            {
                move.Add(kAnimTurnRight);
            }
        }
        // In direct mode the mouse movement itself turns the camera, so the left and right screen
        // edges must not turn it as well.
        if (!direct)
        {
            if (edges.left)
            {
                move.Add(kAnimTurnLeft);
            }
            else if (edges.right)
            {
                move.Add(kAnimTurnRight);
            }
        }
    }
    // Doubling comes after the keys and the edges, so Shift speeds up both. In FlyStep it comes
    // before the edges and applies to the keys alone.
    if (shift)
    {
        move.Double();
    }
    move.Send(kAnimStand);
}

// Flying is requested as a target move, while turning is carried out at once through a short
// rotation gesture. Control changes the left and right arrows from sideways flight to turning, and
// as long as it is held none of the movement keys fly; the screen edges go on working.
void DirectCameraControllerImpl::FlyStep(const GameObjectPtr& camera)
{
    GameObject& object = *camera;
    const EdgeZones edges = EdgesUnderMouse(screenMargin);
    const bool shift = Held(kInputShift);
    const bool control = Held(kInputControl);
    RequestedMove move{camera};
    if (!control)
    {
        if (Held(kInputUp) || Held(kInputW))
        {
            move.Add(kAnimFly);
        }
        if (Held(kInputDown) || Held(kInputS))
        {
            move.Add(kAnimFlyBack);
        }
        if (Held(kInputLeft) || Held(kInputA))
        {
            move.Add(kAnimSideFlyLeft);
        }
        if (Held(kInputRight) || Held(kInputD))
        {
            move.Add(kAnimSideFlyRight);
        }
        if (shift)
        {
            move.Double();
        }
    }
    if (edges.top)
    {
        move.Add(kAnimFly);
    }
    else if (edges.bottom)
    {
        move.Add(kAnimFlyBack);
    }
    if (edges.left)
    {
        move.Add(kAnimSideFlyLeft);
    }
    else if (edges.right)
    {
        move.Add(kAnimSideFlyRight);
    }
    // Flight gets faster with height, so that crossing the park does not take longer the further
    // away it looks. The factor is 4 x (1 + 0.001 x height above the floor): 500 units up it is 6.
    // At or below the floor the move keeps its plain speed. Without movement the floor is not
    // looked up at all.
    if (move.translation != NiPoint3(0.0f, 0.0f, 0.0f))
    {
        float firstTilt = 0.0f;
        float secondTilt = 0.0f;
        const float floor = TestFlag(object, DIVEMODE) ? CameraStandHeight(camera, firstTilt, secondTilt)
                                                       : CameraSwimHeight(camera, firstTilt, secondTilt);
        const float height = PointOr(object, TRANSLATION, NiPoint3(0.0f, 0.0f, 0.0f)).z;
        if (height > floor)
        {
            move.translation = move.translation * (kFlyHeightFactor * (1.0f + kFlyHeightGain * (height - floor)));
        }
    }
    move.Send(kAnimFlyStand);

    float angle = 0.0f;
    if (IsLocked(camera, LOCKDIRECTION))
    {
        if (!Held(kKeyMouseMiddle))
        {
            // With the direction locked, the camera swings back to its default heading as soon as
            // the middle button is up. The angle is the whole difference, so one Rotate call gets
            // there: a default of 90 degrees and a heading of 1.0 give 0.57.
            const float base = NormalisedAngle(
                (FloatOr(object, DEFAULTDIRECTION, 0.0f) + FloatOr(object, TWISTANGLE, 0.0f)) * kInputDegrees);
            angle = base - PointOr(object, ROTATION, NiPoint3(0.0f, 0.0f, 0.0f)).z;
        }
    }
    else
    {
        if ((control && Held(kInputLeft)) || Held(kInputQ))
        {
            angle = turnSpeedKey;
        }
        // This test comes second and assigns instead of adding, so with both directions held the
        // right turn wins.
        if ((control && Held(kInputRight)) || Held(kInputE))
        {
            angle = -turnSpeedKey;
        }
        if (shift)
        {
            angle *= 2.0f;
        }
    }
    if (angle != 0.0f && std::isfinite(angle))
    {
        // Rotate refuses to act without ROTATEMODE, so this single turn is wrapped in a gesture of
        // its own.
        BeginRotate();
        Rotate(angle);
        EndRotate();
    }
    // This has to follow the Send above: FlyZoom builds on the current move and sets a new target,
    // which a later Send would overwrite.
    if (Held(kInputU))
    {
        Zoom(1.0f);
    }
    else if (Held(kInputJ))
    {
        ZoomIn(1.0f);
    }
}

void DirectCameraControllerImpl::StartDrag()
{
    if (!SingletonExists<GraphicSystemImpl>())
    {
        return;
    }
    // The grabbed point is the ground position the graphic system holds for the mouse. If the
    // mouse is not over ground there is nothing to hold on to and no drag begins.
    const GraphicSystemImpl* graphics = GRAPHICSYSTEM();
    if (!graphics->mouseOnGround)
    {
        return;
    }
    const NiPoint3& ground = graphics->mouseWorldPosition;
    char line[160];
    std::snprintf(line, sizeof(line), "StartDrag: groundpos=(%f,%f,%f)", ground.x, ground.y, ground.z);
    EVENTSYSTEM()->LogAction(line);
    // The point stays fixed for the whole gesture; UpdateDrag keeps moving the camera until this
    // point lies under the mouse again.
    m_dragPoint = ground;
    m_dragging = true;
}

// Casts a ray through the mouse, meets it with the level plane at the height of the grabbed point,
// and shifts the camera by the distance between the two points. If the ray meets the plane at x
// 103 and the grabbed point is at x 100, the camera moves by -3 in x.
void DirectCameraControllerImpl::UpdateDrag()
{
    const GameObjectPtr camera = GetCamera();
    if (!camera || !m_dragging || IsLocked(camera, LOCKMOVE))
    {
        return;
    }
    if (Application* application = GetApplication())
    {
        application->WaitForRenderThread();
    }
    const NiCamera* view = CAMERASYSTEM()->GetMasterCamera();
    NiPoint3 origin;
    NiPoint3 direction;
    const EventSystem* events = EVENTSYSTEM();
    if (!view || !view->ScreenPointToRay(events->GetMouseX(), events->GetMouseY(), origin, direction))
    {
        return;
    }
    // A level or upward ray never meets the grabbed height in front of the camera: the step is
    // skipped rather than sending the camera to infinity.
    if (direction.z == 0.0f)
    {
        return;
    }
    // The number of direction lengths to the plane: from height 50 with direction.z -0.5 down to
    // height 0 it is 100. A negative value means the plane lies behind the camera. The negated
    // comparison also catches a value that is not a number.
    const float s = (m_dragPoint.z - origin.z) / direction.z;
    if (!(s > 0.0f) || !std::isfinite(s))
    {
        return;
    }
    const NiPoint3 hit = origin + direction * s;
    GameObject& object = *camera;
    const NiPoint3 translation = PointOr(object, TRANSLATION, NiPoint3(0.0f, 0.0f, 0.0f));
    // Height is taken over unchanged, so a drag slides the camera across the ground and does not
    // climb or sink.
    const NiPoint3 placed(m_dragPoint.x - hit.x + translation.x, m_dragPoint.y - hit.y + translation.y, translation.z);
    if (!IsFinitePoint(placed))
    {
        return;
    }
    CameraSetTranslation(camera, placed);
    // The master camera has to take over the new position before the next ray is cast; from the
    // old position the same shift would be found and applied again.
    CAMERASYSTEM()->UpdateCamera(camera);
    if (!m_cameraEditMode)
    {
        CameraSystemImpl::KeepInBounds(camera);
    }
}

void DirectCameraControllerImpl::BeginRotate()
{
    const GameObjectPtr camera = GetCamera();
    // A second call during a gesture changes nothing. The stored mouse position and heading are
    // the base for the angle in the listener, and renewing them halfway would make the camera
    // jump.
    if (!camera || TestFlag(*camera, ROTATEMODE))
    {
        return;
    }
    GameObject& object = *camera;
    WriteLong(object, ROTATEPOSX, EVENTSYSTEM()->GetMouseX());
    WriteFloat(object, ROTATESTART, PointOr(object, ROTATION, NiPoint3(0.0f, 0.0f, 0.0f)).z);
    WriteFlag(object, ROTATEMODE, true);
    if (SingletonExists<CursorSystemImpl>())
    {
        CURSORSYSTEM()->SetCursor(kCursorRotate, false);
    }
}

void DirectCameraControllerImpl::EndRotate()
{
    const GameObjectPtr camera = GetCamera();
    if (!camera)
    {
        return;
    }
    // The start values stay behind unused; it is the cleared flag that makes Rotate and the repeat
    // events stop.
    WriteFlag(*camera, ROTATEMODE, false);
    if (SingletonExists<CursorSystemImpl>())
    {
        CURSORSYSTEM()->SetCursor(kCursorStandard, false);
    }
}

// Adds the angle to the heading. In fly mode the camera also travels round the centre by the same
// angle, so the centre keeps its place in the view; a walker just turns on the spot.
void DirectCameraControllerImpl::Rotate(float angle)
{
    UpdateRotateCenter();
    const GameObjectPtr camera = GetCamera();
    if (!camera || !std::isfinite(angle))
    {
        return;
    }
    GameObject& object = *camera;
    // The flag itself is read here and not IsLocked, so edit mode does not lift this lock.
    if (TestFlag(object, LOCKMOVE) || !TestFlag(object, ROTATEMODE))
    {
        return;
    }
    const NiPoint3 rotation = PointOr(object, ROTATION, NiPoint3(0.0f, 0.0f, 0.0f));
    const float heading = rotation.z + angle;
    if (!std::isfinite(heading))
    {
        return;
    }
    if (!TestFlag(object, GRAVITYMODE))
    {
        const NiPoint3 centre = PointOr(object, ROTATECENTER, NiPoint3(0.0f, 0.0f, 0.0f));
        Matrix3x3 turn;
        // The turn is about the vertical axis, so the height of the camera is kept. Half a turn
        // about (0, 0, 5) takes a camera at (-10, 0, 5) to (10, 0, 5). A result that is not finite
        // leaves the method before anything is written, so position and heading change together or
        // not at all.
        turn.ComposeFromAngles(angle, 0.0f, 0.0f);
        const NiPoint3 placed = turn * (PointOr(object, TRANSLATION, NiPoint3(0.0f, 0.0f, 0.0f)) - centre) + centre;
        if (!IsFinitePoint(placed))
        {
            return;
        }
        CameraSetTranslation(camera, placed);
    }
    CameraSetHeading(camera, heading);
}

// The first centre that applies is taken: the walker's own position, the looked-at object, the
// chased object, then the ground point in view. It is renewed with each Rotate call, because those
// objects may have moved.
void DirectCameraControllerImpl::UpdateRotateCenter()
{
    const GameObjectPtr camera = GetCamera();
    if (!camera)
    {
        return;
    }
    GameObject& object = *camera;
    if (TestFlag(object, GRAVITYMODE))
    {
        WritePoint(object, ROTATECENTER, PointOr(object, TRANSLATION, NiPoint3(0.0f, 0.0f, 0.0f)));
        return;
    }
    if (const GameObjectPtr lookAt = GAMEOBJECTMANAGER()->ObjectOrNull(IdOr(object, LOOKATID)))
    {
        NiPoint3 centre = PointOr(*lookAt, TRANSLATION, NiPoint3(0.0f, 0.0f, 0.0f));
        centre.z += GetCameraHeight();
        WritePoint(object, ROTATECENTER, centre);
        return;
    }
    NiPoint3 centre;
    NiPoint3 angles;
    // GetChaseTarget has already raised its point by the camera height, so nothing is added here,
    // unlike for the looked-at object and the ground point.
    if (TestFlag(object, CHASEMODE) &&
        GetChaseTarget(IdOr(object, INTERACTORID), TextOr(object, INTERACTORNODENAME), centre, angles))
    {
        WritePoint(object, ROTATECENTER, centre);
        return;
    }
    bool hit = false;
    centre = GetViewGroundPoint(hit);
    // Without ground on the line of sight the camera keeps turning about its last centre.
    if (hit)
    {
        centre.z += GetCameraHeight();
        WritePoint(object, ROTATECENTER, centre);
    }
}

bool DirectCameraControllerImpl::IsZoomedOut() const
{
    const GameObjectPtr camera = GetCamera();
    if (!camera || IsLocked(camera, LOCKZOOM))
    {
        return false;
    }
    GameObject& object = *camera;
    // UpdateWalkZoom sets the offset to exactly -MINDISTANCE when it reaches the near end, so
    // equality has to count as first person.
    if (TestFlag(object, GRAVITYMODE) &&
        PointOr(object, OFFSET, NiPoint3(0.0f, 0.0f, 0.0f)).x >= -FloatOr(object, MINDISTANCE, 0.0f))
    {
        return false;
    }
    return true;
}
