// Every request ends here: the navigation variables flagged as changed travel, as one change
// message per object, to the clients (location service), the location service (client) and the
// replay recorder, so that a replay or a peer rebuilds the navigation from the requests.
#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/ClientLocationManager.h"
#include "base/Network/GameObjectData.h"
#include "base/Network/GameObjectDataType.h"
#include "base/Network/LocationServiceLocationManager.h"
#include "base/Network/NetMessages/ClientObjectMessages.h"
#include "base/Network/NetMessages/LocationServiceObjectMessages.h"
#include "base/Network/NetMessages/RecordUpdateGameObject.h"
#include "base/Network/RecordSystem.h"
#include "game/ai/NavigationController.h"
#include "game/ai/NavigationVariables.h"

#include <array>

namespace
{
// The order the entries travel in; the path (entry 18) goes with the new-path flag.
constexpr std::array<GameObjectDataChange, 27> kEntries = {{
    {kDataAnimCode, ANIMATION},
    {kDataFloat, TARGETDIR},
    {kDataPosition, TARGETPOS},
    {kDataAnimCode, TARGETANIM},
    {kDataFloat, CURVERADIUS},
    {kDataVec3, TARGETMOVETRANSLATION},
    {kDataVec3, TARGETMOVEROTATION},
    {kDataPosition, POSITION},
    {kDataVec3, TRANSLATION},
    {kDataFloat, FINEPOSX},
    {kDataFloat, FINEPOSY},
    {kDataVec3, ROTATION},
    {kDataULong, INTERACTORID},
    {kDataPosition, INTERACTORPOS},
    {kDataFloat, INTERACTORDIR},
    {kDataLong, INTERACTORDIFF},
    {kDataString, INTERACTORNODENAME},
    {kDataPath, IPATHPOINTER},
    {kDataAnimCode, ONACTIONANIM},
    {kDataAnimCode, WALKANIM},
    {kDataBool, GRAVITYMODE},
    {kDataBool, FLYMODE},
    {kDataUShort, SMOOTHMODE},
    {kDataBool, SLIDEMODE},
    {kDataBool, WAYMODE},
    {kDataBool, WATERMODE},
    {kDataBool, DIVEMODE},
}};

// The path entry stands for the navigation's own new-path flag.
bool IsFlagged(const GameObject& object, const GameObjectDataChange& entry)
{
    return entry.type == kDataPath ? object.navigationChanged != 0 : IsVariableDataChanged(object, entry);
}

template <class Message> void AddEntries(Message& message, const GameObjectDataChanges& changes)
{
    for (const GameObjectDataChange& change : changes)
    {
        message.AddEntry(change.type, change.key);
    }
}
} // namespace

void NavigationController::SyncNavigationVariables(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    // Camera-driven objects and scenery keep their flags for whoever drives them.
    if (target.TestBool(CAMERA) || !target.TestBool(ACTOR))
    {
        return;
    }
    // Every request travels with the actor's whole place.
    if (target.navigationChanged != 0 || target.IsFloatChanged(TARGETDIR) || target.IsFloatChanged(CURVERADIUS) ||
        target.IsVec3Changed(TARGETMOVETRANSLATION) || target.IsVec3Changed(TARGETMOVEROTATION) ||
        target.IsAnimCodeChanged(TARGETANIM) || target.IsVec3Changed(ROTATION) || target.IsAnimCodeChanged(ANIMATION))
    {
        navigation::FlagPlace(target);
        navigation::FlagIfPresent<VariableMap::Vec3>(target, ROTATION);
    }
    GameObjectDataChanges changes;
    for (const GameObjectDataChange& entry : kEntries)
    {
        if (IsFlagged(target, entry))
        {
            changes.push_back(entry);
        }
    }
    const std::uint32_t id = target.GetId();
    if (!changes.empty())
    {
        // Each message clears the listed flags when it goes; the entries were taken before.
        if (HasAppModeFlag(kAppModeLocationService))
        {
            LocationServiceLocationManager* locations = LOCATIONSERVICELOCATIONMANAGER();
            ClientUpdateLocationObject message(id, locations->GetConnectionId());
            AddEntries(message, changes);
            locations->SendToClients(message, true, nullptr);
        }
        if (HasAppModeFlag(kAppModeClient))
        {
            LocationServiceUpdateObject message(id);
            AddEntries(message, changes);
            CLIENTLOCATIONMANAGER()->StampClientMessage(message);
        }
        RecordSystem* recorder = RECORDSYSTEM();
        if (recorder->IsRecording())
        {
            RecordUpdateGameObject record(id);
            for (const GameObjectDataChange& change : changes)
            {
                record.AddChange(change.type, change.key);
            }
            recorder->Record(record);
        }
    }
    for (const GameObjectDataChange& entry : kEntries)
    {
        ClearVariableDataChanged(target, entry);
    }
    target.navigationChanged = 0;
}
