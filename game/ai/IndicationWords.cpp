/*
 * Reads and sets an object's indication through AppGameObject; the setter tests for a null object
 * first and then compares through the reader.
 */
#include "game/ai/IndicationWords.h"

#include "engine/main/math/NiPoint3.h"
#include "game/objects/AppGameObject.h"

std::wstring ShownIndication(const GameObjectPtr& object)
{
    std::wstring shown;
    AppGameObject::GetIndication(object, shown);
    return shown;
}

void ShowIndication(const GameObjectPtr& object, const std::wstring& word)
{
    if (object && ShownIndication(object) != word)
    {
        AppGameObject::UpdateIndication(word, object, 0.0f, NiPoint3(0.0f, 0.0f, 0.0f));
    }
}
