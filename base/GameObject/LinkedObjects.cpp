/*
 * Reads an object's linked ids by position or by flag, going through the manager only when the
 * linked object itself must be examined.
 */
#include "base/GameObject/LinkedObjects.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"

std::uint32_t GetLinkedObjectId(const GameObjectPtr& object, std::uint32_t index)
{
    // One lookup: the work-area and job searches ask this for every candidate.
    const std::vector<std::uint32_t>* ids =
        object ? FindValue<VariableMap::ULongList>(*object, LINKEDOBJECTS) : nullptr;
    return ids && index < ids->size() ? (*ids)[index] : 0;
}

std::uint32_t FindLinkedObjectWithFlag(const GameObjectPtr& object, KeyId flag, std::uint32_t n)
{
    if (!object || !object->HasULongList(LINKEDOBJECTS))
    {
        return 0;
    }
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    for (std::uint32_t id : *object->ULongListAt(LINKEDOBJECTS))
    {
        GameObjectPtr linked;
        // Only objects that pass all three tests count towards n: if ids 4 and 9 pass, n = 1 skips
        // 4 and returns 9.
        if (id != 0 && manager->GetObject(id, linked) && linked->TestBool(flag))
        {
            if (n == 0)
            {
                return id;
            }
            --n;
        }
    }
    return 0;
}
