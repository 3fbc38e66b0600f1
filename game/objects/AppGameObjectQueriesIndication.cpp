// The indication graphic shown above an object, as the object's variables tell the graphic system.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/LogFormat.h"
#include "engine/main/math/NiPoint3.h"
#include "game/objects/AppGameObject.h"

namespace
{
// The object shows indications and the graphic system has taken its last change.
bool CanChangeIndication(const GameObjectPtr& object)
{
    return object && object->HasWString(INDICATIONOBJECTVISUALISATION) && object->HasBool(INDICATIONOBJECTCHANGE) &&
           !*object->BoolAt(INDICATIONOBJECTCHANGE);
}
} // namespace

namespace AppGameObject
{
// Sets the name, offset and overlay amount of the indication. While an earlier change is still
// waiting to be taken, the whole call is dropped and nothing is queued, so a caller has to repeat
// it.
void UpdateIndication(const std::wstring& name, const GameObjectPtr& object, float overlayAmount,
                      const NiPoint3& offset)
{
    if (!CanChangeIndication(object))
    {
        return;
    }
    if (!name.empty())
    {
        const IndicationSystem* indications = GRAPHICSYSTEM()->indications.get();
        const int index = indications ? indications->FindEntryIndexByName(name) : -1;
        // An unknown name, or a missing indication system, returns before anything is written, so
        // the former indication stays.
        if (index < 0)
        {
            LogConsoleFormat(LOGSOURCE(), L"invalid/missing indication detected (INDICATIONOBJECTVISUALISATION): #",
                             name);
            return;
        }
        // An overlay only gets its amount and raises no change flag, so the next call can adjust
        // it at once. Other indications raise the flag and hold off further calls until it is
        // taken down.
        if (indications->GetEntries()[static_cast<std::size_t>(index)].overlay)
        {
            if (object->HasFloat(INDICATIONOVERLAYAMOUNT))
            {
                *object->FloatAt(INDICATIONOVERLAYAMOUNT) = overlayAmount;
            }
        }
        else
        {
            *object->BoolAt(INDICATIONOBJECTCHANGE) = true;
        }
    }
    if (object->HasVec3(INDICATIONOBJECTOFFSET))
    {
        *object->Vec3At(INDICATIONOBJECTOFFSET) = offset;
    }
    *object->WStringAt(INDICATIONOBJECTVISUALISATION) = name;
}

// Empties the name and raises the change flag, which UpdateIndication doesn't do for an empty
// name. It too is dropped while a change is pending.
void ClearIndication(const GameObjectPtr& object)
{
    if (!CanChangeIndication(object))
    {
        return;
    }
    object->WStringAt(INDICATIONOBJECTVISUALISATION)->clear();
    *object->BoolAt(INDICATIONOBJECTCHANGE) = true;
}

// Reading needs no change flag, so it also works while a change is pending. On false, name is left
// untouched; true with an empty name means that no indication is set.
bool GetIndication(const GameObjectPtr& object, std::wstring& name)
{
    if (!object || !object->HasWString(INDICATIONOBJECTVISUALISATION))
    {
        return false;
    }
    name = *object->WStringAt(INDICATIONOBJECTVISUALISATION);
    return true;
}
} // namespace AppGameObject
