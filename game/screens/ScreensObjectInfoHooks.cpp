// The object information screen's wrappers that answer more than an empty value.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/screens/ScreensHooks.h"

std::int32_t ObjectInfoCountInteractors(const GameObjectPtr& object)
{
    if (!object)
    {
        return 0;
    }
    if (ScreensHooks::Get().countInteractors)
    {
        return ScreensHooks::Get().countInteractors(object);
    }
    const std::int32_t* count = object->HasLong(INTERACTORCOUNT) ? object->LongAt(INTERACTORCOUNT) : nullptr;
    return count ? *count : 0;
}
