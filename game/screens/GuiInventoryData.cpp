#include "game/screens/GuiInventoryData.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/gui/components/Manager.h"
#include "base/gui/core/GuiIds.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/screens/ScreensHooks.h"

namespace
{
// Button kinds of a notice box: one Ok between two empty places.
constexpr std::int32_t kAbsentButton = 11;
constexpr std::int32_t kOkButton = 0;
} // namespace

void GuiInventoryData::CollectItems(std::vector<GuiBuildoptionsItemRecord>& items, std::set<std::wstring>& categories,
                                    const std::string& categoryFilter, const std::vector<std::string>&)
{
    const std::vector<std::uint32_t> ids = GetCustomizeInventory(GetCustomizeAvatarId());
    const bool missionLevel = !ids.empty() && IsScreenMissionLevel();
    ForEachListedObject(ids, categories, categoryFilter, {},
                        [&](GameObjectPtr& object, bool)
                        {
                            GuiBuildoptionsItemRecord record = RecordOf(object);
                            record.locked = missionLevel;
                            record.cannotBreed = !ScreensHooks::Ask(&ScreensHooks::canAnimalBreed, true, object);
                            items.push_back(std::move(record));
                        });
}

void GuiInventoryData::OnItemActivated(const GuiBuildoptionsItemRecord& item, bool* refresh)
{
    ReleaseSelectedObject();
    gui::Manager* gui = gui::GUIMANAGER();
    if (IsScreenMissionLevel())
    {
        gui->ShowMessageBox(L"captionuseitemnotpossible", L"textuseitemnotpossible", kAbsentButton, kOkButton,
                            kAbsentButton);
        return;
    }
    const unsigned long id = ParseObjectIdFromPath(item.path);
    GameObjectPtr object;
    if (id == 0 || !SingletonExists<GameObjectManager>() ||
        !GAMEOBJECTMANAGER()->GetObject(static_cast<std::uint32_t>(id), object) || !object)
    {
        LogDebugFormat(LOGSOURCE(), L"GuiInventoryData: no object for item #", item.path);
        return;
    }
    const std::uint32_t itemId = object->GetId();
    const std::uint32_t avatar = GetCustomizeAvatarId();
    if (const std::int32_t* money = FindValue<VariableMap::Long>(*object, MONEY))
    {
        const std::int32_t amount = *money;
        // The gift is added to the deposit the bank holds now. A bank that does not tell it would
        // be given the gift alone as the park's whole money: the gift stays in the inventory. A
        // console line, not an error line: an error line ends the running game.
        std::int64_t deposit = 0;
        if (!GetScreenDeposit(deposit))
        {
            LogConsoleFormat(LOGSOURCE(), L"GuiInventoryData: no deposit to pay the money gift # into", itemId);
            return;
        }
        ScreensHooks::Ask(&ScreensHooks::removeInventoryItem, false, avatar, itemId);
        SetScreenDeposit(deposit + amount);
        object = GameObjectPtr();
        DestroyScreenGameObject(itemId);
        std::wstring caption = L"captionmoneygift";
        std::wstring text = L"textmoneygift";
        if (SingletonExists<LanguageImpl>())
        {
            LanguageImpl* language = LANGUAGE();
            language->SelectFolder(L"messagebox");
            caption = language->GetText(L"captionmoneygift").textual;
            text = language->GetTextWithNumber(L"textmoneygift", amount);
        }
        gui->ShowMessageBox(caption, text, kAbsentButton, kOkButton, kAbsentButton, {}, {}, {}, gui::GuiNoTranslation);
        if (refresh)
        {
            *refresh = true;
        }
        return;
    }
    if (ObjectSubordinator::IsNodeOrLayerAttachment(*object))
    {
        // Worn by the avatar: the customisation screen deals with it; the grid only shows it anew.
        if (refresh)
        {
            *refresh = true;
        }
        return;
    }
    if (CarriedObjectBlocksAction())
    {
        return;
    }
    ScreensHooks::Ask(&ScreensHooks::removeInventoryItem, false, avatar, itemId);
    ScreensHooks::Tell(&ScreensHooks::activateObject, object);
    ScreensHooks::Tell(&ScreensHooks::pickUpObject, itemId);
    if (refresh)
    {
        *refresh = true;
    }
}
