// The controller's start, its listener registration and the setters and getters of the camera
// object's variables.
#include "base/graphic/system/DirectCameraControllerImpl.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/system/DirectCameraVariables.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"

using namespace directcamera;

namespace
{
// These three values equal the Windows virtual-key codes of the keys.
constexpr std::int32_t kKeyShift = 16;
constexpr std::int32_t kKeyPageUp = 33;
constexpr std::int32_t kKeyPageDown = 34;

// One registration of the listener: event type, key, modifier, interval, priority.
struct CameraListenerEntry
{
    std::int32_t type;
    std::int32_t key;
    std::int32_t modifier;
    std::uint16_t interval;
    std::uint16_t priority;
};

// The middle button has separate rows with and without Shift, and the left button has press and
// release but no repeat. An event type added here must also go into kCameraListenerTypes, or
// UnregisterEventHandler will not remove its listener.
constexpr CameraListenerEntry kCameraListenerEntries[] = {
    {evtTimer, 0, 0, 1, 1},
    {evtMouseWheel, 0, 0, 0, 0},
    {evtDirectMouseMoveX, 0, 0, 0, 0},
    {evtDirectMouseMoveY, 0, 0, 0, 0},
    {evtKeyPress, kKeyMouseLeft, 0, 0, 0},
    {evtKeyPress, kKeyMouseMiddle, 0, 0, 0},
    {evtKeyPress, kKeyMouseMiddle, kKeyShift, 0, 0},
    {evtKeyPress, kKeyPageDown, 0, 0, 0},
    {evtKeyPress, kKeyPageUp, 0, 0, 0},
    {evtKeyRepeat, kKeyMouseMiddle, 0, 0, 0},
    {evtKeyRepeat, kKeyMouseMiddle, kKeyShift, 0, 0},
    {evtKeyRepeat, kKeyPageDown, 0, 0, 0},
    {evtKeyRepeat, kKeyPageUp, 0, 0, 0},
    {evtKeyRelease, kKeyMouseLeft, 0, 0, 0},
    {evtKeyRelease, kKeyMouseMiddle, 0, 0, 0},
    {evtKeyRelease, kKeyMouseMiddle, kKeyShift, 0, 0},
    {evtKeyRelease, kKeyPageDown, 0, 0, 0},
    {evtKeyRelease, kKeyPageUp, 0, 0, 0},
};

// Removal goes by event type and listener name, not by key, so each type stands here once: the 18
// registrations above need 7 removals.
constexpr std::int32_t kCameraListenerTypes[] = {evtTimer,    evtMouseWheel, evtDirectMouseMoveX, evtDirectMouseMoveY,
                                                 evtKeyPress, evtKeyRepeat,  evtKeyRelease};

// The camera variables an object hands to the camera when the camera takes it over.
constexpr KeyId kTakenOverFlags[] = {LOCKDIRECTION, DIRECTMODE};
// The keys are split by value type because each lookup on the object asks for one specific type.
constexpr KeyId kTakenOverFloats[] = {MINDISTANCE, MAXDISTANCE, DEFAULTDIRECTION, TWISTANGLE};
constexpr KeyId kTakenOverPoints[] = {OFFSET, ROTATION};
} // namespace

DirectCameraControllerImpl* DIRECTCAMERACONTROLLER()
{
    return AccessSingleton<DirectCameraControllerImpl>();
}

DirectCameraControllerImpl::~DirectCameraControllerImpl()
{
    ReleaseSingleton(this);
}

// Loads the speeds and limits, then registers EventHandler once per table row. Without the
// settings object the fields keep their present values and the listeners are still registered.
bool DirectCameraControllerImpl::Initialize()
{
    const DataObjectRef settings(L"directcameracontroller", L".");
    if (settings)
    {
        // Each field's current value is passed as the fallback, so a key absent from the settings
        // leaves its field unchanged.
        const std::pair<const char*, float*> keys[] = {
            {"screenmargin", &screenMargin}, {"turnspeed", &turnSpeed},
            {"turnspeedkey", &turnSpeedKey}, {"flyspeed", &flySpeed},
            {"zoomspeed", &zoomSpeed},       {"zoomattenuation", &zoomAttenuation},
            {"pitchspeed", &pitchSpeed},     {"maxcameraheight", &maxCameraHeight},
        };
        for (const auto& [key, field] : keys)
        {
            *field = Config::GetFloat(key, settings, nullptr, *field);
        }
    }
    // A second start must not answer every event twice.
    UnregisterEventHandler();
    EventSystem* events = EVENTSYSTEM();
    for (const CameraListenerEntry& entry : kCameraListenerEntries)
    {
        // Each registration gets a callback object of its own, while all share kListenerName, the
        // name by which they are removed later.
        events->AddListener(kListenerName,
                            NewCallback<MethodCallback1Param<DirectCameraControllerImpl, bool, const EventData&>>(
                                this, &DirectCameraControllerImpl::EventHandler),
                            entry.type, entry.key, entry.modifier, entry.interval, entry.priority);
    }
    return true;
}

void DirectCameraControllerImpl::UnregisterEventHandler()
{
    if (!SingletonExists<EventSystem>())
    {
        return;
    }
    EventSystem* events = EVENTSYSTEM();
    for (const std::int32_t type : kCameraListenerTypes)
    {
        events->RemoveListener(type, kListenerName);
    }
}

// Looks the master camera up anew on each call, so the setters and getters follow a change of
// camera. The result is null without either system, with a master id of 0, or when the manager has
// no object for the id; callers have to test it.
GameObjectPtr DirectCameraControllerImpl::GetCamera() const
{
    if (!SingletonExists<CameraSystemImpl>() || !SingletonExists<GameObjectManager>())
    {
        return GameObjectPtr();
    }
    const std::uint32_t id = CAMERASYSTEM()->m_masterId;
    return id != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(id) : GameObjectPtr();
}

