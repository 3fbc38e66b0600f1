#include "game/screens/GuiItem.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/ValueText.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiNumberText.h"

namespace
{
// The catalogue entry of the item, resolved; empty when the store has none.
bool ResolveEntry(const std::wstring& objectName, const std::wstring& folder, DataObjectRef& ref)
{
    return SingletonExists<DataImpl>() && DataObjectExists(objectName, folder) && ref.Set(objectName, folder);
}
} // namespace

void GuiItem::Reset()
{
    if (attachment)
    {
        attachment->parent = nullptr;
        attachment->SetVisible(false);
    }
    iconPath.clear();
    alternativeIcon.clear();
    objectName.clear();
    folder.clear();
    attachment = nullptr;
    overlay = nullptr;
    objectId = 0;
    owned = false;
    buildIndex = -1;
}

std::int32_t GuiItem::GetPrice()
{
    if (owned)
    {
        return 0;
    }
    DataObjectRef ref;
    if (!ResolveEntry(objectName, folder, ref) || !Config::Has<VariableMap::Long>("price", ref))
    {
        return 0;
    }
    return Config::GetLong("price", ref, nullptr, 0);
}

std::wstring GuiItem::GetPriceText()
{
    return LongToWString(GetPrice());
}

bool GuiItem::GetAttractiveness(float& value)
{
    value = 0.0f;
    DataObjectRef ref;
    if (!ResolveEntry(objectName, folder, ref) || !Config::HasFloat("attractiveness", ref))
    {
        return false;
    }
    value = Config::GetFloat("attractiveness", ref, nullptr, 1.0f);
    return true;
}

std::wstring GuiItem::GetAttractivenessText()
{
    float value = 0.0f;
    return GetAttractiveness(value) ? WStringFromFloat(value) : std::wstring();
}

std::wstring GuiItem::GetNameText() const
{
    if (!SingletonExists<LanguageImpl>())
    {
        return objectName;
    }
    return LANGUAGE()->GetText(objectName).textual;
}

bool GuiItem::GetBoolByName(const char* keyName) const
{
    if (objectId != 0 && SingletonExists<GameObjectManager>())
    {
        if (const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(objectId))
        {
            return object->HasBoolByName(keyName) && object->GetBoolByName(keyName);
        }
    }
    DataObjectRef ref;
    if (!ResolveEntry(objectName, folder, ref))
    {
        return false;
    }
    return Config::HasBool(keyName, ref) && Config::GetBool(keyName, ref, nullptr, false);
}

void GuiAddItemControllers(gui::Component* item)
{
    gui::AddStandardButtonControllers(item);
}
