/*
 * Supplies the build options grid with the marketplace's offers and carries out the purchase of
 * the selected one. CollectItems turns the market's object ids into records and marks the locked
 * ones, OnItemSelected keeps locked offers from becoming the selection, and OnItemActivated buys
 * whatever is selected. The steps share selectedObjectId, so a purchase needs a selection made
 * before it. The game's rules and actions, such as the park level, breeding and buying, are
 * reached through ScreensHooks.
 */
#include "game/screens/GuiTradeShopBuyData.h"

#include "base/Application/Application.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AIController.h"
#include "base/ai/AISystemImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiNotice.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SelectGameObject.h"

#include <algorithm>

namespace
{
// Whether the offer may not be bought yet: more attractive than the park's level. Staff, the
// editor and, for all but animals, a level with unlocked facilities are exempt.
bool OfferLocked(GameObject& object, const GameObjectPtr& handle, float threshold)
{
    if (FlagIsSet(object, STAFF))
    {
        return false;
    }
    // Without an application there is no editor state, and the remaining tests decide.
    Application* application = GetApplication();
    if (application && application->GetCurrentStateName() == "editor")
    {
        return false;
    }
    if (ScreensHooks::Ask(&ScreensHooks::levelUnlocksFacilities, false) && !FlagIsSet(object, ANIMAL))
    {
        return false;
    }
    // The stored value only tells whether the object has an attractiveness at all; the figure
    // compared below is computed by the hook.
    if (!FindValue<VariableMap::Float>(object, ATTRACTIVENESS))
    {
        return false;
    }
    // The comparison is strict: at park level 3 an offer of 3.0 can be bought and one of 3.5 is
    // locked.
    return ScreensHooks::Ask(&ScreensHooks::computeAttractiveness, 0.0f, handle) > threshold;
}
} // namespace

KeyId TradeShopKindOf(const std::wstring& category)
{
    if (category == L"animal")
    {
        return ANIMAL;
    }
    if (category == L"maintenance")
    {
        return STAFF;
    }
    return 0;
}

std::int32_t GuiTradeShopBuyData::CountParkAnimals()
{
    if (SingletonExists<AISystemImpl>())
    {
        // The controller's count is preferred, and the scan of flagged objects below is the
        // fallback when there is no controller of that name.
        if (const AIController* animals = AISYSTEM()->GetController("animalai"))
        {
            return animals->GetObjectCount();
        }
    }
    if (!SingletonExists<GameObjectManager>())
    {
        return 0;
    }
    // The marketplace keeps its stock as ordinary (deactivated) objects: they are not the park's.
    std::vector<std::uint32_t> stock;
    ScreensHooks::Ask(&ScreensHooks::getMarketItems, false, stock, ANIMAL);
    std::int32_t count = 0;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFlaggedObjects(ANIMAL))
    {
        // With animals 4, 7 and 9 flagged and 7 in the market's stock, the count is 2.
        if (object && FlagIsSet(*object, ANIMAL) && std::find(stock.begin(), stock.end(), id) == stock.end())
        {
            ++count;
        }
    }
    return count;
}

void GuiTradeShopBuyData::OnItemSelected(const GuiBuildoptionsItemRecord& item)
{
    // The old selection goes first, even for a locked offer. Otherwise a click on a locked offer
    // would leave the previous one selected, and activating would buy that.
    ReleaseSelectedObject();
    if (item.locked)
    {
        return;
    }
    GuiObjectIdData::OnItemSelected(item);
}

void GuiTradeShopBuyData::CollectItems(std::vector<GuiBuildoptionsItemRecord>& items,
                                       std::set<std::wstring>& categories, const std::string& categoryFilter,
                                       const std::vector<std::string>& hiddenCategories)
{
    items.clear();
    for (const std::string& hidden : hiddenCategories)
    {
        // Hidden categories are taken out of the caller's own set, so the caller sees the reduced
        // set as well.
        categories.erase(StringToWString(hidden));
    }
    std::vector<std::uint32_t> ids;
    ScreensHooks::Ask(&ScreensHooks::getMarketItems, false, ids, TradeShopKindOf(category));
    // The park level is asked once per listing, so all offers in it are measured against the same
    // threshold.
    const auto threshold = static_cast<float>(ScreensHooks::Ask(&ScreensHooks::getParkLevel, 0));
    ForEachListedObject(ids, categories, categoryFilter, hiddenCategories,
                        [&](GameObjectPtr& object, bool editorDialog)
                        {
                            GuiBuildoptionsItemRecord record = RecordOf(object);
                            // An editor dialog may take any offer.
                            record.locked = !editorDialog && OfferLocked(*object, object, threshold);
                            if (const std::int16_t* sex = FindValue<VariableMap::Short>(*object, SEX))
                            {
                                record.sex = *sex;
                            }
                            // The hook answers whether the animal can breed, while the record
                            // keeps the opposite.
                            record.cannotBreed = !ScreensHooks::Ask(&ScreensHooks::canAnimalBreed, true, object);
                            items.push_back(std::move(record));
                        });
}

void GuiTradeShopBuyData::OnItemActivated(const GuiBuildoptionsItemRecord&, bool* refresh)
{
    GameObjectPtr object;
    // The object can vanish between selecting and activating. An id of 0 means nothing was
    // selected, which is not worth a log line.
    if (!GetSelectedObject(object) || !object)
    {
        if (selectedObjectId != 0)
        {
            LogDebugFormat(LOGSOURCE(), L"GuiTradeShopBuyData: offer # is gone", selectedObjectId);
        }
        return;
    }
    if (CarriedObjectBlocksAction())
    {
        return;
    }
    const std::uint32_t limit = ScreensHooks::Ask(&ScreensHooks::getMaxNumAnimals, 0u);
    // A limit of 0 means no limit. With a limit of 10, a park of 9 may buy its tenth animal and a
    // park of 10 gets the notice. Offers that are not animals skip the count.
    if (limit > 0 && FlagIsSet(*object, ANIMAL) && CountParkAnimals() >= static_cast<std::int32_t>(limit))
    {
        GUINOTICE()->Add(GuiNoticeEntry("animallimitreached"));
        return;
    }
    const unsigned long market = GetMarketplaceObjectId();
    // Everything below runs only after the market has agreed to the sale. A refusal keeps the
    // selection and leaves the refresh flag alone.
    if (market == 0 ||
        !ScreensHooks::Ask(&ScreensHooks::buyFromMarket, false, static_cast<std::uint32_t>(market), selectedObjectId))
    {
        return;
    }
    ScreensHooks::Tell(&ScreensHooks::giveDisplayName, object);
    if (FlagIsSet(*object, STAFF))
    {
        ScreensHooks::Tell(&ScreensHooks::placeStaffWorkArea, object);
    }
    SelectGameObject(selectedObjectId, false);
    // Picked up, the object hangs from the pointer and moves with it until the player puts it
    // down; an obstacle takes part in the placement test as one.
    ScreensHooks::Tell(&ScreensHooks::pickUpObject, selectedObjectId);
    ScreensHooks::Ask(&ScreensHooks::beginMoveObject, false, object, false, FlagIsSet(*object, OBSTACLE), true);
    // Released last, because selecting and picking up the object above still read
    // selectedObjectId.
    ReleaseSelectedObject();
    // The caller may pass null. The flag is raised only after a completed purchase, when the list
    // of offers has changed.
    if (refresh)
    {
        *refresh = true;
    }
}