// Camera edit mode overrides every lock, and a missing camera counts as unlocked.
bool DirectCameraControllerImpl::IsLocked(const GameObjectPtr& camera, KeyId lockKey) const
{
    return !m_cameraEditMode && camera && TestFlag(*camera, lockKey);
}

// As with the setters below, the state is a variable on the camera object and not a member of the
// controller. A call without a camera is dropped and not remembered, and a new master camera
// brings its own values.
void DirectCameraControllerImpl::SetLockZoom(bool on)
{
    if (const GameObjectPtr camera = GetCamera())
    {
        WriteFlag(*camera, LOCKZOOM, on);
    }
}

void DirectCameraControllerImpl::SetLockMove(bool on)
{
    if (const GameObjectPtr camera = GetCamera())
    {
        WriteFlag(*camera, LOCKMOVE, on);
    }
}

void DirectCameraControllerImpl::SetChaseMode(bool on)
{
    if (const GameObjectPtr camera = GetCamera())
    {
        WriteFlag(*camera, CHASEMODE, on);
    }
}

bool DirectCameraControllerImpl::GetChaseMode() const
{
    const GameObjectPtr camera = GetCamera();
    return camera && TestFlag(*camera, CHASEMODE);
}

// Fly mode has no variable of its own; it is the absence of GRAVITYMODE. Without a camera this
// returns true and GetGravityMode false, so the two remain opposites in that case too.
bool DirectCameraControllerImpl::IsFlyMode() const
{
    const GameObjectPtr camera = GetCamera();
    return !camera || !TestFlag(*camera, GRAVITYMODE);
}

void DirectCameraControllerImpl::SetFlyMode(bool fly)
{
    if (const GameObjectPtr camera = GetCamera())
    {
        WriteFlag(*camera, GRAVITYMODE, !fly);
    }
}

bool DirectCameraControllerImpl::GetGravityMode() const
{
    const GameObjectPtr camera = GetCamera();
    return camera && TestFlag(*camera, GRAVITYMODE);
}

// Id and node name are written as a pair, so a node name left from an earlier target cannot be
// combined with the new object. Passing an empty name replaces the old one as well.
void DirectCameraControllerImpl::SetLookAt(const std::string& nodeName, std::uint32_t objectId)
{
    if (const GameObjectPtr camera = GetCamera())
    {
        WriteId(*camera, LOOKATID, objectId);
        WriteText(*camera, LOOKATNODE, nodeName);
    }
}

// 0 is returned without a camera, and the node getter gives an empty string in that case, so
// callers cannot tell a missing camera from one without a target by these values.
std::uint32_t DirectCameraControllerImpl::GetLookAtId() const
{
    const GameObjectPtr camera = GetCamera();
    return camera ? IdOr(*camera, LOOKATID) : 0u;
}

std::string DirectCameraControllerImpl::GetLookAtNode() const
{
    const GameObjectPtr camera = GetCamera();
    return camera ? TextOr(*camera, LOOKATNODE) : std::string();
}

void DirectCameraControllerImpl::SetInteractor(std::uint32_t objectId, const std::string& nodeName)
{
    if (const GameObjectPtr camera = GetCamera())
    {
        WriteId(*camera, INTERACTORID, objectId);
        WriteText(*camera, INTERACTORNODENAME, nodeName);
        // Set to -1 with each interactor, so that the value belonging to the previous one is not
        // carried over.
        WriteLong(*camera, INTERACTORDIFF, -1);
    }
}

std::uint32_t DirectCameraControllerImpl::GetInteractorId() const
{
    const GameObjectPtr camera = GetCamera();
    return camera ? IdOr(*camera, INTERACTORID) : 0u;
}

std::string DirectCameraControllerImpl::GetInteractorNode() const
{
    const GameObjectPtr camera = GetCamera();
    return camera ? TextOr(*camera, INTERACTORNODENAME) : std::string();
}

// Moves the camera to an object, aims it at that object and, with takeOver, copies the object's
// camera variables. Nothing happens when the object is already the interactor or cannot be found.
// The text parameter is ignored.
void DirectCameraControllerImpl::SetCameraParameters(std::uint32_t objectId, const std::string& /*parameters*/,
                                                     bool takeOver)
{
    const GameObjectPtr camera = GetCamera();
    if (!camera || objectId == IdOr(*camera, INTERACTORID))
    {
        return;
    }
    const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(objectId);
    if (!object)
    {
        return;
    }
    // An object without a TRANSLATION variable sends the camera to the origin.
    MoveCameraTo(PointOr(*object, TRANSLATION, NiPoint3(0.0f, 0.0f, 0.0f)));
    LookAtObject(objectId);
    if (!takeOver)
    {
        return;
    }
    // Only variables the object really has are copied; the others keep the camera's values. An
    // object that carries just MAXDISTANCE changes that one limit and leaves MINDISTANCE as it
    // was. The copying comes after the move and the aiming, so the object's values have the last
    // word.
    for (const KeyId key : kTakenOverFlags)
    {
        if (const bool* value = FindValue<VariableMap::Bool>(*object, key))
        {
            WriteFlag(*camera, key, *value);
        }
    }
    for (const KeyId key : kTakenOverFloats)
    {
        if (const float* value = FindValue<VariableMap::Float>(*object, key))
        {
            WriteFloat(*camera, key, *value);
        }
    }
    for (const KeyId key : kTakenOverPoints)
    {
        if (const NiPoint3* value = FindValue<VariableMap::Vec3>(*object, key))
        {
            WritePoint(*camera, key, *value);
        }
    }
}
