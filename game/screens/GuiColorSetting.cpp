#include "game/screens/GuiColorSetting.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"

GuiColorSetting::GuiColorSetting() : GuiScreen<GuiColorSetting>(L"colorsetting") {}

GuiColorSetting* GUICOLORSETTING()
{
    return GuiColorSetting::Access();
}

bool GuiColorSettingCanEdit(std::uint32_t objectId)
{
    if (objectId == 0 || !SingletonExists<GameObjectManager>())
    {
        return false;
    }
    const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(objectId);
    return object && (object->HasColor4(COLORFORTEXSET0) || object->HasColor4(COLORFUR));
}
