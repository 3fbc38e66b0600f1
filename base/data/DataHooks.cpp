/*
 * Updates an object's texture index through the installed hook or, without one, by searching the
 * list.
 */
#include "base/data/DataHooks.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"

#include <algorithm>

void RefreshTextureIndex(GameObject& object)
{
    if (const auto refresh = DataHooks::Get().refreshTextureIndex)
    {
        refresh(object);
        return;
    }
    const std::string& texture = *object.StringAt(DEFAULTTEXTURE);
    const std::vector<std::string>& list = *object.StringListAt(TEXTURELIST);
    // With the list a, b, b and the default b the index is 1.
    auto it = std::find(list.begin(), list.end(), texture);
    *object.LongAt(TEXTUREINDEX) = it == list.end() ? -1 : static_cast<std::int32_t>(it - list.begin());
}
