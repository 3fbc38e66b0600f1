#include "game/screens/GuiItem.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/utils/Singleton.h"

void GuiItem::Reset()
{
    iconName.clear();
    definitionPath.clear();
    itemName.clear();
    folder.clear();
    objectId = 0;
    isDefault = false;
    selected = false;
    selectionPicture = nullptr;
}

std::wstring GuiItem::GetNameText() const
{
    if (!SingletonExists<LanguageImpl>())
    {
        return itemName;
    }
    return LANGUAGE()->GetText(itemName).textual;
}

bool GuiItem::GetBoolProperty(const char* propertyName) const
{
    if (objectId != 0 && SingletonExists<GameObjectManager>())
    {
        if (const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(objectId))
        {
            return object->HasBoolByName(propertyName) && object->GetBoolByName(propertyName);
        }
    }
    if (itemName.empty() || !SingletonExists<DataImpl>() || !DataObjectExists(itemName, folder))
    {
        return false;
    }
    const DataObjectRef definition(itemName, folder);
    return Config::HasBool(propertyName, definition) && Config::GetBool(propertyName, definition, nullptr, false);
}

void GuiAddItemControllers(gui::Component* item)
{
    gui::AddStandardButtonControllers(item);
}
