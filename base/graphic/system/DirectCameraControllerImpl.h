#pragma once
// The player's camera steered by mouse and keys. The camera is not moved directly: it is the
// master camera's game object, which carries the camera variables (GRAVITYMODE, OFFSET, PITCH,
// the locks, the chased and looked-at objects) and travels like a walking or flying actor, by
// target moves given to the navigation controller with the motion of named animations. Walk mode
// (GRAVITYMODE true) walks on the ground, first person at the minimum distance and third person
// behind the walker when zoomed out; fly mode is the free overview. Zooming out past the maximum
// walk distance takes off, descending to the floor in fly mode touches down.
//
// Every operation looks up the master camera's object first; without it a setter does nothing,
// a getter answers 0 or false (IsFlyMode: true). Main thread only.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"
#include "engine/main/math/NiPoint3.h"

#include <cstdint>
#include <string>

struct EventData;

class DirectCameraControllerImpl
{
public:
    // Animation codes whose motion the controller requests.
    static constexpr std::int32_t kAnimStand = 110;
    static constexpr std::int32_t kAnimTurnLeft = 111;
    static constexpr std::int32_t kAnimTurnRight = 112;
    static constexpr std::int32_t kAnimWalk = 114;
    static constexpr std::int32_t kAnimWalkBack = 116;
    static constexpr std::int32_t kAnimSideWalkLeft = 127;
    static constexpr std::int32_t kAnimSideWalkRight = 128;
    static constexpr std::int32_t kAnimFlyStand = 148;
    static constexpr std::int32_t kAnimFly = 152;
    static constexpr std::int32_t kAnimFlyUp = 154;
    static constexpr std::int32_t kAnimFlyDown = 155;
    static constexpr std::int32_t kAnimSideFlyLeft = 156;
    static constexpr std::int32_t kAnimSideFlyRight = 157;
    static constexpr std::int32_t kAnimFlyBack = 158;

    // The cursors of a rotation gesture and after it.
    static constexpr std::int32_t kCursorRotate = 12;
    static constexpr std::int32_t kCursorStandard = 2;

    static constexpr const char* kListenerName = "DirectCameraControllerImpl::EventHandler";

    DirectCameraControllerImpl() = default;
    ~DirectCameraControllerImpl();
    DirectCameraControllerImpl(const DirectCameraControllerImpl&) = delete;
    DirectCameraControllerImpl& operator=(const DirectCameraControllerImpl&) = delete;

    // Reads the settings of "directcameracontroller" (each key only when present) and registers
    // the listener for the timer, the wheel, direct mouse movement and the mouse and page keys.
    // Always true.
    bool Initialize();
    // Removes the listener from every event type it was registered for.
    void UnregisterEventHandler();
    // The listener: never consumes an event (always false).
    bool EventHandler(const EventData& event);

    // Input handling and camera updates run while either flag is set; the edit mode also
    // ignores the camera's locks, lifts the ceiling and skips the camera system's clamping.
    void SetEnabled(bool on) { m_enabled = on; }
    bool IsEnabled() const { return m_enabled; }
    void SetCameraEditMode(bool on) { m_cameraEditMode = on; }
    bool IsCameraEditMode() const { return m_cameraEditMode; }

    // Recomputes floor, ceiling, pending zoom, take-off and touch-down, zoom blend and the
    // graphic system's reduced scene.
    void UpdateCamera();
    // Walk mode: zoom out (in) by amount x zoom speed over the next updates; fly mode: fly up
    // (down).
    void Zoom(float amount);
    void ZoomIn(float amount);
    // Zoom(10000), then UpdateCamera.
    void ZoomFullAndUpdate();

