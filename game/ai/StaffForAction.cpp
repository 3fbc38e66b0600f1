#include "game/ai/StaffForAction.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AIController.h"
#include "base/ai/AISystemImpl.h"
#include "base/utils/Singleton.h"

void FindStaffForAction(GameObjectPtr& out, const GameObjectPtr& target, std::int32_t action)
{
    (void)action;
    out = GameObjectPtr();
    if (!target || !SingletonExists<AISystemImpl>() || !SingletonExists<GameObjectManager>())
    {
        return;
    }
    for (const char* name : {"keeperai", "gardenerai", "veterinaryai", "cleanerai"})
    {
        const AIController* controller = AISYSTEM()->GetController(name);
        if (!controller)
        {
            continue;
        }
        for (const std::uint32_t id : controller->GetObjectIds())
        {
            GameObjectPtr staff = GAMEOBJECTMANAGER()->ObjectOrNull(id);
            if (staff && staff->TestBool(STAFF))
            {
                out = staff;
                return;
            }
        }
    }
}
