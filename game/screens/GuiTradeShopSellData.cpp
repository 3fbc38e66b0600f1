/*
 * Lists the objects a buyer has made an offer for and turns the player's gestures on them into a
 * sale or a refusal. CollectItems asks the game hooks for the object ids and makes one record per
 * listed object. The gestures later get such a record back and find the object again through the
 * id in its path. Dropping asks a question and sells through a hook, while releasing withdraws the
 * offer by id. Both let go of the selected object first.
 */
#include "game/screens/GuiTradeShopSellData.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/components/Manager.h"
#include "base/gui/core/GuiIds.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiTradeShopBuyData.h"
#include "game/screens/ScreensHooks.h"

namespace
{
// Button kinds of the sale question: Yes and No, the middle place empty.
constexpr std::int32_t kSaleYesButton = 3;
constexpr std::int32_t kSaleNoButton = 4;
constexpr std::int32_t kSaleAbsentButton = 11;

// The object of the item's path; null (logged) when the path names none or it is gone.
GameObjectPtr ObjectOfItem(const GuiBuildoptionsItemRecord& item)
{
    // Id 0 stands for a path without an object, so it is refused before the manager is asked.
    const unsigned long id = ParseObjectIdFromPath(item.path);
    GameObjectPtr object;
    if (id == 0 || !SingletonExists<GameObjectManager>() ||
        !GAMEOBJECTMANAGER()->GetObject(static_cast<std::uint32_t>(id), object))
    {
        LogDebugFormat(LOGSOURCE(), L"GuiTradeShopSellData: no object for item #", item.path);
        return GameObjectPtr();
    }
    return object;
}
} // namespace

void GuiTradeShopSellData::CollectItems(std::vector<GuiBuildoptionsItemRecord>& items,
                                        std::set<std::wstring>& categories, const std::string& categoryFilter,
                                        const std::vector<std::string>&)
{
    items.clear();
    // Starts empty, so a hook that adds nothing leaves an empty list.
    std::vector<std::uint32_t> ids;
    ScreensHooks::Ask(&ScreensHooks::getSellListItems, false, ids, TradeShopKindOf(category));
    ForEachListedObject(ids, categories, categoryFilter, {},
                        [&](GameObjectPtr& object, bool) { items.push_back(RecordOf(object)); });
}

void GuiTradeShopSellData::OnItemDropped(const GuiBuildoptionsItemRecord& item, bool*)
{
    ReleaseSelectedObject();
    const GameObjectPtr object = ObjectOfItem(item);
    if (!object)
    {
        return;
    }
    // An offer of 0 still leads to the question; a missing or negative one ends here silently.
    const std::int32_t* offer = FindValue<VariableMap::Long>(*object, SALEOFFER);
    if (!offer || *offer < 0)
    {
        return;
    }
    // Without the language singleton the box shows these bare labels.
    std::wstring text = L"textsellanimal";
    std::wstring caption = L"captionsellanimal";
    if (SingletonExists<LanguageImpl>())
    {
        LanguageImpl* language = LANGUAGE();
        language->SelectFolder(L"messagebox");
        const std::wstring* name = FindValue<VariableMap::WString>(*object, OBJECTNAME);
        text = language->GetTextWithValues(L"textsellanimal", *offer, name ? *name : std::wstring());
        caption = language->GetText(L"captionsellanimal").textual;
    }
    // Caption and text are written out already: shown as they are, not looked up again.
    const int answer = gui::GUIMANAGER()->ShowMessageBox(caption, text, kSaleYesButton, kSaleAbsentButton,
                                                         kSaleNoButton, {}, {}, {}, gui::GuiNoTranslation);
    // Any other answer leaves the offer standing, so the item can be dropped again later.
    if (answer == kSaleYesButton)
    {
        ScreensHooks::Ask(&ScreensHooks::sellAnimal, false, object);
    }
}

void GuiTradeShopSellData::OnItemReleased(const GuiBuildoptionsItemRecord& item, bool*)
{
    ReleaseSelectedObject();
    // The id is enough here: the object is not looked up, so the withdrawal is passed on even when
    // the object is gone.
    const unsigned long id = ParseObjectIdFromPath(item.path);
    if (id == 0)
    {
        LogDebugFormat(LOGSOURCE(), L"GuiTradeShopSellData: no object for item #", item.path);
        return;
    }
    ScreensHooks::Tell(&ScreensHooks::withdrawSaleOffer, static_cast<std::uint32_t>(id));
}