    void SetLockZoom(bool on);
    void SetLockMove(bool on);
    void SetChaseMode(bool on);
    bool GetChaseMode() const;
    // True without a camera object.
    bool IsFlyMode() const;
    void SetFlyMode(bool fly);
    // True when a camera object exists and its GRAVITYMODE is true.
    bool GetGravityMode() const;
    void SetLookAt(const std::string& nodeName, std::uint32_t objectId);
    std::uint32_t GetLookAtId() const;
    std::string GetLookAtNode() const;
    void SetInteractor(std::uint32_t objectId, const std::string& nodeName);
    std::uint32_t GetInteractorId() const;
    std::string GetInteractorNode() const;
    // For an object other than the current interactor: the camera moves to it and looks at it;
    // with takeOver it also takes the object's camera variables (locks, distances, offset,
    // directions, direct mode, rotation). The parameter text is unused.
    void SetCameraParameters(std::uint32_t objectId, const std::string& parameters, bool takeOver);

    // Moves (and with followHeading turns) the camera to the chased object.
    void FollowTarget(std::uint32_t targetId, const std::string& nodeName, bool followHeading);
    // Walk mode: stands on the point; fly mode: looks at it from where it is, shifted across.
    void MoveCameraTo(const NiPoint3& point);
    void LookAtPoint(const NiPoint3& point);
    void LookAtObject(std::uint32_t objectId);
    // The ground point on the camera's line of sight; hit false and (0, 0, 0) when none.
    NiPoint3 GetViewGroundPoint(bool& hit) const;

    // The gestures the listener starts and the timer step carries on.
    void StartDrag();
    void UpdateDrag();
    void BeginRotate();
    void EndRotate();
    void Rotate(float angle);
    void UpdateRotateCenter();
    // The eye height above the walker, or in fly mode the height the view line starts above the
    // ground under the look point; 10000 without a camera object.
    float GetCameraHeight() const;
    // The chase point h above the object (its node) along its own up axis, and its angles.
    bool GetChaseTarget(std::uint32_t objectId, const std::string& nodeName, NiPoint3& position,
                        NiPoint3& angles) const;
    // Walk mode and zoomed out, or fly mode (false when the zoom is locked).
    bool IsZoomedOut() const;

    // The timer step: drag, then the motion asked for by keys and screen edges, then UpdateCamera.
    void TimerStep();

    // Settings (read by Initialize).
    float screenMargin = 2.0f;
    float turnSpeed = 0.0f;
    float turnSpeedKey = 0.0f;
    float flySpeed = 0.0f;
    float zoomSpeed = 0.0f;
    float zoomAttenuation = 0.0f;
    float pitchSpeed = 0.0f;
    float maxCameraHeight = 1000000.0f;
    // The base of the height-dependent speed-up of key and edge movement in fly mode.
    static constexpr float kFlyHeightFactor = 4.0f;

    float GetPendingZoom() const { return m_pendingZoom; }
    bool IsDragging() const { return m_dragging; }
    const NiPoint3& GetDragPoint() const { return m_dragPoint; }

private:
    GameObjectPtr GetCamera() const;
    // A lock holds unless the edit mode is on.
    bool IsLocked(const GameObjectPtr& camera, KeyId lockKey) const;
    bool TakeOffLocked(const GameObjectPtr& camera) const;
    bool TouchDownLocked(const GameObjectPtr& camera) const;
    void FlyZoom(const GameObjectPtr& camera, float amount, std::int32_t animation, bool up);
    void WalkStep(const GameObjectPtr& camera, bool firstPerson);
    void FlyStep(const GameObjectPtr& camera);
    void UpdateWalkZoom(const GameObjectPtr& camera, float& blend);
    void UpdateFly(const GameObjectPtr& camera, float& blend);

    bool m_enabled = true;
    bool m_cameraEditMode = false;
    float m_pendingZoom = 0.0f;
    bool m_dragging = false;
    NiPoint3 m_dragPoint{0.0f, 0.0f, 0.0f};
};

// The controller singleton: made on first use and deleted by the shutdown registry.
DirectCameraControllerImpl* DIRECTCAMERACONTROLLER();
