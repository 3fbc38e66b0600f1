/*
 * Turns live game objects into list records and a chosen record back into an object.
 * ForEachListedObject filters a list of ids and hands the remaining objects to a visitor, which
 * can build their records with RecordOf. OnItemSelected parses the id out of such a record's path
 * and keeps only that number, so GetSelectedObject asks the object manager again each time. The
 * operator's guide, when it exists, is told of each selection and release.
 */
#include "game/screens/GuiObjectIdData.h"

#include "base/Application/Application.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ValueText.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiOperatorsGuide.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>

unsigned long ParseObjectIdFromPath(const std::wstring& path)
{
    // The last colon counts, so one inside the folder or name does no harm: "shop/a:b:42" gives
    // 42.
    const std::size_t colon = path.rfind(L':');
    if (colon == std::wstring::npos)
    {
        return 0;
    }
    return WStringToULong(path.substr(colon + 1));
}

unsigned long GetMarketplaceObjectId()
{
    return ScreensHooks::Ask(&ScreensHooks::getMarketObjectId, 0u);
}

void GuiObjectIdData::OnItemSelected(const GuiBuildoptionsItemRecord& item)
{
    // Released before the path is parsed, so an item without a usable id leaves nothing selected
    // instead of the previous object.
    ReleaseSelectedObject();
    const unsigned long id = ParseObjectIdFromPath(item.path);
    if (id == 0)
    {
        return;
    }
    selectedObjectId = static_cast<std::uint32_t>(id);
    if (SingletonExists<GuiOperatorsGuide>())
    {
        GUIOPERATORSGUIDE()->SetObject(static_cast<std::int32_t>(selectedObjectId), GameObjectPtr(), true);
    }
}

bool GuiObjectIdData::GetSelectedObject(GameObjectPtr& object)
{
    if (selectedObjectId == 0 || !SingletonExists<GameObjectManager>())
    {
        return false;
    }
    return GAMEOBJECTMANAGER()->GetObject(selectedObjectId, object);
}

void GuiObjectIdData::ReleaseSelectedObject()
{
    selectedObjectId = 0;
    if (SingletonExists<GuiOperatorsGuide>())
    {
        GUIOPERATORSGUIDE()->SetObject(0, GameObjectPtr(), true);
    }
}

bool GuiObjectIdData::PassesCategories(GameObject& object, std::set<std::wstring>& categories,
                                       const std::string& filter, const std::vector<std::string>& hidden)
{
    const std::vector<std::string>* found = FindValue<VariableMap::StringList>(object, CATEGORYLIST);
    if (!found)
    {
        return filter.empty();
    }
    // All entries are checked against the hidden list before the first is inserted; a hidden
    // object therefore adds none of its categories, not even those listed ahead of the hidden one.
    for (const std::string& entry : *found)
    {
        if (std::find(hidden.begin(), hidden.end(), entry) != hidden.end())
        {
            return false;
        }
    }
    // Added before the filter is applied, so categories outside the filter are still collected:
    // with the filter "food", an object listed only under "toys" is dropped but "toys" stays in
    // the set.
    for (const std::string& entry : *found)
    {
        categories.insert(StringToWString(entry));
    }
    return filter.empty() || std::find(found->begin(), found->end(), filter) != found->end();
}

GuiBuildoptionsItemRecord GuiObjectIdData::RecordOf(GameObjectPtr& object)
{
    GuiBuildoptionsItemRecord record;
    // ParseObjectIdFromPath reads this form back, so the id has to stay last, behind the colon.
    record.path = object->GetFolder() + L"/" + object->GetName() + L":" + std::to_wstring(object->GetId());
    record.objectName = object->GetName();
    record.folder = object->GetFolder();
    record.objectId = static_cast<std::int32_t>(object->GetId());
    if (const std::uint32_t* buildIndex = FindValue<VariableMap::ULong>(*object, BUILDINDEX))
    {
        record.buildIndex = *buildIndex;
    }
    GuiGetObjectIconPath(record.iconName, object, object->GetFolder());
    return record;
}

void GuiObjectIdData::ForEachListedObject(const std::vector<std::uint32_t>& ids, std::set<std::wstring>& categories,
                                          const std::string& filter, const std::vector<std::string>& hidden,
                                          const std::function<void(GameObjectPtr& object, bool editorDialog)>& visit)
{
    if (ids.empty() || !SingletonExists<GameObjectManager>())
    {
        return;
    }
    Application* application = GetApplication();
    const bool editorDialog = application && application->IsEditorDialogOpen();
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    for (const std::uint32_t id : ids)
    {
        GameObjectPtr object;
        // Ids whose object has gone are skipped without ending the walk.
        if (!manager->GetObject(id, object) || !object)
        {
            continue;
        }
        if (!PassesCategories(*object, categories, filter, hidden))
        {
            continue;
        }
        // Tested after the categories, so an object that cannot be built has already added its own
        // to the set.
        if (!editorDialog && !IsObjectBuildable(object))
        {
            continue;
        }
        visit(object, editorDialog);
    }
}
