#include "base/GameObject/GameObject.h"
#include "base/data/DataImpl.h"
#include "base/utils/StringConvert.h"
#include "game/objects/AppGameObject.h"

namespace AppGameObject
{
GameObjectPtr CreateGameObject(const std::wstring& name, const std::wstring& folder)
{
    const std::wstring lowerName = LowerCase(name);
    const std::wstring lowerFolder = LowerCase(folder);
    // The constructor would make an object of an unknown type too, only with no variables.
    if (!DATA()->SelectObject(lowerFolder, lowerName))
    {
        return GameObjectPtr();
    }
    return GameObjectPtr(new GameObject(lowerName, lowerFolder));
}
} // namespace AppGameObject
