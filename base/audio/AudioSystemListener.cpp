// The listener: at the followed game object (facing its heading, upright) or at the master
// camera. A followed object that is gone hands the listener back to the camera from the next
// pass on.
#include "base/audio/AudioSystem.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/audio/AudioBackendDevice.h"
#include "base/audio/AudioHooks.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/Matrix3x3.h"

float AudioSystem::UpdateListener()
{
    ListenerPlacement placement;
    bool placed = false;
    if (followedObjectId != 0)
    {
        GameObjectPtr object;
        if (SingletonExists<GameObjectManager>() && GAMEOBJECTMANAGER()->GetObject(followedObjectId, object) && object)
        {
            Matrix3x3 turn;
            turn.SetRotationAboutZ(object->Vec3At(ROTATION)->z);
            const NiPoint3 facing = turn.MultiplyPoint(NiPoint3(1.0f, 0.0f, 0.0f));
            const NiPoint3& position = *object->Vec3At(TRANSLATION);
            placement.direction = {facing.x, facing.y, facing.z};
            placement.up = {0.0f, 0.0f, 1.0f};
            placement.position = {position.x, position.y, position.z};
            placed = true;
        }
        else
        {
            // Direction and up stay zero for this pass.
            listenerValid = false;
            followedObjectId = 0;
        }
    }
    else if (GetMasterCameraPlacement(placement))
    {
        placed = true;
    }
    if (placed)
    {
        listenerPosition = placement.position;
        listenerValid = true;
    }
    if (device)
    {
        device->SetListenerOrientation(placement.direction[0], placement.direction[1], placement.direction[2],
                                       placement.up[0], placement.up[1], placement.up[2]);
        device->SetListenerPosition(listenerPosition[0], listenerPosition[1], listenerPosition[2]);
    }
    return placed ? placement.position[2] : 0.0f;
}
