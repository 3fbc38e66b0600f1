#pragma once
// The camera system: every game object whose CAMERA is true gets an engine camera hanging under a
// node of its own, both driven from the object's variables; one of them is the master camera,
// through which the scene is drawn. Also the geometry helpers with which camera objects are
// moved and aimed (they work on the variables only).
//
// Each camera is an NiNode (placement: ROTATION, TRANSLATION) whose first child is the NiCamera
// (OFFSET and the view angles HEADING; the engine camera looks along its local +X, so the x angle
// is turned by a quarter). Angles are radians; a rotation (x, y, z) is Rz(z) * Ry(y) * Rx(x) of
// the engine's elementary rotations.
#include "base/GameObject/GameObjectPtr.h"
#include "base/graphic/cameras/CameraIdMap.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/math/NiPoint3.h"

#include <cstdint>
#include <string>

class NiCamera;
class NiNode;

class CameraSystemImpl
{
public:
    // Raises the engine's frustum limits (minimum near distance 1.0, far-to-near ratio 100,000)
    // for every frustum set from now on.
    CameraSystemImpl();
    ~CameraSystemImpl();
    CameraSystemImpl(const CameraSystemImpl&) = delete;
    CameraSystemImpl& operator=(const CameraSystemImpl&) = delete;
    // The shutdown's way to delete the singleton.
    static void DeleteInstance();

    // The start: no camera yet; true.
    bool Initialize();
    // Removes every camera; the master id becomes 0.
    void Clear();

    // Builds the camera of a camera object (CAMERA true), replacing one it had, and updates it
    // once. False for other objects and when an engine object cannot be made (console line).
    bool AddCamera(const GameObjectPtr& object);
    // Removes the object's camera; when it was the master, the master moves on (CycleMaster).
    void RemoveCamera(std::uint32_t objectId);
    // Applies the object's camera variables to its camera; nothing for an object without one.
    void UpdateCamera(const GameObjectPtr& object);
    // UpdateCamera for every mapped object the game-object manager still holds; the entries of
    // vanished objects stay.
    void UpdateAll();

    // The master id becomes the id, unchecked.
    void SetMaster(std::uint32_t objectId) { m_masterId = objectId; }
    // The camera object of the folder "camera" whose OBJECTNAME or OBJECTMARKER is the name, else
    // the first whose OBJECTNAME contains it, becomes the master; false (logged, master kept)
    // when none matches.
    bool SetMasterByName(const std::wstring& name);
    // The camera after the master in the map's walk order becomes the master; the first one when
    // the master is the last or has no camera; 0 without cameras.
    void CycleMaster();
    bool HasCurrentCamera() const { return m_masterId != 0; }
    // The master's engine camera, no reference added; null without a master, when the master id
    // has no camera or its node lost the camera.
    NiCamera* GetMasterCamera() const;
    std::uint32_t GetCameraCount() const { return m_cameras.GetCount(); }

    // Helpers on camera objects, from their variables. Null objects give zero vectors and false.
    // Eye = TRANSLATION + R(ROTATION) * OFFSET.
    static NiPoint3 GetEyePosition(const GameObjectPtr& object);
    // R(ROTATION + HEADING) * (1, 0, 0).
    static NiPoint3 GetViewDirection(const GameObjectPtr& object);
    // Shifts the object across the ground so that its view ray meets the height z at (x, y);
    // false, nothing moved, unless the view points down (direction z below -0.01).
    static bool LookAtGroundPoint(const GameObjectPtr& object, float x, float y, float z);
    // Turns HEADING toward the point: z always; y only when the point is not straight above or
    // below the eye (false then).
    static bool TurnToward(const GameObjectPtr& object, const NiPoint3& point);
    // Keeps TRANSLATION.z within MINHEIGHT..MAXHEIGHT and the camera (a gravity camera itself,
    // others the ground point they look at) MARGIN inside the terrain's edge; true when it moved
    // the camera across the ground.
    static bool KeepInBounds(const GameObjectPtr& object);

private:
    // The engine camera hung under the node mapped for the id (the node too when asked).
    NiCamera* FindCamera(std::uint32_t id, NiNode** node = nullptr) const;

    CameraIdMap m_cameras;

public:
    // Published for other systems, which read them directly. Game-object id of the master
    // camera, 0 = none (saved games keep it as "mastercamera").
    std::uint32_t m_masterId = 0;
    // The master's engine camera after its last update: world rotation and position.
    Matrix3x3 m_masterRotation;
    NiPoint3 m_masterPosition;
};

CameraSystemImpl* CAMERASYSTEM();
